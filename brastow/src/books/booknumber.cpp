#include "brastow/booknumber.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/number.h"

namespace {
// A number's text padded to a smallest width, as printf's "%<width>s" and
// "%-<width>s" pad it.
std::string padded(std::string s, long width) {
    size_t w = static_cast<size_t>(width < 0 ? -width : width);
    if (s.size() >= w) return s;
    std::string blanks(w - s.size(), ' ');
    return width < 0 ? s + blanks : blanks + s;
}
}  // namespace

LONG bookNumber::FormatDecimalPlace(CString* text, int width, int /*sign*/, int decimals, UINT fieldWidth,
                                    double* value) {
    if (fieldWidth == 0) return S_OK;
    if (text && text->IsEmpty()) *text = "0.0";
    if (value) {
        std::string number = plat::formatFixed(*value, decimals);
        plat::parseNumber(number, value);
        if (text) *text = padded(padded(number, width), static_cast<long>(fieldWidth));
    }
    return S_OK;
}

BOOL bookNumber::IsDecimalValid(const char* text) { return text && *text && plat::parseNumber(text) ? TRUE : FALSE; }

double bookNumber::dbRoundCeil(double value, int decimals, double* dropped) {
    if (decimals < 0) decimals = 0;
    if (dropped) *dropped = 0.0;
    if (!std::isfinite(value)) return value;

    // Work on the decimal the value stands for (its shortest exact text), so
    // an amount that already has `decimals` places keeps them: 1.1 times 100
    // is 110.00000000000001 in binary, and its ceiling would be 1.11.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string s(buf, res.ptr);
    bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    size_t point = s.find('.');
    if (point == std::string::npos || s.size() - point - 1 <= static_cast<size_t>(decimals)) return value;

    std::string kept = s.substr(0, decimals ? point + 1 + static_cast<size_t>(decimals) : point);
    std::string below = "0." + std::string(static_cast<size_t>(decimals), '0') + s.substr(point + 1 + decimals);
    double k = std::strtod(kept.c_str(), nullptr);
    double b = std::strtod(below.c_str(), nullptr);
    if (dropped) *dropped = negative ? -b : b;
    // Towards +infinity: a positive value goes up one place, a negative one
    // is cut towards zero.
    if (negative) return -k;
    return plat::roundTo(k + std::pow(10.0, -decimals), decimals);
}

double bookNumber::dbRoundDoubleRoundCeil(double value, int decimals, CString* text, int /*unused*/) {
    double result = dbRoundCeil(value, decimals, nullptr);
    if (!text) return result;
    // "%*.<n>f" with n as both the width and the precision.
    std::string number = plat::formatFixed(result, decimals);
    *text = padded(number, decimals);
    plat::parseNumber(number, &result);
    return result;
}

CString bookNumber::dbEntryValidate(double* value, int width, int decimals, HWND /*unused*/) {
    if (!value) return CString();
    CString text;
    double v = *value;
    FormatDecimalPlace(&text, width - decimals, v < 0 ? 1 : 0, decimals, static_cast<UINT>(width > 0 ? width : 1), &v);
    text.TrimLeft();
    *value = v;
    return text;
}
