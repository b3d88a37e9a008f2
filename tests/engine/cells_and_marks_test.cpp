// The cell of a unit, the marked slot and the watch entry in two parts:
// small services asked for on every program line, worked out directly in the
// usual cases and by the general rules otherwise.
#include <gtest/gtest.h>

#include "engine/battle.h"
#include "engine/services.h"
#include "support/test_support.h"
#include "util/numtext.h"

using namespace zentak;
using namespace zentak::testing;

TEST(CellOf, HalvesGoToTheEvenCell) {
    struct Case { int16_t px; int16_t cell; int expected; };
    const Case cases[] = {
        {0, 12, 0},    {5, 12, 0},    {6, 12, 0},    {7, 12, 1},  {18, 12, 2},  {30, 12, 2},
        {42, 12, 4},   {13, 13, 1},   {19, 13, 1},   {20, 13, 2}, {-6, 12, 0},  {-7, 12, -1},
        {-18, 12, -2}, {-30, 12, -2}, {100, -12, -8}, {30, -12, -2}, {32767, 13, 2521},
    };
    for (const Case& c : cases) {
        TestBattle t;
        t.b.cell_w = c.cell;
        t.b.cell_h = c.cell;
        t.unit(1).pos_x = c.px;
        t.unit(1).pos_y = c.px;
        const Cell got = cell_of(t.b, 1);
        EXPECT_EQ(got.x, c.expected) << c.px << " / " << c.cell;
        EXPECT_EQ(got.y, c.expected) << c.px << " / " << c.cell;
    }
}

TEST(CellOf, AgreesWithTheRoundingRuleForEveryPosition) {
    TestBattle t;
    for (const int16_t cell : {int16_t{1}, int16_t{7}, int16_t{12}, int16_t{13}, int16_t{16}, int16_t{-5}}) {
        t.b.cell_w = cell;
        t.b.cell_h = cell;
        for (int px = -32768; px <= 32767; ++px) {
            t.unit(1).pos_x = static_cast<int16_t>(px);
            const int rule = static_cast<int>(round_half_even(static_cast<double>(px) / cell));
            ASSERT_EQ(cell_of(t.b, 1).x, rule) << px << " / " << cell;
        }
    }
}

TEST(CellOf, NoCellSizeGivesTheCorner) {
    TestBattle t;
    t.unit(1).pos_x = 50;
    t.unit(1).pos_y = 50;
    t.b.cell_w = 0;
    EXPECT_EQ(cell_of(t.b, 1), (Cell{0, 0}));
}

TEST(MarkedSlot, ReadsTheSettingText) {
    struct Case { const char* text; int slot; };
    const Case cases[] = {
        {"1", 1},  {"10", 10}, {"07", 7},   {"0", 0},     {"", 0},
        {" 3", 3}, {"4 ", 4},  {"2x", 2},   {"abc", 0},   {"2.5", 2},  // halves to even
        {"&H5", 5}, {"-1", -1}, {"99999", 1},  // too large for the field: the first slot stays
    };
    for (const Case& c : cases) {
        TestBattle t;
        t.b.settings.marked_unit = c.text;
        EXPECT_EQ(marked_slot(t.b), c.slot) << "\"" << c.text << "\"";
    }
}

TEST(Watch, ALineInTwoPartsIsRecordedAsOne) {
    std::string entries[2];
    for (int i = 0; i < 2; ++i) {
        TestBattle t;
        t.b.settings.marked_unit = "1";
        t.b.cur_unit = 1;
        t.unit(1).debug_on = 1;
        t.b.click_label = make_click_label(3);
        t.b.cur_line = "scan forward";
        if (i == 0)
            watch(t.b, ">>> scan identified: enemy");
        else
            watch(t.b, ">>> scan identified: ", "enemy");
        EXPECT_EQ(t.b.watch_line, ">>> scan identified: enemy");
        entries[i] = t.b.watch_text;
    }
    EXPECT_FALSE(entries[0].empty());
    EXPECT_EQ(entries[0], entries[1]);
}

TEST(PutOnCell, WritesTheUnitsCellOnlyInsideTheGrid) {
    // Every pass of a line puts the running unit on its cell, through the
    // slot's memo: the cell it writes (none outside the grid array) must be
    // the one set_cell would write, the first time and when asked again.
    struct Case { int16_t px, py, cw, ch; int x, y; };  // x < 0: nothing written
    const Case cases[] = {
        {26, 24, 13, 12, 2, 2},
        {13 * 45, 12 * 33, 13, 12, 45, 33},  // the grid's last cell
        {13 * 46, 12, 13, 12, -1, -1},       // past the grid's width
        {-100, 24, 13, 12, -1, -1},          // before its start
        {26, 12 * 34, 13, 12, -1, -1},       // past its height
        {50, 50, 0, 12, 0, 0},               // no cell size: the corner
        {0, 0, 0, 0, 0, 0},                  // the memo's first state
    };
    for (const Case& c : cases) {
        TestBattle t;
        t.b.cell_w = c.cw;
        t.b.cell_h = c.ch;
        t.unit(3).pos_x = c.px;
        t.unit(3).pos_y = c.py;
        for (int time = 0; time < 2; ++time) {
            for (auto& column : t.b.arena_grid)
                for (int16_t& cell : column) cell = kFloor;
            put_on_cell(t.b, t.unit(3), 3);
            int written = 0;
            for (int x = 0; x < kGridW; ++x)
                for (int y = 0; y < kGridH; ++y)
                    if (t.b.arena_grid[x][y] == 3) {
                        ++written;
                        EXPECT_EQ(x, c.x) << c.px << "," << c.py;
                        EXPECT_EQ(y, c.y) << c.px << "," << c.py;
                    }
            EXPECT_EQ(written, c.x < 0 ? 0 : 1) << c.px << "," << c.py << " time " << time;
        }
    }
    // The unit moves: the memo follows it.
    TestBattle t;
    t.unit(3).pos_x = static_cast<int16_t>(t.b.cell_w * 4);
    t.unit(3).pos_y = static_cast<int16_t>(t.b.cell_h * 5);
    put_on_cell(t.b, t.unit(3), 3);
    EXPECT_EQ(t.b.arena_grid[4][5], 3);
    t.unit(3).pos_x = static_cast<int16_t>(t.b.cell_w * 7);
    put_on_cell(t.b, t.unit(3), 3);
    EXPECT_EQ(t.b.arena_grid[7][5], 3);
}
