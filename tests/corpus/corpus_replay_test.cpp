// The battle corpus replayed: every output of every battle must be exactly
// what it was when the digests were taken. A slice runs on every test run;
// the whole corpus runs with ZENTAK_CORPUS=all (target corpus_full).
//
// After a deliberate change to what battles produce, take the digests again:
//     ZENTAK_CORPUS_WRITE=1 build/tests/test_corpus --gtest_filter=Corpus.Write
// and say in the commit why the outputs changed.
//
// Beyond the corpus, battles 600 and up are more random-program battles drawn
// the same way; to compare two builds on as many as you like, let each write
// their digests and diff the files:
//     ZENTAK_CORPUS_RANGE=600:5600 ZENTAK_CORPUS_OUT=/tmp/a.txt build/tests/test_corpus --gtest_filter=Corpus.Range
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "support/battle_corpus.h"
#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak::testing {
namespace {

const std::string kCorpusDir = std::string(ZENTAK_FIXTURES) + "/corpus";
// Battles kept as whole files, so a change can be read as a diff.
constexpr int kFullFiles[] = {0, 207, 404};

struct Digests {
    uint64_t summary = 0, script = 0, recording = 0, watch = 0;
};

Digests digests_of(const CorpusOutputs& o) {
    return {fnv1a64(o.summary), fnv1a64(o.script), fnv1a64(o.recording), fnv1a64(o.watch)};
}

std::string hex(uint64_t v) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
    return buf;
}

std::map<int, Digests> read_digests() {
    std::map<int, Digests> out;
    std::istringstream in(read_file(kCorpusDir + "/digests.txt").value_or(""));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream f(line);
        int n = 0;
        std::string s, c, r, w;
        if (!(f >> n >> s >> c >> r >> w)) continue;
        out[n] = {std::stoull(s, nullptr, 16), std::stoull(c, nullptr, 16), std::stoull(r, nullptr, 16),
                  std::stoull(w, nullptr, 16)};
    }
    return out;
}

bool whole_corpus() {
    const char* v = std::getenv("ZENTAK_CORPUS");
    return v && std::string(v) == "all";
}

std::string full_name(int n, const char* what) { return kCorpusDir + "/full/" + std::to_string(n) + "." + what; }

TEST(Corpus, ReplaysByteForByte) {
    if (std::getenv("ZENTAK_CORPUS_WRITE")) GTEST_SKIP() << "writing the digests";
    const auto expected = read_digests();
    ASSERT_EQ(static_cast<int>(expected.size()), kCorpusSize) << "digests.txt is incomplete";
    const std::string home = corpus_home("corpus");
    const std::string keep = temp_dir("corpus-diff");
    int run = 0, differ = 0;
    for (int n = 0; n < kCorpusSize; ++n) {
        if (!whole_corpus() && n % 25 != 0) continue;
        ++run;
        const CorpusOutputs o = run_corpus_battle(home, n);
        const Digests got = digests_of(o);
        const Digests& want = expected.at(n);
        const bool same = got.summary == want.summary && got.script == want.script &&
                          got.recording == want.recording && got.watch == want.watch;
        if (same) continue;
        ++differ;
        // Keep what this battle gave, for a look with diff.
        const std::string base = keep + "/" + std::to_string(n);
        write_file_atomic(base + ".summary.txt", o.summary);
        write_file_atomic(base + ".3d.txt", o.script);
        write_file_atomic(base + ".rec", o.recording);
        write_file_atomic(base + ".watch.txt", o.watch);
        ADD_FAILURE() << "battle " << corpus_description(n) << "\n  summary " << (got.summary == want.summary)
                      << ", 3D script " << (got.script == want.script) << ", 2D recording "
                      << (got.recording == want.recording) << ", debug watch " << (got.watch == want.watch)
                      << "\n  outputs kept in " << base << ".*";
    }
    EXPECT_GT(run, 20);
    if (differ == 0) std::filesystem::remove_all(keep);
    std::filesystem::remove_all(home);
}

// The battles kept whole: the same text, so a failure shows the difference.
TEST(Corpus, KeptBattlesMatchTheirFiles) {
    if (std::getenv("ZENTAK_CORPUS_WRITE")) GTEST_SKIP() << "writing the digests";
    const std::string home = corpus_home("corpus-full");
    for (int n : kFullFiles) {
        SCOPED_TRACE(corpus_description(n));
        const CorpusOutputs o = run_corpus_battle(home, n);
        EXPECT_EQ(o.summary, read_file(full_name(n, "summary.txt")).value_or("(missing)"));
        EXPECT_EQ(o.script, read_file(full_name(n, "3d.txt")).value_or("(missing)"));
        EXPECT_EQ(o.watch, read_file(full_name(n, "watch.txt")).value_or("(missing)"));
    }
    std::filesystem::remove_all(home);
}

// The corpus covers what it claims: battles that end in different ways, the
// debug watch, recordings, and programs that run many lines.
TEST(Corpus, SliceExercisesTheWholeBattle) {
    if (std::getenv("ZENTAK_CORPUS_WRITE")) GTEST_SKIP() << "writing the digests";
    const std::string home = corpus_home("corpus-reach");
    int with_watch = 0, with_recording = 0;
    int64_t lines = 0;
    for (int n = 300; n < 320; ++n) {
        const CorpusOutputs o = run_corpus_battle(home, n);
        with_watch += o.watch.empty() ? 0 : 1;
        with_recording += o.recording.empty() ? 0 : 1;
        lines += o.lines_run;
        EXPECT_TRUE(contains(o.script, "[BATTLE]")) << corpus_description(n);
    }
    EXPECT_GE(with_watch, 3);
    EXPECT_GE(with_recording, 3);
    EXPECT_GT(lines, 20000);
    std::filesystem::remove_all(home);
}

TEST(Corpus, Range) {
    const char* range = std::getenv("ZENTAK_CORPUS_RANGE");
    const char* out = std::getenv("ZENTAK_CORPUS_OUT");
    if (!range || !out) GTEST_SKIP() << "set ZENTAK_CORPUS_RANGE=FROM:TO and ZENTAK_CORPUS_OUT=FILE";
    int from = 0, to = 0;
    ASSERT_EQ(std::sscanf(range, "%d:%d", &from, &to), 2) << "ZENTAK_CORPUS_RANGE is FROM:TO";
    const std::string home = corpus_home("corpus-range");
    std::string table;
    for (int n = from; n < to; ++n) {
        const CorpusOutputs o = run_corpus_battle(home, n);
        const Digests d = digests_of(o);
        table += std::to_string(n) + " " + hex(d.summary) + " " + hex(d.script) + " " + hex(d.recording) + " " +
                 hex(d.watch) + " " + std::to_string(o.lines_run) + "\r\n";
    }
    ASSERT_TRUE(write_file_atomic(out, table));
    std::filesystem::remove_all(home);
}

TEST(Corpus, Write) {
    if (!std::getenv("ZENTAK_CORPUS_WRITE")) GTEST_SKIP() << "set ZENTAK_CORPUS_WRITE=1 to take the digests";
    const std::string home = corpus_home("corpus-write");
    std::string table =
        "# The battle corpus (tests/support/battle_corpus.cpp): per battle the 64-bit FNV-1a of\r\n"
        "# summary, 3D script, 2D recording and debug watch.\r\n";
    std::filesystem::create_directories(kCorpusDir + "/full");
    for (int n = 0; n < kCorpusSize; ++n) {
        const CorpusOutputs o = run_corpus_battle(home, n);
        const Digests d = digests_of(o);
        table += std::to_string(n) + " " + hex(d.summary) + " " + hex(d.script) + " " + hex(d.recording) + " " +
                 hex(d.watch) + "\r\n";
        for (int k : kFullFiles)
            if (k == n) {
                ASSERT_TRUE(write_file_atomic(full_name(n, "summary.txt"), o.summary));
                ASSERT_TRUE(write_file_atomic(full_name(n, "3d.txt"), o.script));
                ASSERT_TRUE(write_file_atomic(full_name(n, "watch.txt"), o.watch));
            }
    }
    ASSERT_TRUE(write_file_atomic(kCorpusDir + "/digests.txt", table));
    std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace zentak::testing
