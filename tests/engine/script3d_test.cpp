/*
 * Checks the 3D battle script. open_script writes 3DBattle.dat in home with a title line and fixed
 * sections, savemove appends records under [BATTLE] only while the script is open, and
 * close_script writes the final score records and closes it. section() pulls out one section's
 * lines for comparison. ScriptBattle builds a battle with a copied map, two programs, 13 x 12
 * pixel cells, two units and a node at (22, 15).
 */
#include "engine/script3d.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/host.h"
#include "engine/services.h"
#include "engine/startup.h"
#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

// The lines of a section: from its heading to the next heading.
std::vector<std::string> section(const std::vector<std::string>& lines, const std::string& heading) {
    std::vector<std::string> out;
    // The first line equal to the heading is used; a missing heading gives an empty result.
    auto at = std::find(lines.begin(), lines.end(), heading);
    if (at == lines.end()) return out;
    // A section ends at the next line that both starts with '[' and ends with ']', or at the end
    // of the file.
    for (++at; at != lines.end() && !(starts_with(*at, "[") && ends_with(*at, "]")); ++at) out.push_back(*at);
    return out;
}

struct ScriptBattle {
    NullHost host;
    Battle b{host};
    ScriptBattle() {
        b.home = zentak::testing::temp_dir("script3d");
        write_file_atomic(b.home + "/open.map", zentak::testing::fixture("battles/home/open.map"));
        b.settings.map_file = "OPEN.MAP";  // found in any letter case
        b.settings.music_entry = "  Hades                   hades.mid ";
        b.settings.res_3d = 2;
        b.settings.background_title = " Blue Coblestone ";
        // The folders, written with backslashes, are dropped in [NAMES], which keeps each file
        // name's letter case.
        b.battle_list[0] = "vorkins\\hunter.ai";
        b.battle_list[1] = "C:\\nest\\Sitter.ai";
        b.cell_px_w = b.cell_w = 13;
        b.cell_px_h = b.cell_h = 12;
        assign_slots(b);
        // With two units, [ACTIVATE] has two 1 lines followed by eight 0 lines.
        b.unit_count = 2;
        b.node_x = 22;
        b.node_y = 15;
    }
};

TEST(Script3D, HeaderSectionsOneByOne) {
    ScriptBattle t;
    open_script(t.b);
    EXPECT_TRUE(t.b.script_open);
    EXPECT_EQ(t.b.script_path, t.b.home + "/3DBattle.dat");
    const std::string text = *read_file(t.b.home + "/3DBattle.dat");
    const std::vector<std::string> lines = split_lines(text);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "3D Battle Script File");

    std::vector<std::string> map = section(lines, "[MAP]");
    ASSERT_EQ(map.size(), 33u);  // the path and the 32 rows; the checksum line is left out
    EXPECT_EQ(map[0], "OPEN.MAP");
    EXPECT_EQ(map[1], std::string(45, '0'));

    // Node coordinates are padded with a space on each side; the third line is 1 while the node is
    // on and 0 when node_off is set.
    EXPECT_EQ(section(lines, "[NODE]"), (std::vector<std::string>{" 22 ", " 15 ", "1"}));
    EXPECT_EQ(section(lines, "[ACTIVATE]"),
              (std::vector<std::string>{"1", "1", "0", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(section(lines, "[NAMES]"), (std::vector<std::string>{"01 hunter.ai", "02 Sitter.ai", "03 ", "04 ",
                                                                   "05 ", "06 ", "07 ", "08 ", "09 ", "10 "}));
    EXPECT_EQ(section(lines, "[HEADING]"),
              (std::vector<std::string>{" 3 ", " 1 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 "}));
    // List entry 0 stands at pixel (51, 35): 51 / 13 and 35 / 12 cells.
    EXPECT_EQ(section(lines, "[X]"), (std::vector<std::string>{" 3.92307692307692 ", " 39.9230769230769 ", " 0 ",
                                                               " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 "}));
    EXPECT_EQ(section(lines, "[Y]"), (std::vector<std::string>{" 2.91666666666667 ", " 26.9166666666667 ", " 0 ",
                                                               " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 "}));
    std::vector<std::string> settings = section(lines, "[SETTINGS]");
    ASSERT_EQ(settings.size(), 65u);
    EXPECT_EQ(settings[0], "Hades                   hades.mid");
    EXPECT_EQ(settings[1], "False");
    EXPECT_EQ(settings[2], "True");
    EXPECT_EQ(settings[3], "False");
    EXPECT_EQ(settings[4], "Blue Coblestone");
    EXPECT_EQ(settings[5], "Reserved");
    EXPECT_EQ(settings[64], "Reserved");
    EXPECT_EQ(lines.back(), "[BATTLE]");
    // With no records yet, the file ends right after the [BATTLE] heading and its CRLF.
    EXPECT_TRUE(ends_with(text, "[BATTLE]\r\n"));
}

TEST(Script3D, DisabledNodeIsWrittenAsZero) {
    ScriptBattle t;
    t.b.settings.node_off = true;
    t.b.node_x = t.b.node_y = 0;
    open_script(t.b);
    const std::vector<std::string> lines = split_lines(*read_file(t.b.home + "/3DBattle.dat"));
    EXPECT_EQ(section(lines, "[NODE]"), (std::vector<std::string>{" 0 ", " 0 ", "0"}));
}

TEST(Script3D, RecordsStreamUntilCloseWhichWritesTheFinalScores) {
    ScriptBattle t;
    savemove(t.b, "C", 0, "F", 5, 3);  // before set-up: dropped
    open_script(t.b);
    savemove(t.b, "C", 0, "F", 5, 3);
    savemove(t.b, "C", 1, "L", 44, 27);
    // Slots run from 1 to kMaxUnits, and each final record's id is the slot minus one, so slot 1's
    // score 10 appears as "S 0 S 0  10".
    for (int s = 1; s <= kMaxUnits; ++s) t.b.units[static_cast<size_t>(s)].score = 10 * s;
    t.b.units[2].score = 40000;  // does not fit: no final record for slot 2
    t.b.units[3].score = -7;
    close_script(t.b);
    EXPECT_FALSE(t.b.script_open);
    savemove(t.b, "C", 0, "R", 5, 3);  // after the end: dropped
    const std::string text = *read_file(t.b.home + "/3DBattle.dat");
    // 10 is the length of "[BATTLE]\r\n", so battle holds only the records.
    const std::string battle = text.substr(text.find("[BATTLE]\r\n") + 10);
    EXPECT_EQ(battle,
              "C 0 F 5  3\r\n"
              "C 1 L 44 27\r\n"
              "S 0 S 0  10\r\n"
              "S 2 S 0  -7\r\n"
              "S 3 S 0  40\r\n"
              "S 4 S 0  50\r\n"
              "S 5 S 0  60\r\n"
              "S 6 S 0  70\r\n"
              "S 7 S 0  80\r\n"
              "S 8 S 0  90\r\n"
              "S 9 S 0  100\r\n");
}

// Opening again rewrites the file from the start: the earlier record is gone, and each of the nine
// headings from [MAP] to [BATTLE] appears exactly once.
TEST(Script3D, EachBattleReplacesTheScript) {
    ScriptBattle t;
    open_script(t.b);
    savemove(t.b, "T", 2, "C", 0, 1);
    close_script(t.b);
    open_script(t.b);
    close_script(t.b);
    const std::string text = *read_file(t.b.home + "/3DBattle.dat");
    EXPECT_EQ(text.find("T 2 C 0  1"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '['), 9);  // nine section headings, once
}

}  // namespace
}  // namespace zentak
