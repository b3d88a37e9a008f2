// One program of any text against a unit that walks and shoots: the
// interpreter runs it click after click without leaving the arena or the
// cell codes, whatever its lines say.
#include <cstdint>
#include <string>

#include "engine/click_loop.h"
#include "fuzz/fuzz_support.h"
#include "support/test_support.h"

using namespace zentak;

namespace {
const char* const kOpponent =
    "name Walker\r\nloop:\r\nscan forward\r\nif scan found enemy then fire weapon\r\nmove forward\r\n"
    "if #cur_fuel < 100 then turn left\r\nturn right\r\ngoto loop\r\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    zentak::testing::TestBattle t(2);
    Battle& b = t.b;
    b.rng.seed_with(size);
    b.settings.marked_unit = "1";  // the debug watch follows the fuzzed program
    t.program(1, text);
    t.program(2, kOpponent);
    for (int click = 0; click < 150 && b.battle_active == 1; ++click) {
        run_click(b);
        for (int x = 0; x < kGridW; ++x)
            for (int y = 0; y < kGridH; ++y) {
                const int16_t c = b.arena_grid[x][y];
                FUZZ_CHECK(c == kFloor || (c >= 1 && c <= kMaxUnits) || c == kBarrier || c == kFlag || c == kMine,
                           "cell code " + std::to_string(c));
            }
        for (int s = 1; s <= 2; ++s) {
            if (b.units[static_cast<size_t>(s)].is_dead != 0) continue;
            const Cell c = cell_of(b, s);
            FUZZ_CHECK(c.x >= 0 && c.x < kArenaW && c.y >= 0 && c.y < kArenaH, "unit outside the arena");
        }
        b.script_buffer.clear();  // the 3D records are not under test here
    }
    return 0;
}
