// Lines run over and over, so their preparation and their error marks are
// kept per program line. These tests change what a line depends on between
// turns (its text, the open block, its words) and expect the changed line.
#include <gtest/gtest.h>

#include "language/program_run.h"

using namespace zentak;
using namespace zentak::testing;

TEST(LineReuse, AProgramLineChangedBetweenTurnsRunsAsChanged) {
    // Line 2 runs, is replaced (as a data link replaces a line) and runs again.
    struct Case { const char* before; const char* after; const char* v1; };
    const Case cases[] = {
        {"assign v1 first", "assign v1 second", "second"},
        {"assign v1 first", "assign   v1\tsecond", "second"},        // blanks and tabs folded
        {"assign v1 first", "assign v1 ~v2", "from v2"},             // now with a variable
        {"assign v1 ~v2", "assign v1 plain", "plain"},               // now without one
        {"assign v1 first", "math v1 = 2+ 3", "5"},                  // now with an operator to space
        {"assign v1 first", "ASSIGN V1 Upper", "upper"},
        {"assign v1 first", "; now a comment\nassign v1 next", "next"},
        // "then" parts, which a line that runs again finds where it keeps them
        {"if not facing east then assign v1 first", "if not facing east then assign v1 second", "second"},
        {"if value 1 < 2 then assign v1 first", "if value 1 < 2 then assign v1 second", "second"},
        {"if value ~v3 < 2 then assign v1 first", "if value ~v3 < 2 then assign v1 second", "second"},
        {"if value 1 < 2 then assign v1 first", "if value 3 < 2 then assign v1 second", ""},
        {"if value 3 < 2 then assign v1 first", "if value 1 < 2 then assign v1 second", "second"},
    };
    for (const Case& c : cases) {
        TestBattle t;
        one_line_per_turn(t);
        t.program(1, std::string(c.before) + "\n");
        user_var(t, '2') = "from v2";
        user_var(t, '3') = "1";
        run_turn(t);  // twice: the second time the line runs as it was kept
        next_line(t, 2);
        run_turn(t);
        auto& lines = t.b.programs[1].code_lines;
        const std::vector<std::string> after = split_lines(c.after);
        for (size_t i = 0; i < after.size(); ++i) lines.set(2 + i, after[i]);
        user_var(t, '1').clear();
        next_line(t, 2);
        run_turn(t);  // a comment is passed over: the line after it runs
        EXPECT_EQ(user_var(t, '1'), c.v1) << c.before << " -> " << c.after;
    }
}

TEST(LineReuse, TheSameLineJoinsWhicheverBlockIsOpen) {
    TestBattle t;
    one_line_per_turn(t);
    t.place(1, 5, 5, 1);  // facing north
    t.program(1, "assign v1 yes\n");
    UnitProgram& p = t.b.programs[1];

    run_turn(t);
    EXPECT_EQ(user_var(t, '1'), "yes");  // no block open

    struct Case { const char* block; const char* v1; };
    const Case cases[] = {
        {"if facing east then", ""},  // the same line, now inside a block that does not hold
        {"if facing north then", "yes"},
        {"if facing east then", ""},
    };
    for (const Case& c : cases) {
        p.if_depth = 1;
        p.if_stack[1] = c.block;
        user_var(t, '1').clear();
        next_line(t, 2);
        run_turn(t);
        EXPECT_EQ(user_var(t, '1'), c.v1) << c.block;
        EXPECT_EQ(p.if_depth, 1);
    }
}

TEST(LineReuse, ABlockOpenedAgainNestsInsideTheOpenOne) {
    TestBattle t;
    one_line_per_turn(t);
    t.place(1, 5, 5, 1);
    t.program(1, "if facing north then\n");
    UnitProgram& p = t.b.programs[1];
    const char* expected[] = {"", "if facing north then", "if facing north then if facing north then",
                              "if facing north then if facing north then if facing north then"};
    for (int depth = 1; depth <= 3; ++depth) {
        next_line(t, 2);
        run_turn(t);
        ASSERT_EQ(p.if_depth, depth);
        EXPECT_EQ(p.if_stack[static_cast<size_t>(depth)], expected[depth]);
    }
}

TEST(LineReuse, ErrorClassFollowsTheLineText) {
    // The same program line, rewritten between turns, is classified afresh.
    struct Case { const char* line; int16_t recognized; };
    const Case cases[] = {
        {"assign v1 if", 2},           // "if" without "then"
        {"assign v1 of", 1},
        {"jump about", 0},              // nothing knows it
        {"assign v1 iff code", 1},
        {"jump about", 0},
        {"if then", 1},
    };
    TestBattle t;
    one_line_per_turn(t);
    t.program(1, "assign v1 start\n");
    for (const Case& c : cases) {
        t.b.programs[1].code_lines.set(2, c.line);
        next_line(t, 2);
        run_turn(t);
        EXPECT_EQ(t.b.line_recognized, c.recognized) << c.line;
    }
}

TEST(LineReuse, VariablesAreReadAfreshEveryTime) {
    TestBattle t;
    one_line_per_turn(t);
    t.program(1, "assign v1 ~v2 and #cur_fuel\n");
    // Values the same as last time, then one of two changed (the fuel stays
    // at 103 from "one" to "two"): the line is put together anew only then.
    for (const char* v2 : {"one", "one", "two", "two", ""}) {
        user_var(t, '2') = v2;
        t.unit(1).fuel = static_cast<int16_t>(100 + std::string(v2).size());
        next_line(t, 2);
        run_turn(t);
        EXPECT_EQ(user_var(t, '1'), std::string(v2) + " and " + std::to_string(t.unit(1).fuel)) << v2;
    }
}

TEST(Cmath, WholeResultsAndFractionsInTheGeneralForm) {
    struct Case { const char* line; const char* v1; };
    const Case cases[] = {
        {"cmath v1 = 2 * 3", "6"},
        {"cmath v1 = 0 - 5", "-5"},
        {"cmath v1 = 0 * -1", "0"},  // no minus zero
        {"cmath v1 = 10 ^ 14", "100000000000000"},
        {"cmath v1 = 10 ^ 15", "1E+15"},  // sixteen digits take the exponent form
        {"cmath v1 = 0 - 999999999999999", "-999999999999999"},
        {"cmath v1 = 7 / 2", "3.5"},
        {"cmath v1 = 1 / 3", "0.333333333333333"},
    };
    for (const Case& c : cases) {
        TestBattle t;
        one_line_per_turn(t);
        t.program(1, std::string(c.line) + "\n");
        run_turn(t);
        EXPECT_EQ(user_var(t, '1'), c.v1) << c.line;
    }
}

TEST(LineReuse, AnEndIfLineJoinsWhicheverBlockItUncovers) {
    // "end if" closes the innermost block and the line then carries the
    // block under it: the same two innermost texts over different outer ones.
    TestBattle t;
    one_line_per_turn(t);
    t.place(1, 5, 5, 1);  // facing north
    t.program(1, "end if\n");
    t.unit(1).debug_on = 1;
    UnitProgram& p = t.b.programs[1];
    struct Case { const char* below; const char* line; bool holds; };
    const Case cases[] = {
        {"if facing north then", "if facing north then end if", true},
        {"if facing east then", "if facing east then end if", false},
        {"if facing north then", "if facing north then end if", true},
        {"if not facing north then", "if not facing north then end if", false},
    };
    for (const Case& c : cases) {
        p.if_depth = 2;
        p.if_stack[1] = c.below;
        p.if_stack[2] = "if shield is up then";
        t.b.watch_text.clear();
        next_line(t, 2);
        run_turn(t);
        EXPECT_EQ(p.if_depth, 1) << c.below;
        EXPECT_EQ(p.if_stack[1], c.below);
        EXPECT_TRUE(p.if_stack[2].empty());
        EXPECT_TRUE(watched(t.b, c.line)) << t.b.watch_text;
        EXPECT_EQ(watched(t.b, ">>> condition met executing command: end if"), c.holds) << c.below;
    }
}

TEST(LineReuse, JumpsFollowLabelsAsTheLinesChange) {
    // Labels are looked up in an index of the program; a changed line (as a
    // data link changes one) moves, adds or removes a label at once.
    TestBattle t;
    one_line_per_turn(t);
    t.program(1, "goto target\nfirst:\ntarget:\n");  // lines 2, 3, 4
    struct Step { int line; const char* text; int16_t next; };
    const Step steps[] = {
        {0, "", 4},               // as loaded
        {3, "TARGET:", 3},        // an earlier line with the label wins, letter case aside
        {3, "first:", 4},
        {4, "  target:  ", 4},    // blanks around a label do not matter
        {4, "target: x", 3},      // no longer a label: the jump is not made
        {5, "target:", 5},
    };
    for (const Step& s : steps) {
        if (s.line != 0) t.b.programs[1].code_lines.set(static_cast<size_t>(s.line), s.text);
        next_line(t, 2);
        run_turn(t);
        EXPECT_EQ(t.b.programs[1].line_ptr, s.next) << s.line << " " << s.text;
    }
}

TEST(LineReuse, EveryTurnEndsWithItsLastLineTextInCurLine) {
    // A kept line runs from where its text is kept, and a planned line that
    // does not hold is not put together; the turn must still end with the
    // text the line ended with (a "then" part, the "assign" line of math) in
    // cur_line, the first time a line runs and every time after.
    struct Case { const char* program; std::vector<std::string> after_each_turn; };
    const Case cases[] = {
        {"x:\nassign v1 5\ngoto x\n", {"x:", "assign v1 5", "goto x", "x:", "assign v1 5", "goto x"}},
        {"x:\nif facing north then assign v1 5\ngoto x\n",
         {"x:", "assign v1 5", "goto x", "x:", "assign v1 5", "goto x"}},
        {"x:\nif facing east then assign v1 5\ngoto x\n",
         {"x:", "if facing east then assign v1 5", "goto x", "x:", "if facing east then assign v1 5"}},
        {"x:\nmath v1 = 2 + 3\nGoto   X\n", {"x:", "assign v1 5", "goto x", "x:", "assign v1 5", "goto x"}},
        {"x:\nif facing north then\nassign v1 5\nend if\ngoto x\n",
         {"x:", "", "assign v1 5", "end if", "goto x", "x:", "", "assign v1 5"}},
        // A line with a variable whose value stays the same from turn to
        // turn, alone and inside a block.
        {"x:\nassign v1 5\nassign v2 ~v1\ngoto x\n",
         {"x:", "assign v1 5", "assign v2 5", "goto x", "x:", "assign v1 5", "assign v2 5"}},
        {"x:\nif facing north then\nassign v2 #cur_head\nend if\ngoto x\n",
         {"x:", "", "assign v2 1", "end if", "goto x", "x:", "", "assign v2 1"}},
        // An "if value" with a variable that does not hold, and one that does.
        {"x:\nassign v1 5\nif value ~v1 > 7 then assign v2 1\nif value ~v1 < 7 then assign v2 2\ngoto x\n",
         {"x:", "assign v1 5", "if value 5 > 7 then assign v2 1", "assign v2 2", "goto x", "x:", "assign v1 5",
          "if value 5 > 7 then assign v2 1", "assign v2 2"}},
    };
    for (const Case& c : cases) {
        TestBattle t;
        one_line_per_turn(t);
        t.place(1, 5, 5, 1);  // facing north
        t.program(1, c.program);
        for (size_t turn = 0; turn < c.after_each_turn.size(); ++turn) {
            run_turn(t);
            EXPECT_EQ(t.b.cur_line, c.after_each_turn[turn]) << c.program << " turn " << turn + 1;
            EXPECT_EQ(t.b.cur_line_kept, nullptr);
        }
    }
}
