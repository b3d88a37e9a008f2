#pragma once
// The map editor's rules: the grid being edited, loading it from a map text,
// writing it as a map file with the checksum arena set-up expects, the cell
// under the pointer, and the editor's short test battle.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arena/map_file.h"
#include "engine/battle.h"

namespace zentak {

// `edit_grid`: 32 rows of 45 map letters.
class EditGrid {
public:
    EditGrid();  // every cell "0"
    // The letter of a cell; '\0' outside the arena.
    char at(int x, int y) const;
    // False (and nothing stored) outside the arena.
    bool set(int x, int y, char letter);
    // The 1,440 letters row after row, top row first.
    std::string letters() const;
    bool operator==(const EditGrid&) const = default;

private:
    std::array<std::array<char, kArenaW>, kArenaH> rows_;
};

// Letters the editor keeps when it loads a map; any other loads as "0".
bool editor_letter(char c);
// Loading: every cell "0", then the letters the editor knows.
EditGrid load_edit_grid(const MapText& m);
// The editor's checksum: 1, plus 1 per "0", 2 per "F", 3 per "9", 7 per "H".
int edit_grid_checksum(const EditGrid& g);
// The map file: 32 rows of 45 letters, then "chksum=" and the checksum, CR LF.
std::string map_file_text(const EditGrid& g);

// The 2D window size settings.dat names (line 1: position 20 "640x480",
// 21 "800x600", 13 "1024x768"; the last that holds 1 wins), 1..3. With none
// named the editor takes "640x480" (1), so it always has tiles to draw.
int editor_view_size(std::string_view settings_text);
int editor_view_size(const Battle& b);

// The cell under the pointer at pixel (px, py): rounded((X - w / 2) / w),
// halves to even, likewise for Y. May lie outside the arena.
struct GridCell {
    int x = 0, y = 0;
    bool operator==(const GridCell&) const = default;
};
GridCell cell_under_pointer(int px, int py, int cell_w, int cell_h);

// The fixed start letter of pod number 1..10 ("I".."R"); "I" outside.
char pod_letter(int number);

// "Create a &new map file": a blank answer cancels; ".map" is appended
// unless the lower-cased name holds it.
std::optional<std::string> new_map_name(const std::string& answer);

// The window caption, without and with the cell under the pointer.
std::string editor_caption(const std::string& edit_file);
std::string editor_caption(const std::string& edit_file, GridCell c, const EditGrid& g);

// Where a map is read from for the editor: the setup screen's rules for a map
// file (program folder, map folder, bare name in the map folder); nullopt when
// none can be read.
std::optional<std::string> read_edit_file(const Battle& b, const std::string& edit_file);
// The grid of `edit_file`, or of default.dat when it cannot be read.
EditGrid load_edit_file(const Battle& b, const std::string& edit_file);
// The path the save dialog starts from: a name without a folder lies in the
// map folder (so a new map shows up in the setup screen's list), other names
// are taken from the program folder.
std::string editor_save_path(const Battle& b, const std::string& edit_file);

// The test battle: two programs on the edited map, one short birds-eye battle
// with nothing written beside the 3D script. `t` holds the player's settings
// and tables; the map, the list and the view are replaced.
inline constexpr int kTestBattleClicks = 400;
void prepare_test_battle(Battle& t, const std::string& map_path, const std::vector<std::string>& program_paths,
                         int view_size);
// The two sample programs of the test battle out of the A.I. file names of the
// A.I. folder: "hunter.ai" and "magpie.ai" when both are there, else the first
// two names. Fewer than two names give what there is.
std::vector<std::string> test_battle_programs(const std::vector<std::string>& ai_names);

}  // namespace zentak
