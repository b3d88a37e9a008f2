/*
 * Checks how a battle is closed and reported. finish_battle turns each unit's points, damage, fuel
 * and burn into a final score and ranks the units. It then writes the results, the play-by-play
 * and the banner into the summary text, and can add a map snapshot or hand the results to a
 * tournament. Further tests cover the countdown from ranking_progress, the totals block of a
 * multi-battle run, the settings grid, and what show_summary stops. They also cover writing the
 * summary and print files. Each test builds a TestBattle with n units and fills them through
 * set_units.
 */
#include "engine/summary.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/host.h"
#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

using zentak::testing::TestBattle;

// The rule line of 116 underscores that frames the results and the end banner.
const std::string kRule(116, '_');

// Units as the end of a battle leaves them: name, author, points, damage,
// fuel and burn.
struct Finish {
    const char* name;
    int score;
    int damage;
    int fuel;
    int burn;
};

// Fills slots from 1 up in list order and gives every unit the same author. Damage, fuel and burn
// are narrowed to int16_t, so test values must fit in 16 bits.
void set_units(TestBattle& t, std::initializer_list<Finish> units) {
    int s = 1;
    for (const Finish& f : units) {
        UnitState& u = t.unit(s);
        u.unit_name = f.name;
        u.author = "Golden Test";
        u.score = f.score;
        u.damage = static_cast<int16_t>(f.damage);
        u.fuel = static_cast<int16_t>(f.fuel);
        u.burn = static_cast<int16_t>(f.burn);
        ++s;
    }
}

// The place lines of the results block, in order.
std::vector<std::string> place_lines(const std::string& summary) {
    std::vector<std::string> out;
    for (const std::string& line : split_lines(summary))
        if (line.find(" Place ") != std::string::npos) out.push_back(line);
    return out;
}

// Without blood mode, the score is points + (10 − damage) × 50 − burn. Rook has the lowest raw
// points, yet it ranks first on its final score. Each row has fixed-width columns, and Team equals
// the unit's own score here.
TEST(FinishBattle, PlaceLinesRankByFinalScoreWithHealthPoints) {
    TestBattle t(3);
    set_units(t, {{"#01 Rook", 100, 0, 2500, 1}, {"#02 Bishop", 300, 4, 1200, 3}, {"#03 Knight", 150, 12, 0, 2}});
    t.b.summary_text = "Battle play by play:\r\n";
    finish_battle(t.b);
    EXPECT_EQ(t.unit(1).score, 599);   // 100 + 10 * 50 - 1
    EXPECT_EQ(t.unit(2).score, 597);   // 300 + 6 * 50 - 3
    EXPECT_EQ(t.unit(3).score, 48);    // 150 - 2 * 50 - 2: more damage than the maximum costs points
    std::vector<std::string> lines = place_lines(t.b.summary_text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "1st Place      #01 Rook      Damage: 0   Fuel: 2500    Score:  599      Team: 599      "
              "Golden Test                    ");
    EXPECT_EQ(lines[1],
              "2nd Place      #02 Bishop    Damage: 4   Fuel: 1200    Score:  597      Team: 597      "
              "Golden Test                    ");
    EXPECT_EQ(lines[2],
              "3rd Place      #03 Knight    Damage: 12  Fuel: 0       Score:  48       Team: 48       "
              "Golden Test                    ");
}

// The results come first, then the play-by-play already in summary_text with its text kept, then
// two blank lines and the banner between two rules. No snapshot section appears.
TEST(FinishBattle, SummaryIsResultsThenPlayByPlayThenBanner) {
    TestBattle t(1);
    t.b.battle_number = 2;
    t.b.summary_text = "Battle play by play:\r\nClick:  3      #01 Rook moves.\r\n";
    set_units(t, {{"#01 Rook", 0, 0, 100, 1}});
    finish_battle(t.b);
    const std::string& s = t.b.summary_text;
    EXPECT_TRUE(starts_with(s, "\r\nBattle number: 2\r\n\r\nBattle Results:\r\n" + kRule + "\r\n1st Place      #01 Rook"));
    EXPECT_NE(s.find("\r\nBattle play by play:\r\nClick:  3      #01 Rook moves.\r\n"), std::string::npos);
    EXPECT_TRUE(ends_with(s, "moves.\r\n\r\n\r\n" + kRule + "\r\nEnd of Battle sequence\r\n" + kRule + "\r\n\r\n"));
    EXPECT_EQ(s.find("Battle Map Snapshot"), std::string::npos);
}

// Rook and King both end on 539, so both are labelled 1st in slot order, and the next score gets
// 2nd, not 3rd. winner_list from index 1 holds the program file of each first-place unit; index 3
// stays empty.
TEST(FinishBattle, EqualScoresShareFirstPlaceAndBothEnterTheWinnerList) {
    TestBattle t(3);
    t.unit(1).ai_file = "nest\\rook.ai";
    t.unit(2).ai_file = "nest\\pawn.ai";
    t.unit(3).ai_file = "nest\\king.ai";
    set_units(t, {{"#01 Rook", 40, 0, 10, 1}, {"#02 Pawn", 10, 0, 10, 1}, {"#03 King", 40, 0, 10, 1}});
    finish_battle(t.b);
    std::vector<std::string> lines = place_lines(t.b.summary_text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(starts_with(lines[0], "1st Place      #01 Rook"));
    EXPECT_TRUE(starts_with(lines[1], "1st Place      #03 King"));
    EXPECT_TRUE(starts_with(lines[2], "2nd Place      #02 Pawn"));
    EXPECT_EQ(t.b.winner_list[1], "nest\\rook.ai");
    EXPECT_EQ(t.b.winner_list[2], "nest\\king.ai");
    EXPECT_EQ(t.b.winner_list[3], "");
}

struct ScoringCase {
    const char* what;
    bool blood;
    bool last_alive;
    Finish unit;
    int expected;
};

// Traced cases: intact gives 0 + 10 × 50 − 1 = 499, and 12 damage gives 0 − 2 × 50 − 1 = −101.
// Blood mode takes points − burn, so 40 − 3 = 37. The last-alive bonus adds fuel, so 40 + 800 − 1
// = 839, but a unit at 10 damage gets none.
TEST(FinishBattle, ScoringRules) {
    const ScoringCase cases[] = {
        {"intact: 500 health less burn", false, false, {"a", 0, 0, 800, 1}, 499},
        {"12 damage of 10 loses 100", false, false, {"a", 0, 12, 800, 1}, -101},
        {"blood mode: points less burn", true, false, {"a", 40, 3, 800, 3}, 37},
        {"blood mode, burn never raised", true, false, {"a", 40, 0, 800, 1}, 39},
        {"last alive: fuel becomes points", true, true, {"a", 40, 3, 800, 1}, 839},
        {"last alive: none for the dead", true, true, {"a", 40, 10, 800, 1}, 39},
    };
    for (const ScoringCase& c : cases) {
        TestBattle t(1);
        t.b.settings.blood_mode = c.blood;
        t.b.settings.last_alive_bonus = c.last_alive;
        set_units(t, {c.unit});
        finish_battle(t.b);
        EXPECT_EQ(t.unit(1).score, c.expected) << c.what;
    }
}

// In blood mode the scores are 101 − 1 = 100, 51 − 1 = 50 and 21 − 1 = 20. Slots 1 and 3 share
// "blue", so each has a team score of 120, while Pawn's team is itself, 50.
TEST(FinishBattle, TeamScoreSumsEverySlotWithTheSameIffCode) {
    TestBattle t(3);
    t.b.settings.blood_mode = true;
    set_units(t, {{"#01 Rook", 101, 0, 0, 1}, {"#02 Pawn", 51, 0, 0, 1}, {"#03 King", 21, 0, 0, 1}});
    t.unit(1).iff_code = "blue";
    t.unit(3).iff_code = "blue";
    finish_battle(t.b);
    EXPECT_EQ(t.unit(1).team_score, 120);
    EXPECT_EQ(t.unit(3).team_score, 120);
    EXPECT_EQ(t.unit(2).team_score, 50);
    EXPECT_NE(t.b.summary_text.find("Score:  100      Team: 120"), std::string::npos);
}

// Scores far past 16 bits must still rank correctly: 5000001 − 1 comes first and −3000000 − 1
// comes last.
TEST(FinishBattle, ScoresInTheMillionsRankAtOnce) {
    TestBattle t(3);
    t.b.settings.blood_mode = true;
    set_units(t, {{"#01 Big", 5000001, 0, 0, 1}, {"#02 Low", -3000000, 0, 0, 1}, {"#03 Mid", 1, 0, 0, 1}});
    finish_battle(t.b);
    std::vector<std::string> lines = place_lines(t.b.summary_text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(starts_with(lines[0], "1st Place      #01 Big"));
    EXPECT_NE(lines[0].find("Score:  5000000 "), std::string::npos);
    EXPECT_TRUE(starts_with(lines[1], "2nd Place      #03 Mid"));
    EXPECT_TRUE(starts_with(lines[2], "3rd Place      #02 Low"));
    EXPECT_NE(lines[2].find("Score: -3000001 "), std::string::npos);
}

// The expected values match 10 × score / top, rounded, taken from top down to bottom with repeats
// dropped. With top 3, score 2 gives 7. With top 5000000 and bottom −3000000 the list runs from 10
// to −6, which is 17 values. With top 1 and bottom −5000 it steps by 10 and stops at −32760,
// giving 3278 values.
TEST(RankingProgress, CountsDownThroughTheDistinctTenths) {
    EXPECT_EQ(ranking_progress(3, -3), (std::vector<int>{10, 7, 3, 0, -3, -7, -10}));
    EXPECT_EQ(ranking_progress(20, 1), (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_TRUE(ranking_progress(0, -50).empty());  // top 0: no caption
    std::vector<int> big = ranking_progress(5000000, -3000000);
    EXPECT_EQ(big.front(), 10);
    EXPECT_EQ(big.back(), -6);
    EXPECT_EQ(big.size(), 17u);
    // Values beyond 16 bits cannot be shown; the countdown stops before them.
    std::vector<int> steep = ranking_progress(1, -5000);
    EXPECT_EQ(steep.back(), -32760);
    EXPECT_EQ(steep.size(), 3278u);
}

// Keeps only the texts sent to the summary button, so the test can follow the captions in order.
struct CaptionHost : NullHost {
    std::vector<std::string> captions;
    void set_text(UiText which, const std::string& text) override {
        if (which == UiText::SummaryButton) captions.push_back(text);
    }
};

// Puts units 1 and 10, a flag, a mine and a barrier in row 5, and unit 2 next to the node in row
// 15. The snapshot follows a fixed legend and rule. Row 0 is all border, unit 10 is drawn as X,
// and the 32 grid rows end in the banner's blank line. The button first reads "Saving Map
// Snapshot!" and finally shows the summary prompt.
TEST(FinishBattle, SnapshotShowsTheArenaAndTheButtonSaysSo) {
    CaptionHost host;
    TestBattle t(2);
    Battle& b = t.b;
    b.host = &host;
    b.settings.map_snapshot = true;
    b.arena_grid[5][5] = 1;
    b.arena_grid[9][5] = 10;
    b.arena_grid[10][5] = kFlag;
    b.arena_grid[11][5] = kMine;
    b.arena_grid[12][5] = kBarrier;
    b.arena_grid[23][15] = 2;  // a unit right of the node hides the bracket
    finish_battle(b);
    std::vector<std::string> lines = split_lines(b.summary_text);
    auto at = std::find(lines.begin(), lines.end(), "Battle Map Snapshot at end of round:");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at + 1), "F  = Flag ");
    EXPECT_EQ(*(at + 2), "M  = Mine ");
    EXPECT_EQ(*(at + 3), "( )= Strategy Node");
    EXPECT_EQ(*(at + 4), "#  = Unit AI Number assigned in battle 1 thru 9 and X = 10 ");
    EXPECT_EQ(*(at + 5), kRule);
    const std::string row0 = *(at + 6);
    const std::string row5 = *(at + 11);
    const std::string row15 = *(at + 21);
    EXPECT_EQ(row0, std::string(45, '@'));
    EXPECT_EQ(row5, "@    1  2XFM@" + std::string(31, ' ') + "@");
    EXPECT_EQ(row15.substr(20, 5), " ( 2 ");
    EXPECT_EQ(*(at + 38), "");  // 32 rows, then the banner's empty lines
    EXPECT_NE(std::find(host.captions.begin(), host.captions.end(), "Saving Map Snapshot!"), host.captions.end());
    EXPECT_EQ(host.captions.back(), "Battle complete, click here to see summary");
}

// Pawn wins with 90 + 500 − 1 = 589, so its file goes into winner_list at index winner_count, and
// the count rises to 14. The new results block is put ahead of the older tournament log. The
// summary then starts with those results, and contest.txt gets the summary plus CRLF added after
// its existing text.
TEST(FinishBattle, TournamentBattleHandsItsResultsOver) {
    TestBattle t(2);
    t.b.home = zentak::testing::temp_dir("summary-tour");
    t.b.use_options = 1;
    t.b.settings.use_tournament_settings = false;
    t.b.tournament_mode = true;
    t.b.battle_number = 4;
    t.b.winner_count = 13;
    t.b.tournament_log = "older\r\n";
    t.unit(1).ai_file = "nest\\rook.ai";
    t.unit(2).ai_file = "nest\\pawn.ai";
    set_units(t, {{"#01 Rook", 10, 0, 0, 1}, {"#02 Pawn", 90, 0, 0, 1}});
    write_file_atomic(t.b.home + "/contest.txt", "header\r\n");
    t.b.summary_text = "Battle play by play:\r\n";
    finish_battle(t.b);
    EXPECT_EQ(t.b.winner_list[13], "nest\\pawn.ai");
    EXPECT_EQ(t.b.winner_count, 14);
    const std::string results = "\r\nBattle Results:\r\n" + kRule + "\r\n" + place_lines(t.b.summary_text)[0] +
                                "\r\n" + place_lines(t.b.summary_text)[1] + "\r\n";
    EXPECT_EQ(t.b.tournament_log, "Tournament Battle: 4" + results + "\r\nolder\r\n");
    EXPECT_TRUE(starts_with(t.b.summary_text, results));
    EXPECT_EQ(*read_file(t.b.home + "/contest.txt"), "header\r\n" + t.b.summary_text + "\r\n");
}

// Rows are sorted by total with ties in slot order. The two 900 totals share 1st, and the next row
// skips to 3rd. The long name is cut to fit its column. Pawn takes unit 3's iff code, so both of
// their teams total 450 + 900 = 1350.
TEST(TotalsBlock, ThreeBattlesTiesShareALabelAndTheNextSkips) {
    TestBattle t(3);
    set_units(t, {{"#01 Rook", 0, 0, 0, 1}, {"#02 Pawn", 0, 0, 0, 1}, {"#03 Kingfisher Royal", 0, 0, 0, 1}});
    t.unit(1).total_score = 900;
    t.unit(2).total_score = 450;
    t.unit(3).total_score = 900;
    t.unit(2).iff_code = t.unit(3).iff_code;
    EXPECT_EQ(totals_block(t.b),
              "\r\nMutiple Battle Total:\r\n" + kRule + "\r\n" +
                  "1st  place   Vorkin: #01 Rook         Total score:  900           Team: 900\r\n"
                  "1st  place   Vorkin: #03 Kingfisher   Total score:  900           Team: 1350\r\n"
                  "3rd  place   Vorkin: #02 Pawn         Total score:  450           Team: 1350\r\n" +
                  kRule + "\r\n\r\n");
}

// With the tournament options on, the grid must match the stored text exactly. With them off, the
// click limit moves into the "Stop battle at click" row and the option lines are dropped.
TEST(SettingsGrid, ReferenceTablesAndOptions) {
    TestBattle t(2);
    BattleSettings& s = t.b.settings;
    s.map_file = "maps\\open.map";
    s.click_limit = "300";
    s.battle_count = "3";
    s.iff_off = true;
    s.blood_mode = true;
    s.stop_roaming_end = true;
    t.b.view_size = 1;
    t.b.use_options = 1;
    EXPECT_EQ(settings_grid(t.b), zentak::testing::fixture("battles/settings_grid.txt"));
    // Without the tournament settings neither the click limit nor the options show.
    t.b.use_options = 0;
    const std::string plain = settings_grid(t.b);
    EXPECT_EQ(plain.find("Click limit:"), std::string::npos);
    EXPECT_EQ(plain.find("Option selected:"), std::string::npos);
    EXPECT_NE(plain.find("Stop battle at click:          300\r\n"), std::string::npos);
}

// What the summary stops: the MIDI player and the wave players always, the
// CD player only when CD music was chosen.
struct PlayerHost : NullHost {
    int music_stops = 0, sound_closes = 0, cd_stops = 0;
    void stop_music() override { ++music_stops; }
    void close_sounds() override { ++sound_closes; }
    void stop_cd() override { ++cd_stops; }
};

struct SummaryMusicCase {
    MusicSource source;
    int cd_stops;
};

// For the 2D view, the music and the wave sounds are stopped exactly once whatever the source,
// while the CD is stopped only when it was the chosen source.
TEST(ShowSummary, StopsTheBattleSoundsAndTheMusicThatWasChosen) {
    const SummaryMusicCase cases[] = {{MusicSource::Cd, 1}, {MusicSource::Midi, 0}, {MusicSource::None, 0}};
    for (const SummaryMusicCase& c : cases) {
        PlayerHost host;
        TestBattle t(2);
        t.b.host = &host;
        t.b.settings.view_mode = ViewMode::BirdsEye2D;
        t.b.settings.music_source = c.source;
        show_summary(t.b);
        EXPECT_EQ(host.music_stops, 1);
        EXPECT_EQ(host.sound_closes, 1);
        EXPECT_EQ(host.cd_stops, c.cd_stops) << static_cast<int>(c.source);
    }
}

// The file name is trimmed of its spaces. A longer older file is replaced completely, and one CRLF
// is added. A path into missing folders makes the save return false.
TEST(SaveSummary, ReplacesTheFileWithTheTextAndALineEnd) {
    TestBattle t(1);
    t.b.home = zentak::testing::temp_dir("save-summary");
    t.b.settings.summary_file = " Result.txt ";
    t.b.summary_text = "one\r\ntwo";
    write_file_atomic(t.b.home + "/Result.txt", "an older and much longer summary text");
    ASSERT_TRUE(save_summary(t.b));
    EXPECT_EQ(*read_file(t.b.home + "/Result.txt"), "one\r\ntwo\r\n");
    t.b.settings.summary_file = "no/such/folder/x.txt";
    EXPECT_FALSE(save_summary(t.b));
}

// write_print_file writes the given text unchanged to print.txt in the program folder.
TEST(PrintFile, TheTextGoesToPrintTxtInTheProgramFolder) {
    TestBattle t(1);
    t.b.home = zentak::testing::temp_dir("print-file");
    ASSERT_TRUE(write_print_file(t.b, "Battle Results:\r\n"));
    EXPECT_EQ(*read_file(t.b.home + "/print.txt"), "Battle Results:\r\n");
}

}  // namespace
}  // namespace zentak
