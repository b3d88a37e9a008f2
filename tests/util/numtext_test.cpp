/*
 * Tests the number and text helpers: lead_num reading a leading number, checked rounding to 16-
 * and 32-bit integers, the text forms of doubles and floats, and the string helpers. The double
 * forms are checked against printf_form, a reference built from snprintf's "%.*e" digits, over
 * fixed edge values and 20000 pseudo-random values. append_number is checked against "%lld" output
 * for every digit length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "util/failure.h"
#include "util/numtext.h"
#include "util/text.h"

using namespace zentak;

TEST(LeadNum, ReadsTheLeadingNumber) {
    struct Case { const char* text; double value; };
    // Spaces inside a number are skipped (" 1 2" reads 12), D works as an exponent letter like E,
    // and an exponent with no digits ("1e", "1e+") leaves the mantissa. A digit that is not octal
    // ends an &O number, so "&o8" reads 0, and anything unreadable reads 0.
    const Case cases[] = {
        {"&HFF", 255},  {"&hff", 255},  {"&O17", 15},   {"&o8", 0},      {"1D2", 100},
        {" 1 2", 12},   {"abc", 0},     {"-.5e1", -5},  {"", 0},         {"3.5 apples", 3.5},
        {"\t- 4", -4},  {"1e", 1},      {"1e+", 1},     {".", 0},        {"+7", 7},
        {"12abc34", 12}, {"2.5.1", 2.5}, {"1E-2", 0.01}, {"&H", 0},      {"- - 3", 0},
        // Plain whole numbers, which are read directly, and their edges.
        {"007", 7},     {"-12", -12},   {"-", 0},       {"+", 0},        {"99999", 99999},
        {"123456789012345", 123456789012345.0}, {"-999999999999999", -999999999999999.0},
        {"1234567890123456", 1234567890123456.0}, {"12 ", 12}, {" 12", 12},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(lead_num(c.text), c.value) << '"' << c.text << '"';
    EXPECT_TRUE(std::signbit(lead_num("-0")));  // as strtod reads it
    EXPECT_FALSE(std::signbit(lead_num("0")));
}

// A value past the double range throws StepFailure rather than returning a number.
TEST(LeadNum, OverflowIsAFailure) { EXPECT_THROW(lead_num("1e400"), StepFailure); }

TEST(CheckedConversion, RoundsHalvesToEvenAndChecksRange) {
    // Rounding happens before the range check, so 32767.4 fits while 32767.5 fails.
    EXPECT_EQ(to_int16(2.5), 2);
    EXPECT_EQ(to_int16(3.5), 4);
    EXPECT_EQ(to_int16(-2.5), -2);
    EXPECT_EQ(to_int16(2500.5), 2500);
    EXPECT_EQ(to_int16(32767.4), 32767);
    EXPECT_THROW(to_int16(32767.5), StepFailure);  // rounds to 32768
    // Whole numbers (taken as they are) at both ends of the range.
    EXPECT_EQ(to_int16(-32768), -32768);
    EXPECT_EQ(to_int16(32767), 32767);
    EXPECT_THROW(to_int16(-32769), StepFailure);
    EXPECT_THROW(to_int16(32768), StepFailure);
    // 2^31 is one past the int32 maximum, so the exact maximum converts and 2^31 throws.
    EXPECT_EQ(to_int32(2147483647.0), 2147483647);
    EXPECT_THROW(to_int32(2147483648.0), StepFailure);
}

TEST(NumberText, Forms) {
    // short_text drops the leading zero and keeps 15 significant digits, so 0.1 + 0.2 rounds back
    // to .3. general_text keeps the zero and switches to E form with at least two exponent digits
    // once the exponent reaches 15 or drops below -4.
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

// The number forms as printf's "%.*e" digits give them, put together the
// plain way: the game's forms must agree with it for every double.
std::string printf_form(double x, int digits) {
    char buf[64];
    // A precision of digits - 1 in "%e" yields exactly `digits` significant digits, rounded by
    // printf.
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, x);
    std::string s(buf);
    const bool neg = s[0] == '-';
    if (neg) s.erase(0, 1);
    const size_t epos = s.find('e');
    const int exp10 = std::atoi(s.c_str() + epos + 1);
    std::string ds;
    for (char c : s.substr(0, epos))
        if (c != '.') ds.push_back(c);
    while (ds.size() > 1 && ds.back() == '0') ds.pop_back();
    std::string out;
    // With 15 digits, 1e15 has exponent 15 and takes E form, while 123456789012345 has exponent 14
    // and stays plain.
    if (exp10 < -4 || exp10 >= digits) {
        out = ds.substr(0, 1);
        if (ds.size() > 1) out += "." + ds.substr(1);
        char eb[16];
        std::snprintf(eb, sizeof eb, "E%c%02d", exp10 < 0 ? '-' : '+', exp10 < 0 ? -exp10 : exp10);
        out += eb;
    } else if (exp10 < 0) {
        // For 0.00012345, exp10 is -4, which gives "0." + "000" + "12345".
        out = "0." + std::string(static_cast<size_t>(-exp10 - 1), '0') + ds;
    } else {
        const auto intlen = static_cast<size_t>(exp10 + 1);
        // For 2500, ds is "25" and intlen is 4, so two zeros are padded to give "2500".
        out = ds.size() <= intlen ? ds + std::string(intlen - ds.size(), '0')
                                  : ds.substr(0, intlen) + "." + ds.substr(intlen);
    }
    return neg ? "-" + out : out;
}

TEST(NumberText, WholeNumbersAppendAsPrintfWritesThem) {
    // Every length of digits, both signs, and the ends of the range; the
    // text is appended to what the string holds.
    std::vector<long long> numbers = {0, 7, 9, 10, 42, 99, 100, 101, 999, 1000, 2500, 32767, -1, -10, -99,
                                      -100, -32768, 9223372036854775807LL, -9223372036854775807LL - 1};
    long long p = 1;
    for (int digits = 1; digits <= 19; ++digits) {  // p = 10^(digits - 1)
        numbers.push_back(p - 1);
        numbers.push_back(p);
        numbers.push_back(-p - 1);
        // p stops at 10^18 because 10^19 would overflow long long.
        if (digits < 19) p *= 10;
    }
    for (const long long n : numbers) {
        // The "v=" prefix checks that the number is appended rather than replacing the string.
        std::string out = "v=";
        append_number(out, n);
        char expected[32];
        std::snprintf(expected, sizeof expected, "v=%lld", n);
        EXPECT_EQ(out, expected) << n;
    }
}

TEST(NumberText, FormsAgreeWithPrintfDigitsForEveryKindOfDouble) {
    std::vector<double> xs = {1.5, -1.5, 0.1, 1.0 / 3, 2.0 / 3, 1e-5, 9.99999999999999e-5, 1e-4, 0.00012345,
                              99999999999999.9, 999999999999999.4, 999999999999999.6, 1e15, 123456789.123456789,
                              5e-324, 1.7976931348623157e308, 1e100, 1e-100, 0.5, 2.5, 9.5, 1234567.5, 12345678.5};
    uint64_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        // Unsigned arithmetic wraps, and the raw bits become a double; NaN, infinities and zeros
        // are skipped.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        uint64_t bits = state;
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d) && d != 0) xs.push_back(d);
        // Also ordinary quotients, as "math" and "cmath" make them.
        xs.push_back(static_cast<double>(static_cast<int64_t>(state >> 40) - 8000000) / static_cast<double>((state & 0xFFF) + 1));
    }
    for (double x : xs) {
        ASSERT_EQ(general_text(x), printf_form(x, 15)) << x;
        const float f = static_cast<float>(x);
        // Narrowing to float can overflow to infinity or underflow to zero; such values have no
        // single form to compare.
        if (!std::isfinite(f) || f == 0) continue;
        std::string single = printf_form(static_cast<double>(f), 7);
        // The single form drops the zero before the point, so "0.15" becomes ".15" and "-0.15"
        // becomes "-.15".
        if (single.rfind("0.", 0) == 0) single.erase(0, 1);
        if (single.rfind("-0.", 0) == 0) single.erase(1, 1);
        ASSERT_EQ(short_text_single(f), single) << f;
    }
}

TEST(Text, FitMidAndCase) {
    EXPECT_EQ(fit("abc", 5), "abc  ");
    EXPECT_EQ(fit("abcdef", 4), "abcd");
    // mid counts from 1 and returns empty when the start is past the end. trim only strips leading
    // whitespace, and to_crlf turns LF, CRLF and lone CR each into CRLF.
    EXPECT_EQ(mid("name Bob", 6), "Bob");
    EXPECT_EQ(mid("abc", 10), "");
    EXPECT_EQ(mid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(trim("  a b \t"), "a b \t");
    EXPECT_EQ(lower("MOVE Forward\xC9"), "move forward\xE9");
    EXPECT_EQ(to_crlf("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(cp1252_to_utf8("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(utf8_to_cp1252("\xE2\x82\xAC caf\xC3\xA9"), "\x80 caf\xE9");
}
