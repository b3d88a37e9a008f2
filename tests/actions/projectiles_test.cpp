#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/projectiles.h"
#include "engine/click_loop.h"
#include "engine/services.h"
#include "language/read_code.h"
#include "support/test_support.h"
#include "util/text.h"

using namespace zentak;
using zentak::testing::TestBattle;

namespace {

// A missile or grenade of `slot` in flight from cell (x, y), as a launch
// leaves it.
void fly_missile(TestBattle& t, int slot, int x, int y, int heading) {
    UnitState& u = t.unit(slot);
    u.missile_live = 1;
    u.missile_x = static_cast<int16_t>(x * t.b.cell_w);
    u.missile_y = static_cast<int16_t>(y * t.b.cell_h);
    u.missile_heading = static_cast<int16_t>(heading);
}

void fly_grenade(TestBattle& t, int slot, int x, int y, int heading, int fuse) {
    UnitState& u = t.unit(slot);
    u.grenade_live = 1;
    u.grenade_x = static_cast<int16_t>(x * t.b.cell_w);
    u.grenade_y = static_cast<int16_t>(y * t.b.cell_h);
    u.grenade_heading = static_cast<int16_t>(heading);
    u.grenade_fuse = static_cast<int16_t>(fuse);
    u.grenade_travel = 0;
}

void step_missile(TestBattle& t, int slot) {
    t.b.cur_unit = static_cast<int16_t>(slot);
    mek_missile(t.b);
}

void step_grenade(TestBattle& t, int slot) {
    t.b.cur_unit = static_cast<int16_t>(slot);
    mek_grenade(t.b);
}

std::string log_line(TestBattle& t, int slot, const std::string& message) {
    return t.b.click_label + " " + t.unit(slot).unit_name + message + "\r\n";
}

// Tables where every entry can be told apart: with max_damage 100 the amount
// of entry k is k, burn entry b adds b, points entry p gives 1000 + p.
void telltale_tables(TestBattle& t) {
    t.b.max_damage = 100;
    for (int k = 1; k <= 25; ++k) {
        t.b.tables.damset[static_cast<size_t>(k)] = static_cast<float>(k) / 100.0f;
        t.b.tables.burn_cost[static_cast<size_t>(k)] = static_cast<int16_t>(k);
        t.b.tables.point_award[static_cast<size_t>(k)] = static_cast<int16_t>(1000 + k);
    }
}

struct SoundHost : NullHost {
    int booms = 0;
    void play_sound(SoundPlayer p) override { booms += p == SoundPlayer::Explosion; }
};

}  // namespace

// Each row of the explosion table: which victim, which shield, which
// entries and which words.
TEST(Explosion, EveryRowUsesItsOwnEntriesAndWords) {
    struct Case {
        bool grenade;
        bool centre;
        int shield;
        int k, b, p;
        const char* phrase1;
        const char* phrase2;
    };
    const Case cases[] = {
        {false, false, 1, 11, 11, 11, " protected by shield is damaged by ", "'s misile fragments doing "},
        {false, true, 1, 10, 10, 10, " protected by shield is shaken by ", "'s misile direct hit doing "},
        {false, false, 0, 3, 3, 3, " is pummled by ", "'s misile fragments doing "},
        {false, true, 0, 2, 2, 2, " is crushed by ", "'s misile direct hit doing "},
        {true, false, 1, 23, 24, 23, " protected by shield is pounded by ", "'s grenade fragments doing "},
        {true, true, 1, 21, 22, 21, " protected by shield is rattled by ", "'s grenade direct hit doing "},
        {true, false, 0, 24, 25, 24, " is scorched by ", "'s grenade fragments doing "},
        {true, true, 0, 22, 23, 22, " is humbled by ", "'s grenade direct hit doing "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grenade ? "grenade" : "missile") + (c.centre ? " centre" : " neighbour") +
                     " shield " + std::to_string(c.shield));
        TestBattle t(2);
        telltale_tables(t);
        t.unit(1).unit_name = "#01 Lobber  ";
        t.place(1, 3, 20, 2);  // the launcher, far from the blast
        // The projectile flies east from (10, 10); it bursts in (11, 10),
        // either on the victim or on a block beside the victim.
        if (c.centre) {
            t.place(2, 11, 10, 4);
        } else {
            t.set_cell(11, 10, kBarrier);
            t.place(2, 12, 11, 1);  // SE of the burst
        }
        t.unit(2).shield = static_cast<int16_t>(c.shield);
        if (c.grenade) {
            fly_grenade(t, 1, 10, 10, 2, 5);
            step_grenade(t, 1);
        } else {
            fly_missile(t, 1, 10, 10, 2);
            step_missile(t, 1);
        }
        EXPECT_EQ(t.unit(2).damage, c.k);
        EXPECT_EQ(t.unit(2).burn, 1 + c.b);
        EXPECT_EQ(t.unit(1).score, 1000 + c.p);
        EXPECT_EQ(t.b.summary_text,
                  log_line(t, 2, std::string(c.phrase1) + "#01 Lobber" + c.phrase2 + std::to_string(c.k) + " damage!"));
        EXPECT_EQ(t.b.redraw_unit, 1);
        const UnitState& u = t.unit(1);
        EXPECT_EQ(c.grenade ? u.grenade_live : u.missile_live, 0);
        EXPECT_EQ(c.grenade ? u.grenade_x : u.missile_x, 0);
        EXPECT_EQ(c.grenade ? u.grenade_y : u.missile_y, 0);
    }
}

// Shielded neighbours first, then a shielded centre, then the open
// neighbours, then an open centre; neighbours N, NE, E, SE, S, SW, W, NW.
TEST(Explosion, RowsRunInTableOrder) {
    TestBattle t(6);
    t.place(1, 20, 10, 2);  // the launcher, shielded, west of the burst
    t.unit(1).shield = 1;
    t.place(2, 21, 10, 4);  // centre, open
    t.place(3, 22, 9, 1);   // NE, open
    t.place(4, 20, 11, 1);  // SW, shielded
    t.unit(4).shield = 1;
    t.place(5, 21, 9, 1);   // N, open
    t.place(6, 22, 10, 1);  // E, shielded
    t.unit(6).shield = 1;
    fly_missile(t, 1, 20, 10, 2);
    step_missile(t, 1);

    std::string expected;
    for (auto [slot, words] : std::vector<std::pair<int, std::string>>{
             {6, " protected by shield is damaged by AI #01's misile fragments doing 1 damage!"},
             {4, " protected by shield is damaged by AI #01's misile fragments doing 1 damage!"},
             {1, " protected by shield is damaged by AI #01's misile fragments doing 1 damage!"},
             {5, " is pummled by AI #01's misile fragments doing 2 damage!"},
             {3, " is pummled by AI #01's misile fragments doing 2 damage!"},
             {2, " is crushed by AI #01's misile direct hit doing 4 damage!"},
         })
        expected += log_line(t, slot, words);
    EXPECT_EQ(t.b.summary_text, expected);
    // Four neighbours and the centre score; the launcher's own fragments do not.
    EXPECT_EQ(t.unit(1).score, 10 * 5);
    EXPECT_EQ(t.unit(1).damage, 1);
}

// Fired at a unit straight ahead the missile bursts in that unit's cell on
// its first step; the launcher, next to the blast, takes fragments without
// scoring for them or making a sound.
TEST(Missile, HitsAUnitStraightAheadOnItsFirstStep) {
    SoundHost host;
    TestBattle t(2);
    t.b.host = &host;
    t.b.settings.sound_on = true;
    t.place(1, 10, 10, 1);
    t.place(2, 10, 9, 3);
    fly_missile(t, 1, 10, 10, 1);
    t.records();

    step_missile(t, 1);

    EXPECT_EQ(t.unit(2).damage, 4);  // 10 x 0.4
    EXPECT_EQ(t.unit(1).damage, 2);  // 10 x 0.2
    EXPECT_EQ(t.unit(2).burn, 1 + t.b.tables.burn_cost[2]);
    EXPECT_EQ(t.unit(1).burn, 1 + t.b.tables.burn_cost[3]);
    EXPECT_EQ(t.unit(1).score, 10);  // the direct hit only
    EXPECT_EQ(host.booms, 2);        // the burst and the direct hit
    EXPECT_EQ(t.b.summary_text, log_line(t, 1, " is pummled by AI #01's misile fragments doing 2 damage!") +
                                    log_line(t, 2, " is crushed by AI #01's misile direct hit doing 4 damage!"));
    const std::string records = t.records();
    EXPECT_NE(records.find("E 0 E 10 9\r\n"), std::string::npos) << records;  // the burst cell
    EXPECT_TRUE(ends_with(records, "M 0 D 10 9\r\n")) << records;
    EXPECT_EQ(t.unit(1).missile_live, 0);
    EXPECT_EQ(t.b.arena_grid[10][9], 2);
}

// Along a corridor the missile flies until the block ahead and bursts on it;
// units beside the block take fragments and the block stays.
TEST(Missile, BurstsOnTheFirstBlockAndHurtsUnitsBesideIt) {
    TestBattle t(3);
    t.place(1, 5, 10, 2);
    t.set_cell(9, 10, kBarrier);
    t.place(2, 9, 9, 1);    // N of the block
    t.place(3, 8, 11, 1);   // SW of the block
    t.unit(3).shield = 1;
    fly_missile(t, 1, 5, 10, 2);
    t.records();

    step_missile(t, 1);
    step_missile(t, 1);
    EXPECT_EQ(t.unit(1).missile_live, 1);
    EXPECT_EQ(t.records(), "M 0 F 6  10\r\nM 0 F 7  10\r\n");
    step_missile(t, 1);

    EXPECT_EQ(t.unit(1).missile_live, 0);
    EXPECT_EQ(t.b.arena_grid[9][10], kBarrier);
    EXPECT_EQ(t.unit(2).damage, 2);
    EXPECT_EQ(t.unit(3).damage, 1);
    EXPECT_EQ(t.unit(1).damage, 0);
    EXPECT_EQ(t.unit(1).score, 20);
    const std::string records = t.records();
    EXPECT_TRUE(starts_with(records, "M 0 F 8  10\r\n")) << records;
    EXPECT_TRUE(ends_with(records, "M 0 D 9  10\r\n")) << records;
}

// With fuse 2 and open floor the grenade bursts on its third step, three
// cells out; a unit four cells out takes fragments.
TEST(Grenade, BurstsOnTheStepAfterItsFuseRunsOut) {
    TestBattle t(2);
    t.place(1, 5, 10, 2);
    t.place(2, 9, 10, 4);
    fly_grenade(t, 1, 5, 10, 2, 2);
    t.records();

    step_grenade(t, 1);
    step_grenade(t, 1);
    EXPECT_EQ(t.unit(1).grenade_live, 1);
    EXPECT_EQ(t.unit(1).grenade_travel, 2);
    EXPECT_EQ(t.records(), "G 0 F 6  10\r\nG 0 F 7  10\r\n");
    step_grenade(t, 1);

    EXPECT_EQ(t.unit(1).grenade_live, 0);
    EXPECT_EQ(t.unit(2).damage, 2);  // 10 x 0.2, fragments
    EXPECT_EQ(t.unit(1).score, 10);
    EXPECT_EQ(t.b.summary_text, log_line(t, 2, " is scorched by AI #01's grenade fragments doing 2 damage!"));
    const std::string records = t.records();
    EXPECT_TRUE(starts_with(records, "G 0 F 8  10\r\n")) << records;
    EXPECT_TRUE(ends_with(records, "G 0 D 8  10\r\n")) << records;
}

// A projectile stepping onto another slot's projectile of the same kind
// bursts there; the other one vanishes without a blast of its own.
TEST(Projectiles, MeetingProjectilesDestroyEachOther) {
    for (bool grenade : {false, true}) {
        SCOPED_TRACE(grenade ? "grenades" : "missiles");
        TestBattle t(3);
        t.place(1, 3, 20, 1);
        t.place(2, 30, 20, 1);
        t.place(3, 6, 9, 3);  // beside the meeting cell
        if (grenade) {
            fly_grenade(t, 1, 5, 10, 2, 4);
            fly_grenade(t, 2, 6, 10, 4, 4);
        } else {
            fly_missile(t, 1, 5, 10, 2);
            fly_missile(t, 2, 6, 10, 4);
        }
        t.records();

        if (grenade)
            step_grenade(t, 1);
        else
            step_missile(t, 1);

        const UnitState& other = t.unit(2);
        EXPECT_EQ(grenade ? other.grenade_live : other.missile_live, 0);
        EXPECT_EQ(grenade ? other.grenade_x : other.missile_x, 0);
        EXPECT_EQ(grenade ? other.grenade_y : other.missile_y, 0);
        EXPECT_EQ(grenade ? t.unit(1).grenade_live : t.unit(1).missile_live, 0);
        const std::string type = grenade ? "G" : "M";
        const std::string records = t.records();
        const size_t cancel = records.find(type + " 1 D 6  10\r\n");
        const size_t burst = records.find(type + " 0 D 6  10\r\n");
        ASSERT_NE(cancel, std::string::npos);
        ASSERT_NE(burst, std::string::npos);
        EXPECT_LT(cancel, burst);
        EXPECT_EQ(records.find(type + " 1 D", cancel + 1), std::string::npos);
        // One blast only: the unit beside it is hit once.
        EXPECT_EQ(t.unit(3).damage, 2);
        EXPECT_EQ(t.unit(2).score, 0);
    }
}

// Flying off the edge of the grid (a map without its ring) the projectile
// bursts on the first cell outside, which reads as a block.
TEST(Explosion, AtTheGridEdgeReadsOutsideAsBlocks) {
    TestBattle t(2);
    t.set_cell(1, 0, kFloor);
    t.place(1, 1, 2, 1);
    t.place(2, 0, 0, 1);  // a unit in the very corner is hit by the fragments
    fly_missile(t, 1, 1, 1, 1);
    step_missile(t, 1);
    EXPECT_EQ(t.unit(1).missile_live, 0);
    EXPECT_EQ(t.unit(2).damage, 2);

    fly_grenade(t, 1, 0, 1, 4, 3);  // on the left edge heading out of the grid
    step_grenade(t, 1);
    EXPECT_EQ(t.unit(1).grenade_live, 0);
    EXPECT_EQ(t.unit(1).grenade_x, 0);
    EXPECT_EQ(t.unit(2).damage, 4);
}

TEST(Incoming, ReportsTheDirectionAProjectileComesFrom) {
    struct Flight {
        int slot;
        bool grenade;
        int dx, dy;  // from the unit at (10, 10)
        int heading;
    };
    struct Case {
        const char* what;
        std::vector<Flight> flights;
        int expected;
    };
    const Case cases[] = {
        {"missile three south flying north", {{2, false, 0, 3, 1}}, 3},
        {"missile three south flying south", {{2, false, 0, 3, 3}}, 0},
        {"missile north flying south", {{2, false, 0, -6, 3}}, 1},
        {"missile east flying west", {{2, false, 20, 0, 4}}, 2},
        {"missile west flying east", {{2, false, -4, 0, 2}}, 4},
        {"missile west flying west", {{2, false, -4, 0, 4}}, 0},
        {"grenade south flying north", {{3, true, 0, 2, 1}}, 3},
        {"grenade east flying west", {{3, true, 2, 0, 4}}, 2},
        {"missile off both lines", {{2, false, 1, 3, 1}}, 0},
        {"own missile flying back", {{1, false, 0, 5, 1}}, 3},
        // Only the slot found last is judged: slot 3 shares the row.
        {"column threat hidden by a later row", {{2, false, 0, 3, 1}, {3, false, 4, 0, 2}}, 0},
        {"row threat judged after a column", {{2, false, 4, 0, 4}, {3, false, 0, 3, 3}}, 2},
        {"row threat hidden by a later slot in the row", {{2, false, 4, 0, 4}, {3, false, -4, 0, 4}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestBattle t(3);
        t.place(1, 10, 10, 1);
        for (const Flight& f : c.flights) {
            if (f.grenade)
                fly_grenade(t, f.slot, 10 + f.dx, 10 + f.dy, f.heading, 3);
            else
                fly_missile(t, f.slot, 10 + f.dx, 10 + f.dy, f.heading);
        }
        t.b.cur_unit = 1;
        EXPECT_EQ(incoming(t.b), c.expected);
    }
}

// Driven by the click loop: a unit's turn runs its program, then its
// missile takes up to four steps and its grenade two.
TEST(ProjectilePrograms, LaunchedFromARealProgram) {
    TestBattle t(3);
    t.place(1, 10, 10, 2);
    t.place(2, 13, 10, 4);   // three cells ahead: reached in the launch turn
    t.place(3, 10, 20, 2);
    t.program(1, "launch missile");
    t.program(3, "set grenade fuse 2\nlaunch grenade");
    t.unit(1).ammo = t.unit(3).ammo = 10;

    unit_turn(t.b, 1);
    EXPECT_EQ(t.unit(1).missile_live, 0);
    EXPECT_EQ(t.unit(2).damage, 4);  // direct hit
    EXPECT_EQ(t.unit(1).damage, 0);  // three cells away: no fragments
    EXPECT_EQ(t.unit(1).ammo, 10 - t.b.tables.ammo_cost[1]);

    // The grenade flies two steps per turn: bursts three cells out in the
    // second turn, next to a unit four cells out.
    t.place(2, 14, 20, 4);
    unit_turn(t.b, 3);
    EXPECT_EQ(t.unit(3).grenade_live, 1);
    unit_turn(t.b, 3);
    EXPECT_EQ(t.unit(3).grenade_live, 0);
    EXPECT_EQ(t.unit(2).damage, 4 + 2);
    EXPECT_NE(t.b.summary_text.find("AI #02 is scorched by AI #03's grenade fragments doing 2 damage!"),
              std::string::npos);
}

// "#inbound" in a program line reads the direction of the threat.
TEST(ProjectilePrograms, InboundSeenByAProgram) {
    for (auto [heading, expected] : {std::pair{1, "3"}, {3, "0"}}) {
        SCOPED_TRACE(heading);
        TestBattle t(2);
        t.place(1, 10, 10, 1);
        fly_missile(t, 2, 10, 13, heading);
        t.program(1, "assign va #inbound");
        t.b.cur_unit = 1;
        read_code(t.b);
        EXPECT_EQ(trim(t.b.programs[1].user_vars[11]), expected);
    }
}
