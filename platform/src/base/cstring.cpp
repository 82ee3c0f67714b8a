/*
 * Formats printf-style text into std::string and carries out the comparing, slicing, searching and
 * editing of a string class that holds its text in s_. Slices come back as new objects, while the
 * Make and Trim calls edit s_ in place and return the object, so they chain. Positions and lengths
 * are int at the interface, and a search that finds nothing gives -1. Code that writes through
 * GetBuffer changes s_ directly and has to call ReleaseBuffer before the length matches the text
 * again.
 */
#include "platform/cstring.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace plat {

// Tries a stack buffer first and allocates only for longer text. vsnprintf returns the length the
// whole text needs, so n = 511 still fits with its terminator and n = 512 takes the second pass. A
// negative result means the formatting failed and gives an empty string.
std::string formatV(const char* fmt, va_list args) {
    char small[512];
    va_list copy;
    // The first pass uses up the list it reads, so it gets a copy and args stays fresh for the
    // second.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n), '\0');
    // The extra one lets vsnprintf write its terminator onto the string's own closing NUL; with
    // size() alone the last character would be lost.
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    return out;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string s = formatV(fmt, args);
    va_end(args);
    return s;
}

// The unsigned char parameter matters: tolower is undefined for negative values, which plain char
// can give for bytes above 0x7F.
static inline int lower(unsigned char c) { return std::tolower(c); }

// Orders by the first differing lowercase byte, then by length: "abc" against "ABD" gives -1 at
// the third byte, and "ab" against "ABC" gives -1 because the shorter one is a prefix.
int compareNoCase(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int ca = lower(static_cast<unsigned char>(a[i]));
        int cb = lower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool equalsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && compareNoCase(a, b) == 0; }

}  // namespace plat

// The pointer goes stale once s_ reallocates. After growth the length counts the NUL padding too,
// until ReleaseBuffer cuts it off.
char* CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) {
        // Keep room past the text; ReleaseBuffer trims to the terminator.
        s_.resize(static_cast<size_t>(minLength), '\0');
    }
    return s_.data();
}

char* CString::GetBufferSetLength(int length) {
    s_.resize(static_cast<size_t>(std::max(0, length)), '\0');
    return s_.data();
}

// A negative length means "up to the first NUL"; otherwise the caller's length is taken as given,
// and a length beyond the present size pads with NULs.
void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        s_.resize(std::strlen(s_.c_str()));
    } else {
        s_.resize(static_cast<size_t>(newLength));
    }
}

void CString::FormatV(const char* fmt, va_list args) { s_ = plat::formatV(fmt, args); }

void CString::Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // The new text is complete before s_ is replaced, so an argument may point into this string's
    // own text.
    s_ = plat::formatV(fmt, args);
    va_end(args);
}

void CString::AppendFormat(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    s_ += plat::formatV(fmt, args);
    va_end(args);
}

int CString::Compare(const char* s) const {
    // strcmp stops at the first NUL, and its result can be any size, so it is brought down to -1,
    // 0 or 1. Null compares as empty.
    int r = std::strcmp(s_.c_str(), s ? s : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* s) const { return plat::compareNoCase(s_, s ? s : ""); }

CString CString::Left(int n) const {
    if (n <= 0) return CString();
    return CString(s_.substr(0, static_cast<size_t>(n)));
}

CString CString::Right(int n) const {
    if (n <= 0) return CString();
    if (static_cast<size_t>(n) >= s_.size()) return *this;
    return CString(s_.substr(s_.size() - static_cast<size_t>(n)));
}

CString CString::Mid(int first) const {
    if (first < 0) first = 0;
    if (static_cast<size_t>(first) >= s_.size()) return CString();
    return CString(s_.substr(static_cast<size_t>(first)));
}

// A negative first moves to 0 without shortening count, so Mid(-2, 3) of "abcdef" is "abc". The
// range check must come before substr, which throws for a start past the end; a count that is too
// large is cut there.
CString CString::Mid(int first, int count) const {
    if (first < 0) first = 0;
    if (count <= 0 || static_cast<size_t>(first) >= s_.size()) return CString();
    return CString(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

// Takes the leading run of characters found in set. An empty or null set matches nothing, so the
// result is empty; SpanExcluding gives the whole string for the same set.
CString CString::SpanIncluding(const char* set) const {
    size_t n = s_.find_first_not_of(set ? set : "");
    return CString(s_.substr(0, n == std::string::npos ? s_.size() : n));
}

CString CString::SpanExcluding(const char* set) const {
    size_t n = s_.find_first_of(set ? set : "");
    return CString(s_.substr(0, n == std::string::npos ? s_.size() : n));
}

// Skips delimiters, cuts one token and moves start just past the delimiter that ended it. With
// "a,,b" and ",", start goes 0, 2, 4 while "a" and "b" come out, and the third call sets it to -1.
// Runs of delimiters give no empty tokens, so callers loop until start is -1.
CString CString::Tokenize(const char* delims, int& start) const {
    if (start < 0 || static_cast<size_t>(start) >= s_.size()) {
        start = -1;
        return CString();
    }
    size_t b = s_.find_first_not_of(delims, static_cast<size_t>(start));
    if (b == std::string::npos) {
        start = -1;
        return CString();
    }
    size_t e = s_.find_first_of(delims, b);
    if (e == std::string::npos) e = s_.size();
    start = static_cast<int>(e + (e < s_.size() ? 1 : 0));
    return CString(s_.substr(b, e - b));
}

int CString::Find(char c, int start) const {
    if (start < 0) start = 0;
    size_t p = s_.find(c, static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const char* sub, int start) const {
    if (start < 0) start = 0;
    // A start equal to the length is let through, because an empty sub is found there.
    if (static_cast<size_t>(start) > s_.size()) return -1;
    size_t p = s_.find(sub ? sub : "", static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char c) const {
    size_t p = s_.rfind(c);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const char* set) const {
    size_t p = s_.find_first_of(set ? set : "");
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

CString& CString::MakeUpper() {
    for (auto& c : s_) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return *this;
}

CString& CString::MakeLower() {
    for (auto& c : s_) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(s_.begin(), s_.end());
    return *this;
}

static const char kBlanks[] = " \t\r\n\v\f";

CString& CString::TrimLeft(const char* set) {
    size_t p = s_.find_first_not_of(set);
    // Text made up entirely of characters in set has no position to keep, so all of it goes.
    s_.erase(0, p == std::string::npos ? s_.size() : p);
    return *this;
}
CString& CString::TrimRight(const char* set) {
    size_t p = s_.find_last_not_of(set);
    s_.erase(p == std::string::npos ? 0 : p + 1);
    return *this;
}
CString& CString::TrimLeft() { return TrimLeft(kBlanks); }
CString& CString::TrimRight() { return TrimRight(kBlanks); }
CString& CString::TrimLeft(char c) {
    const char set[2] = {c, 0};
    return TrimLeft(set);
}
CString& CString::TrimRight(char c) {
    const char set[2] = {c, 0};
    return TrimRight(set);
}
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char c) { return TrimRight(c).TrimLeft(c); }
CString& CString::Trim(const char* set) { return TrimRight(set).TrimLeft(set); }

int CString::Replace(char from, char to) {
    int n = 0;
    for (auto& c : s_)
        if (c == from) {
            c = to;
            ++n;
        }
    return n;
}

// Replaces from left to right and returns the number of replacements. An empty from is refused,
// since it would match at every position.
int CString::Replace(const char* from, const char* to) {
    if (!from || !*from) return 0;
    std::string f(from), t(to ? to : "");
    int n = 0;
    size_t p = 0;
    while ((p = s_.find(f, p)) != std::string::npos) {
        s_.replace(p, f.size(), t);
        // Stepping over the inserted text keeps it from being searched again: "a" to "aa" turns
        // "aba" into "aabaa" with two replacements instead of looping forever.
        p += t.size();
        ++n;
    }
    return n;
}

int CString::Remove(char c) {
    size_t before = s_.size();
    s_.erase(std::remove(s_.begin(), s_.end(), c), s_.end());
    return static_cast<int>(before - s_.size());
}

int CString::Insert(int index, char c) {
    // Out-of-range positions insert at the nearest end, so no index makes insert fail.
    index = std::clamp(index, 0, GetLength());
    s_.insert(s_.begin() + index, c);
    return GetLength();
}

int CString::Insert(int index, const char* s) {
    index = std::clamp(index, 0, GetLength());
    s_.insert(static_cast<size_t>(index), s ? s : "");
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    // erase stops at the end of the text, so count may exceed what is left.
    if (count > 0 && index < GetLength()) s_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}
