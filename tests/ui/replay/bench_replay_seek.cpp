// Time to jump to the last click of a long recording: ten units walking
// for 2000 clicks, drawn from scratch into the 585 x 384 replay picture,
// under whatever platform QT_QPA_PLATFORM names (offscreen for our figure).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>

#include "replay/replay.h"
#include "ui/replay/replay_window.h"
#include "ui_fixture.h"
#include "util/files.h"

using namespace zentak;
using namespace zentak::ui;
using namespace zentak::ui::testing;

namespace {

// A recording of ten units walking round the arena, one cell a click.
Recording long_walk(int clicks) {
    Recording r;
    r.map_file = "maps\\minefield.map";
    r.node_x = 22;
    r.node_y = 15;
    for (int c = 0; c < clicks; ++c) {
        ClickFrame f;
        for (int s = 0; s < kMaxUnits; ++s) {
            UnitSnapshot& u = f.units[static_cast<size_t>(s)];
            u.status = 0;
            u.heading = 1 + (c / 40) % 4;
            u.col = 1 + (c + 4 * s) % 43;
            u.row = 1 + (3 * s + c / 43) % 30;
            u.action = c % 7 == 0 ? 3 : c % 5 == 0 ? 2 : 0;
            u.missile_live = c % 3 != 0;
            u.missile_heading = 2;
            u.missile_col = 1 + (c + 4 * s + 2) % 43;
            u.missile_row = u.row;
            u.unit_name = "#0" + std::to_string(s) + " Walker";
            u.battle_number = 1;
        }
        r.frames.push_back(f);
    }
    return r;
}

void core_picture_after(benchmark::State& state) {
    const Recording rec = long_walk(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ReplayPlayer p(rec, std::nullopt);
        benchmark::DoNotOptimize(p.picture_after(rec.frames.size()));
    }
}
BENCHMARK(core_picture_after)->Arg(2000)->Unit(benchmark::kMillisecond);

void window_seek_to_end(benchmark::State& state) {
    ProgramFolder home;
    auto w = start_game(home.path(), 3);
    w->open_battle_setup();
    w->open_replay();
    ReplayWindow* r = w->replay_window();
    // The file: the 14 header lines, then per click ten units of 21 lines
    // and an empty line.
    const Recording rec = long_walk(static_cast<int>(state.range(0)));
    std::string text = rec.map_file + "\r\n22\r\n15\r\n";
    for (int s = 0; s < kMaxUnits; ++s) text += "vorkins\\walker.ai\r\n";
    text += "\r\n";
    for (const ClickFrame& f : rec.frames) {
        for (const UnitSnapshot& u : f.units) {
            for (double v : {double(u.status), double(u.heading), u.col, u.row, double(u.missile_live),
                             double(u.missile_heading), u.missile_col, u.missile_row, 0.0, 0.0, 0.0, 0.0,
                             double(u.action)})
                text += std::to_string(static_cast<int>(v)) + "\r\n";
            text += u.unit_name + "\r\n30\r\n0\r\n2500\r\n0\r\n0\r\n0\r\n1\r\n";
        }
        text += "\r\n";
    }
    write_file_atomic(home.file(QStringLiteral("walk.rec")).toStdString(), text);
    r->refresh_lists();
    r->list_2d()->setCurrentItem(r->list_2d()->findItems(QStringLiteral("walk.rec"), Qt::MatchExactly).first());
    r->start_replay();
    r->stop_replay();
    for (auto _ : state) r->seek(static_cast<int>(rec.frames.size()));
    state.counters["clicks"] = static_cast<double>(r->position());
}
BENCHMARK(window_seek_to_end)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
