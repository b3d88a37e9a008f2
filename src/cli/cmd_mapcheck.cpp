// zentak-cli mapcheck FILE.map: the map's stored checksum against the count
// that arena set-up makes for it.
#include <cstdio>

#include "arena/map.h"
#include "cli/commands.h"
#include "engine/host.h"
#include "util/files.h"
#include "util/numtext.h"

namespace zentak::cli {

int cmd_mapcheck(const Args& args) {
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
        std::fprintf(stderr, "usage: zentak-cli mapcheck FILE.map\n");
        return 2;
    }
    // A file that cannot be read is not a checksum failure.
    FileRead file = read_file_checked(args[0], kMaxMapBytes);
    if (!file.data) return file_error(args[0], file.problem);
    const std::optional<std::string>& text = file.data;
    // A battle of its own with no units and a random node, as a plain start
    // of the setup screen would build it; nothing is drawn.
    NullHost host;
    Battle b(host);
    b.settings.view_mode = ViewMode::TextOnly;
    b.unit_count = 0;
    b.battle_active = 1;
    const ArenaResult r = setup_arena(b, read_map_text(*text));

    const std::string stored = r.stored_sum ? short_text(*r.stored_sum) : "none";
    std::printf("stored checksum: %s\nset-up count: %d\n", stored.c_str(), r.count);
    if (!r.accepted()) {
        std::fprintf(stderr, "%s\n", kChecksumFailure);
        return 1;
    }
    return 0;
}

}  // namespace zentak::cli
