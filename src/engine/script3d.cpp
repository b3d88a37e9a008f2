// placeholder: the 3D script sections are being written; see script3d.h.
#include "engine/script3d.h"

#include "engine/services.h"

namespace zentak {
void open_script(Battle& b) {
    b.script_buffer.clear();
    b.script_open = true;
}
void close_script(Battle& b) {
    flush_script(b);
    b.script_open = false;
}
}  // namespace zentak
