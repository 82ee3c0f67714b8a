#include "clocale.h"
#include "platform/number.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <locale.h>

namespace plat {

namespace {

// Adds one unit in the last place of a string of decimal digits (and '.').
void incrementDigits(std::string& s) {
    for (size_t i = s.size(); i-- > 0;) {
        if (s[i] == '.') continue;
        if (s[i] < '9') {
            ++s[i];
            return;
        }
        s[i] = '0';
    }
    s.insert(s.begin(), '1');
}

// How many decimals print a double exactly: as many as the binary places of
// its lowest set bit (0 for a whole number, 1 for 2.5, 1074 at the least).
int exactDecimals(double a) {
    if (a == 0) return 0;
    int exponent = 0;
    double mantissa = std::frexp(a, &exponent);  // a = mantissa * 2^exponent, mantissa in [0.5, 1)
    auto bits = static_cast<unsigned long long>(std::ldexp(mantissa, 64));
    return std::max(0, 64 - exponent - std::countr_zero(bits));
}
}  // namespace

bool parseNumber(std::string_view text, double* value, bool* hasPoint) {
    size_t i = 0, n = text.size();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < n && blank(text[i])) ++i;
    while (n > i && blank(text[n - 1])) --n;
    size_t start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t intDigits = 0, fracDigits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
        ++i;
        ++intDigits;
    }
    bool point = false;
    if (i < n && text[i] == '.') {
        point = true;
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            ++fracDigits;
        }
    }
    if (i != n || intDigits + fracDigits == 0) return false;
    if (hasPoint) *hasPoint = point;
    if (value) {
        std::string s(text.substr(start, n - start));
        *value = strtod_l(s.c_str(), nullptr, cLocale());
    }
    return true;
}

double leadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    // A sign of "+" or a hexadecimal number: strtod's own forms.
    const bool plain =
        first != last && *first != '+' &&
        !(last - first >= 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) &&
        !(last - first >= 3 && first[0] == '-' && first[1] == '0' && (first[2] == 'x' || first[2] == 'X'));
    double value = 0.0;
    if (plain && std::from_chars(first, last, value).ec == std::errc()) return value;
    return std::atof(std::string(text).c_str());
}

int boundedDecimalPlaces(long long places) {
    return static_cast<int>(std::clamp<long long>(places, 0, kMaxDecimalPlaces));
}

int decimalPlaces(std::string_view text) {
    std::string s(text);
    // strtoll gives its limit for a number too long to hold, so that is bounded too.
    return boundedDecimalPlaces(std::strtoll(s.c_str(), nullptr, 10));
}

std::string formatFixed(double v, int decimals) {
    decimals = boundedDecimalPlaces(decimals);
    if (!std::isfinite(v)) return std::string(std::isnan(v) ? "0" : (v > 0 ? "inf" : "-inf"));
    bool negative = std::signbit(v);
    double a = std::fabs(v);
    // A value whose product by 10^decimals is a whole number below 2^50 lies
    // within a sixteenth of that many units of the last place (the product
    // is off by half its own last bit at most), so it rounds to them whatever
    // its binary tail: its text comes from the units (12.5 at two places).
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13};
    if (decimals < static_cast<int>(std::size(kPowers))) {
        const double units = a * kPowers[decimals];
        if (units < 0x1p50 && units == std::floor(units)) {
            const auto whole = static_cast<unsigned long long>(units);
            std::string text = std::to_string(whole);
            if (decimals > 0) {
                if (text.size() <= static_cast<size_t>(decimals))
                    text.insert(0, static_cast<size_t>(decimals) + 1 - text.size(), '0');
                text.insert(text.size() - static_cast<size_t>(decimals), 1, '.');
            }
            if (negative && whole != 0) text.insert(text.begin(), '-');
            return text;
        }
    }
    // The whole text, however long (1e308 has 309 digits before the point).
    // (to_chars prints what printf's %.*f prints, without its cost.)
    auto printed = [a](int places) {
        std::string s(static_cast<size_t>(places) + 320, '\0');  // 309 digits before the point at most
        auto [end, ec] = std::to_chars(s.data(), s.data() + s.size(), a, std::chars_format::fixed, places);
        s.resize(ec == std::errc() ? static_cast<size_t>(end - s.data()) : 0);
        return s;
    };

    // Print 20 extra digits; only when the tail past the rounding place is
    // ambiguous (all zeros or all nines) print the exact binary expansion.
    const int extra = 20;
    std::string s = printed(decimals + extra);
    std::string tail = s.substr(s.size() - extra);
    bool ambiguous =
        tail.find_first_not_of('0', 1) == std::string::npos || tail.find_first_not_of('9', 1) == std::string::npos;
    if (ambiguous) {
        std::string exact = printed(std::max(decimals + 1, exactDecimals(a)));
        size_t point = exact.find('.');
        s = exact.substr(0, point + 1 + static_cast<size_t>(decimals) + 1);
        tail = exact.substr(point + 1 + static_cast<size_t>(decimals));
    }
    // Keep the rounding digit position: drop everything after `decimals`.
    size_t point = s.find('.');
    std::string kept = s.substr(0, point + (decimals ? 1 + static_cast<size_t>(decimals) : 0));
    if (tail[0] >= '5') incrementDigits(kept);

    bool allZero = kept.find_first_not_of("0.") == std::string::npos;
    if (negative && !allZero) kept.insert(kept.begin(), '-');
    return kept;
}

double roundTo(double v, int decimals) {
    std::string s = formatFixed(v, decimals);
    return strtod_l(s.c_str(), nullptr, cLocale());
}

}  // namespace plat

char* _fcvt(double value, int count, int* decimalPoint, int* sign) {
    thread_local std::string digits;
    std::string text = plat::formatFixed(std::fabs(value), count < 0 ? 0 : count);
    size_t point = text.find('.');
    int whole = static_cast<int>(point == std::string::npos ? text.size() : point);
    if (point != std::string::npos) text.erase(point, 1);
    size_t first = text.find_first_not_of('0');
    if (first == std::string::npos) {
        digits.clear();
        whole = 0;
    } else {
        digits = text.substr(first);
        whole -= static_cast<int>(first);
    }
    if (decimalPoint) *decimalPoint = whole;
    if (sign) *sign = std::signbit(value) ? 1 : 0;
    return digits.data();
}
