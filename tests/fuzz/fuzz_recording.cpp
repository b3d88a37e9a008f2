// 2D recordings of any text: the reader takes the header and the whole
// blocks, and the count of frames follows from the count of lines.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "replay/recording.h"
#include "util/text.h"

using namespace zentak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto r = read_recording(text);
    const size_t lines = split_lines(text).size();
    FUZZ_CHECK(r.has_value() == (lines >= 13), "header");
    if (r) FUZZ_CHECK(r->frames.size() == (lines - 13) / (1 + kMaxUnits * 21), "frames");
    return 0;
}
