// Line preparation and the interpreter: ten units with typical programs
// (loops, scans, variables, math, blocks, subroutines) take their turns
// through read_code, click after click. Reports program lines per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/battle.h"
#include "engine/host.h"
#include "language/read_code.h"
#include "util/text.h"

using namespace zentak;

namespace {

// Slot s runs entry (s - 1) mod 5, so each of the ten units gets one of these five and every
// program runs twice.
const char* const kPrograms[] = {
    // A scout: scans ahead and wanders.
    "name Scout\n"
    "author Bench\n"
    "start:\n"
    "scan forward\n"
    "if scan found enemy then assign v9 seen\n"
    "if scan found barrier then turn right\n"
    "if scan found nothing then move forward\n"
    "goto start\n",
    // A counter: variables and both kinds of arithmetic.
    "name Counter\n"
    "assign v1 0\n"
    "loop:\n"
    "math v1 = ~v1 + 1\n"
    "if value ~v1 > 100 then assign v1 0\n"
    "math v2 = ~v1 * 3 - 2\n"
    "cmath v3 = (~v1 + ~v2) / 2\n"
    "; a comment between lines\n"
    "goto loop\n",
    // Blocks inside blocks.
    "name Blocky\n"
    "top:\n"
    "if facing north then\n"
    "  assign v4 north\n"
    "  if value #cur_fuel > 100 then\n"
    "    assign v5 fuel ok\n"
    "    if shield is down then\n"
    "      assign v6 open\n"
    "    end if\n"
    "  end if\n"
    "end if\n"
    "if not facing north then\n"
    "  turn left\n"
    "end if\n"
    "assign v7 #x_pos #y_pos\n"
    "goto top\n",
    // Subroutines.
    "name Caller\n"
    "main:\n"
    "gosub count\n"
    "if value ~v1 > 50 then assign v1 0\n"
    "gosub look\n"
    "goto main\n"
    "count:\n"
    "math v1 = ~v1 + 1\n"
    "return\n"
    "look:\n"
    "scan perimeter\n"
    "assign v2 #scan\n"
    "return\n",
    // System variables and the nearest-unit search.
    "name Hunter\n"
    "iff code pack\n"
    "a:\n"
    "cross scan\n"
    "assign h1 #x_pos\n"
    "if value #enemy_x > #x_pos then assign v2 east\n"
    "if value #enemy_x < #x_pos then assign v2 west\n"
    "if random is 1 then assign v3 one\n"
    "if x coordinate is > 20 then assign v4 right half\n"
    "if damage is > 50 then assign v5 hurt\n"
    "assign v6 ~h1\n"
    "goto a\n",
};

// Builds a running battle by hand, without startup files or a map file: cost tables, a walled
// arena and ten placed units with their programs loaded.
struct BenchBattle {
    NullHost host{true};
    Battle b{host};

    BenchBattle() {
        b.unit_count = kMaxUnits;
        b.settings.view_mode = ViewMode::TextOnly;
        DamageTable& t = b.tables;
        t.fuel_cost = {0, 10, 1, 2, 0, 2, 5};
        t.ammo_cost = {0, 3, 1, 1, 0, 1, 2};
        // Entries 1 to 25 of the three tables get the same values, so any action's burn, points
        // and damage factor are 1, 10 and 0.2.
        for (int i = 1; i <= 25; ++i) {
            t.burn_cost[static_cast<size_t>(i)] = 1;
            t.point_award[static_cast<size_t>(i)] = 10;
            t.damset[static_cast<size_t>(i)] = 0.2f;
        }
        // Cells on the arena's outer ring, and any grid cells past the arena, are barriers; all
        // others are floor.
        for (int x = 0; x < kGridW; ++x)
            for (int y = 0; y < kGridH; ++y)
                b.arena_grid[x][y] = (x == 0 || y == 0 || x >= kArenaW - 1 || y >= kArenaH - 1) ? kBarrier : kFloor;
        b.node_x = 22;
        b.node_y = 15;
        // reset_for_battle runs before battle_active, alive_count and the units are set, so the
        // values written below are the ones read_code sees.
        reset_for_battle(b);
        b.battle_active = 1;
        b.alive_count = kMaxUnits;
        for (int s = 1; s <= kMaxUnits; ++s) {
            UnitState& u = b.units[static_cast<size_t>(s)];
            // Units stand four cells apart in rows 22 and 8, e.g. slot 1 at 4, 22 and slot 2 at 8,
            // 8; headings cycle 2, 3, 4, 1 from slot 1. The grid cell takes the slot number so the
            // unit occupies it.
            const int x = 4 + 4 * (s - 1), y = s % 2 == 0 ? 8 : 22;
            u.pos_x = static_cast<int16_t>(x * b.cell_w);
            u.pos_y = static_cast<int16_t>(y * b.cell_h);
            u.heading = static_cast<int16_t>(1 + s % 4);
            b.arena_grid[x][y] = static_cast<int16_t>(s);
            UnitProgram& p = b.programs[static_cast<size_t>(s)];
            size_t n = 2;  // the loader leaves line 1 empty
            for (const std::string& line : split_lines(kPrograms[(s - 1) % std::size(kPrograms)]))
                p.code_lines.set(n++, line);
        }
    }

    // One click: every slot in order from 1 runs read_code once; the click counter then advances
    // and on each 1000th click all fuel is set to 2500.
    void click() {
        for (int s = 1; s <= kMaxUnits; ++s) {
            b.cur_unit = static_cast<int16_t>(s);
            read_code(b);
        }
        // Keep the walkers walking: refuel now and then.
        if (++b.click % 1000 == 0)
            for (int s = 1; s <= kMaxUnits; ++s) b.units[static_cast<size_t>(s)].fuel = 2500;
    }
};

void BM_TenUnitsTakeTheirTurns(benchmark::State& state) {
    BenchBattle bb;
    for (int i = 0; i < 50; ++i) bb.click();  // warm the scratch texts
    // Lines are counted from after the warm-up, so the 50 warm-up clicks add nothing.
    const int64_t before = bb.b.lines_run;
    for (auto _ : state) bb.click();
    const int64_t lines = bb.b.lines_run - before;
    // As a rate the total becomes lines per second; lines_per_click divides by the iterations,
    // each of which is one click.
    state.counters["lines"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
    state.counters["lines_per_click"] =
        benchmark::Counter(static_cast<double>(lines) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TenUnitsTakeTheirTurns);

}  // namespace
