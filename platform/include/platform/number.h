// Numbers as the system reads and prints them.
#pragma once
#include <string>
#include <string_view>

namespace plat {

// The one grammar for typed amounts: optional blanks, an optional sign, then
// digits[.digits], digits. or .digits (at least one digit), optional blanks.
// On success gives the value and whether a decimal point was present.
bool parseNumber(std::string_view text, double* value = nullptr, bool* hasPoint = nullptr);

// The number at the start of `text` as std::atof reads it (blanks first; 0
// when none is there), the common decimal forms read without strtod.
double leadingNumber(std::string_view text);

// Decimal places are 0 to kMaxDecimalPlaces: a double holds no more
// significant digits than that.
constexpr int kMaxDecimalPlaces = 15;
// `places` bounded to 0..kMaxDecimalPlaces.
int boundedDecimalPlaces(long long places);
// The decimal places a setting's text gives: its leading integer (as atoi
// reads it, 0 for none), bounded.
int decimalPlaces(std::string_view text);

// Fixed-point text with `decimals` places (bounded as above), rounding the
// exact binary value of v with exact halves away from zero (2.675 -> "2.67",
// 0.125 -> "0.13", -2.5 -> "-3"); every digit of the largest numbers. Never
// prints "-0". Every formatter of the system uses this.
std::string formatFixed(double v, int decimals);

// The double nearest to formatFixed(v, decimals).
double roundTo(double v, int decimals);

}  // namespace plat

// The run-time library's fixed-point digit conversion: the digits of value
// rounded to `count` places after the point (as formatFixed rounds), without
// point, sign or leading zeros; *decimalPoint is where the point falls in
// them (0 or less for a value below 1) and *sign is nonzero for a negative
// value. The text lives in a per-thread buffer until the next call.
char* _fcvt(double value, int count, int* decimalPoint, int* sign);
