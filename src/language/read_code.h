#pragma once
// One unit's turn: fetch, prepare and hand over lines within the click budget.
#include "engine/battle.h"

namespace zentak {

void read_code(Battle& b);

}  // namespace zentak
