#pragma once
// Subcommands of zentak-cli. Each returns the exit status: 0 done, 1 a file
// or input could not be used (message on standard error), 2 usage error.
#include <string>
#include <vector>

namespace zentak::cli {

using Args = std::vector<std::string>;  // arguments after the subcommand name

int cmd_encode(const Args& args);
int cmd_decode(const Args& args);
int cmd_eval(const Args& args);
int cmd_mapcheck(const Args& args);
int cmd_run(const Args& args);
int cmd_tournament(const Args& args);

}  // namespace zentak::cli
