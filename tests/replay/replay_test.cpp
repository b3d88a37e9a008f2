/*
 * Checks the replay player against recordings built in memory. After start, ReplayPlayer turns
 * each click frame into drawing operations, one slot at a time through draw_record, with end_click
 * closing each click. Film builds frames that copy the previous one, and play drives the player
 * the way a viewer would. cells_of reduces an operation list to what each cell finally shows, so
 * different paths to the same picture can be compared. Map letters, mines, flags, circles,
 * missiles, captions and jumping to a click are each covered.
 */
#include "replay/replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "util/text.h"

namespace zentak {
namespace {

// A recording built click by click: every slot empty (dead) unless a test
// puts a unit in it.
struct Film {
    Recording rec;
    Film() {
        rec.map_file = "maps\\open.map";
        rec.node_x = 22;
        rec.node_y = 15;
    }
    // A new click block copying the previous one, for battle `battle`.
    ClickFrame& click(int battle = 1) {
        // A new frame starts as a copy of the last, so units keep their place and status. But
        // every action is reset to 0 and the battle number is replaced, so a lasting action must
        // be set again on each click.
        ClickFrame f = rec.frames.empty() ? ClickFrame{} : rec.frames.back();
        for (UnitSnapshot& u : f.units) {
            u.battle_number = battle;
            u.action = 0;
        }
        rec.frames.push_back(f);
        return rec.frames.back();
    }
    // Slots are counted from 1 here, while units is indexed from 0.
    static UnitSnapshot& unit(ClickFrame& f, int slot) { return f.units[static_cast<size_t>(slot - 1)]; }
    static void walk(ClickFrame& f, int slot, double col, double row, int heading = 2) {
        UnitSnapshot& u = unit(f, slot);
        // Status 0 marks the unit alive.
        u.status = 0;
        u.heading = heading;
        u.col = col;
        u.row = row;
        u.unit_name = "#0" + std::to_string(slot) + " Unit";
    }
};

// Draws the first `frames` clicks as a viewer would, all slots per click and then end_click. The
// result holds every operation, including those from start.
std::vector<ReplayOp> play(ReplayPlayer& p, size_t frames) {
    std::vector<ReplayOp> ops = p.start();
    for (size_t f = 0; f < frames; ++f) {
        for (int s = 1; s <= kMaxUnits; ++s) p.draw_record(f, s, ops);
        p.end_click();
    }
    return ops;
}

size_t count_sprite(const std::vector<ReplayOp>& ops, int sprite, double col, double row) {
    return static_cast<size_t>(std::count_if(ops.begin(), ops.end(), [&](const ReplayOp& o) {
        return o.kind == ReplayOpKind::Sprite && o.sprite == sprite && o.col == col && o.row == row;
    }));
}

// What a picture shows in each cell once the operations are carried out:
// the last thing drawn there (enough to compare whole-cell drawings).
std::map<std::pair<double, double>, std::vector<ReplayOp>> cells_of(const std::vector<ReplayOp>& ops) {
    std::map<std::pair<double, double>, std::vector<ReplayOp>> cells;
    for (const ReplayOp& o : ops) {
        if (o.kind == ReplayOpKind::Clear) {
            cells.clear();
            continue;
        }
        auto& c = cells[{o.col, o.row}];
        // A black fill or a sprite covers the whole cell, so what was there is dropped. The fill
        // itself leaves nothing, while circles and other marks stack on the sprite below.
        if (o.kind == ReplayOpKind::FillBlack || o.kind == ReplayOpKind::Sprite) c.clear();
        if (o.kind != ReplayOpKind::FillBlack) c.push_back(o);
    }
    // Cells emptied by a fill are removed, so two pictures compare equal whether or not a black
    // fill was ever drawn there.
    for (auto it = cells.begin(); it != cells.end();) it = it->second.empty() ? cells.erase(it) : std::next(it);
    return cells;
}

// Row 3 reads "0H V1 8F9Z0". H, V, 1 and 8 at columns 1, 3, 4 and 6 draw sprite 25; F at 7 draws
// 16; and 9 at 8 draws 22. The 0s, blanks and Z draw nothing, giving six operations in all.
TEST(Replay, MapLettersBecomeBlocksFlagsAndMines) {
    std::string text;
    for (int y = 0; y < 32; ++y) {
        std::string row(45, '0');
        if (y == 3) row = std::string("0H V1 8F9Z0") + std::string(34, ' ');
        text += row + "\r\n";
    }
    const std::vector<ReplayOp> ops = replay_map_ops(read_map_text(text));
    ASSERT_EQ(ops.size(), 6u);
    const std::pair<int, int> expected[] = {{1, 25}, {3, 25}, {4, 25}, {6, 25}, {7, 16}, {8, 22}};
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(ops[k].col, expected[k].first);
        EXPECT_EQ(ops[k].row, 3);
        EXPECT_EQ(ops[k].sprite, expected[k].second);
    }
}

// Battles 1 to 3 have 2, 3 and 4 clicks, nine frames in all. The caption counts clicks within the
// battle, and the first frame of each battle (0, 2 and 5) opens with a Clear.
TEST(Replay, ThreeBattlesShowTheirNumbersAndRestartTheClickCount) {
    Film film;
    for (int battle = 1; battle <= 3; ++battle)
        for (int c = 0; c < battle + 1; ++c) Film::walk(film.click(battle), 1, 5 + c, 5);
    ReplayPlayer p(film.rec, std::nullopt);
    std::vector<ReplayOp> ops = p.start();
    std::vector<std::pair<int, std::string>> seen;
    for (size_t f = 0; f < film.rec.frames.size(); ++f) {
        ops.clear();
        for (int s = 1; s <= kMaxUnits; ++s) p.draw_record(f, s, ops);
        p.end_click();
        seen.push_back({p.battle_number(), p.caption()});
        // A new battle starts with a cleared picture.
        EXPECT_EQ(ops.front().kind == ReplayOpKind::Clear, f == 0 || f == 2 || f == 5) << f;
    }
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "Battle Replay   Click:1"}, {1, "Battle Replay   Click:2"}, {2, "Battle Replay   Click:1"},
        {2, "Battle Replay   Click:2"}, {2, "Battle Replay   Click:3"}, {3, "Battle Replay   Click:1"},
        {3, "Battle Replay   Click:2"}, {3, "Battle Replay   Click:3"}, {3, "Battle Replay   Click:4"},
    };
    EXPECT_EQ(seen, expected);
}

// The unit walks from column 5 to 8, with action 3 on the three moving clicks. Each cell it
// leaves, 5 through 7, shows a mine, while 8 shows the unit facing east (kUnit[2]). The last click
// stands still and lays nothing more.
TEST(Replay, AMineLayerLeavesAMineInEveryCellItLeaves) {
    Film film;
    Film::walk(film.click(), 1, 5, 5);
    for (int c = 6; c <= 8; ++c) {
        ClickFrame& f = film.click();
        Film::walk(f, 1, c, 5);
        Film::unit(f, 1).action = 3;
    }
    ClickFrame& still = film.click();  // stands still: nothing more is laid
    Film::unit(still, 1).action = 3;
    ReplayPlayer p(film.rec, std::nullopt);
    const auto cells = cells_of(play(p, film.rec.frames.size()));
    for (int c = 5; c <= 7; ++c) {
        auto it = cells.find({c, 5});
        ASSERT_NE(it, cells.end()) << c;
        EXPECT_EQ(it->second.front().sprite, replay_sprite::kMine) << c;
    }
    EXPECT_EQ(cells.at({8, 5}).front().sprite, replay_sprite::kUnit[2]);
    // Walking without laying mines leaves black cells.
    Film plain;
    Film::walk(plain.click(), 1, 5, 5);
    Film::walk(plain.click(), 1, 6, 5);
    ReplayPlayer q(plain.rec, std::nullopt);
    // Without action 3, the cell left behind is blackened, and cells_of drops it.
    EXPECT_EQ(cells_of(play(q, 2)).count({5, 5}), 0u);
}

// Slot 3 is alive in the first frame and dead for the next four, yet its flag at (10, 7) is drawn
// only once. Its option button goes from White to Standard and keeps the caption from its living
// frame, while slot 4, never alive, starts LightGreen.
TEST(Replay, ADeadUnitsFlagIsDrawnOnceAndItsButtonTurnsPlain) {
    Film film;
    Film::walk(film.click(), 3, 10, 7);
    for (int c = 0; c < 4; ++c) Film::unit(film.click(), 3).status = 1;
    ReplayPlayer p(film.rec, std::nullopt);
    EXPECT_EQ(p.option_colour(3), OptionColour::White);
    EXPECT_EQ(p.option_colour(4), OptionColour::LightGreen);
    const std::vector<ReplayOp> ops = play(p, film.rec.frames.size());
    EXPECT_EQ(count_sprite(ops, replay_sprite::kFlag, 10, 7), 1u);
    EXPECT_EQ(p.option_colour(3), OptionColour::Standard);
    // Its last caption stays.
    EXPECT_EQ(p.option_caption(3), replay_unit_caption(film.rec.frames[0].units[2]));
    // Slots without a unit get their flag (at cell 0, 0) once, too.
    EXPECT_EQ(p.option_colour(10), OptionColour::Standard);
}

// Ten units stand at columns 2 + 2 * slot, so marked slot 9 gets the only circle, at column 20, in
// kMarkColour with pen 2 and radius divisor 3. marked_slot 0 circles nobody.
TEST(Replay, OnlyTheMarkedSlotGetsTheGreenCircle) {
    Film film;
    ClickFrame& f = film.click();
    for (int s = 1; s <= 10; ++s) Film::walk(f, s, 2 + 2 * s, 9);
    for (int marked : {9, 0}) {
        ReplayPlayer p(film.rec, std::nullopt);
        p.marked_slot = marked;
        const std::vector<ReplayOp> ops = play(p, 1);
        std::vector<double> circled;
        for (const ReplayOp& o : ops)
            if (o.kind == ReplayOpKind::Circle && o.colour == kMarkColour) {
                circled.push_back(o.col);
                EXPECT_EQ(o.pen, 2);
                EXPECT_EQ(o.radius_div, 3);
            }
        EXPECT_EQ(circled, marked ? std::vector<double>{20.0} : std::vector<double>{});
    }
}

// Action 1 is circled in kDischargeColour with radius divisor 3, and action 2 in kShotColour with
// divisor 4. Both use pen 3, at the unit's column 8.
TEST(Replay, ShotsAndDischargesAreCircled) {
    struct Case {
        int action;
        int colour, pen, div;
    };
    const Case cases[] = {{1, kDischargeColour, 3, 3}, {2, kShotColour, 3, 4}};
    for (const Case& c : cases) {
        Film film;
        ClickFrame& f = film.click();
        Film::walk(f, 2, 8, 8);
        Film::unit(f, 2).action = c.action;
        ReplayPlayer p(film.rec, std::nullopt);
        const std::vector<ReplayOp> ops = play(p, 1);
        const auto it = std::find_if(ops.begin(), ops.end(), [](const ReplayOp& o) { return o.kind == ReplayOpKind::Circle; });
        ASSERT_NE(it, ops.end()) << c.action;
        EXPECT_EQ(it->colour, c.colour);
        EXPECT_EQ(it->pen, c.pen);
        EXPECT_EQ(it->radius_div, c.div);
        EXPECT_EQ(it->col, 8);
    }
}

// The missile, heading 2, is drawn as sprite 18. On a click where it keeps cell (6, 5), it is
// redrawn without blacking the cell. A move to (7, 5) blackens (6, 5), and once it is no longer
// live its last cell (7, 5) is blackened.
TEST(Replay, AMissileIsDrawnByHeadingAndItsOldCellBlackened) {
    Film film;
    Film::walk(film.click(), 1, 5, 5);
    for (int c = 0; c < 3; ++c) {
        ClickFrame& f = film.click();
        UnitSnapshot& u = Film::unit(f, 1);
        u.missile_live = 1;
        u.missile_heading = 2;
        u.missile_col = 6 + (c == 2 ? 1 : 0);  // stays one click, then moves
        u.missile_row = 5;
    }
    Film::unit(film.click(), 1).missile_live = 0;  // burst
    ReplayPlayer p(film.rec, std::nullopt);
    std::vector<ReplayOp> ops = p.start();
    // Draws one frame for all slots and closes the click, returning only that click's operations.
    auto record = [&](size_t f) {
        std::vector<ReplayOp> out;
        for (int s = 1; s <= kMaxUnits; ++s) p.draw_record(f, s, out);
        p.end_click();
        return out;
    };
    auto fills = [](const std::vector<ReplayOp>& out, double col, double row) {
        return std::count(out.begin(), out.end(), ReplayOp{ReplayOpKind::FillBlack, 0, col, row, 0, 1, 1});
    };
    record(0);
    EXPECT_EQ(count_sprite(record(1), 18, 6, 5), 1u);
    const auto stays = record(2);
    EXPECT_EQ(count_sprite(stays, 18, 6, 5), 1u);
    EXPECT_EQ(fills(stays, 6, 5), 0);
    const auto moves = record(3);
    EXPECT_EQ(count_sprite(moves, 18, 7, 5), 1u);
    EXPECT_EQ(fills(moves, 6, 5), 1);
    EXPECT_EQ(fills(record(4), 7, 5), 1);
}

// For any slot, even an empty one like 4, draw_record ends with sprite 26 at (0, 0), followed by
// the node outline at the recording's node (22, 15) in kNodeColour.
TEST(Replay, EveryRecordEndsWithTheCornerAndTheNode) {
    Film film;
    Film::walk(film.click(), 1, 5, 5);
    ReplayPlayer p(film.rec, std::nullopt);
    std::vector<ReplayOp> ops;
    p.start();
    p.draw_record(0, 4, ops);
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[ops.size() - 2], (ReplayOp{ReplayOpKind::Sprite, 26, 0, 0, 0, 1, 1}));
    EXPECT_EQ(ops.back(), (ReplayOp{ReplayOpKind::NodeOutline, 0, 22, 15, kNodeColour, 1, 1}));
}

// Two battles of 12 clicks each give 24 frames. For each n, including 0, the battle edge at 12 and
// the end at 24, picture_after(n) must give the same cell contents, caption and battle number as
// playing n clicks. The next click must then draw identical operations.
TEST(Replay, JumpingToAClickLeavesThePlayerAsPlayingThereDoes) {
    // Two battles, units walking, laying mines, dying and firing.
    Film film;
    for (int battle = 1; battle <= 2; ++battle)
        for (int c = 0; c < 12; ++c) {
            ClickFrame& f = film.click(battle);
            Film::walk(f, 1, 3 + c, 4);
            Film::unit(f, 1).action = c % 3 == 0 ? 3 : 0;
            Film::walk(f, 2, 20, 3 + c, 3);
            if (c > 7) Film::unit(f, 2).status = 1;
            UnitSnapshot& m = Film::unit(f, 1);
            m.missile_live = c % 4 != 0;
            m.missile_heading = 3;
            m.missile_col = 10;
            m.missile_row = 2 + c;
        }
    for (size_t n : {0u, 1u, 5u, 12u, 13u, 20u, 24u}) {
        ReplayPlayer jumped(film.rec, std::nullopt);
        jumped.marked_slot = 1;
        std::vector<ReplayOp> a = jumped.picture_after(n);
        ReplayPlayer played(film.rec, std::nullopt);
        played.marked_slot = 1;
        std::vector<ReplayOp> b = play(played, n);
        EXPECT_EQ(cells_of(a), cells_of(b)) << n;
        EXPECT_EQ(jumped.caption(), played.caption()) << n;
        EXPECT_EQ(jumped.battle_number(), played.battle_number()) << n;
        // Playing on from the jump draws what playing on from the start draws.
        if (n < film.rec.frames.size()) {
            std::vector<ReplayOp> on_a, on_b;
            for (int s = 1; s <= kMaxUnits; ++s) {
                jumped.draw_record(n, s, on_a);
                played.draw_record(n, s, on_b);
            }
            EXPECT_EQ(on_a, on_b) << n;
        }
    }
}

// The caption begins with " Hunter-Ki", the name without its "#01" and cut after ten characters.
// It is followed by fixed columns for ammo, damage, fuel, heat, burn and score.
TEST(Replay, UnitCaptionKeepsItsColumns) {
    UnitSnapshot u;
    u.unit_name = "#01 Hunter-Killer";
    u.ammo = 30;
    u.damage = 4;
    u.fuel = 2500;
    u.heat = 12;
    u.burn = 7;
    u.score = -1234;
    EXPECT_EQ(replay_unit_caption(u), " Hunter-Ki 30 4   2500  12  7     -1234");
    // Long figures are cut to their columns; the score is never cut.
    u.fuel = 1234567;
    u.score = 123456789;
    EXPECT_EQ(replay_unit_caption(u), " Hunter-Ki 30 4   12345612  7     123456789");
}

}  // namespace
}  // namespace zentak
