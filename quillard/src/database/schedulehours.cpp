// The hours of a schedule's window and the time texts the schedule lists
// carry. A length is taken from the calendar dates and the seconds of the
// day of its two ends, never from two local times, so the hours of a window
// do not change on a daylight-saving day.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "quillard/datetext.h"
#include "quillard/kestranecdatabase.h"

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t civilDays(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

int64_t secondsOf(const SYSTEMTIME& t) {
    return civilDays(t.wYear, t.wMonth, t.wDay) * 86400 + t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
}

std::string twoDigits(int64_t n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(n));
    return buffer;
}

// "hour:minute:second" read into the time fields; a part not there is 0.
void readTime(const std::string& text, SYSTEMTIME* out) {
    std::string part[3];
    int field = 0;
    for (char c : text) {
        if (c == ':' && field < 2)
            ++field;
        else
            part[field] += c;
    }
    out->wHour = static_cast<WORD>(std::atol(part[0].c_str()));
    out->wMinute = static_cast<WORD>(std::atol(part[1].c_str()));
    out->wSecond = static_cast<WORD>(std::atol(part[2].c_str()));
}

}  // namespace

LONG kestraneCDatabase::ScheduleCalcHours(SYSTEMTIME start, SYSTEMTIME end, double* hours, CString* text) {
    const int64_t span = secondsOf(end) - secondsOf(start);
    if (hours) *hours = static_cast<double>(span) / 3600.0;
    if (text) {
        const int64_t whole = span < 0 ? -span : span;
        *text += CString((span < 0 ? "-" : "") + twoDigits(whole / 3600) + ":" + twoDigits((whole / 60) % 60) + ":" +
                         twoDigits(whole % 60));
    }
    return 0;
}

LONG kestraneCDatabase::ScheduleCalcHours(CString startText, CString endText, double* hours, CString* text) {
    return ScheduleCalcHours(startText, endText, hours, text, nullptr, nullptr);
}

LONG kestraneCDatabase::ScheduleCalcHours(CString startText, CString endText, double* hours, CString* text,
                                          SYSTEMTIME* startOut, SYSTEMTIME* endOut) {
    SYSTEMTIME today;
    GetLocalTime(&today);
    SYSTEMTIME start{};
    start.wYear = today.wYear;
    start.wMonth = today.wMonth;
    start.wDay = today.wDay;
    SYSTEMTIME end = start;
    if (!startText.IsEmpty()) {
        readTime(startText.str(), &start);
        if (startOut) *startOut = start;
    }
    if (!endText.IsEmpty()) {
        readTime(endText.str(), &end);
        if (endOut) *endOut = end;
    }
    return ScheduleCalcHours(start, end, hours, text);
}

LONG kestraneCDatabase::ConvertCStringTimeToSYSTEMTIME(CString startText, CString endText, SYSTEMTIME* start,
                                                       SYSTEMTIME* end) {
    return ScheduleCalcHours(startText, endText, nullptr, nullptr, start, end);
}

LONG kestraneCDatabase::ScheduleCalcDateShort(CString first, CString second, double*, CString*, SYSTEMTIME* firstOut,
                                              SYSTEMTIME* secondOut) {
    return ConvertCStringTimeToSYSTEMTIMEDate(first, second, firstOut, secondOut);
}

LONG kestraneCDatabase::ScheduleFormatDateShort(const char* text, CString* out) {
    const auto p = quillard::splitDateTime(text ? text : "");
    if (out) *out = CString(p[1] + "/" + p[2] + "/" + p[0] + " " + p[3] + ":" + p[4] + ":" + p[5]);
    return 0;
}
