// bfield.dat of any text and any title: the lookup finds a background or
// none, and one it finds names three pictures.
#include <cstdint>
#include <string>

#include "arena/map_file.h"
#include "fuzz/fuzz_support.h"

using namespace zentak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parts = fuzz::split_input(data, size, 2);
    std::string title = parts[1];
    const auto bg = lookup_background(parts[0], title);
    if (bg)
        for (int view_size = 0; view_size <= 3; ++view_size) (void)picture_for_size(*bg, view_size);
    (void)picture_for_size(default_background(), 1);
    return 0;
}
