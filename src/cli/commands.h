#pragma once
// Subcommands of zentak-cli. Each returns the exit status: 0 done, 1 a file
// or input could not be used (message on standard error), 2 usage error.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/battle.h"
#include "engine/host.h"

namespace zentak::cli {

using Args = std::vector<std::string>;  // arguments after the subcommand name

int cmd_encode(const Args& args);
int cmd_decode(const Args& args);
int cmd_eval(const Args& args);
int cmd_mapcheck(const Args& args);
int cmd_run(const Args& args);
int cmd_tournament(const Args& args);
int cmd_match(const Args& args);
int cmd_merge(const Args& args);
int cmd_script(const Args& args);

// A battle of the command line: the program folder chosen from --home, the
// generator seeded with --seed (or from the clock), and the start-up files
// read, with a warning when blob.dat is missing.
struct CliBattle {
    CliBattle(const std::string& home_option, std::optional<uint64_t> seed);
    NullHost host;
    Battle b{host};
};

// Shared by the subcommands.
// "zentak-cli: FILE: PROBLEM" on standard error; returns exit status 1.
int file_error(const std::string& file, const std::string& problem);
// A seed: a whole number from 0 to 2^64 - 1 in decimal digits.
bool parse_seed(const std::string& text, uint64_t& out);
inline constexpr const char* kSeedProblem = "--seed needs a whole number from 0 to 18446744073709551615";

}  // namespace zentak::cli
