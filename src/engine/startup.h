#pragma once
// "Start &battle simulation!": one battle or a run of several.
#include <string>

#include "engine/battle.h"

namespace zentak {

// How a start ended.
enum class StartOutcome {
    Ran,       // the battles ran (a cancelled battle still counts as run)
    Refused,   // start ammo, max damage or start fuel of 0: nothing happened
    Stopped,   // the arena or the programs could not be loaded, or the load was cancelled
};

// The whole start-up: checks, geometry, slots, arena, programs, the battles
// and the summary text of the start.
StartOutcome start_battles(Battle& b);
// "&Cancel" of the load panel.
void cancel_load(Battle& b);

// The default start of battle list entry 0..9: pixel position for the
// current cell size (cell_px_w x cell_px_h) and heading.
struct StartPlace {
    int16_t pos_x, pos_y, heading;
};
StartPlace default_start(const Battle& b, int entry);
// Fills the slots from the battle list with their default starts.
void assign_slots(Battle& b);

// The setup screen's label of battle list entry 0..9: the two-digit number,
// a blank and the file name without its folder ("01 duel.ai"; "01 " when
// the entry is empty).
std::string battle_list_label(const Battle& b, int entry);

}  // namespace zentak
