/*
 * Keeps the map editor's grid of letters, loads it from a map text keeping only letters the editor
 * knows, and writes it back as CR LF rows closed by a "chksum=" line built with the same sum
 * set-up checks. Loading goes from read_edit_file (the setup screen's lookup), to default.dat when
 * that fails, then read_map_text and load_edit_grid. Saving goes letters, then map_file_text.
 * Around the grid sit the window size read from settings.dat, pointer-to-cell rounding, names,
 * captions, save paths and the set-up of the short test battle.
 */
#include "arena/map_editor.h"

#include <algorithm>
#include <cmath>

#include "arena/map.h"
#include "config/settings.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

EditGrid::EditGrid() {
    // Loading relies on this fill: unknown letters and cells past a short text are never written,
    // so they stay '0'.
    for (auto& row : rows_) row.fill('0');
}

char EditGrid::at(int x, int y) const {
    if (!in_arena(x, y)) return '\0';
    return rows_[static_cast<size_t>(y)][static_cast<size_t>(x)];
}

bool EditGrid::set(int x, int y, char letter) {
    if (!in_arena(x, y)) return false;
    rows_[static_cast<size_t>(y)][static_cast<size_t>(x)] = letter;
    return true;
}

std::string EditGrid::letters() const {
    std::string s;
    s.reserve(static_cast<size_t>(kArenaW * kArenaH));
    // Row-major with the top row first, so index x + kArenaW * y is cell (x, y), the layout
    // map_letter reads.
    for (const auto& row : rows_) s.append(row.begin(), row.end());
    return s;
}

bool editor_letter(char c) { return c == '0' || c == 'F' || c == '9' || is_block_letter(c) || is_start_letter(c); }

EditGrid load_edit_grid(const MapText& m) {
    EditGrid g;
    for (int y = 0; y < kArenaH; ++y)
        for (int x = 0; x < kArenaW; ++x)
            if (const char c = map_letter(m, x, y); editor_letter(c)) g.set(x, y, c);
    return g;
}

int edit_grid_checksum(const EditGrid& g) {
    MapText m;
    m.cells = g.letters();
    // Reusing editor_checksum on the grid's letters keeps the written sum identical to what set-up
    // recomputes.
    return editor_checksum(m);
}

std::string map_file_text(const EditGrid& g) {
    const std::string cells = g.letters();
    std::string out;
    for (int y = 0; y < kArenaH; ++y) {
        // Each row is the kArenaW letters at offset y * kArenaW. read_map_text joins lines again,
        // so reading the file back yields these cells followed by the chksum line.
        out.append(cells, static_cast<size_t>(y * kArenaW), static_cast<size_t>(kArenaW));
        out += CRLF;
    }
    out += "chksum=" + plain_text(edit_grid_checksum(g));
    out += CRLF;
    return out;
}

int editor_view_size(std::string_view settings_text) {
    const std::vector<std::string> lines = split_lines(settings_text);
    // An empty or unreadable settings text gives size 1.
    if (lines.empty()) return 1;
    const std::string& line = lines[0];
    // Positions are 1-based: position 20 tests line[19]. A line shorter than the position leaves
    // the size as it was.
    auto holds_one = [&](size_t pos) { return line.size() >= pos && line[pos - 1] == '1'; };
    int size = 1;
    // In this order; the last one that holds 1 wins.
    const std::pair<size_t, int> positions[] = {{20, 1}, {21, 2}, {13, 3}};
    for (const auto& [pos, s] : positions)
        if (holds_one(pos)) size = s;
    return size;
}

int editor_view_size(const Battle& b) {
    auto text = read_file(resolve_path(b.home, kSettingsFile), kMaxSettingsBytes);
    return editor_view_size(text ? std::string_view(*text) : std::string_view());
}

GridCell cell_under_pointer(int px, int py, int cell_w, int cell_h) {
    // A zero or negative cell size gives cell (0, 0).
    if (cell_w <= 0 || cell_h <= 0) return {};
    // With cell_w 16: px 40 gives (40 - 8) / 16 = 2 and cell 2; px 32 gives 1.5, rounded to 2; px
    // 16 gives 0.5, rounded to 0.
    const double x = round_half_even((px - cell_w / 2.0) / cell_w);
    const double y = round_half_even((py - cell_h / 2.0) / cell_h);
    return {static_cast<int>(x), static_cast<int>(y)};
}

char pod_letter(int number) {
    if (number < 1 || number > kMaxUnits) return 'I';
    // Number 3 gives 'K'.
    return static_cast<char>('I' + number - 1);
}

std::optional<std::string> new_map_name(const std::string& answer) {
    if (trim(answer).empty()) return std::nullopt;
    // The answer is trimmed only for the blank test and is returned untrimmed. ".map" found
    // anywhere, as in "a.map.txt", means nothing is appended.
    if (contains(lower(answer), ".map")) return answer;
    return answer + ".map";
}

std::string editor_caption(const std::string& edit_file) { return "Zentak Map Editor (" + edit_file + ")"; }

std::string editor_caption(const std::string& edit_file, GridCell c, const EditGrid& g) {
    const char letter = g.at(c.x, c.y);
    return editor_caption(edit_file) + " X: " + plain_text(c.x) + "  Y: " + plain_text(c.y) + " " + "  G: " +
           (letter ? std::string(1, letter) : std::string());
}

std::optional<std::string> read_edit_file(const Battle& b, const std::string& edit_file) {
    return read_map_file(b, edit_file);
}

EditGrid load_edit_file(const Battle& b, const std::string& edit_file) {
    auto text = read_edit_file(b, edit_file);
    // When default.dat cannot be read either, the empty text loads as an all-'0' grid.
    if (!text) text = read_file(resolve_path(b.home, "default.dat"), kMaxMapBytes);
    return load_edit_grid(read_map_text(text.value_or("")));
}

std::string editor_save_path(const Battle& b, const std::string& edit_file) {
    const std::string name = trim(edit_file);
    // The trimmed name counts as bare when it has neither slash nor backslash.
    if (name.find_first_of("\\/") == std::string::npos) return resolve_path(map_folder(b), name);
    return resolve_path(b.home, name);
}

void prepare_test_battle(Battle& t, const std::string& map_path, const std::vector<std::string>& program_paths,
                         int view_size) {
    BattleSettings& s = t.settings;
    s.map_file = map_path;
    s.view_mode = ViewMode::BirdsEye2D;
    // Out-of-range sizes are pulled into 1..3, matching the three background pictures.
    s.view_size = std::clamp(view_size, 1, 3);
    s.battle_count = "1";
    s.click_limit = std::to_string(kTestBattleClicks);
    s.show_names = true;
    s.marked_unit = "1";
    // Nothing of the player's own files changes: no recordings, summaries,
    // contest lines or debug watch; and no sound or music for a quick look.
    s.save_2d = s.save_3d = false;
    s.save_full_summaries = false;
    s.debug_marked = false;
    s.sound_on = false;
    s.music_source = MusicSource::None;
    s.use_tournament_settings = false;
    t.tournament_mode = false;
    // Clearing every entry first keeps programs from the player's own list out of the test.
    for (auto& entry : t.battle_list) entry.clear();
    t.unit_count = 0;
    for (const std::string& p : program_paths) {
        // Paths beyond kMaxUnits are dropped.
        if (t.unit_count >= kMaxUnits) break;
        t.battle_list[static_cast<size_t>(t.unit_count++)] = p;
    }
    t.redo = true;
}

std::vector<std::string> test_battle_programs(const std::vector<std::string>& ai_names) {
    auto has = [&](const char* n) { return std::find(ai_names.begin(), ai_names.end(), n) != ai_names.end(); };
    // With both present the order is fixed, whatever their places in the list. Otherwise the first
    // two names are kept in list order.
    if (has("hunter.ai") && has("magpie.ai")) return {"hunter.ai", "magpie.ai"};
    std::vector<std::string> out(ai_names.begin(), ai_names.begin() + std::min<size_t>(2, ai_names.size()));
    return out;
}

}  // namespace zentak
