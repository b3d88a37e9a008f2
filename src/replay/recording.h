#pragma once
// The 2D recording (.rec): a header, then one block of ten unit snapshots per
// click. The writer is called by the click loop; the reader serves the
// replay viewer.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/battle.h"

namespace zentak {

// `savemovie`: appends this click's block to the recording named by
// settings.rec_file (program folder). The first click of the first battle of
// a start creates the file with its header; a file that cannot be written
// loses the block and the battle goes on.
void savemovie(Battle& b, int32_t click);

// The header and one click block as the writer produces them.
std::string recording_header(const Battle& b);
std::string recording_block(const Battle& b);

struct UnitSnapshot {
    int status = 1;  // 0 alive, 1 dead or no unit
    int heading = 0;
    double col = 0, row = 0;
    int missile_live = 0, missile_heading = 0;
    double missile_col = 0, missile_row = 0;
    int grenade_live = 0, grenade_heading = 0;
    double grenade_col = 0, grenade_row = 0;
    int action = 0;  // 0 none, 1 discharge, 2 fire weapon, 3 laying mines
    std::string unit_name;
    int ammo = 0, damage = 0, fuel = 0, heat = 0;
    int32_t score = 0;
    int burn = 0;
    int battle_number = 0;
};

struct ClickFrame {
    std::array<UnitSnapshot, kMaxUnits> units{};  // slots 1..10 at 0..9
};

struct Recording {
    std::string map_file;
    int node_x = 0, node_y = 0;
    std::array<std::string, kMaxUnits> ai_files{};  // slots 1..10 at 0..9
    std::vector<ClickFrame> frames;
};

// Reads a recording's text the way the replay does: the header, then blocks
// until the end of the file. A block cut short at the end is dropped.
// nullopt when even the header is incomplete.
std::optional<Recording> read_recording(const std::string& text);

}  // namespace zentak
