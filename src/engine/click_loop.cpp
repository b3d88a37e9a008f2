// placeholder: the click loop is being written; see click_loop.h.
#include "engine/click_loop.h"

namespace zentak {
void battle(Battle&) {}
void battle_setup(Battle&) {}
void run_click(Battle&) {}
void unit_turn(Battle&, int) {}
void unit_dies(Battle&, int) {}
void cancel_battle(Battle&) {}
}  // namespace zentak
