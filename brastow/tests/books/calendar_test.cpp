#include <gtest/gtest.h>

#include "brastow/bookcalendar.h"
#include "platform/profile.h"
#include "testsupport/testhome.h"

namespace {
CTime T(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return CTime(y, m, d, h, mi, s); }

std::string text(const CTime& t) { return t.Format("%a %Y-%m-%d %H:%M:%S").str(); }

void set(const char* key, const char* value) { WriteProfileString("brastow40", key, value); }

std::string setting(const char* key) {
    char buf[64];
    GetProfileString("brastow40", key, "<none>", buf, sizeof buf);
    return buf;
}

struct Period {
    CTime start, end;
};

Period currentWeek() {
    Period p;
    bookCalendar::bookCalendarsGetCurrentWeek(&p.start, &p.end);
    return p;
}
}  // namespace

TEST(WaterWeek, BeginsOnTheLatestWaterWeekDayAndRunsSevenWholeDays) {
    struct Case {
        const char* weekDay;  // nullptr: the setting is missing
        CTime now;
        CTime start, end;
    } cases[] = {
        // Wednesday, Sunday weeks: from the previous Sunday.
        {nullptr, T(2026, 1, 7, 9), T(2026, 1, 4), T(2026, 1, 10, 23, 59, 59)},
        // On the water week day itself the week begins that day.
        {"1", T(2026, 1, 4, 0, 0, 1), T(2026, 1, 4), T(2026, 1, 10, 23, 59, 59)},
        // Wednesday weeks on a Monday: five days back.
        {"4", T(2026, 1, 12, 18), T(2026, 1, 7), T(2026, 1, 13, 23, 59, 59)},
        // Across a month end and a year end.
        {"4", T(2026, 2, 2, 8), T(2026, 1, 28), T(2026, 2, 3, 23, 59, 59)},
        {"1", T(2026, 1, 1, 12), T(2025, 12, 28), T(2026, 1, 3, 23, 59, 59)},
        {"7", T(2025, 12, 31, 23, 59, 59), T(2025, 12, 27), T(2026, 1, 2, 23, 59, 59)},
        // A week across the start of daylight-saving time keeps whole days.
        {"1", T(2026, 3, 10, 9), T(2026, 3, 8), T(2026, 3, 14, 23, 59, 59)},
        // Outside 1 to 7 the day reads as Sunday.
        {"15", T(2026, 1, 7, 9), T(2026, 1, 4), T(2026, 1, 10, 23, 59, 59)},
        {"x", T(2026, 1, 7, 9), T(2026, 1, 4), T(2026, 1, 10, 23, 59, 59)},
    };
    for (const auto& c : cases) {
        if (c.weekDay) set("WaterWeekDay", c.weekDay);
        testsupport::setNow(c.now.GetYear(), c.now.GetMonth(), c.now.GetDay(), c.now.GetHour(), c.now.GetMinute(),
                            c.now.GetSecond());
        Period p = currentWeek();
        EXPECT_EQ(text(p.start), text(c.start)) << text(c.now);
        EXPECT_EQ(text(p.end), text(c.end)) << text(c.now);
        // The day setting is kept in the profile as it was read.
        EXPECT_EQ(setting("WaterWeekDay"), c.weekDay ? c.weekDay : "1");
    }
}

TEST(WaterWeek, NextAndPreviousMoveBothEndsByAWeekKeepingTheTimeOfDay) {
    testsupport::setNow(2026, 3, 4, 9);  // the week of Sunday 1 March; DST begins on the 8th
    CTime start, end;
    bookCalendar::bookCalendarsGetNextWeek(&start, &end);
    EXPECT_EQ(text(start), text(T(2026, 3, 8)));
    EXPECT_EQ(text(end), text(T(2026, 3, 14, 23, 59, 59)));
    bookCalendar::bookCalendarsGetPreviousWeek(&start, &end);
    EXPECT_EQ(text(start), text(T(2026, 2, 22)));
    EXPECT_EQ(text(end), text(T(2026, 2, 28, 23, 59, 59)));

    CTime only = T(2000, 1, 1);
    bookCalendar::bookCalendarsGetNextWeek(nullptr, &only);
    EXPECT_EQ(text(only), text(T(2026, 3, 14, 23, 59, 59)));
    bookCalendar::bookCalendarsGetPreviousWeek(&only, nullptr);
    EXPECT_EQ(text(only), text(T(2026, 2, 22)));
}

TEST(WaterWeek, MonthAndYearPeriodsAreSevenDaysFromTheirOwnDaySettings) {
    set("WaterMonthDay", "2");
    set("WaterYearDay", "6");
    CTime start, end;
    bookCalendar::bookCalendarsGetCurrentMonth(&start, &end);  // now: Wednesday 7 January 2026
    EXPECT_EQ(text(start), text(T(2026, 1, 5)));
    EXPECT_EQ(text(end), text(T(2026, 1, 11, 23, 59, 59)));
    bookCalendar::bookCalendarsGetCurrentYear(&start, &end);
    EXPECT_EQ(text(start), text(T(2026, 1, 2)));
    EXPECT_EQ(text(end), text(T(2026, 1, 8, 23, 59, 59)));
    EXPECT_EQ(setting("WaterWeekDay"), "<none>");
}

TEST(WaterWeek, IsCurrentWhenTheRangeOverlapsTheWeekWithBothEndsIncluded) {
    // The current week is Sunday 4 to Saturday 10 January 2026.
    struct Case {
        CTime a, b;
        BOOL current;
    } cases[] = {
        {T(2025, 12, 1), T(2026, 1, 4), TRUE},               // ends exactly at its start
        {T(2025, 12, 1), T(2026, 1, 3, 23, 59, 59), FALSE},  // one second before
        {T(2026, 1, 10, 23, 59, 59), T(2026, 2, 1), TRUE},   // begins at its last second
        {T(2026, 1, 11), T(2026, 2, 1), FALSE},
        {T(2026, 1, 6), T(2026, 1, 6, 12), TRUE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bookCalendar::bookCalendarsIsCurrentWeek(c.a, c.b), c.current) << text(c.a) << " " << text(c.b);

    set("WaterMonthDay", "5");  // Thursday 1 to Wednesday 7 January
    EXPECT_TRUE(bookCalendar::bookCalendarsIsCurrentMonth(T(2025, 12, 1), T(2026, 1, 1)));
    EXPECT_FALSE(bookCalendar::bookCalendarsIsCurrentMonth(T(2026, 1, 8), T(2026, 1, 9)));
    EXPECT_TRUE(bookCalendar::bookCalendarsIsCurrentYear(T(2026, 1, 9), T(2026, 1, 9)));
}

TEST(WaterWeek, BackToAWeekDayKeepsATimeOnThatDayElseStepsBackToMidnight) {
    CTime wednesday = T(2026, 1, 7, 15, 30);
    EXPECT_EQ(text(bookCalendar::bookCalendarsBackToWaterWeekDayEnd(4, wednesday)), text(wednesday));
    EXPECT_EQ(text(bookCalendar::bookCalendarsBackToWaterWeekDayEnd(4, T(2026, 1, 9, 15, 30))), text(T(2026, 1, 7)));
    EXPECT_EQ(text(bookCalendar::bookCalendarsBackToWaterWeekDayEnd(6, T(2026, 1, 1, 8))), text(T(2025, 12, 26)));
    // A day that does not exist counts as Sunday instead of searching for ever.
    EXPECT_EQ(text(bookCalendar::bookCalendarsBackToWaterWeekDayEnd(9, wednesday)), text(T(2026, 1, 4)));
}

TEST(WaterPeriods, SnapsToWholeWeeksFromTheChangedDate) {
    struct Case {
        void (*snap)(CTime, CTime*, CTime*);
        CTime base;
        CTime start, end;
    } cases[] = {
        {bookCalendar::snapMonth, T(2026, 1, 7, 13), T(2026, 1, 7), T(2026, 2, 3, 23, 59, 59)},
        // 4 March is a Wednesday too: four whole weeks.
        {bookCalendar::snapMonth, T(2026, 2, 4), T(2026, 2, 4), T(2026, 3, 3, 23, 59, 59)},
        // Across a year end.
        {bookCalendar::snapMonth, T(2025, 12, 31), T(2025, 12, 31), T(2026, 1, 27, 23, 59, 59)},
        // 31 February rolls over to 3 March.
        {bookCalendar::snapMonth, T(2026, 1, 31), T(2026, 1, 31), T(2026, 2, 27, 23, 59, 59)},
        {bookCalendar::snapYear, T(2026, 1, 7), T(2026, 1, 7), T(2027, 1, 5, 23, 59, 59)},
        // 29 February 2029 rolls over to 1 March.
        {bookCalendar::snapYear, T(2028, 2, 29), T(2028, 2, 29), T(2029, 2, 26, 23, 59, 59)},
        {bookCalendar::snapWeek, T(2026, 1, 1, 12), T(2025, 12, 28), T(2026, 1, 3, 23, 59, 59)},
    };
    for (const auto& c : cases) {
        CTime start, end;
        c.snap(c.base, &start, &end);
        EXPECT_EQ(text(start), text(c.start)) << text(c.base);
        EXPECT_EQ(text(end), text(c.end)) << text(c.base);
    }
    // The month and year snaps keep both day settings in the profile.
    EXPECT_EQ(setting("WaterMonthDay"), "1");
    EXPECT_EQ(setting("WaterWeekDay"), "1");
}
