#pragma once
// End of battle: scoring, ranking, the summary text and its saving.
#include <array>
#include <string>
#include <vector>

#include "engine/battle.h"

namespace zentak {

// Scores and ranks the units, builds the battle's summary around the
// play-by-play, writes the final 3D records, hands tournament results over.
void finish_battle(Battle& b);
// Places of the units after scoring (1 for first), by the distinct scores of
// the listed units; 0 for slots without a unit.
std::array<int, kMaxUnits + 1> unit_places(const Battle& b);
// "Battle complete, click here to see summary".
void show_summary(Battle& b);
// "&Save to file": summary_text and CR LF replace the summary file (program
// folder unless the name holds a folder); false on failure.
bool save_summary(Battle& b);

// "&Print": the text goes to print.txt in the program folder first, and the
// printer prints that file line by line; false when it cannot be written.
bool write_print_file(Battle& b, const std::string& text);

// The settings grid put in front of a start's summary.
std::string settings_grid(const Battle& b);
// The block that heads a run of several battles: places by total score.
std::string totals_block(const Battle& b);
// The map snapshot lines (legend, rule, 32 rows of the arena).
std::string map_snapshot(const Battle& b);

// The distinct values the summary button counts down through while the
// score levels from `top` down to `bottom` are ranked (level / top * 10).
std::vector<int> ranking_progress(long long top, long long bottom);

// The 116-character rule line.
std::string rule_line();

}  // namespace zentak
