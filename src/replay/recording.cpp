// placeholder: the recording writer is being written; see recording.h.
#include "replay/recording.h"

namespace zentak {
void savemovie(Battle&, int32_t) {}
}  // namespace zentak
