#pragma once
// Scan commands and the nearest enemy / friend search.
#include <string_view>

#include "engine/battle.h"

namespace zentak {

void scanner(Battle& b);

// Whether a trimmed line starts like one of the scan commands; the scanner
// turns every other line away (scan_turned_away).
bool scan_may_be_command(std::string_view trimmed);

// What a line the scanner turns away leaves: the last result, or "nothing"
// when there is none.
void scan_turned_away(UnitState& u);
void cscan(Battle& b);  // reads nearest_mode, writes nearest_unit

}  // namespace zentak
