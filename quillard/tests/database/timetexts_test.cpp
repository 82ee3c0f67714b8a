// Time texts of date-time cells and the fixed-width decimal text.
#include <gtest/gtest.h>

#include <string>

#include "databaseobjecttest.h"

namespace {

// Checks how the database object splits date-time texts into fields, by position and not by a
// fixed format, and how it writes decimals to a width. The same splitting shows in the time texts
// and in the SYSTEMTIME conversions, which set some members and leave others as the caller had
// them.
class TimeTexts : public quillardtest::DatabaseObjectTest {};

TEST_P(TimeTexts, TheTimeOfDayIsTheTextsLastThreeFields) {
    struct Case {
        const char* text;
        const char* time;
    };
    // Dashes, slashes, blanks and colons all part the fields, and fields four to six are joined
    // again with colons, without padding: "2004/1/1 8:5:0" gives "8:5:0". Missing fields are
    // empty, which leaves the bare "::".
    const Case cases[] = {
        {"2004-01-01 08:30:00", "08:30:00"},
        {"2004/1/1 8:5:0", "8:5:0"},
        {"2004-01-01 08:30:00.000", "08:30:00.000"},  // a fraction of a second stays
        {"2004-01-01 08:30:00:15", "08:30:00"},       // the rest after the second is ignored
        {"2004-01-01", "::"},
        {"08:30:00", "::"},  // no date part: all of it is the year
        {"", "::"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CString out = "old";
        EXPECT_EQ(d().ScheduleFormatTime(c.text, &out), 0);
        EXPECT_EQ(out, c.time);
        out = "old";
        EXPECT_EQ(d().FormatTime(c.text, &out), 0);
        EXPECT_EQ(out, c.time);
    }
}

TEST_P(TimeTexts, TextsBecomeSystemTimes) {
    SYSTEMTIME start{}, end{};
    // The day of the week is never written: the 6 survives, though 2004-01-01 was a Thursday (4).
    // The milliseconds are written, as 0, so both the 999 and the text's .250 disappear.
    start.wDayOfWeek = end.wDayOfWeek = 6;
    start.wMilliseconds = 999;
    ASSERT_EQ(d().ConvertCStringTimeToSYSTEMTIMEDate("2004-01-01 08:30:00", "2004/1/2 17:00:00.250", &start, &end), 0);
    const auto fields = [](const SYSTEMTIME& t) {
        return std::to_string(t.wYear) + "-" + std::to_string(t.wMonth) + "-" + std::to_string(t.wDay) + " " +
               std::to_string(t.wHour) + ":" + std::to_string(t.wMinute) + ":" + std::to_string(t.wSecond) + "." +
               std::to_string(t.wMilliseconds) + " dow " + std::to_string(t.wDayOfWeek);
    };
    EXPECT_EQ(fields(start), "2004-1-1 8:30:0.0 dow 6");
    EXPECT_EQ(fields(end), "2004-1-2 17:0:0.0 dow 6");
    EXPECT_EQ(d().ConvertCStringTimeToSYSTEMTIMEDate("2004-01-01 08:30:00", "2004-01-01 09:00:00", &start, nullptr),
              E_UNEXPECTED);
    EXPECT_EQ(fields(start), "2004-1-1 8:30:0.0 dow 6");

    // Today (the clock's 2026-01-07) at the text's time of day.
    SYSTEMTIME today{};
    ASSERT_EQ(d().ConvertCStringToSYSTEMTIME("2004-01-01 08:30:00", &today), 0);
    EXPECT_EQ(fields(today), "2026-1-7 8:30:0.0 dow 0");
    // An empty text also answers 0 but changes nothing, so the 8:30 of the call before is still
    // there.
    EXPECT_EQ(d().ConvertCStringToSYSTEMTIME("", &today), 0);
    EXPECT_EQ(fields(today), "2026-1-7 8:30:0.0 dow 0");
}

TEST_P(TimeTexts, DecimalsAreRightAlignedAndNeverCut) {
    struct Case {
        double value;
        LONG width;
        const char* text;
    };
    // A width of 0 or less means 10: 1234.5 gets three blanks before its seven characters. A
    // longer number runs over its width, and 0.125 becomes 0.13, a half rounded up.
    const Case cases[] = {
        {1234.5, 0, "   1234.50"},      {0.5, 6, "  0.50"}, {-2.5, 8, "   -2.50"}, {0.125, -3, "      0.13"},
        {1234567.891, 6, "1234567.89"},
    };
    for (const Case& c : cases) EXPECT_EQ(d().FormatDecimal(c.value, 0, 0, c.width), c.text) << c.value;
}

}  // namespace

KESTRANE_ON_EACH_DATABASE(TimeTexts);
