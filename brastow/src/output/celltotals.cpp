#include "celltotals.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace brastow::totals {

namespace {

// A decimal number: digits * 10^exponent.
struct Decimal {
    __int128 digits = 0;
    int exponent = 0;
};

// Decimals are added exactly while their digits stay below this.
constexpr int kMaxDigits = 36;

// 10^n for n from 0 to kMaxDigits, from a table made once.
__int128 powerOfTen(int n) {
    static const auto kPowers = [] {
        std::array<__int128, kMaxDigits + 1> p{};
        p[0] = 1;
        for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
        return p;
    }();
    return kPowers[static_cast<size_t>(n)];
}

// "[blanks][sign]digits[.digits][e[sign]digits][blanks]", as a driver or
// std::to_chars writes a number; none for anything else or too many digits.
std::optional<Decimal> parseDecimal(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    Decimal d;
    int significant = 0, seen = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        ++seen;
        if (point) --d.exponent;
        if (d.digits == 0 && c == '0') continue;
        if (++significant > kMaxDigits) return std::nullopt;
        d.digits = d.digits * 10 + (c - '0');
    }
    if (seen == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        int e = 0;
        const auto [end, ec] =
            std::from_chars(s.data() + i + 1 + (s.size() > i + 1 && s[i + 1] == '+'), s.data() + s.size(), e);
        if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
        d.exponent += e;
    } else if (i != s.size()) {
        return std::nullopt;
    }
    if (negative) d.digits = -d.digits;
    return d;
}

// The decimal a total stands for: its shortest text's. The totals of the
// last additions are remembered with the exact sums they were made of (a
// few slots by the double's bits): a sum of at most 15 digits is the
// shortest text of the double nearest it, so the next cell of the column
// adds to it without the total being written out and read again.
struct Known {
    uint64_t bits = 0;
    Decimal value;
    bool set = false;
};
thread_local std::array<Known, 32> t_known;

// A slot by the bits' product with a large odd number: its top bits mix every
// bit of the double, also of round amounts whose low bits are all 0.
Known& knownSlot(uint64_t bits) { return t_known[(bits * 0x9E3779B97F4A7C15ULL) >> 59]; }

std::optional<Decimal> decimalOf(double total) {
    if (!std::isfinite(total)) return std::nullopt;
    const uint64_t bits = std::bit_cast<uint64_t>(total);
    Known& known = knownSlot(bits);
    if (known.set && known.bits == bits) return known.value;
    char shortest[64];
    const auto [end, ec] = std::to_chars(shortest, shortest + sizeof shortest, total);
    if (ec != std::errc()) return std::nullopt;
    const std::optional<Decimal> d = parseDecimal(std::string_view(shortest, end - shortest));
    if (d) known = {bits, *d, true};
    return d;
}

// The double nearest digits * 10^exponent: one exact operation where the
// digits and the power of ten are exact doubles (correctly rounded, as
// strtod is), else strtod of its text.
double nearest(__int128 sum, int exponent) {
    constexpr __int128 kExact = __int128{1} << 53;
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (sum > -kExact && sum < kExact && exponent >= -22 && exponent <= 22) {
        const double digits = static_cast<double>(static_cast<long long>(sum));
        return exponent < 0 ? digits / kPowers[-exponent] : digits * kPowers[exponent];
    }
    // "[-]digits" then "e<exponent>", written from the digits' end backwards.
    char text[96];
    char* digitsEnd = text + 48;
    char* first = digitsEnd;
    const bool negative = sum < 0;
    if (negative) sum = -sum;
    do {
        *--first = static_cast<char>('0' + static_cast<int>(sum % 10));
        sum /= 10;
    } while (sum != 0);
    if (negative) *--first = '-';
    *digitsEnd = 'e';
    char* last = std::to_chars(digitsEnd + 1, text + sizeof text - 1, exponent).ptr;
    *last = '\0';
    return std::strtod(first, nullptr);
}

// The total with the cell's number added as decimals: the total's shortest
// text (the decimal it stands for) and the cell's text added exactly, then
// the double nearest the sum. So amounts of a few places never gather the
// binary rounding of each addition (a column of cents totals to the cent);
// past 36 digits, or for a text that is no plain number, an addition of
// doubles. `b` is the cell's text as a decimal, when it is one.
double addDecimal(double total, const char* cell, const std::optional<Decimal>& b) {
    const std::optional<Decimal> a = decimalOf(total);
    if (!a || !b) return total + std::atof(cell);
    const int exponent = std::min(a->exponent, b->exponent);
    const int shiftA = a->exponent - exponent, shiftB = b->exponent - exponent;
    const __int128 limit = powerOfTen(kMaxDigits);
    auto fits = [&](const Decimal& d, int shift) {
        if (shift > kMaxDigits) return d.digits == 0;
        const __int128 magnitude = d.digits < 0 ? -d.digits : d.digits;
        return magnitude < limit / powerOfTen(shift);
    };
    if (!fits(*a, shiftA) || !fits(*b, shiftB)) return total + std::atof(cell);
    const __int128 sum = (shiftA > kMaxDigits ? 0 : a->digits * powerOfTen(shiftA)) +
                         (shiftB > kMaxDigits ? 0 : b->digits * powerOfTen(shiftB));
    const double result = nearest(sum, exponent);
    constexpr __int128 kFifteenDigits = 1'000'000'000'000'000;
    if (sum > -kFifteenDigits && sum < kFifteenDigits && (result == 0.0 || std::isnormal(result)))
        knownSlot(std::bit_cast<uint64_t>(result)) = {std::bit_cast<uint64_t>(result), Decimal{sum, exponent}, true};
    return result;
}

// An integer cell's value, in 64 bits.
long long integerOf(const char* cell) { return std::strtoll(cell, nullptr, 10); }

// Adds a value to a record's total and sub-total, unless the record skips
// its cells, and marks the record as the column's.
template <class Record, class Number, class Add>
void count(Record& record, Number& total, Number& subTotal, const Add& add, LONG column, LONG width, BOOL summed) {
    if (!record.bSkip) {
        total = add(total);
        subTotal = add(subTotal);
    }
    record.lWidth = width;
    record.lColumn = column;
    record.bSummed = summed;
}

}  // namespace

void recordColumn(_MfcSQLLongTotals& longTotal, _MfcSQLDoubleTotals& doubleTotal, LONG column, LONG width) {
    longTotal.lWidth = doubleTotal.lWidth = width;
    longTotal.lColumn = doubleTotal.lColumn = column;
}

void addCell(_MfcSQLLongTotals& longTotal, _MfcSQLDoubleTotals& doubleTotal, SHORT sqlType, const char* cell,
             LONG column, LONG width, BOOL summed) {
    if (sqltype::isInteger(sqlType))
        count(
            longTotal, longTotal.lTotal, longTotal.lSubTotal,
            [value = integerOf(cell)](long long t) { return t + value; }, column, width, summed);
    else if (sqltype::isFloating(sqlType))
        count(
            doubleTotal, doubleTotal.dTotal, doubleTotal.dSubTotal,
            [cell, value = parseDecimal(cell)](double t) { return addDecimal(t, cell, value); }, column, width, summed);
    else if (!sqltype::isDate(sqlType))
        recordColumn(longTotal, doubleTotal, column, width);
}

}  // namespace brastow::totals
