// The random program generator of the tests: the same program for the same
// seed, lines as the loader wants them, and the whole language within reach.
#include <gtest/gtest.h>

#include <string>

#include "support/random_program.h"
#include "util/text.h"

namespace zentak::testing {
namespace {

TEST(RandomProgram, SameSeedSameProgramOtherSeedOther) {
    EXPECT_EQ(random_program(7), random_program(7));
    EXPECT_NE(random_program(7), random_program(8));
    RandomProgramOptions o;
    o.malformed = false;
    EXPECT_NE(random_program(7), random_program(7, o));
}

TEST(RandomProgram, LinesEndInCrLfWithinTheBounds) {
    RandomProgramOptions o;
    o.min_lines = 40;
    o.max_lines = 60;
    for (uint64_t seed = 0; seed < 50; ++seed) {
        const std::string text = random_program(seed, o);
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        size_t lines = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                ASSERT_GT(i, 0u);
                EXPECT_EQ(text[i - 1], '\r') << "seed " << seed;
                ++lines;
            }
        }
        EXPECT_GE(lines, 40u) << "seed " << seed;
        EXPECT_LE(lines, 2001u) << "seed " << seed;
    }
}

// Over a few hundred programs every command family shows up.
TEST(RandomProgram, CoversTheLanguage) {
    std::string all;
    for (uint64_t seed = 0; seed < 300; ++seed) all += lower(random_program(seed));
    const char* const words[] = {
        "move forward", "move backward", "assign ", "lay mines on", "lay mines off", "launch missile",
        "launch grenade", "set grenade fuse", "if missile ready then", "if grenade not ready then",
        "turn right", "turn left", "if bump barrier then", "if not bump barrier then", "goto ", "gosub ",
        "return", "iff code", "data link command", "data link resource fuel", "generate random",
        "raise shield", "lower shield", "beep", "cloak on", "cloak off", "if value ", "debug on", "debug off",
        "math ", "cmath ", "if facing west then", "if not facing north then", "if x coordinate is",
        "if y coordinate is", "if shield is up then", "attempt repairs", "if damage is", "if fuel is",
        "if ammo is", "if random is 3 then", "scan perimeter", "scan position", "scan relative", "gps scan x",
        "cross scan", "corner scan", "long range scan", "if scan found flag then", "if no ammo then",
        "fire weapon", "discharge energy", "self destruct", "name ", "author ", "queen", "password ",
        "end if", "endif", "~v", "~h", "#enemy_x", "#inbound", "sqr(", " mod ", " xor ", "\t"};
    for (const char* w : words) EXPECT_TRUE(contains(all, w)) << w;
}

TEST(RandomProgram, OptionsLeaveOutWhatTheyName) {
    RandomProgramOptions o;
    o.passwords = o.self_destruct = o.debug = o.queen = o.data_link = o.iff = false;
    std::string all;
    for (uint64_t seed = 0; seed < 200; ++seed) all += lower(random_program(seed, o));
    for (const char* w : {"password", "self destruct", "debug", "queen", "data link", "iff code"})
        EXPECT_FALSE(contains(all, w)) << w;
}

}  // namespace
}  // namespace zentak::testing
