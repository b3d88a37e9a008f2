#pragma once
// A small prepared battle for tests: open arena with its wall ring, the
// default cell size, reference cost and damage tables, and units placed and
// programmed the way players write them.
#include <functional>
#include <string>
#include <vector>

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

// A host that keeps what the core asked it to draw, in order. Point a
// battle's `host` at it and pick a 2D view to see the drawing calls.
struct DrawingHost : NullHost {
    struct Call {
        std::string what;  // "sprite", "node", "restore", "save", "putback", "backdrop", "preview"
        int id = 0;        // sprite id, or palette colour of a preview rect
        int x = 0, y = 0, w = 0, h = 0;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    std::vector<std::string> backdrops;  // pictures asked for, in order
    std::vector<std::string> previews;   // preview pictures, in order
    bool backdrop_loads = true;          // answer of load_backdrop
    int yields = 0;
    std::function<void(int)> on_yield;   // called with the yield count

    bool load_backdrop(const std::string& p) override {
        backdrops.push_back(p);
        return backdrop_loads;
    }
    void draw_sprite(int id, int x, int y, int w, int h) override { calls.push_back({"sprite", id, x, y, w, h}); }
    void draw_node(int x, int y, int w, int h) override { calls.push_back({"node", 99, x, y, w, h}); }
    void restore_rect(int x, int y, int w, int h) override { calls.push_back({"restore", 0, x, y, w, h}); }
    void save_view_rect(int x, int y, int w, int h) override { calls.push_back({"save", 0, x, y, w, h}); }
    void put_back_view_rect() override { calls.push_back({"putback", 0, 0, 0, 0, 0}); }
    void picture_to_backdrop() override { calls.push_back({"backdrop", 0, 0, 0, 0, 0}); }
    void preview_begin(const std::string& p) override { previews.push_back(p); }
    void preview_rect(int x, int y, int w, int h, int colour) override {
        calls.push_back({"preview", colour, x, y, w, h});
    }
    void yield() override {
        ++yields;
        if (on_yield) on_yield(yields);
    }
    // The sprite ids drawn, in order.
    std::vector<int> sprites() const {
        std::vector<int> ids;
        for (const Call& c : calls)
            if (c.what == "sprite") ids.push_back(c.id);
        return ids;
    }
};

// A fresh empty folder under the system's temporary folder.
std::string temp_dir(const std::string& tag);
// Reads a fixture file of tests/fixtures.
std::string fixture(const std::string& name);

// A program folder for whole battles: the files of
// tests/fixtures/battles/home copied into a fresh temporary folder, with every
// program text (*.txt) also saved as an A.I. file (*.ai) the way the editor
// saves it.
std::string battle_home(const std::string& tag);

}  // namespace zentak::testing
