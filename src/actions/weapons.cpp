// placeholder: weapons are being written; see weapons.h.
#include "actions/weapons.h"

namespace zentak {
void weapon(Battle&) {}
}  // namespace zentak
