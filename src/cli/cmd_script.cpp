// zentak-cli script FILE: a short digest of a 3D battle script (3DBattle.dat
// or a saved .r3d): clicks, units, events per kind and the final scores.
#include <cstdio>

#include "cli/commands.h"
#include "replay/script_reader.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak::cli {

int cmd_script(const Args& args) {
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
        std::fprintf(stderr, "usage: zentak-cli script FILE\n");
        return 2;
    }
    FileRead file = read_file_checked(args[0]);
    if (!file.data) return file_error(args[0], "cannot read the file: " + file.problem);
    const std::optional<std::string>& text = file.data;
    const BattleScript s = read_script(*text);
    if (!s.is_script) return file_error(args[0], "not a 3D battle script");
    std::fputs(cp1252_to_utf8(script_digest(s)).c_str(), stdout);
    return 0;
}

}  // namespace zentak::cli
