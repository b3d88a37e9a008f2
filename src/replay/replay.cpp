/*
 * Turns a recording into lists of drawing operations for the replay window. The map's operations
 * are built once in the constructor, and each start or new battle appends a clear followed by
 * them. draw_record then adds, for one slot record, the unit, its marks, its missile and grenade,
 * and the black cells they left. Between calls it keeps each slot's last cells, flag and option
 * colour. picture_after rebuilds a picture by running start and every record in order, so the
 * player ends in the state of a watched replay.
 */
#include "replay/replay.h"

#include <utility>

#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

namespace {

ReplayOp sprite_at(int sprite, double col, double row) {
    ReplayOp op;
    op.kind = ReplayOpKind::Sprite;
    op.sprite = sprite;
    op.col = col;
    op.row = row;
    return op;
}

ReplayOp fill_at(double col, double row) {
    ReplayOp op;
    op.kind = ReplayOpKind::FillBlack;
    op.col = col;
    op.row = row;
    return op;
}

ReplayOp circle_at(double col, double row, int colour, int pen, int radius_div) {
    ReplayOp op;
    op.kind = ReplayOpKind::Circle;
    op.col = col;
    op.row = row;
    op.colour = colour;
    op.pen = pen;
    op.radius_div = radius_div;
    return op;
}

// Guards the heading-indexed sprite tables, whose entry 0 is unused; a heading outside 1..4 draws
// no sprite.
bool heading_ok(int h) { return h >= 1 && h <= 4; }

}  // namespace

std::vector<ReplayOp> replay_map_ops(const MapText& map) {
    std::vector<ReplayOp> ops;
    // The scan runs column by column, x over the 45 columns and y over the 32 rows; any letter not
    // tested below gives no operation.
    for (int x = 0; x < 45; ++x)
        for (int y = 0; y < 32; ++y) {
            const char c = map_letter(map, x, y);
            int sprite = 0;
            if (c == 'H' || c == 'V' || (c >= '1' && c <= '8'))
                sprite = replay_sprite::kBlock;
            else if (c == 'F')
                sprite = replay_sprite::kFlag;
            else if (c == '9')
                sprite = replay_sprite::kMine;
            if (sprite) ops.push_back(sprite_at(sprite, x, y));
        }
    return ops;
}

std::string replay_unit_caption(const UnitSnapshot& u) {
    return fit(mid(u.unit_name, 4), 10) + " " + fit(plain_text(u.ammo), 3) + fit(plain_text(u.damage), 4) +
           fit(plain_text(u.fuel), 6) + fit(plain_text(u.heat), 4) + fit(plain_text(u.burn), 6) +
           plain_text(u.score);
}

ReplayPlayer::ReplayPlayer(Recording recording, std::optional<MapText> map)
    : rec_(std::move(recording)), map_(std::move(map)) {
    if (map_) map_ops_ = replay_map_ops(*map_);
    reset_options();
}

void ReplayPlayer::reset_options() {
    // Odd slots start White and even ones LightGreen, so slot 3 is White and slot 4 LightGreen;
    // draw_record turns a slot Standard when its unit is no longer live.
    for (int s = 1; s <= kMaxUnits; ++s)
        colours_[static_cast<size_t>(s - 1)] = s % 2 == 1 ? OptionColour::White : OptionColour::LightGreen;
}

void ReplayPlayer::draw_map(std::vector<ReplayOp>& out) {
    // The default kind is Clear; the option captions go back to the recording's ai_files until a
    // live unit's record replaces its own.
    out.push_back(ReplayOp{});  // Clear
    captions_ = rec_.ai_files;
    out.insert(out.end(), map_ops_.begin(), map_ops_.end());
}

std::vector<ReplayOp> ReplayPlayer::start() {
    // Emptying last_battle_number_ makes the next record count as a new battle, so it appends a
    // second clear and map after the one start returns.
    replay_click_ = 0;
    last_battle_number_.reset();
    prev_ = {};
    prev_missile_ = {};
    prev_grenade_ = {};
    flag_drawn_ = {};
    reset_options();
    std::vector<ReplayOp> out;
    draw_map(out);
    return out;
}

void ReplayPlayer::draw_record(size_t frame, int slot, std::vector<ReplayOp>& out) {
    // An out-of-range frame, or a slot outside 1..kMaxUnits, appends nothing and changes no state.
    if (frame >= rec_.frames.size() || slot < 1 || slot > kMaxUnits) return;
    const size_t i = static_cast<size_t>(slot - 1);
    const UnitSnapshot& u = rec_.frames[frame].units[i];

    // A new battle of the file: its map again, flags and colours afresh, and
    // the click count starts over.
    if (!last_battle_number_ || *last_battle_number_ != u.battle_number) {
        draw_map(out);
        flag_drawn_ = {};
        reset_options();
        replay_click_ = 0;
        last_battle_number_ = u.battle_number;
    }

    const Cell here{u.col, u.row};
    // Status 0 is a live unit; any other status draws a flag in the unit's cell only once per
    // battle and turns its option button Standard.
    if (u.status == 0) {
        if (heading_ok(u.heading)) out.push_back(sprite_at(replay_sprite::kUnit[u.heading], u.col, u.row));
        if (marked_slot == slot) out.push_back(circle_at(u.col, u.row, kMarkColour, 2, 3));
        captions_[i] = replay_unit_caption(u);
        if (u.action == 1) out.push_back(circle_at(u.col, u.row, kDischargeColour, 3, 3));
        if (u.action == 2) out.push_back(circle_at(u.col, u.row, kShotColour, 3, 4));
        // The old cell is blackened only when the unit has moved, after the sprite at the new
        // cell; on a slot's first record the old cell is read as 0, 0.
        if (!prev_[i] || !(*prev_[i] == here)) {
            const Cell was = prev_[i].value_or(Cell{});
            out.push_back(fill_at(was.col, was.row));
            // A mine layer leaves its mine in the cell it left.
            if (u.action == 3) out.push_back(sprite_at(replay_sprite::kMine, was.col, was.row));
        }
    } else {
        if (!flag_drawn_[i]) {
            out.push_back(sprite_at(replay_sprite::kFlag, u.col, u.row));
            flag_drawn_[i] = true;
            colours_[i] = OptionColour::Standard;
        }
    }
    prev_[i] = here;

    // Missile and grenade: drawn while flying; the cell they left goes black.
    const Cell missile{u.missile_col, u.missile_row};
    const bool missile_live = u.missile_live == 1;
    if (missile_live && heading_ok(u.missile_heading))
        out.push_back(sprite_at(replay_sprite::kMissile[u.missile_heading], missile.col, missile.row));
    // The old missile cell goes black unless the missile is live and still in the same cell, so it
    // is blackened on every record while nothing flies.
    if (!(missile_live && prev_missile_[i] && *prev_missile_[i] == missile)) {
        const Cell was = prev_missile_[i].value_or(Cell{});
        out.push_back(fill_at(was.col, was.row));
    }
    prev_missile_[i] = missile;

    const Cell grenade{u.grenade_col, u.grenade_row};
    const bool grenade_live = u.grenade_live == 1;
    if (grenade_live && heading_ok(u.grenade_heading))
        out.push_back(sprite_at(replay_sprite::kGrenade, grenade.col, grenade.row));
    if (!(grenade_live && prev_grenade_[i] && *prev_grenade_[i] == grenade)) {
        const Cell was = prev_grenade_[i].value_or(Cell{});
        out.push_back(fill_at(was.col, was.row));
    }
    prev_grenade_[i] = grenade;

    // The first records blacken the corner (the empty previous cells read as
    // cell 0, 0), so its sprite is put back every time; then the node.
    out.push_back(sprite_at(replay_sprite::kCorner, 0, 0));
    ReplayOp node;
    node.kind = ReplayOpKind::NodeOutline;
    node.col = rec_.node_x;
    node.row = rec_.node_y;
    node.colour = kNodeColour;
    out.push_back(node);
}

std::vector<ReplayOp> ReplayPlayer::picture_after(size_t frames) {
    std::vector<ReplayOp> ops = start();
    // Clamped to the recording, so asking for more frames than it holds plays them all.
    const size_t n = frames < rec_.frames.size() ? frames : rec_.frames.size();
    for (size_t f = 0; f < n; ++f) {
        for (int s = 1; s <= kMaxUnits; ++s) {
            // Only the ops this record appended are searched, and erasing up to the clear keeps
            // the clear as the first op; if a new battle begins at frame 3, everything from frames
            // 0 to 2 is dropped.
            const size_t before = ops.size();
            draw_record(f, s, ops);
            // A clear wipes everything drawn before it.
            for (size_t k = before; k < ops.size(); ++k)
                if (ops[k].kind == ReplayOpKind::Clear) {
                    ops.erase(ops.begin(), ops.begin() + static_cast<long>(k));
                    break;
                }
        }
        end_click();
    }
    return ops;
}

std::string ReplayPlayer::caption() const { return "Battle Replay   Click:" + plain_text(replay_click_); }

}  // namespace zentak
