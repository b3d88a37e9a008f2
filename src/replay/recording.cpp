/*
 * Writes and reads the .rec text: a header of map file, node coordinates, one AI file per unit
 * slot and a blank line, then per click 21 CRLF-ended lines for each slot followed by a blank
 * line. Positions are written in cells, pixels divided by cell size; the reader parses every line
 * back with lead_num under run_step, so a line that gives no number reads as 0 and a short block
 * is dropped.
 */
#include "replay/recording.h"

#include "engine/services.h"
#include "util/failure.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

namespace {

void put(std::string& out, const std::string& line) {
    out += line;
    out += CRLF;
}

// A cell size of 0 writes 0 instead of dividing; 48 pixels in 16-pixel cells write 3.
std::string cells(int16_t pixels, int16_t cell) {
    return short_text(cell == 0 ? 0.0 : static_cast<double>(pixels) / cell);
}

// What the unit is doing, as the replay marks it: the last rule that holds wins.
int action_of(const Battle& b, int s) {
    const UnitState& u = b.units[static_cast<size_t>(s)];
    const UnitProgram& p = b.programs[static_cast<size_t>(s)];
    int action = 0;
    const size_t ptr = static_cast<size_t>(p.line_ptr);
    const std::string line = ptr < p.code_lines.size() ? lower(p.code_lines[ptr]) : std::string();
    if (contains(line, "discharge energy")) action = 1;
    if (contains(line, "fire weapon")) action = 2;
    if (u.laying_mines == 1) action = 3;
    return action;
}

double number(const std::string& line) {
    double v = 0;
    // v starts at 0 and keeps it unless lead_num's result is stored.
    run_step([&] { v = lead_num(line); });
    return v;
}
int whole(const std::string& line) {
    double v = number(line);
    // Values outside int range become 0 rather than overflowing the cast; others truncate toward
    // zero, 3.9 giving 3.
    if (v > 2147483647.0 || v < -2147483648.0) return 0;
    return static_cast<int>(v);
}

}  // namespace

std::string recording_header(const Battle& b) {
    std::string out;
    put(out, b.settings.map_file);
    put(out, plain_text(b.node_x));
    put(out, plain_text(b.node_y));
    for (int s = 1; s <= kMaxUnits; ++s) put(out, b.units[static_cast<size_t>(s)].ai_file);
    put(out, "");
    return out;
}

// The 21 lines per slot follow the order read_recording reads them in; the battle number is
// repeated in every slot.
std::string recording_block(const Battle& b) {
    std::string out;
    out.reserve(2048);
    for (int s = 1; s <= kMaxUnits; ++s) {
        const UnitState& u = b.units[static_cast<size_t>(s)];
        put(out, plain_text(u.is_dead));
        put(out, plain_text(u.heading));
        put(out, cells(u.pos_x, b.cell_w));
        put(out, cells(u.pos_y, b.cell_h));
        put(out, plain_text(u.missile_live));
        put(out, plain_text(u.missile_heading));
        put(out, cells(u.missile_x, b.cell_w));
        put(out, cells(u.missile_y, b.cell_h));
        put(out, plain_text(u.grenade_live));
        put(out, plain_text(u.grenade_heading));
        put(out, cells(u.grenade_x, b.cell_w));
        put(out, cells(u.grenade_y, b.cell_h));
        put(out, plain_text(action_of(b, s)));
        put(out, u.unit_name);
        put(out, plain_text(u.ammo));
        put(out, plain_text(u.damage));
        put(out, plain_text(u.fuel));
        put(out, plain_text(u.heat));
        put(out, plain_text(u.score));
        put(out, plain_text(u.burn));
        put(out, plain_text(b.battle_number));
    }
    put(out, "");
    return out;
}

void savemovie(Battle& b, int32_t click) {
    const std::string path = resolve_path(b.home, trim(b.settings.rec_file));
    // A block that cannot be written is lost and the battle goes on; the
    // file is named once the battles are over.
    const bool written = click == 1 && b.battle_number == 1
                             ? write_file_atomic(path, recording_header(b) + recording_block(b))
                             : append_file(path, recording_block(b));
    if (!written) note_unwritten(b, path);
}

std::optional<Recording> read_recording(const std::string& text) {
    std::vector<std::string> lines = split_lines(text);
    // The header is 13 lines: map file, two node coordinates and kMaxUnits AI files.
    if (lines.size() < 13) return std::nullopt;
    Recording r;
    r.map_file = lines[0];
    r.node_x = whole(lines[1]);
    r.node_y = whole(lines[2]);
    for (int s = 0; s < kMaxUnits; ++s) r.ai_files[static_cast<size_t>(s)] = lines[static_cast<size_t>(3 + s)];
    // Each block is one separating line and 10 x 21 values.
    constexpr size_t kBlock = 1 + kMaxUnits * 21;
    for (size_t at = 13; at + kBlock <= lines.size(); at += kBlock) {
        ClickFrame f;
        size_t i = at + 1;
        for (UnitSnapshot& u : f.units) {
            u.status = whole(lines[i++]);
            u.heading = whole(lines[i++]);
            u.col = number(lines[i++]);
            u.row = number(lines[i++]);
            u.missile_live = whole(lines[i++]);
            u.missile_heading = whole(lines[i++]);
            u.missile_col = number(lines[i++]);
            u.missile_row = number(lines[i++]);
            u.grenade_live = whole(lines[i++]);
            u.grenade_heading = whole(lines[i++]);
            u.grenade_col = number(lines[i++]);
            u.grenade_row = number(lines[i++]);
            u.action = whole(lines[i++]);
            u.unit_name = lines[i++];
            u.ammo = whole(lines[i++]);
            u.damage = whole(lines[i++]);
            u.fuel = whole(lines[i++]);
            u.heat = whole(lines[i++]);
            u.score = whole(lines[i++]);
            u.burn = whole(lines[i++]);
            u.battle_number = whole(lines[i++]);
        }
        r.frames.push_back(f);
    }
    return r;
}

}  // namespace zentak
