#pragma once
// "fire weapon", "discharge energy", "self destruct".
#include <string_view>

#include "engine/battle.h"

namespace zentak {

void weapon(Battle& b);

// A trimmed line that weapon() acts on.
bool weapon_line(std::string_view trimmed);

}  // namespace zentak
