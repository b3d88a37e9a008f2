// Lines are prepared once and their chain matches kept, but a line whose
// text depends on a variable's value must act on the value of the moment:
// a command word or a label held in a variable, and conditions whose values
// change from turn to turn, more often than a kept match is trusted.
#include <gtest/gtest.h>

#include "language/program_run.h"

using namespace zentak;
using namespace zentak::testing;

// "~v1" alone on a line runs the command the variable holds at that moment.
TEST(RunTimeMeaning, ACommandWordInAVariableRunsAsItNowReads) {
    TestBattle t;
    one_line_per_turn(t);
    t.place(1, 10, 10, 1);  // facing north
    t.program(1, "~v1\n");
    struct Step { const char* v1; int heading; int x, y; };
    const Step steps[] = {
        {"turn left", 4, 10, 10},
        {"turn left", 3, 10, 10},
        {"move forward", 3, 10, 11},
        {"turn right", 4, 10, 11},
        {"move forward", 4, 9, 11},
        {"beep", 4, 9, 11},
        {"turn right", 1, 9, 11},
    };
    for (const Step& s : steps) {
        user_var(t, '1') = s.v1;
        next_line(t, 2);
        run_turn(t);
        EXPECT_EQ(t.unit(1).heading, s.heading) << s.v1;
        EXPECT_EQ(cell_of(t.b, 1), (Cell{s.x, s.y})) << s.v1;
    }
}

// "goto ~v2" jumps to the label the variable names now.
TEST(RunTimeMeaning, ALabelInAVariableIsLookedUpAsItNowReads) {
    TestBattle t;
    one_line_per_turn(t);
    t.program(1,
              "goto ~v2\n"     // line 2
              "first:\n"       // line 3
              "second:\n"      // line 4
              "third:\n");     // line 5
    struct Step { const char* v2; int16_t next; };
    const Step steps[] = {{"second", 4}, {"first", 3}, {"third", 5}, {"second", 4}, {"missing", 3}};
    for (const Step& s : steps) {
        user_var(t, '2') = s.v2;
        next_line(t, 2);
        run_turn(t);
        EXPECT_EQ(t.b.programs[1].line_ptr, s.next) << s.v2;
    }
}

// A condition whose values change every turn, long past the point where the
// chain's matches for that line stop being kept, still decides each time.
TEST(RunTimeMeaning, AConditionWithChangingValuesDecidesEveryTime) {
    TestBattle t;
    one_line_per_turn(t);
    t.program(1, "if value ~v1 > 5 then assign v3 ~v1\n");
    for (int v = 0; v < 40; ++v) {
        const std::string value = std::to_string((v * 7) % 11);
        user_var(t, '1') = value;
        user_var(t, '3') = "unset";
        next_line(t, 2);
        run_turn(t);
        EXPECT_EQ(user_var(t, '3'), (v * 7) % 11 > 5 ? value : std::string("unset")) << value;
    }
}

// The same program line read as a different command once a variable turns
// it into one: from a plain assignment to a "then" part and a math line.
TEST(RunTimeMeaning, AWholeLineInAVariableChangesCommandFamily) {
    TestBattle t;
    one_line_per_turn(t);
    t.program(1, "~v1\n");
    struct Step { const char* v1; const char* v4; };
    const Step steps[] = {
        {"assign v4 plain", "plain"},
        {"assign v4 plain", "plain"},
        {"if value 1 = 1 then assign v4 then-part", "then-part"},
        {"math v4 = 2 + 3", "5"},
        {"assign v4 plain", "plain"},
        {"cmath v4 = 2 + 3 * 4", "14"},
    };
    for (const Step& s : steps) {
        user_var(t, '1') = s.v1;
        next_line(t, 2);
        run_turn(t);
        EXPECT_EQ(user_var(t, '4'), s.v4) << s.v1;
    }
}

// While a variable holds a number, the line's chain matches and error marks
// are kept; a value with words, a colon or "scan" in it must be read afresh,
// whether it stands inside the line or ends it.
TEST(RunTimeMeaning, AValueThatIsNoLongerANumberIsReadAfresh) {
    struct Step { const char* v1; int16_t recognized; };
    const Step inside[] = {{"5", 0}, {"if", 2}, {"6", 0}, {"if x then", 1}, {"-7.5", 0},
                           {"x:", 1}, {"8", 0}, {"scan", 1}, {"9", 0}, {"password", 1}, {"+1", 0}};
    const Step ending[] = {{"jump 5", 0}, {"jump if", 2}, {"jump 6", 0}, {"jump x:", 1},
                           {"jump 7", 0}, {"jump scan", 1}, {"jump 8", 0}, {"jump", 0}, {"jump 9", 0}};
    struct Line { const char* text; const Step* steps; size_t count; };
    const Line lines[] = {{"jump ~v1 now\n", inside, std::size(inside)},
                          {"~v1\n", ending, std::size(ending)}};
    for (const Line& line : lines) {
        TestBattle t;
        one_line_per_turn(t);
        t.program(1, line.text);
        for (size_t i = 0; i < line.count; ++i) {
            user_var(t, '1') = line.steps[i].v1;
            next_line(t, 2);
            run_turn(t);
            EXPECT_EQ(t.b.line_recognized, line.steps[i].recognized) << line.text << " with " << line.steps[i].v1;
        }
    }
}
