#pragma once
// Files of the program folder. Paths written by players and stored in files
// may use "\" and any letter case; they are resolved portably here.
#include <optional>
#include <string>
#include <vector>

namespace zentak {

// Joins a game path onto a folder: "\" becomes "/", a relative path is taken
// from `folder`, and every part is matched without regard to letter case when
// the exact name does not exist (so "MAPS\ARENA.MAP" finds maps/arena.map).
std::string resolve_path(const std::string& folder, const std::string& game_path);

// Whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> read_file(const std::string& path);
// Replaces the file through a temporary file and a rename, so an
// interrupted write never leaves a truncated file. False on failure.
bool write_file_atomic(const std::string& path, const std::string& data);
// Appends; false on failure.
bool append_file(const std::string& path, const std::string& data);
bool file_exists(const std::string& path);
bool copy_file_over(const std::string& from, const std::string& to);

// A name that stays inside the folder it is joined to: not empty, not "."
// or "..", and without "/", "\\", ":" or NUL. Names players type for new
// files (renames, scenarios) must be such names.
bool is_plain_file_name(const std::string& name);

// Names (not paths) of the files in `folder` whose extension equals `ext`
// (".ai", ".map"; compared without case), lower-cased and sorted.
std::vector<std::string> list_files(const std::string& folder, const std::string& ext);

// The program folder: `home_option` (from --home) when given, else the
// environment variable ZENTAK_HOME, else `exe_dir` when it holds the game
// data (settings.dat or default.dat), else the per-user data folder
// ($XDG_DATA_HOME/zentak or ~/.local/share/zentak), seeded from
// `installed_data` on first use.
std::string choose_home(const std::string& home_option, const std::string& exe_dir,
                        const std::string& installed_data);

// True when `dir` holds the game's data (settings.dat or default.dat).
bool holds_game_data(const std::string& dir);
// Copies the game data of `from` into `dir` (created when missing), keeping
// files that are already there. False when nothing could be copied.
bool seed_program_folder(const std::string& dir, const std::string& from);

// Folder of the running executable (from /proc/self/exe).
std::string executable_dir();

}  // namespace zentak
