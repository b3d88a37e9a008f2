#pragma once
// Number rules of the command language and of every file the game writes.
#include <cstdint>
#include <string>
#include <string_view>

namespace zentak {

// Reads the leading number of a text: blanks and tabs anywhere are ignored,
// then the longest prefix that reads as a number (sign, digits, point,
// digits, exponent E or D with sign; or &H hexadecimal, &O octal) gives the
// value. A text without such a prefix reads as 0. A value too large for a
// double is a StepFailure.
double lead_num_text(std::string_view text);

// lead_num_text, with the usual text read at once: a whole number of up to
// 15 digits, with or without a sign, reads as its digits (exactly what the
// general reading gives). Lines read numbers like this every time they run.
inline double lead_num(std::string_view text) {
    const size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (text.size() > i && text.size() - i <= 15) {
        long long v = 0;
        size_t k = i;
        while (k < text.size() && text[k] >= '0' && text[k] <= '9') v = v * 10 + (text[k++] - '0');
        if (k == text.size()) return text[0] == '-' ? -static_cast<double>(v) : static_cast<double>(v);
    }
    return lead_num_text(text);
}

// Appends the decimal text of n (no leading blank). By hand, from the
// right: system variables and whole "math" results are written for every
// line that reads them, and most have a few digits.
inline void append_number(std::string& out, long long n) {
    // Two digits a step, from a table of the hundred pairs.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char buf[24];
    char* const end = buf + sizeof buf;
    char* p = end;
    unsigned long long m = n < 0 ? 0 - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    while (m >= 100) {
        const unsigned long long pair = m % 100;
        m /= 100;
        p -= 2;
        p[0] = kPairs[2 * pair];
        p[1] = kPairs[2 * pair + 1];
    }
    if (m >= 10) {
        p -= 2;
        p[0] = kPairs[2 * m];
        p[1] = kPairs[2 * m + 1];
    } else {
        *--p = static_cast<char>('0' + m);
    }
    if (n < 0) *--p = '-';
    // By length: append(first, last) goes the long way through replace.
    out.append(p, static_cast<size_t>(end - p));
}

// Nearest whole number, halves to the even neighbour. Outside the range (or
// not a number) is a StepFailure.
int16_t to_int16(double x);
int32_t to_int32(double x);
// The same rounding without a range check (for values known to fit).
double round_half_even(double x);
// A whole number needs no rounding: only the range is checked (as to_int16
// does it for the same number as a double).
inline int16_t to_int16(int x) {
    if (x < -32768 || x > 32767) return to_int16(static_cast<double>(x));  // fails
    return static_cast<int16_t>(x);
}

// Largest whole number not above x.
double int_floor(double x);

// Decimal text of n with a leading blank when n is not negative.
std::string sign_text(long long n);
// Decimal text of n without that blank.
std::string plain_text(long long n);

// Shortest decimal form of a double with at most 15 significant digits and
// no zero before the point: 0.5 -> ".5", -0.25 -> "-.25", 3 -> "3".
// Very large or small values take the exponent form "1E+20".
std::string short_text(double x);
// The same for a single-precision value (at most 7 significant digits):
// 1.5f -> "1.5", 0.15f -> ".15".
std::string short_text_single(float x);
// General number format of "cmath": up to 15 significant digits, a leading
// zero before the point, exponent form such as "1E+20" or "1E-07".
std::string general_text(double x);
// The 3D script's number forms: a blank (or "-"), the digits, a blank.
// Whole values as whole numbers, others in the fractional short form.
std::string script_whole(long long n);
std::string script_fraction(double x);

}  // namespace zentak
