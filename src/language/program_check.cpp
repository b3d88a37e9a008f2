#include "language/program_check.h"

#include <algorithm>
#include <map>
#include <memory>

#include "config/settings.h"
#include "engine/battle.h"
#include "engine/click_loop.h"
#include "engine/host.h"
#include "engine/services.h"
#include "engine/startup.h"
#include "util/failure.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

namespace {

// The watch entry: click (6), tenths (2), line (4), each followed by a
// blank, then the message.
constexpr size_t kLineField = 10;
constexpr size_t kMessageAt = 15;

// The watch messages that tell the player of a mistake in a line: the
// error classes and the failures that abandon a line.
bool mistake(std::string_view message) {
    return message.starts_with("???") || message.find(" Fatal error >> ") != std::string_view::npos ||
           message.starts_with("Subroutine not found! > ") ||
           message.starts_with(">>> Unable to evaluate that expression: ");
}

// An open arena of the smallest window size: floor inside a ring of barriers.
void open_arena(Battle& b) {
    for (int x = 0; x < kGridW; ++x)
        for (int y = 0; y < kGridH; ++y) {
            const bool ring = x == 0 || y == 0 || x >= kArenaW - 1 || y >= kArenaH - 1;
            b.arena_grid[x][y] = ring ? kBarrier : kFloor;
        }
    b.cell_w = b.cell_px_w = 13;
    b.cell_h = b.cell_px_h = 12;
    b.half_step_x1 = 6;
    b.half_step_x2 = 7;
    b.half_step_y1 = 6;
    b.half_step_y2 = 6;
    b.view_size = 1;
    b.node_x = 22;
    b.node_y = 15;
}

// Takes the mistakes out of the watch text gathered in one click.
void collect(const std::string& watch_text, std::map<int, std::string>& found) {
    for (const std::string& entry : split_lines(watch_text)) {
        if (entry.size() <= kMessageAt) continue;
        std::string_view message = std::string_view(entry).substr(kMessageAt);
        if (!mistake(message)) continue;
        double line = 0;
        run_step([&] { line = lead_num(entry.substr(kLineField, 4)); });
        // The watch counts program lines as stored, the writer's empty
        // first line included: the editor's line is one less.
        const int n = static_cast<int>(line) - 1;
        if (n < 1) continue;
        found.emplace(n, std::string(message));  // the first message of a line stays
    }
}

}  // namespace

CheckReport check_program(const std::string& home, const std::string& text, int clicks) {
    CheckReport report;
    NullHost host(true);
    auto owned = std::make_unique<Battle>(host);  // the record is large: not on the stack
    Battle& b = *owned;
    b.home = home;
    if (!home.empty()) read_startup_files(b);

    // A quiet battle: nothing drawn, nothing played, nothing recorded, and no
    // stop rule but the unit's death. The watch follows the unit.
    BattleSettings& s = b.settings;
    s.view_mode = ViewMode::TextOnly;
    s.sound_on = false;
    s.music_source = MusicSource::None;
    s.save_2d = false;
    s.debug_marked = false;  // no password question during the check
    s.marked_unit = "1";
    b.followcam_open = false;
    b.stats_on = false;
    b.script_open = false;
    b.tournament_mode = false;

    open_arena(b);
    b.unit_count = 1;
    b.max_lines = kMaxLines;
    b.units[1].ai_file = "check.ai";
    for (int s2 = 2; s2 <= kMaxUnits; ++s2) b.units[static_cast<size_t>(s2)].ai_file.clear();
    reset_for_battle(b);
    if (b.max_damage <= 0) b.max_damage = 100;  // a folder without settings still runs the program

    const StartPlace start = default_start(b, 0);
    UnitState& u = b.units[1];
    u.pos_x = start.pos_x;
    u.pos_y = start.pos_y;
    u.heading = start.heading;
    const Cell c = cell_of(b, 1);
    set_cell(b, c.x, c.y, 1);

    // Stored as the loader stores a file: line 1 is the writer's empty line,
    // the player's first line is line 2.
    std::vector<std::string>& lines = b.programs[1].code_lines.edit();
    lines.assign(kMaxLines + 1, std::string());
    size_t n = 2;
    for (const std::string& line : split_lines(to_crlf(text))) {
        if (n > static_cast<size_t>(kMaxLines)) break;
        lines[n++] = line;
    }

    std::map<int, std::string> found;
    b.watch_text.clear();
    for (int click = 1; click <= clicks; ++click) {
        if (u.is_dead != 0 || u.damage >= b.max_damage) break;
        b.click = click;
        b.click_label = make_click_label(click);
        b.battle_active = 1;  // one unit alone would end a real battle at once
        u.debug_on = 1;       // "debug off" in the program does not hide later mistakes
        unit_turn(b, 1);
        collect(b.watch_text, found);
        b.watch_text.clear();
        report.clicks = click;
    }
    report.lines_run = b.lines_run;
    for (auto& [line, message] : found) report.marks.push_back({line, std::move(message)});
    return report;
}

}  // namespace zentak
