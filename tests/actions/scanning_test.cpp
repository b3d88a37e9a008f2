// Scan commands and the nearest enemy / friend search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/scanning.h"
#include "support/test_support.h"

namespace zentak {
namespace {

using testing::DrawingHost;
using testing::TestBattle;

// What stands where, relative to the scanning unit at (10, 10).
// 'E' enemy (slot 2), 'e' a second enemy (slot 4), 'R' friend (slot 3),
// 'r' cloaked friend, 'M' mine, 'F' flag, 'B' barrier, 'C' cloaked enemy (slot 2).
struct Thing {
    // Offsets from the scanning unit at (10, 10); put adds them, so {-3, 2} lands on cell (7, 12).
    // The letter follows the legend above, and put ignores any other letter.
    int dx, dy;
    char what;
};

// One scanner run: the line, unit 1's heading, what is placed around it, the expected scan_result,
// and the expected record without its trailing "\r\n", which ResultRecordAndCost appends.
struct ScanCase {
    const char* line;
    int heading;
    std::vector<Thing> things;
    const char* result;
    const char* record;
};

// googletest finds this PrintTo by argument lookup and uses it to name a failing parameter by its
// line and heading instead of dumping the struct's bytes.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << '"' << c.line << "\" heading " << c.heading; }

// Four units: 1 scans, 2 and 4 are enemies, 3 shares unit 1's IFF code.
struct ScanBattle : TestBattle {
    // Slots 2, 3 and 4 are parked at (36, 25), (39, 25) and (42, 25), out of reach of the short
    // scans around (10, 10), until put moves one of them. The closing records() call drains the
    // placement records, so a test's later records() shows only what the scan wrote.
    ScanBattle() : TestBattle(4) {
        // Sharing unit 1's IFF code is what makes slot 3 read as "friend" to the scans and to the
        // friend search in cscan.
        unit(3).iff_code = unit(1).iff_code;
        place(1, 10, 10, 1);
        for (int s = 2; s <= 4; ++s) place(s, 30 + 3 * s, 25, 1);  // far away
        records();
    }
    // 'E' and 'C' both move slot 2, and 'R' and 'r' both move slot 3, so a case uses at most one
    // letter of each pair. Cloaking is marked by setting cloaked to -1.
    void put(const Thing& t) {
        const int x = 10 + t.dx, y = 10 + t.dy;
        switch (t.what) {
            case 'E': place(2, x, y, 1); break;
            case 'C': place(2, x, y, 1); unit(2).cloaked = -1; break;
            case 'e': place(4, x, y, 1); break;
            case 'R': place(3, x, y, 1); break;
            case 'r': place(3, x, y, 1); unit(3).cloaked = -1; break;
            case 'M': set_cell(x, y, kMine); break;
            case 'F': set_cell(x, y, kFlag); break;
            case 'B': set_cell(x, y, kBarrier); break;
            default: break;
        }
    }
    void scan(const std::string& line) {
        b.cur_line = line;
        scanner(b);
    }
};

class Scans : public ::testing::TestWithParam<ScanCase> {};

// click_tenths starts at 3 and must end at 5, so each scan in these tables adds two tenths to what
// is already counted instead of resetting the count.
TEST_P(Scans, ResultRecordAndCost) {
    const ScanCase& c = GetParam();
    ScanBattle t;
    t.unit(1).heading = static_cast<int16_t>(c.heading);
    for (const Thing& th : c.things) t.put(th);
    t.b.click_tenths = 3;
    t.scan(c.line);
    EXPECT_EQ(t.unit(1).scan_result, c.result);
    EXPECT_EQ(t.records(), std::string(c.record) + "\r\n");
    EXPECT_EQ(t.b.click_tenths, 5);
}

// Heading 1 faces north. Precedence runs unit, then mine, then flag, then barrier: with a mine N,
// a flag N and a barrier W the result is "mine". Among units the later neighbour in N..NW order
// wins, so a friend NW beats an enemy N. Cross scan sees only N, E, S and W, so an enemy NE is
// missed. Corner scan sees only the diagonals, so an enemy N is missed.
INSTANTIATE_TEST_SUITE_P(
    Perimeter, Scans,
    ::testing::Values(
        // A unit outranks everything; among units the last in N..NW order.
        ScanCase{"scan perimeter", 1, {{0, -1, 'M'}, {-1, 1, 'E'}}, "enemy", "C 0 S 1  0"},
        ScanCase{"scan perimeter", 1, {{0, -1, 'R'}, {-1, 0, 'E'}}, "enemy", "C 0 S 1  0"},
        ScanCase{"scan perimeter", 1, {{-1, -1, 'R'}, {0, -1, 'E'}}, "friend", "C 0 S 1  0"},
        ScanCase{"scan perimeter", 1, {{1, 1, 'M'}, {0, -1, 'F'}, {-1, 0, 'B'}}, "mine", "C 0 S 1  0"},
        ScanCase{"scan perimeter", 1, {{1, 0, 'F'}, {0, 1, 'B'}}, "flag", "C 0 S 1  0"},
        ScanCase{"scan perimeter", 1, {{1, -1, 'B'}}, "barrier", "C 0 S 1  0"},
        ScanCase{"scan perimeter", 1, {}, "nothing", "C 0 S 1  0"},
        // Cloaking hides from no scan.
        ScanCase{"scan perimeter", 1, {{0, 1, 'C'}}, "enemy", "C 0 S 1  0"},
        ScanCase{"cross scan", 1, {{1, -1, 'E'}}, "nothing", "C 0 S 4  0"},
        ScanCase{"cross scan", 1, {{1, 0, 'E'}, {0, -1, 'M'}}, "enemy", "C 0 S 4  0"},
        ScanCase{"corner scan", 1, {{1, -1, 'E'}}, "enemy", "C 0 S 5  0"},
        ScanCase{"corner scan", 1, {{0, -1, 'E'}, {-1, 1, 'F'}}, "flag", "C 0 S 5  0"}));

// Positions are numbered from north clockwise: N 1, NE 2, E 3, SE 4, S 5, SW 6, W 7, NW 8.
// Position 9 finds nothing, and a non-numeric position records 0. Relative scans turn the number
// by the heading: heading 3 and relative 3 record 7 (west), and heading 4 and relative 8 record 6.
// Column 0 is the barrier ring, while x 45 and out-of-grid coordinates read "nothing".
INSTANTIATE_TEST_SUITE_P(
    Cells, Scans,
    ::testing::Values(
        ScanCase{"scan position 3", 1, {{1, 0, 'E'}}, "enemy", "C 0 S 2  3"},
        ScanCase{"scan position 6", 1, {{-1, 1, 'M'}, {1, 0, 'E'}}, "mine", "C 0 S 2  6"},
        ScanCase{"scan position 9", 1, {{0, -1, 'E'}}, "nothing", "C 0 S 2  9"},
        ScanCase{"scan position x", 1, {{0, -1, 'E'}}, "nothing", "C 0 S 2  0"},
        // Relative: 1 ahead, 3 right, 5 behind, 7 left of the heading.
        ScanCase{"scan relative 3", 3, {{-1, 0, 'E'}}, "enemy", "C 0 S 2  7"},
        ScanCase{"scan relative 1", 2, {{1, 0, 'R'}}, "friend", "C 0 S 2  3"},
        ScanCase{"scan relative 5", 4, {{1, 0, 'E'}}, "enemy", "C 0 S 2  3"},
        ScanCase{"scan relative 8", 4, {{-1, -1, 'F'}}, "nothing", "C 0 S 2  6"},
        ScanCase{"scan relative 8", 4, {{-1, 1, 'F'}}, "flag", "C 0 S 2  6"},
        // GPS: absolute cells; its own cell is a friend.
        ScanCase{"gps scan x 10 y 10", 1, {}, "friend", "C 0 S 3  0"},
        ScanCase{"gps scan x 7 y 12", 1, {{-3, 2, 'M'}}, "mine", "C 0 S 3  0"},
        ScanCase{"gps scan x 7 y 12", 1, {{-3, 2, 'E'}}, "enemy", "C 0 S 3  0"},
        ScanCase{"gps scan x 0 y 12", 1, {}, "barrier", "C 0 S 3  0"},
        ScanCase{"gps scan x 99 y 99", 1, {}, "nothing", "C 0 S 3  0"},
        ScanCase{"gps scan x -5 y -9", 1, {}, "nothing", "C 0 S 3  0"},
        ScanCase{"gps scan x 45 y 10", 1, {}, "nothing", "C 0 S 3  0"}));

// Scan forward reaches five cells: an enemy five cells east is found, one six cells east is not.
// The first thing on the ray decides the result, so a mine before an enemy reads "mine". Long
// range scan reaches beyond five cells; facing north across open floor it meets the ring and reads
// "barrier". Left and right turn with the heading: facing west, left looks south.
INSTANTIATE_TEST_SUITE_P(
    Rays, Scans,
    ::testing::Values(
        ScanCase{"scan forward", 1, {{0, -3, 'B'}}, "barrier", "C 0 S 6  0"},
        ScanCase{"scan forward", 2, {{6, 0, 'E'}}, "nothing", "C 0 S 6  0"},
        ScanCase{"scan forward", 2, {{5, 0, 'E'}}, "enemy", "C 0 S 6  0"},
        ScanCase{"scan forward", 2, {{1, 0, 'M'}, {2, 0, 'E'}}, "mine", "C 0 S 6  0"},
        ScanCase{"scan forward", 2, {{1, 0, 'E'}, {2, 0, 'M'}}, "enemy", "C 0 S 6  0"},
        ScanCase{"scan forward", 2, {{4, 0, 'C'}}, "enemy", "C 0 S 6  0"},
        ScanCase{"long range scan", 2, {{6, 0, 'E'}}, "enemy", "C 0 S 9  0"},
        ScanCase{"long range scan", 1, {}, "barrier", "C 0 S 9  0"},
        ScanCase{"long range scan", 3, {{0, 15, 'R'}}, "friend", "C 0 S 9  0"},
        ScanCase{"scan left", 1, {{-2, 0, 'E'}, {2, 0, 'F'}}, "enemy", "C 0 S 7  0"},
        ScanCase{"scan right", 1, {{-2, 0, 'E'}, {2, 0, 'F'}}, "flag", "C 0 S 8  0"},
        ScanCase{"scan left", 4, {{0, 3, 'R'}}, "friend", "C 0 S 7  0"},
        ScanCase{"scan right", 4, {{0, 3, 'R'}}, "nothing", "C 0 S 8  0"}));

// The grid cell four cells ahead holds 1, unit 1's own slot number. Long range scan reports that
// cell as "self", while scan forward reports the same cell as "friend".
TEST(Scanning, LongRangeScanReportsSelfOnItsOwnSlot) {
    ScanBattle t;
    t.unit(1).heading = 2;
    t.set_cell(14, 10, 1);  // its own slot number ahead
    t.scan("long range scan");
    EXPECT_EQ(t.unit(1).scan_result, "self");
    t.scan("scan forward");
    EXPECT_EQ(t.unit(1).scan_result, "friend");
}

// These lines only contain scan words, so they cost nothing and record nothing. A non-matching
// line keeps an existing result, "enemy" here, and writes "nothing" only when scan_result was
// empty.
TEST(Scanning, LinesThatAreNoScanCommandCostNothing) {
    for (const char* line : {"if scan found enemy then fire weapon", "scan perimeters", "scan", "scan forward now"}) {
        ScanBattle t;
        t.put({1, 0, 'E'});
        t.unit(1).scan_result = "enemy";
        t.scan(line);
        EXPECT_EQ(t.unit(1).scan_result, "enemy") << line;
        EXPECT_EQ(t.b.click_tenths, 0) << line;
        EXPECT_EQ(t.records(), "") << line;
        t.unit(1).scan_result = "";
        t.scan(line);
        EXPECT_EQ(t.unit(1).scan_result, "nothing") << line;
    }
}

// The unit stands at (40, 10) facing east, with the ring opened at (44, 10) and a barrier at (45,
// 10). Long range scan does not report that barrier beyond the gap. From the gap itself, the ray
// and the east cell read "nothing", while perimeter still finds the ring cells at (44, 9) and (44,
// 11).
TEST(Scanning, BrokenWallRingReadsNothingBeyondTheArena) {
    ScanBattle t;
    t.place(1, 40, 10, 2);
    t.set_cell(44, 10, kFloor);
    t.set_cell(45, 10, kBarrier);  // grid column beyond the arena
    t.scan("long range scan");
    EXPECT_EQ(t.unit(1).scan_result, "nothing");
    // Standing on the gap itself, the scans see nothing outside.
    t.place(1, 44, 10, 2);
    t.scan("scan forward");
    EXPECT_EQ(t.unit(1).scan_result, "nothing");
    t.scan("scan position 3");
    EXPECT_EQ(t.unit(1).scan_result, "nothing");
    t.scan("scan perimeter");
    EXPECT_EQ(t.unit(1).scan_result, "barrier");  // the ring to the north and south
}

// The watch line appears only when the marked unit setting names slot 1 and that unit has debug_on
// set.
TEST(Scanning, DebugWatchGetsTheIdentifiedLine) {
    ScanBattle t;
    t.b.settings.marked_unit = "1";
    t.unit(1).debug_on = 1;
    t.put({0, -1, 'E'});
    t.scan("scan forward");
    EXPECT_NE(t.b.watch_text.find(">>> scan identified: enemy\r\n"), std::string::npos) << t.b.watch_text;
}

// calls is the exact sequence the DrawingHost must receive in the 2D bird's-eye view, and an empty
// list means nothing is drawn.
struct EffectCase {
    const char* line;
    int heading;
    std::vector<Thing> things;
    std::vector<DrawingHost::Call> calls;
};

void PrintTo(const EffectCase& c, std::ostream* os) { *os << '"' << c.line << "\" heading " << c.heading; }

class ScanEffects : public ::testing::TestWithParam<EffectCase> {};

// The cases with no calls are a cell scan that finds a mine, a GPS point outside the grid (x 60)
// and a right scan that finds a flag.
TEST_P(ScanEffects, EffectIsDrawnAndRemoved) {
    const EffectCase& c = GetParam();
    ScanBattle t;
    DrawingHost host;
    t.b.host = &host;
    t.b.settings.view_mode = ViewMode::BirdsEye2D;
    t.unit(1).heading = static_cast<int16_t>(c.heading);
    for (const Thing& th : c.things) t.put(th);
    t.scan(c.line);
    EXPECT_EQ(host.calls, c.calls);
}

// Cell (x, y) at 640x480 as a sprite or restore call.
DrawingHost::Call at(const char* what, int id, int x, int y) { return {what, id, x * 13, y * 12, 13, 12}; }

// Perimeter saves and draws one 39x36 block, three cells of 13x12, from the NW neighbour (9, 9),
// then puts it back. Ray scans mark only the first cell along the ray, even when the enemy is
// three cells away, and then restore it.
INSTANTIATE_TEST_SUITE_P(
    Scanning, ScanEffects,
    ::testing::Values(
        EffectCase{"scan perimeter", 1, {{1, 0, 'E'}},
                   {{"save", 0, 9 * 13, 9 * 12, 39, 36}, {"sprite", 49, 9 * 13, 9 * 12, 39, 36}, {"putback", 0, 0, 0, 0, 0}}},
        EffectCase{"scan position 3", 1, {}, {at("sprite", 19, 11, 10), at("restore", 0, 11, 10)}},
        EffectCase{"scan position 3", 1, {{1, 0, 'M'}}, {}},
        EffectCase{"cross scan", 1, {{0, -1, 'E'}},
                   {at("sprite", 19, 11, 10), at("sprite", 19, 10, 11), at("sprite", 19, 9, 10),
                    at("restore", 0, 11, 10), at("restore", 0, 10, 11), at("restore", 0, 9, 10)}},
        EffectCase{"gps scan x 3 y 4", 1, {}, {at("sprite", 19, 3, 4), at("restore", 0, 3, 4)}},
        EffectCase{"gps scan x 60 y 4", 1, {}, {}},
        EffectCase{"scan forward", 1, {}, {at("sprite", 6, 10, 9), at("restore", 0, 10, 9)}},
        EffectCase{"scan forward", 2, {{3, 0, 'E'}}, {at("sprite", 7, 11, 10), at("restore", 0, 11, 10)}},
        EffectCase{"long range scan", 3, {}, {at("sprite", 8, 10, 11), at("restore", 0, 10, 11)}},
        EffectCase{"scan left", 1, {}, {at("sprite", 9, 9, 10), at("restore", 0, 9, 10)}},
        EffectCase{"scan right", 1, {{1, 0, 'F'}}, {}}));

// With 17x15 pictures, a cell mark is 17x15 and the perimeter block is 51x45 (3 x 17 by 3 x 15),
// while positions stay multiples of 13 and 12.
TEST(Scanning, EffectsAreDrawnAtTheSizeOfTheCellPictures) {
    // After the window is resized the pictures have the new cell size while
    // the battle keeps counting in its own cells: marks and blocks take the
    // picture size, at the battle's cell positions.
    ScanBattle t;
    DrawingHost host;
    t.b.host = &host;
    t.b.settings.view_mode = ViewMode::BirdsEye2D;
    t.b.cell_px_w = 17;
    t.b.cell_px_h = 15;
    t.scan("scan position 3");
    t.scan("scan perimeter");
    t.scan("scan forward");
    const std::vector<DrawingHost::Call> expected = {
        {"sprite", 19, 11 * 13, 10 * 12, 17, 15}, {"restore", 0, 11 * 13, 10 * 12, 17, 15},
        {"save", 0, 9 * 13, 9 * 12, 51, 45},      {"sprite", 49, 9 * 13, 9 * 12, 51, 45},
        {"putback", 0, 0, 0, 0, 0},               {"sprite", 6, 10 * 13, 9 * 12, 17, 15},
        {"restore", 0, 10 * 13, 9 * 12, 17, 15},
    };
    EXPECT_EQ(host.calls, expected);
}

// mode is written to nearest_mode, with 1 for enemies and 2 for friends. nearest is the slot cscan
// must leave in nearest_unit, and 0 means none was found.
struct NearestCase {
    const char* name;
    int mode;
    std::vector<Thing> things;
    int nearest;
};

void PrintTo(const NearestCase& c, std::ostream* os) { *os << c.name; }

class Nearest : public ::testing::TestWithParam<NearestCase> {};

// nearest_unit is preset to 9, so a case expecting 0 shows that cscan overwrites it rather than
// leaving the old value.
TEST_P(Nearest, CscanFindsTheNearestQualifyingUnit) {
    const NearestCase& c = GetParam();
    ScanBattle t;
    for (const Thing& th : c.things) t.put(th);
    t.b.nearest_mode = static_cast<int16_t>(c.mode);
    t.b.nearest_unit = 9;
    cscan(t.b);
    EXPECT_EQ(t.b.nearest_unit, c.nearest) << c.name;
}

// Distance is counted in pixels: an enemy one column east is 13 pixels away, an enemy one row
// south is 12, so slot 4 wins. At -2 and +2 columns both enemies are 26 pixels away, and the tie
// keeps slot 2. The enemy search skips cloaked units, while the friend search finds them.
INSTANTIATE_TEST_SUITE_P(
    Scanning, Nearest,
    ::testing::Values(
        // A column weighs 13 pixels, a row 12.
        NearestCase{"row beats column", 1, {{1, 0, 'E'}, {0, 1, 'e'}}, 4},
        // Equal pixel distance: the lower slot stays.
        NearestCase{"tie", 1, {{-2, 0, 'e'}, {2, 0, 'E'}}, 2},
        NearestCase{"cloaked enemy skipped", 1, {{1, 0, 'C'}, {5, 5, 'e'}}, 4},
        NearestCase{"friend is no enemy", 1, {{1, 0, 'R'}, {5, 5, 'e'}}, 4},
        NearestCase{"friend search", 2, {{1, 0, 'E'}, {5, 5, 'R'}}, 3},
        NearestCase{"cloaked friend found", 2, {{5, 5, 'r'}}, 3},
        NearestCase{"other mode", 3, {{1, 0, 'E'}}, 0}));

// Both enemies die in turn, and the result falls to 0. Unit 3 stays parked at (39, 25) and
// cloaked, yet the friend search still returns it.
TEST(Scanning, CscanSkipsTheDeadAndEmptySlots) {
    ScanBattle t;
    t.put({1, 0, 'E'});
    t.put({3, 0, 'e'});
    t.unit(2).is_dead = 1;
    t.b.nearest_mode = 1;
    cscan(t.b);
    EXPECT_EQ(t.b.nearest_unit, 4);
    t.unit(4).is_dead = 1;
    cscan(t.b);
    EXPECT_EQ(t.b.nearest_unit, 0);  // slots 5..10 hold no unit
    t.unit(3).cloaked = -1;
    t.b.nearest_mode = 2;
    cscan(t.b);
    EXPECT_EQ(t.b.nearest_unit, 3);
}

}  // namespace
}  // namespace zentak

#include "language/read_code.h"

namespace zentak {
namespace {

// The scan as players write it: the result steers the next lines.
TEST(ScanningProgram, ScanResultSteersTheProgram) {
    // Each line of the program costs time: the scan and the if are always run, and whether the
    // move fits in the same click depends on the branch taken.
    const std::string program =
        "scan perimeter\n"
        "if scan found enemy then turn right\n"
        "move forward\n";
    struct Case {
        bool enemy_east;
        std::string records;  // of the first turn
        int heading;
        Cell cell;
    };
    // In the first case unit 1 faces south (3) and turns right to face west (4) without moving. In
    // the second it moves one cell south, from (5, 5) to (5, 6).
    const Case cases[] = {
        // An enemy ends the click with the turn; the move waits for the next click.
        {true, "C 0 S 1  0\r\nC 0 R 5  5\r\n", 4, {5, 5}},
        // Nothing found: the scan and the test leave room for the move.
        {false, "C 0 S 1  0\r\nC 0 F 5  6\r\n", 3, {5, 6}},
    };
    for (const Case& c : cases) {
        TestBattle t(2);
        t.place(1, 5, 5, 3);
        if (c.enemy_east) t.place(2, 6, 5, 1);
        else t.place(2, 20, 20, 1);
        t.program(1, program);
        t.records();
        t.b.cur_unit = 1;
        read_code(t.b);
        EXPECT_EQ(t.records(), c.records);
        EXPECT_EQ(t.unit(1).scan_result, c.enemy_east ? "enemy" : "nothing");
        EXPECT_EQ(t.unit(1).heading, c.heading);
        // cell_of reads unit 1's position back as a Cell, compared to {x, y}.
        EXPECT_EQ(cell_of(t.b, 1), c.cell);
    }
}

}  // namespace
}  // namespace zentak
