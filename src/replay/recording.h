#pragma once
// The 2D recording (.rec): one block of ten unit snapshots per click.
#include <cstdint>

#include "engine/battle.h"

namespace zentak {

void savemovie(Battle& b, int32_t click);

}  // namespace zentak
