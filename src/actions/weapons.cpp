#include "actions/weapons.h"

#include <array>
#include <string_view>

#include "actions/neighbours.h"
#include "engine/services.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

namespace {

// One row per range: the table entry and the log text for a target with its
// shield down and with it up. The odd "spaces range for" of range 4 is the
// game's own wording.
struct GunRange {
    int k_open;
    const char* text_open;
    int k_shielded;
    const char* text_shielded;
};

constexpr std::array<GunRange, 6> kGunRanges{{
    {0, "", 0, ""},
    {4, " at a range of 1 space for ", 12, " with shields up at a range of 1 space for "},
    {5, " at a range of 2 spaces for ", 13, " with shields up at a range of 2 spaces for "},
    {6, " at a range of 3 spaces for ", 14, " with shields up at a range of 3 spaces for "},
    {15, " at a range of 4 spaces range for ", 16, " with shields up at a range of 4 spaces for "},
    {17, " at a range of 5 spaces for ", 18, " with shields up at a range of 5 spaces for "},
}};
constexpr int kGunReach = 5;

// Table entries of the three weapons.
constexpr int kGunAmmo = 3;           // ammo_cost
constexpr int kDischargeHit = 8;      // damset, burn_cost, point_award per neighbour
constexpr int kDischargeSelf = 9;     // damset, burn_cost to the discharging unit
constexpr int kBlastBurn = 20;        // burn_cost per neighbour of a self destruct
constexpr int kBlastPoints = 10;      // point_award per neighbour of a self destruct

// Damage points are single-precision: the float is added first and the sum
// rounded, so 1.5 lifts both 0 and 1 to 2.
void add_damage_points(UnitState& u, float points) {
    u.damage = to_int16(static_cast<double>(static_cast<float>(u.damage) + points));
}

void add_burn(UnitState& u, int amount) { u.burn = to_int16(static_cast<double>(u.burn) + amount); }
void add_score(UnitState& u, int amount) { u.score = to_int32(static_cast<double>(u.score) + amount); }

UnitState& slot_unit(Battle& b, int slot) { return b.units[static_cast<size_t>(slot)]; }

int px_of(const Battle& b, int cx) { return cx * b.cell_w; }
int py_of(const Battle& b, int cy) { return cy * b.cell_h; }

void restore_cell(Battle& b, int cx, int cy) {
    drawit(b, px_of(b, cx), py_of(b, cy), b.cell_px_w, b.cell_px_h);
}

// A three-cell effect flashed over the block around (cx, cy) and taken away
// again at once.
void flash_block(Battle& b, int picid, int cx, int cy) {
    const int x = px_of(b, cx - 1), y = py_of(b, cy - 1);
    const int w = 3 * b.cell_px_w, h = 3 * b.cell_px_h;
    zentak::flash_block(b, picid, x, y, w, h);
}

void acted(Battle& b) {
    b.click_spent = 1;
    b.redraw_unit = 1;
    b.line_recognized = 1;
}

void fire_weapon(Battle& b) {
    const int me = b.cur_unit;
    UnitState& u = b.unit();
    u.cloaked = 0;  // firing gives the position away
    acted(b);
    if (u.ammo < 1) return;
    u.ammo = to_int16(static_cast<double>(u.ammo) - b.tables.ammo_cost[kGunAmmo]);
    if (u.shield != 0) return;  // the shot dies on the own shield

    const Cell at = cell_of(b, me);
    savemove(b, "C", me - 1, "C", at.x, at.y);

    const Offset step = heading_step(u.heading);
    if (step.dx == 0 && step.dy == 0) return;  // no heading, no line of fire
    int range = 1;
    int code = cell_code(b, at.x + step.dx, at.y + step.dy);
    while (code == kFloor && range < kGunReach) {
        ++range;
        code = cell_code(b, at.x + range * step.dx, at.y + range * step.dy);
    }
    if (cell_code(b, at.x + step.dx, at.y + step.dy) == kFloor) {
        const int bx = at.x + step.dx, by = at.y + step.dy;
        paintit(b, 11 + u.heading, px_of(b, bx), py_of(b, by), b.cell_px_w, b.cell_px_h);
        restore_cell(b, bx, by);
    }
    if (!is_unit_code(code)) return;  // barrier, flag, mine or open air

    const int tx = at.x + range * step.dx, ty = at.y + range * step.dy;
    UnitState& target = slot_unit(b, code);
    paintit(b, 10, px_of(b, tx), py_of(b, ty), b.cell_px_w, b.cell_px_h);
    play_cue(b, 4);
    const GunRange& row = kGunRanges[static_cast<size_t>(range)];
    const bool shielded = target.shield != 0;
    const int k = shielded ? row.k_shielded : row.k_open;
    const float points = b.tables.damset[static_cast<size_t>(k)];
    add_damage_points(target, points);
    log_event(b, me,
              " hits " + trim(target.unit_name) + (shielded ? row.text_shielded : row.text_open) +
                  short_text_single(points) + " points of damage!");
    add_score(u, b.tables.point_award[static_cast<size_t>(k)]);
    play_cue(b, 2);
    add_burn(target, b.tables.burn_cost[static_cast<size_t>(k)]);
}

void discharge_energy(Battle& b) {
    const int me = b.cur_unit;
    UnitState& u = b.unit();
    u.cloaked = 0;
    acted(b);
    add_burn(u, b.tables.burn_cost[kDischargeSelf]);

    const Cell at = cell_of(b, me);
    std::array<int16_t, 8> around{};
    for (size_t i = 0; i < kNeighbours.size(); ++i) {
        const int nx = at.x + kNeighbours[i].dx, ny = at.y + kNeighbours[i].dy;
        around[i] = cell_code(b, nx, ny);
        if (around[i] == kFlag || around[i] == kMine) set_cell(b, nx, ny, kFloor);
    }
    flash_block(b, 48, at.x, at.y);
    play_cue(b, 3);

    savemove(b, "C", me - 1, "D", at.x, at.y);
    // Flags first, then mines, each in neighbour order.
    for (int16_t kind : {kFlag, kMine}) {
        for (size_t i = 0; i < kNeighbours.size(); ++i) {
            if (around[i] != kind) continue;
            const int nx = at.x + kNeighbours[i].dx, ny = at.y + kNeighbours[i].dy;
            if (kind == kFlag)
                savemove(b, "F", me - 1, "D", nx, ny);
            else
                savemove(b, "B", me - 1, "F", nx, ny);
            restore_cell(b, nx, ny);
        }
    }

    const float self_points = b.tables.damset[kDischargeSelf];
    add_damage_points(u, self_points);
    log_event(b, me, " discharged energy doing " + short_text_single(self_points) + " point of damage to itself!");

    const float hit_points = b.tables.damset[kDischargeHit];
    for (int16_t code : around) {
        if (!is_unit_code(code)) continue;
        UnitState& victim = slot_unit(b, code);
        add_damage_points(victim, hit_points);
        log_event(b, me,
                  " zaps " + trim(victim.unit_name) + " with energy discharge inflicting " +
                      short_text_single(hit_points) + " points of damage!");
        add_burn(victim, b.tables.burn_cost[kDischargeHit]);
        add_score(u, b.tables.point_award[kDischargeHit]);
        play_cue(b, 2);
    }
}

void self_destruct(Battle& b) {
    const int me = b.cur_unit;
    UnitState& u = b.unit();
    acted(b);

    const Cell at = cell_of(b, me);
    std::array<int16_t, 8> around{};
    for (size_t i = 0; i < kNeighbours.size(); ++i)
        around[i] = cell_code(b, at.x + kNeighbours[i].dx, at.y + kNeighbours[i].dy);
    flash_block(b, 30, at.x, at.y);
    play_cue(b, 3);

    savemove(b, "C", me - 1, "Z", at.x, at.y);
    for (size_t i = 0; i < kNeighbours.size(); ++i)
        if (around[i] == kFlag || around[i] == kMine)
            restore_cell(b, at.x + kNeighbours[i].dx, at.y + kNeighbours[i].dy);
    restore_cell(b, at.x, at.y);  // the unit vanishes from the view

    // The blast is the health the unit had left.
    const int16_t blast = to_int16(static_cast<double>(b.max_damage) - u.damage);
    u.damage = b.max_damage;
    log_event(b, me, " self destructs sending out a " + plain_text(blast) + " point blast wave!");
    u.is_dead = 1;
    u.fuel = 0;
    u.stalled = 1;
    set_cell(b, at.x, at.y, kFloor);

    for (int16_t code : around) {
        if (!is_unit_code(code)) continue;
        UnitState& victim = slot_unit(b, code);
        victim.damage = to_int16(static_cast<double>(victim.damage) + blast);
        log_event(b, code, " is nailed by blast wave when " + trim(u.unit_name) + " takes it's own life!");
        add_burn(victim, b.tables.burn_cost[kBlastBurn]);
        add_score(u, b.tables.point_award[kBlastPoints]);
        play_cue(b, 2);
    }
}

struct WeaponCommand {
    std::string_view line;
    void (*run)(Battle&);
};

constexpr std::array<WeaponCommand, 3> kWeaponCommands{{
    {"discharge energy", discharge_energy},
    {"self destruct", self_destruct},
    {"fire weapon", fire_weapon},
}};

}  // namespace

namespace {
const WeaponCommand* weapon_command(std::string_view trimmed) {
    for (const WeaponCommand& c : kWeaponCommands)
        if (trimmed == c.line) return &c;
    return nullptr;
}
}  // namespace

bool weapon_line(std::string_view trimmed) { return weapon_command(trimmed) != nullptr; }

void weapon(Battle& b) {
    if (b.cur_unit < 1 || b.cur_unit > kMaxUnits) return;
    // The interpreter calls it only for a weapon's line (weapon_line).
    if (const WeaponCommand* c = weapon_command(trim_view(line_now(b)))) c->run(b);
}

}  // namespace zentak
