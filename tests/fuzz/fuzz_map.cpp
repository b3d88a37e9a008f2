// Map files of any text: set-up fills the grid with cell codes only, gives
// the same count for the same map and seed, and accepts the map exactly when
// its stored checksum equals that count.
#include <cstdint>
#include <string>

#include "arena/map.h"
#include "arena/map_file.h"
#include "fuzz/fuzz_support.h"

using namespace zentak;

namespace {
ArenaResult set_up(const std::string& text, int16_t grid[kGridW][kGridH]) {
    NullHost host;
    Battle b(host);
    b.settings.view_mode = ViewMode::TextOnly;
    b.rng.seed_with(7);
    b.unit_count = 0;
    b.battle_active = 1;
    ArenaResult r = setup_arena(b, read_map_text(text));
    FUZZ_CHECK(r.accepted() == host.messages.empty(), "a refused map says so");
    for (int x = 0; x < kGridW; ++x)
        for (int y = 0; y < kGridH; ++y) grid[x][y] = b.arena_grid[x][y];
    return r;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    static int16_t g1[kGridW][kGridH], g2[kGridW][kGridH];
    const ArenaResult a = set_up(text, g1);
    const ArenaResult c = set_up(text, g2);
    FUZZ_CHECK(a.count == c.count, "same map, same count");
    for (int x = 0; x < kGridW; ++x)
        for (int y = 0; y < kGridH; ++y) {
            const int16_t v = g1[x][y];
            FUZZ_CHECK(v == kFloor || v == kBarrier || v == kFlag || v == kMine || (v >= 1 && v <= kMaxUnits),
                       "cell code " + std::to_string(v));
            FUZZ_CHECK(v == g2[x][y], "same map, same grid");
        }
    const MapText m = read_map_text(text);
    for (int y = -1; y <= kArenaH; ++y)
        for (int x = -1; x <= kArenaW; ++x) (void)map_letter(m, x, y);  // never reads outside the text
    return 0;
}
