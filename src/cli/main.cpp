// zentak-cli: the game's rules without a window.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/commands.h"

namespace {

// One subcommand: main matches name exactly against argv[1], run receives the remaining arguments,
// and usage is the line that usage() lists.
struct Command {
    const char* name;
    int (*run)(const zentak::cli::Args&);
    const char* usage;
};

// Searched in order, and usage() prints the lines in this order.
const Command kCommands[] = {
    {"run", zentak::cli::cmd_run,
     "run SCENARIO.scn [--home DIR] [--seed N] [--summary FILE] [--watch FILE] [--mark N] [--rec FILE]"},
    {"tournament", zentak::cli::cmd_tournament, "tournament FILE.ai... [--home DIR] [--seed N] [--randomize]"},
    {"match", zentak::cli::cmd_match,
     "match A.ai B.ai [C.ai ...] --rounds N [--home DIR] [--map FILE] [--seed S] [--jobs J] [--shard K/M] "
     "[--clicks N] [--json]"},
    {"merge", zentak::cli::cmd_merge, "merge PART.json... [--json]"},
    {"encode", zentak::cli::cmd_encode, "encode PLAIN OUT.ai [--low]"},
    {"decode", zentak::cli::cmd_decode, "decode FILE.ai [--password WORD]"},
    {"eval", zentak::cli::cmd_eval, "eval EXPRESSION"},
    {"mapcheck", zentak::cli::cmd_mapcheck, "mapcheck FILE.map"},
    {"script", zentak::cli::cmd_script, "script FILE (3DBattle.dat or .r3d)"},
};

// Prints every command's usage line to standard error and returns the usage exit status 2.
int usage() {
    std::fprintf(stderr, "usage: zentak-cli COMMAND ...\n");
    for (const Command& c : kCommands) std::fprintf(stderr, "  zentak-cli %s\n", c.usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string name = argv[1];
    // The help words print the same list but exit 0.
    if (name == "-h" || name == "--help" || name == "help") {
        usage();
        return 0;
    }
    // The program name and the command name are left out, so each command sees only its own
    // arguments.
    zentak::cli::Args args(argv + 2, argv + argc);
    for (const Command& c : kCommands)
        if (name == c.name) {
            int status = c.run(args);
            // A summary or log that never reached standard output (a full
            // disk, a closed pipe) is a failure, not a success.
            if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
                std::fprintf(stderr, "zentak-cli: standard output: cannot write: %s\n", std::strerror(errno));
                // A failure the command already reported keeps its own status.
                if (status == 0) status = 1;
            }
            return status;
        }
    std::fprintf(stderr, "zentak-cli: unknown command '%s'\n", name.c_str());
    // An unknown command gives the full list and exit status 2.
    return usage();
}
