#pragma once
// Missile and grenade flight, explosions, and the inbound test.
#include <cstdint>

#include "engine/battle.h"

namespace zentak {

void mek_missile(Battle& b);
void mek_grenade(Battle& b);
int16_t incoming(Battle& b);

}  // namespace zentak
