/*
 * Runs arena set-up over a map text on a throwaway battle with a null host, the text-only view, no
 * units and a fixed seed, then scans every cell's letter to explain the result. check_map copies
 * only the node settings from the caller, takes set-up's count, stored sum and verdict, and
 * gathers findings by kind, placing the kinds that cause a refusal before the rest. describe turns
 * one finding into a sentence, and map_check_line condenses the whole check into one status line.
 */
#include "arena/map_check.h"

#include <array>

#include "arena/map.h"
#include "engine/host.h"
#include "util/numtext.h"

namespace zentak {

MapCheck check_map(const MapText& m, const BattleSettings& s) {
    // A battle of its own: no units, nothing drawn, the same draws every time.
    NullHost host;
    Battle b(host);
    b.settings.view_mode = ViewMode::TextOnly;
    b.settings.node_off = s.node_off;
    b.settings.node_fixed = s.node_fixed;
    b.settings.node_fixed_x = s.node_fixed_x;
    b.settings.node_fixed_y = s.node_fixed_y;
    b.unit_count = 0;
    b.battle_active = 1;
    b.rng.seed_with(1);
    const ArenaResult r = setup_arena(b, m);

    MapCheck c;
    c.count = r.count;
    c.stored_sum = r.stored_sum;
    c.accepted = r.accepted();

    std::vector<MapFinding> ring, node, broken, repeated;
    // A node at (0, 0) counts as not placed, so a node at the origin is never reported as sitting
    // on a block.
    const bool node_placed = b.node_x != 0 || b.node_y != 0;
    // Indexed by start slot; index 0 stays unused because letters that are not fixed starts give
    // slot 0 and the `slot != 0` test skips them.
    std::array<int, kMaxUnits + 1> starts{};
    for (int y = 0; y < kArenaH; ++y)
        for (int x = 0; x < kArenaW; ++x) {
            const char letter = map_letter(m, x, y);
            if (on_ring(x, y)) {
                // A flag or mine on the ring is reported only as RingObject. Any other ring letter
                // that set-up did not turn into kBarrier counts as a gap.
                if (letter == 'F' || letter == '9')
                    ring.push_back({MapFault::RingObject, x, y, letter});
                else if (b.arena_grid[x][y] != kBarrier)
                    broken.push_back({MapFault::BrokenRing, x, y, letter});
            }
            // Only the node's own cell is compared, and only against 'H', so a node on another
            // block letter is not reported.
            if (s.node_fixed && node_placed && x == b.node_x && y == b.node_y && letter == 'H')
                node.push_back({MapFault::NodeOnBlock, x, y, letter});
            // The first use of a letter raises its count to 1 and passes. Each later use is
            // reported: two 'K' cells give slot 3 and one finding at the second cell in row order.
            if (const int slot = fixed_start_slot(letter); slot != 0 && ++starts[static_cast<size_t>(slot)] > 1)
                repeated.push_back({MapFault::RepeatedStart, x, y, letter});
        }
    // What makes set-up refuse the map comes first.
    c.findings = ring;
    c.findings.insert(c.findings.end(), node.begin(), node.end());
    // Checksum stands in only when no ring object or node finding already explains the refusal. It
    // carries no position, so describe adds no " at".
    if (!c.accepted && ring.empty() && node.empty()) c.findings.push_back({MapFault::Checksum, 0, 0, 0});
    c.findings.insert(c.findings.end(), broken.begin(), broken.end());
    c.findings.insert(c.findings.end(), repeated.begin(), repeated.end());
    return c;
}

std::string describe(const MapFinding& f) {
    const std::string at = " at " + plain_text(f.x) + ", " + plain_text(f.y);
    switch (f.fault) {
        case MapFault::RingObject: return std::string(f.letter == 'F' ? "Flag" : "Mine") + " on the wall ring" + at;
        case MapFault::NodeOnBlock: return "Fixed strategy node on a block" + at;
        case MapFault::Checksum: return "Checksum does not match the map";
        case MapFault::BrokenRing: return "Gap in the wall ring" + at;
        case MapFault::RepeatedStart:
            return "Start pod " + plain_text(fixed_start_slot(f.letter)) + " (" + std::string(1, f.letter) +
                   ") repeats" + at;
    }
    return {};
}

std::string map_check_line(const MapCheck& c) {
    std::string line = c.accepted ? "Passes arena set-up." : "Arena set-up will refuse this map:";
    if (!c.findings.empty()) {
        // An accepted map can still carry gaps or repeated starts, and these follow " Note: ".
        line += (c.accepted ? " Note: " : " ") + describe(c.findings.front());
        // Three findings end the line with " (and 2 more).".
        if (c.findings.size() > 1) line += " (and " + plain_text(static_cast<long long>(c.findings.size() - 1)) + " more)";
        line += ".";
    }
    return line;
}

}  // namespace zentak
