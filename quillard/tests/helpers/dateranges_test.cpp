// Date-range conditions (as text and run on a database), day counts and
// proration.
#include <gtest/gtest.h>

#include "quillard/dateranges.h"
#include "testsupport/eachdatabase.h"

using namespace quillard;

namespace {
// Times left out default to midnight, so a bare date stands for the first second of that day. A
// period meant to take in its last day whole has to pass 23, 59, 59.
CTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return CTime(y, mo, d, h, mi, s); }
// The third field of SYSTEMTIME is the day of the week, before the day of the month, hence the 0
// between mo and d. Nothing is checked here, so impossible fields such as month 13 reach the
// function under test as they are.
SYSTEMTIME st(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0) {
    return SYSTEMTIME{y, mo, 0, d, h, mi, s, 0};
}
}  // namespace

TEST(DateConditions, EachBuilderWritesItsConditionWithFourDigitYears) {
    // The range's times of day never reach the text: only its calendar dates.
    const CTime first = at(2007, 5, 1, 14, 30), last = at(2007, 5, 31, 14, 30);
    // The builders share one signature, so a table of function pointers can run them all over the
    // same range.
    struct Case {
        CString (*build)(CTime, CTime);
        const char* text;
    };
    // Overlap compares crosswise, the row's start with the range's end and the row's end with the
    // range's start, while the inside test compares like with like. The A and B forms differ only
    // in the alias before each column. The closing space belongs to the text.
    const Case cases[] = {
        {GetDateSQLWHEREDateOverlap,
         "( strt_dt <= CDate( '05/31/2007 23:59:59' ) and end_dt >= CDate( '05/01/2007 00:00:00' ) ) "},
        {GetDateSQLWHEREDateOverlapA,
         "( a.strt_dt <= CDate( '05/31/2007 23:59:59' ) and a.end_dt >= CDate( '05/01/2007 00:00:00' ) ) "},
        {GetDateSQLWHEREDateOverlapB,
         "( b.strt_dt <= CDate( '05/31/2007 23:59:59' ) and b.end_dt >= CDate( '05/01/2007 00:00:00' ) ) "},
        {GetDateSQLWHEREDateRange,
         "( strt_dt >= CDate( '05/01/2007 00:00:00' ) and end_dt <= CDate( '05/31/2007 23:59:59' ) ) "},
        {GetDateSQLWHEREDateRangeA,
         "( a.strt_dt >= CDate( '05/01/2007 00:00:00' ) and a.end_dt <= CDate( '05/31/2007 23:59:59' ) ) "},
    };
    for (const Case& c : cases) EXPECT_EQ(c.build(first, last), c.text);

    // One day, and a year past 2029 that two-digit years would read as 1930.
    EXPECT_EQ(GetDateSQLWHEREDateRange(at(2031, 2, 3, 9), at(2031, 2, 3, 9)),
              "( strt_dt >= CDate( '02/03/2031 00:00:00' ) and end_dt <= CDate( '02/03/2031 23:59:59' ) ) ");
}

class DateConditionsOn : public testsupport::EachDatabase {};

// Runs the built text as a real where clause, since text that reads well may still choose the
// wrong rows at the edges.
TEST_P(DateConditionsOn, SelectTheOverlappingAndTheInsideRows) {
    auto db = fresh();
    // Periods around a range of 1 to 31 May 2031.
    db.exec(
        "insert into WaterOrder (ActionCD, strt_dt, end_dt) values "
        "('before', '2031-04-01 00:00:00', '2031-04-30 23:59:59'), "
        "('across start', '2031-04-25 00:00:00', '2031-05-02 08:00:00'), "
        "('inside', '2031-05-01 00:00:00', '2031-05-31 23:59:59'), "
        "('across end', '2031-05-31 23:59:59', '2031-06-03 00:00:00'), "
        "('after', '2031-06-01 00:00:00', '2031-06-05 00:00:00'), "
        "('around', '2031-04-01 00:00:00', '2031-07-01 00:00:00')");
    // The condition is joined straight to "order by", so it relies on the space the builders leave
    // at the end. The alias a lets both the plain and the A columns resolve, and sorting by ID
    // gives the lists a fixed order.
    auto names = [&](const CString& where) {
        std::vector<std::string> out;
        for (const auto& r :
             db.rows("select ActionCD from WaterOrder a where " + where.str() + "order by waterorderID"))
            out.push_back(r[0]);
        return out;
    };
    // The last day is given as midnight, yet 'across end', which starts at 23:59:59 that day, must
    // be found: the text stretches the range to the day's end. 'before' and 'after' miss the range
    // by one second each.
    const CTime first = at(2031, 5, 1), last = at(2031, 5, 31);
    using V = std::vector<std::string>;
    EXPECT_EQ(names(GetDateSQLWHEREDateOverlap(first, last)), (V{"across start", "inside", "across end", "around"}));
    EXPECT_EQ(names(GetDateSQLWHEREDateOverlapA(first, last)), (V{"across start", "inside", "across end", "around"}));
    // 'inside' has exactly the range's first and last second as its bounds, so both comparisons
    // must include equality.
    EXPECT_EQ(names(GetDateSQLWHEREDateRange(first, last)), (V{"inside"}));
    // More SQL can be added after the closing space. 'after' fails the range condition and comes
    // in through the "or" alone.
    EXPECT_EQ(names(GetDateSQLWHEREDateRangeA(first, last) + "or ActionCD = 'after' "), (V{"inside", "after"}));
}

// A TEST_P body runs only with parameters supplied to its suite, so the fixture needs this line.
KESTRANE_ON_EACH_DATABASE(DateConditionsOn);

TEST(DayCounts, DaysOfAPeriodInsideARangeCountBothEnds) {
    const CTime mayFirst = at(2007, 5, 1), mayLast = at(2007, 5, 31, 23, 59, 59);
    // 0 and -1 are different answers: 0 is a valid period with no day in the range, -1 a period
    // whose end is not later than its start.
    struct Case {
        const char* what;
        CTime first, last, start, end;
        LONG days;
    };
    // Days go by elapsed time after clipping to the range, not by calendar dates touched: 10 May
    // 08:00 to 12 May 07:59:59 touches three dates but gives 2. A begun day counts, so 1 May 00:00
    // to 2 May 12:00 is 2 as well. Where clocks go forward on 8 March 2026, the last period lasts
    // only 70:59:59 hours and must still give 3.
    const Case cases[] = {
        {"inside, a day short of whole", mayFirst, mayLast, at(2007, 5, 10, 8), at(2007, 5, 12, 7, 59, 59), 2},
        {"inside, whole days", mayFirst, mayLast, at(2007, 5, 10), at(2007, 5, 12, 23, 59, 59), 3},
        {"over the range's end", mayFirst, mayLast, at(2007, 5, 30), at(2007, 6, 9), 2},
        {"over the range's start", mayFirst, mayLast, at(2007, 4, 20), at(2007, 5, 2, 12), 2},
        {"around the whole range", mayFirst, mayLast, at(2007, 4, 1), at(2007, 7, 1), 31},
        {"ends before the range", mayFirst, mayLast, at(2007, 4, 1), at(2007, 4, 30, 23, 59, 59), 0},
        {"starts the morning after the range", mayFirst, mayLast, at(2007, 6, 1, 8), at(2007, 6, 3), 0},
        {"starts days after the range", mayFirst, mayLast, at(2007, 6, 20), at(2007, 6, 30), 0},
        {"starts later on the last day", mayFirst, at(2007, 5, 31), at(2007, 5, 31, 10), at(2007, 6, 3), 1},
        {"does not run forward", mayFirst, mayLast, at(2007, 5, 10), at(2007, 5, 10), -1},
        {"runs backwards", mayFirst, mayLast, at(2007, 5, 12), at(2007, 5, 10), -1},
        {"over the spring clock change", at(2026, 3, 1), at(2026, 3, 31, 23, 59, 59), at(2026, 3, 7),
         at(2026, 3, 9, 23, 59, 59), 3},
    };
    for (const Case& c : cases) EXPECT_EQ(GetDaysFromRange(c.first, c.last, c.start, c.end), c.days) << c.what;
}

// The period of 1 to 4 June has four days, so 10.0 makes 2.5 a day. The range starts on 3 June,
// which leaves two days inside and 2 * 2.5 = 5.0. These values are exact in binary, so plain
// equality holds.
TEST(DayCounts, ProrationSpreadsTheAmountEvenlyOverThePeriodsDays) {
    const CTime first = at(2007, 6, 3), last = at(2007, 6, 30, 23, 59, 59);
    double perDay = -1;
    LONG days = -1;
    EXPECT_EQ(GetDaysOrder(first, last, at(2007, 6, 1), at(2007, 6, 4, 23, 59, 59), 10.0, &perDay, &days), 5.0);
    EXPECT_EQ(perDay, 2.5);
    EXPECT_EQ(days, 2);
    // Either result pointer may be null when the caller wants only the amount.
    EXPECT_EQ(GetDaysOrder(first, last, at(2007, 6, 1), at(2007, 6, 4, 23, 59, 59), 10.0, nullptr, nullptr), 5.0);

    // No day inside, or a period that does not run forward: 0.0, outs untouched.
    perDay = -1;
    days = -1;
    EXPECT_EQ(GetDaysOrder(first, last, at(2007, 5, 1), at(2007, 5, 4), 10.0, &perDay, &days), 0.0);
    // GetDaysFromRange answers -1 for such a period; here it must become 0.0, not a negative
    // amount.
    EXPECT_EQ(GetDaysOrder(first, last, at(2007, 6, 5), at(2007, 6, 5), 10.0, &perDay, &days), 0.0);
    EXPECT_EQ(perDay, -1);
    EXPECT_EQ(days, -1);
}

TEST(DayCounts, SystemTimePeriodsAreConvertedFirstAndImpossibleFieldsCountNoDay) {
    const CTime first = at(2007, 6, 3), last = at(2007, 6, 30, 23, 59, 59);
    CTime s, e;
    // The converted start and end come back through the last two pointers, which may also be null.
    EXPECT_EQ(GetDaysFromRange(first, last, st(2007, 6, 1), st(2007, 6, 4, 23, 59, 59), &s, &e), 2);
    EXPECT_EQ(s, at(2007, 6, 1));
    EXPECT_EQ(e, at(2007, 6, 4, 23, 59, 59));
    EXPECT_EQ(GetDaysFromRange(first, last, st(2007, 6, 1), st(2007, 6, 4, 23, 59, 59), nullptr, nullptr), 2);
    double perDay = 0;
    LONG days = 0;
    EXPECT_EQ(GetDaysOrder(first, last, st(2007, 6, 1), st(2007, 6, 4, 23, 59, 59), 10.0, &perDay, &days), 5.0);
    EXPECT_EQ(days, 2);
    // 31 June is carried into 1 July.
    EXPECT_EQ(GetDaysFromRange(first, last, st(2007, 6, 29), st(2007, 6, 31), &s, &e), 2);
    // The end handed back is the carried date, while the count of 2 covers 29 and 30 June only,
    // because the range stops there.
    EXPECT_EQ(e, at(2007, 7, 1));

    // CTime(-1) marks both outputs, so the checks below can tell a written value from one left
    // alone.
    s = e = CTime(-1);
    EXPECT_EQ(GetDaysFromRange(first, last, st(2007, 13, 1), st(2007, 6, 4), &s, &e), -1);
    EXPECT_EQ(s, CTime(-1));
    // Hour 24 is refused, not carried over as 31 June is. The start is converted and stored before
    // the end is tried, so a failure can leave s new and e old.
    EXPECT_EQ(GetDaysFromRange(first, last, st(2007, 6, 1), st(2007, 6, 4, 24), &s, &e), -1);
    EXPECT_EQ(s, at(2007, 6, 1));
    EXPECT_EQ(e, CTime(-1));
    // CTime does not reach back before 1970, so a 1969 start counts as impossible.
    EXPECT_EQ(GetDaysFromRange(first, last, st(1969, 6, 1), st(2007, 6, 4), nullptr, nullptr), -1);
    // Minute 60 fails the conversion, and the amount is then 0.0 where the day count would be -1.
    EXPECT_EQ(GetDaysOrder(first, last, st(2007, 6, 1), st(2007, 6, 4, 10, 60), 10.0, &perDay, &days), 0.0);
}
