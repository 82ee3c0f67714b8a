// The Access functions that the system's SQL text calls, for SQLite.
// Loaded into every connection (by the ODBC driver's LoadExt, or by
// sqlite3_load_extension). Dates go in and out as the stored form
// "YYYY-MM-DD HH:MM:SS", so CDate('05/03/07 14:05:09') compares equal to a
// TIMESTAMP column written by the record sets. A value that is not a date
// gives NULL, never an error: Access would stop the statement with a type
// mismatch, and a NULL makes the condition false instead.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "platform/sqlitepragmas.h"

namespace {

// ---------------------------------------------------------------- dates

struct DateTime {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

bool valid(const DateTime& d) {
    return d.year >= 100 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= daysInMonth(d.year, d.month) && d.hour >= 0 && d.hour <= 23 && d.minute >= 0 && d.minute <= 59 &&
           d.second >= 0 && d.second <= 59;
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int* y, int* m, int* d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *y = static_cast<int>(yoe + era * 400 + (*m <= 2));
}

int64_t toSeconds(const DateTime& d) {
    return daysFromCivil(d.year, d.month, d.day) * 86400 + d.hour * 3600 + d.minute * 60 + d.second;
}

DateTime fromSeconds(int64_t s) {
    DateTime d;
    int64_t days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    int64_t rest = s - days * 86400;
    civilFromDays(days, &d.year, &d.month, &d.day);
    d.hour = static_cast<int>(rest / 3600);
    d.minute = static_cast<int>(rest / 60 % 60);
    d.second = static_cast<int>(rest % 60);
    return d;
}

const int64_t kSerialZero = daysFromCivil(1899, 12, 30);  // Access day 0

// An Access date serial: whole days since 1899-12-30; the fraction is the
// time of day, counted forward also for negative serials.
bool fromSerial(double v, DateTime* out) {
    if (!std::isfinite(v) || std::fabs(v) > 3e6) return false;
    double whole = std::trunc(v);
    int64_t secs = std::llround(std::fabs(v - whole) * 86400.0);
    *out = fromSeconds((kSerialZero + static_cast<int64_t>(whole)) * 86400 + secs);
    return valid(*out);
}

struct Scanner {
    std::string_view s;
    size_t i = 0;
    void blanks() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    }
    bool done() const { return i >= s.size(); }
    // Up to `maxDigits` digits; the count read goes to *digits.
    bool number(int* v, int* digits = nullptr, int maxDigits = 4) {
        int n = 0, value = 0;
        while (i < s.size() && n < maxDigits && std::isdigit(static_cast<unsigned char>(s[i]))) {
            value = value * 10 + (s[i++] - '0');
            ++n;
        }
        if (digits) *digits = n;
        *v = value;
        return n > 0;
    }
    bool eat(char c) {
        if (i < s.size() && s[i] == c) return ++i, true;
        return false;
    }
    bool eatWord(const char* w) {
        size_t n = std::strlen(w);
        if (s.size() - i < n || strncasecmp(s.data() + i, w, n) != 0) return false;
        i += n;
        return true;
    }
};

// h:mm[:ss[.fff]] [AM|PM]
bool scanTime(Scanner& sc, DateTime* d) {
    if (!sc.number(&d->hour, nullptr, 2) || !sc.eat(':') || !sc.number(&d->minute, nullptr, 2)) return false;
    d->second = 0;
    if (sc.eat(':')) {
        if (!sc.number(&d->second, nullptr, 2)) return false;
        if (sc.eat('.'))  // a fraction of a second is dropped
            while (!sc.done() && std::isdigit(static_cast<unsigned char>(sc.s[sc.i]))) ++sc.i;
    }
    sc.blanks();
    bool pm = sc.eatWord("PM"), am = !pm && sc.eatWord("AM");
    if (am || pm) {
        if (d->hour < 1 || d->hour > 12) return false;
        d->hour = d->hour % 12 + (pm ? 12 : 0);
    }
    return true;
}

// Two-digit years as Access reads them: 00-29 are 2000-2029, 30-99 1930-1999.
int pivotYear(int y, int digits) { return digits <= 2 ? (y < 30 ? 2000 + y : 1900 + y) : y; }

// Text as Access's CDate reads it, month first: m/d/yy, m/d/yyyy (also with
// '-' or '.'), each with an optional time; ISO yyyy-mm-dd with an optional
// time (also the stored form); a time alone (on day 0, 1899-12-30); a number
// as a date serial.
bool parseText(std::string_view text, DateTime* out) {
    Scanner sc{text};
    sc.blanks();
    DateTime d;
    size_t start = sc.i;
    int a, b, c, da, dc;
    if (sc.number(&a, &da)) {
        char sep = sc.i < text.size() ? text[sc.i] : 0;
        if ((sep == '/' || sep == '-' || sep == '.') && sc.eat(sep) && sc.number(&b, nullptr, 2) && sc.eat(sep) &&
            sc.number(&c, &dc)) {
            if (da == 4 && sep == '-') {
                d.year = a, d.month = b, d.day = c;
                if (dc > 2) return false;
            } else {
                if (da > 2) return false;
                d.month = a, d.day = b, d.year = pivotYear(c, dc);
            }
            bool iso = da == 4 && sep == '-';
            if (iso && sc.eat('T')) {
                if (!scanTime(sc, &d)) return false;
            } else {
                size_t before = sc.i;
                sc.blanks();
                if (!sc.done() && sc.i > before && !scanTime(sc, &d)) return false;
            }
            sc.blanks();
            if (!sc.done() || !valid(d)) return false;
            *out = d;
            return true;
        }
        sc.i = start;
        if (scanTime(sc, &d)) {
            sc.blanks();
            if (sc.done() && valid(d)) return *out = d, true;
        }
    }
    // A plain number is a date serial.
    std::string copy(text);
    char* end = nullptr;
    double v = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str()) {
        while (*end == ' ' || *end == '\t') ++end;
        if (*end == '\0') return fromSerial(v, out);
    }
    return false;
}

bool argDate(sqlite3_value* v, DateTime* out) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return fromSerial(sqlite3_value_double(v), out);
        case SQLITE_TEXT: {
            const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return parseText(std::string_view(t, static_cast<size_t>(sqlite3_value_bytes(v))), out);
        }
        default:
            return false;
    }
}

std::string stored(const DateTime& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return buf;
}

void resultText(sqlite3_context* ctx, const std::string& s) {
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

int weekday(const DateTime& d) {  // 1 = Sunday
    int64_t days = daysFromCivil(d.year, d.month, d.day);
    return static_cast<int>(((days + 4) % 7 + 7) % 7) + 1;  // 1970-01-01 was a Thursday
}

void fnCDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    DateTime d;
    if (argDate(argv[0], &d))
        resultText(ctx, stored(d));
    else
        sqlite3_result_null(ctx);
}

// Year, Month, Day, Hour, Minute, Second, Weekday: the part picked by the
// function's user data.
enum Part { kYear, kMonth, kDay, kHour, kMinute, kSecond, kWeekday };

int partOf(const DateTime& d, int part) {
    switch (part) {
        case kYear:
            return d.year;
        case kMonth:
            return d.month;
        case kDay:
            return d.day;
        case kHour:
            return d.hour;
        case kMinute:
            return d.minute;
        case kSecond:
            return d.second;
        default:
            return weekday(d);
    }
}

void fnPart(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    DateTime d;
    if (!argDate(argv[0], &d)) return sqlite3_result_null(ctx);
    int part = static_cast<int>(reinterpret_cast<intptr_t>(sqlite3_user_data(ctx)));
    int v = partOf(d, part);
    if (part == kWeekday && argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL) {
        int first = sqlite3_value_int(argv[1]);  // 1 = Sunday ... 7 = Saturday; 0 = Sunday
        if (first < 0 || first > 7) return sqlite3_result_null(ctx);
        if (first > 1) v = (v - first + 7) % 7 + 1;
    }
    sqlite3_result_int(ctx, v);
}

// Intervals of DateAdd, DateDiff and DatePart.
enum Interval { kIYear, kIQuarter, kIMonth, kIDayOfYear, kIDay, kIWeekday, kIWeek, kIHour, kIMinute, kISecond, kIBad };

Interval interval(sqlite3_value* v) {
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (!t) return kIBad;
    static const struct {
        const char* name;
        Interval i;
    } names[] = {{"yyyy", kIYear}, {"q", kIQuarter}, {"m", kIMonth}, {"y", kIDayOfYear}, {"d", kIDay},
                 {"w", kIWeekday}, {"ww", kIWeek},   {"h", kIHour},  {"n", kIMinute},    {"s", kISecond}};
    for (const auto& n : names)
        if (strcasecmp(t, n.name) == 0) return n.i;
    return kIBad;
}

// Month steps clip the day (Jan 31 + 1 month = Feb 28/29); false when the
// month falls outside years 100-9999.
bool addMonths(DateTime* d, int64_t months) {
    int64_t m = d->year * 12LL + (d->month - 1) + months;
    if (m < 100 * 12 || m > 9999 * 12 + 11) return false;
    d->year = static_cast<int>(m / 12);
    d->month = static_cast<int>(m % 12) + 1;
    d->day = std::min(d->day, daysInMonth(d->year, d->month));
    return true;
}

// More seconds than years 100-9999 span: every count beyond leaves them.
constexpr double kMaxDateAddCount = 4e11;

void fnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    DateTime d;
    Interval iv = interval(argv[0]);
    if (iv == kIBad || sqlite3_value_type(argv[1]) == SQLITE_NULL || !argDate(argv[2], &d))
        return sqlite3_result_null(ctx);
    // A fractional count loses its fraction.
    const double count = std::trunc(sqlite3_value_double(argv[1]));
    if (!(std::fabs(count) <= kMaxDateAddCount)) return sqlite3_result_null(ctx);
    const int64_t n = static_cast<int64_t>(count);
    DateTime r = d;
    switch (iv) {
        case kIYear:
            if (!addMonths(&r, n * 12)) return sqlite3_result_null(ctx);
            break;
        case kIQuarter:
            if (!addMonths(&r, n * 3)) return sqlite3_result_null(ctx);
            break;
        case kIMonth:
            if (!addMonths(&r, n)) return sqlite3_result_null(ctx);
            break;
        case kIWeek:
            r = fromSeconds(toSeconds(d) + n * 7 * 86400);
            break;
        case kIHour:
            r = fromSeconds(toSeconds(d) + n * 3600);
            break;
        case kIMinute:
            r = fromSeconds(toSeconds(d) + n * 60);
            break;
        case kISecond:
            r = fromSeconds(toSeconds(d) + n);
            break;
        default:
            r = fromSeconds(toSeconds(d) + n * 86400);
            break;  // d, y, w
    }
    if (!valid(r)) return sqlite3_result_null(ctx);
    resultText(ctx, stored(r));
}

// DateDiff counts the boundaries crossed between the two dates, as Access
// does: DateDiff("yyyy", "12/31/07", "1/1/08") is 1.
void fnDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    DateTime a, b;
    Interval iv = interval(argv[0]);
    if (iv == kIBad || !argDate(argv[1], &a) || !argDate(argv[2], &b)) return sqlite3_result_null(ctx);
    int64_t da = daysFromCivil(a.year, a.month, a.day), db = daysFromCivil(b.year, b.month, b.day);
    int64_t r;
    switch (iv) {
        case kIYear:
            r = b.year - a.year;
            break;
        case kIQuarter:
            r = (b.year * 4LL + (b.month - 1) / 3) - (a.year * 4LL + (a.month - 1) / 3);
            break;
        case kIMonth:
            r = (b.year * 12LL + b.month) - (a.year * 12LL + a.month);
            break;
        case kIWeekday:
            r = (db - da) / 7;
            break;
        case kIWeek: {  // Sundays crossed
            auto sundayIndex = [](int64_t days) {
                int64_t x = days + 4;
                return (x >= 0 ? x : x - 6) / 7;
            };
            r = sundayIndex(db) - sundayIndex(da);
            break;
        }
        case kIHour:
            r = (toSeconds(b) / 3600) - (toSeconds(a) / 3600);
            break;
        case kIMinute:
            r = (toSeconds(b) / 60) - (toSeconds(a) / 60);
            break;
        case kISecond:
            r = toSeconds(b) - toSeconds(a);
            break;
        default:
            r = db - da;
            break;  // d, y
    }
    sqlite3_result_int64(ctx, r);
}

void fnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    DateTime d;
    Interval iv = interval(argv[0]);
    if (iv == kIBad || !argDate(argv[1], &d)) return sqlite3_result_null(ctx);
    int64_t jan1 = daysFromCivil(d.year, 1, 1), day = daysFromCivil(d.year, d.month, d.day);
    int r;
    switch (iv) {
        case kIYear:
            r = d.year;
            break;
        case kIQuarter:
            r = (d.month - 1) / 3 + 1;
            break;
        case kIMonth:
            r = d.month;
            break;
        case kIDayOfYear:
            r = static_cast<int>(day - jan1) + 1;
            break;
        case kIDay:
            r = d.day;
            break;
        case kIWeekday:
            r = weekday(d);
            break;
        case kIWeek: {  // week 1 holds January 1; weeks start on Sunday
            DateTime j{d.year, 1, 1};
            r = static_cast<int>((day - jan1 + weekday(j) - 1) / 7) + 1;
            break;
        }
        case kIHour:
            r = d.hour;
            break;
        case kIMinute:
            r = d.minute;
            break;
        default:
            r = d.second;
            break;
    }
    sqlite3_result_int(ctx, r);
}

// ---------------------------------------------------------------- numbers

// Int rounds down (Int(-2.5) = -3); Fix cuts toward zero (Fix(-2.5) = -2).
// Texts that read as numbers are converted first, as Access does.
void fnIntFix(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    int type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_INTEGER) return sqlite3_result_int64(ctx, sqlite3_value_int64(v));
    if (type != SQLITE_FLOAT) return sqlite3_result_null(ctx);
    double x = sqlite3_value_double(v);
    double r = sqlite3_user_data(ctx) ? std::trunc(x) : std::floor(x);
    if (std::fabs(r) < 9e18)
        sqlite3_result_int64(ctx, static_cast<int64_t>(r));
    else
        sqlite3_result_double(ctx, r);
}

// Val reads the leading number of a text, skipping blanks anywhere in it
// (Val(" 1 2.5x") = 12.5); 0 when there is none.
void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    std::string digits;
    bool point = false, exp = false;
    for (const char* p = t; *p; ++p) {
        char c = *p;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        bool sign = (c == '-' || c == '+') && (digits.empty() || digits.back() == 'e');
        if (std::isdigit(static_cast<unsigned char>(c)) || sign)
            digits += c;
        else if (c == '.' && !point && !exp)
            point = true, digits += c;
        else if ((c == 'e' || c == 'E') && !exp && !digits.empty())
            exp = true, digits += 'e';
        else
            break;
    }
    double v = std::strtod(digits.c_str(), nullptr);
    sqlite3_result_double(ctx, v);
}

// Nz(value[, other]): the value, or `other` (default 0) when it is NULL.
void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL) return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1) return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_int(ctx, 0);
}

// ---------------------------------------------------------------- texts
// The database holds 8-bit Windows-1252 text, so lengths and positions count
// bytes; UCase and LCase change ASCII letters and the accented Latin letters.

std::string_view argText(sqlite3_value* v) {
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return t ? std::string_view(t, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

void fnCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    bool upper = sqlite3_user_data(ctx) != nullptr;
    std::string s(argText(argv[0]));
    for (char& ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (upper) {
            if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c -= 32;
        } else if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
            c += 32;
        }
        ch = static_cast<char>(c);
    }
    resultText(ctx, s);
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, static_cast<int64_t>(argText(argv[0]).size()));
}

// Left(s, n), Right(s, n), Mid(s, start[, n]) with 1-based start. A negative
// count or a start below 1 is an error in Access; here it gives NULL.
void fnLeftRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string_view s = argText(argv[0]);
    int64_t n = sqlite3_value_int64(argv[1]);
    if (n < 0) return sqlite3_result_null(ctx);
    size_t k = std::min<size_t>(static_cast<size_t>(n), s.size());
    resultText(ctx, std::string(sqlite3_user_data(ctx) ? s.substr(s.size() - k) : s.substr(0, k)));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string_view s = argText(argv[0]);
    int64_t start = sqlite3_value_int64(argv[1]);
    int64_t n = argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL ? sqlite3_value_int64(argv[2])
                                                                       : static_cast<int64_t>(s.size());
    if (start < 1 || n < 0) return sqlite3_result_null(ctx);
    if (static_cast<size_t>(start) > s.size()) return resultText(ctx, "");
    resultText(ctx, std::string(s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(n))));
}

// ---------------------------------------------------------------- Format

// Fixed-point text of |v| (finite) with `decimals` places, from the exact
// binary value with exact halves away from zero (Access prints 0.125 as 0.13;
// glibc would round that half to even).
std::string fixedAbs(double v, size_t decimals) {
    // Printed whole (a double has at most 1074 decimals, so nothing is rounded
    // here), then zeros for the places past those.
    constexpr size_t kExact = 1100;
    std::string s(static_cast<size_t>(std::snprintf(nullptr, 0, "%.1100f", std::fabs(v))), '\0');
    std::snprintf(s.data(), s.size() + 1, "%.1100f", std::fabs(v));
    if (decimals + 1 > kExact) s.append(decimals + 1 - kExact, '0');
    const size_t point = s.find('.');
    std::string kept = s.substr(0, point + 1 + decimals);
    if (s[point + 1 + decimals] >= '5') {
        int i = static_cast<int>(kept.size()) - 1;
        for (; i >= 0; --i) {
            if (kept[static_cast<size_t>(i)] == '.') continue;
            if (kept[static_cast<size_t>(i)] == '9')
                kept[static_cast<size_t>(i)] = '0';
            else {
                ++kept[static_cast<size_t>(i)];
                break;
            }
        }
        if (i < 0) kept.insert(kept.begin(), '1');
    }
    if (decimals == 0) kept.pop_back();  // the point
    return kept;
}

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// One section of a number format: digit placeholders 0 and #, '.', ','
// (thousands grouping) and '%'; everything else, quoted text and \x are
// literals kept in place before or after the digits.
// Beyond this a percentage overflows the double: no result, as on PostgreSQL.
constexpr double kMaxPercent = 1.7976931348623157e306;

std::optional<std::string> formatNumberSection(double v, std::string_view f) {
    std::string prefix, suffix;
    int intZeros = 0, decZeros = 0, decHashes = 0;
    bool inNumber = false, seenDigits = false, afterPoint = false, group = false, percent = false;
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        std::string lit;
        if (c == '0' || c == '#') {
            seenDigits = true;
            inNumber = true;
            if (afterPoint)
                (c == '0' ? decZeros : decHashes)++;
            else if (c == '0')
                ++intZeros;
            continue;
        }
        if (c == '.' && !afterPoint && (inNumber || (i + 1 < f.size() && (f[i + 1] == '0' || f[i + 1] == '#')))) {
            afterPoint = inNumber = seenDigits = true;
            continue;
        }
        if (c == ',' && inNumber && !afterPoint) {
            group = true;
            continue;
        }
        if (c == '%')
            percent = true, lit = "%";
        else if (c == '"') {
            size_t e = f.find('"', i + 1);
            lit = std::string(f.substr(i + 1, e == std::string_view::npos ? std::string_view::npos : e - i - 1));
            i = e == std::string_view::npos ? f.size() : e;
        } else if (c == '\\' && i + 1 < f.size())
            lit = f[++i];
        else
            lit = c;
        inNumber = false;
        (seenDigits ? suffix : prefix) += lit;
    }
    if (percent) {
        if (std::fabs(v) > kMaxPercent) return std::nullopt;
        v *= 100.0;
    }
    std::string digits = fixedAbs(v, static_cast<size_t>(decZeros) + static_cast<size_t>(decHashes));
    size_t point = digits.find('.');
    std::string ip = digits.substr(0, point), dp = point == std::string::npos ? "" : digits.substr(point + 1);
    while (dp.size() > static_cast<size_t>(decZeros) && dp.back() == '0') dp.pop_back();
    ip.erase(0, std::min(ip.find_first_not_of('0'), ip.size()));
    while (ip.size() < static_cast<size_t>(intZeros)) ip.insert(ip.begin(), '0');
    if (group)
        for (int at = static_cast<int>(ip.size()) - 3; at > 0; at -= 3) ip.insert(static_cast<size_t>(at), ",");
    return prefix + ip + (afterPoint ? "." : "") + dp + suffix;  // Access writes "1." for Format(1, "#.##")
}

std::optional<std::string> formatNumber(double v, std::string_view f) {
    // Sections: positive;negative;zero.
    std::string_view sec[3];
    int n = 0;
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i <= f.size() && n < 3; ++i) {
        if (i < f.size() && f[i] == '"') quoted = !quoted;
        if (i == f.size() || (f[i] == ';' && !quoted)) sec[n++] = f.substr(start, i - start), start = i + 1;
    }
    bool neg = v < 0;
    if (v == 0 && n >= 3 && !sec[2].empty()) return formatNumberSection(0, sec[2]);
    if (neg && n >= 2 && !sec[1].empty()) return formatNumberSection(v, sec[1]);
    std::optional<std::string> s = formatNumberSection(v, sec[0]);
    if (s && neg && s->find_first_of("123456789") != std::string::npos) s->insert(0, "-");
    return s;
}

std::string two(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

// Whether f holds the word w (any case) at position i.
bool at(std::string_view f, size_t i, const char* w) {
    size_t n = std::strlen(w);
    return f.size() - i >= n && strncasecmp(f.data() + i, w, n) == 0;
}

// Date tokens: d dd ddd dddd, m mm mmm mmmm (minutes after h or hh), y (day
// of year), yy yyyy, h hh, n nn, s ss, w, q, AM/PM am/pm A/P a/p, "text", \x.
std::string formatDate(const DateTime& d, std::string_view f) {
    std::string out;
    bool afterHour = false;
    bool twelve = false;  // an AM/PM or A/P anywhere makes the hours 1-12
    for (size_t i = 0; i < f.size(); ++i) twelve = twelve || at(f, i, "AM/PM") || at(f, i, "A/P");
    int hour12 = d.hour % 12 == 0 ? 12 : d.hour % 12;
    for (size_t i = 0; i < f.size();) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(f[i])));
        size_t run = 1;
        while (i + run < f.size() && std::tolower(static_cast<unsigned char>(f[i + run])) == c) ++run;
        if (at(f, i, "AM/PM")) {
            bool upper = f[i] == 'A';
            out += d.hour < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
            i += 5;
            continue;
        }
        if (at(f, i, "A/P")) {
            bool upper = f[i] == 'A';
            out += d.hour < 12 ? (upper ? "A" : "a") : (upper ? "P" : "p");
            i += 3;
            continue;
        }
        switch (c) {
            case 'd':
                if (run == 1)
                    out += std::to_string(d.day);
                else if (run == 2)
                    out += two(d.day);
                else if (run == 3)
                    out += std::string(kDays[weekday(d) - 1], 3);
                else
                    out += kDays[weekday(d) - 1];
                i += run;
                afterHour = false;
                continue;
            case 'm':
                if (afterHour && run <= 2)
                    out += run == 1 ? std::to_string(d.minute) : two(d.minute);
                else if (run == 1)
                    out += std::to_string(d.month);
                else if (run == 2)
                    out += two(d.month);
                else if (run == 3)
                    out += std::string(kMonths[d.month - 1], 3);
                else
                    out += kMonths[d.month - 1];
                i += run;
                afterHour = false;
                continue;
            case 'y':
                if (run >= 4)
                    out += std::to_string(d.year), i += 4;
                else if (run >= 2)
                    out += two(d.year % 100), i += 2;
                else
                    out += std::to_string(daysFromCivil(d.year, d.month, d.day) - daysFromCivil(d.year, 1, 1) + 1),
                        i += 1;
                afterHour = false;
                continue;
            case 'h': {
                int h = twelve ? hour12 : d.hour;
                out += run >= 2 ? two(h) : std::to_string(h);
                i += std::min<size_t>(run, 2);
                afterHour = true;
                continue;
            }
            case 'n':
                out += run >= 2 ? two(d.minute) : std::to_string(d.minute);
                i += std::min<size_t>(run, 2);
                afterHour = false;
                continue;
            case 's':
                out += run >= 2 ? two(d.second) : std::to_string(d.second);
                i += std::min<size_t>(run, 2);
                afterHour = false;
                continue;
            case 'w':
                out += std::to_string(weekday(d));
                i += 1;
                continue;
            case 'q':
                out += std::to_string((d.month - 1) / 3 + 1);
                i += 1;
                continue;
            case '"': {
                size_t e = f.find('"', i + 1);
                out += f.substr(i + 1, e == std::string_view::npos ? std::string_view::npos : e - i - 1);
                i = e == std::string_view::npos ? f.size() : e + 1;
                continue;
            }
            case '\\':
                if (i + 1 < f.size()) out += f[i + 1];
                i += 2;
                continue;
            default:
                out += f[i++];  // a separator keeps "minutes after the hour" pending
        }
    }
    return out;
}

std::string generalDate(const DateTime& d) {
    bool hasDate = !(d.year == 1899 && d.month == 12 && d.day == 30);
    bool hasTime = d.hour || d.minute || d.second;
    std::string s;
    if (hasDate) s = formatDate(d, "m/d/yyyy");
    if (hasTime || !hasDate) s += std::string(s.empty() ? "" : " ") + formatDate(d, "h:nn:ss AM/PM");
    return s;
}

struct Named {
    const char* name;
    const char* pattern;
    bool date;
};
const Named kNamed[] = {
    {"General Date", "", true},
    {"Long Date", "dddd, mmmm d, yyyy", true},
    {"Medium Date", "dd-mmm-yy", true},
    {"Short Date", "m/d/yyyy", true},
    {"Long Time", "h:nn:ss AM/PM", true},
    {"Medium Time", "hh:nn AM/PM", true},
    {"Short Time", "hh:nn", true},
    {"General Number", "", false},
    {"Currency", "$#,##0.00;($#,##0.00)", false},
    {"Fixed", "0.00", false},
    {"Standard", "#,##0.00", false},
    {"Percent", "0.00%", false},
};

bool looksLikeDateFormat(std::string_view f) {
    bool quoted = false;
    for (size_t i = 0; i < f.size(); ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(f[i])));
        if (c == '"')
            quoted = !quoted;
        else if (c == '\\')
            ++i;
        else if (!quoted && std::strchr("dmyhnsqw", c))
            return true;
        else if (!quoted && (c == '0' || c == '#'))
            return false;
    }
    return false;
}

std::string generalNumber(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// Format(value[, format]): texts of dates and numbers as Access writes them.
void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_NULL) return sqlite3_result_null(ctx);
    std::string_view f = argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL ? argText(argv[1]) : std::string_view();
    std::string given(argText(v));  // before numeric_type turns a numeric text into a number
    int numType = sqlite3_value_numeric_type(v);
    bool isNumber = numType == SQLITE_INTEGER || numType == SQLITE_FLOAT;
    const Named* named = nullptr;
    for (const auto& n : kNamed)
        if (f.size() == std::strlen(n.name) && strncasecmp(f.data(), n.name, f.size()) == 0) named = &n;
    bool dateFormat = named ? named->date : looksLikeDateFormat(f);
    std::string_view pattern = named ? std::string_view(named->pattern) : f;

    if (f.empty() && !named) {  // no format: numbers plainly, dates in general form, texts as they are
        if (isNumber) return resultText(ctx, generalNumber(sqlite3_value_double(v)));
        DateTime d;
        if (argDate(v, &d)) return resultText(ctx, generalDate(d));
        return resultText(ctx, given);
    }
    if (dateFormat) {
        DateTime d;
        if (!argDate(v, &d)) return resultText(ctx, given);  // Access leaves such text alone
        return resultText(ctx, pattern.empty() ? generalDate(d) : formatDate(d, pattern));
    }
    if (!isNumber) return resultText(ctx, given);
    double x = sqlite3_value_double(v);
    if (!std::isfinite(x)) return sqlite3_result_null(ctx);
    if (pattern.empty()) return resultText(ctx, generalNumber(x));
    std::optional<std::string> text = formatNumber(x, pattern);
    if (!text) return sqlite3_result_null(ctx);
    resultText(ctx, *text);
}

// ------------------------------------------------------------------ LIKE

// The bytes of a value as text.
std::string textOf(sqlite3_value* v) {
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return t ? std::string(t, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string();
}

// Whether `text` matches `pattern` byte by byte: '%' any run of bytes, '_'
// one byte, the escape byte the next byte as itself, ASCII letters without
// regard to case and every other byte only as itself.
bool likeBytes(std::string_view pattern, std::string_view text, int escape) {
    size_t p = 0, t = 0;
    size_t starP = std::string_view::npos, starT = 0;  // after the last '%', and where its run ends so far
    const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    while (t < text.size()) {
        if (p < pattern.size()) {
            const unsigned char c = static_cast<unsigned char>(pattern[p]);
            if (c == '%' && static_cast<int>(c) != escape) {
                starP = ++p;
                starT = t;
                continue;
            }
            size_t at = p;
            bool literal = false;
            if (static_cast<int>(c) == escape && p + 1 < pattern.size()) {
                ++at;
                literal = true;
            }
            const unsigned char want = static_cast<unsigned char>(pattern[at]);
            if ((!literal && want == '_') || fold(want) == fold(static_cast<unsigned char>(text[t]))) {
                p = at + 1;
                ++t;
                continue;
            }
        }
        // A mismatch: the last '%' takes one byte more, else no match.
        if (starP == std::string_view::npos) return false;
        p = starP;
        t = ++starT;
    }
    while (p < pattern.size() && pattern[p] == '%' && static_cast<int>('%') != escape) ++p;
    return p == pattern.size();
}

// like(pattern, text[, escape]): LIKE over the bytes the database holds. Its
// texts are WIN1252, not UTF-8: SQLite's own LIKE reads them as UTF-8 and
// takes any two lone bytes of 0xC0 and above for one another (a name typed
// with a Latin capital A with acute found one with an E with acute), where
// PostgreSQL's ILIKE, in the database's C locale, compares bytes and folds
// ASCII letters only. NULL for a NULL argument.
void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    int escape = -1;
    if (argc == 3) {
        const std::string e = textOf(argv[2]);
        if (e.size() != 1) return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        escape = static_cast<unsigned char>(e[0]);
    }
    sqlite3_result_int(ctx, likeBytes(textOf(argv[0]), textOf(argv[1]), escape) ? 1 : 0);
}

// ---------------------------------------------------------------- table

struct Fn {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    intptr_t data;
};

const Fn kFunctions[] = {
    {"CDate", 1, fnCDate, 0},
    {"Year", 1, fnPart, kYear},
    {"Month", 1, fnPart, kMonth},
    {"Day", 1, fnPart, kDay},
    {"Hour", 1, fnPart, kHour},
    {"Minute", 1, fnPart, kMinute},
    {"Second", 1, fnPart, kSecond},
    {"Weekday", 1, fnPart, kWeekday},
    {"Weekday", 2, fnPart, kWeekday},
    {"DateAdd", 3, fnDateAdd, 0},
    {"DateDiff", 3, fnDateDiff, 0},
    {"DatePart", 2, fnDatePart, 0},
    {"Int", 1, fnIntFix, 0},
    {"Fix", 1, fnIntFix, 1},
    {"Val", 1, fnVal, 0},
    {"Nz", 1, fnNz, 0},
    {"Nz", 2, fnNz, 0},
    {"UCase", 1, fnCase, 1},
    {"LCase", 1, fnCase, 0},
    {"Len", 1, fnLen, 0},
    {"Left", 2, fnLeftRight, 0},
    {"Right", 2, fnLeftRight, 1},
    {"Mid", 2, fnMid, 0},
    {"Mid", 3, fnMid, 0},
    {"Format", 1, fnFormat, 0},
    {"Format", 2, fnFormat, 0},
    {"like", 2, fnLike, 0},
    {"like", 3, fnLike, 0},
};

// ------------------------------------------------------ the connection

// A number no SQL text can know, made once per process: the key to the
// connection's handle below. Given to the program through
// kestrane_sqlext_key(), never through SQL.
const char* processKey() {
    static const std::string key = [] {
        std::random_device random;
        char text[33];
        std::snprintf(text, sizeof text, "%08x%08x%08x%08x", random(), random(), random(), random());
        return std::string(text);
    }();
    return key.c_str();
}

// kestrane_connection(key): the connection's own sqlite3 handle as a number,
// for the program that opened it (its cancel interrupts the connection
// without the driver's close); NULL for any other key.
void fnConnection(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const unsigned char* key = sqlite3_value_text(argv[0]);
    if (!key || std::strcmp(reinterpret_cast<const char*>(key), processKey()) != 0) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(reinterpret_cast<intptr_t>(sqlite3_context_db_handle(ctx))));
}

int registerAll(sqlite3* db, char** err) {
    for (const auto& f : kFunctions) {
        int rc = sqlite3_create_function(db, f.name, f.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                         reinterpret_cast<void*>(f.data), f.fn, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            if (err) *err = sqlite3_mprintf("cannot register %s", f.name);
            return rc;
        }
    }
    // Only from a statement's own text: never from a view, a trigger or a schema.
    const int rc = sqlite3_create_function(db, "kestrane_connection", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr,
                                           fnConnection, nullptr, nullptr);
    if (rc != SQLITE_OK && err) *err = sqlite3_mprintf("cannot register kestrane_connection");
    return rc;
}

}  // namespace

// SQLite looks for sqlite3_extension_init first, then for the name made from
// the file name (libkestrane_sqlext.so -> sqlite3_kestranesqlext_init).
extern "C" __attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char** err,
                                                                             const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    const int rc = registerAll(db, err);
    // The connection loads this extension and no other: loading is turned
    // off again (also load_extension() from SQL), whoever turned it on.
    sqlite3_enable_load_extension(db, 0);
    return rc;
}

// The key kestrane_connection() answers to, for the program that loaded this
// extension (it finds this by dlsym on the loaded module).
extern "C" __attribute__((visibility("default"))) const char* kestrane_sqlext_key() { return processKey(); }

// Interrupts what runs on `db` (a handle kestrane_connection() gave), through
// the SQLite that loaded this extension: the driver's own library.
extern "C" __attribute__((visibility("default"))) void kestrane_sqlext_interrupt(void* db) {
    sqlite3_interrupt(static_cast<sqlite3*>(db));
}

namespace {

bool named(const char* pragma, const auto& names) {
    for (const char* n : names)
        if (sqlite3_stricmp(pragma, n) == 0) return true;
    return false;
}

// A read-only connection's authorizer: reads, functions and transactions
// (a read-only desk's units) are prepared; a write, a change of the schema,
// a database attached and a pragma that sets a value (query_only = 0
// among them) or writes without one are refused as the statement is
// prepared, whatever text spelled them.
int authorizeReads(void*, int action, const char* first, const char* second, const char*, const char*) {
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_READ:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE:
        case SQLITE_TRANSACTION:
        case SQLITE_SAVEPOINT:
            return SQLITE_OK;
        case SQLITE_PRAGMA:
            if (!first) return SQLITE_DENY;
            if (second) return named(first, plat::db::sqlitepragmas::kReadWhatTheyName) ? SQLITE_OK : SQLITE_DENY;
            return named(first, plat::db::sqlitepragmas::kWriteWithoutValue) ? SQLITE_DENY : SQLITE_OK;
        default:
            return SQLITE_DENY;
    }
}

}  // namespace

// A read-only desk's connection: from now on the engine prepares nothing on
// `db` (a handle kestrane_connection() gave) but reads; 0 when set.
extern "C" __attribute__((visibility("default"))) int kestrane_sqlext_reads_only(void* db) {
    return sqlite3_set_authorizer(static_cast<sqlite3*>(db), authorizeReads, nullptr);
}

// Whether a transaction is open on `db` (one a statement began with BEGIN,
// which the driver's end of a transaction does not end).
extern "C" __attribute__((visibility("default"))) int kestrane_sqlext_in_transaction(void* db) {
    return sqlite3_get_autocommit(static_cast<sqlite3*>(db)) ? 0 : 1;
}

// How many statements the engine reads in `sql` on `db` (prepared one after
// another, none run; a part the engine refuses counts as one, and as two
// where it holds a ";" before its end). SQLite's ODBC driver finds
// the statements of a text by its own reading and runs some kinds one after
// another: the engine's reading is the one a read-only desk goes by.
extern "C" __attribute__((visibility("default"))) int kestrane_sqlext_statements(void* db, const char* sql) {
    auto* engine = static_cast<sqlite3*>(db);
    int count = 0;
    const char* rest = sql;
    while (rest && *rest) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(engine, rest, -1, &stmt, &tail);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            if (count > 0) return count + 1;
            // Where a text the engine refuses ends is unknown: one with a ";"
            // before its last words may hold more statements.
            const char* end = rest + std::strlen(rest);
            while (end > rest && (end[-1] == ';' || std::isspace(static_cast<unsigned char>(end[-1])))) --end;
            return std::find(rest, end, ';') == end ? 1 : 2;
        }
        if (stmt) ++count;  // a text of blanks, comments or ";" alone prepares none
        sqlite3_finalize(stmt);
        if (!tail || tail == rest) break;
        rest = tail;
    }
    return count;
}

extern "C" __attribute__((visibility("default"))) int sqlite3_kestranesqlext_init(sqlite3* db, char** err,
                                                                                  const sqlite3_api_routines* api) {
    return sqlite3_extension_init(db, err, api);
}
