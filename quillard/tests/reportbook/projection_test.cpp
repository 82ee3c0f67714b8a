// The usage projection: the season's windows of whole calendar days, one
// window's count of orders, and report 147 run from the "Reports" page and
// printed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookpagesqlreportuser.h"
#include "brastow/keyvaluepairlist.h"
#include "quillard/quillard.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "quillard/usageprojection.h"
#include "reportdistrict.h"
#include "reporttext.h"
#include "testsupport/testhome.h"

namespace reportid = quillard::reportid;

using namespace reporttest;
using quillard::ProjectionWindow;

namespace {

std::string when(CTime t) { return t.Format("%a %Y-%m-%d %H:%M:%S").str(); }

TEST(ProjectionYear, StartsOnTheWaterWeekDayAndEndsOnTheDayBeforeItOnOrAfterTheLastOfDecember) {
    struct Case {
        int year, weekDay;
        const char *first, *last;
    } cases[] = {
        // 1 January 2025 is a Wednesday, 31 December 2025 too.
        {2025, 1, "Sun 2025-01-05 00:00:00", "Sat 2026-01-03 23:59:59"},
        {2025, 4, "Wed 2025-01-01 00:00:00", "Tue 2026-01-06 23:59:59"},
        {2025, 5, "Thu 2025-01-02 00:00:00", "Wed 2025-12-31 23:59:59"},
        {2025, 9, "Sun 2025-01-05 00:00:00", "Sat 2026-01-03 23:59:59"},  // out of range: Sunday
    };
    for (const Case& c : cases) {
        const ProjectionWindow y = quillard::projectionYear(c.year, c.weekDay);
        EXPECT_EQ(when(y.start), c.first) << c.weekDay;
        EXPECT_EQ(when(y.end), c.last) << c.weekDay;
    }
}

TEST(ProjectionYear, WindowsKeepTheirCalendarDaysAcrossTheClockChanges) {
    // Denver: clocks go forward on 9 March 2025 and back on 2 November 2025.
    const ProjectionWindow year = quillard::projectionYear(2025, 1);
    const LONG days = quillard::calendarDays(CTime(2025, 1, 1, 0, 0, 0), CTime(2025, 1, 7, 23, 59, 59));
    ASSERT_EQ(days, 7);
    const std::vector<ProjectionWindow> windows = quillard::projectionWindows(year, days);
    ASSERT_EQ(windows.size(), 52u);
    for (size_t i = 0; i + 1 < windows.size(); ++i) {
        EXPECT_EQ(windows[i].start.Format("%a %H:%M:%S"), "Sun 00:00:00") << when(windows[i].start);
        EXPECT_EQ(windows[i].end.Format("%a %H:%M:%S"), "Sat 23:59:59") << when(windows[i].end);
        EXPECT_EQ(quillard::calendarDays(windows[i].start, windows[i].end), 7);
        EXPECT_EQ(quillard::calendarDays(windows[i].end, windows[i + 1].start), 2) << "the next day starts the next";
    }
    EXPECT_EQ(when(windows[9].start), "Sun 2025-03-09 00:00:00");
    EXPECT_EQ(when(windows[43].start), "Sun 2025-11-02 00:00:00");
    EXPECT_EQ(when(windows[43].end), "Sat 2025-11-08 23:59:59");
    EXPECT_EQ(when(windows.back().end), "Sat 2026-01-03 23:59:59");

    // A 30-day range: the last window is cut at the year's end.
    const std::vector<ProjectionWindow> months = quillard::projectionWindows(year, 30);
    EXPECT_EQ(when(months.back().start), "Wed 2025-12-31 00:00:00");
    EXPECT_EQ(when(months.back().end), "Sat 2026-01-03 23:59:59");
    EXPECT_EQ(quillard::calendarDays(CTime(2025, 3, 1, 0, 0, 0), CTime(2025, 3, 1, 23, 59, 59)), 1);
}

TEST(ProjectionTimeList, FindsAndFreesItsNodes) {
    quillardbookReportCTimeList list;
    EXPECT_EQ(list.CTimeListFind(-1), nullptr);
    _quillardbookCTimeList* first = list.CTimeListAdd(CTime(2025, 3, 1, 9, 0, 0), CTime(2025, 3, 3, 17, 0, 0), 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(when(first->start), "Sat 2025-03-01 00:00:00");
    EXPECT_EQ(when(first->end), "Mon 2025-03-03 00:00:00");
    list.CTimeListAdd(CTime(2025, 3, 5, 9, 0, 0), CTime(2025, 3, 6, 17, 0, 0), 0);
    _quillardbookCTimeList* third = list.CTimeListAdd(CTime(2025, 3, 9, 0, 0, 0), CTime(2025, 3, 9, 1, 0, 0), 0);
    EXPECT_EQ(list.CTimeListFind(0), first);
    EXPECT_EQ(list.CTimeListFind(-1), third);
    EXPECT_EQ(list.CTimeListFind(2), third);
    EXPECT_EQ(list.CTimeListFind(3), nullptr);
    EXPECT_EQ(list.CTimeListFind(-2), nullptr);
    // Both bounds count: a range starting where a node ends finds it.
    EXPECT_EQ(list.CTimeRangeExists(CTime(2025, 3, 6, 17, 0, 0), CTime(2025, 3, 7, 0, 0, 0)), first->next);
    EXPECT_EQ(list.CTimeRangeExists(CTime(2025, 3, 7, 0, 0, 0), CTime(2025, 3, 8, 0, 0, 0)), nullptr);
    quillardbookReportCTimeList::CTimeListFree(nullptr);
    list.CTimeListFree();
    EXPECT_EQ(list.CTimeListFind(0), nullptr);
    // A chain freed from its first node (the leak checker sees the rest).
    quillardbookReportCTimeList chain;
    for (int i = 0; i < 3; ++i) chain.CTimeListAdd(CTime(2025, 4, 1 + i, 0, 0, 0), CTime(2025, 4, 2 + i, 0, 0, 0), 0);
    quillardbookReportCTimeList::CTimeListFree(chain.pFirst);
    chain.pFirst = chain.pLast = nullptr;
}

class ProjectionTest : public ReportDistrict {
protected:
    void SetUp() override {
        ReportDistrict::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        testsupport::setNow(2025, 6, 1, 9, 0, 0);
        QuillardApp.writeProfileString("WaterWeekDay", "1");
        writer = page->writer();
        ASSERT_NE(writer, nullptr);
    }
    struct Window {
        double average = -1, minimum = -1, total = -1, maximum = -1, sum = 0;
        LONG hr = E_FAIL;
    };
    Window window(LONG sourceType, CTime from, CTime to, keyValuePairList& counted) {
        Window w;
        w.hr = writer->reportProjectUsage(sourceType, 1, from, to, &w.average, &w.minimum, &w.total, &w.maximum,
                                          &data->database(), &counted, &w.sum);
        return w;
    }
    // Report 147 in windows of a week, as run from the page: its text.
    std::string projectedWeeks() {
        _ReportIDProjection range;
        range.from = CTime(2026, 3, 2, 0, 0, 0);
        range.to = CTime(2026, 3, 8, 23, 59, 59);
        EXPECT_EQ(page->bookpageReportExecReport(reportid::UsageProjection, &range), S_OK);
        return resultText();
    }
    quillardbookReport* writer = nullptr;
};

TEST_P(ProjectionTest, AWindowCountsEachOrderOfItsSourceTypeOnceAndNeverOneOnAnInventory) {
    order(kAbbottNorthA, -1, -1, 5.0, "2025-03-02", "2025-03-04");
    order(-1, kLeaseOfNorthA, -1, 3.0, "2025-03-08", "2025-03-20");  // the lease counts under North A
    order(kAbbottNorthA, -1, 2, 40.0, "2025-03-03", "2025-03-03");   // drawn on an extra inventory
    order(kAbbottNorthB, -1, -1, 11.0, "2025-03-03", "2025-03-03");  // another source type
    order(kAbbottNorthA, -1, -1, 9.0, "2025-03-09", "2025-03-09");   // the day after the window
    keyValuePairList counted(keyValuePairList::LongDouble);
    const Window first = window(kNorthA, CTime(2025, 3, 2, 12, 0, 0), CTime(2025, 3, 8, 1, 0, 0), counted);
    EXPECT_EQ(first.hr, S_OK);
    EXPECT_DOUBLE_EQ(first.sum, 8.0);
    EXPECT_DOUBLE_EQ(first.total, 8.0);
    EXPECT_DOUBLE_EQ(first.average, 8.0 / 7);
    EXPECT_DOUBLE_EQ(first.minimum, 3.0);
    EXPECT_DOUBLE_EQ(first.maximum, 5.0);

    // The lease order runs on into the next window, where only the new one counts.
    const Window next = window(kNorthA, CTime(2025, 3, 9, 0, 0, 0), CTime(2025, 3, 15, 0, 0, 0), counted);
    EXPECT_DOUBLE_EQ(next.sum, 9.0);
    EXPECT_DOUBLE_EQ(next.minimum, 9.0);
    EXPECT_DOUBLE_EQ(next.maximum, 9.0);

    // Nothing left to count: the averages are 0 and the outs keep what they had.
    const Window empty = window(kNorthA, CTime(2025, 3, 9, 0, 0, 0), CTime(2025, 3, 15, 0, 0, 0), counted);
    EXPECT_DOUBLE_EQ(empty.sum, 0.0);
    EXPECT_DOUBLE_EQ(empty.average, 0.0);
    EXPECT_DOUBLE_EQ(empty.minimum, 1000000.0);
    EXPECT_DOUBLE_EQ(empty.maximum, -1.0);

    // No source type: nothing runs and nothing changes.
    const Window none = window(0, CTime(2025, 3, 2, 0, 0, 0), CTime(2025, 3, 8, 0, 0, 0), counted);
    EXPECT_EQ(none.hr, S_OK);
    EXPECT_DOUBLE_EQ(none.average, -1.0);
}

TEST_P(ProjectionTest, AWindowBoundsItsDaysFromTheFirstMidnightToTheLastSecond) {
    exec(
        "insert into WaterOrder (userID, watersourcetypeID, waterOrder, strt_dt, end_dt, waterleaseID, "
        "watersharecategoryID, inventoryID) values (1, -1, 2.0, '2025-03-08 23:00:00', '2025-03-09 05:00:00', "
        "-1, 1, NULL)");  // starts at 23:00 of the last day; no inventory at all
    exec(
        "insert into WaterOrder (userID, watersourcetypeID, waterOrder, strt_dt, end_dt, waterleaseID, "
        "watersharecategoryID, inventoryID) values (1, -1, 4.0, '2025-02-25 00:00:00', '2025-03-02 00:30:00', "
        "-1, 1, -1)");  // ends at 00:30 of the first day
    keyValuePairList counted(keyValuePairList::LongDouble);
    const Window w = window(kNorthA, CTime(2025, 3, 2, 0, 0, 0), CTime(2025, 3, 8, 0, 0, 0), counted);
    EXPECT_DOUBLE_EQ(w.sum, 6.0);
}

TEST_P(ProjectionTest, AWindowAcrossTheAutumnClockChangeAveragesOverItsSevenDays) {
    order(kAbbottNorthA, -1, -1, 7.0, "2025-11-01", "2025-11-05");
    keyValuePairList counted(keyValuePairList::LongDouble);
    const Window w = window(kNorthA, CTime(2025, 11, 2, 0, 0, 0), CTime(2025, 11, 8, 23, 59, 59), counted);
    EXPECT_DOUBLE_EQ(w.average, 1.0);
    EXPECT_DOUBLE_EQ(w.total, 7.0);
}

TEST_P(ProjectionTest, TheReportAveragesTheWindowsThatCountedAndPrintsAsItShows) {
    // North A: 5 and 3 in the week of 2 March, 12 in the week of 9 November
    // (after the clock change), one order across both of March's weeks.
    order(kAbbottNorthA, -1, -1, 5.0, "2025-03-02", "2025-03-12");
    order(-1, kLeaseOfNorthA, -1, 3.0, "2025-03-05", "2025-03-05");
    order(kAbbottNorthA, -1, -1, 12.0, "2025-11-09", "2025-11-09");
    order(kAbbottNorthA, -1, -1, 99.0, "2025-01-04", "2025-01-04");  // before the projection year
    order(kBakerSmithsA, -1, 1, 50.0, "2025-03-03", "2025-03-03");   // on an inventory
    const std::string text = projectedWeeks();
    // Windows of 8 and 12: per day (8/7 + 12/7) / 2, smallest 8, mean 10, largest 12.
    EXPECT_EQ(quillardtest::lineWith(text, "North Canal Class A P"), "North Canal Class A P 1.43 8.00 10.00 12.00")
        << text;
    EXPECT_EQ(quillardtest::lineWith(text, "North Canal Class B P"), "North Canal Class B P 0.00 0.00 0.00 0.00");
    EXPECT_EQ(quillardtest::lineWith(text, "Smith's Creek Class A P"), "Smith's Creek Class A P 0.00 0.00 0.00 0.00");
    // The hidden columns print nothing, not even below their rows.
    for (const std::string& line : quillardtest::reportWords(text, '\r')) EXPECT_GT(line.size(), 1u) << text;
    EXPECT_EQ(quillardtest::printedInk(*report->pPageRslt->pRichEdit), quillardtest::reportInk(text, '\r'));

    // A second run starts afresh.
    EXPECT_EQ(quillardtest::lineWith(projectedWeeks(), "North Canal Class A P"),
              "North Canal Class A P 1.43 8.00 10.00 12.00");
}

TEST_P(ProjectionTest, AnOrderOnAHoldingAndALeaseCountsOnceUnderEachSourceTheyName) {
    // Both on North A (the lease is of Abbott's North A): once there.
    order(kAbbottNorthA, kLeaseOfNorthA, -1, 4.0, "2025-03-03", "2025-03-03");
    // A holding of North B and the lease of North A: under each.
    order(kAbbottNorthB, kLeaseOfNorthA, -1, 6.0, "2025-03-04", "2025-03-04");
    // No such holding: the lease alone (Baker's Smith's A); neither: nowhere.
    order(99, kLeaseNamingSmithsA, -1, 2.0, "2025-03-05", "2025-03-05");
    order(98, 97, -1, 50.0, "2025-03-05", "2025-03-05");
    const std::string text = projectedWeeks();
    EXPECT_EQ(quillardtest::lineWith(text, "North Canal Class A P"), "North Canal Class A P 1.43 10.00 10.00 10.00")
        << text;
    EXPECT_EQ(quillardtest::lineWith(text, "North Canal Class B P"), "North Canal Class B P 0.86 6.00 6.00 6.00");
    EXPECT_EQ(quillardtest::lineWith(text, "Smith's Creek Class A P"), "Smith's Creek Class A P 0.29 2.00 2.00 2.00");
}

TEST_P(ProjectionTest, UsageListsNameTheHolderAndTheSourceWithItsCategory) {
    // North B's holding is of a category without an abbreviation; Smith's
    // A of Abbott has no shares on record.
    exec("insert into WaterShareCategory (name, abbrv) values ('Secondary', '')");
    exec("update WaterTypeUser set watersharecategoryID = 2 where watertypeuserID = 2");
    exec("update WaterTypeUser set waterShares = NULL where watertypeuserID = 4");
    order(kAbbottNorthA, -1, -1, 5.0, "2026-03-02", "2026-03-03");
    order(-1, kLeaseOfNorthA, -1, 2.0, "2026-03-02", "2026-03-03");
    auto* users = dynamic_cast<bookpageSQLReportUser*>(report->m_pPageReportUser);
    ASSERT_NE(users, nullptr);
    _ReportIDUsage usage;
    auto listed = [&](LONG id) {
        EXPECT_EQ(users->bookpageReportExecReport(id, -1, &usage), S_OK) << id;
        std::vector<std::string> out;
        for (const std::string& line : quillardtest::reportWords(resultText(), '\r'))
            if (line.find(", ") != std::string::npos) out.push_back(line);
        return out;
    };
    EXPECT_EQ(listed(148), (std::vector<std::string>{"Abbott, Ann A North Canal Class A P 10.00 20.00"}));
    EXPECT_EQ(listed(149), (std::vector<std::string>{"Abbott, Ann A North Canal Class B Secondary 0.00 5.00",
                                                     "Abbott, Ann A Smith's Creek Class A P 3.00",
                                                     "Baker, Ben B Smith's Creek Class A P 4.00 12.00"}));
    EXPECT_EQ(listed(150), (std::vector<std::string>{"O'Brien, Owen O 1 North Canal Class A P 2.00 4.00"}));
    EXPECT_EQ(listed(151), (std::vector<std::string>{"Baker, Ben B 3 North Canal Class A P 5.00 10.00",
                                                     "O'Brien, Owen O 2 Smith's Creek Class A P 1.00 3.00"}));
}

KESTRANE_ON_EACH_DATABASE(ProjectionTest);

}  // namespace
