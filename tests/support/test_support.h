#pragma once
// A small prepared battle for tests: open arena with its wall ring, the
// default cell size, reference cost and damage tables, and units placed and
// programmed the way players write them.
#include <string>

#include "engine/battle.h"
#include "engine/host.h"

namespace zentak::testing {

// Reference tables: the values tests reason about (see test_support.cpp).
void set_reference_tables(Battle& b);

struct TestBattle {
    NullHost host;
    Battle b{host};

    // `units` slots in play, arena of floor inside a barrier ring, tables set,
    // reset_for_battle done, battle_active 1, script open in memory.
    explicit TestBattle(int units = 2);

    // Puts slot at cell (x, y) with a heading, writing it into the grid.
    void place(int slot, int x, int y, int heading);
    // Loads program text (lines separated by LF or CR LF) into a slot the way
    // the loader stores it: line 1 empty, the player's first line is line 2.
    void program(int slot, const std::string& text);
    void set_cell(int x, int y, int16_t code);
    UnitState& unit(int slot) { return b.units[static_cast<size_t>(slot)]; }
    // The 3D records written so far (since the last call when `take`).
    std::string records(bool take = true);
};

// A fresh empty folder under the system's temporary folder.
std::string temp_dir(const std::string& tag);
// Reads a fixture file of tests/fixtures.
std::string fixture(const std::string& name);

}  // namespace zentak::testing
