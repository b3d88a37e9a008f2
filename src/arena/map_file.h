#pragma once
// Map files (.map, default.dat) and the background table bfield.dat.
#include <optional>
#include <string>
#include <string_view>

#include "engine/battle.h"

namespace zentak {

// The map text: every line whose trimmed text is not empty, untrimmed, one
// after the other. Cell (x, y) is character 1 + x + 45 * y; the "chksum="
// line lands behind the 1,440 cells, and a short text leaves the rest floor.
struct MapText {
    std::string cells;
    // Number after "chksum=" (from the 8th character) of the last line that
    // holds the key; empty when no line does.
    std::optional<double> stored_sum;
};

MapText read_map_text(std::string_view file_text);

// The letter of a cell; '\0' beyond the end of the text or outside the arena.
char map_letter(const MapText& m, int x, int y);

bool on_ring(int x, int y);
inline bool in_arena(int x, int y) { return x >= 0 && x < kArenaW && y >= 0 && y < kArenaH; }

// The sum the map editor writes: 1, plus 1 per "0", 2 per "F", 3 per "9" and
// 7 per "H" over the 1,440 cells.
int editor_checksum(const MapText& m);

// Letter classes shared by set-up and the preview.
bool is_block_letter(char c);        // "H" "V" "1".."8"
int block_sprite(char c);            // drawing id of a block letter, 0 otherwise
bool is_start_letter(char c);        // "Z" "I".."R"
int fixed_start_slot(char c);        // 1..10 for "I".."R", 0 otherwise

// One line of bfield.dat: a title and its pictures for the three sizes.
struct Background {
    std::string title;
    std::string small, medium, large;
};

inline constexpr const char* kDefaultBackground = "Blue Coblestone";
Background default_background();

// Looks `title` up in the text of bfield.dat: a line matches when it holds the
// title anywhere (letter case ignored), and the last matching line wins. A
// blank title becomes "Blue Coblestone" with its pictures. Empty when nothing
// matches.
std::optional<Background> lookup_background(std::string_view bfield_text, std::string& title);

// The same over bfield.dat of the program folder. A missing table or a title
// it does not list gives the "Blue Coblestone" pictures.
Background find_background(const std::string& home, std::string& title);

// The picture file name for a window size (1 small, 2 medium, 3 large).
const std::string& picture_for_size(const Background& bg, int view_size);

}  // namespace zentak
