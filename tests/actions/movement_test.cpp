// Steps and quarter turns: half steps, flags, mines, mine laying, bumps,
// their 3D records, drawing and log lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/movement.h"
#include "support/test_support.h"
#include "util/failure.h"

namespace zentak {
namespace {

using testing::DrawingHost;
using testing::TestBattle;

std::string lines(const std::vector<std::string>& ls) {
    std::string out;
    for (const auto& l : ls) out += l + "\r\n";
    return out;
}

struct Geometry {
    int cell_w, cell_h, x1, x2, y1, y2;
};
// The three window sizes.
constexpr Geometry kSizes[4] = {{}, {13, 12, 6, 7, 6, 6}, {17, 15, 8, 9, 7, 8}, {22, 21, 11, 11, 10, 11}};

void set_size(Battle& b, int size) {
    const Geometry& g = kSizes[size];
    b.cell_w = b.cell_px_w = static_cast<int16_t>(g.cell_w);
    b.cell_h = b.cell_px_h = static_cast<int16_t>(g.cell_h);
    b.half_step_x1 = static_cast<int16_t>(g.x1);
    b.half_step_x2 = static_cast<int16_t>(g.x2);
    b.half_step_y1 = static_cast<int16_t>(g.y1);
    b.half_step_y2 = static_cast<int16_t>(g.y2);
    b.view_size = static_cast<int16_t>(size);
}

struct OpenStep {
    int size;
    int heading;
    bool forward;
    Cell from, to;
    const char* record;  // the crawl record, taken half way
};

void PrintTo(const OpenStep& c, std::ostream* os) {
    *os << "size " << c.size << " heading " << c.heading << (c.forward ? " forward " : " backward ") << c.record;
}

class OpenSteps : public ::testing::TestWithParam<OpenStep> {};

TEST_P(OpenSteps, HalfStepCellIsRecordedAndTheUnitEndsOnTheTarget) {
    const OpenStep& c = GetParam();
    TestBattle t(1);
    set_size(t.b, c.size);
    t.place(1, c.from.x, c.from.y, c.heading);
    t.records();
    t.unit(1).bumped = 1;
    if (c.forward) m_forward(t.b);
    else m_bakward(t.b);
    EXPECT_EQ(t.records(), lines({c.record}));
    EXPECT_EQ(t.unit(1).pos_x, c.to.x * t.b.cell_w);
    EXPECT_EQ(t.unit(1).pos_y, c.to.y * t.b.cell_h);
    EXPECT_EQ(t.unit(1).heading, c.heading);  // moving never turns
    EXPECT_EQ(t.b.arena_grid[c.from.x][c.from.y], kFloor);
    EXPECT_EQ(t.b.arena_grid[c.to.x][c.to.y], 1);
    EXPECT_EQ(t.unit(1).bumped, 0);
    EXPECT_EQ(t.b.click_spent, 1);
    EXPECT_TRUE(t.b.summary_text.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Movement, OpenSteps,
    ::testing::Values(
        // 640x480: a vertical half step is half a cell, so the even row is recorded.
        OpenStep{1, 1, true, {10, 10}, {10, 9}, "C 0 F 10 10"},
        OpenStep{1, 1, true, {10, 11}, {10, 10}, "C 0 F 10 10"},
        OpenStep{1, 3, true, {10, 11}, {10, 12}, "C 0 F 10 12"},
        OpenStep{1, 2, true, {10, 10}, {11, 10}, "C 0 F 10 10"},
        OpenStep{1, 4, true, {10, 10}, {9, 10}, "C 0 F 10 10"},
        // 800x600: always the cell being left.
        OpenStep{2, 2, true, {10, 10}, {11, 10}, "C 0 F 10 10"},
        OpenStep{2, 1, true, {10, 10}, {10, 9}, "C 0 F 10 10"},
        OpenStep{2, 3, true, {11, 11}, {11, 12}, "C 0 F 11 11"},
        OpenStep{2, 4, true, {5, 7}, {4, 7}, "C 0 F 5  7"},
        // 1024x768: a horizontal half step is half a cell.
        OpenStep{3, 2, true, {11, 10}, {12, 10}, "C 0 F 12 10"},
        OpenStep{3, 2, true, {10, 10}, {11, 10}, "C 0 F 10 10"},
        OpenStep{3, 4, true, {11, 10}, {10, 10}, "C 0 F 10 10"},
        OpenStep{3, 3, true, {10, 10}, {10, 11}, "C 0 F 10 10"},
        // Backward: against the heading, action "T", heading kept.
        OpenStep{1, 3, false, {10, 11}, {10, 10}, "C 0 T 10 10"},
        OpenStep{2, 2, false, {10, 10}, {9, 10}, "C 0 T 10 10"}));

struct FlagCase {
    int damage;
    bool forward;
    int damage_after;
    int ammo_gain, fuel_gain, score_gain, burn_after;
    const char* log;
    std::vector<std::string> records;
};

class FlagSteps : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FlagSteps, FlagRepairsADamagedUnitAndOverloadsAnUndamagedOne) {
    const FlagCase& c = GetParam();
    TestBattle t(1);
    // Facing north for a forward step, south for a backward one; the flag is at (5, 4).
    t.place(1, 5, 5, c.forward ? 1 : 3);
    t.set_cell(5, 4, kFlag);
    t.records();
    UnitState& u = t.unit(1);
    u.damage = static_cast<int16_t>(c.damage);
    const int ammo = u.ammo, fuel = u.fuel;
    if (c.forward) m_forward(t.b);
    else m_bakward(t.b);
    EXPECT_EQ(t.records(), lines(c.records));
    EXPECT_EQ(u.damage, c.damage_after);
    EXPECT_EQ(u.ammo, ammo + c.ammo_gain);
    EXPECT_EQ(u.fuel, fuel + c.fuel_gain);
    EXPECT_EQ(u.score, c.score_gain);
    EXPECT_EQ(u.burn, c.burn_after);
    EXPECT_EQ(t.b.summary_text, t.b.click_label + " AI #01" + c.log + "\r\n");
    EXPECT_EQ(t.b.sound_cue, 3);
    EXPECT_EQ(u.pos_y, 4 * 12);
    EXPECT_EQ(u.heading, c.forward ? 1 : 3);
    EXPECT_EQ(t.b.arena_grid[5][4], 1);
    EXPECT_EQ(t.b.arena_grid[5][5], kFloor);
}

INSTANTIATE_TEST_SUITE_P(
    Movement, FlagSteps,
    ::testing::Values(
        // Undamaged: 10 x 0.2 overload damage, burn + 1, nothing gained.
        FlagCase{0, true, 2, 0, 0, 0, 2, " takes flag at full power overloading system doing 2 damage!",
                 {"C 0 F 5  5", "F 0 D 5  4", "E 0 S 5  4"}},
        // Damaged: repaired, 30 ammo, 350 fuel and the 50 point bonus.
        FlagCase{3, true, 0, 30, 350, 50, 1, " takes flag and resets damage to 0!", {"C 0 F 5  5", "F 0 D 5  4"}},
        FlagCase{4, false, 0, 30, 350, 50, 1, " takes flag and resets damage to 0!", {"C 0 T 5  5", "F 0 D 5  4"}}));

// A flag bonus that would carry the score past 32 bits fails the step like
// every other number that does not fit: the score keeps its value instead of
// wrapping round to a negative one.
TEST(Movement, FlagBonusBeyondTheScoreRangeAbandonsTheStep) {
    TestBattle t(1);
    t.place(1, 5, 5, 1);
    t.set_cell(5, 4, kFlag);
    UnitState& u = t.unit(1);
    u.damage = 3;
    u.score = 2147483647 - 10;  // the bonus is 50
    EXPECT_THROW(m_forward(t.b), StepFailure);
    EXPECT_EQ(u.score, 2147483647 - 10);
    EXPECT_EQ(u.damage, 0);  // what came before the bonus stands
    EXPECT_EQ(t.b.arena_grid[5][4], 1);
}

TEST(Movement, MineDamagesAndBurnsAndIsGone) {
    TestBattle t(1);
    t.place(1, 5, 5, 2);
    t.set_cell(6, 5, kMine);
    t.records();
    m_forward(t.b);
    EXPECT_EQ(t.records(), lines({"C 0 F 5  5", "B 0 F 6  5", "E 0 S 6  5"}));
    EXPECT_EQ(t.unit(1).damage, 3);  // 10 x 0.3
    EXPECT_EQ(t.unit(1).burn, 2);
    EXPECT_EQ(t.b.sound_cue, 2);
    EXPECT_EQ(t.b.summary_text, t.b.click_label + " AI #01 lands on a mine taking 3 damage!\r\n");
    EXPECT_EQ(t.unit(1).pos_x, 6 * 13);
    EXPECT_EQ(t.b.arena_grid[6][5], 1);
    EXPECT_EQ(t.b.arena_grid[5][5], kFloor);
}

TEST(Movement, MineDamageRoundsHalvesToEven) {
    struct Case {
        int max_damage;
        float factor;
        int damage;
    };
    for (const Case& c : {Case{5, 0.5f, 2}, Case{7, 0.5f, 4}, Case{10, 0.25f, 2}, Case{10, 0.35f, 4}}) {
        TestBattle t(1);
        t.b.max_damage = static_cast<int16_t>(c.max_damage);
        t.b.tables.damset[1] = c.factor;
        t.place(1, 5, 5, 3);
        t.set_cell(5, 6, kMine);
        t.unit(1).damage = 1;
        m_bakward(t.b);  // behind is north: open floor
        m_forward(t.b);  // back to (5, 5)
        m_forward(t.b);  // onto the mine
        EXPECT_EQ(t.unit(1).damage, 1 + c.damage) << c.max_damage << " x " << c.factor;
    }
}

struct MineLaying {
    int ammo;
    int16_t ahead;
    int16_t left_behind;
    std::vector<std::string> records;
};

class MineLayingSteps : public ::testing::TestWithParam<MineLaying> {};

TEST_P(MineLayingSteps, MineIsLaidOnlyWithMoreThanOneRound) {
    const MineLaying& c = GetParam();
    TestBattle t(1);
    t.place(1, 5, 5, 2);
    t.set_cell(6, 5, c.ahead);
    t.records();
    t.unit(1).laying_mines = 1;
    t.unit(1).ammo = static_cast<int16_t>(c.ammo);
    m_forward(t.b);
    EXPECT_EQ(t.records(), lines(c.records));
    EXPECT_EQ(t.b.arena_grid[5][5], c.left_behind);
    EXPECT_EQ(t.b.arena_grid[6][5], 1);
    EXPECT_EQ(t.unit(1).ammo, c.ammo);  // the interpreter charges the mine layer
}

INSTANTIATE_TEST_SUITE_P(
    Movement, MineLayingSteps,
    ::testing::Values(MineLaying{2, kFloor, kMine, {"C 0 F 5  5", "C 0 B 5  5"}},
                      MineLaying{1, kFloor, kFloor, {"C 0 F 5  5"}},
                      MineLaying{0, kFloor, kFloor, {"C 0 F 5  5"}},
                      // A new mine behind, the old one ahead goes off in the same step.
                      MineLaying{5, kMine, kMine, {"C 0 F 5  5", "B 0 F 6  5", "C 0 B 5  5", "E 0 S 6  5"}},
                      MineLaying{5, kFlag, kMine, {"C 0 F 5  5", "F 0 D 6  5", "C 0 B 5  5", "E 0 S 6  5"}}));

TEST(Movement, BarrierOrUnitAheadBumpsAndOpenFloorClearsTheBump) {
    for (int16_t ahead : {kBarrier, int16_t{2}}) {
        TestBattle t(2);
        t.place(1, 5, 5, 2);
        if (ahead == 2) t.place(2, 6, 5, 1);
        else t.set_cell(6, 5, ahead);
        t.records();
        m_forward(t.b);
        EXPECT_EQ(t.unit(1).bumped, 1);
        EXPECT_EQ(t.b.click_spent, 1);
        EXPECT_EQ(t.unit(1).pos_x, 5 * 13);
        EXPECT_EQ(t.b.arena_grid[5][5], 1);
        EXPECT_EQ(t.b.arena_grid[6][5], ahead);
        EXPECT_EQ(t.records(), "");
        EXPECT_EQ(t.b.sound_cue, 0);
        // Turning leaves the bump alone; the next open move clears it.
        t.unit(1).heading = 3;
        EXPECT_EQ(t.unit(1).bumped, 1);
        m_forward(t.b);
        EXPECT_EQ(t.unit(1).bumped, 0);
        EXPECT_EQ(t.unit(1).pos_y, 6 * 12);
    }
}

TEST(Movement, BackwardIntoAWallBumps) {
    TestBattle t(1);
    t.place(1, 1, 5, 2);  // the ring is behind
    m_bakward(t.b);
    EXPECT_EQ(t.unit(1).bumped, 1);
    EXPECT_EQ(t.unit(1).pos_x, 13);
    EXPECT_EQ(t.unit(1).heading, 2);
}

TEST(Movement, BrokenWallRingNeverLetsAUnitLeaveTheArena) {
    TestBattle t(1);
    // A map whose ring has a gap, and a grid column beyond the arena that reads open.
    t.set_cell(44, 10, kFloor);
    t.set_cell(45, 10, kFloor);
    t.place(1, 43, 10, 2);
    m_forward(t.b);
    EXPECT_EQ(t.unit(1).pos_x, 44 * 13);
    m_forward(t.b);
    EXPECT_EQ(t.unit(1).bumped, 1);
    EXPECT_EQ(t.unit(1).pos_x, 44 * 13);
    EXPECT_EQ(t.b.arena_grid[45][10], kFloor);  // nothing was written beyond the arena
}

TEST(Movement, OddHeadingStepsNowhere) {
    TestBattle t(1);
    t.place(1, 5, 5, 7);
    m_forward(t.b);
    EXPECT_EQ(t.unit(1).bumped, 1);  // it meets its own cell
    EXPECT_EQ(t.unit(1).pos_x, 5 * 13);
}

struct TurnCase {
    int heading;
    const char* direction;
    int sprite;
    const char* record;
};

class Turns : public ::testing::TestWithParam<TurnCase> {};

TEST_P(Turns, TurnitDrawsTheDiagonalPoseAndRecordsTheTurn) {
    const TurnCase& c = GetParam();
    TestBattle t(1);
    DrawingHost host;
    t.b.host = &host;
    t.b.settings.view_mode = ViewMode::BirdsEye2D;
    t.place(1, 5, 5, c.heading);
    t.records();
    turnit(t.b, c.direction);
    EXPECT_EQ(t.records(), lines({c.record}));
    EXPECT_EQ(host.calls, (std::vector<DrawingHost::Call>{{"sprite", c.sprite, 65, 60, 13, 12},
                                                          {"restore", 0, 65, 60, 13, 12}}));
    EXPECT_EQ(t.unit(1).heading, c.heading);  // the interpreter turns the unit
}

INSTANTIATE_TEST_SUITE_P(Movement, Turns,
                         ::testing::Values(TurnCase{1, "R", 38, "C 0 R 5  5"}, TurnCase{1, "L", 45, "C 0 L 5  5"},
                                           TurnCase{2, "R", 43, "C 0 R 5  5"}, TurnCase{2, "L", 38, "C 0 L 5  5"},
                                           TurnCase{3, "R", 44, "C 0 R 5  5"}, TurnCase{3, "L", 43, "C 0 L 5  5"},
                                           TurnCase{4, "R", 45, "C 0 R 5  5"}, TurnCase{4, "L", 44, "C 0 L 5  5"}));

struct CrawlCase {
    int shield, walk_frame, heading;
    int sprite;
};

class CrawlSprites : public ::testing::TestWithParam<CrawlCase> {};

TEST_P(CrawlSprites, WalkingPoseByShieldFrameAndHeading) {
    const CrawlCase& c = GetParam();
    TestBattle t(2);
    DrawingHost host;
    t.b.host = &host;
    t.b.settings.view_mode = ViewMode::Follow2D;
    t.b.cur_unit = 2;  // not the marked unit
    t.place(2, 10, 10, c.heading);
    t.unit(2).shield = static_cast<int16_t>(c.shield);
    t.unit(2).walk_frame = static_cast<int16_t>(c.walk_frame);
    m_forward(t.b);
    const int dx = kDx[c.heading] * 6, dy = kDy[c.heading] * 6;  // first half step at 640x480
    EXPECT_EQ(host.calls, (std::vector<DrawingHost::Call>{{"sprite", c.sprite, 130 + dx, 120 + dy, 13, 12},
                                                          {"restore", 0, 130 + dx, 120 + dy, 13, 12}}));
    EXPECT_EQ(t.unit(2).walk_frame, c.walk_frame);
}

INSTANTIATE_TEST_SUITE_P(Movement, CrawlSprites,
                         ::testing::Values(CrawlCase{1, 1, 1, 32}, CrawlCase{1, 1, 4, 35}, CrawlCase{1, 0, 1, 39},
                                           CrawlCase{1, 0, 3, 41}, CrawlCase{0, 1, 1, 2}, CrawlCase{0, 1, 2, 3},
                                           CrawlCase{0, 0, 1, 22}, CrawlCase{0, 0, 4, 25}));

TEST(Movement, MarkedUnitAndQueenCarryTheirFlagsWhileWalking) {
    TestBattle t(2);
    DrawingHost host;
    t.b.host = &host;
    t.b.settings.view_mode = ViewMode::BirdsEye2D;
    t.b.settings.marked_unit = "1";
    t.place(1, 10, 10, 2);
    t.unit(1).is_queen = -1;
    m_forward(t.b);
    EXPECT_EQ(host.sprites(), (std::vector<int>{22 + 1, 16, 20}));
    host.calls.clear();
    t.b.cur_unit = 2;  // neither marked nor a queen
    t.place(2, 10, 12, 2);
    m_forward(t.b);
    EXPECT_EQ(host.sprites(), (std::vector<int>{23}));
}

TEST(Movement, TextOnlyViewDrawsNothingButKeepsTheMineRecord) {
    TestBattle t(1);
    DrawingHost host;
    t.b.host = &host;
    t.place(1, 5, 5, 2);
    t.unit(1).laying_mines = 1;
    t.unit(1).ammo = 4;
    t.records();
    m_forward(t.b);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(t.records(), lines({"C 0 F 5  5", "C 0 B 5  5"}));
}

}  // namespace
}  // namespace zentak

#include "language/read_code.h"

namespace zentak {
namespace {

// A mine layer as players write it: each move ends the click and leaves a mine.
TEST(MovementProgram, LayMinesOnAndMoveForward) {
    TestBattle t(1);
    t.place(1, 5, 5, 3);
    t.program(1, "lay mines on\nmove forward\nmove forward\n");
    t.records();
    const int ammo = t.unit(1).ammo, fuel = t.unit(1).fuel;
    t.b.cur_unit = 1;
    // Each move ends its click; run clicks until the unit stands two cells on.
    for (int click = 0; click < 4 && !(cell_of(t.b, 1) == Cell{5, 7}); ++click) read_code(t.b);
    EXPECT_EQ(t.records(), lines({"C 0 F 5  6", "C 0 B 5  5", "C 0 F 5  6", "C 0 B 5  6"}));
    EXPECT_EQ(t.unit(1).ammo, ammo - 2);  // ammo_cost(2) of the reference tables, per move
    EXPECT_EQ(t.unit(1).fuel, fuel - 2);
    EXPECT_EQ(t.b.arena_grid[5][5], kMine);
    EXPECT_EQ(t.b.arena_grid[5][6], kMine);
    EXPECT_EQ(t.b.arena_grid[5][7], 1);
}

TEST(MovementProgram, BumpTestSeesTheLastMove) {
    TestBattle t(1);
    t.place(1, 1, 5, 4);  // facing the west wall
    t.program(1, "move forward\nif bump barrier then turn right\n");
    t.b.cur_unit = 1;
    read_code(t.b);
    EXPECT_EQ(t.unit(1).bumped, 1);
    EXPECT_EQ(t.unit(1).heading, 4);  // the move used the click
    read_code(t.b);
    EXPECT_EQ(t.unit(1).heading, 1);
}

}  // namespace
}  // namespace zentak
