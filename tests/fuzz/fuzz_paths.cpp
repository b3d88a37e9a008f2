// Game paths of any text (from files and the command line): a relative path
// without ".." stays inside the program folder; every path resolves to an
// absolute, normal name; reading what it names never blocks or runs away.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "util/files.h"
#include "util/text.h"

using namespace zentak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path(reinterpret_cast<const char*>(data), size);
    if (path.find('\0') != std::string::npos) return 0;  // no file name holds one
    const std::string& home = fuzz::fuzz_home();
    const std::string r = resolve_path(home, path);
    const std::string p = replace_all(trim(path), "\\", "/");
    const bool drive = p.size() >= 2 && p[1] == ':';
    FUZZ_CHECK(p.empty() || r.front() == '/', r);
    if (!p.empty() && p.front() != '/' && !drive && !contains(p, ".."))
        FUZZ_CHECK(r == home || starts_with(r, home + "/"), path + " -> " + r);
    // Only small regular files are read; /dev and /proc are never walked into
    // for long (a FIFO or device is refused at once).
    (void)read_file_checked(r, 4096);
    return 0;
}
