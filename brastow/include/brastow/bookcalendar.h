// The water calendars of the book: the current, next and previous water
// week, the month and year periods, and the snapping of a pair of date
// controls (month calendars or date-time pickers) to them. They use no state
// of a book, only the settings and the controls given, so they are static;
// `book` inherits them.
//
// Days of the week are 1 (Sunday) to 7 (Saturday). The day settings
// "WaterWeekDay", "WaterMonthDay" and "WaterYearDay" (default "1") are
// written back when read; a value outside 1 to 7 reads as 1.
#pragma once
#include "platform/ctime.h"
#include "platform/handles.h"
#include "platform/types.h"

class bookCalendar {
public:
    // Periods. The current ones need both pointers; next and previous skip a null one.
    static void bookCalendarsGetCurrentWeek(CTime* start, CTime* end);
    static void bookCalendarsGetNextWeek(CTime* start, CTime* end);
    static void bookCalendarsGetPreviousWeek(CTime* start, CTime* end);
    // Seven-day periods beginning on "WaterMonthDay" and "WaterYearDay".
    static void bookCalendarsGetCurrentMonth(CTime* start, CTime* end);
    static void bookCalendarsGetCurrentYear(CTime* start, CTime* end);
    // TRUE when start..end overlaps the current period (both ends included).
    static BOOL bookCalendarsIsCurrentWeek(CTime start, CTime end);
    static BOOL bookCalendarsIsCurrentMonth(CTime start, CTime end);
    static BOOL bookCalendarsIsCurrentYear(CTime start, CTime end);
    // The time itself when its day has that weekday, else the latest earlier
    // day with it at 00:00:00.
    static CTime bookCalendarsBackToWaterWeekDayEnd(int day, CTime time);
    // The seven days from the latest day on or before `base` with weekday
    // `day` (outside 1 to 7: Sunday), 00:00:00 to 23:59:59; no setting read.
    // Either pointer may be null.
    static void bookCalendarsGetWeekOf(int day, CTime base, CTime* start, CTime* end);

    // The controls. Each takes the from-control and the to-control; a null
    // window is skipped. The Set operations write the matching period.
    static void bookCalendarsSetCurrentWeek(HWND from, HWND to);
    static void bookCalendarsSetNextWeek(HWND from, HWND to);
    static void bookCalendarsSetPreviousWeek(HWND from, HWND to);
    static void bookCalendarsSetCurrentMonth(HWND from, HWND to);
    static void bookCalendarsSetCurrentYear(HWND from, HWND to);
    // Snaps by the first of "CalUsingWeek", "CalUsingMonth" and
    // "CalUsingYear" (default "0") above 0; none: nothing changes.
    static void bookCalendarsSyncCalendars(HWND from, HWND to, HWND changed);
    // Both controls to the period around the changed control's date (today's
    // when `changed` is neither): the water week holding it, or whole weeks
    // from it to just before the same day a month or a year later.
    static void bookCalendarsSnapToWeek(HWND from, HWND to, HWND changed);
    static void bookCalendarsSnapToMonth(HWND from, HWND to, HWND changed);
    static void bookCalendarsSnapToYear(HWND from, HWND to, HWND changed);
    // 1 the current, 2 the next, 3 the previous water week (else today),
    // also marked as the calendars' today; then kept in step.
    static void bookCalendarsSnapToUoMWeek(HWND from, HWND to, UINT which);
    static void bookCalendarsSnapToUoMMonth(HWND, HWND, UINT) {}
    static void bookCalendarsSnapToUoMYear(HWND, HWND, UINT) {}
    // The start's day at 00:00:00 into `from`, the end's at 23:59:59 into `to`.
    static void bookSQLCalendarsSet(HWND from, HWND to, CTime start, CTime end);
    // The controls' days, the start at 00:00:00 and the end at 23:59:59; a
    // missing window or pointer, or a control that gives no date, leaves that side.
    static void bookSQLCalendarsGet(HWND from, HWND to, CTime* start, CTime* end);
    // The current water week's first day into the control.
    static void bookSQLCalendarsSetStartToday(HWND control);

    // The periods around a date that the snaps set.
    static void snapWeek(CTime base, CTime* start, CTime* end);
    static void snapMonth(CTime base, CTime* start, CTime* end);
    static void snapYear(CTime base, CTime* start, CTime* end);
};
