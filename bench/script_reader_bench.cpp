// Loading a 3D battle script: a ten-unit battle of 2,000 clicks, fought once
// by the real battle engine from the shipped program folder (ten sample
// Vorkins, tough enough to last), then read back into the viewer's timeline.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <regex>

#include "config/scenario.h"
#include "config/settings.h"
#include "engine/host.h"
#include "engine/startup.h"
#include "replay/script_reader.h"
#include "util/files.h"

namespace {

namespace fs = std::filesystem;

const std::string& two_thousand_clicks() {
    static const std::string text = [] {
        const fs::path home = fs::temp_directory_path() / "zentak-bench-script";
        fs::remove_all(home);
        fs::create_directories(home);
        fs::copy(ZENTAK_DATA, home, fs::copy_options::recursive);
        std::string scn = zentak::read_file((home / "melee.scn").string()).value_or("");
        // Ten units that cannot be killed and never run dry play all 2,000 clicks.
        scn = std::regex_replace(scn, std::regex("clicklimit=\\d+"), "clicklimit=2000");
        scn = std::regex_replace(scn, std::regex("damage=\\d+"), "damage=30000");
        scn = std::regex_replace(scn, std::regex("fuel=\\d+"), "fuel=30000");
        zentak::write_file_atomic((home / "melee.scn").string(), scn);
        zentak::NullHost host;
        zentak::Battle b(host);
        b.home = home.string();
        b.rng.seed_with(1);
        zentak::read_startup_files(b);
        zentak::load_scenario(b, "melee.scn");
        b.settings.view_mode = zentak::ViewMode::TextOnly;
        b.settings.use_tournament_settings = true;
        zentak::start_battles(b);
        return zentak::read_file((home / "3DBattle.dat").string()).value_or("");
    }();
    return text;
}

void BM_ReadScript2000Clicks(benchmark::State& state) {
    const std::string& text = two_thousand_clicks();
    long clicks = 0, units = 0;
    for (auto _ : state) {
        zentak::BattleScript s = zentak::read_script(text);
        clicks = s.clicks();
        units = s.unit_count();
        benchmark::DoNotOptimize(s.frames.data());
    }
    state.counters["clicks"] = static_cast<double>(clicks);
    state.counters["units"] = static_cast<double>(units);
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadScript2000Clicks)->Unit(benchmark::kMillisecond);

}  // namespace
