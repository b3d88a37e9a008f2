#pragma once
// "Will this map pass arena set-up?": the set-up itself run over a map text
// (no drawing, no units), and what a map maker should know about the result.
#include <optional>
#include <string>
#include <vector>

#include "arena/map_file.h"
#include "engine/battle.h"

namespace zentak {

enum class MapFault {
    RingObject,     // a flag or mine on the wall ring: set-up counts it twice
    NodeOnBlock,    // the fixed strategy node's centre on an "H" block
    Checksum,       // the stored checksum differs for another reason (or is missing)
    BrokenRing,     // a wall ring cell that set-up does not make a barrier
    RepeatedStart,  // a fixed start letter met again: its unit lands on the last one
};

struct MapFinding {
    MapFault fault;
    int x = 0, y = 0;
    char letter = 0;
    bool operator==(const MapFinding&) const = default;
};

struct MapCheck {
    int count = 0;                     // set-up's own count
    std::optional<double> stored_sum;  // the map's "chksum=" value
    bool accepted = false;             // set-up will take the map
    std::vector<MapFinding> findings;  // in row order per kind, refusals first
};

// Runs arena set-up over the map text with the node settings of `s` (random
// node, fixed node or none) and no units, and collects the findings.
MapCheck check_map(const MapText& m, const BattleSettings& s);

// One finding as a map maker reads it ("Flag on the wall ring at 0, 5").
std::string describe(const MapFinding& f);
// One status line: whether set-up takes the map, and the first finding with
// the number of further ones.
std::string map_check_line(const MapCheck& c);

}  // namespace zentak
