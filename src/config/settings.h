#pragma once
// settings.dat (the setup screen's switches and the two summary file names),
// loadlist.dat (start-up choices), the folders of zentak_config.ini, and the
// range checks of the setup screen's numeric fields.
#include <string>

#include "engine/battle.h"

namespace zentak {

inline constexpr const char* kSettingsFile = "settings.dat";
inline constexpr const char* kLoadListFile = "loadlist.dat";

// --- settings.dat ---
// The three lines of settings.dat for the current settings.
std::string settings_text(const BattleSettings& s);
// Reads the three lines into the settings: a switch is on when its position
// holds "1"; an option of a group is chosen when its position holds "1" and
// the other options of its group are left as they are. File names trimmed.
void parse_settings(BattleSettings& s, const std::string& text);
// `savesettings`: replaces settings.dat in the program folder; false on failure.
bool savesettings(Battle& b);
// `loadsettings`: false (settings untouched) when settings.dat cannot be read.
bool loadsettings(Battle& b);

// --- loadlist.dat ---
struct LoadList {
    std::string title_music;               // "Title_Screen_Music_Play="
    std::string default_map;               // "Default_Map="
    std::string default_background;        // "Default_Map_Background="
    std::string default_background_title;  // "Default_Map_Background_Title="
};
LoadList parse_loadlist(const std::string& text);

// --- zentak_config.ini folders ---
// The folders the setup screen lists: the A.I. files and the maps. Reading
// sets `VorkinPath` and `MapPath` (folder plus a separator) when their lines
// exist; a missing line or file leaves them unchanged and lists the program
// folder.
struct Folders {
    std::string ai_folder;
    std::string map_folder;
};
Folders read_folders(Battle& b);

// --- the setup screen's numeric fields ---
enum class SetupField {
    StartAmmo, MaxDamage, StartFuel, FlagAmmo, FlagFuel, Overheat, NodeAmmo, NodeFuel, NodePoints,
    MarkedUnit, ClickLimit, BattleCount, NodeFixedX, NodeFixedY,
};

struct FieldCheck {
    std::string text;     // the text the field shows after the check
    std::string message;  // message box text, empty for none
};

// The check every change of a field's text runs. `view_3d` is true while the
// "3D" view is chosen (it forces the battle count to 1).
FieldCheck check_field(SetupField field, const std::string& text, bool view_3d = false);
// The setting text a field edits.
std::string& field_text(BattleSettings& s, SetupField field);
// Puts a text into a field as the setup screen does: the check runs, its
// message is shown through the host, the corrected text is stored.
void apply_field(Battle& b, SetupField field, const std::string& text);

// The recording boxes when they lose the focus: a 2D recording name without
// ".rec" (lower-cased) gets it appended with a message; a 3D recording name
// without ".r3d" gets it appended silently.
FieldCheck check_rec_file(const std::string& text);
std::string check_r3d_file(const std::string& text);

// The start-up steps that read files: settings.dat, loadlist.dat, the file
// name defaults, the advanced settings. Missing files are ignored; the return
// value names what could not be read ("" when all was read).
std::string read_startup_files(Battle& b);

}  // namespace zentak
