#pragma once
// Scan commands and the nearest enemy / friend search.
#include "engine/battle.h"

namespace zentak {

void scanner(Battle& b);
void cscan(Battle& b);  // reads nearest_mode, writes nearest_unit

}  // namespace zentak
