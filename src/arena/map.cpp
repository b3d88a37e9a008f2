// placeholder: arena set-up is being written; see map.h.
#include "arena/map.h"

namespace zentak {
void map(Battle&) {}
}  // namespace zentak
