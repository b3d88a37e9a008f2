#pragma once
// Arena set-up from a map file, the setup screen's map preview and map list.
#include <optional>
#include <string>
#include <vector>

#include "arena/map_file.h"
#include "engine/battle.h"

namespace zentak {

inline constexpr const char* kChecksumFailure =
    "CheckSum Failure: This map is bad or was not created with the map editor.";

// Arena set-up from settings.map_file. On a checksum failure it shows the
// message, sets battle_active to 0 and returns.
void map(Battle& b);

// What the set-up made of a map text.
struct ArenaResult {
    int count = 0;                      // the set-up's own checksum count
    std::optional<double> stored_sum;   // the map's "chksum=" value
    bool cancelled = false;             // battle_active dropped during the wall pass
    bool accepted() const { return !cancelled && stored_sum && *stored_sum == count; }
};

// The second half of set-up over a map text already read: cell size and
// sprites, start order, node, wall and block pass, unit, flag and mine pass
// and the checksum test (with its message). `map` calls it; so does the
// command line's map check.
ArenaResult setup_arena(Battle& b, const MapText& m);

// The map file's text: settings.map_file resolved against the program folder,
// then the map folder, then its bare name in the map folder; nullopt when
// none of these can be read.
std::optional<std::string> read_map_file(const Battle& b, const std::string& map_file);

// The map folder: MapPath resolved against the program folder.
std::string map_folder(const Battle& b);

// Names of the *.map files of the map folder, lower-cased and sorted. An
// empty map-file field takes the first of them.
std::vector<std::string> refreshmap(Battle& b);

// Draws the preview of settings.map_file over the chosen background.
void showmap(Battle& b);

}  // namespace zentak
