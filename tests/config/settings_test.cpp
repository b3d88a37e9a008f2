/*
 * Tests settings.dat, loadlist.dat, the folder lookup and the setup field checks. settings_text
 * writes a first line of 28 characters of 0 and 1, one position per switch or option choice, then
 * the summary and contest file names; parse_settings and loadsettings read it back. check_field
 * and apply_field range-check typed setup values. check_rec_file and check_r3d_file complete
 * recording file names.
 */
#include "config/settings.h"

#include <gtest/gtest.h>

#include "config/blob.h"
#include "engine/host.h"
#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

using zentak::testing::temp_dir;

// Each switch alone lands on its own position of line 1.
struct SwitchCase {
    // Turns one switch on; pos is the character of the first line, counted from 1, that must
    // become 1.
    void (*set)(BattleSettings&);
    int pos;
};

TEST(SettingsDat, EachSwitchWritesItsPosition) {
    const SwitchCase cases[] = {
        {[](BattleSettings& s) { s.sound_on = true; }, 1},
        {[](BattleSettings& s) { s.debug_marked = true; }, 2},
        {[](BattleSettings& s) { s.show_names = true; }, 3},
        {[](BattleSettings& s) { s.map_snapshot = true; }, 5},
        {[](BattleSettings& s) { s.iff_off = true; }, 6},
        {[](BattleSettings& s) { s.node_off = true; }, 7},
        {[](BattleSettings& s) { s.last_alive_bonus = true; }, 8},
        {[](BattleSettings& s) { s.blood_mode = true; }, 9},
        {[](BattleSettings& s) { s.queen_death_ends = true; }, 10},
        {[](BattleSettings& s) { s.node_fixed = true; }, 11},
        {[](BattleSettings& s) { s.one_command_per_click = true; }, 14},
        {[](BattleSettings& s) { s.overheat_off = true; }, 15},
        {[](BattleSettings& s) { s.show_settings = true; }, 16},
        {[](BattleSettings& s) { s.stop_roaming_end = true; }, 24},
    };
    // Each option group gets a choice with a known position, and save_full_summaries is turned
    // off, so the expected line is those four 1s plus the switch under test.
    for (const SwitchCase& c : cases) {
        BattleSettings s;
        s.save_full_summaries = false;
        s.view_mode = ViewMode::BirdsEye2D;  // position 23
        s.view_size = 2;                     // position 21
        s.res_3d = 3;                        // position 27
        s.music_source = MusicSource::Cd;    // position 18
        c.set(s);
        std::string expected(28, '0');
        // Positions count from 1, hence p - 1.
        for (int p : {23, 21, 27, 18, c.pos}) expected[static_cast<size_t>(p - 1)] = '1';
        EXPECT_EQ(split_lines(settings_text(s))[0], expected) << "position " << c.pos;
    }
}

TEST(SettingsDat, WrittenAndReadBackKeepsEverySwitchAndBothNames) {
    NullHost host;
    Battle b(host);
    b.home = temp_dir("settings");
    BattleSettings& s = b.settings;
    s.sound_on = true;
    s.map_snapshot = true;
    s.node_fixed = true;
    s.blood_mode = true;
    s.stop_roaming_end = true;
    s.save_full_summaries = false;
    s.view_mode = ViewMode::View3D;
    s.view_size = 3;
    s.res_3d = 2;
    s.music_source = MusicSource::Midi;
    s.summary_file = "ladder.txt";
    s.contest_file = "cup.txt";
    // The settings are written, then read into a fresh Battle on the same folder; equal
    // settings_text shows that every switch survived.
    ASSERT_TRUE(savesettings(b));

    NullHost host2;
    Battle r(host2);
    r.home = b.home;
    ASSERT_TRUE(loadsettings(r));
    EXPECT_EQ(settings_text(r.settings), settings_text(s));
    EXPECT_EQ(r.settings.summary_file, "ladder.txt");
    EXPECT_EQ(r.settings.contest_file, "cup.txt");
    EXPECT_EQ(r.settings.view_mode, ViewMode::View3D);
    EXPECT_EQ(r.settings.view_size, 3);
    EXPECT_EQ(r.settings.res_3d, 2);
    EXPECT_FALSE(r.settings.save_full_summaries);
    // The switch line comes first, then the two file names, each ending in CRLF.
    EXPECT_EQ(*read_file(b.home + "/settings.dat"), "1000100010101000100000010101\r\nladder.txt\r\ncup.txt\r\n");
}

TEST(SettingsDat, OptionGroupWithoutAChoiceKeepsTheCurrentOne) {
    BattleSettings s;
    s.view_mode = ViewMode::BirdsEye2D;
    s.view_size = 2;
    // No option group has a 1, so the current view mode and size stay. The summary name is
    // trimmed, and the empty contest line stays empty.
    parse_settings(s, std::string(28, '0') + "\r\n  notes.txt \r\n\r\n");
    EXPECT_EQ(s.view_mode, ViewMode::BirdsEye2D);
    EXPECT_EQ(s.view_size, 2);
    EXPECT_EQ(s.summary_file, "notes.txt");
    EXPECT_EQ(s.contest_file, "");  // the start-up puts the default in
}

TEST(SettingsDat, MissingFileLeavesTheDefaults) {
    NullHost host;
    Battle b(host);
    b.home = temp_dir("settings-missing");
    // With no settings.dat, loadsettings returns false and the defaults stay: full summaries on
    // and the Follow2D view.
    EXPECT_FALSE(loadsettings(b));
    EXPECT_TRUE(b.settings.save_full_summaries);
    EXPECT_EQ(b.settings.view_mode, ViewMode::Follow2D);
}

TEST(StartupFiles, BlankFileNamesFallBackToTheirDefaults) {
    NullHost host;
    Battle b(host);
    b.home = temp_dir("startup-files");
    ASSERT_TRUE(write_file_atomic(b.home + "/settings.dat", std::string(28, '0') + "\r\n\r\n   \r\n"));
    ASSERT_TRUE(write_file_atomic(b.home + "/loadlist.dat",
                                  "Title_Screen_Music_Play=title.mid\r\nDefault_Map=maps\\duel.map\r\n"
                                  "Default_Map_Background_Title=Green Swamp\r\n"));
    // The return names blob.dat, the startup file this folder lacks. Blank summary and contest
    // lines become summary.txt and contest.txt, and loadlist.dat supplies the map, the background
    // title and the title music.
    EXPECT_EQ(read_startup_files(b), "blob.dat");
    EXPECT_EQ(b.settings.summary_file, "summary.txt");
    EXPECT_EQ(b.settings.contest_file, "contest.txt");
    EXPECT_EQ(b.settings.map_file, "maps\\duel.map");
    EXPECT_EQ(b.settings.background_title, "Green Swamp");
    EXPECT_EQ(b.music_file, "title.mid");
}

TEST(LoadList, KeysAreFoundAndTheMapKeyIsNotConfusedWithTheBackgroundKeys) {
    // Default_Map_Background comes first and shares the prefix Default_Map, yet the map value
    // still comes from its own line, trimmed.
    LoadList l = parse_loadlist(
        "Default_Map_Background=sml_2.bmp\r\nDefault_Map=  maps\\arena.map  \r\n"
        "Default_Map_Background_Title=Red Rock\r\nTitle_Screen_Music_Play=hades.mid\r\n");
    EXPECT_EQ(l.default_map, "maps\\arena.map");
    EXPECT_EQ(l.default_background, "sml_2.bmp");
    EXPECT_EQ(l.default_background_title, "Red Rock");
    EXPECT_EQ(l.title_music, "hades.mid");
}

TEST(ConfigFolders, FoldersComeFromTheLastLineAndEmptyMeansTheProgramFolder) {
    NullHost host;
    Battle b(host);
    b.home = temp_dir("folders");
    b.vorkin_path = "old\\";
    // Of the two vorkins lines the last, Vorkins, wins and gains a trailing backslash in
    // vorkin_path; the empty maps line means the program folder itself.
    ASSERT_TRUE(write_file_atomic(b.home + "/zentak_config.ini", "vorkins=first\r\nvorkins=Vorkins\r\nmaps=\r\n"));
    Folders f = read_folders(b);
    EXPECT_EQ(b.vorkin_path, "Vorkins\\");
    EXPECT_EQ(f.ai_folder, b.home + "/Vorkins");
    EXPECT_EQ(b.map_path, b.home + "/");
    EXPECT_EQ(f.map_folder, b.home);

    // Without the file nothing changes and the program folder is listed.
    Battle c(host);
    c.home = temp_dir("folders-none");
    c.vorkin_path = "kept\\";
    // Without zentak_config.ini, vorkin_path keeps its old value and the AI folder reported is the
    // program folder.
    Folders g = read_folders(c);
    EXPECT_EQ(c.vorkin_path, "kept\\");
    EXPECT_EQ(g.ai_folder, c.home);
}

// One typed value for check_field: the field, the text, whether the 3D view is on, the text the
// box must show afterwards, and the message (empty when there is none).
struct FieldCase {
    SetupField field;
    const char* typed;
    bool view_3d;
    const char* shown;
    const char* message;
};

TEST(SetupFields, RangeChecksCorrectTheTextAndNameTheField) {
    // Above the maximum, the text becomes that maximum, and for most fields a message naming it
    // follows. Below the minimum, the text is replaced without a message: StartAmmo -3 becomes 30,
    // MaxDamage -1 becomes 10, FlagFuel -7 becomes 350. StartFuel keeps 2500.5, so no whole number
    // is required. ClickLimit 40000 becomes 0, and in the 3D view a BattleCount of 5 becomes 1.
    const FieldCase cases[] = {
        {SetupField::StartAmmo, "45", false, "45", ""},
        {SetupField::StartAmmo, "120", false, "99", "99 is the Maximum allowed.(t1)"},
        {SetupField::StartAmmo, "-3", false, "30", ""},
        {SetupField::StartAmmo, "99999999999", false, "99", "99 is the Maximum allowed.(t1)"},
        {SetupField::MaxDamage, "100", false, "99", "99 is the Maximum allowed.(t8)"},
        {SetupField::MaxDamage, "-1", false, "10", ""},
        {SetupField::StartFuel, "12000", false, "2500", ""},
        {SetupField::StartFuel, "2500.5", false, "2500.5", ""},
        {SetupField::FlagAmmo, "10000", false, "9999", "9999 is the Maximum allowed.(t3)"},
        {SetupField::FlagFuel, "10000", false, "9999", "9999 is the Maximum allowed.(t2)"},
        {SetupField::FlagFuel, "-7", false, "350", ""},
        {SetupField::Overheat, "600", false, "500", ""},
        {SetupField::Overheat, "0", false, "1", ""},
        {SetupField::NodeAmmo, "150", false, "99", "99 is the Maximum allowed.(t20)"},
        {SetupField::NodeFuel, "20000", false, "9999", "9999 is the Maximum allowed.(t7)"},
        {SetupField::NodePoints, "0", false, "10", ""},
        {SetupField::NodePoints, "10000", false, "9999", "9999 is the Maximum allowed.(t4)"},
        {SetupField::MarkedUnit, "12", false, "10", ""},
        {SetupField::MarkedUnit, "0", false, "1", ""},
        {SetupField::ClickLimit, "40000", false, "0", ""},
        {SetupField::ClickLimit, "500", false, "500", ""},
        {SetupField::BattleCount, "0", false, "1", ""},
        {SetupField::BattleCount, "5", false, "5", ""},
        {SetupField::BattleCount, "5", true, "1", ""},
        {SetupField::NodeFixedX, "50", false, "43", ""},
        {SetupField::NodeFixedY, "0", false, "1", ""},
        {SetupField::NodeFixedY, "31", false, "30", ""},
    };
    for (const FieldCase& c : cases) {
        FieldCheck r = check_field(c.field, c.typed, c.view_3d);
        EXPECT_EQ(r.text, c.shown) << c.typed;
        EXPECT_EQ(r.message, c.message) << c.typed;
    }
}

TEST(SetupFields, ApplyShowsTheMessageAndStoresTheCorrectedText) {
    NullHost host;
    Battle b(host);
    // apply_field stores the corrected text in the setting and passes the message to the host.
    apply_field(b, SetupField::StartAmmo, "120");
    EXPECT_EQ(b.settings.start_ammo, "99");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "99 is the Maximum allowed.(t1)");
    // With the 3D view chosen, a battle count of 3 is stored as 1.
    b.settings.view_mode = ViewMode::View3D;
    apply_field(b, SetupField::BattleCount, "3");
    EXPECT_EQ(b.settings.battle_count, "1");
}

TEST(RecordingBoxes, ExtensionsAreAppendedWhenMissing) {
    // A name without .rec gets it appended, along with a message; the check ignores case, so
    // Duel.REC passes unchanged. check_r3d_file returns only the name and appends .r3d without a
    // message.
    FieldCheck duel = check_rec_file("duel");
    EXPECT_EQ(duel.text, "duel.rec");
    EXPECT_EQ(duel.message, "2D Recording files must end with the '.rec' extension.");
    EXPECT_EQ(check_rec_file("Duel.REC").text, "Duel.REC");
    EXPECT_EQ(check_rec_file("Duel.REC").message, "");
    EXPECT_EQ(check_r3d_file("film"), "film.r3d");
    EXPECT_EQ(check_r3d_file("film.R3D"), "film.R3D");
}

}  // namespace
}  // namespace zentak
