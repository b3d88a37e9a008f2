#pragma once
// The program folder at start-up: a folder without the game's data (an
// empty ZENTAK_HOME, a mistyped --home) would give empty lists and a
// misleading checksum failure on Start, so the player is told and offered
// the installed data.
#include <string>
#include <vector>

#include "engine/host.h"

namespace zentak {

enum class FolderCheck { HasData, Filled, LeftEmpty };

// When `home` holds no game data: names the folder and, when one of
// `sources` (in order) holds the data, asks whether to fill `home` from it
// (the same copy a new per-user folder gets); otherwise says that no game
// data was found.
FolderCheck check_program_folder(Host& host, const std::string& home, const std::vector<std::string>& sources);

}  // namespace zentak
