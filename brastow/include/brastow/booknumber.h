// Number formatting and rounding of the book: the formatters that pages of
// every library use to show amounts and to write them into SQL. They use no
// state of a book, so they are static; `book` inherits them, and code without
// a book calls them on this class.
#pragma once
#include <string>

#include "platform/cstring.h"
#include "platform/handles.h"
#include "platform/types.h"

class bookNumber {
public:
    // Rounds *value to `decimals` places (exact halves away from zero) and
    // gives its text right-aligned in `fieldWidth` characters. `width` is the
    // smallest width of the number itself (negative: padded on the right);
    // `sign` takes no part. A field width of 0 changes nothing; an empty
    // text becomes "0.0" first. S_OK always.
    static LONG FormatDecimalPlace(CString* text, int width, int sign, int decimals, UINT fieldWidth, double* value);
    // A typed amount: optional blanks, one leading sign, digits with at most
    // one point (at least one digit), optional blanks.
    static BOOL IsDecimalValid(const char* text);
    // Rounds up (towards +infinity) to `decimals` places; *dropped gets the
    // part below the last place (negative for a negative value).
    static double dbRoundCeil(double value, int decimals, double* dropped);
    // dbRoundCeil, and its text with `decimals` places when text is given.
    static double dbRoundDoubleRoundCeil(double value, int decimals, CString* text, int unused);
    // Rounds an entered value in place and gives its text without leading blanks.
    static CString dbEntryValidate(double* value, int width, int decimals, HWND unused);
};

namespace brastow {

// A whole number as its decimal text ("-12"), as SQL and messages take it.
inline CString numberText(LONG value) { return CString(std::to_string(value)); }

}  // namespace brastow
