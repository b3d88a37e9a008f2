// placeholder: the end of battle is being written; see summary.h.
#include "engine/summary.h"

#include "engine/script3d.h"

namespace zentak {
void finish_battle(Battle& b) { close_script(b); }
void show_summary(Battle&) {}
bool save_summary(Battle&) { return false; }
}  // namespace zentak
