// CString: an 8-bit (Windows-1252) string with the MFC members the system uses.
// It owns a std::string; str() gives it to code that wants the standard type.
#pragma once
#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/types.h"

// Wraps one std::string behind MFC-style calls, so code written against CString and code written
// against the standard library share the same text. Constructors, assignments and appends all
// write to that string, and the access, comparison and extraction members read it. Null C strings
// count as empty text in the inline members. The free operators build on this by copying the left
// operand and appending the right one.
class CString {
public:
    CString() = default;
    CString(const char* s) : s_(s ? s : "") {}
    // Takes exactly n bytes and does not stop at a NUL, so n must not be negative and s must have
    // n readable bytes.
    CString(const char* s, int n) : s_(s ? std::string(s, static_cast<size_t>(n)) : std::string()) {}
    CString(const std::string& s) : s_(s) {}
    CString(std::string&& s) : s_(std::move(s)) {}
    CString(std::string_view s) : s_(s) {}
    // A count of zero or less gives an empty string; without the test, -2 would turn into a huge
    // size_t.
    CString(char c, int n = 1) : s_(static_cast<size_t>(n > 0 ? n : 0), c) {}

    // Access
    operator const char*() const { return s_.c_str(); }
    // The pointer belongs to this string and holds only until the next change to it or its
    // destruction.
    const char* GetString() const { return s_.c_str(); }
    const std::string& str() const { return s_; }
    std::string& str() { return s_; }
    int GetLength() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }
    // The index is checked: at() throws std::out_of_range for i equal to the length, and for -1,
    // which the cast makes huge.
    char GetAt(int i) const { return s_.at(static_cast<size_t>(i)); }
    void SetAt(int i, char c) { s_.at(static_cast<size_t>(i)) = c; }
    // Returns a copy of the character, so s[i] = c does not compile; write through SetAt.
    char operator[](int i) const { return GetAt(i); }

    // Raw buffer: write through GetBuffer, then ReleaseBuffer to take the length.
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // Assignment and concatenation
    CString& operator=(const char* s) {
        s_ = s ? s : "";
        return *this;
    }
    CString& operator=(const std::string& s) {
        s_ = s;
        return *this;
    }
    CString& operator=(char c) {
        s_.assign(1, c);
        return *this;
    }
    CString& operator+=(const CString& s) {
        s_ += s.s_;
        return *this;
    }
    CString& operator+=(const char* s) {
        if (s) s_ += s;
        return *this;
    }
    CString& operator+=(const std::string& s) {
        s_ += s;
        return *this;
    }
    CString& operator+=(char c) {
        s_ += c;
        return *this;
    }
    void Append(const char* s) {
        if (s) s_ += s;
    }
    void AppendChar(char c) { s_ += c; }
    // The format is argument 2 because the hidden this pointer counts as argument 1.
    void AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* fmt, va_list args);

    // Comparison
    int Compare(const char* s) const;
    int CompareNoCase(const char* s) const;
    friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
    // Null equals the empty string. b ends at its first NUL, whereas comparing two CStrings takes
    // in their full lengths.
    friend bool operator==(const CString& a, const char* b) { return a.s_ == (b ? b : ""); }
    friend bool operator!=(const CString& a, const CString& b) { return a.s_ != b.s_; }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    // Orders by unsigned byte value, case included: "Z" comes before "a", and byte 0xE9 after "z".
    friend bool operator<(const CString& a, const CString& b) { return a.s_ < b.s_; }

    // Extraction
    CString Left(int n) const;
    CString Right(int n) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;
    // start is taken by reference, so it must be a variable that the caller keeps between calls.
    CString Tokenize(const char* delims, int& start) const;

    // Search: -1 when absent
    int Find(char c, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char c) const;
    int FindOneOf(const char* set) const;

    // Changes
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& Trim();
    CString& Trim(char c);
    CString& Trim(const char* set);
    CString& TrimLeft();
    CString& TrimLeft(char c);
    CString& TrimLeft(const char* set);
    CString& TrimRight();
    CString& TrimRight(char c);
    CString& TrimRight(const char* set);
    int Replace(char from, char to);
    int Replace(const char* from, const char* to);
    int Remove(char c);
    int Insert(int index, char c);
    int Insert(int index, const char* s);
    int Delete(int index, int count = 1);

private:
    std::string s_;
};

inline CString operator+(const CString& a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}
inline CString operator+(const CString& a, const char* b) {
    CString r(a);
    r += b;
    return r;
}
inline CString operator+(const char* a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}
// An exact match for a char; otherwise the conversion to const char* would let pointer arithmetic
// compete for a + 'x'.
inline CString operator+(const CString& a, char b) {
    CString r(a);
    r += b;
    return r;
}
inline CString operator+(char a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

namespace plat {
// printf into a std::string, always in the "C" numeric locale.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string formatV(const char* fmt, va_list args);
// Case-insensitive compare of 8-bit text, as Windows sorts list items.
int compareNoCase(std::string_view a, std::string_view b);
// A CString does not convert implicitly to a string_view, so pass its str().
bool equalsNoCase(std::string_view a, std::string_view b);
}  // namespace plat
