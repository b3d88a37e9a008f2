#pragma once
// Files of the program folder. Paths written by players and stored in files
// may use "\" and any letter case; they are resolved portably here.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zentak {

// Joins a game path onto a folder: "\" becomes "/", a relative path is taken
// from `folder` (made absolute and normal first, so ".." means one place
// however the folder is spelled), and every part is matched without regard to letter case when
// the exact name does not exist (so "MAPS\ARENA.MAP" finds maps/arena.map).
std::string resolve_path(const std::string& folder, const std::string& game_path);

// The largest file of each kind the game reads. Generous: many times what the
// game itself writes, yet a 200 MB file or an endless device is refused.
inline constexpr size_t kMaxMapBytes = size_t{1} << 20;        // a map is about 1.5 KB
inline constexpr size_t kMaxProgramBytes = size_t{16} << 20;   // 2,002 long lines in the low layout
inline constexpr size_t kMaxScenarioBytes = size_t{1} << 20;   // about 30 short lines
inline constexpr size_t kMaxSettingsBytes = size_t{1} << 20;   // settings.dat, blob.dat, loadlist.dat, music.mnu, syntax.dat, ...
inline constexpr size_t kMaxReadBytes = size_t{256} << 20;     // anything else (recordings, scripts)

// A read that says why it failed.
struct FileRead {
    std::optional<std::string> data;
    std::string problem;  // "" when read; else "not found", "is not a regular file", ...
};
// Whole file as bytes. Only a regular file (a symbolic link is followed) of
// at most `max_bytes` is read: a FIFO, a device or a folder is refused
// without being opened for long, so a read never blocks or runs without end.
FileRead read_file_checked(const std::string& path, size_t max_bytes = kMaxReadBytes);
// What stands in the way of reading `path` as a file of at most
// `max_bytes`, judged from its kind and size without opening it; "" when
// nothing does.
std::string file_problem(const std::string& path, size_t max_bytes = kMaxReadBytes);
// The same, nullopt when it cannot be read.
std::optional<std::string> read_file(const std::string& path, size_t max_bytes = kMaxReadBytes);
// Saves the file. A regular file (or a new one) is replaced through a
// temporary file beside it and a rename, so an interrupted write never
// leaves a truncated file; a symbolic link is followed, so the link stays
// and the file it names is saved; a device or FIFO is written directly
// (a FIFO nobody reads fails at once). Never renames over anything that is
// not a regular file. False on failure.
bool write_file_atomic(const std::string& path, const std::string& data);
// Appends (a device or FIFO is written directly); false on failure.
bool append_file(const std::string& path, const std::string& data);
bool file_exists(const std::string& path);
bool copy_file_over(const std::string& from, const std::string& to);

// Which file a path names and how it stood when last written (device, inode,
// size, modification time): equal stamps mean the file was not written in
// between. nullopt for a path that names nothing.
struct FileStamp {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modified_s = 0, modified_ns = 0;
    bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> file_stamp(const std::string& path);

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
// The folder is made absolute and normal ("/x/h1/" and "/x/h1/." are "/x/h1").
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
