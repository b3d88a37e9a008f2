#include "config/config_ini.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "util/files.h"

namespace zentak {
namespace {

// Setting a key keeps the player's own lines and leaves one line of the key,
// which the reader then finds.
TEST(ConfigIni, SettingAKeyKeepsEveryOtherLine) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"", "slowdown=4\r\n"},
        {"vorkins=vorkins\r\nmaps=maps\r\n", "vorkins=vorkins\r\nmaps=maps\r\nslowdown=4\r\n"},
        {"slowdown=9\r\neditor=nano\r\n", "slowdown=4\r\neditor=nano\r\n"},
        // the reader takes the last line: a second one must not outlive the write
        {"slowdown=1\nmaps=maps\nslowdown=2\n", "slowdown=4\r\nmaps=maps\r\n"},
        {"maps=maps", "maps=maps\r\nslowdown=4\r\n"},
    };
    for (const Case& c : cases) {
        const std::string out = with_config_value(c.text, "slowdown=", "4");
        EXPECT_EQ(out, c.expected) << c.text;
        EXPECT_EQ(config_value_in(out, "slowdown="), "4");
    }
}

TEST(ConfigIni, SetWritesTheProgramFoldersFile) {
    const std::string home = testing::temp_dir("config_ini");
    ASSERT_TRUE(set_config_value(home, "slowdown=", "6"));
    EXPECT_EQ(config_value(home, "slowdown="), "6");
    ASSERT_TRUE(write_file_atomic(home + "/zentak_config.ini", "vorkins=ais\r\nslowdown=2\r\n"));
    ASSERT_TRUE(set_config_value(home, "slowdown=", "0"));
    EXPECT_EQ(config_value(home, "slowdown="), "0");
    EXPECT_EQ(config_value(home, "vorkins="), "ais");
}

// Names typed for new files stay in the folder they are joined to.
TEST(FileNames, PlainNamesOnly) {
    const std::pair<const char*, bool> cases[] = {
        {"duty.scn", true},     {"my battle.scn", true}, {"..", false},         {".", false},
        {"", false},            {"../x.scn", false},     {"/tmp/x.scn", false}, {"maps\\x.scn", false},
        {"c:x.scn", false},     {"..x.scn", true},
    };
    for (const auto& [name, plain] : cases) EXPECT_EQ(is_plain_file_name(name), plain) << name;
}

}  // namespace
}  // namespace zentak
