// placeholder: the interpreter is being written; see interpreter.h.
#include "language/interpreter.h"

namespace zentak {
void do_action(Battle&) {}
}  // namespace zentak
