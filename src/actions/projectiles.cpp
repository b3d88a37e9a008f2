/*
 * Moves each unit's missile and grenade one cell per call and settles their explosions. A
 * Projectile binds the record type, the unit's flight fields as member pointers and its blast
 * table, so one set of helpers serves both kinds. mek_missile and mek_grenade work on the
 * projectile of cur_unit, call collide and then explode, which damages units in the 3 x 3 block
 * around the burst through four table rows. A spent projectile is left with live 0 at 0, 0.
 * incoming tells the running unit about a projectile lined up with its row or column.
 */
#include "actions/projectiles.h"

#include <array>

#include "actions/neighbours.h"
#include "engine/services.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

namespace {

enum class Victim { Neighbour, Centre };

// One row of the explosion table: who it hurts and with which entries.
struct BlastRow {
    Victim victim;
    bool shield_up;
    int k;  // damset: fraction of max_damage
    int b;  // burn_cost
    int p;  // point_award
    const char* phrase1;
    const char* phrase2;
};

// The rows run in this order: shielded neighbours, shielded centre,
// unshielded neighbours, unshielded centre. "misile" is the game's spelling.
constexpr std::array<BlastRow, 4> kMissileRows{{
    {Victim::Neighbour, true, 11, 11, 11, " protected by shield is damaged by ", "'s misile fragments doing "},
    {Victim::Centre, true, 10, 10, 10, " protected by shield is shaken by ", "'s misile direct hit doing "},
    {Victim::Neighbour, false, 3, 3, 3, " is pummled by ", "'s misile fragments doing "},
    {Victim::Centre, false, 2, 2, 2, " is crushed by ", "'s misile direct hit doing "},
}};

// The burn entry of each grenade row is one past its damage and point entries, e.g. 23 and 24 for
// shielded neighbours.
constexpr std::array<BlastRow, 4> kGrenadeRows{{
    {Victim::Neighbour, true, 23, 24, 23, " protected by shield is pounded by ", "'s grenade fragments doing "},
    {Victim::Centre, true, 21, 22, 21, " protected by shield is rattled by ", "'s grenade direct hit doing "},
    {Victim::Neighbour, false, 24, 25, 24, " is scorched by ", "'s grenade fragments doing "},
    {Victim::Centre, false, 22, 23, 22, " is humbled by ", "'s grenade direct hit doing "},
}};

// The flight fields of one kind of projectile.
struct Projectile {
    const char* type;  // 3D record type
    int16_t UnitState::*live;
    int16_t UnitState::*x;
    int16_t UnitState::*y;
    int16_t UnitState::*heading;
    const std::array<BlastRow, 4>* rows;
};

constexpr Projectile kMissile{"M", &UnitState::missile_live, &UnitState::missile_x, &UnitState::missile_y,
                              &UnitState::missile_heading, &kMissileRows};
constexpr Projectile kGrenade{"G", &UnitState::grenade_live, &UnitState::grenade_x, &UnitState::grenade_y,
                              &UnitState::grenade_heading, &kGrenadeRows};

UnitState& slot_unit(Battle& b, int slot) { return b.units[static_cast<size_t>(slot)]; }

// Pixels to cell, halves to even: with cell_w 10, 45 gives 4 and 55 gives 6. A zero cell size
// gives 0, 0 rather than dividing by zero.
Cell cell_at(const Battle& b, int16_t px, int16_t py) {
    if (b.cell_w == 0 || b.cell_h == 0) return {0, 0};
    return {static_cast<int>(round_half_even(static_cast<double>(px) / b.cell_w)),
            static_cast<int>(round_half_even(static_cast<double>(py) / b.cell_h))};
}

Cell projectile_cell(const Battle& b, const UnitState& u, const Projectile& kind) {
    return cell_at(b, u.*kind.x, u.*kind.y);
}

void restore_cell(Battle& b, Cell c) { drawit(b, c.x * b.cell_w, c.y * b.cell_h, b.cell_px_w, b.cell_px_h); }

// One cell along the heading.
void advance(Battle& b, UnitState& u, const Projectile& kind) {
    const Offset s = heading_step(u.*kind.heading);
    u.*kind.x = to_int16(static_cast<double>(u.*kind.x) + s.dx * b.cell_w);
    u.*kind.y = to_int16(static_cast<double>(u.*kind.y) + s.dy * b.cell_h);
}

// The cell one step past the projectile's cell along its heading; with a heading outside 1..4 that
// is its own cell.
int16_t code_ahead(const Battle& b, const UnitState& u, const Projectile& kind) {
    const Cell p = projectile_cell(b, u, kind);
    const Offset s = heading_step(u.*kind.heading);
    return cell_code(b, p.x + s.dx, p.y + s.dy);
}

// Projectiles of the same kind that meet destroy each other: this one bursts,
// the other vanishes. Every other slot is compared, live or not; spent ones
// rest at 0, 0 in the wall corner where nothing flies.
bool collide(Battle& b, const Projectile& kind) {
    const int me = b.cur_unit;
    UnitState& u = slot_unit(b, me);
    const Cell p = projectile_cell(b, u, kind);
    bool hit = false;
    for (int j = 1; j <= kMaxUnits; ++j) {
        if (j == me) continue;
        UnitState& other = slot_unit(b, j);
        // A match is by exact pixel position, not by cell. Each one removed is recorded as D at
        // this projectile's cell.
        if (other.*kind.x != u.*kind.x || other.*kind.y != u.*kind.y) continue;
        hit = true;
        other.*kind.live = 0;
        other.*kind.x = 0;
        other.*kind.y = 0;
        savemove(b, kind.type, j - 1, "D", p.x, p.y);
    }
    return hit;
}

void explode(Battle& b, const Projectile& kind) {
    const int me = b.cur_unit;
    UnitState& u = slot_unit(b, me);
    b.redraw_unit = 1;
    u.*kind.live = 0;

    const Cell p = projectile_cell(b, u, kind);
    // The 3 x 3 block: [0] the centre, then the neighbours in order.
    std::array<Cell, 9> cells{};
    std::array<int16_t, 9> codes{};
    cells[0] = p;
    for (size_t i = 0; i < kNeighbours.size(); ++i)
        cells[i + 1] = {p.x + kNeighbours[i].dx, p.y + kNeighbours[i].dy};
    // All nine codes are read before anything is drawn or damaged, so units are judged by where
    // they stood when the blast began.
    for (size_t i = 0; i < cells.size(); ++i) codes[i] = cell_code(b, cells[i].x, cells[i].y);

    // The flash starts one cell up and left of the centre, so its 3 x 3 cells cover the centre and
    // its eight neighbours.
    const int bx = (p.x - 1) * b.cell_w, by = (p.y - 1) * b.cell_h;
    const int bw = 3 * b.cell_px_w, bh = 3 * b.cell_px_h;
    flash_block(b, 47, bx, by, bw, bh);
    play_cue(b, 2);
    savemove(b, kind.type, me - 1, "D", p.x, p.y);
    for (size_t i = 0; i < cells.size(); ++i)
        if (codes[i] == kFloor) restore_cell(b, cells[i]);

    const std::string launcher = trim(u.unit_name);
    for (const BlastRow& row : *kind.rows) {
        // Centre rows look only at cells[0] and neighbour rows at cells[1..8]; with the shield
        // test each unit cell in the block is damaged by exactly one row.
        const size_t first = row.victim == Victim::Centre ? 0 : 1;
        const size_t last = row.victim == Victim::Centre ? 1 : cells.size();
        for (size_t i = first; i < last; ++i) {
            const int code = codes[i];
            if (!is_unit_code(code)) continue;
            UnitState& victim = slot_unit(b, code);
            if ((victim.shield != 0) != row.shield_up) continue;
            const float share = b.tables.damset[static_cast<size_t>(row.k)];
            // Damage is max_damage times the row's factor in float, e.g. 100 x 0.2 = 20; the burn
            // and the points come from the row's own entries.
            const int16_t amount = to_int16(static_cast<double>(static_cast<float>(b.max_damage) * share));
            victim.damage = to_int16(static_cast<double>(victim.damage) + amount);
            log_event(b, code, row.phrase1 + launcher + row.phrase2 + plain_text(amount) + " damage!");
            victim.burn = to_int16(static_cast<double>(victim.burn) + b.tables.burn_cost[static_cast<size_t>(row.b)]);
            // Caught by its own fragments the launcher scores nothing.
            if (row.victim == Victim::Centre || code != me) {
                u.score = to_int32(static_cast<double>(u.score) + b.tables.point_award[static_cast<size_t>(row.p)]);
                play_cue(b, 2);
            }
        }
    }

    // Parked at 0, 0, where collide's comparisons expect spent projectiles.
    u.*kind.live = 0;
    u.*kind.x = 0;
    u.*kind.y = 0;
}

}  // namespace

void mek_missile(Battle& b) {
    if (b.cur_unit < 1 || b.cur_unit > kMaxUnits) return;
    UnitState& u = b.unit();
    const Projectile& kind = kMissile;

    // The old sprite is erased first, only where the cell is floor.
    const Cell p = projectile_cell(b, u, kind);
    if (cell_code(b, p.x, p.y) == kFloor) restore_cell(b, p);
    bool exploded = false;
    // A free cell ahead is entered and drawn with sprite 25 + heading (26 to 29). Then, if the
    // next cell is not free, the missile moves into it and bursts there, so one call can cover two
    // cells, the second only into an obstacle.
    if (code_ahead(b, u, kind) == kFloor) {
        advance(b, u, kind);
        const Cell now = projectile_cell(b, u, kind);
        const int h = u.missile_heading;
        if (h >= 1 && h <= 4) paintit(b, 25 + h, now.x * b.cell_w, now.y * b.cell_h, b.cell_px_w, b.cell_px_h);
    }
    if (code_ahead(b, u, kind) != kFloor) {
        advance(b, u, kind);
        exploded = true;
    }
    if (collide(b, kind)) exploded = true;
    if (exploded) explode(b, kind);
}

void mek_grenade(Battle& b) {
    if (b.cur_unit < 1 || b.cur_unit > kMaxUnits) return;
    UnitState& u = b.unit();
    const Projectile& kind = kGrenade;

    const Cell p = projectile_cell(b, u, kind);
    if (cell_code(b, p.x, p.y) == kFloor) restore_cell(b, p);
    bool exploded = false;
    if (code_ahead(b, u, kind) == kFloor) {
        advance(b, u, kind);
        const Cell now = projectile_cell(b, u, kind);
        paintit(b, 50, now.x * b.cell_w, now.y * b.cell_h, b.cell_px_w, b.cell_px_h);
    }
    // Travel is counted only while below the fuse: with fuse 3 the calls with travel 0, 1 and 2
    // count it up and the next call bursts wherever the grenade then is.
    if (u.grenade_travel < u.grenade_fuse) {
        if (code_ahead(b, u, kind) != kFloor) {
            advance(b, u, kind);
            exploded = true;
        }
        u.grenade_travel = to_int16(static_cast<double>(u.grenade_travel) + 1);
    } else {
        exploded = true;  // the fuse has run out
    }
    if (collide(b, kind)) exploded = true;
    if (exploded) explode(b, kind);
}

int16_t incoming(Battle& b) {
    if (b.cur_unit < 1 || b.cur_unit > kMaxUnits) return 0;
    const UnitState& me = b.unit();
    int16_t result = 0;
    // Every slot is scanned, the running unit's own included. j ends as the last slot matching on
    // y, or else the last on x, while column and row only tell that some slot matched.
    int j = 0;
    bool column = false, row = false;
    for (int i = 1; i <= kMaxUnits; ++i) {
        const UnitState& o = b.units[static_cast<size_t>(i)];
        if (o.missile_x == me.pos_x) j = i, column = true;
        if (o.grenade_x == me.pos_x) j = i, column = true;
    }
    for (int i = 1; i <= kMaxUnits; ++i) {
        const UnitState& o = b.units[static_cast<size_t>(i)];
        if (o.missile_y == me.pos_y) j = i, row = true;
        if (o.grenade_y == me.pos_y) j = i, row = true;
    }
    if (j == 0) return 0;
    // Only the slot found last is judged, missile and grenade alike.
    const UnitState& o = b.units[static_cast<size_t>(j)];
    struct Flight {
        int16_t x, y, heading;
    };
    const Flight flights[2] = {{o.missile_x, o.missile_y, o.missile_heading},
                               {o.grenade_x, o.grenade_y, o.grenade_heading}};
    // Column checks give 3 or 1 by vertical side and heading, row checks 2 or 4; row checks run
    // later, so a row result replaces a column one.
    for (const Flight& f : flights) {
        if (column) {
            if (f.y > me.pos_y && f.heading == 1) result = 3;
            if (f.y < me.pos_y && f.heading == 3) result = 1;
        }
    }
    for (const Flight& f : flights) {
        if (row) {
            if (f.x > me.pos_x && f.heading == 4) result = 2;
            if (f.x < me.pos_x && f.heading == 2) result = 4;
        }
    }
    return result;
}

}  // namespace zentak
