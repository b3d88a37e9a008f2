// The random program generator of the tests: the same program for the same
// seed, lines as the loader wants them, and the whole language within reach.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/battle_corpus.h"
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


// A few seeds' programs as they were when the battle corpus's digests were
// taken (tests/fixtures/corpus): the corpus battles fight these programs, so
// any change to what the generator writes for a seed, or a build whose
// compiler takes its draws in another order, fails here with the seed named
// instead of as a mysterious corpus digest.
TEST(RandomProgram, KnownSeedsGiveTheProgramsTheCorpusWasTakenFrom) {
    RandomProgramOptions standard;
    RandomProgramOptions clean;
    clean.malformed = false;
    RandomProgramOptions bare;
    bare.passwords = bare.self_destruct = bare.debug = bare.queen = bare.data_link = bare.iff = false;
    RandomProgramOptions long_ones;
    long_ones.min_lines = 1500;
    long_ones.max_lines = 2000;
    struct Case {
        const char* options_name;
        const RandomProgramOptions& options;
        uint64_t seed;
        size_t bytes;
        uint64_t fingerprint;
    };
    const Case cases[] = {
        {"standard", standard, 0, 707, 0x7425485692b2861eull},
        {"standard", standard, 1, 1844, 0x0b98104abe71e348ull},
        {"standard", standard, 42, 2330, 0xc7c224e8c0784a3eull},
        {"standard", standard, 1000000007, 1194, 0x050b22c9639074cfull},
        {"standard", standard, 18446744073709551615ull, 1695, 0x70e729bb99112cb0ull},
        {"clean", clean, 0, 819, 0xd6fe30a488abcf98ull},
        {"clean", clean, 42, 2305, 0x40c90feb362ec05bull},
        {"clean", clean, 1000000007, 1105, 0xb377be4fde450d8eull},
        {"bare", bare, 1, 1882, 0xc25a8167cf395da5ull},
        {"bare", bare, 1000000007, 1039, 0x08e8f9294fc43133ull},
        {"long", long_ones, 0, 36919, 0x7bd41ec58e599614ull},
        {"long", long_ones, 42, 37004, 0x2efe6e6ba18a6935ull},
    };
    for (const Case& c : cases) {
        const std::string text = random_program(c.seed, c.options);
        EXPECT_EQ(text.size(), c.bytes) << c.options_name << " seed " << c.seed;
        EXPECT_EQ(fnv1a64(text), c.fingerprint) << c.options_name << " seed " << c.seed;
    }
}

}  // namespace
}  // namespace zentak::testing
