#pragma once
// Scenario files (.scn): a title, the map, the battle list and the settings.
#include <string>
#include <vector>

#include "engine/battle.h"

namespace zentak {

// The text of a scenario for the current setup, lines in their fixed order.
std::string scenario_text(const Battle& b, const std::string& title);

// The refusal of a scenario file name that is not a plain file name.
inline const std::string kScenarioNameNotPlain =
    "Sorry the scenario file name must be a plain file name in the program folder: ";

// "Create &scenario": asks the title and the file name through the host (a
// blank answer cancels), adds ".scn" when the lower-cased name lacks it and
// writes the file in the program folder (a name with a folder in it is
// refused with kScenarioNameNotPlain). Returns the path written, or ""
// when cancelled or when the file could not be written (message shown).
std::string create_scenario(Battle& b);

struct ScenarioLoad {
    bool ok = false;
    std::string path;     // the file that was (or could not be) opened
    std::string message;  // why it could not be opened
    std::string problem = {};  // what is wrong with the file ("not found", "is not a regular file", ...)
    int dropped_units = 0;  // "unit=" lines past the tenth, which find no place
};

// Loads a scenario into the setup: the battle list is cleared and the option
// switches a scenario carries start from off, then every line (lower-cased)
// is matched against the keys. Values go through the fields' range checks.
// `game_path` may use "\" and any letter case; it is taken from the program
// folder when relative.
ScenarioLoad load_scenario(Battle& b, const std::string& game_path);
// The same over a text already read; returns the count of "unit=" lines
// past the tenth.
int load_scenario_text(Battle& b, const std::string& text);

// The scenario list: per "title=" line the title in a field of 200
// characters followed by the file name; sorted.
std::vector<std::string> scenario_entries(const std::string& home);
// The file name of a list entry (from character 201, trimmed).
std::string entry_file(const std::string& entry);

}  // namespace zentak
