/*
 * Turns a map file's text into one flat string of cell letters plus the stored checksum, and
 * answers per-cell questions: a cell's letter, whether it lies on the wall ring, which sprite or
 * start slot a letter means, and the editor's checksum. It also reads bfield.dat's fixed-column
 * lines to find a background by title and picks the picture for a window size. When the table is
 * missing or lacks the title, it falls back to the built-in default background.
 */
#include "arena/map_file.h"

#include "engine/battle.h"
#include "util/failure.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

MapText read_map_text(std::string_view file_text) {
    MapText m;
    for (const std::string& line : split_lines(file_text)) {
        // Blank lines take no cell positions. Other lines go in untrimmed, so leading spaces shift
        // every later cell.
        if (trim(line).empty()) continue;
        m.cells += line;
        // The key is taken to stand at the start of its line.
        // A number too large to read matches no count.
        if (contains(line, "chksum=") && !run_step([&] { m.stored_sum = lead_num(mid(line, 8)); }))
            m.stored_sum.reset();
    }
    return m;
}

bool on_ring(int x, int y) { return x == 0 || y == 0 || x == kArenaW - 1 || y == kArenaH - 1; }

char map_letter(const MapText& m, int x, int y) {
    if (!in_arena(x, y)) return '\0';
    // Cell (2, 1) is index 2 + 45 = 47.
    size_t at = static_cast<size_t>(x + kArenaW * y);
    return at < m.cells.size() ? m.cells[at] : '\0';
}

int editor_checksum(const MapText& m) {
    // Starting at 1 makes an all-'0' map of 1,440 cells sum to 1,441. 'V', '1'..'8' and the start
    // letters add nothing.
    int sum = 1;
    for (int y = 0; y < kArenaH; ++y)
        for (int x = 0; x < kArenaW; ++x) switch (map_letter(m, x, y)) {
                case '0': sum += 1; break;
                case 'F': sum += 2; break;
                case '9': sum += 3; break;
                case 'H': sum += 7; break;
                default: break;
            }
    return sum;
}

namespace {
struct BlockLetter {
    char letter;
    int sprite;
};
// Block letters and the drawing id each is shown with.
constexpr BlockLetter kBlocks[] = {
    {'H', 3}, {'V', 4}, {'1', 5}, {'2', 6}, {'3', 7}, {'4', 8}, {'5', 21}, {'6', 22}, {'7', 23}, {'8', 24},
};
}  // namespace

int block_sprite(char c) {
    for (const BlockLetter& b : kBlocks)
        if (b.letter == c) return b.sprite;
    // 0 means "not a block"; is_block_letter depends on no table entry using id 0.
    return 0;
}

bool is_block_letter(char c) { return block_sprite(c) != 0; }

// 'I' gives 1 and 'R' gives 10.
int fixed_start_slot(char c) { return (c >= 'I' && c <= 'R') ? c - 'I' + 1 : 0; }

bool is_start_letter(char c) { return c == 'Z' || fixed_start_slot(c) != 0; }

Background default_background() { return {kDefaultBackground, "sml_1.bmp", "med_1.bmp", "lrg_1.bmp"}; }

std::optional<Background> lookup_background(std::string_view bfield_text, std::string& title) {
    std::optional<Background> found;
    for (const std::string& line : split_lines(bfield_text)) {
        // A blank title takes the default on the first line, after which later lines may match
        // that name. An empty table runs no line, so the title stays blank and nothing is found.
        if (trim(title).empty()) {
            title = kDefaultBackground;
            found = default_background();
        } else if (contains(lower(line), lower(title))) {
            // Fixed columns; column 25 is blank in practice, so the title
            // and the small picture do not run into each other.
            found = Background{trim(mid(line, 1, 25)), trim(mid(line, 25, 15)), trim(mid(line, 40, 15)),
                               trim(mid(line, 55, 15))};
        }
    }
    return found;
}

Background find_background(const std::string& home, std::string& title) {
    if (auto text = read_file(resolve_path(home, "bfield.dat"), kMaxSettingsBytes))
        if (auto bg = lookup_background(*text, title)) return *bg;
    // Either failure, an unreadable table or no match, ends here with the default pictures.
    if (trim(title).empty()) title = kDefaultBackground;
    return default_background();
}

const std::string& picture_for_size(const Background& bg, int view_size) {
    // Any size other than 2 or 3, including 0, gives the small picture.
    switch (view_size) {
        case 2: return bg.medium;
        case 3: return bg.large;
        default: return bg.small;
    }
}

}  // namespace zentak
