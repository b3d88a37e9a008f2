/*
 * Reads the game's command line into a CommandLine, copies it onto the Battle and runs the
 * unattended battle it asks for. parse_command_line upper-cases the whole text first, so switch
 * names match in any case and their values also come out upper-case. unattended_run reads only the
 * Battle's fields, so apply_command_line must run before it.
 */
#include "config/command_line.h"

#include "config/scenario.h"
#include "engine/host.h"
#include "engine/startup.h"
#include "engine/summary.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {

namespace {
// The value after a switch up to the next blank; "" when the switch is absent.
std::string switch_value(const std::string& line, std::string_view sw, bool* present = nullptr) {
    // Only the first occurrence of the switch counts. Example: in "/S:ARENA.SCN /B:OUT.TXT " the
    // switch "/S:" is found at 0, so the value runs from 3 up to the blank at 12 and is
    // "ARENA.SCN".
    size_t at = line.find(sw);
    if (present) *present = at != std::string::npos;
    if (at == std::string::npos) return {};
    size_t from = at + sw.size();
    size_t end = line.find(' ', from);
    return trim(line.substr(from, end == std::string::npos ? std::string::npos : end - from));
}
}  // namespace

CommandLine parse_command_line(const std::string& command_line) {
    const std::string line = upper(command_line) + " ";
    CommandLine c;
    c.openeditfile = switch_value(line, "/E:");
    bool has_3d = false;
    c.movierecord3d = switch_value(line, "/3D:", &has_3d);
    // A "/3D:" with an empty value still sets bm3d, and bm3d alone is what selects the 3D run in
    // unattended_run.
    if (has_3d) c.bm3d = -1;
    c.scenariofile = switch_value(line, "/S:");
    c.battlerecord = switch_value(line, "/B:");
    c.movierecord = switch_value(line, "/M:");
    c.help = contains(line, "/?");
    return c;
}

std::string command_line_help() {
    static const char* const kLines[] = {
        "ZENTAK.EXE",         "",
        "Command line switches:",
        "/S: scenario file",  "/B: battle summary file",
        "/M: 2D movie recording file",
        "/E: file to open in editor",
        "/3D: 3D battle recording file",
        "/?  this help dialog",
    };
    // A CR LF goes between lines but not after the last one.
    std::string out;
    bool first = true;
    for (const char* l : kLines) {
        if (!first) out += CRLF;
        out += l;
        first = false;
    }
    return out;
}

void apply_command_line(Battle& b, const CommandLine& c) {
    b.scenariofile = c.scenariofile;
    b.battlerecord = c.battlerecord;
    b.movierecord = c.movierecord;
    b.movierecord3d = c.movierecord3d;
    b.bm3d = c.bm3d;
}

RunOutcome unattended_run(Battle& b) {
    BattleSettings& s = b.settings;
    Host& h = *b.host;
    // The recordings are ticked before the scenario check, so they stay set even when no "/S:" was
    // given.
    if (!trim(b.movierecord).empty()) {
        s.save_2d = true;
        s.rec_file = b.movierecord;
    }
    const bool bm3d = b.bm3d == -1;
    if (!trim(b.movierecord3d).empty()) {
        s.save_3d = true;
        s.r3d_file = b.movierecord3d;
    }
    if (trim(b.scenariofile).empty()) return RunOutcome::NoScenario;

    // With "/3D:", a single battle is fought, and the 3D window takes the main window's place
    // while it runs.
    if (bm3d) {
        s.view_mode = ViewMode::View3D;
        s.battle_count.assign(1, '1');  // (assign: g++ 12 warns falsely on = "1")
        h.show(UiPanel::MainWindow, false);
        h.show(UiPanel::ThreeDWindow, true);
    }
    ScenarioLoad load = load_scenario(b, b.scenariofile);
    if (!load.ok) {
        h.message(load.message, MessageIcon::Exclamation);
        return RunOutcome::ScenarioMissing;
    }
    const StartOutcome start = start_battles(b);
    if (start == StartOutcome::Refused) return RunOutcome::Refused;
    if (start == StartOutcome::Stopped) return RunOutcome::Stopped;
    show_summary(b);
    if (!trim(b.battlerecord).empty()) {
        s.summary_file = b.battlerecord;
        save_summary(b);
    }
    if (bm3d) h.show(UiPanel::ThreeDWindow, false);
    // This tests the view mode after the battles, whatever set it, then shows the main window
    // again and starts zentak3d.exe from the program folder.
    if (s.view_mode == ViewMode::View3D) {
        h.show(UiPanel::MainWindow, true);
        h.start_program(resolve_path(b.home, "zentak3d.exe"));
    }
    return RunOutcome::Ran;
}

}  // namespace zentak
