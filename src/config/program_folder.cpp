/*
 * Checks at start-up whether the program folder holds game data. When it does not, it offers to
 * fill it from the first other source folder that does, and tells the player the outcome through
 * the host.
 */
#include "config/program_folder.h"

#include "util/files.h"

namespace zentak {

FolderCheck check_program_folder(Host& host, const std::string& home, const std::vector<std::string>& sources) {
    if (holds_game_data(home)) return FolderCheck::HasData;
    const std::string what = "The program folder " + home + " holds no game data (no settings.dat or default.dat).";
    // Only the first usable source is offered: a No, a successful copy or a failed copy all
    // return. Later sources are not asked about.
    for (const std::string& from : sources) {
        if (from == home || !holds_game_data(from)) continue;
        if (!host.ask_yes_no(what + "\r\nFill it with the game data from " + from + "?", true))
            return FolderCheck::LeftEmpty;
        if (seed_program_folder(home, from)) return FolderCheck::Filled;
        host.message("The game data could not be copied into " + home, MessageIcon::Exclamation);
        return FolderCheck::LeftEmpty;
    }
    host.message(what + "\r\nNo installed game data was found to fill it; start Zentak with --home naming the "
                 "folder that holds the game's data.",
                 MessageIcon::Exclamation);
    return FolderCheck::LeftEmpty;
}

}  // namespace zentak
