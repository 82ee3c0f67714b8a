#include "quillard/datetext.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string_view>

#include "platform/diaglog.h"
#include "quillard/dateranges.h"

namespace quillard {

namespace {

using std::string_view;
constexpr size_t npos = string_view::npos;

constexpr long long kCap = 1'000'000'000'000LL;

// The C library's atol: leading blanks, a sign, then digits up to the first
// other character; 0 without digits. Saturates instead of overflowing.
long long numberOf(string_view s) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
        if (v < kCap) v = v * 10 + (s[i] - '0');
    return negative ? -v : v;
}

int field(string_view s, size_t from, size_t to = npos) {
    if (from >= s.size()) return 0;
    const long long v = numberOf(s.substr(from, to == npos ? npos : to - from));
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

struct Fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The date part of both parsers; the position of the blank that ended the day
// (npos when none), or false when there is no complete date part.
bool datePart(string_view s, Fields& f, size_t& blank) {
    const char sep = s.find('-') != npos ? '-' : s.find('/') != npos ? '/' : '\0';
    if (!sep) return false;
    const size_t first = s.find(sep);
    const size_t second = s.find(sep, first + 1);
    if (second == npos) return false;
    f.year = field(s, 0, first);
    f.month = field(s, first + 1, second);
    blank = s.find(' ', second + 1);
    f.day = field(s, second + 1, blank);
    return true;
}

CTime make(string_view text, const Fields& f) {
    CTime t;
    if (localTime(f.year, f.month, f.day, f.hour, f.minute, f.second, t)) return t;
    plat::diag::log("dates: \"%.*s\" is no date; the zero time is used", static_cast<int>(text.size()), text.data());
    return CTime(0);
}

// A year-first text: its date part, then, when a blank ended the day, its
// time read by `readTime` from the text after the blank.
template <class ReadTime>
CTime parseYearFirst(const CString& text, ReadTime readTime) {
    const string_view s = text.str();
    Fields f;
    size_t blank = npos;
    if (!datePart(s, f, blank)) return CTime(0);
    if (blank != npos) readTime(s, blank + 1, f);
    return make(s, f);
}

}  // namespace

CTime ctCreateYMD(CString text) {
    // Hours up to the first ':'; minutes only up to a second ':', then two
    // characters of seconds.
    return parseYearFirst(text, [](string_view s, size_t from, Fields& f) {
        const size_t c1 = s.find(':', from);
        if (c1 == npos) return;
        f.hour = field(s, from, c1);
        const size_t c2 = s.find(':', c1 + 1);
        if (c2 == npos) return;
        f.minute = field(s, c1 + 1, c2);
        f.second = field(s, c2 + 1, c2 + 3);
    });
}

CTime ctCreateYMDhms(CString text) {
    // Each field up to the next ':' or the end.
    return parseYearFirst(text, [](string_view s, size_t from, Fields& f) {
        for (int* p : {&f.hour, &f.minute, &f.second}) {
            const size_t colon = s.find(':', from);
            *p = field(s, from, colon);
            if (colon == npos) return;
            from = colon + 1;
        }
    });
}

std::array<std::string, 6> splitDateTime(std::string_view text) {
    std::array<std::string, 6> parts;
    size_t open = 0;
    for (char c : text) {
        if (open >= parts.size()) break;
        const bool closes = open < 2 ? (c == '/' || c == '-') : open == 2 ? c == ' ' : c == ':';
        if (closes)
            ++open;
        else
            parts[open] += c;
    }
    return parts;
}

LONG ConvertCStringToSYSTEMTIMEDate(CString text, SYSTEMTIME* out) {
    if (text.IsEmpty()) return E_UNEXPECTED;
    const std::array<std::string, 6> parts = splitDateTime(text.str());
    if (out) {
        WORD* fields[] = {&out->wYear, &out->wMonth, &out->wDay, &out->wHour, &out->wMinute, &out->wSecond};
        for (int i = 0; i < 6; ++i) *fields[i] = static_cast<WORD>(numberOf(parts[i]));
    }
    return 0;
}

}  // namespace quillard
