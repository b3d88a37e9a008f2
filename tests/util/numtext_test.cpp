#include <gtest/gtest.h>

#include "util/failure.h"
#include "util/numtext.h"
#include "util/text.h"

using namespace zentak;

TEST(LeadNum, ReadsTheLeadingNumber) {
    struct Case { const char* text; double value; };
    const Case cases[] = {
        {"&HFF", 255},  {"&hff", 255},  {"&O17", 15},   {"&o8", 0},      {"1D2", 100},
        {" 1 2", 12},   {"abc", 0},     {"-.5e1", -5},  {"", 0},         {"3.5 apples", 3.5},
        {"\t- 4", -4},  {"1e", 1},      {"1e+", 1},     {".", 0},        {"+7", 7},
        {"12abc34", 12}, {"2.5.1", 2.5}, {"1E-2", 0.01}, {"&H", 0},      {"- - 3", 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(lead_num(c.text), c.value) << '"' << c.text << '"';
}

TEST(LeadNum, OverflowIsAFailure) { EXPECT_THROW(lead_num("1e400"), StepFailure); }

TEST(CheckedConversion, RoundsHalvesToEvenAndChecksRange) {
    EXPECT_EQ(to_int16(2.5), 2);
    EXPECT_EQ(to_int16(3.5), 4);
    EXPECT_EQ(to_int16(-2.5), -2);
    EXPECT_EQ(to_int16(2500.5), 2500);
    EXPECT_EQ(to_int16(32767.4), 32767);
    EXPECT_EQ(to_int16(-32768), -32768);
    EXPECT_THROW(to_int16(32767.5), StepFailure);  // rounds to 32768
    EXPECT_THROW(to_int16(-32769), StepFailure);
    EXPECT_EQ(to_int32(2147483647.0), 2147483647);
    EXPECT_THROW(to_int32(2147483648.0), StepFailure);
}

TEST(NumberText, Forms) {
    EXPECT_EQ(short_text(0.5), ".5");
    EXPECT_EQ(short_text(-0.25), "-.25");
    EXPECT_EQ(short_text(20), "20");
    EXPECT_EQ(short_text(0.1 + 0.2), ".3");
    EXPECT_EQ(short_text(1.0 / 3), ".333333333333333");
    EXPECT_EQ(short_text_single(1.5f), "1.5");
    EXPECT_EQ(short_text_single(0.15f), ".15");
    EXPECT_EQ(short_text_single(0.3f), ".3");
    EXPECT_EQ(general_text(0.5), "0.5");
    EXPECT_EQ(general_text(-0.5), "-0.5");
    EXPECT_EQ(general_text(14), "14");
    EXPECT_EQ(general_text(1e20), "1E+20");
    EXPECT_EQ(general_text(1.5e-7), "1.5E-07");
    EXPECT_EQ(general_text(123456789012345.0), "123456789012345");
    EXPECT_EQ(general_text(1e15), "1E+15");
    EXPECT_EQ(script_fraction(51.0 / 13), " 3.92307692307692 ");
    EXPECT_EQ(script_fraction(0.5), " .5 ");
    EXPECT_EQ(script_fraction(-2.5), "-2.5 ");
    EXPECT_EQ(script_fraction(3), " 3 ");
    EXPECT_EQ(script_whole(-7), "-7 ");
    EXPECT_EQ(sign_text(7), " 7");
    EXPECT_EQ(sign_text(-7), "-7");
    EXPECT_EQ(plain_text(7), "7");
}

TEST(Text, FitMidAndCase) {
    EXPECT_EQ(fit("abc", 5), "abc  ");
    EXPECT_EQ(fit("abcdef", 4), "abcd");
    EXPECT_EQ(mid("name Bob", 6), "Bob");
    EXPECT_EQ(mid("abc", 10), "");
    EXPECT_EQ(mid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(trim("  a b \t"), "a b \t");
    EXPECT_EQ(lower("MOVE Forward\xC9"), "move forward\xE9");
    EXPECT_EQ(to_crlf("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(cp1252_to_utf8("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(utf8_to_cp1252("\xE2\x82\xAC caf\xC3\xA9"), "\x80 caf\xE9");
}
