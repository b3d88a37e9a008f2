#pragma once
// The eight cells around a cell, in the order every blast and scan takes
// them: N, NE, E, SE, S, SW, W, NW. And the step of a heading, safe for
// headings outside 1..4 (they step nowhere).
#include <array>

#include "engine/battle.h"

namespace zentak {

struct Offset {
    int dx;
    int dy;
};

inline constexpr std::array<Offset, 8> kNeighbours{{
    {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1},
}};

inline constexpr Offset heading_step(int heading) {
    if (heading < 1 || heading > 4) return {0, 0};
    return {kDx[heading], kDy[heading]};
}

inline constexpr bool is_unit_code(int code) { return code >= 1 && code <= kMaxUnits; }

}  // namespace zentak
