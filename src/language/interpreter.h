#pragma once
// Performs one prepared line (b.cur_line) of the running unit.
#include "engine/battle.h"

namespace zentak {

void do_action(Battle& b);

}  // namespace zentak
