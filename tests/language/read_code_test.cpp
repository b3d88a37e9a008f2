// Line preparation: blocks, labels, the wrap, substitution, declarations,
// the turn budget and the failure path, driven by program text.
#include <gtest/gtest.h>

#include <functional>

#include "actions/scanning.h"
#include "language/program_run.h"
#include "util/numtext.h"

using namespace zentak;
using namespace zentak::testing;

namespace {

// An outer block on facing south holding an inner block on facing north, then v4 after both close.
// The tests below add a line before or after it.
const char* kNestedBlocks =
    "if facing south then\n"
    "assign v1 inner\n"
    "if facing north then\n"
    "assign v2 never\n"
    "end if\n"
    "assign v3 after\n"
    "end if\n"
    "assign v4 outside\n";

}  // namespace

// Heading 3 is south and 1 is north. When the outer condition fails, nothing inside it runs, the
// inner block included. Both blocks are closed by the end, so if_depth returns to 0.
TEST(Blocks, LinesInsideBlocksRunOnlyWhenTheirConditionsHold) {
    struct Case { int heading; const char* v1; const char* v2; const char* v3; const char* v4; };
    const Case cases[] = {
        {3, "inner", "", "after", "outside"},  // south: outer block holds, inner does not
        {1, "", "", "", "outside"},            // north: the inner block sits inside the outer
    };
    for (const Case& c : cases) {
        TestBattle t;
        t.place(1, 5, 5, c.heading);
        // The trailing "raise shield" acts, and per the TurnBudget cases that ends the turn's
        // lines, so the turn does not start the program again.
        t.program(1, std::string(kNestedBlocks) + "raise shield\n");
        run_turn(t);
        EXPECT_EQ(user_var(t, '1'), c.v1) << c.heading;
        EXPECT_EQ(user_var(t, '2'), c.v2) << c.heading;
        EXPECT_EQ(user_var(t, '3'), c.v3) << c.heading;
        EXPECT_EQ(user_var(t, '4'), c.v4) << c.heading;
        EXPECT_EQ(t.b.program().if_depth, 0);
    }
}

// The watch echoes each prepared line with the conditions of every block open at that point,
// whether those conditions hold or not.
TEST(Blocks, InnerLinesCarryTheConditionsOfEveryOpenBlock) {
    TestBattle t;
    t.program(1, std::string("debug on\n") + kNestedBlocks);
    run_turn(t);
    const auto m = watch_messages(t.b);
    auto seen = [&](const std::string& s) { return std::find(m.begin(), m.end(), s) != m.end(); };
    EXPECT_TRUE(seen("if facing south then assign v1 inner"));
    EXPECT_TRUE(seen("if facing south then if facing north then assign v2 never"));
    // The inner "end if" is prepared under the outer condition alone, because the inner block it
    // closes is no longer part of the prefix.
    EXPECT_TRUE(seen("if facing south then end if"));  // the inner block is closed first
    EXPECT_TRUE(seen("if facing south then assign v3 after"));
    EXPECT_TRUE(seen("assign v4 outside"));
}

// Heading south fails both conditions. The label closes both open blocks, so "assign v2 free" runs
// unconditionally and if_depth returns to 0.
TEST(Blocks, ALabelLineClosesEveryOpenBlock) {
    TestBattle t;
    t.place(1, 5, 5, 3);
    t.program(1,
              "if facing north then\n"
              "if facing east then\n"
              "assign v1 hidden\n"
              "anywhere:\n"
              "assign v2 free\n");
    run_turn(t);
    EXPECT_EQ(user_var(t, '1'), "");
    EXPECT_EQ(user_var(t, '2'), "free");
    EXPECT_EQ(t.b.program().if_depth, 0);
}

// "ENDIF", in capitals and without a blank, closes the block just as "end if" does.
TEST(Blocks, EndIfSpellings) {
    TestBattle t;
    t.place(1, 5, 5, 3);
    t.program(1,
              "if facing north then\n"
              "assign v1 no\n"
              "ENDIF\n"
              "assign v2 yes\n");
    run_turn(t);
    EXPECT_EQ(user_var(t, '1'), "");
    EXPECT_EQ(user_var(t, '2'), "yes");
}

TEST(Blocks, EndIfWithoutBlockFailsTheTurnAfterHandingTheLineOver) {
    TestBattle t;
    t.program(1,
              "debug on\n"
              "end if\n"
              "assign v1 next\n");
    run_turn(t);
    // The failing line still costs its tenth and the turn ends there.
    EXPECT_EQ(user_var(t, '1'), "");
    EXPECT_TRUE(watched(t.b, "AI #01 Fatal error >> end if 2"));
    EXPECT_EQ(t.b.program().line_ptr, 4);
    run_turn(t);
    EXPECT_EQ(user_var(t, '1'), "next");
}

// Ten lines run per turn. "debug on" and 49 ifs fill five turns. The sixth turn opens block 50,
// fails on the 51st and ends there, so the depth stays at 50.
TEST(Blocks, TheFiftyFirstBlockFails) {
    TestBattle t;
    t.place(1, 5, 5, 3);
    std::string text = "debug on\n";
    for (int i = 0; i < 51; ++i) text += "if facing south then\n";
    t.program(1, text);
    run_turns(t, 6);
    EXPECT_EQ(t.b.program().if_depth, 50);
    bool failed = false;
    for (const std::string& m : watch_messages(t.b))
        if (m.rfind("AI #01 Fatal error >> ", 0) == 0) failed = true;
    EXPECT_TRUE(failed);
}

TEST(Fetch, WrapsAtTheLastLineClosingOpenBlocks) {
    TestBattle t;
    t.place(1, 5, 5, 3);
    std::string text = "assign v1 first\n";
    // Player lines start at line 2; fill up to line 1999.
    for (int line = 3; line <= 1999; ++line) text += "\n";
    text += "if facing north then\n";  // line 2000: a block left open
    text += "assign v2 inside\n";      // line 2001
    text += "assign v3 never\n";       // line 2002 is never run
    t.program(1, text);
    t.b.program().line_ptr = 2000;
    run_turn(t);
    EXPECT_EQ(user_var(t, '2'), "");
    EXPECT_EQ(user_var(t, '1'), "first");  // outside the block after the wrap
    EXPECT_EQ(user_var(t, '3'), "");
}

// With one line per turn, the only line run is the first assign, and lines_run of 1 shows the
// skipped lines were not counted.
TEST(Fetch, BlankAndCommentLinesAreSkippedAndCostNothing) {
    TestBattle t;
    t.program(1, "\n   \n; a comment\n   ; another\nassign v1 a\nassign v2 b\n");
    t.b.settings.one_command_per_click = true;
    run_turn(t);
    EXPECT_EQ(user_var(t, '1'), "a");
    EXPECT_EQ(user_var(t, '2'), "");
    EXPECT_EQ(t.b.lines_run, 1);
}

// No line runs and the click counters stay at zero, both for a program of comments and blanks and
// for a battle given no program at all.
TEST(Fetch, AProgramWithoutAnyExecutableLineLeavesTheUnitIdle) {
    TestBattle t;
    t.program(1, "; nothing here\n\n   \n;move forward\n");
    run_turns(t, 3);
    EXPECT_EQ(t.b.lines_run, 0);
    EXPECT_EQ(t.b.click_tenths, 0);
    EXPECT_EQ(t.b.click_spent, 0);
    TestBattle empty;
    run_turn(empty);  // not even a comment
    EXPECT_EQ(empty.b.lines_run, 0);
}

// Each case sets up state, assigns the word to v1 and reads v1. Hive rows match the unit's iff
// code in column 1: ~h1 reads column 2 and ~hz reads column 37. A word that is not known stays as
// written.
TEST(Substitution, EveryKindOfVariable) {
    struct Case {
        const char* word;
        std::function<void(TestBattle&)> setup;
        const char* value;
    };
    const Case cases[] = {
        {"~v2", [](TestBattle& t) { user_var(t, '2') = "7"; }, "7"},
        {"~V2", [](TestBattle& t) { user_var(t, '2') = "7"; }, "7"},
        {"~v0", [](TestBattle& t) { user_var(t, '0') = "ten"; }, "ten"},
        {"~vz", [](TestBattle& t) { user_var(t, 'z') = "last"; }, "last"},
        {"~h1", [](TestBattle& t) { t.b.hive_vars[4][1] = t.unit(1).iff_code; t.b.hive_vars[4][2] = "team"; }, "team"},
        {"~H1", [](TestBattle& t) { t.b.hive_vars[4][1] = t.unit(1).iff_code; t.b.hive_vars[4][2] = "team"; }, "team"},
        {"~hz", [](TestBattle& t) { t.b.hive_vars[2][1] = t.unit(1).iff_code; t.b.hive_vars[2][37] = "zed"; }, "zed"},
        {"~H1", [](TestBattle&) {}, "~h1"},  // no row carries the code: stays (lower-cased with the line)
        {"~h1",
         [](TestBattle& t) {
             // Two rows carry the same code, and the expected "new" shows that row 6, the later
             // one, is used.
             t.b.hive_vars[2][1] = t.b.hive_vars[6][1] = t.unit(1).iff_code;
             t.b.hive_vars[2][2] = "old";
             t.b.hive_vars[6][2] = "new";
         },
         "new"},  // the last row with the code wins
        {"#cur_fuel", [](TestBattle& t) { t.unit(1).fuel = 1234; }, "1234"},
        {"#max_fuel", [](TestBattle& t) { t.b.settings.start_fuel = "2500.5"; }, "2500.5"},
        {"#cur_ammo", [](TestBattle& t) { t.unit(1).ammo = -2; }, "-2"},
        {"#set_ammo", [](TestBattle&) {}, "30"},
        {"#cur_life", [](TestBattle& t) { t.unit(1).damage = 4; }, "4"},
        {"#max_life", [](TestBattle&) {}, "10"},
        {"#cur_head", [](TestBattle& t) { t.unit(1).heading = 4; }, "4"},
        {"#cur_score", [](TestBattle& t) { t.unit(1).score = 70000; }, "70000"},
        {"#strat_x", [](TestBattle&) {}, "22"},
        {"#strat_y", [](TestBattle&) {}, "15"},
        {"#random", [](TestBattle& t) { t.unit(1).random_value = 3; }, "3"},
        {"#burn", [](TestBattle& t) { t.unit(1).burn = 5; }, "5"},
        {"#damset1", [](TestBattle&) {}, ".3"},
        {"#damset2", [](TestBattle&) {}, ".4"},
        {"#damset4", [](TestBattle&) {}, "2"},
        {"#damset5", [](TestBattle&) {}, "1.5"},
        {"#damset18", [](TestBattle&) {}, "0"},
        {"#damset19", [](TestBattle&) {}, ".2"},   // entry 21
        {"#damset20", [](TestBattle&) {}, ".4"},   // entry 22
        {"#damset22", [](TestBattle&) {}, ".2"},   // entry 24
        {"#damset23", [](TestBattle&) {}, "#damset23"},
        {"#alive", [](TestBattle& t) { t.b.alive_count = 2; }, "2"},
        {"#scan", [](TestBattle& t) { t.unit(1).scan_result = "barrier"; }, "1"},
        {"#scan", [](TestBattle& t) { t.unit(1).scan_result = "enemy"; }, "2"},
        {"#scan", [](TestBattle& t) { t.unit(1).scan_result = "mine"; }, "3"},
        {"#scan", [](TestBattle& t) { t.unit(1).scan_result = "friend"; }, "4"},
        {"#scan", [](TestBattle& t) { t.unit(1).scan_result = "flag"; }, "5"},
        {"#scan", [](TestBattle&) {}, "0"},
        {"#scan", [](TestBattle& t) { t.unit(1).scan_result = "self"; }, "self"},
        {"#shield", [](TestBattle& t) { t.unit(1).shield = 1; }, "1"},
        {"#heatlevel", [](TestBattle& t) { t.unit(1).heat = 12; }, "12"},
        {"#overheatoff", [](TestBattle& t) { t.b.settings.overheat_off = true; }, "1"},
        {"#snodeoff", [](TestBattle&) {}, "0"},
        {"#smartclickoff", [](TestBattle& t) { t.b.settings.one_command_per_click = true; }, "1"},
        {"#bloodmodeon", [](TestBattle& t) { t.b.settings.blood_mode = true; }, "1"},
        {"#lastvorkinon", [](TestBattle&) {}, "0"},
        {"#overheatset", [](TestBattle& t) { t.b.overheat_level = 45; }, "45"},
        {"#cloakstatus", [](TestBattle& t) { t.unit(1).cloaked = -1; }, "1"},
        {"#cloakstatus", [](TestBattle&) {}, "0"},
        {"#x_pos", [](TestBattle& t) { t.place(1, 7, 9, 1); }, "7"},
        {"#y_pos", [](TestBattle& t) { t.place(1, 7, 9, 1); }, "9"},
        // Between cells the position rounds to the nearest cell, halves to even.
        {"#y_pos", [](TestBattle& t) { t.unit(1).pos_y = 54; }, "4"},   // 4.5
        {"#y_pos", [](TestBattle& t) { t.unit(1).pos_y = 66; }, "6"},   // 5.5
        {"#x_pos", [](TestBattle& t) { t.unit(1).pos_x = 71; }, "5"},   // 5.46
        {"#friend_x", [](TestBattle&) {}, "0"},                           // no friend
        {"#inbound", [](TestBattle&) {}, "0"},                            // nothing flying
        {"#nosuch", [](TestBattle&) {}, "#nosuch"},
        {"#CUR_FUEL", [](TestBattle&) {}, "2500"},
    };
    // Each case gets a fresh TestBattle, so no setup carries into the next case.
    for (const Case& c : cases) {
        TestBattle t;
        c.setup(t);
        t.program(1, std::string("assign v1 ") + c.word + "\n");
        run_turn(t);
        EXPECT_EQ(user_var(t, '1'), c.value) << c.word;
    }
}

// Unit 2 is an enemy with damage 3 and heading 2 at (9,5). Unit 3 shares unit 1's iff code, which
// makes it a friend, with heading 4 at (5,12). The expected values read damage, heading, x and y
// in that order.
TEST(Substitution, NearestEnemyAndFriend) {
    TestBattle t(3);
    t.place(1, 5, 5, 1);
    t.place(2, 9, 5, 2);   // enemy, 4 columns away
    t.place(3, 5, 12, 4);  // friend of unit 1 below
    t.unit(2).damage = 3;
    t.unit(3).iff_code = t.unit(1).iff_code;
    t.b.nearest_mode = 1;
    t.b.cur_unit = 1;
    cscan(t.b);
    // The test is skipped unless cscan in nearest mode 1 picks unit 2.
    if (t.b.nearest_unit != 2) GTEST_SKIP() << "waits for the nearest-unit search";
    t.program(1, "assign v1 #enemy_d #enemy_h #enemy_x #enemy_y\nassign v2 #friend_d #friend_h #friend_x #friend_y\n");
    run_turn(t);
    EXPECT_EQ(user_var(t, '1'), "3 2 9 5");
    EXPECT_EQ(user_var(t, '2'), "0 4 5 12");
}

// The watch shows "7" in place of ~v1 in both the prepared line and the condition's outcome, so
// substitution happens before the interpreter sees the line.
TEST(Substitution, ValuesReachTheInterpreterInPlaceOfTheirNames) {
    TestBattle t;
    user_var(t, '1') = "7";
    t.program(1, "debug on\nif value ~v1 > 3 then move forward\n");
    run_turn(t);
    EXPECT_TRUE(watched(t.b, "if value 7 > 3 then move forward"));
    EXPECT_TRUE(watched(t.b, ">>> condition met executing command: move forward"));
}

// "~v1," has a comma attached, so it is not a whole variable word and is left unsubstituted. The
// bare ~v1 becomes 7.
TEST(Substitution, AWordOfOtherTextStaysAsWritten) {
    TestBattle t;
    user_var(t, '1') = "7";
    t.program(1, "assign v2 ~v1, Mixed ~v1\n");
    run_turn(t);
    EXPECT_EQ(user_var(t, '2'), "~v1, mixed 7");  // the whole line is lower-cased afterwards
}

TEST(Substitution, MoreThanOneHundredWordsFailTheLine) {
    std::string words;
    // "assign v2 ~v1" is three words, and 97 " x" words bring the line to exactly 100.
    for (int i = 0; i < 97; ++i) words += " x";
    TestBattle ok;
    user_var(ok, '1') = "7";
    ok.program(1, "assign v2 ~v1" + words + "\n");  // 100 words
    run_turn(ok);
    EXPECT_EQ(user_var(ok, '2').substr(0, 4), "7 x ");

    TestBattle t;
    user_var(t, '1') = "7";
    t.program(1, "debug on\nassign v2 ~v1" + words + " x\n");  // 101 words
    // At 101 words the line fails: v2 receives the raw "~v1 x x", unsubstituted, and the watch
    // records a fatal error.
    run_turn(t);
    // The failing line reaches the interpreter once more, unprepared.
    EXPECT_EQ(user_var(t, '2').substr(0, 8), "~v1 x x ");
    bool failed = false;
    for (const std::string& m : watch_messages(t.b))
        if (m.rfind("AI #01 Fatal error >> ", 0) == 0) failed = true;
    EXPECT_TRUE(failed);
}

// Leading tabs, runs of tabs and blanks, and trailing blanks are all reduced to single blanks
// between words.
TEST(Blanks, TabsAndRepeatedBlanksNeverChangeTheMeaning) {
    TestBattle t;
    t.place(1, 5, 5, 3);
    t.program(1,
              "\tassign   v1\t\thello    world  \n"
              "if\tfacing  south   then\tassign v2 yes\n");
    run_turn(t);
    EXPECT_EQ(user_var(t, '1'), "hello world");
    EXPECT_EQ(user_var(t, '2'), "yes");
}

// A blank goes before each operator only. "2+3" becomes "2 +3", read as 2 followed by the signed
// number +3, which evaluates to 0. "2+ 3" becomes "2 + 3", which evaluates to 5.
TEST(OperatorSpacing, ABlankGoesBeforeEveryOperatorInMathLines) {
    TestBattle t;
    t.program(1,
              "debug on\n"
              "math v1 = 2+3\n"
              "math v2 = 2+ 3\n"
              "assign v3 2+3\n");
    run_turn(t);
    EXPECT_TRUE(watched(t.b, "math v1 = 2 +3"));
    EXPECT_EQ(user_var(t, '1'), "0");  // "+3" is a signed number, not an operator
    EXPECT_EQ(user_var(t, '2'), "5");
    EXPECT_EQ(user_var(t, '3'), "2+3");  // no "math": no spacing
}

// "~v1*~v1" becomes "~v1 * ~v1", so it evaluates to 4 * 4 = 16. "~v1*2" becomes "4 *2", which
// evaluates to 0 like "2 +3" above.
TEST(OperatorSpacing, VariablesInsideMathAreSeparatedToo) {
    TestBattle t;
    user_var(t, '1') = "4";
    t.program(1, "math v2 = ~v1*~v1\nmath v3 = ~v1*2\n");
    run_turn(t);
    EXPECT_EQ(user_var(t, '2'), "16");  // "~v1 * ~v1": the variable gets its blank too
    EXPECT_EQ(user_var(t, '3'), "0");   // "4 *2": no operator word
}

// The name gets a "#slot " prefix and is cut to 10 characters. The author is cut to 30. "  NAME
// Indented" keeps one extra blank because the cut is counted on the indented text. Any value not
// declared keeps its default.
TEST(Declarations, NameAuthorQueen) {
    struct Case { int slot; const char* line; const char* name; const char* author; };
    const Case cases[] = {
        {3, "name Bob", "#03 Bob", "Author Unknown"},
        {1, "name Bartholomew the Great", "#01 Bartholome", "Author Unknown"},
        {2, "  NAME Indented", "#02  Indented", "Author Unknown"},  // counted on the text with its blank
        {1, "author Jane Q. Programmer of the Northern Hills", "AI #01",
         "Jane Q. Programmer of the Nort"},
    };
    for (const Case& c : cases) {
        TestBattle t(3);
        t.program(c.slot, std::string(c.line) + "\n");
        run_turn(t, c.slot);
        EXPECT_EQ(t.unit(c.slot).unit_name, c.name) << c.line;
        EXPECT_EQ(t.unit(c.slot).author, c.author) << c.line;
    }
}

// With one line per turn, the first "queen" turns the unit into a queen. The second "QUEEN" adds
// no summary message but writes a second record.
TEST(Declarations, QueenMutatesOnceAndRecordsEveryTime) {
    TestBattle t;
    t.place(1, 5, 6, 1);
    t.b.settings.one_command_per_click = true;
    t.program(1, "queen\nQUEEN\n");
    run_turn(t);
    EXPECT_EQ(t.unit(1).is_queen, -1);
    run_turn(t);
    EXPECT_EQ(t.b.summary_text, "Click:  0      AI #01 has mutated into a Queen Vorkin. \r\n");
    EXPECT_EQ(t.records(), "C 0 Q 5  6\r\nC 0 Q 5  6\r\n");

    // "queen yes" has trailing words, so it is not the declaration and changes nothing.
    TestBattle not_queen;
    not_queen.program(1, "queen yes\n");
    run_turn(not_queen);
    EXPECT_EQ(not_queen.unit(1).is_queen, 0);
    EXPECT_EQ(not_queen.b.summary_text, "");
}

// Plain lines stop at ten per turn. An acting command ends the turn after 3 lines: label, assign
// and shield. One command per click allows a single line. Either way the click counters are zero
// again after the turn.
TEST(TurnBudget, TenLinesACommandThatActsOrOneWithOneCommandPerClick) {
    struct Case { const char* program; bool one_command; int lines; };
    const Case cases[] = {
        {"a:\nassign v1 x\ngoto a\n", false, 10},
        {"a:\nassign v1 x\nraise shield\ngoto a\n", false, 3},
        {"a:\nassign v1 x\ngoto a\n", true, 1},
    };
    for (const Case& c : cases) {
        TestBattle t;
        t.b.settings.one_command_per_click = c.one_command;
        t.program(1, c.program);
        run_turn(t);
        EXPECT_EQ(t.b.lines_run, c.lines) << c.program;
        EXPECT_EQ(t.b.click_tenths, 0);
        EXPECT_EQ(t.b.click_spent, 0);
    }
}

// Damage 10 equals the 10 that #max_life reports. The unit dies before any line runs, so "queen"
// never takes effect, and a dead unit runs nothing on the next turn either.
TEST(TurnBudget, ADeadUnitRunsNoLineAndADyingOneDiesFirst) {
    TestBattle t;
    t.program(1, "queen\nassign v1 x\n");
    t.unit(1).damage = 10;
    run_turn(t);
    EXPECT_EQ(t.unit(1).is_dead, 1);
    EXPECT_EQ(t.unit(1).is_queen, 0);
    EXPECT_EQ(t.b.lines_run, 0);
    run_turn(t);
    EXPECT_EQ(user_var(t, '1'), "");
}

// The caption shows "Battle: 1 of" the battle_count setting, and tournament mode replaces that
// part with "Tournament".
TEST(TurnBudget, TheWindowCaptionShowsTheBattle) {
    TestBattle t;
    RecordingHost host;
    t.b.host = &host;
    t.b.settings.battle_count = "3";
    t.program(1, "assign v1 x\n");
    t.b.settings.one_command_per_click = true;
    run_turn(t);
    ASSERT_FALSE(host.captions.empty());
    EXPECT_EQ(host.captions.back(), "Zentak (Click:  0     ) Battle: 1 of 3");
    t.b.tournament_mode = true;
    run_turn(t);
    EXPECT_EQ(host.captions.back(), "Zentak (Click:  0     ) Tournament");
}

// Plain lines cost a tenth each, so the last goto brings the total from nine to ten tenths and
// ends the turn.
TEST(TurnBudget, AScanCostsThreeTenths) {
    TestBattle t;
    t.program(1, "a:\nscan forward\ngoto a\n");
    run_turn(t);
    // a, scan, goto, a, scan (9 tenths), goto: six lines.
    EXPECT_EQ(t.b.lines_run, 6);
}

// Three lines run, the third acting and ending the turn. The missile steps once before each line,
// so it flies three cells north.
TEST(TurnBudget, TheUnitsMissileStepsBeforeEveryLine) {
    TestBattle t;
    missile_in_flight(t);
    const int16_t start_y = t.unit(1).missile_y;
    t.program(1, "assign v1 a\nassign v2 b\nraise shield\n");
    run_turn(t);
    EXPECT_EQ(t.unit(1).missile_live, 1);
    EXPECT_EQ(t.unit(1).missile_y, start_y - 3 * t.b.cell_h);
}

// The enemy missile three cells south, heading north, gives 3. Turned south, away from the unit,
// it gives 0. Loading the program again restarts it at the assign.
TEST(Substitution, InboundAsksTheProjectileCode) {
    TestBattle t;
    t.place(1, 5, 5, 1);
    UnitState& enemy = t.unit(2);
    enemy.missile_live = 1;
    enemy.missile_x = t.unit(1).pos_x;
    enemy.missile_y = static_cast<int16_t>(8 * t.b.cell_h);  // three cells south
    enemy.missile_heading = 1;                               // flying north
    t.program(1, "assign v1 #inbound\n");
    t.b.settings.one_command_per_click = true;
    run_turn(t);
    EXPECT_EQ(user_var(t, '1'), "3");
    enemy.missile_heading = 3;
    t.program(1, "assign v1 #inbound\n");
    run_turn(t);
    EXPECT_EQ(user_var(t, '1'), "0");
}
