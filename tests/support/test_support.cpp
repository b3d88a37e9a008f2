/*
 * Builds small battles for tests: fixed damage and cost tables, an empty arena with a barrier
 * ring, units placed on one row, programs loaded from text, and access to the script output. It
 * also makes unique temporary folders and fills a program folder from fixtures, writing an A.I.
 * file for each program text.
 */
#include "support/test_support.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/services.h"
#include "language/ai_file.h"
#include "util/text.h"

namespace zentak::testing {

void set_reference_tables(Battle& b) {
    DamageTable& t = b.tables;
    // The table is reset to defaults first, so entries not set below hold default values rather
    // than those of an earlier table.
    t = DamageTable{};
    // Fractions of max damage.
    t.damset[1] = 0.3f;   // mine
    t.damset[2] = 0.4f;   // missile direct, open
    t.damset[3] = 0.2f;   // missile fragment, open
    t.damset[7] = 0.2f;   // overload
    t.damset[10] = 0.2f;  // missile direct, shielded
    t.damset[11] = 0.1f;  // missile fragment, shielded
    t.damset[21] = 0.2f;  // grenade direct, shielded
    t.damset[22] = 0.4f;  // grenade direct, open
    t.damset[23] = 0.1f;  // grenade fragment, shielded
    t.damset[24] = 0.2f;  // grenade fragment, open
    // Damage points of the gun by range 1..5 (open / shielded).
    t.damset[4] = 2.0f;  t.damset[12] = 1.0f;
    t.damset[5] = 1.5f;  t.damset[13] = 0.5f;
    t.damset[6] = 1.0f;  t.damset[14] = 0.5f;
    t.damset[15] = 1.0f; t.damset[16] = 0.5f;
    t.damset[17] = 0.5f; t.damset[18] = 0.0f;
    t.damset[8] = 3.0f;   // discharge
    t.damset[9] = 1.0f;   // discharge, own damage
    t.fuel_cost = {0, 10, 1, 2, 0, 2, 5};
    t.ammo_cost = {0, 3, 1, 1, 0, 1, 2};
    // Slots 1..25 get a burn cost of 1 and an award of 10, and the lines after override single
    // slots.
    for (int i = 1; i <= 25; ++i) {
        t.burn_cost[static_cast<size_t>(i)] = 1;
        t.point_award[static_cast<size_t>(i)] = 10;
    }
    t.burn_cost[2] = 2;
    t.burn_cost[21] = 1;
    t.burn_cost[23] = 2;
    t.point_award[20] = 50;  // flag bonus
    b.queen_penalty = 100;
}

TestBattle::TestBattle(int units) {
    b.unit_count = static_cast<int16_t>(units);
    b.settings.view_mode = ViewMode::TextOnly;
    set_reference_tables(b);
    for (int x = 0; x < kGridW; ++x)
        for (int y = 0; y < kGridH; ++y) {
            // The test uses arena bounds while the loop covers the whole grid, so every cell at or
            // past the arena's last row or column is a barrier, as are row 0 and column 0.
            bool ring = x == 0 || y == 0 || x >= kArenaW - 1 || y >= kArenaH - 1;
            b.arena_grid[x][y] = ring ? kBarrier : kFloor;
        }
    b.node_x = 22;
    b.node_y = 15;
    b.cell_w = b.cell_px_w = 13;
    b.cell_h = b.cell_px_h = 12;
    // Slots up to units get a program file name, and the rest get an empty one.
    for (int s = 1; s <= kMaxUnits; ++s) b.units[static_cast<size_t>(s)].ai_file = s <= units ? "unit.ai" : "";
    reset_for_battle(b);
    b.battle_active = 1;
    b.script_open = true;
    // Units sit on row 5 facing heading 3, at x = 2 + 3*slot: slot 1 at 5, slot 2 at 8.
    for (int s = 1; s <= units; ++s) place(s, 2 + 3 * s, 5, 3);
    b.cur_unit = 1;
}

void TestBattle::place(int slot, int x, int y, int heading) {
    UnitState& u = unit(slot);
    Cell old = cell_of(b, slot);
    // The old cell is cleared only if it still holds this slot, so moving a unit never erases a
    // barrier or another unit.
    if (zentak::cell_code(b, old.x, old.y) == slot) zentak::set_cell(b, old.x, old.y, kFloor);
    // Cell coordinates become pixels by cell size, so cell (5,5) is at (65,60).
    u.pos_x = static_cast<int16_t>(x * b.cell_w);
    u.pos_y = static_cast<int16_t>(y * b.cell_h);
    u.heading = static_cast<int16_t>(heading);
    zentak::set_cell(b, x, y, static_cast<int16_t>(slot));
}

void TestBattle::program(int slot, const std::string& text) {
    UnitProgram& p = b.programs[static_cast<size_t>(slot)];
    std::vector<std::string> program(kMaxLines + 1);
    // Text lines are stored from index 2 on, indexes 0 and 1 stay empty, and line_ptr starts at 1.
    // Lines past kMaxLines are dropped.
    size_t n = 2;
    for (const auto& line : split_lines(text)) {
        if (n > static_cast<size_t>(kMaxLines)) break;
        program[n++] = line;
    }
    p.code_lines.assign(std::move(program));
    p.line_ptr = 1;
}

void TestBattle::set_cell(int x, int y, int16_t code) { zentak::set_cell(b, x, y, code); }

std::string TestBattle::records(bool take) {
    std::string r = b.script_buffer;
    // With take set, the buffer is emptied so the next call returns only newer records.
    if (take) b.script_buffer.clear();
    return r;
}

std::string temp_dir(const std::string& tag) {
    static std::atomic<int> counter{0};
    // The process id and a per-process counter make each name distinct, and remove_all clears any
    // leftover folder with the same name.
    auto dir = std::filesystem::temp_directory_path() /
               ("zentak-test-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::string battle_home(const std::string& tag) {
    namespace fs = std::filesystem;
    const std::string dir = temp_dir(tag);
    NullHost host;
    // The battle serves here only to carry home for save_ai.
    Battle b(host);
    b.home = dir;
    for (const auto& entry : fs::directory_iterator(std::string(ZENTAK_FIXTURES) + "/battles/home")) {
        fs::copy_file(entry.path(), fs::path(dir) / entry.path().filename());
        // Each .txt file is copied as is and also saved beside it as a .ai of the same stem, built
        // from the fixture text.
        if (entry.path().extension() == ".txt") {
            fs::path ai = entry.path().filename();
            ai.replace_extension(".ai");
            save_ai(b, ai.string(), fixture("battles/home/" + entry.path().filename().string()));
        }
    }
    return dir;
}

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(ZENTAK_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace zentak::testing
