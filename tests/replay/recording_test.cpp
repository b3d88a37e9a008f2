/*
 * Checks the battle recording: savemovie writes a header on click 1 and then appends one block per
 * click to a file under the battle's home folder. read_recording parses that text back into frames
 * of unit snapshots. recording_block returns one click's block so single fields can be inspected.
 * The Filming fixture supplies a two-unit battle with map and AI file names and a recording name
 * padded with spaces.
 */
#include "replay/recording.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

using zentak::testing::TestBattle;

struct Filming {
    TestBattle t{2};
    std::string file;
    Filming() {
        t.b.home = zentak::testing::temp_dir("recording");
        t.b.settings.rec_file = " Film.rec ";
        t.b.settings.map_file = "maps\\open.map";
        t.b.battle_number = 1;
        t.unit(1).ai_file = "vorkins\\hunter.ai";
        t.unit(2).ai_file = "vorkins\\sitter.ai";
        t.unit(1).unit_name = "#01 Hunter";
        // The padded rec_file name " Film.rec " is expected on disk trimmed, as Film.rec.
        file = t.b.home + "/Film.rec";
    }
};

TEST(Recording, FirstClickWritesTheHeaderThenEachClickAddsABlock) {
    Filming f;
    savemovie(f.t.b, 1);
    f.t.place(1, 6, 5, 2);
    f.t.unit(1).pos_x = static_cast<int16_t>(6 * 13 + 6);  // between two half steps
    f.t.unit(1).score = 123456;
    savemovie(f.t.b, 2);
    const std::vector<std::string> lines = split_lines(*read_file(f.file));
    // The header is 14 lines. Each block is 211 lines: ten slots of 21 lines plus a closing blank
    // line. So two clicks give 14 + 422 lines.
    ASSERT_EQ(lines.size(), 14u + 2 * 211u);
    EXPECT_EQ(lines[0], "maps\\open.map");
    EXPECT_EQ(lines[1], "22");
    EXPECT_EQ(lines[2], "15");
    EXPECT_EQ(lines[3], "vorkins\\hunter.ai");
    EXPECT_EQ(lines[4], "vorkins\\sitter.ai");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[13], "");
    // Slot 1 of the first block: alive, south, cell (5, 5), nothing flying.
    const std::vector<std::string> first(lines.begin() + 14, lines.begin() + 35);
    EXPECT_EQ(first, (std::vector<std::string>{"0", "3", "5", "5", "0", "0", "0", "0", "0", "0", "0", "0", "0",
                                               "#01 Hunter", "30", "0", "2500", "0", "0", "1", "1"}));
    // An empty slot is recorded as dead.
    EXPECT_EQ(lines[14 + 2 * 21], "1");
    EXPECT_EQ(lines[14 + 210], "");

    auto r = read_recording(*read_file(f.file));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->map_file, "maps\\open.map");
    EXPECT_EQ(r->node_x, 22);
    EXPECT_EQ(r->ai_files[1], "vorkins\\sitter.ai");
    ASSERT_EQ(r->frames.size(), 2u);
    const UnitSnapshot& moved = r->frames[1].units[0];
    EXPECT_EQ(moved.heading, 2);
    // The column is read back as the pixel position over 13, so 84 pixels give 84/13, about 6.46,
    // and are not rounded to a cell.
    EXPECT_DOUBLE_EQ(moved.col, 84.0 / 13.0);
    EXPECT_EQ(moved.row, 5);
    EXPECT_EQ(moved.score, 123456);
    EXPECT_EQ(moved.unit_name, "#01 Hunter");
    EXPECT_EQ(r->frames[1].units[2].status, 1);
}

// Every battle's clicks go into the same file, and every slot carries its battle number. Writing
// click 1 of a later battle adds no second header; only click 1 of battle 1 starts the file over.
TEST(Recording, BattlesOfOneRunShareTheFileAndAreToldApartByNumber) {
    Filming f;
    for (int battle = 1; battle <= 3; ++battle) {
        f.t.b.battle_number = static_cast<int16_t>(battle);
        savemovie(f.t.b, 1);
        savemovie(f.t.b, 2);
    }
    const std::string text = *read_file(f.file);
    auto r = read_recording(text);
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->frames.size(), 6u);
    EXPECT_EQ(r->frames[0].units[0].battle_number, 1);
    EXPECT_EQ(r->frames[3].units[0].battle_number, 2);
    EXPECT_EQ(r->frames[5].units[9].battle_number, 3);
    EXPECT_EQ(split_lines(text).size(), 14u + 6 * 211u);  // one header only

    // A new start overwrites the recording.
    f.t.b.battle_number = 1;
    savemovie(f.t.b, 1);
    EXPECT_EQ(read_recording(*read_file(f.file))->frames.size(), 1u);
}

struct ActionCase {
    const char* line;
    int laying_mines;
    int action;
};

TEST(Recording, ActionComesFromTheLineAtThePointerAndTheMineLayer) {
    const ActionCase cases[] = {
        {"scan forward", 0, 0},
        {"if scan found enemy then Fire Weapon", 0, 2},
        {"DISCHARGE ENERGY", 0, 1},
        {"fire weapon", 1, 3},
        {"", 1, 3},
    };
    for (const ActionCase& c : cases) {
        Filming f;
        f.t.program(1, c.line);
        f.t.b.programs[1].line_ptr = 2;
        f.t.unit(1).laying_mines = static_cast<int16_t>(c.laying_mines);
        EXPECT_EQ(split_lines(recording_block(f.t.b))[12], std::to_string(c.action)) << c.line;
    }
}

// Cutting 300 characters breaks the second block, so it is dropped while the whole first block is
// kept. A header of only two lines yields no recording at all.
TEST(Recording, ReaderDropsABlockCutShortAndRefusesAShortHeader) {
    Filming f;
    savemovie(f.t.b, 1);
    savemovie(f.t.b, 2);
    std::string text = *read_file(f.file);
    text.resize(text.size() - 300);
    auto r = read_recording(text);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->frames.size(), 1u);
    EXPECT_FALSE(read_recording("maps\\open.map\r\n22\r\n").has_value());
}

// When the file cannot be opened, both blocks are lost without a failure and no file appears.
TEST(Recording, UnwritableFileLosesTheBlockQuietly) {
    Filming f;
    f.t.b.settings.rec_file = "no/such/folder/film.rec";
    savemovie(f.t.b, 1);
    savemovie(f.t.b, 2);
    EXPECT_FALSE(file_exists(f.t.b.home + "/no/such/folder/film.rec"));
}

}  // namespace
}  // namespace zentak
