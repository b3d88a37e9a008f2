/*
 * Tests the media lines of zentak_config.ini. read_media_config takes the effects volume, the
 * music volume and the CD image path, and the last line of a key wins. save_volumes writes both
 * volumes and keeps every other line.
 */
#include "config/media_config.h"

#include <gtest/gtest.h>

#include "config/config_ini.h"
#include "support/test_support.h"
#include "util/files.h"

namespace zentak {
namespace {

using zentak::testing::temp_dir;

TEST(MediaConfig, VolumesAreWrittenBesideTheOtherLines) {
    const std::string home = temp_dir("media-config");
    const std::string ini = home + "/zentak_config.ini";
    ASSERT_TRUE(write_file_atomic(ini, "vorkins=vorkins\r\nmusicvolume=10\r\nmaps=maps\r\nmusicvolume=20\r\n"));
    EXPECT_EQ(read_media_config(home).music_volume, 20);  // the last line wins
    // 140 is stored as 100. The first musicvolume line is rewritten and the later one dropped, and
    // effectsvolume, which was absent, is appended.
    ASSERT_TRUE(save_volumes(home, 35, 140));
    EXPECT_EQ(*read_file(ini), "vorkins=vorkins\r\nmusicvolume=100\r\nmaps=maps\r\neffectsvolume=35\r\n");
    const MediaConfig m = read_media_config(home);
    EXPECT_EQ(m.effects_volume, 35);
    EXPECT_EQ(m.music_volume, 100);
    EXPECT_EQ(config_value(home, "vorkins="), "vorkins");
}

TEST(MediaConfig, ValuesAndDefaults) {
    struct Case { const char* text; int effects, music; const char* image; };
    // An absent volume reads as 100, and so does an empty effectsvolume. Text that is not a number
    // reads as 0, and so does a negative number. A cdimage path is joined to the folder, with its
    // backslash turned into a slash.
    const Case cases[] = {
        {"", 100, 100, ""},
        {"effectsvolume=\r\nmusicvolume=abc\r\n", 100, 0, ""},
        {"effectsvolume=-5\r\nmusicvolume=55\r\ncdimage=discs\\Tunes.cue\r\n", 0, 55, "discs/Tunes.cue"},
    };
    for (const Case& c : cases) {
        const std::string home = temp_dir("media-values");
        ASSERT_TRUE(write_file_atomic(home + "/zentak_config.ini", c.text));
        const MediaConfig m = read_media_config(home);
        EXPECT_EQ(m.effects_volume, c.effects) << c.text;
        EXPECT_EQ(m.music_volume, c.music) << c.text;
        EXPECT_EQ(m.cd_image, *c.image ? home + "/" + c.image : std::string()) << c.text;
    }
    EXPECT_EQ(read_media_config(temp_dir("media-none")).music_volume, 100);
    // No file yet: the volumes start one.
    const std::string fresh = temp_dir("media-fresh");
    ASSERT_TRUE(save_volumes(fresh, 1, 2));
    EXPECT_EQ(*read_file(fresh + "/zentak_config.ini"), "effectsvolume=1\r\nmusicvolume=2\r\n");
}

}  // namespace
}  // namespace zentak
