// placeholder: projectiles are being written; see projectiles.h.
#include "actions/projectiles.h"

namespace zentak {
void mek_missile(Battle& b) { b.unit().missile_live = 0; }
void mek_grenade(Battle& b) { b.unit().grenade_live = 0; }
int16_t incoming(Battle&) { return 0; }
}  // namespace zentak
