// Time texts: the time of day of a year-first date-time text, such texts as
// SYSTEMTIMEs, and the fixed-width decimal text of bill and rate names. They
// read no table.
#include <array>
#include <cstdlib>
#include <string>

#include "brastow/booknumber.h"
#include "platform/clock.h"
#include "platform/number.h"
#include "quillard/datetext.h"
#include "quillard/kestranecdatabase.h"

namespace {

WORD partValue(const std::string& part) { return static_cast<WORD>(std::atol(part.c_str())); }

// The fields of a text into a SYSTEMTIME; the day of the week is left.
void fill(const CString& text, SYSTEMTIME* out) {
    const std::array<std::string, 6> p = quillard::splitDateTime(text.str());
    out->wYear = partValue(p[0]);
    out->wMonth = partValue(p[1]);
    out->wDay = partValue(p[2]);
    out->wHour = partValue(p[3]);
    out->wMinute = partValue(p[4]);
    out->wSecond = partValue(p[5]);
    out->wMilliseconds = 0;
}

}  // namespace

LONG kestraneCDatabase::ScheduleFormatTime(const char* text, CString* out) {
    const std::array<std::string, 6> p = quillard::splitDateTime(text ? text : "");
    if (out) *out = CString(p[3] + ":" + p[4] + ":" + p[5]);
    return 0;
}

LONG kestraneCDatabase::FormatTime(const char* text, CString* out) { return ScheduleFormatTime(text, out); }

LONG kestraneCDatabase::ConvertCStringToSYSTEMTIME(CString text, SYSTEMTIME* out) {
    SYSTEMTIME today;
    GetLocalTime(&today);
    SYSTEMTIME time{};
    time.wYear = today.wYear;
    time.wMonth = today.wMonth;
    time.wDay = today.wDay;
    if (text.IsEmpty()) return 0;
    const std::array<std::string, 6> p = quillard::splitDateTime(text.str());
    time.wHour = partValue(p[3]);
    time.wMinute = partValue(p[4]);
    time.wSecond = partValue(p[5]);
    if (out) *out = time;
    return 0;
}

LONG kestraneCDatabase::ConvertCStringTimeToSYSTEMTIMEDate(CString startText, CString endText, SYSTEMTIME* start,
                                                           SYSTEMTIME* end) {
    if (!start || !end) return E_UNEXPECTED;
    fill(startText, start);
    fill(endText, end);
    return 0;
}

CString kestraneCDatabase::FormatDecimal(double value, int, int, LONG width) {
    if (width < 1) width = 10;
    int point = 0, sign = 0;
    _fcvt(value, static_cast<int>(width), &point, &sign);
    CString text;
    double shown = value;
    bookNumber::FormatDecimalPlace(&text, point > 0 ? point : 0, 0, 2, static_cast<UINT>(width), &shown);
    return text;
}
