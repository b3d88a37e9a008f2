/*
 * Builds the text header of the 3D battle script from the map, node, units and settings, and opens
 * and closes the script around a battle. open_script puts the header either into the script file
 * or into script_buffer. savemove then appends records to the buffer, and flush_script moves them
 * to script_path when one is set. close_script must come last, because records are dropped once
 * script_open is false.
 */
#include "engine/script3d.h"

#include "arena/map.h"
#include "engine/services.h"
#include "engine/startup.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

namespace {
void put(std::string& out, const std::string& line) {
    out += line;
    out += CRLF;
}
}  // namespace

std::string script_header(const Battle& b) {
    std::string out;
    put(out, "3D Battle Script File");

    put(out, "[MAP]");
    put(out, b.settings.map_file);
    // Only the 32 arena rows: the header and checksum lines are left out.
    if (auto text = read_map_file(b, b.settings.map_file))
        for (const std::string& line : split_lines(*text))
            if (trim(line).size() == static_cast<size_t>(kArenaW)) put(out, line);

    put(out, "[NODE]");
    put(out, script_whole(b.node_x));
    put(out, script_whole(b.node_y));
    put(out, b.settings.node_off ? "0" : "1");

    put(out, "[ACTIVATE]");
    for (int s = 1; s <= kMaxUnits; ++s) put(out, s <= b.unit_count ? "1" : "0");

    put(out, "[NAMES]");
    for (int e = 0; e < kMaxUnits; ++e) put(out, battle_list_label(b, e));

    put(out, "[HEADING]");
    for (int s = 1; s <= kMaxUnits; ++s) put(out, script_whole(b.units[static_cast<size_t>(s)].heading));

    // Positions become cell units: pos_x 52 with cell_w 13 gives 4. A zero cell size gives 0
    // instead of dividing.
    auto ratio = [](int16_t pixels, int16_t cell) { return cell == 0 ? 0.0 : static_cast<double>(pixels) / cell; };
    put(out, "[X]");
    for (int s = 1; s <= kMaxUnits; ++s) put(out, script_fraction(ratio(b.units[static_cast<size_t>(s)].pos_x, b.cell_w)));
    put(out, "[Y]");
    for (int s = 1; s <= kMaxUnits; ++s) put(out, script_fraction(ratio(b.units[static_cast<size_t>(s)].pos_y, b.cell_h)));

    put(out, "[SETTINGS]");
    put(out, trim(b.settings.music_entry));
    // One line per resolution, with exactly one True for res_3d 1 to 3 and all False otherwise.
    for (int r = 1; r <= 3; ++r) put(out, b.settings.res_3d == r ? "True" : "False");
    put(out, trim(b.settings.background_title));
    for (int i = 0; i < 60; ++i) put(out, "Reserved");

    put(out, "[BATTLE]");
    return out;
}

void open_script(Battle& b) {
    b.script_buffer.clear();
    b.script_path.clear();
    b.script_open = true;
    // The script is marked open but takes nothing: savemove drops every record while there is no
    // sink.
    if (b.script_sink == ScriptSink::None) return;
    std::string header = script_header(b);
    if (!b.home.empty() && b.script_sink == ScriptSink::File) {
        std::string path = resolve_path(b.home, kScriptFile);
        // A script that cannot be created keeps its records in memory; that
        // is worth a word only when a 3D recording or the 3D view needs it.
        if (write_file_atomic(path, header)) {
            b.script_path = path;
            // The header is already on disk, so keeping it in the buffer would write it a second
            // time at the first flush.
            header.clear();
        } else if (b.settings.save_3d || b.settings.view_mode == ViewMode::View3D) {
            note_unwritten(b, path);
        }
    }
    b.script_buffer = header;
}

void close_script(Battle& b) {
    // One score record per slot, with id s - 1. These must go before flush_script and before
    // script_open is cleared, or they are left unwritten or dropped.
    for (int s = 1; s <= kMaxUnits; ++s) savemove(b, "S", s - 1, "S", 0, b.units[static_cast<size_t>(s)].score);
    flush_script(b);
    b.script_open = false;
}

}  // namespace zentak
