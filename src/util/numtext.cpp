/*
 * Converts between text and numbers for the command language and the game's files. lead_num_text
 * drops blanks and tabs and reads the longest numeric prefix, or an &H/&O value; to_int16 and
 * to_int32 round with std::nearbyint and throw StepFailure out of range. number_form lays out the
 * digits std::to_chars gives, and short_text, short_text_single, general_text and script_fraction
 * differ only in digit count and in dropping the zero before the point. A StepFailure here, from
 * overflow in reading or converting, is caught by run_step and abandons the step.
 */
#include "util/numtext.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "util/failure.h"

namespace zentak {

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Value of a hexadecimal digit in either case, -1 for anything else; the caller also stops at
// digits not below the base, so an octal value ends at '8'.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

double lead_num_text(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t') s.push_back(c);

    // Digits are summed into a double until the first one that does not fit the base: "&H1F" gives
    // 1*16+15 = 31, and "&H" alone gives 0.
    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'h' || s[1] == 'H' || s[1] == 'o' || s[1] == 'O')) {
        int base = (s[1] == 'h' || s[1] == 'H') ? 16 : 8;
        double v = 0;
        for (size_t i = 2; i < s.size(); ++i) {
            int d = hex_value(s[i]);
            if (d < 0 || d >= base) break;
            v = v * base + d;
        }
        if (std::isinf(v)) throw StepFailure("overflow");
        return v;
    }

    // A clean copy is built for strtod, so a D exponent becomes e and trailing text is left out:
    // "12.5D3x" becomes "12.5e3", which is 12500.
    std::string num;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) num.push_back(s[i++]);
    bool digits = false;
    while (i < s.size() && is_digit(s[i])) {
        num.push_back(s[i++]);
        digits = true;
    }
    if (i < s.size() && s[i] == '.') {
        num.push_back(s[i++]);
        while (i < s.size() && is_digit(s[i])) {
            num.push_back(s[i++]);
            digits = true;
        }
    }
    // A lone sign or point has no digits and reads as 0.
    if (!digits) return 0.0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        std::string exp = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp.push_back(s[j++]);
        bool exp_digits = false;
        while (j < s.size() && is_digit(s[j])) {
            exp.push_back(s[j++]);
            exp_digits = true;
        }
        // An exponent letter without digits is dropped, so "3E" reads as 3.
        if (exp_digits) num += exp;
    }
    // On overflow strtod returns infinity, which is turned into the failure.
    double v = std::strtod(num.c_str(), nullptr);
    if (std::isinf(v)) throw StepFailure("overflow");
    return v;
}

double round_half_even(double x) { return std::nearbyint(x); }

int16_t to_int16(double x) {
    // In the default rounding mode halves go to the even neighbour (2.5 gives 2, 3.5 gives 4); the
    // negated test also rejects NaN, since every comparison with it is false.
    double r = std::nearbyint(x);
    if (!(r >= -32768.0 && r <= 32767.0)) throw StepFailure("overflow");
    return static_cast<int16_t>(r);
}

int32_t to_int32(double x) {
    double r = std::nearbyint(x);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw StepFailure("overflow");
    return static_cast<int32_t>(r);
}

double int_floor(double x) { return std::floor(x); }

std::string sign_text(long long n) {
    return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

std::string plain_text(long long n) { return std::to_string(n); }

namespace {
// Formats x with at most `digits` significant digits, trailing zeros
// removed; exponent form when the decimal exponent is below -4 or at least
// `digits` (written E+20, E-05). The digits are those of printf's "%.*e"
// (correctly rounded), which std::to_chars gives without the formatting
// machinery: results of "math" and "cmath" are written this way.
std::string number_form(double x, int digits) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x < 0 ? "-Inf" : "Inf";
    if (x == 0) return "0";
    char buf[64];
    // A precision of digits - 1 in scientific form gives `digits` significant digits, such as 15
    // for short_text.
    const char* const buf_end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, digits - 1).ptr;
    // buf: [-]d.ddddde[+-]xx
    const char* p = buf;
    const bool neg = *p == '-';
    if (neg) ++p;
    const char* e = p;
    while (e < buf_end && *e != 'e') ++e;
    int exp10 = 0;
    {
        const char* q = e + 1;
        const bool exp_neg = q < buf_end && *q == '-';
        if (q < buf_end && (*q == '-' || *q == '+')) ++q;
        for (; q < buf_end; ++q) exp10 = exp10 * 10 + (*q - '0');
        if (exp_neg) exp10 = -exp10;
    }
    char ds[40];
    size_t n = 0;
    // ds holds the mantissa digits without the point; trailing zeros are trimmed, keeping at least
    // one digit.
    for (const char* q = p; q < e; ++q)
        if (*q != '.') ds[n++] = *q;
    while (n > 1 && ds[n - 1] == '0') --n;

    char out[80];
    size_t o = 0;
    if (neg) out[o++] = '-';
    auto put = [&](const char* from, size_t count) {
        for (size_t i = 0; i < count; ++i) out[o++] = from[i];
    };
    // 1e20 with 15 digits gives ds "1" and exp10 20, so "1E+20"; the exponent always has two
    // digits, or three at 100 and above.
    if (exp10 < -4 || exp10 >= digits) {
        out[o++] = ds[0];
        if (n > 1) {
            out[o++] = '.';
            put(ds + 1, n - 1);
        }
        out[o++] = 'E';
        out[o++] = exp10 < 0 ? '-' : '+';
        const int a = exp10 < 0 ? -exp10 : exp10;
        if (a >= 100) out[o++] = static_cast<char>('0' + a / 100);
        out[o++] = static_cast<char>('0' + a / 10 % 10);
        out[o++] = static_cast<char>('0' + a % 10);
    } else if (exp10 < 0) {
        // 0.00125 has exp10 -3 and ds "125": "0.", two zeros, then "125".
        out[o++] = '0';
        out[o++] = '.';
        for (int i = 0; i < -exp10 - 1; ++i) out[o++] = '0';
        put(ds, n);
    } else {
        // 1234.5 has exp10 3, so four digits come before the point; 1200 has ds "12", padded with
        // zeros to "1200".
        const auto intlen = static_cast<size_t>(exp10 + 1);
        if (n <= intlen) {
            put(ds, n);
            for (size_t i = n; i < intlen; ++i) out[o++] = '0';
        } else {
            put(ds, intlen);
            out[o++] = '.';
            put(ds + intlen, n - intlen);
        }
    }
    return std::string(out, o);
}

// "0.5" becomes ".5" and "-0.25" becomes "-.25"; any other text is returned unchanged.
std::string drop_leading_zero(std::string s) {
    if (s.rfind("0.", 0) == 0) return s.substr(1);
    if (s.rfind("-0.", 0) == 0) return "-" + s.substr(2);
    return s;
}
}  // namespace

std::string short_text(double x) { return drop_leading_zero(number_form(x, 15)); }

std::string short_text_single(float x) { return drop_leading_zero(number_form(static_cast<double>(x), 7)); }

std::string general_text(double x) { return number_form(x, 15); }

std::string script_whole(long long n) {
    return (n < 0 ? "-" : " ") + std::to_string(n < 0 ? -n : n) + " ";
}

std::string script_fraction(double x) {
    // Whole values below 9e15 in magnitude fit a long long exactly: 2.0 gives " 2 ", while 0.5
    // goes through short_text as " .5 ".
    if (x == std::floor(x) && std::fabs(x) < 9e15) return script_whole(static_cast<long long>(x));
    std::string body = short_text(std::fabs(x));
    return (x < 0 ? "-" : " ") + body + " ";
}

}  // namespace zentak
