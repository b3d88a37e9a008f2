// What the subcommands share: the command-line battle and small helpers.
#include <cstdio>

#include "cli/commands.h"
#include "config/settings.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak::cli {

CliBattle::CliBattle(const std::string& home_option, std::optional<uint64_t> seed)
    : host(seed ? NullHost::seeded(*seed) : NullHost(false, 0.0)) {
    host.texts_shown = false;  // no window: captions and labels are not built
    b.home = choose_home(home_option, executable_dir(), ZENTAK_INSTALLED_DATA);
    if (seed)
        b.rng.seed_with(*seed);
    else
        b.rng.reseed_from_clock(host.clock());
    const std::string missing = read_startup_files(b);
    if (contains(missing, "blob.dat"))
        std::fprintf(stderr, "zentak-cli: warning: %s: cannot be read; cost and damage tables are zero\n",
                     resolve_path(b.home, "blob.dat").c_str());
}

int file_error(const std::string& file, const std::string& problem) {
    std::fprintf(stderr, "zentak-cli: %s: %s\n", file.c_str(), problem.c_str());
    return 1;
}

bool parse_seed(const std::string& text, uint64_t& out) {
    if (text.empty() || text.size() > 19) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    out = v;
    return true;
}

}  // namespace zentak::cli
