#include "engine/battle.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "engine/host.h"
#include "util/failure.h"
#include "util/numtext.h"

namespace zentak {

uint64_t ProgramLines::next_stamp() {
    // Programs are loaded on several threads at once (match rounds).
    static std::atomic<uint64_t> counter{1};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

namespace {
NullHost& shared_null_host() {
    static NullHost host(false);
    return host;
}

// A setting that does not fit its field leaves the field as it was; the
// setup screen's range checks keep that from happening in play.
void set_from_text(int16_t& field, const std::string& text) {
    run_step([&] { field = to_int16(lead_num(text)); });
}
}  // namespace

Battle::Battle() : Battle(shared_null_host()) {}
Battle::Battle(Host& h) : host(&h) {
    // A memo's first state is the cell {0, 0} (see CellMemo).
    for (CellMemo& k : cell_memo) k.grid = &arena_grid[0][0];
}

void reset_for_battle(Battle& b) {
    int16_t start_fuel = 0, start_ammo = 0;
    set_from_text(start_fuel, b.settings.start_fuel);
    set_from_text(start_ammo, b.settings.start_ammo);
    set_from_text(b.max_damage, b.settings.max_damage);
    set_from_text(b.overheat_level, b.settings.overheat);

    for (int s = 1; s <= kMaxUnits; ++s) {
        UnitState& u = b.units[static_cast<size_t>(s)];
        char name[8];
        std::snprintf(name, sizeof name, "AI #%02d", s);
        u.unit_name = name;
        u.author = "Author Unknown";
        u.iff_code = s == 10 ? "41090" : "4109" + std::to_string(s);
        u.damage = 0;
        u.fuel = start_fuel;
        u.burn = 1;
        u.ammo = start_ammo;
        u.score = 0;
        u.shield = 0;
        u.heat = 0;
        u.cooldown = 0;
        u.cloaked = 0;
        u.is_dead = 0;
        u.stalled = 0;
        u.on_node = 0;
        u.is_queen = 0;
        u.scan_result = "nothing";
        u.laying_mines = 0;
        u.missile_live = u.missile_x = u.missile_y = u.missile_heading = 0;
        u.grenade_live = u.grenade_x = u.grenade_y = u.grenade_heading = 0;
        u.grenade_fuse = u.grenade_travel = 0;
        u.debug_on = 0;
        u.team_score = 0;

        UnitProgram& p = b.programs[static_cast<size_t>(s)];
        p.line_ptr = 1;
        p.if_stack.fill({});
        p.if_depth = 0;
        p.user_vars.fill({});
        p.return_stack.fill(0);
        p.gosub_depth = 0;

        if (s > b.unit_count) {
            u.fuel = 0;
            u.stalled = 1;
            u.is_dead = 1;
        }
    }
    for (auto& row : b.hive_vars) row.fill({});
    b.hive_next = 1;
    b.still_clicks = 0;
    b.click_tenths = 0;
    b.click_spent = 0;
    b.battle_number = static_cast<int16_t>(b.battle_number + 1);
}

namespace {
// The cell a pixel position lies in: pixels / cell rounded to the nearest
// whole number, halves to the even one. The usual case (a position on the
// arena, a real cell size) is worked out in whole numbers, which give the
// same result as round_half_even of the quotient (a quotient of two 16-bit
// numbers is never so near a half that the double would round otherwise):
// cells are looked up several times for every program line.
int nearest_cell(int pixels, int cell) {
    if (pixels >= 0 && cell > 0) {
        int q = pixels / cell;
        const int r = pixels % cell;
        if (2 * r > cell || (2 * r == cell && q % 2 == 1)) ++q;
        return q;
    }
    return static_cast<int>(round_half_even(static_cast<double>(pixels) / cell));
}
}  // namespace

Cell find_cell(const Battle& b, CellMemo& k, const UnitState& u) {
    k.key = cell_key(b, u);
    // Without a cell size every position is in the corner cell.
    k.cell = b.cell_w == 0 || b.cell_h == 0 ? Cell{0, 0}
                                            : Cell{nearest_cell(u.pos_x, b.cell_w), nearest_cell(u.pos_y, b.cell_h)};
    const bool in_grid = k.cell.x >= 0 && k.cell.y >= 0 && k.cell.x < kGridW && k.cell.y < kGridH;
    // The memo belongs to the battle (cell_memo is mutable): so does its grid.
    k.grid = in_grid ? const_cast<int16_t*>(&b.arena_grid[k.cell.x][k.cell.y]) : nullptr;
    return k.cell;
}

int marked_slot(const Battle& b) {
    // The setup screen's own form, a plain number of a few digits, is read
    // directly: the marked slot is asked for while lines run.
    const std::string& text = b.settings.marked_unit;
    if (!text.empty() && text.size() <= 4) {
        int value = 0;
        bool digits = true;
        for (const char c : text) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            value = value * 10 + (c - '0');
        }
        if (digits) return value;
    }
    int16_t m = 1;
    run_step([&] { m = to_int16(lead_num(b.settings.marked_unit)); });
    return m;
}

}  // namespace zentak
