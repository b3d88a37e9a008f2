// The random program generator of the tests: the same program for the same
// seed, lines as the loader wants them, and the whole language within reach.
#include <gtest/gtest.h>

#include <cstdint>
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

// FNV-1a, 64 bits: a fingerprint of a program text.
uint64_t fingerprint(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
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
        {"standard", standard, 0, 707, 0xdccefb8c61a87500ull},
        {"standard", standard, 1, 1844, 0x8a9460be68f5834aull},
        {"standard", standard, 42, 2330, 0x0528558ba44d4334ull},
        {"standard", standard, 1000000007, 1194, 0xfab75dbe9e571081ull},
        {"standard", standard, 18446744073709551615ull, 1695, 0x4072b0dacdae20e6ull},
        {"clean", clean, 0, 819, 0x20c179fbb42f2e5aull},
        {"clean", clean, 42, 2305, 0x064f9307883463f5ull},
        {"clean", clean, 1000000007, 1105, 0xc725172e97941518ull},
        {"bare", bare, 1, 1882, 0x15c79dc7a2686c73ull},
        {"bare", bare, 1000000007, 1039, 0xb9e40750cf86a105ull},
        {"long", long_ones, 0, 36919, 0x7e2cc3091611281eull},
        {"long", long_ones, 42, 37004, 0x579afa5c1dc5437full},
    };
    for (const Case& c : cases) {
        const std::string text = random_program(c.seed, c.options);
        EXPECT_EQ(text.size(), c.bytes) << c.options_name << " seed " << c.seed;
        EXPECT_EQ(fingerprint(text), c.fingerprint) << c.options_name << " seed " << c.seed;
    }
}

}  // namespace
}  // namespace zentak::testing
