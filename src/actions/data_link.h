#pragma once
// "data link command ..." and "data link resource ...".
#include "engine/battle.h"

namespace zentak {

void dlink(Battle& b);

}  // namespace zentak
