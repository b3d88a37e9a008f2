// Clicks per second of a ten-unit battle drawn in the birds-eye view with
// the slow-down slider at 0, under whatever platform QT_QPA_PLATFORM names
// (offscreen for the figure we report).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QRadioButton>

#include "engine/startup.h"
#include "ui/battle_screen.h"
#include "ui/setup_screen.h"
#include "ui_fixture.h"

using namespace zentak;
using namespace zentak::ui;
using namespace zentak::ui::testing;

namespace {

// Builds one ten-unit battle through the setup screen and then starts it once per benchmark
// iteration, with `mode` choosing the view and `sound` the sound setting. Names missing from the
// A.I. list, or a missing open_field.map, are skipped without a word, so a run can quietly fight
// with fewer than ten units.
void birds_eye_ten_units(benchmark::State& state, ViewMode mode, bool sound = false) {
    ProgramFolder home;
    auto w = start_game(home.path(), 3);
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    const char* names[] = {"hunter.ai", "magpie.ai", "bombardier.ai", "sniper.ai", "guard.ai",
                           "wolfpack.ai", "mole.ai", "gremlin.ai", "howitzer.ai", "squatter.ai"};
    for (const char* n : names) {
        auto items = setup->ai_list()->findItems(QString::fromLatin1(n), Qt::MatchExactly);
        if (!items.isEmpty()) setup->add_ai_file(items.first());
    }
    auto maps = setup->map_list()->findItems(QStringLiteral("open_field.map"), Qt::MatchExactly);
    if (!maps.isEmpty()) setup->choose_map(maps.first());
    Battle& b = w->battle();
    b.settings.view_mode = mode;
    b.settings.show_names = true;
    b.settings.sound_on = sound;
    // All settings are written once before the loop, so every iteration fights under the same
    // settings.
    b.settings.click_limit = "2000";
    b.settings.use_tournament_settings = true;
    b.settings.stop_roaming_end = false;
    w->battle_screen()->slow_down_slider()->setValue(0);
    long long clicks = 0;
    double seconds = 0;
    // Only start_battle sits inside the timer. b.click is read after each battle and added to the
    // total, so `clicks` and `seconds` both sum over all iterations.
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        w->start_battle();
        seconds += t.nsecsElapsed() / 1e9;
        clicks += b.click;
    }
    // kAvgIterations divides the summed clicks by the iteration count, so the report shows clicks
    // per battle. clicks_per_s is total clicks over total seconds: 6000 clicks in 3 s gives 2000.
    // The guard keeps a zero elapsed time from dividing.
    state.counters["clicks"] = benchmark::Counter(static_cast<double>(clicks), benchmark::Counter::kAvgIterations);
    state.counters["clicks_per_s"] = benchmark::Counter(seconds > 0 ? clicks / seconds : 0);
    // The repaint count is read once, after the loop, from the window's host.
    state.counters["frames"] = benchmark::Counter(static_cast<double>(w->host().repaints_requested));
}

void BM_BirdsEyeTenUnits(benchmark::State& state) { birds_eye_ten_units(state, ViewMode::BirdsEye2D); }
void BM_TextOnlyTenUnits(benchmark::State& state) { birds_eye_ten_units(state, ViewMode::TextOnly); }
// The same battle with "Sound effects on": the effects must not slow it.
void BM_BirdsEyeTenUnitsSound(benchmark::State& state) { birds_eye_ten_units(state, ViewMode::BirdsEye2D, true); }

}  // namespace

// Three fixed iterations each, reported in milliseconds, so the three views are timed on equal
// terms.
BENCHMARK(BM_BirdsEyeTenUnits)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextOnlyTenUnits)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BirdsEyeTenUnitsSound)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    // The QApplication exists before any benchmark builds widgets. It takes the Qt options out of
    // argc/argv before benchmark::Initialize reads its own flags.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
