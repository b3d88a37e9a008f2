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
double lead_num(std::string_view text);

// Nearest whole number, halves to the even neighbour. Outside the range (or
// not a number) is a StepFailure.
int16_t to_int16(double x);
int32_t to_int32(double x);
// The same rounding without a range check (for values known to fit).
double round_half_even(double x);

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
