/*
 * Shared helpers for the fuzz targets and the soak, built on the real loaders and battle engine. A
 * property failure prints the check, the context last set with set_context and a detail, then
 * aborts. fuzz_home builds one temporary program folder per process from the shipped data, and
 * fight relies on it: it writes each program as an A.I. file there, loads a scenario naming them
 * and runs the battle. check_battle then takes that FoughtBattle and checks the grid, the
 * surviving units and, when recorded, the 2D recording against the click count.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "config/scenario.h"
#include "config/settings.h"
#include "language/ai_file.h"
#include "replay/recording.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak::fuzz {

namespace fs = std::filesystem;

namespace {
// A function-local static, so the text exists whenever property_failed runs, even if set_context
// was never called.
std::string& context() {
    static std::string text;
    return text;
}
}  // namespace

void set_context(const std::string& what) { context() = what; }

// The input is kept only if the process dies, so abort follows the flush; abort does not flush
// stdio streams itself.
void property_failed(const char* what, const std::string& detail) {
    std::fprintf(stderr, "property does not hold: %s\n%s\n%s\n", what, context().c_str(), detail.c_str());
    std::fflush(stderr);
    std::abort();
}

const std::string& fuzz_home() {
    // Built once per process. The pid in the folder name keeps parallel fuzzing processes apart,
    // and remove_all clears a folder left behind by an earlier process with the same pid.
    static const std::string home = [] {
        const fs::path dir = fs::temp_directory_path() / ("zentak-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "maps");
        const fs::path data = ZENTAK_DATA;
        for (const auto& e : fs::directory_iterator(data)) {
            const std::string ext = e.path().extension().string();
            if (ext == ".dat" || ext == ".ini" || ext == ".mnu") fs::copy_file(e.path(), dir / e.path().filename());
        }
        for (const auto& e : fs::directory_iterator(data / "maps")) fs::copy_file(e.path(), dir / "maps" / e.path().filename());
        // Removed when the process ends, however many inputs it ran.
        static const fs::path remove_at_exit = dir;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(remove_at_exit, ec);
        });
        return dir.string();
    }();
    return home;
}

// Each 0xFF starts the next part until the last part is reached; later 0xFF bytes are kept as
// text. With n = 2, "ab\xFFcd\xFFef" gives "ab" and "cd\xFFef", and empty input gives two empty
// parts.
std::vector<std::string> split_input(const uint8_t* data, size_t size, int n) {
    std::vector<std::string> parts(static_cast<size_t>(n));
    size_t part = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && part + 1 < parts.size()) {
            ++part;
            continue;
        }
        parts[part].push_back(static_cast<char>(data[i]));
    }
    return parts;
}

std::unique_ptr<FoughtBattle> fight(const BattleSetup& setup) {
    auto f = std::make_unique<FoughtBattle>();
    Battle& b = f->b;
    b.home = fuzz_home();
    b.rng.seed_with(setup.seed);
    read_startup_files(b);
    std::string scenario = "title=Fuzz\r\nmap=" + setup.map + "\r\n";
    // Programs past kMaxUnits are neither saved nor named in the scenario.
    for (size_t i = 0; i < setup.programs.size() && i < static_cast<size_t>(kMaxUnits); ++i) {
        const std::string name = "u" + std::to_string(i + 1) + ".ai";
        FUZZ_CHECK(save_ai_as(b, name, setup.programs[i], AiLayout::Keyed), name);
        scenario += "unit=" + name + "\r\n";
    }
    scenario += "clicklimit=" + std::to_string(setup.clicks) + "\r\n";
    load_scenario_text(b, scenario);
    // Set after the scenario loads, so these values are the ones the battle runs with.
    b.settings.view_mode = ViewMode::TextOnly;
    b.settings.use_tournament_settings = true;  // the click limit applies
    b.settings.battle_count = "1";
    b.settings.save_2d = setup.record;
    b.settings.rec_file = "fuzz.rec";
    f->outcome = start_battles(b);
    // A missing file yields an empty text, which check_battle reports as an unreadable recording.
    if (setup.record) f->recording = read_file(resolve_path(b.home, "fuzz.rec")).value_or("");
    return f;
}

namespace {

bool cell_code_known(int16_t code) {
    return code == kFloor || (code >= 1 && code <= kMaxUnits) || code == kBarrier || code == kFlag || code == kMine;
}

std::string where(const FoughtBattle& f) {
    // The play-by-play is cut to 4000 characters to keep the failure report short.
    std::string s = "click " + std::to_string(f.b.click) + "; play-by-play:\n" + f.b.summary_text.substr(0, 4000);
    return s;
}

}  // namespace

void check_battle(const FoughtBattle& f, const BattleSetup& setup) {
    const Battle& b = f.b;
    FUZZ_CHECK(f.outcome == StartOutcome::Ran,
               f.host.messages.empty() ? std::string("no message") : f.host.messages.back());
    FUZZ_CHECK(b.click >= 0 && b.click <= setup.clicks, where(f));
    FUZZ_CHECK(b.unwritten_files.empty(), where(f));
    for (int x = 0; x < kGridW; ++x)
        for (int y = 0; y < kGridH; ++y)
            FUZZ_CHECK(cell_code_known(b.arena_grid[x][y]),
                       "cell " + std::to_string(x) + "," + std::to_string(y) + " holds " +
                           std::to_string(b.arena_grid[x][y]));
    for (int s = 1; s <= b.unit_count; ++s) {
        if (b.units[static_cast<size_t>(s)].is_dead != 0) continue;
        const Cell c = cell_of(b, s);
        FUZZ_CHECK(c.x >= 0 && c.x < kArenaW && c.y >= 0 && c.y < kArenaH,
                   "unit " + std::to_string(s) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    }
    // Without a recording, the grid and unit checks are all that apply.
    if (!setup.record) return;
    const std::optional<Recording> r = read_recording(f.recording);
    FUZZ_CHECK(r.has_value(), "recording unreadable:\n" + f.recording.substr(0, 2000));
    FUZZ_CHECK(r->frames.size() == static_cast<size_t>(b.click),
               std::to_string(r->frames.size()) + " frames for " + std::to_string(b.click) + " clicks");
    int frame = 0;
    for (const ClickFrame& cf : r->frames) {
        ++frame;
        for (size_t s = 0; s < cf.units.size(); ++s) {
            const UnitSnapshot& u = cf.units[s];
            // Only snapshots with status 0 are held to the arena bounds.
            if (u.status != 0) continue;
            FUZZ_CHECK(u.col >= 0 && u.col <= kArenaW - 1 && u.row >= 0 && u.row <= kArenaH - 1,
                       "frame " + std::to_string(frame) + " unit " + std::to_string(s + 1) + " at " +
                           short_text(u.col) + "," + short_text(u.row));
        }
    }
}

}  // namespace zentak::fuzz
