// MfcSQL: the number and date text of query cells.
#include <cstdlib>

#include "brastow/celltext.h"
#include "brastow/mfcsql.h"
#include "platform/number.h"

// Rounds the value through its own text: the number is formatted, read back into *value, then laid
// out in the text. With 3.14159, decimals 2, numberWidth 6, textWidth 8, dollar and parens set,
// *value becomes 3.14 and the text "($    3.14)"; the signs come on top of textWidth. A zero
// textWidth leaves both untouched.
LONG MfcSQL::MfcSQLFormatDecimalPlace(CString* text, int numberWidth, UINT textWidth, double* value, int decimals,
                                      int dollar, int parens) {
    if (textWidth == 0) return S_OK;
    // Set before the null check, so an empty text with no value still shows "0.0".
    if (text && text->IsEmpty()) *text = "0.0";
    if (!value) return S_OK;
    // The one rounding of the system; a width pads as printf's "%N.Mf" would
    // (a negative one on the right).
    std::string number = plat::formatFixed(*value, decimals < 0 ? 0 : decimals);
    const size_t pad = static_cast<size_t>(numberWidth < 0 ? -numberWidth : numberWidth);
    if (number.size() < pad) {
        if (numberWidth > 0)
            number.insert(0, pad - number.size(), ' ');
        else
            number.append(pad - number.size(), ' ');
    }
    *value = std::strtod(number.c_str(), nullptr);
    // A null text still gets the rounding of *value done.
    if (text) {
        std::string field = number;
        if (field.size() < textWidth) field.insert(0, textWidth - field.size(), ' ');
        *text = CString(std::string(parens ? "(" : "") + (dollar ? "$" : "") + field + (parens ? ")" : ""));
    }
    return S_OK;
}

// Pads on the left only and never cuts: "42" at width 5 becomes "   42", while a longer text stays
// whole.
LONG MfcSQL::MfcSQLFormatNumber(CString* text, UINT width) {
    if (text && static_cast<UINT>(text->GetLength()) < width)
        text->Insert(0, CString(' ', static_cast<int>(width - static_cast<UINT>(text->GetLength()))));
    return S_OK;
}

// An empty text fails before the time is touched; wDayOfWeek and wMilliseconds keep the caller's
// values.
LONG MfcSQL::ConvertCStringToSYSTEMTIMEDate(CString text, SYSTEMTIME* time) {
    if (text.IsEmpty()) return E_UNEXPECTED;
    if (time) {
        using brastow::celltext::partNumber;
        const brastow::celltext::DateTimeParts p = brastow::celltext::splitDateTime(text.str());
        time->wYear = static_cast<WORD>(partNumber(p.year));
        time->wMonth = static_cast<WORD>(partNumber(p.month));
        time->wDay = static_cast<WORD>(partNumber(p.day));
        time->wHour = static_cast<WORD>(partNumber(p.hour));
        time->wMinute = static_cast<WORD>(partNumber(p.minute));
        time->wSecond = static_cast<WORD>(partNumber(p.second));
    }
    return S_OK;
}
