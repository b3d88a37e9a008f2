#pragma once
// The battle setup screen's rules, kept apart from its widgets (standard
// library only): the battle list, its view lines, labels and lamps, the
// marked unit, renaming A.I. files, the map choice and the background list.
#include <string>
#include <vector>

#include "engine/battle.h"

namespace zentak::ui {

// Adds a file to the battle list (double-click: `VorkinPath` + the trimmed
// list name; "&Browse": the trimmed chosen path). Sets `redo`. False when the
// list already holds ten entries.
bool add_to_battle_list(Battle& b, const std::string& path);
// "&Clear battle list".
void clear_battle_list(Battle& b);
// The view line of entry k (1..10): its number, blanks, the path.
std::string battle_list_line(int k, const std::string& path);

enum class Lamp { Off, On, Marked };
// Lamp k after a redraw (`caral`).
Lamp lamp_state(const Battle& b, int k);
// Resource picture of a lamp.
int lamp_resource(Lamp lamp);

// Marks a unit (clicking label or line k, or typing): clamped to 1..10.
void mark_unit(Battle& b, int k);

// Renaming an A.I. file of `VorkinPath`.
enum class RenameOutcome { Nothing, Refused, Renamed };
struct RenameResult {
    RenameOutcome outcome = RenameOutcome::Nothing;
    std::string message;  // shown when refused or when renaming failed
};
inline constexpr const char* kRenameNeedsAi = "Sorry the file must end with the .ai extension";
inline constexpr const char* kRenameNotPlain = "Sorry the new name must be a plain file name in the A.I. folder";
inline constexpr const char* kRenameExists = "Sorry a file of that name already exists";
inline constexpr const char* kRenameFailed = "Sorry the file could not be renamed";
// The question of the input box.
std::string rename_prompt(const std::string& name);
// Renames `name` (a name of the A.I. list) in `folder` to `answer`. A name
// that is not a plain file name (a path, "..", a drive) is refused so no
// file can leave the folder; an existing file is never replaced.
RenameResult rename_ai_file(const std::string& folder, const std::string& name, const std::string& answer);

// Selecting a map of the list: `MapPath` followed by the trimmed entry.
void choose_map(Battle& b, const std::string& entry);
// "Bro&wse" for maps: the chosen file, or the program folder's DEFAULT.DAT
// for an empty choice.
void browse_map(Battle& b, const std::string& chosen);

// Titles of bfield.dat (trimmed characters 1..25 of each non-blank line).
std::vector<std::string> background_titles(const std::string& home);

}  // namespace zentak::ui
