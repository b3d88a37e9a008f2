// "math", "cmath" and "if value" lines whose variables all hold numbers run from
// their words instead of being put together and read again (a planned line).
// The marked unit of a battle with the debug display always takes the whole
// way, and the debug display changes nothing else a line does: so the same
// program run as the marked unit and as an ordinary one must leave the same
// battle behind after every line.
#include <gtest/gtest.h>

#include <sstream>

#include "language/program_run.h"
#include "support/random_program.h"

using namespace zentak;
using namespace zentak::testing;

namespace {

// What a line leaves behind that a later line or the battle's outputs can see.
std::string snapshot(Battle& b) {
    std::ostringstream o;
    o << "line '" << b.cur_line << "' ptr " << b.programs[1].line_ptr << " class " << b.line_recognized
      << " tenths " << b.click_tenths << " active " << b.battle_active << " lines " << b.lines_run << "\n";
    for (int s = 1; s <= 2; ++s) {
        const UnitState& u = b.units[static_cast<size_t>(s)];
        const UnitProgram& p = b.programs[static_cast<size_t>(s)];
        o << s << ": fuel " << u.fuel << " ammo " << u.ammo << " damage " << u.damage << " heading " << u.heading
          << " at " << u.pos_x << "," << u.pos_y << " scan " << u.scan_result << " dead " << u.is_dead << " debug "
          << u.debug_on << " depth " << p.if_depth << " calls " << p.gosub_depth << " random " << u.random_value
          << "\n  vars";
        for (const std::string& v : p.user_vars) o << " [" << v << "]";
        o << "\n";
    }
    for (const auto& row : b.hive_vars) {
        o << "hive";
        for (const std::string& v : row) o << " [" << v << "]";
        o << "\n";
    }
    o << "watch " << b.watch_text.size() << " script " << b.script_buffer.size() << "\n";
    return o.str();
}

struct TwoUnits {
    TestBattle t;
    TwoUnits(const std::string& mine, const std::string& other, bool debug_display) {
        one_line_per_turn(t);
        t.place(1, 10, 10, 1);
        t.place(2, 30, 20, 3);
        t.program(1, mine);
        t.program(2, other);
        t.b.settings.marked_unit = "1";
        t.b.settings.debug_marked = debug_display;
    }
};

}  // namespace

TEST(PlannedLines, RunAsTheWholeWayRunsThem) {
    RandomProgramOptions o;
    o.passwords = false;  // the marked unit would be asked for the password
    int planned_kinds = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        const std::string mine = random_program(seed * 31, o);
        const std::string other = random_program(seed * 31 + 1, o);
        TwoUnits plain(mine, other, false), marked(mine, other, true);
        for (int turn = 0; turn < 400; ++turn) {
            for (int slot = 1; slot <= 2; ++slot) {
                run_turn(plain.t, slot);
                run_turn(marked.t, slot);
            }
            const std::string a = snapshot(plain.t.b), b = snapshot(marked.t.b);
            ASSERT_EQ(a, b) << "seed " << seed << ", turn " << turn << "\n" << mine;
            if (plain.t.b.battle_active == 0) break;
        }
        planned_kinds += mine.find("math") != std::string::npos || mine.find("if value") != std::string::npos;
    }
    EXPECT_GT(planned_kinds, 30);  // the programs do hold such lines
}

// The cases a plan must hand back to the whole way: a value that is no
// number, a failing "math" or "cmath", an expression that cannot be
// evaluated, a result that is no plain number, a "then" part that switches
// the debug mode on.
TEST(PlannedLines, LinesThatLeaveThePlanRunAsBefore) {
    struct Case {
        const char* program;
        const char* v2;
        const char* v1_after;
        const char* line_after;
    };
    const Case cases[] = {
        {"math v1 = ~v2 + 1\n", "41", "42", "assign v1 42"},
        {"math v1 = ~v2 + 1\n", "forty", "1", "assign v1 1"},        // not a number: read as 0
        {"math v1 = ~v2 / 0\n", "5", "", "math v1 = 5 / 0"},         // fails, the line stays as it was put
        {"math v1 = ~v2 * 3 / 2\n", "5", "7.5", "assign v1 7.5"},
        {"math v1 = ~v2 / 3\n", "1", ".333333333333333", "assign v1 .333333333333333"},
        {"if value ~v2 > 3 then assign v1 big\n", "5", "big", "assign v1 big"},
        {"if value ~v2 > 3 then assign v1 big\n", "2", "", "if value 2 > 3 then assign v1 big"},
        {"if value ~v2 >= 3 then debug on\n", "3", "", "debug on"},
        {"cmath v1 = (~v2 + 1) * 2\n", "-3", "-4", "assign v1 -4"},
        {"cmath v1 = ~v2 / 3\n", "1", "0.333333333333333", "assign v1 0.333333333333333"},
        {"cmath v1 = ~v2 ^ 15\n", "10", "1E+15", "assign v1 1E+15"},   // no plain number: the whole way
        {"cmath v1 = ~v2 / 0\n", "5", "", "cmath v1 = 5 / 0"},          // cannot be evaluated
        {"cmath v1 = 10 ^ ~v2\n", "400", "", "cmath v1 = 10 ^ 400"},    // fails
        {"cmath v1 = 2 * ~v2\n", "7", "14", "assign v1 14"},
    };
    for (const Case& c : cases) {
        TestBattle t;
        one_line_per_turn(t);
        t.place(1, 10, 10, 1);
        t.program(1, c.program);
        user_var(t, '2') = c.v2;
        run_turn(t);
        EXPECT_EQ(user_var(t, '1'), c.v1_after) << c.program << " with " << c.v2;
        EXPECT_EQ(t.b.cur_line, c.line_after) << c.program << " with " << c.v2;
    }
}
