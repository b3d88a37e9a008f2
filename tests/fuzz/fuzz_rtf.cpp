// The help files' RTF reader over any bytes: it never fails, and every run
// of text it gives is valid UTF-8 (the viewers hand it to Qt as such).
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "help/rtf.h"

using namespace zentak;

namespace {
bool valid_utf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (more < 0 || (more == 1 && c < 0xC2) || i + static_cast<size_t>(more) >= s.size()) return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0xC0) != 0x80) return false;
        i += static_cast<size_t>(more) + 1;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const help::Document doc = help::parse_rtf(bytes);
    for (const help::Paragraph& p : doc.paragraphs)
        for (const help::Run& r : p.runs) FUZZ_CHECK(valid_utf8(r.text), r.text);
    return 0;
}
