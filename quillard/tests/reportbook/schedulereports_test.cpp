// The order schedule reports run from the "Reports" page: each schedule's
// share of its order over the range, and a group per user (118) or per start
// time (119) under fresh headings.
#include <gtest/gtest.h>

#include <string>

#include "quillard/quillard.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "reportdistrict.h"
#include "reporttext.h"

namespace reportid = quillard::reportid;

using namespace reporttest;
using quillardtest::lineWith;

namespace {

// Each test places orders in the small district, hangs schedules on them with window(), then calls
// run() and checks the report text that comes back. An order must exist before lastOrder() can
// name it, and run() always covers the same 25 days of June 2026, so an order's dates decide how
// much of it counts.
class ScheduleReportTest : public ReportDistrict {
protected:
    // Takes the highest ID as the newest order, so it has to be read before the next order is
    // placed; a test that needs an ID later keeps it in a constant.
    LONG lastOrder() { return db().scalarLong("select max(waterorderID) from WaterOrder"); }
    // A window of the order (0: a daily schedule) between two times of day.
    void window(LONG order, LONG user, LONG sourceType, const std::string& start, const std::string& end) {
        // Fixes the category at 1, so a schedule of another category has to go to
        // district->schedule() directly. Both times get the same day, 2004-01-01, because only the
        // time of day shows in the reports.
        district->schedule(order, user, sourceType, 1, "2004-01-01 " + start, "2004-01-01 " + end,
                           "2026-01-01 08:00:00");
    }
    // Runs report 118 or 119 through the page and returns its text. The parameter block is new on
    // each call, so nothing in it carries over from an earlier run.
    std::string run(LONG id) {
        _ReportIDSchedule r;
        r.from = CTime(2026, 6, 6, 0, 0, 0);
        // The last second of the day makes June 30 count whole: June 6 to 30 is 25 days.
        r.to = CTime(2026, 6, 30, 23, 59, 59);
        // A failed run is recorded without stopping the test, so the text comparisons that follow
        // still show what the report held.
        EXPECT_EQ(page->bookpageReportExecReport(id, &r), S_OK);
        // The block dies with this call, so its total is copied out for tests that check more
        // digits than the report prints.
        scheduled = r.scheduled;
        return resultText();
    }
    // Total scheduled amount of the latest run(), overwritten by the next one.
    double scheduled = 0.0;
};

// The report's lines reduced to what marks its groups: "T" a heading, "S" a
// sub-totals line, "=" the totals, else the line's first word.
std::string shape(const std::string& text) {
    std::string out;
    for (const std::string& line : quillardtest::reportWords(text, '\r')) {
        // Report 118 headings begin with "Name" and 119 headings with "StartTime". Both are
        // matched at position 0, which needs the indent of the raw line to be gone already.
        if (line.rfind("Name ", 0) == 0 || line.rfind("StartTime ", 0) == 0)
            out += "T ";
        else if (line.find("Sub-Totals") != std::string::npos)
            out += "S ";
        else if (line.find("Totals") != std::string::npos)
            out += "= ";
        else
            for (const char* name : {"Abbott", "Baker", "O'Brien"})
                if (line.find(std::string(name) + ",") != std::string::npos) out += std::string(name) + " ";
    }
    return out;
}

// The whole texts of both reports over the fixture of WholeTextsOverEveryKindOfOwner.
const char* const kWholeByUser =
    "January 7,2026\r"
    "\r"
    "\r"
    "Order Schedules\r"
    "\r"
    "Reporting From : 01/07/2026 To : 01/07/2026\r"
    "\r"
    "[-[118]-]\r"
    "       Name            Source                  Orders         PerDay  StartTime    EndTime       SchedUoM \r"
    "\r"
    "       Abbott, Ann A   North Canal              50.00          10.00   05:00:00   06:00:00        10.0000 \r"
    "                       Class A P                                                                          \r"
    "       Abbott, Ann A   North Canal              50.00          10.00   06:00:00   12:00:00         5.0000 \r"
    "                       Class A P                                                                          \r"
    "       Abbott, Ann A   North Canal              50.00          10.00   12:00:00   18:00:00         5.0000 \r"
    "                       Class A P                                                                          \r"
    "       \r"
    "----------------------------------------------- Sub-Totals ------------------------------------------------\r"
    "                                               150.00          30.00                              20.0000\r"
    "\r"
    "\r"
    "       Name            Source                  Orders         PerDay  StartTime    EndTime       SchedUoM \r"
    "\r"
    "       Baker, Ben B    North Canal               8.00           4.00   07:00:00   09:00:00         4.0000 \r"
    "                       Class A P                                                                          \r"
    "       Baker, Ben B    Smith's Creek            30.00          10.00   08:00:00   10:00:00         0.0000 \r"
    "                       Class A P                                                                          \r"
    "       Baker, Ben B    Smith's Creek             9.00           4.50   08:00:00   10:00:00         0.0000 \r"
    "                       Class A P                                                                          \r"
    "       \r"
    "----------------------------------------------- Sub-Totals ------------------------------------------------\r"
    "                                                47.00          18.50                               4.0000\r"
    "\r"
    "\r"
    "       Name            Source                  Orders         PerDay  StartTime    EndTime       SchedUoM \r"
    "\r"
    "       O'Brien, Owen O North Canal              20.00          10.00   06:00:00   07:00:00        10.0000 \r"
    "                       Class A P                                                                          \r"
    "       O'Brien, Owen O North Canal               6.00           3.00   06:00:00   07:00:00         3.0000 \r"
    "                       Class A P                                                                          \r"
    "       O'Brien, Owen O Smith's Creek            12.00           4.00   13:00:00   15:00:00         4.0000 \r"
    "                       Class A P                                                                          \r"
    "----------------------------------------------- Sub-Totals ------------------------------------------------\r"
    "                                                38.00          17.00                              17.0000\r"
    "\r"
    "------------------------------------------------- Totals --------------------------------------------------\r"
    "                                               235.00          65.50                              41.0000\r";
// The nine lines of kWholeByUser regrouped under six start times, so both texts end in the same
// totals: 235.00, 65.50 and 41.0000. The comparison is exact, blanks included: each group but the
// last has an indented empty line before its sub-totals. The amounts follow the June range set in
// run(), while the heading prints 01/07/2026.
const char* const kWholeByStart =
    "January 7,2026\r"
    "\r"
    "\r"
    "Chronological Order Schedules\r"
    "\r"
    "Reporting From : 01/07/2026 To : 01/07/2026\r"
    "\r"
    "[-[119]-]\r"
    "        StartTime    EndTime Name            Source                  Orders         PerDay       SchedUoM \r"
    "\r"
    "         05:00:00   06:00:00 Abbott, Ann A   North Canal              50.00          10.00        10.0000 \r"
    "                                             Class A P                                                    \r"
    "       \r"
    "----------------------------------------------- Sub-Totals ------------------------------------------------\r"
    "                                                                      50.00          10.00        10.0000\r"
    "\r"
    "\r"
    "        StartTime    EndTime Name            Source                  Orders         PerDay       SchedUoM \r"
    "\r"
    "         06:00:00   12:00:00 Abbott, Ann A   North Canal              50.00          10.00         5.0000 \r"
    "                                             Class A P                                                    \r"
    "         06:00:00   07:00:00 O'Brien, Owen O North Canal              20.00          10.00        10.0000 \r"
    "                                             Class A P                                                    \r"
    "         06:00:00   07:00:00 O'Brien, Owen O North Canal               6.00           3.00         3.0000 \r"
    "                                             Class A P                                                    \r"
    "       \r"
    "----------------------------------------------- Sub-Totals ------------------------------------------------\r"
    "                                                                      76.00          23.00        18.0000\r"
    "\r"
    "\r"
    "        StartTime    EndTime Name            Source                  Orders         PerDay       SchedUoM \r"
    "\r"
    "         07:00:00   09:00:00 Baker, Ben B    North Canal               8.00           4.00         4.0000 \r"
    "                                             Class A P                                                    \r"
    "       \r"
    "----------------------------------------------- Sub-Totals ------------------------------------------------\r"
    "                                                                       8.00           4.00         4.0000\r"
    "\r"
    "\r"
    "        StartTime    EndTime Name            Source                  Orders         PerDay       SchedUoM \r"
    "\r"
    "         08:00:00   10:00:00 Baker, Ben B    Smith's Creek            30.00          10.00         0.0000 \r"
    "                                             Class A P                                                    \r"
    "         08:00:00   10:00:00 Baker, Ben B    Smith's Creek             9.00           4.50         0.0000 \r"
    "                                             Class A P                                                    \r"
    "       \r"
    "----------------------------------------------- Sub-Totals ------------------------------------------------\r"
    "                                                                      39.00          14.50         0.0000\r"
    "\r"
    "\r"
    "        StartTime    EndTime Name            Source                  Orders         PerDay       SchedUoM \r"
    "\r"
    "         12:00:00   18:00:00 Abbott, Ann A   North Canal              50.00          10.00         5.0000 \r"
    "                                             Class A P                                                    \r"
    "       \r"
    "----------------------------------------------- Sub-Totals ------------------------------------------------\r"
    "                                                                      50.00          10.00         5.0000\r"
    "\r"
    "\r"
    "        StartTime    EndTime Name            Source                  Orders         PerDay       SchedUoM \r"
    "\r"
    "         13:00:00   15:00:00 O'Brien, Owen O Smith's Creek            12.00           4.00         4.0000 \r"
    "                                             Class A P                                                    \r"
    "----------------------------------------------- Sub-Totals ------------------------------------------------\r"
    "                                                                      12.00           4.00         4.0000\r"
    "\r"
    "------------------------------------------------- Totals --------------------------------------------------\r"
    "                                                                     235.00          65.50        41.0000\r";

TEST_P(ScheduleReportTest, EachScheduleTakesItsShareOfTheOrderInTheRangeAndEachLaterUserOpensAGroup) {
    // Abbott: 100 from 1 to 10 June in two windows of 6 hours; Baker: a daily
    // window of 2 hours; O'Brien's lease order: a window of no hours.
    order(kAbbottNorthA, -1, -1, 100.0, "2026-06-01", "2026-06-10");
    // No order is placed between these two calls, so both windows belong to the same order and
    // split its 10.00 a day over 12 hours.
    window(lastOrder(), kAbbott, kNorthA, "06:00:00", "12:00:00");
    window(lastOrder(), kAbbott, kNorthA, "12:00:00", "18:00:00");
    // All three days lie in the range, so the order counts whole: 30.00, at 10.00 a day.
    order(kBakerSmithsA, -1, -1, 30.0, "2026-06-06", "2026-06-08");
    window(0, kBaker, kSmithsA, "08:00:00", "10:00:00");
    order(-1, kLeaseOfNorthA, -1, 20.0, "2026-06-10", "2026-06-11");
    // Start equals end, which makes the order's total hours 0, the divisor of its scheduled
    // amount.
    window(lastOrder(), kOBrien, kNorthA, "07:00:00", "07:00:00");

    const std::string text = run(reportid::OrderSchedules);
    // Orders 50 (5 of the order's 10 days), PerDay 10, SchedUoM 6 x (10 / 12) + 0.000025.
    EXPECT_EQ(lineWith(text, "Abbott"), "Abbott, Ann A North Canal 50.00 10.00 06:00:00 12:00:00 5.0000") << text;
    // The daily window takes its hours from the user's daily windows: 2 x (10 / 2).
    EXPECT_EQ(lineWith(text, "Baker"), "Baker, Ben B Smith's Creek 30.00 10.00 08:00:00 10:00:00 10.0000");
    // No hours: nothing scheduled, and no division by 0.
    EXPECT_EQ(lineWith(text, "O'Brien"), "O'Brien, Owen O North Canal 20.00 10.00 07:00:00 07:00:00 0.0000");
    // Abbott's two windows stay in one group, and the last group gets its own sub-totals before
    // the totals.
    EXPECT_EQ(shape(text), "T Abbott Abbott S T Baker S T O'Brien S = ") << text;
    // 5 + 5 + 10 + 0 is 20, and four times 0.000025 makes 20.0001, so the row without hours
    // carries the small addition too. The printed four decimals would hide this, hence the check
    // on the raw total with a tight tolerance.
    EXPECT_NEAR(scheduled, 20.0001, 1e-9);
    // Compares what the view prints with the text of the first run, so it has to come before the
    // second run replaces that text.
    EXPECT_EQ(quillardtest::printedInk(*report->pPageRslt->pRichEdit), quillardtest::reportInk(text, '\r'));

    // With "ScaleOrders" the order spreads over the range's 25 days.
    QuillardApp.writeProfileString("ScaleOrders", "1");
    const std::string scaled = run(reportid::OrderSchedules);
    // The 100 is no longer cut to the days in the range: 100 / 25 is 4.00 a day, and 6 x (4 / 12)
    // is 2.0000.
    EXPECT_EQ(lineWith(scaled, "Abbott"), "Abbott, Ann A North Canal 100.00 4.00 06:00:00 12:00:00 2.0000") << scaled;
    EXPECT_EQ(shape(scaled), "T Abbott Abbott S T Baker S T O'Brien S = ") << "the second run starts afresh";
}

TEST_P(ScheduleReportTest, SchedulesOfOneStartTimeShareAGroup) {
    order(kAbbottNorthA, -1, -1, 100.0, "2026-06-01", "2026-06-10");
    window(lastOrder(), kAbbott, kNorthA, "06:00:00", "12:00:00");
    window(lastOrder(), kAbbott, kNorthA, "12:00:00", "18:00:00");
    order(-1, kLeaseOfNorthA, -1, 20.0, "2026-06-10", "2026-06-11");
    // Starts with Abbott's first window but ends three hours earlier, so the shared group shows
    // that the start time alone decides.
    window(lastOrder(), kOBrien, kNorthA, "06:00:00", "09:00:00");

    const std::string text = run(reportid::ChronologicalSchedules);
    EXPECT_EQ(shape(text), "T Abbott O'Brien S T Abbott S = ") << text;
    // The order's only window takes the whole day's amount: 3 x (10 / 3) is 10.0000.
    EXPECT_EQ(lineWith(text, "06:00:00 09:00:00"), "06:00:00 09:00:00 O'Brien, Owen O North Canal 20.00 10.00 10.0000");
    // The line wanted is the one that starts at 12:00:00, not Abbott's earlier one that ends then.
    EXPECT_EQ(lineWith(text, "12:00:00"), "12:00:00 18:00:00 Abbott, Ann A North Canal 50.00 10.00 5.0000");
}

// Every way a schedule reaches an order: a holding of the user, a lease he
// took (by its lessor holding's source type and category, the inactive one
// too), an extra inventory of either; a daily schedule (no order: 0, -1 or
// null) beside each of its owner's orders in the range, one made for an
// order beside that order only, one made for another holder's order, one
// of a category nobody holds, and orders outside the range. Both reports'
// whole texts, the same on either database.
TEST_P(ScheduleReportTest, WholeTextsOverEveryKindOfOwner) {
    const LONG other = district->category("Secondary", "S");
    order(kAbbottNorthA, -1, -1, 100.0, "2026-06-01", "2026-06-10");
    // Kept now, because lastOrder() moves on with the orders placed below.
    const LONG abbottNorth = lastOrder();
    order(kAbbottNorthA, -1, -1, 7.0, "2026-07-05", "2026-07-06");  // after the range
    // In the range, yet in neither text: Abbott's only Smith's Creek window is made for Baker's
    // order, and the two must not be paired.
    order(kAbbottSmithsA, -1, -1, 40.0, "2026-06-12", "2026-06-15");
    order(kBakerSmithsA, -1, -1, 30.0, "2026-06-06", "2026-06-08");
    const LONG bakerSmiths = lastOrder();
    order(kBakerSmithsA, -1, -1, 5.0, "2026-05-01", "2026-05-03");  // before the range
    order(-1, -1, 1, 9.0, "2026-06-25", "2026-06-26");              // Baker's extra inventory
    order(-1, kLeaseOfNorthA, -1, 20.0, "2026-06-10", "2026-06-11");
    order(-1, kLeaseNamingSmithsA, -1, 12.0, "2026-06-20", "2026-06-22");
    const LONG obrienSmiths = lastOrder();
    order(-1, -1, 2, 6.0, "2026-06-15", "2026-06-16");  // O'Brien's lease's extra inventory
    // Baker's 8.00 at 4.00 a day under North Canal comes from this order, so an inactive lease
    // still brings its orders into the report.
    order(-1, kInactiveLease, -1, 8.0, "2026-06-18", "2026-06-19");

    window(abbottNorth, kAbbott, kNorthA, "06:00:00", "12:00:00");
    window(abbottNorth, kAbbott, kNorthA, "12:00:00", "18:00:00");
    // Its hours are not added to the order's own 12: it gets 1 x (10 / 1) = 10.0000, while the two
    // windows above stay at 5.0000.
    window(0, kAbbott, kNorthA, "05:00:00", "06:00:00");
    window(bakerSmiths, kAbbott, kSmithsA, "06:00:00", "08:00:00");  // Baker's order: none of Abbott's
    // Written as plain SQL because window() takes a LONG and cannot pass a null order. The
    // schedule still appears beside both of Baker's Smith's Creek orders, 30.00 and 9.00, but with
    // 0.0000 scheduled.
    exec(
        "insert into Schedule (waterorderID, userID, watersourcetypeID, watersharecategoryID, strt_time, end_time, "
        "bIsTurn) values (NULL, " +
        std::to_string(kBaker) + ", " + std::to_string(kSmithsA) +
        ", 1, '2004-01-01 08:00:00', '2004-01-01 10:00:00', 0)");
    // An order of -1 is daily just as 0 is, and its hours count: 2 x (4 / 2) is 4.0000.
    window(-1, kBaker, kNorthA, "07:00:00", "09:00:00");
    // One daily window gives two lines, one beside the lease's order (10.0000) and one beside the
    // extra inventory's (3.0000).
    window(0, kOBrien, kNorthA, "06:00:00", "07:00:00");
    window(obrienSmiths, kOBrien, kSmithsA, "13:00:00", "15:00:00");
    // Adds no line, and its hour stays out of O'Brien's daily hours; otherwise the 10.0000 of his
    // 06:00 window would drop to 5.0000.
    district->schedule(0, kOBrien, kNorthA, other, "2004-01-01 08:00:00", "2004-01-01 09:00:00");

    EXPECT_EQ(run(reportid::OrderSchedules), kWholeByUser);
    // Runs on the same page and data straight after the other report, so it also shows that no
    // groups or sums are left over from that one.
    EXPECT_EQ(run(reportid::ChronologicalSchedules), kWholeByStart);
}

// Tests written with TEST_P run only once their suite is instantiated, so the three above depend
// on this line.
KESTRANE_ON_EACH_DATABASE(ScheduleReportTest);

}  // namespace
