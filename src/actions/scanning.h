#pragma once
// Scan commands and the nearest enemy / friend search.
#include <string_view>

#include "engine/battle.h"

namespace zentak {

void scanner(Battle& b);

// Whether a trimmed line starts like one of the scan commands; the scanner
// turns every other line away (an empty result becomes "nothing").
bool scan_may_be_command(std::string_view trimmed);
void cscan(Battle& b);  // reads nearest_mode, writes nearest_unit

}  // namespace zentak
