// The water calendars on a pair of month calendars and a date-time picker.
#include <gtest/gtest.h>

#include "brastow/bookcalendar.h"
#include "platform/mfc.h"
#include "platform/profile.h"
#include "testsupport/desktop.h"

namespace {
// Handles no message, so the dialog adds no behaviour of its own and the dates change only through
// the calls a test makes.
INT_PTR CALLBACK quiet(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Leaves out the time fields, so comparisons made with it are by day only.
std::string day(const SYSTEMTIME& st) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", st.wYear, st.wMonth, st.wDay);
    return buf;
}

std::string text(const CTime& t) { return t.Format("%Y-%m-%d %H:%M:%S").str(); }

class Calendars : public ::testing::Test {
protected:
    void SetUp() override {
        d = testsupport::Dialog(
            CreateDialogParam(GetModuleHandle("booktests"), MAKEINTRESOURCE(200), nullptr, quiet, 0));
        ASSERT_TRUE(d);
        ShowWindow(d.hwnd(), SW_SHOW);
        from = d.control(1032);
        to = d.control(1033);
    }
    // Reads the dates back from the controls, start then end, so a test sees what was really set
    // in them.
    std::string period() const { return day(d.date(1032)) + " " + day(d.date(1033)); }
    static void set(const char* key, const char* value) { WriteProfileString("brastow40", key, value); }

    testsupport::TestDesktop desk;
    testsupport::Dialog d;
    HWND from = nullptr, to = nullptr;
};
}  // namespace

TEST_F(Calendars, SetAndGetUseWholeDays) {
    // The hours given here are lost on the way: reading back gives midnight for the start and the
    // last second of the day for the end.
    bookCalendar::bookSQLCalendarsSet(from, to, CTime(2026, 1, 4, 15, 0, 0), CTime(2026, 1, 10, 8, 0, 0));
    EXPECT_EQ(period(), "2026-01-04 2026-01-10");
    CTime start, end;
    bookCalendar::bookSQLCalendarsGet(from, to, &start, &end);
    EXPECT_EQ(text(start), "2026-01-04 00:00:00");
    EXPECT_EQ(text(end), "2026-01-10 23:59:59");

    // A missing window or pointer leaves that side alone.
    CTime kept(2000, 1, 1, 12, 0, 0);
    // An untouched copy to compare with, since kept is passed for the side whose window is
    // missing.
    CTime other = kept;
    bookCalendar::bookSQLCalendarsGet(nullptr, to, &kept, nullptr);
    EXPECT_EQ(kept, other);
    // The start window is null, so the year 2000 date goes nowhere and only the end moves.
    bookCalendar::bookSQLCalendarsSet(nullptr, to, kept, CTime(2026, 2, 1, 0, 0, 0));
    EXPECT_EQ(period(), "2026-01-04 2026-02-01");

    // A date-time picker answers the same messages.
    HWND picker = d.control(1034);
    // The end window is null, so the empty CTime is not put in a control.
    bookCalendar::bookSQLCalendarsSet(picker, nullptr, CTime(2026, 3, 9, 10, 0, 0), CTime());
    bookCalendar::bookSQLCalendarsGet(picker, nullptr, &start, nullptr);
    EXPECT_EQ(text(start), "2026-03-09 00:00:00");
}

TEST_F(Calendars, SnapsAroundTheDateTheUserChanged) {
    d.pickDate(1032, 2026, 1, 7);
    // The third argument names the control whose date is the base. The period starts on that very
    // day and runs whole weeks: 7 January to 3 February is 28 days.
    bookCalendar::bookCalendarsSnapToMonth(from, to, from);
    EXPECT_EQ(period(), "2026-01-07 2026-02-03");

    d.pickDate(1033, 2026, 2, 4);
    // With the end control as the base, its 4 February becomes the new start and the old start is
    // dropped.
    bookCalendar::bookCalendarsSnapToMonth(from, to, to);
    EXPECT_EQ(period(), "2026-02-04 2026-03-03");

    d.pickDate(1032, 2026, 12, 30);
    // Unlike a month, a week does not start on the changed date: Wednesday 30 December goes back
    // to Sunday the 27th.
    bookCalendar::bookCalendarsSnapToWeek(from, to, from);
    EXPECT_EQ(period(), "2026-12-27 2027-01-02");

    // The base is now 27 December, left by the week snap. 52 whole weeks are 364 days, so the end
    // is 25 December 2027.
    bookCalendar::bookCalendarsSnapToYear(from, to, from);
    EXPECT_EQ(period(), "2026-12-27 2027-12-25");

    // Neither control changed: around today (Wednesday 7 January 2026).
    bookCalendar::bookCalendarsSnapToWeek(from, to, d.hwnd());
    // The dialog is neither of the two controls, so their dates are ignored and today is the base.
    EXPECT_EQ(period(), "2026-01-04 2026-01-10");
    // A missing window: nothing.
    bookCalendar::bookCalendarsSnapToMonth(from, nullptr, from);
    EXPECT_EQ(period(), "2026-01-04 2026-01-10");
}

TEST_F(Calendars, KeptInStepByTheFirstCalendarSettingThatIsOn) {
    // Wednesday to Friday is neither a whole week nor a whole month, so a snap of either kind
    // would show.
    bookCalendar::bookSQLCalendarsSet(from, to, CTime(2026, 1, 7, 0, 0, 0), CTime(2026, 1, 9, 0, 0, 0));
    bookCalendar::bookCalendarsSyncCalendars(from, to, from);
    EXPECT_EQ(period(), "2026-01-07 2026-01-09") << "all off by default";

    set("CalUsingWeek", "0");
    set("CalUsingMonth", "1");
    set("CalUsingYear", "1");
    // Week is off and both others are on; month wins over year, giving 28 days from 7 January.
    bookCalendar::bookCalendarsSyncCalendars(from, to, from);
    EXPECT_EQ(period(), "2026-01-07 2026-02-03");

    set("CalUsingWeek", "2");
    // The settings are read again on each call. A 2 counts as on, and week comes before month, so
    // the start goes back to Sunday the 4th.
    bookCalendar::bookCalendarsSyncCalendars(from, to, from);
    EXPECT_EQ(period(), "2026-01-04 2026-01-10");
}

TEST_F(Calendars, WaterWeeksSetTheControlsAndMarkTheirToday) {
    // Code 2 is the week after the current one, which is 4 to 10 January.
    bookCalendar::bookCalendarsSnapToUoMWeek(from, to, 2);
    EXPECT_EQ(period(), "2026-01-11 2026-01-17");
    SYSTEMTIME today{};
    // Each calendar gets its own today mark: the start date in one, the end date in the other.
    SendMessage(from, MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(&today));
    EXPECT_EQ(day(today), "2026-01-11");
    SendMessage(to, MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(&today));
    EXPECT_EQ(day(today), "2026-01-17");

    // Code 3 is the week before the current one, counted from today and not from the dates now in
    // the controls.
    bookCalendar::bookCalendarsSnapToUoMWeek(from, to, 3);
    EXPECT_EQ(period(), "2025-12-28 2026-01-03");
    // A code that names no week puts today in both controls.
    bookCalendar::bookCalendarsSnapToUoMWeek(from, to, 9);
    EXPECT_EQ(period(), "2026-01-07 2026-01-07");

    bookCalendar::bookCalendarsSetCurrentWeek(from, to);
    EXPECT_EQ(period(), "2026-01-04 2026-01-10");
    bookCalendar::bookCalendarsSetNextWeek(from, to);
    EXPECT_EQ(period(), "2026-01-11 2026-01-17");
    // Next and previous do not add up: after the 11th this gives 28 December, not 4 January,
    // because both count from the current week.
    bookCalendar::bookCalendarsSetPreviousWeek(from, to);
    EXPECT_EQ(period(), "2025-12-28 2026-01-03");
    set("WaterMonthDay", "4");
    // Day 4 is Wednesday, which is today, so the period begins today and lasts seven days, not a
    // calendar month.
    bookCalendar::bookCalendarsSetCurrentMonth(from, to);
    EXPECT_EQ(period(), "2026-01-07 2026-01-13");
    // Sets the start of the current week, Sunday the 4th, and not today's date; the month day set
    // above has no effect on it.
    bookCalendar::bookSQLCalendarsSetStartToday(to);
    EXPECT_EQ(day(d.date(1033)), "2026-01-04");
}
