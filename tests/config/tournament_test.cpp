/*
 * Tests for the tournament functions: the group size chosen for an entry count, the refusal when
 * no size fits, the yes/no prompt, the tbattle.dat list, the shuffle, and whole tournaments over
 * real programs. start_tournament returns the group size, or 0 when it stops, and run_tournament
 * then fights the battles in groups of that size. The TwelveEntries fixture reads the start-up
 * files first and then overrides the view and click limit, so its settings are the ones the
 * battles use. A TournamentProgress passed to run_tournament collects battles and standings, and
 * its on_change callback sees each update.
 */
#include "config/tournament.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>

#include "config/settings.h"
#include "engine/host.h"
#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

using zentak::testing::battle_home;
using zentak::testing::temp_dir;

std::vector<std::string> pool(int n) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back("nest\\unit" + std::to_string(i) + ".ai");
    return v;
}

TEST(Tournament, GroupSizeIsTheLargestFairDivisor) {
    // The pairs agree with the largest divisor of n from 2 to 10, or 0 when there is none: 22 has
    // divisors 2 and 11, 11 is too large, so 2; 11 and 13 have none, and 1 has none either.
    const std::pair<int, int> cases[] = {{12, 6}, {7, 7}, {22, 2}, {11, 0}, {1, 0}, {13, 0}, {20, 10},
                                         {9, 9},  {2, 2}, {30, 10}, {49, 7}, {0, 0}};
    // Streaming n names the failing entry count in the test output.
    for (auto [n, d] : cases) EXPECT_EQ(tournament_group_size(n), d) << n;
}

TEST(Tournament, ElevenEntriesAreRefusedWithTheMessage) {
    NullHost host;
    Battle b(host);
    b.home = temp_dir("tour-refuse");
    // Eleven entries have no group size, so start stops with 0 and reports the count in front of
    // its message.
    EXPECT_EQ(start_tournament(b, pool(11), false), 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "11 Please add at least one more Vorkin to even out the tournament");
    // A refusal asks nothing and leaves no entry file behind.
    EXPECT_TRUE(host.prompts.empty());
    EXPECT_FALSE(file_exists(b.home + "/tbattle.dat"));
}

TEST(Tournament, AnsweringYesKeepsTheDialogOpenAndWritesNothing) {
    NullHost host;
    Battle b(host);
    b.home = temp_dir("tour-yes");
    // The single queued answer is yes, to the one prompt that twelve entries in groups of six
    // raise.
    host.yes_no_answers = {true};
    EXPECT_EQ(start_tournament(b, pool(12), false), 0);
    ASSERT_EQ(host.prompts.size(), 1u);
    EXPECT_EQ(host.prompts[0],
              "There are 12 Vorkins going in. In order to be fair 6 Vorkins per battle will be required. Do you "
              "wish to add more Vorkins to lower the ammount of battles required?");
    EXPECT_FALSE(file_exists(b.home + "/tbattle.dat"));
}

TEST(Tournament, NoWritesTheEntriesInListOrder) {
    NullHost host;
    Battle b(host);
    b.home = temp_dir("tour-order");
    // The return is the group size for four entries, and the file lists each entry in the given
    // order, each line ended by CR LF.
    EXPECT_EQ(start_tournament(b, pool(4), false), 4);
    EXPECT_EQ(*read_file(b.home + "/tbattle.dat"),
              "nest\\unit1.ai\r\nnest\\unit2.ai\r\nnest\\unit3.ai\r\nnest\\unit4.ai\r\n");
}

TEST(Tournament, RandomizeIsAShuffleDrivenByTheBattleGenerator) {
    NullHost host;
    Battle b(host);
    // Both battles are seeded with 7, so equal results show the shuffle draws only on the battle's
    // generator.
    b.rng.seed_with(7);
    std::vector<std::string> once = shuffle_entries(b, pool(20));
    Battle c(host);
    c.rng.seed_with(7);
    EXPECT_EQ(shuffle_entries(c, pool(20)), once);
    // Twenty entries must come out in a different order, and sorting both lists proves nothing was
    // lost or duplicated.
    EXPECT_NE(once, pool(20));
    std::vector<std::string> sorted = once, expected = pool(20);
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
}

// Twelve entries (hunter and sitter six times each) started in groups of six,
// in a program folder of its own, with short Text Only battles.
struct TwelveEntries {
    NullHost host;
    Battle b{host};
    // Holds what start_tournament returned: the group size, or 0 if it stopped.
    int group = 0;
    explicit TwelveEntries(const char* name) {
        b.home = battle_home(name);
        // The start-up files are read before the overrides below, so they cannot replace the view
        // mode or the click limit.
        read_startup_files(b);
        b.settings.view_mode = ViewMode::TextOnly;
        // The click limit is kept as text and set low so that each battle ends quickly.
        b.settings.click_limit = "150";
        std::vector<std::string> entries;
        // The same two programs are entered six times each, alternating, so duplicate entries must
        // be accepted.
        for (int i = 0; i < 6; ++i) {
            entries.push_back("hunter.ai");
            entries.push_back("sitter.ai");
        }
        group = start_tournament(b, entries, false);
    }
};

// A whole tournament over real programs: twelve entries in groups of six,
// then the winners of both groups meet.
TEST(Tournament, TwelveEntriesFightThreeBattlesAndLogThemNewestFirst) {
    TwelveEntries t("tour-run");
    Battle& b = t.b;
    NullHost& host = t.host;
    const int group = t.group;
    // Twelve entries in groups of six, as the group size table gives.
    ASSERT_EQ(group, 6);
    const int battles = run_tournament(b, group);
    // Twelve entries in groups of six need at least two group battles and one final.
    EXPECT_GE(battles, 3);
    EXPECT_EQ(host.messages.back(), "Tournament is Complete");
    const std::string& log = b.tournament_log;
    // The log opens with the highest battle number, so the newest battle comes first.
    ASSERT_TRUE(starts_with(log, "Tournament Battle: " + std::to_string(battles) + "\r\nBattle Results:\r\n"));
    size_t first = log.find("Tournament Battle: 1\r\n");
    size_t second = log.find("Tournament Battle: 2\r\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    // Battle 2 appears earlier in the log text than battle 1.
    EXPECT_LT(second, first);
    // The contest file: date, time, a blank line, then every battle's summary.
    std::vector<std::string> contest = split_lines(*read_file(b.home + "/contest.txt"));
    ASSERT_GT(contest.size(), 3u);
    EXPECT_EQ(contest[0].size(), 10u);  // MM/DD/YYYY
    EXPECT_EQ(contest[1].size(), 8u);   // HH:MM:SS
    EXPECT_EQ(contest[2], " ");
    size_t summaries = 0;
    for (const std::string& line : contest)
        if (line == "End of Battle sequence") ++summaries;
    // Each battle adds exactly one summary to the contest file, closed by this line.
    EXPECT_EQ(summaries, static_cast<size_t>(battles));
    // Afterwards the setup is back to normal.
    EXPECT_TRUE(b.settings.use_tournament_settings);
    EXPECT_FALSE(b.tournament_running);
    EXPECT_FALSE(b.tournament_mode);
    EXPECT_EQ(b.use_options, 0);
    EXPECT_EQ(b.unit_count, 0);
}


TEST(Tournament, BattleCountFollowsTheQueue) {
    // n entries, group size, battles with one winner each.
    const std::array<std::array<int, 3>, 7> cases{{
        {12, 6, 3}, {7, 7, 1}, {22, 2, 21}, {4, 2, 3}, {20, 10, 3}, {9, 3, 4}, {1, 2, 0},
    }};
    // Two groups of six give two winners, who meet once more: 3 battles; 22 in pairs loses one
    // entry per battle: 21; 9 in threes is three battles, then one of the three winners: 4; a
    // single entry fights none.
    for (const auto& [n, d, battles] : cases) EXPECT_EQ(tournament_battle_count(n, d), battles) << n << " by " << d;
}

TEST(Tournament, ProgressFollowsEveryEntryThroughItsBattles) {
    TwelveEntries t("tour-progress");
    Battle& b = t.b;
    const int group = t.group;
    ASSERT_EQ(group, 6);
    TournamentProgress progress;
    std::vector<std::string> lines;
    // on_change is called on each update; every formatted line is kept so the sequence can be
    // checked.
    progress.on_change = [&](const TournamentProgress& p) { lines.push_back(tournament_progress_line(p)); };
    const int battles = run_tournament(b, group, &progress);

    ASSERT_EQ(static_cast<int>(progress.battles.size()), battles);
    EXPECT_TRUE(progress.complete);
    EXPECT_EQ(progress.expected_battles, battles);
    ASSERT_EQ(progress.standings.size(), 12u);
    // The first two battles take entries 1..6 and 7..12 in queue order.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(progress.battles[0].contenders[static_cast<size_t>(k)].entry, k + 1);
        EXPECT_EQ(progress.battles[1].contenders[static_cast<size_t>(k)].entry, k + 7);
    }
    EXPECT_EQ(progress.battles[0].round, 1);
    // Every contender of a later battle won the battle it came from, and a
    // battle of winners is a round further on.
    long long fought = 0;
    for (const auto& r : progress.battles) {
        for (const auto& c : r.contenders) {
            EXPECT_GE(c.place, 1);
            // A from_battle of 0 marks an entry taken from the queue; any other value is a 1-based
            // index into battles.
            if (c.from_battle == 0) continue;
            const auto& from = progress.battles[static_cast<size_t>(c.from_battle - 1)];
            EXPECT_GT(r.round, from.round);
            bool won_there = false;
            // Being carried forward needs both the winner flag and first place in the earlier
            // battle.
            for (const auto& d : from.contenders) won_there |= d.entry == c.entry && d.winner && d.place == 1;
            EXPECT_TRUE(won_there) << "battle " << r.number << " entry " << c.entry;
        }
        fought += static_cast<long long>(r.contenders.size());
    }
    // Standings add up the battles: places and scores of each entry.
    long long battles_in_standings = 0;
    for (const auto& st : progress.standings) {
        // An entry's places list gets one element for each battle it fought.
        EXPECT_EQ(st.places.size(), static_cast<size_t>(st.battles));
        long long total = 0;
        for (const auto& r : progress.battles)
            for (const auto& c : r.contenders)
                if (c.entry == st.entry) total += c.score;
        EXPECT_EQ(st.total_score, total) << st.entry;
        battles_in_standings += st.battles;
    }
    // Every appearance of a contender in a battle is counted exactly once across the standings.
    EXPECT_EQ(battles_in_standings, fought);
    // The champion fought the most battles and comes first.
    const auto ranked = progress.ranked();
    // The champion fought its group battle and the final, and won the last of them.
    EXPECT_EQ(ranked.front()->battles, 2);
    EXPECT_EQ(ranked.front()->places.back(), 1);
    // Start and end of each battle, the beginning and the end.
    EXPECT_EQ(lines.size(), static_cast<size_t>(2 * battles + 2));
    EXPECT_EQ(lines[0], "Tournament of 12 Vorkins in groups of 6: 3 battles");
    EXPECT_EQ(lines[1], "Battle 1 of 3 (0 fought)");
    // The second line reports one battle fought, and its total may differ from the opening line's
    // count.
    EXPECT_TRUE(starts_with(lines[2], "Battle 1 of ") && ends_with(lines[2], " (1 fought)")) << lines[2];
    EXPECT_EQ(lines.back(), "Tournament complete: " + std::to_string(battles) + " battles fought");
}

}  // namespace
}  // namespace zentak
