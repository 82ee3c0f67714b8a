/*
 * Works out periods of whole weeks and moves them in and out of a pair of date controls. A period
 * runs from midnight of its first day to 23:59:59 of its last. The current, next and previous
 * periods count from now and start on a weekday held in the profile; the snaps count from the date
 * in the control that changed, then write both controls. Nothing is cached here, so a changed
 * setting takes effect on the next call.
 */
#include "brastow/bookcalendar.h"

#include <cstdlib>

#include "bookprofile.h"
#include "platform/commoncontrols.h"
#include "platform/winapi.h"

namespace {
// A calendar day `days` after t's, at a time of day. The fields go through
// the C library, so months, years and daylight-saving changes roll as it
// rolls them; moving by whole days keeps the time of day across a change.
CTime dayAt(const CTime& t, int days, int hour, int minute, int second) {
    return CTime(t.GetYear(), t.GetMonth(), t.GetDay() + days, hour, minute, second);
}

// The time of day is carried over, so an end at 23:59:59 stays at 23:59:59 in the moved week.
CTime movedDays(const CTime& t, int days) { return dayAt(t, days, t.GetHour(), t.GetMinute(), t.GetSecond()); }

// A day-of-week setting, written back as read. The step-back search needs a
// weekday that exists, so anything outside 1 to 7 counts as Sunday.
int weekDaySetting(const char* key) {
    // Text out of range stays in the profile as it is: a stored 9 is written back as 9 and only
    // counts as 1 here, while a missing key is stored as 1.
    long d = std::atol(brastow::bookprofile::getKept(key, "1"));
    return d >= 1 && d <= 7 ? static_cast<int>(d) : 1;
}

// Gives the seven days holding now, from the weekday stored under the key; the week, month and
// year callers differ only in the key they pass.
void currentPeriod(const char* key, CTime* start, CTime* end) {
    bookCalendar::bookCalendarsGetWeekOf(weekDaySetting(key), CTime::GetCurrentTime(), start, end);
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
    // From Wednesday 15 January 2025, next is Saturday 15 February; stepping back to a Wednesday
    // gives 12 February, so the period ends on 11 February, after 28 days.
    CTime last = bookCalendar::bookCalendarsBackToWaterWeekDayEnd(s.GetDayOfWeek(), next);
    if (start) *start = s;
    if (end) *end = dayAt(last, -1, 23, 59, 59);
}
}  // namespace

void bookCalendar::bookCalendarsGetCurrentWeek(CTime* start, CTime* end) { currentPeriod("WaterWeekDay", start, end); }

void bookCalendar::bookCalendarsGetCurrentMonth(CTime* start, CTime* end) {
    currentPeriod("WaterMonthDay", start, end);
}

void bookCalendar::bookCalendarsGetCurrentYear(CTime* start, CTime* end) { currentPeriod("WaterYearDay", start, end); }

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

// A time already on the wanted weekday comes back unchanged, time of day included; otherwise the
// result is at midnight. For day 2 and a Thursday (5), back is (5 - 2 + 7) % 7 = 3, which lands on
// Monday.
CTime bookCalendar::bookCalendarsBackToWaterWeekDayEnd(int day, CTime time) {
    if (day < 1 || day > 7) day = 1;
    if (time.GetDayOfWeek() == day) return time;
    int back = (time.GetDayOfWeek() - day + 7) % 7;
    return dayAt(time, -back, 0, 0, 0);
}

void bookCalendar::bookCalendarsGetWeekOf(int day, CTime base, CTime* start, CTime* end) {
    if (day < 1 || day > 7) day = 1;
    int diff = day - base.GetDayOfWeek();
    // A start weekday later than base's belongs to the week before: for day 7 and a Wednesday (4),
    // diff goes from 3 to -4, so the week runs from the Saturday before base to the Friday after
    // it.
    if (diff > 0) diff -= 7;
    if (start) *start = dayAt(base, diff, 0, 0, 0);
    if (end) *end = dayAt(base, diff + 6, 23, 59, 59);
}

void bookCalendar::snapWeek(CTime base, CTime* start, CTime* end) {
    bookCalendarsGetWeekOf(weekDaySetting("WaterWeekDay"), base, start, end);
}

void bookCalendar::snapMonth(CTime base, CTime* start, CTime* end) {
    int month = base.GetMonth() + 1, year = base.GetYear();
    // Months run from 1 to 12, so a December base moves to January of the next year.
    if (month > 12) {
        month = 1;
        ++year;
    }
    wholeWeeksTo(base, CTime(year, month, base.GetDay(), 23, 59, 59), start, end);
}

void bookCalendar::snapYear(CTime base, CTime* start, CTime* end) {
    wholeWeeksTo(base, CTime(base.GetYear() + 1, base.GetMonth(), base.GetDay(), 23, 59, 59), start, end);
}

// ---- The controls --------------------------------------------------------------------------

namespace {
// Month calendars and date-time pickers share these messages.
constexpr UINT kGetDate = 0x1001;   // MCM_GETCURSEL, DTM_GETSYSTEMTIME
constexpr UINT kSetDate = 0x1002;   // MCM_SETCURSEL, DTM_SETSYSTEMTIME with GDT_VALID
constexpr UINT kSetToday = 0x100C;  // MCM_SETTODAY

void sendTime(HWND control, UINT message, const CTime& t) {
    if (!control) return;
    SYSTEMTIME st{};
    t.GetAsSystemTime(st);
    SendMessage(control, message, 0, reinterpret_cast<LPARAM>(&st));
}

bool readDay(HWND control, int hour, int minute, int second, CTime* out) {
    if (!control || !out) return false;
    SYSTEMTIME st{};
    SendMessage(control, kGetDate, 0, reinterpret_cast<LPARAM>(&st));
    // The zeroed st keeps year 0 when the window does not answer. The output is then left
    // untouched, and callers rely on that to keep their defaults.
    if (st.wYear == 0) return false;  // not a date control
    *out = CTime(st.wYear, st.wMonth, st.wDay, hour, minute, second);
    return true;
}

// The date the snaps work from: the changed control's, else now.
CTime snapBase(HWND from, HWND to, HWND changed) {
    // Both begin as now because a control that gives no date leaves its value as it was.
    CTime start = CTime::GetCurrentTime(), end = start;
    bookCalendar::bookSQLCalendarsGet(from, to, &start, &end);
    if (changed == from) return start;
    if (changed == to) return end;
    return CTime::GetCurrentTime();
}

void snapControls(HWND from, HWND to, HWND changed, void (*period)(CTime, CTime*, CTime*)) {
    if (!from || !to || !changed) return;
    CTime start, end;
    // The base is read before either control is written, since writing replaces the date the
    // period counts from.
    period(snapBase(from, to, changed), &start, &end);
    bookCalendar::bookSQLCalendarsSet(from, to, start, end);
}

bool switchedOn(const char* key) {
    CString text = brastow::bookprofile::get(key, "0");
    return !text.IsEmpty() && std::atol(text) > 0;
}

void setPeriod(HWND from, HWND to, void (*period)(CTime*, CTime*)) {
    CTime start, end;
    period(&start, &end);
    bookCalendar::bookSQLCalendarsSet(from, to, start, end);
}
}  // namespace

// The times of day are set here to the first and last second of the days, whatever the caller
// passed.
void bookCalendar::bookSQLCalendarsSet(HWND from, HWND to, CTime start, CTime end) {
    sendTime(from, kSetDate, dayAt(start, 0, 0, 0, 0));
    sendTime(to, kSetDate, dayAt(end, 0, 23, 59, 59));
}

void bookCalendar::bookSQLCalendarsGet(HWND from, HWND to, CTime* start, CTime* end) {
    readDay(from, 0, 0, 0, start);
    readDay(to, 23, 59, 59, end);
}

void bookCalendar::bookSQLCalendarsSetStartToday(HWND control) {
    CTime start, end;
    bookCalendarsGetCurrentWeek(&start, &end);
    sendTime(control, kSetDate, start);
}

void bookCalendar::bookCalendarsSetCurrentWeek(HWND from, HWND to) { setPeriod(from, to, bookCalendarsGetCurrentWeek); }
void bookCalendar::bookCalendarsSetNextWeek(HWND from, HWND to) { setPeriod(from, to, bookCalendarsGetNextWeek); }
void bookCalendar::bookCalendarsSetPreviousWeek(HWND from, HWND to) {
    setPeriod(from, to, bookCalendarsGetPreviousWeek);
}
void bookCalendar::bookCalendarsSetCurrentMonth(HWND from, HWND to) {
    setPeriod(from, to, bookCalendarsGetCurrentMonth);
}
void bookCalendar::bookCalendarsSetCurrentYear(HWND from, HWND to) { setPeriod(from, to, bookCalendarsGetCurrentYear); }

void bookCalendar::bookCalendarsSnapToWeek(HWND from, HWND to, HWND changed) {
    snapControls(from, to, changed, snapWeek);
}
void bookCalendar::bookCalendarsSnapToMonth(HWND from, HWND to, HWND changed) {
    snapControls(from, to, changed, snapMonth);
}
void bookCalendar::bookCalendarsSnapToYear(HWND from, HWND to, HWND changed) {
    snapControls(from, to, changed, snapYear);
}

// The first switch found on wins, week before month before year; with none on, the controls keep
// their dates.
void bookCalendar::bookCalendarsSyncCalendars(HWND from, HWND to, HWND changed) {
    if (switchedOn("CalUsingWeek"))
        bookCalendarsSnapToWeek(from, to, changed);
    else if (switchedOn("CalUsingMonth"))
        bookCalendarsSnapToMonth(from, to, changed);
    else if (switchedOn("CalUsingYear"))
        bookCalendarsSnapToYear(from, to, changed);
}

void bookCalendar::bookCalendarsSnapToUoMWeek(HWND from, HWND to, UINT which) {
    // A value of which outside 1 to 3 leaves both dates at now.
    CTime start = CTime::GetCurrentTime(), end = start;
    if (which == 1) bookCalendarsGetCurrentWeek(&start, &end);
    if (which == 2) bookCalendarsGetNextWeek(&start, &end);
    if (which == 3) bookCalendarsGetPreviousWeek(&start, &end);
    bookSQLCalendarsSet(from, to, start, end);
    sendTime(from, kSetToday, start);
    sendTime(to, kSetToday, end);
    // This comes last because it reads the start just set: a month or year snap that is switched
    // on replaces the week's end with one counted from that start.
    bookCalendarsSyncCalendars(from, to, from);
}
