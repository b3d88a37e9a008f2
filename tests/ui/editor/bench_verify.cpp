// Verify of a 2,000-line program: the colouring walk alone (core), and the
// whole button in a program window (walk, runs and formats), under whatever
// platform QT_QPA_PLATFORM names (offscreen for the figure we report).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "editor_fixture.h"
#include "language/ai_file.h"
#include "language/editor_rules.h"
#include "ui/editor/code_editor.h"
#include "util/text.h"

using namespace zentak;
using namespace zentak::ui;
using namespace zentak::ui::testing;

namespace {

// 2,000 lines made of the shipped sample programs, repeated.
QString sample_program(EditorBench& t) {
    QStringList lines;
    for (const char* name : {"vorkins/guard.ai", "vorkins/gremlin.ai", "vorkins/bombardier.ai"})
        lines += qs_lines(load_ai_text(t.b, cs(t.file(QString::fromLatin1(name)))).text).split(QLatin1Char('\n'));
    QStringList program;
    while (program.size() < 2000) program += lines;
    return program.mid(0, 2000).join(QLatin1Char('\n'));
}

void verify_runs_2000_lines(benchmark::State& state) {
    EditorBench t;
    const std::string text = to_crlf(cs(sample_program(t)));
    size_t runs = 0;
    for (auto _ : state) {
        auto r = verify_runs(text);
        runs = r.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["runs"] = static_cast<double>(runs);
}

void verify_window_2000_lines(benchmark::State& state) {
    EditorBench t;
    ProgramWindow* w = t.program(sample_program(t));
    for (auto _ : state) w->verify();
    state.counters["lines"] = w->editor()->blockCount();
}

}  // namespace

BENCHMARK(verify_runs_2000_lines)->Unit(benchmark::kMillisecond);
BENCHMARK(verify_window_2000_lines)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
