// The number and date text of query cells.
#include <gtest/gtest.h>

#include "brastow/mfcsqlexec.h"

namespace {

// Each case goes through one call that both writes the text and changes the number. The field
// width covers only the digits: 2.346 with two decimals in 8 places gives four blanks and "2.35",
// then the dollar sign goes in front of those blanks and the parentheses go around everything, so
// marked text is longer than 8.
TEST(CellText, DecimalPlaceRoundsTheValueAndPlacesItWithMoneyMarks) {
    struct Case {
        double value;
        int numberWidth;
        UINT textWidth;
        int decimals, dollar, parens;
        const char* text;
        double rounded;
    };
    const Case cases[] = {
        {2.346, -1, 8, 2, 0, 0, "    2.35", 2.35},
        {2.346, -1, 8, 2, 1, 0, "$    2.35", 2.35},
        {2.346, -1, 8, 2, 0, 1, "(    2.35)", 2.35},
        {2.346, -1, 8, 2, 1, 1, "($    2.35)", 2.35},
        {1234.5, -1, 8, 2, 1, 0, "$ 1234.50", 1234.5},
        // Exact halves away from zero; 2.675 lies below its half.
        {2.675, -1, 6, 2, 0, 0, "  2.67", 2.67},
        {0.125, -1, 6, 2, 0, 0, "  0.13", 0.13},
        {-2.5, -1, 4, 0, 0, 0, "  -3", -3},
        {12.5, 6, 8, 0, 0, 0, "      13", 13},
        // A number wider than the field is not cut.
        {123456.789, -1, 4, 1, 0, 0, "123456.8", 123456.8},
    };
    MfcSQL engine;
    for (const Case& c : cases) {
        CString text;
        // The call writes the rounded number back through the pointer, so it gets a copy; the
        // table is const and its original value still labels a failure.
        double value = c.value;
        EXPECT_EQ(
            engine.MfcSQLFormatDecimalPlace(&text, c.numberWidth, c.textWidth, &value, c.decimals, c.dollar, c.parens),
            S_OK);
        EXPECT_EQ(text.str(), c.text) << c.value;
        EXPECT_DOUBLE_EQ(value, c.rounded) << c.value;
    }
}

TEST(CellText, DecimalPlaceWithoutWidthOrValueLeavesThingsAlone) {
    MfcSQL engine;
    CString text = "keep";
    double value = 2.346;
    // A text width of 0 turns the whole call off: even with both money marks asked for, neither
    // the text nor the number changes.
    engine.MfcSQLFormatDecimalPlace(&text, -1, 0, &value, 2, 1, 1);
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(value, 2.346);
    CString empty;
    // Without a number the result is a fixed "0.0", neither padded to the 8 places nor given the
    // two decimals asked for.
    engine.MfcSQLFormatDecimalPlace(&empty, -1, 8, nullptr, 2, 0, 0);
    EXPECT_EQ(empty, "0.0");
}

TEST(CellText, FormatNumberPadsOnTheLeftOnly) {
    MfcSQL engine;
    // With a width of 6, three digits gain three blanks, while seven digits already exceed the
    // width and stay whole.
    CString shorter = "123", longer = "1234567";
    engine.MfcSQLFormatNumber(&shorter, 6);
    engine.MfcSQLFormatNumber(&longer, 6);
    EXPECT_EQ(shorter, "   123");
    EXPECT_EQ(longer, "1234567");
}

TEST(CellText, DateTimeTextIntoSystemTime) {
    struct Case {
        const char* text;
        WORD y, mo, d, h, mi, s;
    };
    const Case cases[] = {
        {"2026-05-17 06:30:15", 2026, 5, 17, 6, 30, 15},
        {"2026/05/17 06:30:15.250", 2026, 5, 17, 6, 30, 15},
        {"2006-04-01", 2006, 4, 1, 0, 0, 0},
        {"2026-05-17 23:59", 2026, 5, 17, 23, 59, 0},
    };
    MfcSQL engine;
    for (const Case& c : cases) {
        SYSTEMTIME st{};
        // 9 is no valid weekday and 7 appears in no case, so a conversion that filled in either
        // field would show, even for the text ending in ".250".
        st.wDayOfWeek = 9;
        st.wMilliseconds = 7;
        EXPECT_EQ(engine.ConvertCStringToSYSTEMTIMEDate(c.text, &st), S_OK);
        EXPECT_EQ(std::make_tuple(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond),
                  std::make_tuple(c.y, c.mo, c.d, c.h, c.mi, c.s))
            << c.text;
        EXPECT_EQ(st.wDayOfWeek, 9);
        EXPECT_EQ(st.wMilliseconds, 7);
    }
    SYSTEMTIME st{};
    EXPECT_EQ(engine.ConvertCStringToSYSTEMTIMEDate("", &st), E_UNEXPECTED);
}

TEST(CellText, DateFormsNeedADateFollowedByABlank) {
    struct Case {
        const char* text;
        const char* longForm;
        const char* shortForm;
    };
    const Case cases[] = {
        {"2009-05-17 00:00:00", "May 17,2009", "05/17/09"},
        {"2006/4/1 12:00:00", "April 1,2006", "4/1/06"},
        {"2009-13-17 00:00:00", "?? 17,2009", "13/17/09"},
        // No blank after the day: the output is left as it was.
        {"2009-05-17", "unchanged", "unchanged"},
        {"", "unchanged", "unchanged"},
    };
    MfcSQLExec engine;
    for (const Case& c : cases) {
        CString longForm = "unchanged", shortForm = "unchanged";
        // S_OK comes back even when nothing was written, so only the marker text shows that the
        // output was left alone.
        EXPECT_EQ(engine.MfcSQLFormatDate(c.text, &longForm), S_OK);
        EXPECT_EQ(engine.MfcSQLFormatDateShort(c.text, &shortForm), S_OK);
        EXPECT_EQ(longForm, c.longForm) << c.text;
        EXPECT_EQ(shortForm, c.shortForm) << c.text;
    }
}

}  // namespace
