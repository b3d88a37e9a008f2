// placeholder: battle start-up is being written; see startup.h.
#include "engine/startup.h"

namespace zentak {
void start_battles(Battle&) {}
void cancel_load(Battle& b) { b.battle_active = 0; }
}  // namespace zentak
