#pragma once
// End of battle: scoring, ranking, the summary text and its saving.
#include <string>

#include "engine/battle.h"

namespace zentak {

void finish_battle(Battle& b);
void show_summary(Battle& b);
// Writes summary_text and CR LF to the summary file; false on failure.
bool save_summary(Battle& b);

}  // namespace zentak
