#include "brastow/bookcalendar.h"

#include <cstdlib>

#include "bookprofile.h"

namespace {
// A calendar day `days` after t's, at a time of day. The fields go through
// the C library, so months, years and daylight-saving changes roll as it
// rolls them; moving by whole days keeps the time of day across a change.
CTime dayAt(const CTime& t, int days, int hour, int minute, int second) {
    return CTime(t.GetYear(), t.GetMonth(), t.GetDay() + days, hour, minute, second);
}

CTime movedDays(const CTime& t, int days) {
    return dayAt(t, days, t.GetHour(), t.GetMinute(), t.GetSecond());
}

// A day-of-week setting, written back as read. The step-back search needs a
// weekday that exists, so anything outside 1 to 7 counts as Sunday.
int weekDaySetting(const char* key) {
    long d = std::atol(brastow::bookprofile::getKept(key, "1"));
    return d >= 1 && d <= 7 ? static_cast<int>(d) : 1;
}

// The seven days from the latest day on or before `base` with weekday d.
void sevenDaysFrom(const CTime& base, int d, CTime* start, CTime* end) {
    int diff = d - base.GetDayOfWeek();
    if (diff > 0) diff -= 7;
    if (start) *start = dayAt(base, diff, 0, 0, 0);
    if (end) *end = dayAt(base, diff + 6, 23, 59, 59);
}

void currentPeriod(const char* key, CTime* start, CTime* end) {
    sevenDaysFrom(CTime::GetCurrentTime(), weekDaySetting(key), start, end);
}

BOOL overlapsCurrent(const char* key, const CTime& a, const CTime& b) {
    CTime start, end;
    currentPeriod(key, &start, &end);
    return a <= end && b >= start ? TRUE : FALSE;
}

// Whole weeks from `base` to just before its weekday on or before `next`
// (the same day a month or a year later).
void wholeWeeksTo(const CTime& base, const CTime& next, CTime* start, CTime* end) {
    // The month and year snaps keep both day settings in the profile,
    // although the period does not depend on them.
    weekDaySetting("WaterMonthDay");
    weekDaySetting("WaterWeekDay");
    CTime s = dayAt(base, 0, 0, 0, 0);
    CTime last = bookCalendar::bookCalendarsBackToWaterWeekDayEnd(s.GetDayOfWeek(), next);
    if (start) *start = s;
    if (end) *end = dayAt(last, -1, 23, 59, 59);
}
}  // namespace

void bookCalendar::bookCalendarsGetCurrentWeek(CTime* start, CTime* end) {
    currentPeriod("WaterWeekDay", start, end);
}

void bookCalendar::bookCalendarsGetCurrentMonth(CTime* start, CTime* end) {
    currentPeriod("WaterMonthDay", start, end);
}

void bookCalendar::bookCalendarsGetCurrentYear(CTime* start, CTime* end) {
    currentPeriod("WaterYearDay", start, end);
}

void bookCalendar::bookCalendarsGetNextWeek(CTime* start, CTime* end) {
    CTime s, e;
    bookCalendarsGetCurrentWeek(&s, &e);
    if (start) *start = movedDays(s, 7);
    if (end) *end = movedDays(e, 7);
}

void bookCalendar::bookCalendarsGetPreviousWeek(CTime* start, CTime* end) {
    CTime s, e;
    bookCalendarsGetCurrentWeek(&s, &e);
    if (start) *start = movedDays(s, -7);
    if (end) *end = movedDays(e, -7);
}

BOOL bookCalendar::bookCalendarsIsCurrentWeek(CTime start, CTime end) {
    return overlapsCurrent("WaterWeekDay", start, end);
}

BOOL bookCalendar::bookCalendarsIsCurrentMonth(CTime start, CTime end) {
    return overlapsCurrent("WaterMonthDay", start, end);
}

BOOL bookCalendar::bookCalendarsIsCurrentYear(CTime start, CTime end) {
    return overlapsCurrent("WaterYearDay", start, end);
}

CTime bookCalendar::bookCalendarsBackToWaterWeekDayEnd(int day, CTime time) {
    if (day < 1 || day > 7) day = 1;
    if (time.GetDayOfWeek() == day) return time;
    int back = (time.GetDayOfWeek() - day + 7) % 7;
    return dayAt(time, -back, 0, 0, 0);
}

void bookCalendar::snapWeek(CTime base, CTime* start, CTime* end) {
    sevenDaysFrom(base, weekDaySetting("WaterWeekDay"), start, end);
}

void bookCalendar::snapMonth(CTime base, CTime* start, CTime* end) {
    int month = base.GetMonth() + 1, year = base.GetYear();
    if (month > 12) { month = 1; ++year; }
    wholeWeeksTo(base, CTime(year, month, base.GetDay(), 23, 59, 59), start, end);
}

void bookCalendar::snapYear(CTime base, CTime* start, CTime* end) {
    wholeWeeksTo(base, CTime(base.GetYear() + 1, base.GetMonth(), base.GetDay(), 23, 59, 59), start, end);
}
