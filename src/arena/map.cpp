/*
 * Builds the battle arena from a map's text and lists or previews maps. map() clears the grid,
 * loads the backdrop and the map (falling back to default.dat), then hands the parsed text to
 * setup_arena, which draws a spawn order, places the node, lays walls and blocks in one pass over
 * the cells and units, flags and mines in a second. Both passes add weights per letter to a count
 * that, with the map's stored sum, decides whether the result is accepted. All state lives in
 * Battle: the grid through set_cell/cell_code, spawn_order, the node cell, the random source and
 * the progress fields.
 */
#include "arena/map.h"

#include <algorithm>

#include "engine/host.h"
#include "engine/services.h"
#include "util/failure.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

namespace {

int view_size_of(const Battle& b) { return (b.view_size >= 1 && b.view_size <= 3) ? b.view_size : 1; }

int unit_total(const Battle& b) { return std::clamp<int>(b.unit_count, 0, kMaxUnits); }

// Floors n * next() + 1, so a next() in [0, 1) gives 1..n; with n = 4 and next() = 0.6 the result
// is 3.
int draw_int(Battle& b, int n) { return static_cast<int>(int_floor(n * b.rng.next() + 1)); }

void paint_cell(Battle& b, int picid, int x, int y, int dx = 0, int dy = 0) {
    // Sized by cell_w/cell_h, which setup_arena sets equal to the picture size before any
    // painting.
    paintit(b, picid, x * b.cell_w + dx, y * b.cell_h + dy, b.cell_w, b.cell_h);
}

// A uniform random permutation of the slots, by rejection: the k-th start
// cell found gives its unit to slot spawn_order(k).
void make_spawn_order(Battle& b) {
    // Slot 0 of spawn_order stays unused. Example with n = 3: draws 2, then 2 (rejected, already
    // taken), 3, then 1, give {_, 2, 3, 1}. With n = 0 the order stays all zero.
    const int n = unit_total(b);
    b.spawn_order.fill(0);
    for (int k = 1; k <= n; ++k) {
        int r = 0;
        do {
            r = draw_int(b, n);
        } while (std::find(b.spawn_order.begin() + 1, b.spawn_order.begin() + k, r) != b.spawn_order.begin() + k);
        b.spawn_order[static_cast<size_t>(k)] = static_cast<int16_t>(r);
    }
}

// A node field as the setup screen holds it: the field keeps itself inside
// its range while it is typed, so a value from elsewhere is held there too.
int16_t node_field(const std::string& text, int low, int high, int16_t fallback) {
    // v keeps the fallback unless the step completes; a text of 60 for the x field is held at 43.
    int16_t v = fallback;
    run_step([&] { v = to_int16(std::clamp<double>(lead_num(text), low, high)); });
    return v;
}

// Letters the random node must not cover; their cells are marked as barrier.
bool node_avoids(char c) { return is_start_letter(c) || c == 'S' || is_block_letter(c) || c == 'F' || c == '9'; }

void draw_node(Battle& b) {
    // Centred on the node cell: the picture covers the 3 by 3 block from one cell up and left.
    paintit(b, 99, (b.node_x - 1) * b.cell_w, (b.node_y - 1) * b.cell_h, 3 * b.cell_w, 3 * b.cell_h);
}

void place_node(Battle& b, const MapText& m) {
    if (b.settings.node_off) {
        b.node_x = b.node_y = 0;
        return;
    }
    if (b.settings.node_fixed) {
        b.node_x = node_field(b.settings.node_fixed_x, 1, 43, 22);
        b.node_y = node_field(b.settings.node_fixed_y, 1, 30, 15);
        draw_node(b);
        return;
    }
    // Map cells past the end of the map text count as floor; the barrier marks only keep the draw
    // below off those cells.
    for (int y = 0; y < kArenaH; ++y)
        for (int x = 0; x < kArenaW; ++x) {
            if (x + kArenaW * y >= static_cast<int>(m.cells.size()))
                set_cell(b, x, y, kFloor);
            else if (node_avoids(map_letter(m, x, y)))
                set_cell(b, x, y, kBarrier);
        }
    // The draw is repeated until it finds a free cell; a map without one
    // would never end, so such a map gets no node.
    bool free_cell = false;
    // Searches the same range the draw below covers (1..kArenaW-1 by 1..kArenaH-1), so the loop
    // ends exactly when this finds a cell.
    for (int y = 1; y <= kArenaH - 1 && !free_cell; ++y)
        for (int x = 1; x <= kArenaW - 1 && !free_cell; ++x) free_cell = cell_code(b, x, y) == kFloor;
    if (!free_cell) {
        b.node_x = b.node_y = 0;
        return;
    }
    do {
        b.node_x = static_cast<int16_t>(draw_int(b, kArenaW - 1));  // 1..44
        b.node_y = static_cast<int16_t>(draw_int(b, kArenaH - 1));  // 1..31
    } while (cell_code(b, b.node_x, b.node_y) != kFloor);
    draw_node(b);
}

// Ring letters that make a wall cell.
bool ring_wall_letter(char c) { return c == '0' || c == 'F' || c == '9' || is_start_letter(c); }

void follow_status(Battle& b, const std::string& text) {
    if (b.followcam_open) b.host->set_text(UiText::FollowStatus, text);
}

}  // namespace

ArenaResult setup_arena(Battle& b, const MapText& m) {
    Host& h = *b.host;
    ArenaResult r;
    r.stored_sum = m.stored_sum;

    // Cells are laid out at the current picture size, so positions and paints below agree.
    b.cell_w = b.cell_px_w;
    b.cell_h = b.cell_px_h;
    h.load_sprites(view_size_of(b));
    h.set_text(UiText::BattleFrame, "Processing battle simulation");
    h.show(UiPanel::BattleFrame, true);
    b.spawn_counter = 1;

    // Drawn before the unit pass, which reads it; it uses the random source before the node draw.
    make_spawn_order(b);

    b.arena_building = true;
    // The node comes first so the block pass can leave its cell free and uncounted.
    place_node(b, m);
    const bool node_placed = b.node_x != 0 || b.node_y != 0;
    // Weights: ring '0' 1 and interior '0' 1, 'F' 2 and '9' 3 on the ring in this pass and in
    // every cell in the second pass, interior 'H' 7 unless under the node.
    r.count = 1;

    // Walls and blocks.
    int cells = 0;
    for (int y = 0; y < kArenaH; ++y)
        for (int x = 0; x < kArenaW; ++x) {
            const char c = map_letter(m, x, y);
            bool interior = true;
            // Ring wall letters become barrier and skip the interior handling; other ring letters
            // are treated like interior cells.
            if (on_ring(x, y)) {
                if (c == '0') r.count += 1;
                if (c == 'F') r.count += 2;
                if (c == '9') r.count += 3;
                if (ring_wall_letter(c)) {
                    set_cell(b, x, y, kBarrier);
                    paint_cell(b, 24, x, y);
                    interior = false;
                }
            }
            if (interior) {
                if (c == '0') {
                    r.count += 1;
                    set_cell(b, x, y, kFloor);
                }
                // Only an interior '0' resets its cell to floor here; other letters keep whatever
                // place_node marked.
                if (!(node_placed && x == b.node_x && y == b.node_y)) {
                    if (c == 'H') r.count += 7;
                    if (int sprite = block_sprite(c)) {
                        set_cell(b, x, y, kBarrier);
                        // Raised: the shadow below right, the block stacked up left.
                        paint_cell(b, 11, x, y, 1, 1);
                        paint_cell(b, sprite, x, y);
                        paint_cell(b, sprite, x, y, -1, -1);
                        paint_cell(b, sprite, x, y, -2, -2);
                    }
                }
            }
            // Progress is counted per cell, so it ends at kArenaW * kArenaH; after each yield a
            // cleared battle_active cancels the build with the load panel hidden.
            ++cells;
            b.load_progress = cells;
            h.set_progress(cells);
            h.yield();
            if (b.battle_active == 0) {
                h.show(UiPanel::LoadPanel, false);
                b.arena_building = false;
                r.cancelled = true;
                return r;
            }
        }

    h.picture_to_backdrop();
    follow_status(b, "Spawning Hardware.");

    // Units, flags and mines.
    const int units = unit_total(b);
    for (int y = 0; y < kArenaH; ++y)
        for (int x = 0; x < kArenaW; ++x) {
            // Drawn for every cell, unit or not, so each cell uses one draw whatever the map
            // holds.
            const int heading = draw_int(b, 4);
            const char c = map_letter(m, x, y);
            if (b.spawn_counter <= units) {
                int slot = 0;
                // The counter also rises for fixed start letters, so a fixed start found before a
                // 'Z' moves that 'Z' to the next entry of the spawn order. Once the counter passes
                // the unit total no more units are placed.
                if (c == 'Z') slot = b.spawn_order[static_cast<size_t>(b.spawn_counter)];
                else if (int fixed = fixed_start_slot(c); fixed != 0 && fixed <= units) slot = fixed;
                if (slot != 0) {
                    UnitState& u = b.units[static_cast<size_t>(slot)];
                    // Positions are stored in pixels, cell index times cell size.
                    u.pos_x = static_cast<int16_t>(x * b.cell_w);
                    u.pos_y = static_cast<int16_t>(y * b.cell_h);
                    u.heading = static_cast<int16_t>(heading);
                    paint_cell(b, 19, x, y);
                    ++b.spawn_counter;
                }
            }
            if (c == 'F') {
                r.count += 2;
                set_cell(b, x, y, kFlag);
                paint_cell(b, 9, x, y);
            } else if (c == '9') {
                r.count += 3;
                set_cell(b, x, y, kMine);
                paint_cell(b, 25, x, y);
            }
            h.yield();
        }
    b.arena_building = false;

    b.load_progress = cells;
    // A rejected map ends the battle and reopens the setup screen; the result is still returned to
    // the caller.
    if (!r.accepted()) {
        h.message(kChecksumFailure);
        b.battle_active = 0;
        h.show(UiPanel::SetupScreen, true);
    }
    return r;
}

std::string map_folder(const Battle& b) {
    return trim(b.map_path).empty() ? b.home : resolve_path(b.home, b.map_path);
}

std::optional<std::string> read_map_file(const Battle& b, const std::string& map_file) {
    const std::string name = trim(map_file);
    if (name.empty()) return std::nullopt;
    // Tried in turn: the name under home, under the map folder, then its last path part under the
    // map folder, so "C:\maps\arena.map" is looked for as "arena.map". Each read is capped at
    // kMaxMapBytes.
    if (auto text = read_file(resolve_path(b.home, name), kMaxMapBytes)) return text;
    const std::string folder = map_folder(b);
    if (auto text = read_file(resolve_path(folder, name), kMaxMapBytes)) return text;
    // A path written on another machine still finds the map of that name.
    size_t cut = name.find_last_of("\\/");
    if (cut != std::string::npos)
        if (auto text = read_file(resolve_path(folder, name.substr(cut + 1)), kMaxMapBytes)) return text;
    return std::nullopt;
}

void map(Battle& b) {
    Host& h = *b.host;
    if (b.followcam_open) {
        h.set_text(UiText::FollowStatus, "Locating Arena.");
        h.set_text(UiText::FollowStatus2, "");
        h.set_text(UiText::FollowCounter, "0");
    }
    // Cleared first: setup_arena sets only some cells, so marks from an earlier battle would
    // remain.
    for (auto& column : b.arena_grid)
        for (auto& cell : column) cell = kFloor;

    const Background bg = find_background(b.home, b.settings.background_title);
    const int size = view_size_of(b);
    if (!h.load_backdrop(resolve_path(b.home, picture_for_size(bg, size)))) {
        const Background fallback = default_background();
        // The default background is loaded only when its picture differs, so the same failing file
        // is not tried twice.
        if (picture_for_size(fallback, size) != picture_for_size(bg, size))
            h.load_backdrop(resolve_path(b.home, picture_for_size(fallback, size)));
    }
    h.show(UiPanel::LoadPanel, true);
    h.set_progress(0);

    auto text = read_map_file(b, b.settings.map_file);
    if (!text) {
        // A map that is there but is no usable file is worth a word; a
        // missing one quietly gives default.dat.
        const std::string named = resolve_path(b.home, trim(b.settings.map_file));
        if (!trim(b.settings.map_file).empty())
            if (std::string why = file_problem(named, kMaxMapBytes); !why.empty() && why != "not found")
                h.message("The map " + named + " " + why + "; default.dat is used.", MessageIcon::Exclamation);
        // The fallback is written back to the settings; if default.dat cannot be read either, an
        // empty text is parsed.
        b.settings.map_file = "default.dat";
        text = read_file(resolve_path(b.home, b.settings.map_file), kMaxMapBytes);
    }
    setup_arena(b, read_map_text(text.value_or("")));
}

std::vector<std::string> refreshmap(Battle& b) {
    std::vector<std::string> names = list_files(map_folder(b), ".map");
    // With no map chosen, the first listed name is taken, prefixed by the raw map_path.
    if (trim(b.settings.map_file).empty() && !names.empty()) b.settings.map_file = b.map_path + names.front();
    return names;
}

namespace {
// Preview colours of the 16-colour console palette; -1 lets the background show.
int preview_colour(char c) {
    // Letters without a colour return -1 and are skipped, so the small background shows there.
    if (is_start_letter(c) || c == 'S') return 12;  // light red
    if (is_block_letter(c)) return 0;               // black
    if (c == 'F') return 4;                         // red
    if (c == '9') return 8;                         // dark grey
    return -1;
}
}  // namespace

void showmap(Battle& b) {
    auto text = read_map_file(b, b.settings.map_file);
    // Unlike map(), the fallback here leaves settings.map_file unchanged.
    if (!text) text = read_file(resolve_path(b.home, "default.dat"), kMaxMapBytes);
    const MapText m = read_map_text(text.value_or(""));
    std::string title = b.settings.background_title;
    const Background bg = find_background(b.home, title);
    Host& h = *b.host;
    h.preview_begin(resolve_path(b.home, bg.small));
    for (int y = 0; y < kArenaH; ++y)
        for (int x = 0; x < kArenaW; ++x)
            if (int colour = preview_colour(map_letter(m, x, y)); colour >= 0) h.preview_rect(60 * x, 62 * y, 60, 62, colour);
    h.preview_end();
}

}  // namespace zentak
