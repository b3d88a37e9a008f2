#pragma once
// "fire weapon", "discharge energy", "self destruct".
#include "engine/battle.h"

namespace zentak {

void weapon(Battle& b);

}  // namespace zentak
