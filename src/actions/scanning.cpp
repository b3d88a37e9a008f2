// placeholder: scanning is being written; see scanning.h.
#include "actions/scanning.h"

namespace zentak {
void scanner(Battle&) {}
void cscan(Battle& b) { b.nearest_unit = 0; }
}  // namespace zentak
