#pragma once
// The battle corpus: a fixed list of whole battles (every sample program,
// every map, random programs over the whole command language, many settings
// and seeds) whose outputs are kept as digests, so any change to what a
// battle produces shows up byte for byte. Battle n of the corpus is always
// the same battle: its line-up, map, settings and seed are drawn from n.
//
// The battles run in a copy of tests/fixtures/corpus/home, a snapshot of the
// shipped program folder (settings, maps, sample programs), so a later change
// to the shipped samples does not move the corpus.
#include <cstdint>
#include <string>

namespace zentak::testing {

inline constexpr int kCorpusSize = 600;

// What one battle of the corpus leaves behind.
struct CorpusOutputs {
    std::string summary;    // the summary text
    std::string script;     // 3DBattle.dat
    std::string recording;  // the 2D recording ("" when the battle records none)
    std::string watch;      // the debug watch text
    int64_t lines_run = 0;  // program lines the battle ran (for timing)
    int32_t clicks = 0;
};

// A line for reports: "n: map, units, seed, settings".
std::string corpus_description(int n);

// Runs battle n (0 <= n < kCorpusSize) in the program folder `home` (a copy
// made by corpus_home).
CorpusOutputs run_corpus_battle(const std::string& home, int n);

// A fresh copy of the corpus program folder in a temporary folder.
std::string corpus_home(const std::string& tag);

// 64-bit FNV-1a of a text.
uint64_t fnv1a64(const std::string& text);

}  // namespace zentak::testing
