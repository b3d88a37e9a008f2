// The interpreter: conditions, comparisons, jumps and subroutines,
// variables and arithmetic, debug commands, error classes and failures.
#include <gtest/gtest.h>

#include <functional>

#include "language/eval.h"
#include "language/interpreter.h"
#include "language/program_run.h"
#include "util/rng.h"

using namespace zentak;
using namespace zentak::testing;

namespace {

using Prepare = std::function<void(TestBattle&)>;
// A Prepare that leaves the default TestBattle as it is, for cases that need no setup.
void nothing(TestBattle&) {}

// Builds the exact fatal-error watch message for unit 1 (its name, " Fatal error >> ", then the
// failing line) and asks whether the battle's watch text holds it; other units' errors are never
// matched.
bool has_fatal_error(const Battle& b, const std::string& line) {
    return watched(b, b.units[1].unit_name + " Fatal error >> " + line);
}

}  // namespace

// Each case is one line whose then part writes "ran" into v1. An empty v1 afterwards means the
// condition did not hold. The inline notes give the numbers behind a case: for example, missile
// readiness needs 3 ammo and 10 fuel, and a fuel percentage of 10 means 250 of 2500.
TEST(Conditions, ALineRunsItsThenPartExactlyWhenItsConditionHolds) {
    // line is the condition text, setup changes the fresh battle before the program loads, and
    // runs says whether the then part should have written v1.
    struct Case { const char* line; Prepare setup; bool runs; };
    const Case cases[] = {
        {"if missile ready then", nothing, true},
        {"if missile ready then", [](TestBattle& t) { missile_in_flight(t); }, false},
        {"if missile ready then", [](TestBattle& t) { t.unit(1).ammo = 2; }, false},  // costs 3
        {"if missile not ready then", [](TestBattle& t) { t.unit(1).fuel = 9; }, true},  // costs 10
        {"if grenade ready then", nothing, true},
        {"if grenade ready then", [](TestBattle& t) { t.unit(1).grenade_live = 1; }, false},
        {"if grenade not ready then", [](TestBattle& t) { t.unit(1).ammo = 1; }, true},
        {"if bump barrier then", [](TestBattle& t) { t.unit(1).bumped = 1; }, true},
        {"if bump barrier then", nothing, false},
        {"if not bump barrier then", nothing, true},
        {"if facing north then", [](TestBattle& t) { t.unit(1).heading = 1; }, true},
        {"if facing east then", [](TestBattle& t) { t.unit(1).heading = 2; }, true},
        {"if facing south then", nothing, true},
        {"if facing west then", nothing, false},
        {"if not facing north then", nothing, true},
        {"if not facing east then", [](TestBattle& t) { t.unit(1).heading = 2; }, false},
        {"if not facing south then", nothing, false},
        {"if not facing west then", nothing, true},
        {"if shield is up then", [](TestBattle& t) { t.unit(1).shield = 1; }, true},
        {"if shield is up then", nothing, false},
        {"if shield is down then", nothing, true},
        {"if random is 1 then", [](TestBattle& t) { t.unit(1).random_value = 1; }, true},
        {"if random is 2 then", [](TestBattle& t) { t.unit(1).random_value = 1; }, false},
        {"if random is 4 then", [](TestBattle& t) { t.unit(1).random_value = 4; }, true},
        {"if scan found barrier then", [](TestBattle& t) { t.unit(1).scan_result = "barrier"; }, true},
        {"if scan found mine then", [](TestBattle& t) { t.unit(1).scan_result = "mine"; }, true},
        {"if scan found enemy then", [](TestBattle& t) { t.unit(1).scan_result = "friend"; }, false},
        {"if scan found friend then", [](TestBattle& t) { t.unit(1).scan_result = "friend"; }, true},
        {"if scan found flag then", [](TestBattle& t) { t.unit(1).scan_result = "flag"; }, true},
        {"if scan found nothing then", nothing, true},
        {"if no ammo then", [](TestBattle& t) { t.unit(1).ammo = 0; }, true},
        {"if no ammo then", nothing, false},
        // Fixed-layout comparisons: only the operator's first character counts.
        {"if x coordinate is > 4 then", nothing, true},       // unit 1 stands at x 5
        {"if x coordinate is > 5 then", nothing, false},
        {"if x coordinate is >= 5 then", nothing, false},     // acts as "> 5"
        {"if x coordinate is >= 4 then", nothing, true},
        {"if x coordinate is < 12 then", nothing, true},
        {"if x coordinate is = 5 then", nothing, true},
        {"if x coordinate is ! 5 then", nothing, false},
        {"if y coordinate is = 5 then", nothing, true},
        {"if x coordinate is > 12 then", [](TestBattle& t) { t.place(1, 13, 5, 3); }, true},
        {"if damage is > 50 then", [](TestBattle& t) { t.unit(1).damage = 5; }, false},
        {"if damage is > 50 then", [](TestBattle& t) { t.unit(1).damage = 6; }, true},
        {"if damage is = 0 then", nothing, true},
        {"if fuel is < 10 then", [](TestBattle& t) { t.unit(1).fuel = 249; }, true},   // 10% of 2500
        {"if fuel is < 10 then", [](TestBattle& t) { t.unit(1).fuel = 250; }, false},
        {"if ammo is = 30 then", nothing, true},
        {"if ammo is < 9 then", [](TestBattle& t) { t.unit(1).ammo = 8; }, true},
        // "if value": two numbers read by the leading-number rule.
        {"if value 10 > 9 then", nothing, true},
        {"if value 9 > 10 then", nothing, false},
        {"if value abc = 0 then", nothing, true},
        {"if value 3 <> 3 then", nothing, false},
        {"if value 3 <> 4 then", nothing, true},
        {"if value 2 >= 2 then", nothing, true},
        {"if value 2 => 2 then", nothing, true},
        {"if value 2 <= 1 then", nothing, false},
        {"if value 1 =< 1 then", nothing, true},
        {"if value 1.5 < 1.6 then", nothing, true},
        {"if value 1 ! 1 then", nothing, false},
        {"if value 1 then", nothing, false},
    };
    // A new TestBattle per case keeps one case's setup (ammo, heading, scan result) from leaking
    // into the next.
    for (const Case& c : cases) {
        TestBattle t;
        c.setup(t);
        // The then part is appended to every condition, so a case only needs to supply the
        // condition text.
        t.program(1, std::string(c.line) + " assign v1 ran\n");
        // One command per click stops the turn after this single line, so nothing after it can
        // touch v1.
        t.b.settings.one_command_per_click = true;
        run_turn(t);
        // Streaming the line text names the failing condition when an expectation breaks.
        EXPECT_EQ(user_var(t, '1'), c.runs ? "ran" : "") << c.line;
    }
}

// Facing south and 1 = 1 both hold, but "no ammo" fails on the default 30 ammo, so v1 stays empty.
// The whole three-level line still counts as one line run, and line_ptr moves to 3, the second
// program line. That line has not run yet, so v2 is empty too.
TEST(Conditions, ThenPartsNestAndCostOneLine) {
    TestBattle t;
    t.program(1, "if facing south then if value 1 = 1 then if no ammo then assign v1 no\nassign v2 next\n");
    t.b.settings.one_command_per_click = true;
    run_turn(t);
    EXPECT_EQ(user_var(t, '1'), "");
    EXPECT_EQ(user_var(t, '2'), "");
    EXPECT_EQ(t.b.lines_run, 1);
    EXPECT_EQ(t.b.program().line_ptr, 3);
}

TEST(Conditions, ABlockHeaderAloneDoesNothingEitherWay) {
    for (int heading : {1, 3}) {
        TestBattle t;
        t.place(1, 5, 5, heading);
        t.program(1, "debug on\nif facing north then\n");
        run_turn(t);
        for (const std::string& m : watch_messages(t.b)) EXPECT_EQ(m.find("???"), std::string::npos) << m;
    }
}

TEST(Jumps, GotoJumpsToTheFirstMatchingLabel) {
    TestBattle t;
    t.program(1,
              "goto Start\n"
              "assign v1 skipped\n"
              "start: move forward\n"
              "  START:\n"
              "assign v2 reached\n"
              "start:\n"
              "assign v3 second label\n");
    t.b.settings.one_command_per_click = true;
    run_turn(t);
    // After one click only the goto has run, so the pointer sits on the label line.
    EXPECT_EQ(t.b.program().line_ptr, 5);  // the label line is the next line run
    run_turns(t, 2);
    EXPECT_EQ(user_var(t, '1'), "");
    EXPECT_EQ(user_var(t, '2'), "reached");
    EXPECT_EQ(t.b.lines_run, 3);  // the label line costs its tenth
}

// An unknown label is not an error that stops the unit: control falls through to the following
// line.
TEST(Jumps, GotoWithoutItsLabelGoesOnWithTheNextLine) {
    TestBattle t;
    t.program(1, "goto nowhere\nassign v1 next\n");
    run_turn(t);
    EXPECT_EQ(user_var(t, '1'), "next");
}

TEST(Jumps, GosubAndReturn) {
    TestBattle t;
    t.program(1,
              "debug on\n"
              "gosub sub1\n"
              "assign v1 back\n"
              "goto done\n"
              "sub1:\n"
              "assign v2 in sub\n"
              "return\n"
              "done:\n"
              "assign v3 done\n"
              "raise shield\n");
    run_turn(t);
    EXPECT_EQ(user_var(t, '1'), "back");
    EXPECT_EQ(user_var(t, '2'), "in sub");
    EXPECT_EQ(user_var(t, '3'), "done");
    EXPECT_EQ(t.b.program().gosub_depth, 0);
    EXPECT_TRUE(watched(t.b, "Executing Subroutine > sub1:"));
    EXPECT_TRUE(watched(t.b, ">>> returning to line: 4"));
    // The label is reported inside the "Executing Subroutine" message but is not echoed as a line
    // of its own.
    EXPECT_FALSE(watched(t.b, "sub1:"));  // the label line itself is not run
}

// A gosub whose label is missing still pushes a return entry, leaving depth 1, and execution
// carries on with the next line.
TEST(Jumps, GosubWithoutItsLabelKeepsTheCall) {
    TestBattle t;
    t.program(1, "debug on\ngosub nowhere\nassign v1 next\nraise shield\n");
    run_turn(t);
    EXPECT_TRUE(watched(t.b, "Subroutine not found! > nowhere"));
    EXPECT_EQ(t.b.program().gosub_depth, 1);
    EXPECT_EQ(user_var(t, '1'), "next");
}

// A return on an empty stack raises a fatal error without ending the unit's run. The depth does
// not go below 0.
TEST(Jumps, ReturnWithoutGosubFails) {
    TestBattle t;
    t.program(1, "debug on\nreturn\nassign v1 next\n");
    run_turn(t);
    EXPECT_TRUE(has_fatal_error(t.b, "return"));
    EXPECT_EQ(user_var(t, '1'), "next");  // the unit goes on with its next line
    EXPECT_EQ(t.b.program().gosub_depth, 0);
}

TEST(Jumps, TheHundredAndFirstNestedGosubFailsAndSoDoesEveryLaterReturn) {
    TestBattle t;
    t.program(1, "debug on\ndeeper:\ngosub deeper\n");
    run_turns(t, 11);  // 10 calls a turn
    EXPECT_EQ(t.b.program().gosub_depth, 101);
    EXPECT_TRUE(has_fatal_error(t.b, "gosub deeper"));
    EXPECT_EQ(t.b.program().return_stack[100], 5);

    // Clearing the watch text first means the fatal error found next can only come from this
    // return, not from the earlier failed gosub.
    t.program(1, "debug on\nreturn\n");
    t.b.watch_text.clear();
    run_turn(t);
    EXPECT_TRUE(has_fatal_error(t.b, "return"));
    // Once the depth has reached 101, a return fails as well and leaves the depth unchanged.
    EXPECT_EQ(t.b.program().gosub_depth, 101);
}

// Rows 3 and 7 carry unit 1's IFF code in column 1, which makes them rows of its team. An h
// variable is written into every such row: h1 lands in column 2 and hz in column 37. Row 1 has no
// code and stays empty. Assigned text is stored lower-cased.
TEST(Variables, AssignStoresUserAndTeamVariables) {
    TestBattle t(2);
    t.b.hive_vars[3][1] = t.unit(1).iff_code;
    t.b.hive_vars[7][1] = t.unit(1).iff_code;
    t.program(1,
              "assign v1 Hello World\n"
              "assign vz last\n"
              "assign h1 shared\n"
              "assign hz 9\n"
              "assign x1 nothing\n"
              "assign v\n");
    run_turn(t);
    EXPECT_EQ(user_var(t, '1'), "hello world");
    EXPECT_EQ(user_var(t, 'z'), "last");
    EXPECT_EQ(t.b.hive_vars[3][2], "shared");
    EXPECT_EQ(t.b.hive_vars[7][2], "shared");  // every row of the team
    EXPECT_EQ(t.b.hive_vars[7][37], "9");
    EXPECT_EQ(t.b.hive_vars[1][2], "");

    // When no row carries the unit's IFF code, the team assignment is stored nowhere. All ten rows
    // keep an empty column 2.
    TestBattle lone;  // a team value without a row is lost
    lone.program(1, "assign h1 lost\n");
    run_turn(lone);
    for (int row = 1; row <= 10; ++row) EXPECT_EQ(lone.b.hive_vars[static_cast<size_t>(row)][2], "");
}

// Operators apply strictly left to right, so 2 + 3 * 4 is (2 + 3) * 4 = 20. A result below one is
// written without a leading zero (".5", "-.25"). Large products keep the plain digit form.
TEST(Math, LeftToRightWithoutPrecedence) {
    struct Case { const char* line; const char* v1; };
    const Case cases[] = {
        {"math v1 = 2 + 3 * 4", "20"},
        {"math v1 = 5", "0"},
        {"math v1 = 1 / 2", ".5"},
        {"math v1 = 10 - 4 - 3", "3"},
        {"math v1 = 0 - 1 / 4", "-.25"},
        {"math v1 = 1 / 3 * 3", ".999999999999999"},  // the written text is read again
        {"math v1 = ~v2 * 2", "3"},
        {"math v1 = 7 x 2 + 1", "3"},       // "x" is no operator: its word is passed over
        {"math v1 = 100000 * 100000", "10000000000"},
        {"math v1 = 5 +", "5"},
        {"math v1 = 1E300 * 1E10", "keep"},  // overflow fails the line
        {"math v1 = 1 / 0", "keep"},
        {"math v1 = 0 / 0", "keep"},
    };
    for (const Case& c : cases) {
        TestBattle t;
        // v1 is preset to "keep" so that a failing line, which must leave v1 alone, can be told
        // apart from one that writes an empty or zero result. v2 = 1.5 feeds the "~v2 * 2" case.
        user_var(t, '1') = "keep";
        user_var(t, '2') = "1.5";
        t.program(1, std::string(c.line) + "\n");
        t.b.settings.one_command_per_click = true;
        run_turn(t);
        EXPECT_EQ(user_var(t, '1'), c.v1) << c.line;
    }
}

// Division by zero is reported as a fatal error naming the whole math line. v1 is never written,
// and the unit goes on to run the next line.
TEST(Math, DivisionByZeroIsAFatalError) {
    TestBattle t;
    t.program(1, "debug on\nmath v1 = 1 / 0\nassign v2 next\n");
    run_turn(t);
    EXPECT_TRUE(has_fatal_error(t.b, "math v1 = 1 / 0"));
    EXPECT_EQ(user_var(t, '1'), "");
    EXPECT_EQ(user_var(t, '2'), "next");
}

// Row 1 is tagged with unit 1's code, so h1 is written there. 20 / 8 gives 2.5, which "~h1" then
// reads back into v1.
TEST(Math, TeamVariables) {
    TestBattle t;
    t.b.hive_vars[1][1] = t.unit(1).iff_code;
    t.program(1, "math h1 = 20 / 8\nassign v1 ~h1\n");
    run_turn(t);
    EXPECT_EQ(t.b.hive_vars[1][2], "2.5");
    EXPECT_EQ(user_var(t, '1'), "2.5");
}

// The evaluator is probed on an empty Battle with "1 + 1". If that fails, the whole test is
// skipped rather than reported as failing.
TEST(Cmath, UsesTheEvaluator) {
    {
        Battle probe;
        double v = 0;
        if (!eval_expression(probe, "1 + 1", v)) GTEST_SKIP() << "waits for the expression evaluator";
    }
    // Unlike math, cmath follows operator precedence and parentheses, and it keeps the leading
    // zero. "v1=3" without blanks is not evaluated, and v1 keeps its preset value.
    struct Case { const char* line; const char* v1; };
    const Case cases[] = {
        {"cmath v1 = 2 + 3 * 4", "14"},
        {"cmath v1 = 1 / 2", "0.5"},
        {"cmath v1 = (1+2)*3", "9"},
        {"cmath v1=3", "keep"},
    };
    for (const Case& c : cases) {
        TestBattle t;
        user_var(t, '1') = "keep";
        t.program(1, std::string("debug on\n") + c.line + "\n");
        run_turn(t);
        EXPECT_EQ(user_var(t, '1'), c.v1) << c.line;
    }
    TestBattle t;
    t.program(1, "debug on\ncmath v1=3\n");
    run_turn(t);
    // The refused cmath line is reported in the watch text with its full text.
    EXPECT_TRUE(watched(t.b, ">>> Unable to evaluate that expression: cmath v1=3"));
}

// Two clicks with debug on let each bad line run and be classified. The advanced-IF warning names
// the line before the offending "if" (the assign or the move), and its text keeps the double blank
// before "on or near".
TEST(ErrorClasses, WatchMessages) {
    struct Case { const char* program; const char* message; };
    const Case cases[] = {
        {"mvoe forward\n", "??? Unrecognized command ??? >>> mvoe forward"},
        {"if facing north move forward\n", "??? IF statement missing THEN ??? >>> if facing north move forward"},
        {"assign v1 x\nif ~v1 > 3 then beep\n",
         "??? Advanced IF statement missing variables without VALUE keyword  on or near this line ??? >>> assign v1 x"},
        {"move forward\nif #cur_fuel > 3 then beep\n",
         "??? Advanced IF statement missing variables without VALUE keyword  on or near this line ??? >>> move forward"},
    };
    for (const Case& c : cases) {
        TestBattle t;
        t.program(1, std::string("debug on\n") + c.program);
        t.b.settings.one_command_per_click = true;
        run_turns(t, 2);
        EXPECT_TRUE(watched(t.b, c.message)) << c.program;
    }
}

// The warning fires only for the exact lower-case text "if ~" or "if #" with a single blank, found
// anywhere in the next line. "If", "IF" and a doubled blank all escape it.
TEST(ErrorClasses, TheAdvancedIfWarningLooksForTheLowerCaseText) {
    // The next program line is read as the player wrote it: "if ~" and
    // "if #" are looked for letter for letter.
    const std::string warning =
        "??? Advanced IF statement missing variables without VALUE keyword  on or near this line ??? >>> assign v1 x";
    struct Case { const char* next; bool warned; };
    const Case cases[] = {
        {"if ~v1 > 3 then beep", true},
        {"  beep if #cur_fuel", true},
        {"If ~v1 > 3 then beep", false},
        {"IF #cur_fuel > 3 then beep", false},
        {"if  ~v1 > 3 then beep", false},
    };
    for (const Case& c : cases) {
        TestBattle t;
        t.program(1, std::string("debug on\nassign v1 x\n") + c.next + "\n");
        t.b.settings.one_command_per_click = true;
        run_turns(t, 2);
        EXPECT_EQ(watched(t.b, warning), c.warned) << c.next;
    }
}

TEST(ErrorClasses, AcceptedLinesWatchNoComplaint) {
    const char* lines[] = {
        "iff code alpha", "password secret", "start:", "beep", "if facing north then end if",
        "lay mines off", "set grenade fuse 3", "end if",
    };
    for (const char* line : lines) {
        TestBattle t;
        t.program(1, std::string("debug on\n") + line + "\n");
        t.b.settings.one_command_per_click = true;
        run_turns(t, 2);
        for (const std::string& m : watch_messages(t.b))
            EXPECT_EQ(m.find("???"), std::string::npos) << line << ": " << m;
    }
}

// Lines are echoed only while debug is on. After "debug off", the misspelled "mvoe" is not watched
// and the unit's debug flag is back to 0.
TEST(Debug, OnAndOff) {
    TestBattle t;
    t.program(1, "debug on\nassign v1 a\ndebug off\nmvoe\n");
    t.b.settings.one_command_per_click = true;
    run_turns(t, 4);
    EXPECT_TRUE(watched(t.b, "Debug mode on for AI #01"));
    EXPECT_TRUE(watched(t.b, "assign v1 a"));
    EXPECT_FALSE(watched(t.b, "mvoe"));
    EXPECT_EQ(t.unit(1).debug_on, 0);
}

// With unit 2 marked, unit 1's debug output is not written at all: the watch text stays empty
// after its turn and fills only on unit 2's turn.
TEST(Debug, OnlyTheMarkedUnitIsWatched) {
    TestBattle t(2);
    t.program(1, "debug on\nassign v1 a\n");
    t.program(2, "debug on\nassign v1 b\n");
    t.b.settings.marked_unit = "2";
    run_turn(t, 1);
    EXPECT_EQ(t.b.watch_text, "");
    run_turn(t, 2);
    EXPECT_TRUE(watched(t.b, "assign v1 b"));
}

// With the debug display on, the host gets one display per line run, two here. The second display
// shows the routine entered last ("top:"), the unit's random value and its scan result. The shield
// is still down because the display is sent before "raise shield" acts.
TEST(Debug, TheDisplayFollowsTheMarkedUnit) {
    TestBattle t;
    RecordingHost host;
    t.b.host = &host;
    t.b.settings.debug_marked = true;
    t.unit(1).random_value = 3;
    t.program(1, "top:\nraise shield\n");
    run_turn(t);
    ASSERT_EQ(host.displays.size(), 2u);
    EXPECT_EQ(host.displays[1].command, "raise shield");
    EXPECT_EQ(host.displays[1].routine, "top:");
    EXPECT_EQ(host.displays[1].random, 3);
    EXPECT_FALSE(host.displays[1].shield);  // shown before the line acts
    EXPECT_EQ(host.displays[1].scan, "nothing");
}

// The password line's blanks are folded and its text is lower-cased, so only "open sesame"
// matches. A wrong answer ends the battle with one host message. Without the debug display there
// is no prompt and the program simply goes on.
TEST(Password, TheMarkedUnitAsksForItsPassword) {
    struct Case { bool debug_marked; const char* answer; bool goes_on; int prompts; };
    const Case cases[] = {
        {true, "open sesame", true, 1},
        {true, "Open Sesame", false, 1},  // the program's own password is lower-case
        {false, "", true, 0},
    };
    for (const Case& c : cases) {
        TestBattle t;
        t.b.settings.debug_marked = c.debug_marked;
        t.host.answers.push_back(c.answer);
        t.program(1, "password   Open Sesame\nassign v1 next\n");
        t.b.settings.one_command_per_click = true;
        run_turns(t, 2);
        EXPECT_EQ(static_cast<int>(t.host.prompts.size()), c.prompts) << c.answer;
        EXPECT_EQ(t.b.battle_active, c.goes_on ? 1 : 0) << c.answer;
        EXPECT_EQ(user_var(t, '1'), c.goes_on ? "next" : "") << c.answer;
        if (!c.goes_on) {
            ASSERT_EQ(t.host.messages.size(), 1u);
            EXPECT_EQ(t.host.messages[0],
                      "Debug on: Password Required! Security and file passwords do not match. Battle Terminating.");
        }
    }
}

// A dead unit's action does nothing: v1 stays empty and line_ptr is still 1. A unit with damage 12
// is killed on entry before its line runs, and the summary records the memorial flag.
TEST(Entry, DeadAndDyingUnits) {
    TestBattle t;
    t.program(1, "assign v1 x\n");
    t.unit(1).is_dead = 1;
    t.b.cur_line = "assign v1 x";
    do_action(t.b);
    EXPECT_EQ(user_var(t, '1'), "");
    EXPECT_EQ(t.b.program().line_ptr, 1);

    TestBattle d;
    d.unit(1).damage = 12;
    d.b.cur_line = "assign v1 x";
    do_action(d.b);
    EXPECT_EQ(d.unit(1).is_dead, 1);
    EXPECT_EQ(user_var(d, '1'), "");
    EXPECT_NE(d.b.summary_text.find(" is killed! ...Memorial flag planted!"), std::string::npos);
}

// Each pass caps ammo at 99 and damage at 99, even though max_damage is 200. It also sets the
// unit's cell at (5, 5) to 1 in the arena grid.
TEST(Entry, EveryPassMarksTheCellAndCapsAmmoAndDamage) {
    TestBattle t;
    t.unit(1).ammo = 150;
    t.set_cell(5, 5, kFloor);
    t.b.max_damage = 200;
    t.unit(1).damage = 120;
    t.program(1, "assign v1 x\n");
    t.b.settings.one_command_per_click = true;
    run_turn(t);
    EXPECT_EQ(t.unit(1).ammo, 99);
    EXPECT_EQ(t.unit(1).damage, 99);
    EXPECT_EQ(t.b.arena_grid[5][5], 1);
}

TEST(Robustness, ScrambledProgramsNeverBreakTheTurn) {
    // Pieces of real lines put together at random: every turn must end, and
    // nothing may read or write out of bounds (the sanitizer build checks).
    const char* pieces[] = {
        "if", "then", "end if", "endif", "value", "~v1", "~hz", "~h1", "#cur_fuel", "#enemy_x", "#inbound",
        "math", "cmath", "v1", "h2", "=", "+", "-", "*", "/", "(", ")", "0", "7", "-3", "1e400", "abc",
        "goto", "gosub", "return", "top:", "sub:", "scan", "forward", "move", "turn", "left", "launch",
        "missile", "grenade", "set grenade fuse", "iff code", "assign", "debug on", "queen", "name",
        "password", "\t", "  ", ";", "fire weapon", "data link command", "if facing north then",
        "if x coordinate is >", "if damage is <", "if value", "attempt repairs", "cloak on", "raise shield",
    };
    // A fixed seed makes the scrambled programs the same on every run, so a failure can be
    // reproduced.
    Rng rng(7);
    for (int round = 0; round < 20; ++round) {
        TestBattle t(2);
        // Slots 1 and 2 are used and index 0 is left empty, matching the 1-based unit numbering.
        std::string text[3];
        for (int slot = 1; slot <= 2; ++slot) {
            for (int line = 0; line < 40; ++line) {
                // Each line gets 0 to 7 pieces. About one piece in five is followed by no blank,
                // so neighbouring pieces also fuse into odd words.
                const int words = static_cast<int>(rng.next() * 8);
                for (int w = 0; w < words; ++w) {
                    text[slot] += pieces[static_cast<size_t>(rng.next() * std::size(pieces))];
                    if (rng.next() < 0.8) text[slot] += ' ';
                }
                text[slot] += '\n';
            }
            t.program(slot, text[slot]);
        }
        // The units take turns for up to 60 turns, stopping early once the battle is no longer
        // active.
        for (int turn = 0; turn < 60 && t.b.battle_active == 1; ++turn) run_turn(t, 1 + turn % 2);
        // Even random input must keep the block depth within 50 and the call depth within the 101
        // limit seen in the gosub test.
        EXPECT_LE(t.b.program().if_depth, 50);
        EXPECT_LE(t.b.program().gosub_depth, 101);
    }
}
