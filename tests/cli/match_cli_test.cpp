// zentak-cli match and merge, as a player tuning a program runs them: the
// printed table does not depend on --jobs or on shards merged afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

#include "support/battle_corpus.h"
#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

struct Result {
    int status = -1;
    std::string out, err;
};

// Arguments and folder are pasted into the command unquoted, so they must not contain spaces or
// shell metacharacters; each run overwrites dir/out and dir/err.
Result cli(const std::string& arguments, const std::string& dir) {
    const std::string command = std::string(ZENTAK_CLI) + " " + arguments + " >" + dir + "/out 2>" + dir + "/err";
    Result r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = read_file(dir + "/out").value_or("");
    r.err = read_file(dir + "/err").value_or("");
    return r;
}

TEST(CliMatch, TableIsTheSameForJobsAndMergedShards) {
    const std::string home = testing::corpus_home("cli-match");
    const std::string dir = testing::temp_dir("cli-match-out");
    // The match settings are built once, so the runs below differ only in --jobs, --shard or
    // --json.
    const std::string match = "match vorkins/hunter.ai vorkins/guard.ai --home " + home + " --rounds 7 --clicks 120 --seed 3";
    const Result one = cli(match + " --jobs 1", dir);
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_TRUE(contains(one.out, "Match of 7 rounds, seed 3")) << one.out;
    EXPECT_TRUE(contains(one.out, "hunter.ai")) << one.out;
    EXPECT_TRUE(contains(one.out, "guard.ai")) << one.out;
    EXPECT_EQ(one.err, "");  // no progress line when the output is a file
    const Result two = cli(match + " --jobs 2", dir);
    // Running with two jobs must print the same table, byte for byte, as running with one.
    EXPECT_EQ(two.out, one.out);

    for (int k = 1; k <= 3; ++k) {
        // Each shard K of 3 prints JSON, which is saved as partK.json for the merge below.
        const Result part = cli(match + " --shard " + std::to_string(k) + "/3 --json", dir);
        ASSERT_EQ(part.status, 0) << part.err;
        ASSERT_TRUE(write_file_atomic(dir + "/part" + std::to_string(k) + ".json", part.out));
    }
    // The shards are given out of order (3, 1, 2), so this also checks that merging does not
    // depend on argument order.
    const Result merged = cli("merge " + dir + "/part3.json " + dir + "/part1.json " + dir + "/part2.json", dir);
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.out, one.out);

    // A repeated shard is a failure with exit code 1, not a usage error with 2.
    const Result twice = cli("merge " + dir + "/part1.json " + dir + "/part1.json", dir);
    EXPECT_EQ(twice.status, 1);
    EXPECT_TRUE(contains(twice.err, "shard 1 is given twice")) << twice.err;
    // This cleanup is skipped when an earlier ASSERT ends the test.
    std::filesystem::remove_all(home);
    std::filesystem::remove_all(dir);
}

TEST(CliMatch, UsageErrorsExitWithTwo) {
    const std::string dir = testing::temp_dir("cli-match-usage");
    const struct {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"match a.ai --rounds 3", "name two to ten A.I. files"},
        {"match a.ai b.ai", "--rounds is needed"},
        {"match a.ai b.ai --rounds 0", "--rounds needs a whole number from 1"},
        {"match a.ai b.ai --rounds 3 --shard 3/2", "--shard needs K/M"},
        {"match a.ai b.ai --rounds 3 --shard 2", "--shard needs K/M"},
        {"match a.ai b.ai --rounds 3 --jobs 0", "--jobs needs a whole number"},
        {"match a.ai b.ai --rounds 3 --fast", "unknown option --fast"},
        {"merge", "name the JSON results"},
    };
    // Every case must exit with 2 and include its expected phrase in the error text.
    for (const auto& c : cases) {
        const Result r = cli(c.arguments, dir);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_TRUE(contains(r.err, c.says)) << c.arguments << ": " << r.err;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zentak
