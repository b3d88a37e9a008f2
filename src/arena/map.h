#pragma once
// Map files and arena set-up.
#include <string>
#include <vector>

#include "engine/battle.h"

namespace zentak {

// Arena set-up from settings.map_file. On a checksum failure it shows the
// message, sets battle_active to 0 and returns.
void map(Battle& b);

}  // namespace zentak
