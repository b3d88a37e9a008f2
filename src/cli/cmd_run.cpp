// placeholder: this subcommand is being written.
#include <cstdio>

#include "cli/commands.h"

namespace zentak::cli {
int cmd_run(const Args&) {
    std::fprintf(stderr, "zentak-cli: run is not available yet\n");
    return 2;
}
}  // namespace zentak::cli
