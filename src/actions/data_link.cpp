// placeholder: the data link is being written; see data_link.h.
#include "actions/data_link.h"

namespace zentak {
void dlink(Battle&) {}
}  // namespace zentak
