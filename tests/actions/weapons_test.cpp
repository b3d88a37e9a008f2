/*
 * Checks the three weapon lines (fire weapon, discharge energy and self destruct) by building a
 * TestBattle, placing units and cells on its grid, running one line and comparing damage, burn,
 * score, ammo, the summary log and the records against worked values. perform hands a line to
 * weapon the way the interpreter would, and log_line builds the expected log text from the
 * battle's click label and the acting unit's stored name. ViewHost turns each drawing and sound
 * request into a string, so the order of requests can be compared as a list. Every case makes its
 * own battle, except the drawing test, which runs three actions in turn on one battle and one
 * host.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/weapons.h"
#include "engine/services.h"
#include "language/read_code.h"
#include "support/test_support.h"
#include "util/text.h"

using namespace zentak;
using zentak::testing::TestBattle;

namespace {

// Performs one line of a unit the way the interpreter hands it over.
void perform(TestBattle& t, int slot, const std::string& line) {
    // weapon takes only the battle, so the acting slot and the line text are handed over through
    // cur_unit and cur_line, and both must be set before the call.
    t.b.cur_unit = static_cast<int16_t>(slot);
    t.b.cur_line = line;
    weapon(t.b);
}

// The play-by-play line of a unit, as the log writes it.
std::string log_line(TestBattle& t, int slot, const std::string& message) {
    // The actor's name goes in exactly as stored, trailing blanks included, and each line closes
    // with CR LF, so several calls can be joined when one action logs more than one line.
    return t.b.click_label + " " + t.unit(slot).unit_name + message + "\r\n";
}

// A host that keeps what the battle view and the sound players were asked.
struct ViewHost : NullHost {
    // Each override appends one entry, so the vector keeps the requests in the order the action
    // made them.
    std::vector<std::string> calls;
    void draw_sprite(int picid, int px, int py, int pw, int ph) override {
        calls.push_back("sprite " + std::to_string(picid) + " " + std::to_string(px) + "," + std::to_string(py) +
                        " " + std::to_string(pw) + "x" + std::to_string(ph));
    }
    void restore_rect(int x, int y, int w, int h) override {
        calls.push_back("restore " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                        std::to_string(h));
    }
    void save_view_rect(int x, int y, int w, int h) override {
        calls.push_back("save " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                        std::to_string(h));
    }
    void put_back_view_rect() override { calls.push_back("put back"); }
    void play_sound(SoundPlayer p) override {
        // The sound name is picked by the player's integer value, so this array's order has to
        // follow the order of SoundPlayer.
        static const char* names[] = {"boom", "flag", "shot", "event"};
        calls.push_back(std::string("sound ") + names[static_cast<int>(p)]);
    }
};

}  // namespace

// Every range and shield state picks its own entry of the tables; damage,
// burn and points all come from that one entry.
TEST(FireWeapon, RangeAndShieldSelectTheTableEntry) {
    // range is the distance in cells along x, shield the target's shield value, k the table entry
    // expected to be used and text the part of the log between the target's name and the damage.
    struct Case {
        int range;
        int shield;
        int k;
        const char* text;
    };
    // Tracing the first row: shooter at (10,10), target at (11,10), range 1 and no shield, so
    // entry 4 is used, giving damage 4, burn 1 + 104 = 105 and score 1004.
    const Case cases[] = {
        {1, 0, 4, " at a range of 1 space for "},
        {2, 0, 5, " at a range of 2 spaces for "},
        {3, 0, 6, " at a range of 3 spaces for "},
        {4, 0, 15, " at a range of 4 spaces range for "},
        {5, 0, 17, " at a range of 5 spaces for "},
        {1, 1, 12, " with shields up at a range of 1 space for "},
        {2, 1, 13, " with shields up at a range of 2 spaces for "},
        {3, 1, 14, " with shields up at a range of 3 spaces for "},
        {4, 1, 16, " with shields up at a range of 4 spaces for "},
        {5, 1, 18, " with shields up at a range of 5 spaces for "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("range " + std::to_string(c.range) + " shield " + std::to_string(c.shield));
        TestBattle t(2);
        // Entry k holds damage k, burn cost 100 + k and points 1000 + k, so every result shows
        // which single entry the shot used.
        for (int k = 1; k <= 25; ++k) {
            t.b.tables.damset[static_cast<size_t>(k)] = static_cast<float>(k);
            t.b.tables.burn_cost[static_cast<size_t>(k)] = static_cast<int16_t>(100 + k);
            t.b.tables.point_award[static_cast<size_t>(k)] = static_cast<int16_t>(1000 + k);
        }
        // The expected log names the target as "#02 Bravo", so the target's name is trimmed when
        // the hit is written.
        t.unit(2).unit_name = "#02 Bravo   ";  // declared names keep their blanks
        // Both units sit on row 10, with the target c.range cells further along x.
        t.place(1, 10, 10, 2);
        t.place(2, 10 + c.range, 10, 4);
        t.unit(2).shield = static_cast<int16_t>(c.shield);
        t.unit(1).ammo = 5;
        // This call takes what placing recorded, so the later call returns only what the shot
        // adds.
        t.records();

        perform(t, 1, "fire weapon");

        EXPECT_EQ(t.unit(2).damage, c.k);
        // A fresh unit starts with burn 1, as the unhit target in the obstacle test shows, and the
        // hit adds the entry's burn cost.
        EXPECT_EQ(t.unit(2).burn, 1 + 100 + c.k);
        EXPECT_EQ(t.unit(1).score, 1000 + c.k);
        // Ammo falls by ammo_cost[3] at every range, so the cost is read from the table rather
        // than written as a number.
        EXPECT_EQ(t.unit(1).ammo, 5 - t.b.tables.ammo_cost[3]);
        EXPECT_EQ(t.b.summary_text,
                  log_line(t, 1, std::string(" hits #02 Bravo") + c.text + std::to_string(c.k) + " points of damage!"));
        // Two records: one at the shooter's cell and one at the hit cell, whose x moves with the
        // range.
        EXPECT_EQ(t.records(), "C 0 C 10 10\r\nE 0 S " + std::to_string(10 + c.range) + " 10\r\n");
        // A hit spends the click, marks the line as recognised and asks for a redraw.
        EXPECT_EQ(t.b.click_spent, 1);
        EXPECT_EQ(t.b.line_recognized, 1);
        EXPECT_EQ(t.b.redraw_unit, 1);
    }
}

// The float is added to the damage first and the sum rounded, halves to even;
// the log shows the table value itself.
TEST(FireWeapon, DamageRoundsTheSumHalvesToEven) {
    // before is the target's damage, points the float put in damset[4], after the expected damage
    // and shown the float as the log writes it.
    struct Case {
        int before;
        float points;
        int after;
        const char* shown;
    };
    // Traced: 0 + 2.5 = 2.5 rounds to 2 and 1 + 2.5 = 3.5 rounds to 4, both to the even neighbour;
    // 0.5 is logged as ".5" with no leading zero and 2.0 as "2".
    const Case cases[] = {
        {0, 1.5f, 2, "1.5"}, {1, 1.5f, 2, "1.5"}, {0, 2.5f, 2, "2.5"},
        {1, 2.5f, 4, "2.5"}, {2, 0.5f, 2, ".5"},  {3, 2.0f, 5, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " + " + c.shown);
        TestBattle t(2);
        t.b.tables.damset[4] = c.points;
        // The target is one cell along y, so the unshielded range-1 entry 4 applies.
        t.place(1, 10, 10, 3);
        t.place(2, 10, 11, 1);
        t.unit(2).damage = static_cast<int16_t>(c.before);
        perform(t, 1, "fire weapon");
        EXPECT_EQ(t.unit(2).damage, c.after);
        EXPECT_EQ(t.b.summary_text,
                  log_line(t, 1, std::string(" hits AI #02 at a range of 1 space for ") + c.shown + " points of damage!"));
    }
}

// The shot stops at the first thing in its way; only a unit is hurt, and
// nothing in the way is harmed.
TEST(FireWeapon, ShotStopsAtTheFirstObstacle) {
    // obstacle_distance and target_distance count cells from the shooter along decreasing y;
    // obstacle is the value written into that cell.
    struct Case {
        const char* what;
        int obstacle_distance;  // 0: none
        int16_t obstacle;
        int target_distance;
    };
    const Case cases[] = {
        {"flag in front of the enemy", 2, kFlag, 3},
        {"mine in front of the enemy", 1, kMine, 2},
        {"block in front of the enemy", 4, kBarrier, 5},
        {"enemy out of reach", 0, kFloor, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestBattle t(2);
        t.place(1, 10, 10, 1);
        t.place(2, 10, 10 - c.target_distance, 3);
        if (c.obstacle_distance > 0) t.set_cell(10, 10 - c.obstacle_distance, c.obstacle);
        t.unit(1).ammo = 3;
        t.records();

        perform(t, 1, "fire weapon");

        EXPECT_EQ(t.unit(2).damage, 0);
        EXPECT_EQ(t.unit(2).burn, 1);
        EXPECT_EQ(t.unit(1).score, 0);
        // Ammo is spent even when the shot reaches nothing.
        EXPECT_EQ(t.unit(1).ammo, 3 - t.b.tables.ammo_cost[3]);
        if (c.obstacle_distance > 0) {
            // The obstacle's cell keeps its value, so a flag or mine in the way is neither taken
            // nor set off.
            EXPECT_EQ(t.b.arena_grid[10][10 - c.obstacle_distance], c.obstacle);
        }
        EXPECT_EQ(t.b.summary_text, "");
        // Only the shooter's record is written; there is no hit record and no log line.
        EXPECT_EQ(t.records(), "C 0 C 10 10\r\n");
    }
}

// A shot needs ammo above zero and the shooter's shield down; in every case the click is still
// spent and cloaking is cleared.
TEST(FireWeapon, WithoutAmmoOrBehindOwnShieldNothingIsFired) {
    struct Case {
        const char* what;
        int ammo;
        int shield;
        int ammo_after;
    };
    // With ammo at 0 or below nothing is taken; with the shield up ammo_cost[3] = 1 is still
    // taken, leaving 0.
    const Case cases[] = {
        {"no ammo", 0, 0, 0},
        {"ammo below zero", -2, 0, -2},
        {"own shield up", 1, 1, 0},  // the round is spent for nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestBattle t(2);
        t.b.tables.ammo_cost[3] = 1;
        t.place(1, 10, 10, 2);
        t.place(2, 11, 10, 4);
        t.unit(1).ammo = static_cast<int16_t>(c.ammo);
        t.unit(1).shield = static_cast<int16_t>(c.shield);
        // cloaked starts at -1 so the check for 0 shows the attempt clears it even when nothing is
        // fired.
        t.unit(1).cloaked = -1;
        t.records();

        perform(t, 1, "fire weapon");

        EXPECT_EQ(t.unit(1).ammo, c.ammo_after);
        EXPECT_EQ(t.unit(1).cloaked, 0);
        EXPECT_EQ(t.b.click_spent, 1);
        EXPECT_EQ(t.unit(2).damage, 0);
        EXPECT_EQ(t.records(), "");
        EXPECT_EQ(t.b.summary_text, "");
    }
}

// Each of these is refused: words before or after, a doubled space, the other commands with extra
// words or cut short, and a leading quote; nothing is spent and the line is not marked recognised.
TEST(Weapon, ActsOnlyOnItsOwnWholeLines) {
    for (const char* line : {"fire weapon now", "if scan found enemy then fire weapon", "fire  weapon", "discharge",
                             "self destruct please", "' fire weapon"}) {
        SCOPED_TRACE(line);
        TestBattle t(2);
        t.place(1, 10, 10, 2);
        t.place(2, 11, 10, 4);
        t.unit(1).ammo = 5;
        t.records();
        perform(t, 1, line);
        EXPECT_EQ(t.unit(1).ammo, 5);
        EXPECT_EQ(t.unit(1).is_dead, 0);
        EXPECT_EQ(t.unit(2).damage, 0);
        EXPECT_EQ(t.b.click_spent, 0);
        EXPECT_EQ(t.b.line_recognized, 0);
        EXPECT_EQ(t.records(), "");
    }
    TestBattle t(2);
    t.place(1, 10, 10, 2);
    t.place(2, 11, 10, 4);
    t.unit(1).ammo = 5;
    // Blanks around the line are accepted; the range-1 shot with the battle's own tables gives
    // damage 2.
    perform(t, 1, "  fire weapon  ");
    EXPECT_EQ(t.unit(2).damage, 2);
}

TEST(DischargeEnergy, AloneItOnlyHurtsTheUnitItself) {
    TestBattle t(2);
    t.b.tables.damset[9] = 1.5f;
    t.b.tables.burn_cost[9] = 4;
    t.place(1, 10, 10, 1);
    t.unit(1).damage = 1;
    t.unit(1).cloaked = -1;
    t.records();

    // With no neighbour, only entry 9 is used: damage 1 + 1.5 = 2.5, which rounds to 2, burn 1 + 4
    // = 5, and no score because nobody else is zapped.
    perform(t, 1, "discharge energy");

    EXPECT_EQ(t.unit(1).damage, 2);  // 1 + 1.5 = 2.5, halves to even
    EXPECT_EQ(t.unit(1).burn, 5);
    EXPECT_EQ(t.unit(1).cloaked, 0);
    EXPECT_EQ(t.unit(1).score, 0);
    EXPECT_EQ(t.b.click_spent, 1);
    EXPECT_EQ(t.b.summary_text, log_line(t, 1, " discharged energy doing 1.5 point of damage to itself!"));
    EXPECT_EQ(t.records(), "C 0 D 10 10\r\n");
}

// Flags and mines around the unit are destroyed (flags recorded first, then
// mines, each in neighbour order); friends and foes alike are zapped.
TEST(DischargeEnergy, ClearsFlagsAndMinesAndZapsEveryNeighbour) {
    // Entry 8 serves the neighbours: each zapped unit takes 2.5 damage and 3 burn, and the unit
    // earns 7 for each, 14 for two.
    TestBattle t(3);
    t.b.tables.damset[8] = 2.5f;
    t.b.tables.burn_cost[8] = 3;
    t.b.tables.point_award[8] = 7;
    t.place(1, 10, 10, 1);
    t.place(2, 9, 9, 3);    // NW
    t.place(3, 11, 10, 4);  // E
    // Sharing the shooter's iff_code makes unit 3 a friend, and the zap still hits it.
    t.unit(3).iff_code = t.unit(1).iff_code;  // a friend
    t.unit(3).shield = 1;                     // shields do not stop it
    t.unit(3).damage = 1;
    // Four of the eight cells around (10,10) hold a flag or mine and one holds a block, so every
    // kind of cell is covered.
    t.set_cell(10, 9, kMine);   // N
    t.set_cell(11, 9, kFlag);   // NE
    t.set_cell(10, 11, kFlag);  // S
    t.set_cell(9, 11, kMine);   // SW
    t.set_cell(9, 10, kBarrier);  // W: a block is not harmed
    t.records();

    perform(t, 1, "discharge energy");

    // The unit's own record comes first, then flags (NE before S), then mines (N before SW); x is
    // written in two columns, so 9 is followed by two blanks.
    EXPECT_EQ(t.records(),
              "C 0 D 10 10\r\n"
              "F 0 D 11 9\r\n"
              "F 0 D 10 11\r\n"
              "B 0 F 10 9\r\n"
              "B 0 F 9  11\r\n");
    for (auto [x, y] : {std::pair{10, 9}, {11, 9}, {10, 11}, {9, 11}}) EXPECT_EQ(t.b.arena_grid[x][y], kFloor);
    EXPECT_EQ(t.b.arena_grid[9][10], kBarrier);
    EXPECT_EQ(t.unit(3).damage, 4);  // 1 + 2.5 = 3.5 -> 4
    EXPECT_EQ(t.unit(2).damage, 2);  // 0 + 2.5 -> 2
    // Burn for both neighbours is 1 + 3 = 4, whatever their shields.
    EXPECT_EQ(t.unit(2).burn, 4);
    EXPECT_EQ(t.unit(3).burn, 4);
    EXPECT_EQ(t.unit(1).score, 14);
    // The log order, unit 3 (E) before unit 2 (NW), fits the same sweep as the records: N, NE, E,
    // SE, S, SW, W, NW.
    EXPECT_EQ(t.b.summary_text,
              log_line(t, 1, " discharged energy doing 1 point of damage to itself!") +
                  log_line(t, 1, " zaps AI #03 with energy discharge inflicting 2.5 points of damage!") +
                  log_line(t, 1, " zaps AI #02 with energy discharge inflicting 2.5 points of damage!"));
}

// The blast is the health the unit had left; each neighbour's line starts
// with the victim's name.
TEST(SelfDestruct, BlastIsTheHealthLeftAndHitsEveryNeighbour) {
    // damage is the unit's damage before the blast; blast is what each neighbour takes, max_damage
    // minus that damage: 10 - 3 = 7 and 10 - 9 = 1.
    struct Case {
        int damage;
        int blast;
    };
    for (const Case& c : {Case{3, 7}, Case{9, 1}}) {
        SCOPED_TRACE("damage " + std::to_string(c.damage));
        TestBattle t(3);
        t.b.max_damage = 10;
        // With these two entries each neighbour's burn ends at 1 + 5 = 6, and the unit scores 40
        // for each of its two neighbours, 80, whatever the blast.
        t.b.tables.burn_cost[20] = 5;
        t.b.tables.point_award[10] = 40;
        t.unit(1).unit_name = "#01 Kamikaze ";
        t.place(1, 10, 10, 1);
        t.place(2, 10, 9, 1);   // N, a friend with its shield up
        t.unit(2).iff_code = t.unit(1).iff_code;
        t.unit(2).shield = 1;
        t.place(3, 9, 10, 2);   // W
        t.unit(3).damage = 2;
        // The flag at SE is a neighbour yet stays, unlike under discharge energy.
        t.set_cell(11, 11, kFlag);  // SE: stays
        t.unit(1).damage = static_cast<int16_t>(c.damage);
        t.unit(1).fuel = 500;
        t.records();

        perform(t, 1, "self destruct");

        // Afterwards the unit is at full damage, dead, out of fuel and stalled, and its cell is
        // floor again.
        EXPECT_EQ(t.unit(1).damage, 10);
        EXPECT_EQ(t.unit(1).is_dead, 1);
        EXPECT_EQ(t.unit(1).fuel, 0);
        EXPECT_EQ(t.unit(1).stalled, 1);
        EXPECT_EQ(t.b.arena_grid[10][10], kFloor);
        EXPECT_EQ(t.b.arena_grid[11][11], kFlag);
        // Unit 2's shield and its friendship do not lessen the blast.
        EXPECT_EQ(t.unit(2).damage, c.blast);
        EXPECT_EQ(t.unit(3).damage, 2 + c.blast);
        EXPECT_EQ(t.unit(2).burn, 6);
        EXPECT_EQ(t.unit(3).burn, 6);
        EXPECT_EQ(t.unit(1).score, 80);
        const std::string blast = std::to_string(c.blast);
        EXPECT_EQ(t.b.summary_text,
                  log_line(t, 1, " self destructs sending out a " + blast + " point blast wave!") +
                      log_line(t, 2, " is nailed by blast wave when #01 Kamikaze takes it's own life!") +
                      log_line(t, 3, " is nailed by blast wave when #01 Kamikaze takes it's own life!"));
        EXPECT_EQ(t.records(), "C 0 Z 10 10\r\n");
        EXPECT_EQ(t.b.click_spent, 1);
        EXPECT_EQ(t.b.line_recognized, 1);
    }
}

// What the battle view and the sound players are asked to do.
TEST(Weapon, DrawsAndSoundsItsEffects) {
    // One battle and one host serve all three actions in turn, so calls is cleared between them.
    ViewHost host;
    TestBattle t(2);
    t.b.host = &host;
    t.b.settings.view_mode = ViewMode::BirdsEye2D;
    t.b.settings.sound_on = true;
    t.place(1, 10, 10, 2);
    t.place(2, 13, 10, 4);
    t.unit(1).ammo = 5;

    perform(t, 1, "fire weapon");
    // With 13 x 12 cells, the shot is drawn at cell (11,10) = 143,120, restored, and then drawn at
    // the target's cell (13,10) = 169,120, followed by two sounds.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"sprite 13 143,120 13x12", "restore 143,120 13x12",
                                                    "sprite 10 169,120 13x12", "sound shot", "sound boom"}));

    host.calls.clear();
    t.set_cell(11, 11, kMine);
    // 117 = 9 × 13 and 108 = 9 × 12, so the saved 39 x 36 block is the 3 x 3 cells around (10,10),
    // and 143,132 is the mine's cell (11,11).
    perform(t, 1, "discharge energy");
    // The ring is flashed over a saved block that is put back afterwards,
    // so neighbours stay visible; the destroyed mine's cell is restored.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"save 117,108 39x36", "sprite 48 117,108 39x36", "put back",
                                                    "sound flag", "restore 143,132 13x12"}));

    host.calls.clear();
    // Unit 2 moves next to the shooter; the restored 130,120 is the shooter's own cell (10 × 13,
    // 10 × 12), cleared as the unit dies.
    t.place(2, 11, 10, 4);
    perform(t, 1, "self destruct");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"save 117,108 39x36", "sprite 30 117,108 39x36", "put back",
                                                    "sound flag", "restore 130,120 13x12", "sound boom"}));
}

// Driven by the interpreter: the weapon lines as players write them.
TEST(WeaponPrograms, LinesRunByTheInterpreter) {
    // enemy_damage is unit 2's damage after the program runs; shooter_dead says whether unit 1
    // dies.
    struct Case {
        const char* program;
        int enemy_damage;
        bool shooter_dead;
    };
    // The conditional fire acts only when the scan's finding matches the word: "enemy" hits,
    // "friend" does not; self destruct leaves the enemy at 10.
    const Case cases[] = {
        {"fire weapon", 2, false},
        {"scan forward\nif scan found enemy then fire weapon", 2, false},
        {"scan forward\nif scan found friend then fire weapon", 0, false},
        {"discharge energy", 3, false},
        {"self destruct", 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        TestBattle t(2);
        t.place(1, 10, 10, 2);
        t.place(2, 11, 10, 4);
        t.unit(1).ammo = 5;
        // read_code runs for cur_unit, so it is set to the slot whose program was loaded.
        t.program(1, c.program);
        t.b.cur_unit = 1;
        read_code(t.b);
        EXPECT_EQ(t.unit(2).damage, c.enemy_damage);
        EXPECT_EQ(t.unit(1).is_dead, c.shooter_dead ? 1 : 0);
    }
}
