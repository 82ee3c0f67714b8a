/*
 * Splits, reads, pads and wraps the text of cells, keeping no state between calls. splitDateTime
 * leaves the parts of a date as text, and partNumber turns one of them into an int. A long text is
 * wrapped by calling wrapPiece again on what starts at *next.
 */
#include "brastow/celltext.h"

#include <algorithm>
#include <cstring>

namespace brastow::celltext {

// "2024-03-15 10:30:45" gives "2024", "03", "15", "10", "30" and "45"; the blank after the day
// sets hasDate. A separator that does not close the current part is kept as its text.
DateTimeParts splitDateTime(std::string_view text) {
    DateTimeParts p;
    std::string* parts[] = {&p.year, &p.month, &p.day, &p.hour, &p.minute, &p.second};
    size_t part = 0;
    for (char c : text) {
        if (part >= 6) break;
        const bool closes = (part <= 1 && (c == '/' || c == '-')) || (part == 2 && c == ' ') || (part >= 3 && c == ':');
        if (closes) {
            if (part == 2) p.hasDate = true;
            ++part;
        } else {
            *parts[part] += c;
        }
    }
    return p;
}

int partNumber(std::string_view part) {
    int n = 0;
    for (char c : part) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        // Also keeps n from overflowing: at most 100000000 goes into the next step, which gives
        // 1000000009 at the highest.
        if (n > 100000000) break;  // no part of a date is this long
    }
    return n;
}

void fitInto(std::string& out, const char* text, size_t width, bool leftAligned) {
    const size_t length = strnlen(text, width);
    // text must not point into out, which is emptied before text is copied.
    out.clear();
    if (!leftAligned) out.append(width - length, ' ');
    out.append(text, length);
    if (leftAligned) out.append(width - length, ' ');
}

size_t wrapPiece(std::string_view text, size_t width, size_t* next) {
    width = std::max<size_t>(width, 1);
    auto lengthOf = [&](size_t end) {
        while (end > 0 && text[end - 1] == ' ') --end;
        return end;
    };
    size_t cut = text.size();
    if (text.size() > width) {
        cut = width;
        // The blank just past the width counts: the piece then fills it.
        size_t blank = text.find_last_of(' ', width);
        // "hello world" at width 8 is cut at the blank, 5, and goes on at 6. Where only blanks
        // come before the cut, as in "  abcdef" at width 4, the word is split instead, or the
        // piece would be empty.
        if (blank != std::string_view::npos && lengthOf(blank) > 0) cut = blank;
    }
    size_t after = cut;
    while (after < text.size() && text[after] == ' ') ++after;
    if (next) *next = after;
    return lengthOf(cut);
}

const char* monthName(int month) {
    static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    return month >= 1 && month <= 12 ? names[month - 1] : "??";
}

}  // namespace brastow::celltext
