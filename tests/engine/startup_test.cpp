/*
 * Checks how a battle gets going: assign_slots moves the filled battle-list entries into unit
 * slots and puts them on fixed start cells and headings, and battle_list_label formats the list.
 * It also checks what start_battles returns (Refused, Stopped or Ran), what it leaves in the
 * summary text, the host's messages and the program folder, and how it sets the music flags. The
 * Prepared fixture reads the startup files from a fresh test home and loads a scenario, as the
 * setup screen would. NullHost records every message, so tests can check that a start stayed
 * silent.
 */
#include "engine/startup.h"

#include <gtest/gtest.h>

#include "config/scenario.h"
#include "config/settings.h"
#include "engine/host.h"
#include "engine/services.h"
#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

using zentak::testing::battle_home;

// One expected start: entry is the battle-list index, and the unit lands on cell facing heading.
struct StartCase {
    int entry;
    Cell cell;
    int heading;
};

TEST(DefaultStarts, EveryEntryStandsOnItsCellInEveryWindowSize) {
    // The expected cells are grid coordinates, so the same table must hold for every window size
    // below.
    const StartCase cases[] = {{0, {4, 3}, 3},   {1, {40, 27}, 1}, {2, {4, 27}, 3},  {3, {40, 3}, 1},
                               {4, {22, 1}, 3},  {5, {22, 30}, 1}, {6, {1, 15}, 2},  {7, {43, 16}, 4},
                               {8, {18, 16}, 1}, {9, {26, 15}, 3}};
    // Three cell sizes; a start cell that moved with the pixel size would fail here.
    const int sizes[][2] = {{13, 12}, {17, 15}, {22, 21}};
    for (auto [w, h] : sizes) {
        NullHost host;
        Battle b(host);
        b.cell_px_w = b.cell_w = static_cast<int16_t>(w);
        b.cell_px_h = b.cell_h = static_cast<int16_t>(h);
        // Every entry is filled so that entry e lands in slot e + 1 and none is skipped; entry 0
        // goes to slot 1 at {4, 3} with heading 3.
        for (int e = 0; e < kMaxUnits; ++e) b.battle_list[static_cast<size_t>(e)] = "u.ai";
        assign_slots(b);
        for (const StartCase& c : cases) {
            const int slot = c.entry + 1;
            EXPECT_EQ(cell_of(b, slot), c.cell) << "entry " << c.entry << " cell " << w << "x" << h;
            EXPECT_EQ(b.units[static_cast<size_t>(slot)].heading, c.heading) << "entry " << c.entry;
        }
    }
}

// Entries 0, 4 and 9 are filled, and entry 5 holds only spaces, so it counts as empty. The three
// programs are packed into slots 1 to 3, but each keeps its own entry's cell: entry 4 goes to slot
// 2 at {22, 1}. Slot 7 holds values from an earlier battle and must come back cleared.
TEST(DefaultStarts, EmptyEntriesAreSkippedButPositionsStayWithTheEntry) {
    NullHost host;
    Battle b(host);
    b.battle_list[0] = "a.ai";
    b.battle_list[4] = "b.ai";
    b.battle_list[9] = "c.ai";
    b.battle_list[5] = "   ";
    b.units[7].ai_file = "left over";
    b.units[7].total_score = 99;
    assign_slots(b);
    EXPECT_EQ(b.units[1].ai_file, "a.ai");
    EXPECT_EQ(b.units[2].ai_file, "b.ai");
    EXPECT_EQ(b.units[3].ai_file, "c.ai");
    EXPECT_EQ(cell_of(b, 1), (Cell{4, 3}));
    EXPECT_EQ(cell_of(b, 2), (Cell{22, 1}));
    EXPECT_EQ(cell_of(b, 3), (Cell{26, 15}));
    EXPECT_EQ(b.units[7].ai_file, "");
    EXPECT_EQ(b.units[7].total_score, 0);
    EXPECT_EQ(b.units[7].pos_x, 0);
}

// The label is the 1-based index in two digits, a space, then the trimmed name after the last
// backslash; an empty entry gives just "02 ".
TEST(BattleListLabel, NumberAndFileNameWithoutFolder) {
    NullHost host;
    Battle b(host);
    b.battle_list[0] = "maps\\vorkins\\Hunter.ai";
    b.battle_list[9] = " plain.ai ";
    EXPECT_EQ(battle_list_label(b, 0), "01 Hunter.ai");
    EXPECT_EQ(battle_list_label(b, 1), "02 ");
    EXPECT_EQ(battle_list_label(b, 9), "10 plain.ai");
}

// A program folder with the settings read and a scenario loaded, as the
// setup screen leaves it before "Start &battle simulation!".
struct Prepared {
    NullHost host;
    Battle b{host};
    // home must be set first, because read_startup_files and load_scenario read from it. view_mode
    // is set after the load, so every battle runs in Text Only whatever the scenario chose.
    explicit Prepared(const std::string& scenario, const std::string& tag) {
        b.home = battle_home(tag);
        read_startup_files(b);
        ScenarioLoad load = load_scenario(b, scenario);
        EXPECT_TRUE(load.ok) << load.message;
        b.settings.view_mode = ViewMode::TextOnly;
    }
};

// Pairs a pointer to a string member of BattleSettings with the text to put in it, so one loop can
// try each setting.
struct RefusalCase {
    std::string BattleSettings::*field;
    const char* text;
};

// Each case sets one of ammo, damage or fuel to a value meaning none. The start must then change
// nothing: the summary stays, no battle is active, no message is shown and no 3DBattle.dat is
// written.
TEST(StartBattles, ZeroAmmoDamageOrFuelRefusesSilently) {
    const RefusalCase cases[] = {{&BattleSettings::start_ammo, "0"},
                                 {&BattleSettings::max_damage, "none"},
                                 {&BattleSettings::start_fuel, "0"}};
    for (const RefusalCase& c : cases) {
        Prepared t("skirmish.scn", "refuse");
        t.b.settings.*c.field = c.text;
        t.b.summary_text = "earlier summary";
        EXPECT_EQ(start_battles(t.b), StartOutcome::Refused);
        EXPECT_EQ(t.b.summary_text, "earlier summary");
        EXPECT_EQ(t.b.battle_active, 0);
        EXPECT_TRUE(t.host.messages.empty());
        EXPECT_FALSE(file_exists(t.b.home + "/3DBattle.dat"));
    }
}

// A recording that cannot be written does not stop the battles; the game
// names the file once, after them, even over a run of three battles.
TEST(StartBattles, AnUnwritableRecordingIsNamedOnceAfterTheBattles) {
    // With one battle and with three, the failed recording must give exactly one message, not one
    // per battle.
    for (const char* battles : {"1", "3"}) {
        Prepared t("skirmish.scn", "start-unwritten");
        t.b.settings.battle_count = battles;
        t.b.settings.save_2d = true;
        t.b.settings.rec_file = "no such folder\\film.rec";
        ASSERT_EQ(start_battles(t.b), StartOutcome::Ran) << battles;
        EXPECT_TRUE(contains(t.b.summary_text, "Battle Results:"));
        ASSERT_EQ(t.host.messages.size(), 1u) << battles;
        // The message is the heading, CRLF, then the path under home with the backslash turned
        // into a slash.
        EXPECT_EQ(t.host.messages[0], std::string(kUnwrittenHeading) + "\r\n" + t.b.home + "/no such folder/film.rec");
        // The next start that can write says nothing.
        t.host.messages.clear();
        // The same Prepared object is reused, so this second start also shows that no warning is
        // left over from the first.
        t.b.settings.rec_file = "film.rec";
        ASSERT_EQ(start_battles(t.b), StartOutcome::Ran);
        EXPECT_TRUE(t.host.messages.empty()) << t.host.messages.front();
        EXPECT_TRUE(file_exists(t.b.home + "/film.rec"));
    }
}

// A plain one-battle run from skirmish.scn, whose four units and 13-wide cells show in the fields
// checked below.
TEST(StartBattles, OneBattleRunsAndEndsInTheSummary) {
    Prepared t("skirmish.scn", "start-one");
    t.b.settings.sound_on = true;
    EXPECT_EQ(start_battles(t.b), StartOutcome::Ran);
    EXPECT_FALSE(t.b.settings.sound_on);  // Text Only switches the sound off
    EXPECT_EQ(t.b.battle_active, 0);
    EXPECT_EQ(t.b.battles_left, 1);
    EXPECT_EQ(t.b.unit_count, 4);
    EXPECT_EQ(t.b.cell_w, 13);
    EXPECT_EQ(t.b.half_step_x2, 7);
    const std::string& s = t.b.summary_text;
    // The summary opens with the battle number and the results block. It closes with the end
    // banner and a rule of 116 underscores.
    EXPECT_TRUE(starts_with(s, "\r\nBattle number: 1\r\n\r\nBattle Results:\r\n"));
    EXPECT_NE(s.find("Battle play by play:"), std::string::npos);
    EXPECT_TRUE(ends_with(s, "End of Battle sequence\r\n" + std::string(116, '_') + "\r\n\r\n"));
    EXPECT_TRUE(file_exists(t.b.home + "/3DBattle.dat"));
}

// With show_settings, the settings grid comes first; its last row, the death penalty line, must
// come before the battle number.
TEST(StartBattles, SettingsHeaderGoesInFront) {
    Prepared t("skirmish.scn", "start-header");
    t.b.settings.show_settings = true;
    ASSERT_EQ(start_battles(t.b), StartOutcome::Ran);
    EXPECT_TRUE(starts_with(t.b.summary_text, "Battle map: open.map\r\n\r\n"));
    const size_t grid_end = t.b.summary_text.find("Queen Vorkin death penalty:    250\r\n");
    ASSERT_NE(grid_end, std::string::npos);
    EXPECT_LT(grid_end, t.b.summary_text.find("\r\nBattle number: 1\r\n"));
    EXPECT_NE(t.b.summary_text.find("Click limit:                   300\r\n"), std::string::npos);
}

// A one-battle run of the same scenario serves as the reference: each slot's total after three
// battles must be three times its single score.
TEST(StartBattles, ThreeBattlesPutTheTotalsAheadOfTheSummariesInOrder) {
    Prepared single("skirmish.scn", "start-single");
    ASSERT_EQ(start_battles(single.b), StartOutcome::Ran);

    Prepared t("skirmish.scn", "start-three");
    t.b.settings.battle_count = "3";
    ASSERT_EQ(start_battles(t.b), StartOutcome::Ran);
    const std::string& s = t.b.summary_text;
    // The heading spelling is the one the summary produces.
    EXPECT_TRUE(starts_with(s, "\r\nMutiple Battle Total:\r\n"));
    const size_t one = s.find("Battle number: 1\r\n");
    const size_t two = s.find("Battle number: 2\r\n");
    const size_t three = s.find("Battle number: 3\r\n");
    ASSERT_NE(three, std::string::npos);
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
    EXPECT_EQ(t.b.battle_number, 3);
    // Every battle starts from the start cells, so the three are alike.
    for (int slot = 1; slot <= 4; ++slot) {
        const UnitState& u = t.b.units[static_cast<size_t>(slot)];
        EXPECT_EQ(u.total_score, 3 * single.b.units[static_cast<size_t>(slot)].score) << "slot " << slot;
    }
    // After the run the multi-battle flag is cleared and battles_left is back at 1, ready for the
    // next start.
    EXPECT_FALSE(t.b.multi_battle);
    EXPECT_EQ(t.b.battles_left, 1);
}

// Tournament mode rewrites the battle count to "1", so no totals block is made and the summary
// starts at the results.
TEST(StartBattles, TournamentModeForcesOneBattle) {
    Prepared t("skirmish.scn", "start-tour");
    t.b.tournament_mode = true;
    t.b.settings.battle_count = "5";
    ASSERT_EQ(start_battles(t.b), StartOutcome::Ran);
    EXPECT_EQ(t.b.settings.battle_count, "1");
    EXPECT_EQ(t.b.summary_text.find("Mutiple Battle Total:"), std::string::npos);
    EXPECT_TRUE(starts_with(t.b.summary_text, "\r\nBattle Results:\r\n"));
}

// A map that fails its checksum stops the start with that message, before any summary text is
// written or a battle is made active.
TEST(StartBattles, BadMapStopsTheStartWithTheChecksumMessage) {
    Prepared t("skirmish.scn", "start-badmap");
    t.b.settings.map_file = "BADSUM.MAP";
    EXPECT_EQ(start_battles(t.b), StartOutcome::Stopped);
    ASSERT_FALSE(t.host.messages.empty());
    EXPECT_EQ(t.host.messages.back(), "CheckSum Failure: This map is bad or was not created with the map editor.");
    EXPECT_EQ(t.b.summary_text, "");
    EXPECT_EQ(t.b.battle_active, 0);
}

// Entry 1 names a program that does not exist; the start stops with a message naming the file and
// writes no summary.
TEST(StartBattles, UnusableProgramStopsTheStartInsteadOfEndingTheGame) {
    Prepared t("skirmish.scn", "start-badai");
    t.b.battle_list[1] = "missing.ai";
    EXPECT_EQ(start_battles(t.b), StartOutcome::Stopped);
    ASSERT_FALSE(t.host.messages.empty());
    EXPECT_TRUE(contains(t.host.messages.back(), "missing.ai"));
    EXPECT_EQ(t.b.summary_text, "");
}

// The battle music is set going by every start outside a running tournament,
// before the three settings are checked: a player who paused the music in
// the last battle hears it again, and a tune that ends will be restarted.
struct MusicStartCase {
    const char* what;
    bool tournament_running;
    int16_t on_after, restart_after;
};

// A plain start sets music_on to 1 and clears music_restart. During a running tournament both
// flags keep their earlier values of 0 and 1.
TEST(StartBattles, BattleMusicIsSwitchedOnOutsideARunningTournament) {
    const MusicStartCase cases[] = {
        {"a plain start", false, 1, 0},
        {"the next battle of a tournament", true, 0, 1},
    };
    for (const MusicStartCase& c : cases) {
        Prepared t("skirmish.scn", "start-music");
        t.b.settings.start_fuel = "0";  // refused after the music is prepared: no battle runs
        t.b.tournament_running = c.tournament_running;
        t.b.music_on = 0;        // paused by the player in the last battle
        t.b.music_restart = 1;   // a restart request left over
        EXPECT_EQ(start_battles(t.b), StartOutcome::Refused) << c.what;
        EXPECT_EQ(t.b.music_on, c.on_after) << c.what;
        EXPECT_EQ(t.b.music_restart, c.restart_after) << c.what;
    }
}

// cancel_load must drop battle_active back to 0 so that a later start can run.
TEST(CancelLoad, ClearsTheActiveFlag) {
    NullHost host;
    Battle b(host);
    b.battle_active = 1;
    cancel_load(b);
    EXPECT_EQ(b.battle_active, 0);
}

}  // namespace
}  // namespace zentak
