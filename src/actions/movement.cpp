/*
 * Moves the running unit one cell along or against its heading and draws its walking and turning
 * sprites. step reads the code of the target cell: floor gives a walk in two half steps with crawl
 * drawing between them, a flag or a mine moves the unit a whole cell at once with their effects,
 * and anything else only marks a bump. The grid is kept matching the unit: the cell left becomes
 * floor or a laid mine and the cell entered takes the slot number. Every entry point does nothing
 * when cur_unit is outside 1..kMaxUnits.
 */
#include "actions/movement.h"

#include "arena/map_file.h"
#include "engine/services.h"
#include "util/numtext.h"

namespace zentak {

namespace {

bool valid_slot(const Battle& b) { return b.cur_unit >= 1 && b.cur_unit <= kMaxUnits; }

// A heading outside 1..4 points nowhere: the unit then meets its own cell.
int dx_of(int heading) { return (heading >= 1 && heading <= 4) ? kDx[heading] : 0; }
int dy_of(int heading) { return (heading >= 1 && heading <= 4) ? kDy[heading] : 0; }
// Headings 1..4 pair as 1-3 and 2-4, e.g. (1 + 1) % 4 + 1 = 3 and (4 + 1) % 4 + 1 = 2; other
// values come back unchanged.
int opposite(int heading) { return (heading >= 1 && heading <= 4) ? (heading + 1) % 4 + 1 : heading; }

// The wall ring keeps units inside on every sound map; a broken ring must not
// let one walk off the arena, so cells outside it stop a step like a barrier.
int16_t target_code(const Battle& b, int x, int y) { return in_arena(x, y) ? cell_code(b, x, y) : kBarrier; }

// Damage of a table entry: max damage times the factor, rounded halves to even.
int16_t damage_of(const Battle& b, int entry) {
    // E.g. max damage 100 and factor 0.2 give 20.
    return to_int16(static_cast<float>(b.max_damage) * b.tables.damset[static_cast<size_t>(entry)]);
}

void add16(int16_t& field, double amount) { field = to_int16(static_cast<double>(field) + amount); }

void paint_at(Battle& b, int picid, Cell c) { paintit(b, picid, c.x * b.cell_w, c.y * b.cell_h, b.cell_px_w, b.cell_px_h); }

void step(Battle& b, bool forward) {
    if (!valid_slot(b)) return;
    const int slot = b.cur_unit;
    UnitState& u = b.unit();
    // bumped is cleared first so it tells only of this step; the click is spent even when the step
    // is blocked.
    u.bumped = 0;
    b.click_spent = 1;

    const int dir = forward ? u.heading : opposite(u.heading);
    const int dx = dx_of(dir), dy = dy_of(dir);
    const Cell o = cell_of(b, slot);
    const Cell t{o.x + dx, o.y + dy};
    const int16_t code = target_code(b, t.x, t.y);
    const int id = slot - 1;
    const char* move_action = forward ? "F" : "T";

    // A mine is laid in the cell being left only with more than one round.
    const bool lay = u.ammo > 1 && u.laying_mines == 1;
    auto leave_old_cell = [&] {
        set_cell(b, o.x, o.y, lay ? kMine : kFloor);
    };
    auto draw_laid_mine = [&] {
        if (lay) paint_at(b, 51, o);
    };
    auto move_whole_cell = [&] {
        u.pos_x = static_cast<int16_t>(u.pos_x + dx * b.cell_w);
        u.pos_y = static_cast<int16_t>(u.pos_y + dy * b.cell_h);
        set_cell(b, t.x, t.y, static_cast<int16_t>(slot));
    };

    // Floor: the old cell is freed before the unit moves, and the target cell takes the slot only
    // after both half steps.
    if (code == kFloor) {
        leave_old_cell();
        u.pos_x = static_cast<int16_t>(u.pos_x + dx * b.half_step_x1);
        u.pos_y = static_cast<int16_t>(u.pos_y + dy * b.half_step_y1);
        crawl(b, forward ? 1 : 2);
        u.pos_x = static_cast<int16_t>(u.pos_x + dx * b.half_step_x2);
        u.pos_y = static_cast<int16_t>(u.pos_y + dy * b.half_step_y2);
        draw_laid_mine();
        set_cell(b, t.x, t.y, static_cast<int16_t>(slot));
    } else if (code == kFlag) {
        if (forward) play_cue(b, 3);
        savemove(b, "C", id, move_action, o.x, o.y);
        savemove(b, "F", id, "D", t.x, t.y);
        if (!forward) play_cue(b, 3);
        leave_old_cell();
        draw_laid_mine();
        move_whole_cell();
        // A damaged unit is repaired and gains the flag ammo, the flag fuel and point award 20; an
        // undamaged one has its damage set, not added, to entry 7.
        if (u.damage != 0) {
            u.damage = 0;
            log_event(b, slot, " takes flag and resets damage to 0!");
            add16(u.ammo, lead_num(b.settings.flag_ammo));
            add16(u.fuel, lead_num(b.settings.flag_fuel));
            u.score = to_int32(static_cast<double>(u.score) + b.tables.point_award[20]);
        } else {
            // Taken at full power the flag overloads the system instead.
            paint_at(b, 10, t);
            u.damage = damage_of(b, 7);
            log_event(b, slot, " takes flag at full power overloading system doing " + plain_text(u.damage) +
                                   " damage!");
            add16(u.burn, b.tables.burn_cost[7]);
        }
    } else if (code == kMine) {
        // A mine: the damage and burn of entry 1 are added, and sprite 10 is painted on the cell
        // entered.
        savemove(b, "C", id, move_action, o.x, o.y);
        savemove(b, "B", id, "F", t.x, t.y);
        play_cue(b, 2);
        leave_old_cell();
        draw_laid_mine();
        move_whole_cell();
        const int16_t amount = damage_of(b, 1);
        add16(u.damage, amount);
        log_event(b, slot, " lands on a mine taking " + plain_text(amount) + " damage!");
        add16(u.burn, b.tables.burn_cost[1]);
        paint_at(b, 10, t);
    } else {
        // Barrier, unit, or a cell outside the arena: nothing moves and no move is recorded.
        u.bumped = 1;
    }
}

// Turning sprites by heading before the turn: right, left.
constexpr int kTurnSprite[5][2] = {{0, 0}, {38, 45}, {43, 38}, {44, 43}, {45, 44}};

}  // namespace

void m_forward(Battle& b) { step(b, true); }

void m_bakward(Battle& b) { step(b, false); }

void crawl(Battle& b, int direction) {
    if (!valid_slot(b)) return;
    const int slot = b.cur_unit;
    UnitState& u = b.unit();
    const Cell c = cell_of(b, slot);
    savemove(b, "C", slot - 1, direction == 1 ? "F" : "T", c.x, c.y);

    // Sprite = base + heading - 1, e.g. unshielded, walk_frame 1 and heading 3 give 4; walk_frame
    // is only read here.
    const int base = u.shield != 0 ? (u.walk_frame == 1 ? 32 : 39) : (u.walk_frame == 1 ? 2 : 22);
    const int heading = (u.heading >= 1 && u.heading <= 4) ? u.heading : 1;
    paintit(b, base + heading - 1, u.pos_x, u.pos_y, b.cell_px_w, b.cell_px_h);
    if (slot == marked_slot(b)) paintit(b, 16, u.pos_x, u.pos_y, b.cell_px_w, b.cell_px_h);
    if (u.is_queen != 0) paintit(b, 20, u.pos_x, u.pos_y, b.cell_px_w, b.cell_px_h);
    drawit(b, u.pos_x, u.pos_y, b.cell_px_w, b.cell_px_h);
}

void turnit(Battle& b, const std::string& direction) {
    if (!valid_slot(b)) return;
    const int slot = b.cur_unit;
    UnitState& u = b.unit();
    const bool right = direction == "R";
    const Cell c = cell_of(b, slot);
    savemove(b, "C", slot - 1, right ? "R" : "L", c.x, c.y);
    if (u.heading >= 1 && u.heading <= 4) paintit(b, kTurnSprite[u.heading][right ? 0 : 1], u.pos_x, u.pos_y, b.cell_px_w, b.cell_px_h);
    drawit(b, u.pos_x, u.pos_y, b.cell_px_w, b.cell_px_h);
}

}  // namespace zentak
