/*
 * Tests the .scn scenario files. create_scenario asks the host for a title and a file name, then
 * writes the current setup as key=value lines. load_scenario and load_scenario_text read such
 * lines back into the settings and the unit list. scenario_entries lists the title lines of every
 * .scn file in a folder. fill_setup gives the tests one shared setup, and NullHost supplies the
 * typed answers and collects prompts and messages.
 */
#include "config/scenario.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/host.h"
#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

using zentak::testing::temp_dir;

// A setup as a player leaves it before pressing "Create &scenario".
void fill_setup(Battle& b) {
    BattleSettings& s = b.settings;
    // The blanks around the map name are there to show that create_scenario trims them.
    s.map_file = " maps\\Arena.map ";
    s.max_damage = "12";
    s.start_fuel = "3000";
    s.start_ammo = "40";
    s.music_entry = "Gauntlet                gauntlet.mid";
    s.iff_off = true;
    s.blood_mode = true;
    s.node_fixed = true;
    s.node_fixed_x = "10";
    s.node_fixed_y = "20";
    s.overheat_off = true;
    s.queen_death_ends = true;
    s.view_size = 2;
    s.click_limit = "500";
    s.overheat = "45";
    s.flag_ammo = "20";
    s.flag_fuel = "300";
    s.node_points = "15";
    s.node_fuel = "5";
    s.node_ammo = "2";
    s.background_title = "Red Rock";
    b.battle_list[0] = "Vorkins\\Hunter.ai";
    b.battle_list[1] = "";
    // The empty second slot and the trailing blank here show what create_scenario skips and what
    // it keeps.
    b.battle_list[2] = "Vorkins\\Sitter.ai ";
}

TEST(Scenario, CreateAsksTitleAndNameAndWritesTheLinesInOrder) {
    NullHost host;
    Battle b(host);
    b.home = temp_dir("scn-create");
    fill_setup(b);
    host.answers = {"  Golden duel ", "Duel"};
    // The first answer is the title and the second the file name; the title is trimmed and .scn is
    // added to the name.
    const std::string path = create_scenario(b);
    EXPECT_EQ(path, b.home + "/Duel.scn");
    ASSERT_EQ(host.prompts.size(), 2u);
    EXPECT_EQ(host.prompts[0], "Enter Scenario Title:");
    EXPECT_EQ(host.prompts[1], "Enter Scenario File Name: (.SCN file extension.)");
    // The map is trimmed, but the unit keeps its trailing blank; the empty unit slot is left out,
    // and switches fill_setup never set are written as no.
    EXPECT_EQ(*read_file(path),
              "title=Golden duel\r\n"
              "map=maps\\Arena.map\r\n"
              "damage=12\r\n"
              "fuel=3000\r\n"
              "unit=Vorkins\\Hunter.ai\r\n"
              "unit=Vorkins\\Sitter.ai \r\n"
              "ammo=40\r\n"
              "music=Gauntlet                gauntlet.mid\r\n"
              "iffoff=yes\r\n"
              "bloodmode=yes\r\n"
              "positionstrategynodex=10\r\n"
              "positionstrategynodey=20\r\n"
              "shieldoverheat=no\r\n"
              "deadqueen=yes\r\n"
              "area=planetside\r\n"
              "lastalivebonus=no\r\n"
              "disablestrategynode=no\r\n"
              "clicklimit=500\r\n"
              "overheat=45\r\n"
              "flagguns=20\r\n"
              "flagfill=300\r\n"
              "nodebonus=15\r\n"
              "nodefill=5\r\n"
              "nodeguns=2\r\n"
              "mapbackbmp=Red Rock\r\n");
}

TEST(Scenario, CreatedScenarioLoadsBackIntoAFreshSetup) {
    NullHost host;
    Battle b(host);
    b.home = temp_dir("scn-roundtrip");
    fill_setup(b);
    host.answers = {"Round trip", "trip"};
    // create_scenario returns the path it wrote, or an empty string when nothing was written.
    ASSERT_FALSE(create_scenario(b).empty());

    NullHost host2;
    Battle r(host2);
    r.home = b.home;
    r.settings.last_alive_bonus = true;  // not in the file as "yes": starts from off
    // The upper-case name TRIP.SCN still finds the trip.scn written above.
    ScenarioLoad load = load_scenario(r, "TRIP.SCN");
    ASSERT_TRUE(load.ok) << load.message;
    const BattleSettings& s = r.settings;
    EXPECT_EQ(s.map_file, "maps\\arena.map");  // values arrive lower-cased
    EXPECT_EQ(s.max_damage, "12");
    EXPECT_EQ(s.start_fuel, "3000");
    EXPECT_EQ(s.start_ammo, "40");
    EXPECT_TRUE(s.iff_off);
    EXPECT_TRUE(s.blood_mode);
    EXPECT_FALSE(s.last_alive_bonus);
    EXPECT_FALSE(s.node_off);
    EXPECT_TRUE(s.node_fixed);
    EXPECT_EQ(s.node_fixed_x, "10");
    EXPECT_EQ(s.node_fixed_y, "20");
    EXPECT_TRUE(s.overheat_off);
    EXPECT_TRUE(s.queen_death_ends);
    EXPECT_FALSE(s.one_command_per_click);
    EXPECT_EQ(s.click_limit, "500");
    EXPECT_EQ(s.overheat, "45");
    EXPECT_EQ(s.flag_ammo, "20");
    EXPECT_EQ(s.flag_fuel, "300");
    EXPECT_EQ(s.node_points, "15");
    EXPECT_EQ(s.node_fuel, "5");
    EXPECT_EQ(s.node_ammo, "2");
    EXPECT_EQ(s.background_title, "red rock");
    // Only the file name after the title column is taken from the music line.
    EXPECT_EQ(r.music_file, "gauntlet.mid");
    EXPECT_EQ(r.unit_count, 2);
    // Units come back lower-cased and without the trailing blank, packed into the first slots.
    EXPECT_EQ(r.battle_list[0], "vorkins\\hunter.ai");
    EXPECT_EQ(r.battle_list[1], "vorkins\\sitter.ai");
    EXPECT_EQ(r.battle_list[2], "");
    EXPECT_TRUE(host2.messages.empty());
}

struct NameCase {
    const char* typed;
    const char* file;
};

TEST(Scenario, ExtensionIsAddedOnlyWhenTheLowerCasedNameLacksIt) {
    // A name whose lower-cased form contains .scn anywhere is kept as typed, as duel.SCN.txt
    // shows. Duel gets .scn, with its own case kept.
    const NameCase cases[] = {{"Duel", "Duel.scn"}, {"duel.SCN.txt", "duel.SCN.txt"}, {"cup.scn", "cup.scn"}};
    for (const NameCase& c : cases) {
        NullHost host;
        Battle b(host);
        b.home = temp_dir("scn-name");
        host.answers = {"Title", c.typed};
        EXPECT_EQ(create_scenario(b), b.home + "/" + c.file);
        EXPECT_TRUE(file_exists(b.home + "/" + c.file));
    }
}

TEST(Scenario, BlankAnswerCancelsAndWritesNothing) {
    // A blank title, or a blank file name after a valid title, cancels: the return is empty and no
    // .scn file is left in the folder.
    for (auto answers : {std::deque<std::string>{"   "}, std::deque<std::string>{"Title", " "}}) {
        NullHost host;
        Battle b(host);
        b.home = temp_dir("scn-cancel");
        host.answers = answers;
        EXPECT_EQ(create_scenario(b), "");
        EXPECT_TRUE(list_files(b.home, ".scn").empty());
    }
}

TEST(Scenario, LoadingFollowsTheKeysWhereverTheyStand) {
    NullHost host;
    Battle b(host);
    b.settings.iff_off = true;
    b.settings.node_fixed = true;
    std::string text = "title=Map= arena\r\nammo=120\r\n";
    for (int i = 1; i <= 12; ++i) text += "unit=u" + std::to_string(i) + ".ai\r\n";
    ScenarioLoad none = load_scenario(b, "/nonexistent/none.scn");  // clears and switches off
    EXPECT_FALSE(none.ok);
    EXPECT_NE(none.message.find("none.scn"), std::string::npos);
    EXPECT_FALSE(b.settings.iff_off);
    EXPECT_FALSE(b.settings.node_fixed);
    EXPECT_EQ(load_scenario_text(b, text), 2);  // u11 and u12 find no place: counted, for a warning
    // A title holding map= sets the map from the fifth character of its line.
    EXPECT_EQ(b.settings.map_file, "e=map= arena");
    EXPECT_EQ(b.settings.start_ammo, "99");   // range check of the field
    EXPECT_EQ(host.messages, std::vector<std::string>{"99 is the Maximum allowed.(t1)"});
    EXPECT_EQ(b.unit_count, 10);              // the first ten units only
    EXPECT_EQ(b.battle_list[9], "u10.ai");
}

// The music= line names the tune (from character 31 of its line); the music
// list keeps the entry the player chose, which the next battle start and the
// 3D script read.
TEST(Scenario, MusicLineSetsTheTuneAndLeavesTheMusicListAlone) {
    NullHost host;
    Battle b(host);
    b.settings.music_entry = "Hades                   hades.mid";
    load_scenario_text(b, "title=Tune\r\nmusic=Gauntlet                gauntlet.mid\r\n");
    EXPECT_EQ(b.music_file, "gauntlet.mid");
    EXPECT_EQ(b.settings.music_entry, "Hades                   hades.mid");
}

TEST(Scenario, ListHasOneEntryPerTitleLineWithTheFileNameAtColumn201) {
    const std::string home = temp_dir("scn-list");
    write_file_atomic(home + "/b.scn", "title=Zulu\r\nmap=x.map\r\ntitle=Alpha\r\n");
    write_file_atomic(home + "/a.scn", "title=" + std::string(250, 'M') + "\r\n");
    write_file_atomic(home + "/notes.txt", "title=not a scenario\r\n");
    std::vector<std::string> entries = scenario_entries(home);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], fit("Alpha", 200) + "b.scn");
    EXPECT_EQ(entries[1], std::string(200, 'M') + "a.scn");
    EXPECT_EQ(entries[2], fit("Zulu", 200) + "b.scn");
    EXPECT_EQ(entry_file(entries[1]), "a.scn");
}

// A scenario that is a FIFO or far too large is refused at once, saying why;
// the file that is there but names too many units says how many were dropped.
TEST(Scenario, LoadSaysWhatIsWrongWithTheFile) {
    const std::string dir = temp_dir("scn-problems");
    ASSERT_EQ(::mkfifo((dir + "/pipe.scn").c_str(), 0600), 0);
    // One byte more than kMaxScenarioBytes.
    write_file_atomic(dir + "/huge.scn", std::string(kMaxScenarioBytes + 1, 'x'));
    std::string crowded = "title=Crowd\r\n";
    for (int i = 1; i <= 13; ++i) crowded += "unit=u" + std::to_string(i) + ".ai\r\n";
    write_file_atomic(dir + "/crowd.scn", crowded);
    const struct {
        const char* name;
        bool ok;
        const char* problem;
        int dropped;
    } cases[] = {
        {"pipe.scn", false, "is not a regular file", 0},
        {"huge.scn", false, "is larger than", 0},
        {"none.scn", false, "not found", 0},
        {"crowd.scn", true, "", 3},
    };
    for (const auto& c : cases) {
        NullHost host;
        Battle b(host);
        b.home = dir;
        ScenarioLoad r = load_scenario(b, c.name);
        EXPECT_EQ(r.ok, c.ok) << c.name;
        EXPECT_TRUE(contains(r.problem, c.problem)) << c.name << ": " << r.problem;
        // Thirteen units for ten slots: three are dropped, yet the load still succeeds.
        EXPECT_EQ(r.dropped_units, c.dropped) << c.name;
    }
}

}  // namespace
}  // namespace zentak
