// The commands that act on the running unit: moves and turns, launches,
// mines, shields, cloak, repairs, random numbers, IFF codes, beep, redraw.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "language/program_run.h"
#include "util/rng.h"

using namespace zentak;
using namespace zentak::testing;

// With fuel at zero the move does nothing and does not end the turn. The assignment on the next
// line runs in the same click, fuel stays at 0, and still_clicks keeps its 7 because only a real
// move resets it.
TEST(Movement, AMoveWithoutFuelGoesOnWithTheNextLineInTheSameClick) {
    TestBattle t;
    t.unit(1).fuel = 0;
    t.b.still_clicks = 7;
    t.program(1, "move forward\nassign v1 same click\nraise shield\n");
    run_turn(t);
    EXPECT_EQ(user_var(t, '1'), "same click");
    EXPECT_EQ(t.unit(1).fuel, 0);
    EXPECT_EQ(t.b.still_clicks, 7);
}

// Both directions cost one burn's worth of fuel (2500 - 3 = 2497), zero still_clicks and end the
// turn. So the assignment after the move never runs and v1 stays empty.
TEST(Movement, AMoveChargesBurnResetsStillClicksAndEndsTheTurn) {
    for (const char* command : {"move forward", "move backward"}) {
        TestBattle t;
        t.unit(1).burn = 3;
        t.b.still_clicks = 7;
        t.program(1, std::string(command) + "\nassign v1 next click\n");
        run_turn(t);
        EXPECT_EQ(t.unit(1).fuel, 2497) << command;
        EXPECT_EQ(t.b.still_clicks, 0) << command;
        EXPECT_EQ(user_var(t, '1'), "") << command;
    }
}

// Each case is {starting ammo, bumped, ammo after}. A free step south from (5, 5) lays a mine for
// one ammo (5 to 4). At 0 ammo nothing is taken. A step blocked by the barrier at (5, 6) takes
// nothing.
TEST(Movement, TheMineLayerChargesAmmoButNeverBelowZero) {
    struct Case { int ammo; int bumped; int after; };
    const Case cases[] = {{5, 0, 4}, {0, 0, 0}, {5, 1, 5}};
    for (const Case& c : cases) {
        TestBattle t;
        t.unit(1).ammo = static_cast<int16_t>(c.ammo);
        t.unit(1).laying_mines = 1;
        t.place(1, 5, 5, 3);
        if (c.bumped) t.set_cell(5, 6, kBarrier);
        t.unit(1).bumped = static_cast<int16_t>(c.bumped);  // what the step reports
        t.program(1, "move forward\n");
        run_turn(t);
        EXPECT_EQ(t.unit(1).ammo, c.after) << c.ammo << " " << c.bumped;
    }
}

// Headings run from 1 to 4. Right adds one and left takes one, wrapping at the ends (4 right gives
// 1, 1 left gives 4). Every turn costs exactly one fuel, 2500 to 2499, and ends the turn.
TEST(Movement, TurnsChargeFuelChangeTheHeadingAndEndTheTurn) {
    struct Case { const char* command; int heading; int after; };
    const Case cases[] = {
        {"turn right", 1, 2}, {"turn right", 4, 1}, {"turn left", 1, 4}, {"turn left", 3, 2},
    };
    for (const Case& c : cases) {
        TestBattle t;
        t.place(1, 5, 5, c.heading);
        t.program(1, std::string(c.command) + "\nassign v1 next click\n");
        run_turn(t);
        EXPECT_EQ(t.unit(1).heading, c.after) << c.command << c.heading;
        EXPECT_EQ(t.unit(1).fuel, 2499) << c.command;
        EXPECT_EQ(user_var(t, '1'), "") << c.command;
    }
}

// The unit starts facing 3 (south), so a heading still at 3 shows the turn did not happen. Yet
// only one line ran and v1 stays empty, because the turn is still used up.
TEST(Movement, ATurnWithoutFuelStillEndsTheTurn) {
    TestBattle t;
    t.unit(1).fuel = 0;
    t.program(1, "turn left\nassign v1 next click\n");
    run_turn(t);
    EXPECT_EQ(t.unit(1).heading, 3);
    EXPECT_EQ(user_var(t, '1'), "");
    EXPECT_EQ(t.b.lines_run, 1);
}

// The missile starts at the unit's pixel position, cell (6, 7) times the 13 by 12 cell size, and
// takes the unit's heading. The launch drops the cloak, costs 3 ammo (30 to 27) and 10 fuel (2500
// to 2490), and writes a single launch record.
TEST(Launch, AMissileStartsFromTheUnitAndCosts) {
    TestBattle t;
    t.place(1, 6, 7, 2);
    t.unit(1).cloaked = -1;
    t.program(1, "launch missile\nassign v1 next click\n");
    run_turn(t);
    const UnitState& u = t.unit(1);
    EXPECT_EQ(u.missile_live, 1);
    EXPECT_EQ(u.missile_x, 6 * 13);
    EXPECT_EQ(u.missile_y, 7 * 12);
    EXPECT_EQ(u.missile_heading, 2);
    EXPECT_EQ(u.cloaked, 0);
    EXPECT_EQ(u.ammo, 27);
    EXPECT_EQ(u.fuel, 2490);
    EXPECT_EQ(user_var(t, '1'), "");
    EXPECT_EQ(t.records(), "C 0 M 6  7\r\n");
}

// A launch that cannot happen still ends the turn, but it costs nothing and writes no launch
// record. The cases are a missile already flying, 2 ammo against the missile's 3, a live grenade,
// and 1 ammo against the grenade's 2.
TEST(Launch, WhileOneFliesOrWithoutAmmoItOnlyUsesTheTurn) {
    struct Case { const char* command; int missile; int grenade; int ammo; };
    const Case cases[] = {
        {"launch missile", 1, 0, 30},
        {"launch missile", 0, 0, 2},
        {"launch grenade", 0, 1, 30},
        {"launch grenade", 0, 0, 1},
    };
    for (const Case& c : cases) {
        TestBattle t;
        if (c.missile) missile_in_flight(t);
        t.unit(1).grenade_live = static_cast<int16_t>(c.grenade);
        t.unit(1).ammo = static_cast<int16_t>(c.ammo);
        t.program(1, std::string(c.command) + "\nassign v1 next click\n");
        run_turn(t);
        EXPECT_EQ(t.unit(1).ammo, c.ammo) << c.command;
        EXPECT_EQ(t.unit(1).fuel, 2500) << c.command;
        EXPECT_EQ(t.unit(1).missile_live, c.missile) << c.command;
        EXPECT_EQ(t.unit(1).grenade_live, c.grenade) << c.command;
        EXPECT_EQ(user_var(t, '1'), "") << c.command;
        const std::string records = t.records();
        EXPECT_EQ(records.find("C 0 M"), std::string::npos) << c.command;
        EXPECT_EQ(records.find("C 0 G"), std::string::npos) << c.command;
    }
}

// With the shield up, a launch still charges its normal price: 3 ammo and 10 fuel for a missile, 2
// ammo and 5 fuel for a grenade. It deals 4 damage to the launcher, raises burn from 1 to 3 and
// leaves nothing live. It also logs a summary line and writes an E record before the launch
// record.
TEST(Launch, WithTheShieldUpItBackfires) {
    struct Case { const char* command; const char* log; int damage; int burn; int ammo; int fuel; const char* record; };
    const Case cases[] = {
        {"launch missile", " foolishly fires misile with shields up doing 4 damage to itself!", 4, 3, 27, 2490,
         "E 0 E 5  5\r\nC 0 M 5  5\r\n"},
        {"launch grenade", " foolishly fires grenade with shields up doing 4 damage to itself!", 4, 3, 28, 2495,
         "E 0 E 5  5\r\nC 0 G 5  5\r\n"},
    };
    for (const Case& c : cases) {
        TestBattle t;
        t.unit(1).shield = 1;
        t.program(1, std::string(c.command) + "\n");
        run_turn(t);
        const UnitState& u = t.unit(1);
        EXPECT_EQ(u.damage, c.damage) << c.command;
        EXPECT_EQ(u.burn, c.burn) << c.command;
        EXPECT_EQ(u.ammo, c.ammo) << c.command;
        EXPECT_EQ(u.fuel, c.fuel) << c.command;
        EXPECT_EQ(u.missile_live, 0) << c.command;
        EXPECT_EQ(u.grenade_live, 0) << c.command;
        EXPECT_EQ(t.b.summary_text, std::string("Click:  0      AI #01") + c.log + "\r\n") << c.command;
        EXPECT_EQ(t.records(), c.record) << c.command;
    }
}

// Nothing flies after a backfire, so a unit further down the launcher's
// column must not be warned of an inbound missile.
TEST(Launch, ABackfireLeavesNothingInFlight) {
    // Unit 1 faces south at (10, 10) and unit 2 stands at (10, 15) in the same column. The missile
    // position stays (0, 0). Unit 2's line is then run through read_code with cur_unit set to 2,
    // and it reads #inbound as "0".
    TestBattle t;
    t.place(1, 10, 10, 3);  // facing south, shield up
    t.place(2, 10, 15, 1);
    t.unit(1).shield = 1;
    t.program(1, "launch missile\n");
    t.program(2, "assign v1 #inbound\n");
    run_turn(t);
    EXPECT_EQ(t.unit(1).missile_x, 0);
    EXPECT_EQ(t.unit(1).missile_y, 0);
    t.b.cur_unit = 2;
    read_code(t.b);
    EXPECT_EQ(t.b.programs[2].user_vars[1], "0");
}

// The fuse is floored at 2 and a fractional value is cut, so 1 becomes 2 and 2.5 becomes 2, while
// 7 stands. Each launch here also resets grenade_travel from 3 to 0.
TEST(Launch, TheGrenadeFuseIsAtLeastTwo) {
    struct Case { const char* fuse_line; int fuse; };
    const Case cases[] = {{"set grenade fuse 1", 2}, {"set grenade fuse 7", 7}, {"set grenade fuse 2.5", 2}};
    for (const Case& c : cases) {
        TestBattle t;
        t.unit(1).grenade_travel = 3;
        t.program(1, std::string(c.fuse_line) + "\nlaunch grenade\n");
        run_turn(t);
        EXPECT_EQ(t.unit(1).grenade_live, 1) << c.fuse_line;
        EXPECT_EQ(t.unit(1).grenade_fuse, c.fuse) << c.fuse_line;
        EXPECT_EQ(t.unit(1).grenade_travel, 0) << c.fuse_line;
    }
}

// "debug on" comes first so that the failed line is reported in the watch output that watched()
// searches. The fuse keeps its earlier 4, so 40000 is rejected rather than clipped.
TEST(Launch, AFuseBeyondSixteenBitsFailsTheLine) {
    TestBattle t;
    t.unit(1).grenade_fuse = 4;
    t.program(1, "debug on\nset grenade fuse 40000\n");
    run_turn(t);
    EXPECT_EQ(t.unit(1).grenade_fuse, 4);
    EXPECT_TRUE(watched(t.b, "AI #01 Fatal error >> set grenade fuse 40000"));
}

// Each case gives a command, a setup on a fresh battle, a check on the unit, the expected record,
// and whether the command ends the turn. The assignment that follows shows whether the turn ended;
// it runs in the same click only for "lay mines off".
TEST(UnitState, ShieldsCloakAndMines) {
    struct Case { const char* command; std::function<void(TestBattle&)> setup; std::function<bool(const UnitState&)> check;
                  const char* record; bool ends_turn; };
    const Case cases[] = {
        {"raise shield", [](TestBattle&) {}, [](const UnitState& u) { return u.shield == 1; }, "C 0 K 5  5\r\n", true},
        {"lower shield", [](TestBattle& t) { t.unit(1).shield = 1; }, [](const UnitState& u) { return u.shield == 0; },
         "C 0 V 5  5\r\n", true},
        {"cloak on", [](TestBattle&) {}, [](const UnitState& u) { return u.cloaked == -1; }, "C 0 X 5  5\r\n", true},
        {"cloak on", [](TestBattle& t) { t.unit(1).ammo = 0; }, [](const UnitState& u) { return u.cloaked == 0; }, "",
         true},
        {"cloak on", [](TestBattle& t) { t.unit(1).fuel = 1; }, [](const UnitState& u) { return u.cloaked == 0; }, "",
         true},
        {"cloak off", [](TestBattle& t) { t.unit(1).cloaked = -1; }, [](const UnitState& u) { return u.cloaked == 0; },
         "C 0 Y 5  5\r\n", true},
        {"lay mines on", [](TestBattle&) {}, [](const UnitState& u) { return u.laying_mines == 1; }, "", true},
        {"lay mines off", [](TestBattle& t) { t.unit(1).laying_mines = 1; },
         [](const UnitState& u) { return u.laying_mines == 0; }, "", false},
    };
    for (const Case& c : cases) {
        TestBattle t;
        // A failed "cloak on", with no ammo or only 1 fuel, leaves the unit uncloaked and writes
        // no record, but still ends the turn. "lay mines on" also writes no record.
        c.setup(t);
        t.program(1, std::string(c.command) + "\nassign v1 same click\n");
        run_turn(t);
        EXPECT_TRUE(c.check(t.unit(1))) << c.command;
        EXPECT_EQ(t.records(), c.record) << c.command;
        EXPECT_EQ(user_var(t, '1'), c.ends_turn ? "" : "same click") << c.command;
    }
}

// Each run of the line draws two numbers: first p in 1..10, then s in 1..20. When s == 1, fuel
// leaks by raising burn; when p == 1, damage drops by one but not past 0. The mirror generator,
// seeded alike with 99, replays the draws in that order to predict every turn.
TEST(Repairs, TwoDrawsDecideAndDamageNeverGoesBelowZero) {
    for (int start_damage : {0, 3}) {
        TestBattle t;
        t.b.rng.seed_with(99);
        Rng mirror;
        mirror.seed_with(99);
        t.unit(1).damage = static_cast<int16_t>(start_damage);
        t.program(1, "attempt repairs\n");
        // With seed 99, 300 turns give enough repairs to bring a start of 3 down to 0. After that,
        // further repairs are clipped at 0, so the summary never reports a negative damage.
        int damage = start_damage, burn = 1, repairs = 0, leaks = 0;
        for (int turn = 0; turn < 300; ++turn) {
            run_turn(t);
            const int p = static_cast<int>(std::floor(10 * mirror.next() + 1));
            const int s = static_cast<int>(std::floor(20 * mirror.next() + 1));
            if (s == 1) {
                ++burn;
                ++leaks;
            }
            if (p == 1) {
                damage = std::max(0, damage - 1);
                ++repairs;
            }
            ASSERT_EQ(t.unit(1).damage, damage) << turn;
            ASSERT_EQ(t.unit(1).burn, burn) << turn;
        }
        EXPECT_GT(repairs, 0);
        EXPECT_GT(leaks, 0);
        EXPECT_EQ(t.unit(1).damage, 0);
        EXPECT_NE(t.b.summary_text.find(" damages fuel system during repair attempt, fuel burn rate increased!"),
                  std::string::npos);
        EXPECT_EQ(t.b.summary_text.find("lowering damage to -"), std::string::npos);
        const std::string records = t.records();
        // Every turn writes exactly one repair record, so the record text is 300 copies of the
        // same twelve-character line.
        EXPECT_EQ(records.size(), 300 * std::string("C 0 A 5  5\r\n").size());
    }
}

// With the shield up, the repair does nothing, writes no record and draws no number, yet it still
// ends the turn.
TEST(Repairs, WithTheShieldUpNothingHappens) {
    TestBattle t;
    t.unit(1).shield = 1;
    t.unit(1).damage = 5;
    const Rng before = t.b.rng;
    t.program(1, "attempt repairs\nassign v1 next click\n");
    run_turn(t);
    EXPECT_EQ(t.unit(1).damage, 5);
    EXPECT_EQ(t.records(), "");
    EXPECT_EQ(user_var(t, '1'), "");
    Rng after = t.b.rng, copy = before;
    EXPECT_EQ(after.next(), copy.next());  // no number was drawn
}

// "generate random" reseeds the generator from the host's clock and stores floor(4 * r + 1), a
// value from 1 to 4. The test reseeds a fresh Rng from a second NullHost once per round to predict
// each value.
TEST(Random, GenerateRandomReseedsFromTheClockAndGivesOneToFour) {
    TestBattle t;
    NullHost twin;  // the same deterministic clock as the battle's host
    t.program(1, "a:\ngenerate random\nassign v1 #random\ngoto a\n");
    // One command per click makes each turn execute a single line. So a round of four turns covers
    // the label, the draw, the assignment and the goto.
    t.b.settings.one_command_per_click = true;
    bool seen[5] = {};
    for (int i = 0; i < 200; ++i) {
        run_turns(t, 2);  // the label, then "generate random"
        Rng r;
        r.reseed_from_clock(twin.clock());
        const int expected = static_cast<int>(std::floor(4 * r.next() + 1));
        ASSERT_EQ(t.unit(1).random_value, expected) << i;
        seen[expected] = true;
        run_turns(t, 2);
        ASSERT_EQ(user_var(t, '1'), std::to_string(expected));
    }
    // Across 200 rounds, all four values must appear.
    EXPECT_TRUE(seen[1] && seen[2] && seen[3] && seen[4]);
}

// Units that set the same IFF code share one hive row. Alpha is stored in row 1 for both its
// units, while beta gets row 3. Because h1 is shared through the row, unit 2 reads what unit 1
// wrote, and unit 3's row is still empty.
TEST(Iff, TwoUnitsWithOneCodeShareARow) {
    TestBattle t(3);
    t.program(1, "iff code alpha\nassign h1 from one\n");
    t.program(2, "iff code alpha\nassign v1 ~h1\n");
    t.program(3, "iff code beta\nassign v1 ~h1\n");
    t.b.settings.one_command_per_click = true;
    // Each call runs one unit's turn, and with one command per click that turn is just the iff
    // line.
    run_turn(t, 1);
    run_turn(t, 2);
    EXPECT_EQ(t.b.hive_vars[1][1], "alpha");
    EXPECT_EQ(t.b.hive_next, 3);
    // Each unit's iff line writes one record. The second field follows the unit (0 and 1 here, 2
    // for unit 3) and the last field the row it joined.
    EXPECT_EQ(t.records(), "C 0 9 0  1\r\nC 1 9 0  1\r\n");
    run_turn(t, 3);
    EXPECT_EQ(t.b.hive_vars[3][1], "beta");
    EXPECT_EQ(t.records(), "C 2 9 0  3\r\n");
    run_turn(t, 1);
    run_turn(t, 2);
    run_turn(t, 3);
    EXPECT_EQ(user_var(t, '1', 2), "from one");
    EXPECT_EQ(user_var(t, '1', 3), "");  // beta's row holds nothing yet
    EXPECT_EQ(t.unit(1).iff_code, "alpha");
}

// Starting from hive_next 9, the first new code takes row 9 and later ones take row 10. hive_next
// stops at 10, leaving c in row 10.
TEST(Iff, OnceHiveNextIsTenEveryNewCodeTakesRowTen) {
    TestBattle t;
    t.b.hive_next = 9;
    t.program(1, "iff code a\niff code b\niff code c\n");
    t.b.settings.one_command_per_click = true;
    run_turns(t, 3);
    EXPECT_EQ(t.b.hive_vars[9][1], "a");
    EXPECT_EQ(t.b.hive_vars[10][1], "c");
    EXPECT_EQ(t.b.hive_next, 10);
}

// With use_options set and iff_off on, the unit keeps its starting code, no row is taken and no
// record is written.
TEST(Iff, DisabledCodesChangeNothing) {
    TestBattle t;
    t.b.use_options = 1;
    t.b.settings.iff_off = true;
    t.program(1, "iff code alpha\n");
    run_turn(t);
    EXPECT_EQ(t.unit(1).iff_code, "41091");
    EXPECT_EQ(t.b.hive_next, 1);
    EXPECT_EQ(t.records(), "");
}

// The host counts beeps, and the count stays at 0 unless sound_on is set.
TEST(Beep, OnlyWithSoundOn) {
    for (bool sound : {false, true}) {
        TestBattle t;
        t.b.settings.sound_on = sound;
        t.b.settings.one_command_per_click = true;
        t.program(1, "beep\n");
        run_turn(t);
        EXPECT_EQ(t.host.beeps, sound ? 1 : 0);
    }
}

// Each case lists, in order, the sprites expected last. First comes the body for heading and pose:
// 23 or 3 facing east unshielded, 40 or 33 shielded. Then 16 if the unit is the marked one, and 20
// for a queen. Every redraw flips walk_frame between 0 and 1.
TEST(Redraw, TheUnitIsDrawnForItsHeadingShieldAndWalkingPose) {
    struct Case { int shield; int walk_frame; bool marked; bool queen; std::vector<int> sprites; };
    const Case cases[] = {
        {0, 0, false, false, {23}},         // after "turn right" from north: east
        {0, 1, false, false, {3}},
        {1, 0, false, false, {40}},
        {1, 1, false, false, {33}},
        {0, 0, true, false, {23, 16}},
        {0, 0, true, true, {23, 16, 20}},
        {0, 0, false, true, {23, 20}},
    };
    for (const Case& c : cases) {
        TestBattle t(2);
        RecordingHost host;
        t.b.host = &host;
        t.b.settings.view_mode = ViewMode::BirdsEye2D;
        t.b.settings.marked_unit = c.marked ? "1" : "2";
        t.place(1, 5, 5, 1);
        t.unit(1).shield = static_cast<int16_t>(c.shield);
        t.unit(1).walk_frame = static_cast<int16_t>(c.walk_frame);
        // is_queen uses -1 for true, as cloaked does.
        t.unit(1).is_queen = c.queen ? -1 : 0;
        t.program(1, "turn right\n");
        run_turn(t);
        ASSERT_GE(host.sprites.size(), c.sprites.size());
        // Only the tail is compared, since other drawing may come before the unit's own sprites.
        const std::vector<int> tail(host.sprites.end() - static_cast<long>(c.sprites.size()), host.sprites.end());
        EXPECT_EQ(tail, c.sprites) << c.shield << c.walk_frame << c.marked << c.queen;
        EXPECT_EQ(t.unit(1).walk_frame, c.walk_frame == 1 ? 0 : 1);
        EXPECT_GE(host.erases, 1);  // the old picture was erased first
    }
}

// With names shown, a redraw labels the unit with its name, trailing spaces dropped, followed by
// ammo, damage, fuel after the turn's one-fuel charge, and heat. The label sits one cell right and
// one cell up from (5, 5), at (6 * 13, 4 * 12).
TEST(Redraw, NameTagsAndLinesThatDrawNothing) {
    TestBattle t;
    RecordingHost host;
    t.b.host = &host;
    t.b.settings.view_mode = ViewMode::BirdsEye2D;
    t.b.settings.show_names = true;
    t.place(1, 5, 5, 3);
    t.unit(1).unit_name = "#01 Bob  ";
    t.unit(1).heat = 4;
    t.program(1, "assign v1 x\nturn left\n");
    run_turn(t);
    ASSERT_EQ(host.labels.size(), 1u);  // only the turn redraws
    EXPECT_EQ(host.labels[0], "#01 Bob (30,0,2499,4)");
    EXPECT_EQ(host.label_x, 6 * 13);
    EXPECT_EQ(host.label_y, 4 * 12);
}

// Setting redraw_unit asks for a redraw even on a line that changes nothing. The default unit
// faces south (24) and is drawn marked (16), and the request is cleared afterwards.
TEST(Redraw, TheWeaponCodeCanAskForIt) {
    TestBattle t;
    RecordingHost host;
    t.b.host = &host;
    t.b.settings.view_mode = ViewMode::BirdsEye2D;
    t.b.redraw_unit = 1;
    t.program(1, "assign v1 x\n");
    t.b.settings.one_command_per_click = true;
    run_turn(t);
    EXPECT_EQ(host.sprites, std::vector<int>({24, 16}));  // south, marked
    EXPECT_EQ(t.b.redraw_unit, 0);
}
