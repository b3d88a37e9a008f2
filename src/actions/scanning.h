#pragma once
// Scan commands and the nearest enemy / friend search.
#include <string_view>

#include "engine/battle.h"

namespace zentak {

// The scan the running line names (or the line turned away).
void scanner(Battle& b);

// The scan command a line names, as the scanner reads it (a number to hand
// to scan_by_command), or -1 when the scanner turns the line away. Texts
// that differ only in numbers name the same command: the commands are
// letters and blanks only.
int scan_command_of(std::string_view line);

// The scanner for a running line that names `command` (scan_command_of);
// -1 turns the line away.
void scan_by_command(Battle& b, int command);

// What a line the scanner turns away leaves: the last result, or "nothing"
// when there is none.
void scan_turned_away(UnitState& u);
void cscan(Battle& b);  // reads nearest_mode, writes nearest_unit

}  // namespace zentak
