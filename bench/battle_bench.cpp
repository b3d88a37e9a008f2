// Whole battles without a window: a ten-unit Text Only battle to its end
// (clicks per second) and a tournament of 100 entries of 2,000-click battles.
// Peak resident memory is reported as a counter (KiB).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "config/blob.h"
#include "config/settings.h"
#include "config/tournament.h"
#include "engine/battle.h"
#include "engine/host.h"
#include "engine/startup.h"
#include "language/ai_file.h"
#include "util/files.h"
#include "util/text.h"

using namespace zentak;

namespace {

// Busy units: every turn scans, and moves, turns or fires.
const char* const kPrograms[][2] = {
    {"prowler.ai",
     "name Prowler\n"
     "author Bench\n"
     "loop:\n"
     "scan forward\n"
     "if scan found enemy then fire weapon\n"
     "if scan found enemy then goto loop\n"
     "move forward\n"
     "if bump barrier then turn right\n"
     "goto loop\n"},
    {"spinner.ai",
     "name Spinner\n"
     "author Bench\n"
     "loop:\n"
     "scan forward\n"
     "if scan found enemy then fire weapon\n"
     "if scan found nothing then turn left\n"
     "assign v1 ~v1\n"
     "goto loop\n"},
};

// A program folder in the temporary folder: an open map, the shipped
// advanced settings and the bench programs. It is removed when the program
// ends, so runs leave nothing behind.
struct BenchHome {
    std::string dir;
    BenchHome() {
        dir = (std::filesystem::temp_directory_path() / ("zentak-bench-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
        std::string map;
        for (int y = 0; y < kArenaH; ++y) map += std::string(kArenaW, '0') + "\r\n";
        map += "chksum=1441\r\n";
        write_file_atomic(dir + "/open.map", map);
        copy_file_over(std::string(ZENTAK_DATA) + "/blob.dat", dir + "/blob.dat");
        NullHost host;
        Battle b(host);
        b.home = dir;
        for (const auto& p : kPrograms) save_ai(b, p[0], p[1]);
    }
    ~BenchHome() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

const std::string& bench_home() {
    static const BenchHome home;
    return home.dir;
}

void prepare(Battle& b, int click_limit) {
    b.home = bench_home();
    read_startup_files(b);
    BattleSettings& s = b.settings;
    s.map_file = "open.map";
    s.view_mode = ViewMode::TextOnly;
    s.node_fixed = true;
    s.use_tournament_settings = true;
    s.click_limit = std::to_string(click_limit);
    s.max_damage = "99";
    s.start_fuel = "9999";
    s.start_ammo = "99";
    s.battle_count = "1";
}

void report_memory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_kib"] = static_cast<double>(usage.ru_maxrss);
}

void BM_TenUnitTextOnlyBattle(benchmark::State& state) {
    long long clicks = 0;
    for (auto _ : state) {
        NullHost host;
        host.texts_shown = false;  // as zentak-cli: no captions or labels
        auto b = std::make_unique<Battle>(host);
        prepare(*b, 5000);
        for (int e = 0; e < kMaxUnits; ++e) b->battle_list[static_cast<size_t>(e)] = kPrograms[e % 2][0];
        b->redo = true;
        if (start_battles(*b) != StartOutcome::Ran) state.SkipWithError("the battle did not run");
        clicks += b->click;
    }
    state.counters["clicks_per_s"] = benchmark::Counter(static_cast<double>(clicks), benchmark::Counter::kIsRate);
    report_memory(state);
}
BENCHMARK(BM_TenUnitTextOnlyBattle)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Tournament100Entries(benchmark::State& state) {
    int battles = 0;
    for (auto _ : state) {
        NullHost host;
        host.texts_shown = false;  // as zentak-cli: no captions or labels
        auto b = std::make_unique<Battle>(host);
        prepare(*b, 2000);
        std::vector<std::string> entries;
        for (int i = 0; i < 100; ++i) entries.push_back(kPrograms[i % 2][0]);
        const int group = start_tournament(*b, entries, true);
        battles += run_tournament(*b, group);
    }
    state.counters["battles"] = static_cast<double>(battles) / static_cast<double>(state.iterations());
    report_memory(state);
}
BENCHMARK(BM_Tournament100Entries)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
