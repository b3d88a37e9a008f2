// placeholder: line preparation is being written; see read_code.h.
#include "language/read_code.h"

namespace zentak {
void read_code(Battle&) {}
}  // namespace zentak
