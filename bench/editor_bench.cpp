// The editor's rules on a 2,000-line program: the Verify colouring walk and
// the Check dry battle (300 clicks).
#include <benchmark/benchmark.h>

#include "engine/host.h"
#include "language/ai_file.h"
#include "language/editor_rules.h"
#include "language/program_check.h"
#include "util/text.h"

using namespace zentak;

namespace {

// 2,000 lines made of the shipped sample programs, repeated.
std::string sample_program() {
    // The battle exists only so load_ai_text can find the three sample programs under the shipped
    // data folder.
    NullHost host;
    Battle b(host);
    b.home = ZENTAK_DATA;
    std::vector<std::string> lines;
    for (const char* name : {"vorkins/guard.ai", "vorkins/gremlin.ai", "vorkins/bombardier.ai"})
        for (const std::string& l : split_lines(load_ai_text(b, name).text)) lines.push_back(l);
    std::string text;
    // Sample lines are taken in turn and start again from the first when used up, e.g. with 600
    // lines the 601st line is the first again; CRLF joins them, with none after the last.
    for (int i = 0; i < 2000; ++i) {
        text += lines[static_cast<size_t>(i) % lines.size()];
        if (i + 1 < 2000) text += "\r\n";
    }
    return text;
}

void verify_walk_2000_lines(benchmark::State& state) {
    const std::string text = sample_program();
    for (auto _ : state) benchmark::DoNotOptimize(verify_runs(text));
}

void check_2000_lines(benchmark::State& state) {
    const std::string text = sample_program();
    long long lines = 0;
    // Only the last run's count survives into the lines_run counter.
    for (auto _ : state) lines = check_program(ZENTAK_DATA, text).lines_run;
    state.counters["lines_run"] = static_cast<double>(lines);
}

}  // namespace

BENCHMARK(verify_walk_2000_lines)->Unit(benchmark::kMillisecond);
BENCHMARK(check_2000_lines)->Unit(benchmark::kMillisecond);
