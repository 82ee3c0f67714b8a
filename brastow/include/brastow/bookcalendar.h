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

    // The periods around a date that the snaps set.
    static void snapWeek(CTime base, CTime* start, CTime* end);
    static void snapMonth(CTime base, CTime* start, CTime* end);
    static void snapYear(CTime base, CTime* start, CTime* end);
};
