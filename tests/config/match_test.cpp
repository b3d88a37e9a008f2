// The match runner: rounds spread over threads or shards give the same
// table; wins, ties and the interval on the win rate are counted right.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/match.h"
#include "language/ai_file.h"
#include "engine/host.h"
#include "support/battle_corpus.h"
#include "support/test_support.h"
#include "util/text.h"

namespace zentak {
namespace {

using testing::corpus_home;

// Three programs on one map, with a fixed seed and nine rounds; the tests vary jobs and shards on
// this setup and compare the results.
MatchSetup sample_match(const std::string& home) {
    MatchSetup m;
    m.home = home;
    m.programs = {"vorkins\\hunter.ai", "vorkins\\sniper.ai", "vorkins\\mole.ai"};
    m.names = {"hunter.ai", "sniper.ai", "mole.ai"};
    m.map = "maps\\the_pit.map";
    m.click_limit = "150";
    m.seed = 40;
    m.rounds = 9;
    return m;
}

TEST(Match, TableIsTheSameOnOneThreadTwoThreadsAndMergedShards) {
    const std::string home = corpus_home("match");
    MatchSetup m = sample_match(home);
    m.jobs = 1;
    const MatchResult one = run_match(m);
    ASSERT_EQ(one.error, "");
    ASSERT_EQ(one.rounds_run, 9);
    // A second worker thread must not change any count, so the table and the JSON text are
    // compared whole.
    m.jobs = 2;
    const MatchResult two = run_match(m);
    EXPECT_EQ(match_table(two), match_table(one));
    EXPECT_EQ(match_json(two), match_json(one));

    // Two shards, each through its JSON text, merged in either order.
    std::string error;
    // Shard 2 of 2 runs first and shard 1 second, each sent through JSON and parsed back, so the
    // merge is also tried out of order. By the interleaving shard_rounds uses, shard 1 gets rounds
    // 0, 2, 4, 6 and 8, and shard 2 gets 1, 3, 5 and 7.
    m.shards = 2;
    m.shard = 2;
    const auto second = parse_match_json(match_json(run_match(m)), error);
    m.shard = 1;
    m.jobs = 1;
    const auto first = parse_match_json(match_json(run_match(m)), error);
    ASSERT_TRUE(first && second) << error;
    EXPECT_EQ(first->rounds_run + second->rounds_run, 9);
    MatchResult merged = *second;
    ASSERT_TRUE(merge_match(merged, *first, error)) << error;
    EXPECT_EQ(match_table(merged), match_table(one));
    // The merged shard list comes out as 1, 2, although shard 2 was the result merged into.
    EXPECT_EQ(merged.shards, (std::vector<int>{1, 2}));

    // The counts add up: every round gives each program one outcome.
    for (const MatchTally& t : one.tallies) EXPECT_EQ(t.wins + t.ties + t.losses, 9) << t.name;
    std::filesystem::remove_all(home);
}

// Two programs that stand still score the same every round: all ties.
TEST(Match, EqualScoresAreTies) {
    // Both slots run the same saved program, which only loops, so every round ends even.
    const std::string home = corpus_home("match-ties");
    NullHost host;
    Battle b(host);
    b.home = home;
    ASSERT_TRUE(save_ai(b, home + "/vorkins/sit.ai", "name Sit\r\nwait:\r\ngoto wait\r\n"));
    MatchSetup m;
    m.home = home;
    m.programs = {"vorkins\\sit.ai", "vorkins\\sit.ai"};
    m.click_limit = "20";
    m.rounds = 4;
    m.jobs = 2;
    const MatchResult r = run_match(m);
    ASSERT_EQ(r.error, "");
    for (const MatchTally& t : r.tallies) {
        EXPECT_EQ(t.ties, 4);
        EXPECT_EQ(t.wins + t.losses, 0);
        // Each round runs to the 20-click limit, so the clicks summed over four rounds come to 80
        // for each program.
        EXPECT_EQ(t.clicks_sum, 4 * 20);
    }
    std::filesystem::remove_all(home);
}

TEST(Match, ARoundThatCannotStartStopsTheMatch) {
    const std::string home = corpus_home("match-missing");
    MatchSetup m = sample_match(home);
    m.programs[1] = "vorkins\\missing.ai";
    // With the second program missing, no round runs and the error names round 0, so rounds are
    // numbered from 0.
    const MatchResult r = run_match(m);
    EXPECT_EQ(r.rounds_run, 0);
    EXPECT_TRUE(starts_with(r.error, "round 0: ")) << r.error;
    std::filesystem::remove_all(home);
}

TEST(Match, WilsonIntervalOfKnownCases) {
    struct Case {
        int64_t hits, n;
        double low, high;
    };
    const Case cases[] = {
        {50, 100, 0.40383, 0.59617},  // a fair coin
        {0, 10, 0.0, 0.27754},        // no wins yet: the interval still allows some
        {10, 10, 0.72246, 1.0},
        {1, 2, 0.09453, 0.90547},
    };
    for (const Case& c : cases) {
        // The expected bounds fit the Wilson score interval with z = 1.96: for 50 of 100 the
        // centre is 0.5 and the half-width is 0.09617.
        const RateInterval ci = wilson_interval(c.hits, c.n);
        EXPECT_NEAR(ci.low, c.low, 1e-4) << c.hits << "/" << c.n;
        EXPECT_NEAR(ci.high, c.high, 1e-4) << c.hits << "/" << c.n;
    }
}

TEST(Match, ShardsSplitTheRoundsWithoutGapOrOverlap) {
    // shard_rounds(rounds, shard, shards) counts the rounds r with r mod shards equal to shard -
    // 1.
    EXPECT_EQ(shard_rounds(10, 1, 3), 4);  // 0 3 6 9
    EXPECT_EQ(shard_rounds(10, 2, 3), 3);  // 1 4 7
    EXPECT_EQ(shard_rounds(10, 3, 3), 3);  // 2 5 8
    EXPECT_EQ(shard_rounds(2, 3, 3), 0);
    // 1000000 is 7 × 142857 + 1, so shard 7 of 7 gets 142857 rounds and the one round left over
    // goes to shard 1.
    EXPECT_EQ(shard_rounds(1000000, 7, 7) * 7 + 1, 1000000);
}

TEST(Match, MergeRefusesPartsOfAnotherMatchOrTheSameShardTwice) {
    MatchResult a;
    a.seed = 1;
    a.rounds = 10;
    a.shards_of = 2;
    a.shards = {1};
    a.tallies = {{"a.ai"}, {"b.ai"}};
    std::string error;
    MatchResult into = a;
    // Merging a result into a copy of itself fails and names the shard given twice.
    EXPECT_FALSE(merge_match(into, a, error));
    EXPECT_EQ(error, "shard 1 is given twice");
    MatchResult other = a;
    other.shards = {2};
    other.seed = 2;
    // A different seed, and then a different program name in a tally, each make the merge fail.
    EXPECT_FALSE(merge_match(into, other, error));
    other.seed = 1;
    other.tallies[1].name = "c.ai";
    EXPECT_FALSE(merge_match(into, other, error));
    // A JSON object whose zentak_match value is 2 is refused, just like text that is not JSON at
    // all.
    EXPECT_FALSE(parse_match_json("{\"zentak_match\": 2}", error));
    EXPECT_FALSE(parse_match_json("not json", error));
}

}  // namespace
}  // namespace zentak
