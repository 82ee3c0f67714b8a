// Reading the text of query cells: the one split of a date-time field into
// its six parts, shared by the engine's date conversions and date forms.
#pragma once
#include <string>
#include <string_view>

namespace brastow::celltext {

// "yyyy-mm-dd hh:mm:ss[.fff]" ("/" also between the date parts): year and
// month end at "/" or "-", the day at a blank, hours and minutes at ":", the
// seconds at ":" or the end (what follows that ":" is dropped). The part in
// which the text ends keeps what it has; later parts stay empty.
struct DateTimeParts {
    std::string year, month, day, hour, minute, second;
    bool hasDate = false;  // the day was closed by a blank
};

DateTimeParts splitDateTime(std::string_view text);

// The leading decimal digits of a part as a number; 0 when it has none.
int partNumber(std::string_view part);

// text cut to width characters and padded with blanks to it, on the right
// (left-aligned) or on the left.
void fitInto(std::string& out, const char* text, size_t width, bool leftAligned);

// The first piece of a text wrapped at `width` characters (at least 1): it
// ends at the last blank that fits, or at a blank just past the width, when
// the piece keeps some text; else it is cut at the width. Answers the
// piece's length less its trailing blanks; `next` is where the following
// piece starts, past the blanks.
size_t wrapPiece(std::string_view text, size_t width, size_t* next);

// "January" to "December" for 1 to 12, "??" for any other number.
const char* monthName(int month);

}  // namespace brastow::celltext
