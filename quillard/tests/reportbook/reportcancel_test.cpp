// A long report run of the report book: the window keeps answering (the
// program's timers tick), the "Running" window comes once the run has lasted
// a second, and Cancel takes the run back: the result view shows what it
// showed before, on the page the clerk was on.
#include <gtest/gtest.h>

#include <string>

#include "bookpagesqlreportuser.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "brastow/consolerunwatch.h"
#include "platform/clock.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "duringrun.h"
#include "reportdistrict.h"
#include "reporttext.h"
#include "testsupport/desktop.h"
#include "testsupport/testhome.h"

namespace reportid = quillard::reportid;

using namespace reporttest;

namespace {

class ReportRunCancel : public ReportDistrict {
protected:
    // Orders enough for a long run: each read of the clock moves it 10 ms
    // while the run goes on.
    void manyOrders(int count) {
        for (int i = 0; i < count; ++i) order(kAbbottNorthA, -1, -1, 1.0 + i % 7, "2026-03-02", "2026-03-06");
    }
    // Runs "User Orders" over the week of 2 March with the clock moving `step` ms a read.
    LONG userOrders(DuringRun& during, int64_t step) {
        _ReportIDOrderWeekUsers range;
        range.from = CTime(2026, 3, 2, 0, 0, 0);
        range.to = CTime(2026, 3, 8, 23, 59, 59);
        range.firstRow = 1;
        return watchRun(during, frame.m_hWnd, step,
                        [&] { return page->bookpageReportExecReport(reportid::UserOrders, &range); });
    }
    // A first report on the result page, then the clerk back on "Reports".
    std::string earlierReport() {
        _ReportIDOrderBalance balances;
        balances.from = CTime(2026, 1, 1, 0, 0, 0);
        balances.to = CTime(2026, 12, 31, 23, 59, 59);
        EXPECT_EQ(page->bookpageReportExecReport(reportid::OrderBalances, &balances), S_OK);
        const std::string text = resultText();
        EXPECT_FALSE(text.empty());
        showPage("Reports");
        return text;
    }
};

TEST_P(ReportRunCancel, ALongRunShowsRunningAfterASecondAndKeepsTheWindowAnswering) {
    manyOrders(300);
    const std::string before = earlierReport();
    DuringRun during;
    EXPECT_EQ(userOrders(during, 10), S_OK);

    EXPECT_GE(during.ticksWithRunning, 3) << during.ticks;
    EXPECT_GE(during.firstRunningAt, ConsoleRunWatch::kReportShowAfterMillis);
    EXPECT_FALSE(during.mainTookInput);
    // The run stands: its report is on the result page, which is in view.
    EXPECT_NE(resultText(), before);
    EXPECT_NE(resultText().find("Abbott"), std::string::npos);
    EXPECT_EQ(report->bookGetPageCurrentIdx(), static_cast<LONG>(report->nPageRslt));
    EXPECT_EQ(FindWindow(nullptr, "Running"), nullptr);
    EXPECT_TRUE(IsWindowEnabled(frame.m_hWnd));
}

TEST_P(ReportRunCancel, AShortRunShowsNoRunningWindow) {
    manyOrders(3);
    DuringRun during;
    EXPECT_EQ(userOrders(during, 0), S_OK);
    EXPECT_EQ(during.ticksWithRunning, 0);
    EXPECT_NE(resultText().find("Abbott"), std::string::npos);
}

// Cancel leaves the view as it was before the run, whether the run made a
// view of its own (the usual) or wrote on after the text that was there.
TEST_P(ReportRunCancel, CancelTakesTheRunBackAndTheViewIsAsBefore) {
    manyOrders(300);
    for (const BOOL recreate : {TRUE, FALSE}) {
        SCOPED_TRACE(recreate ? "a view of its own" : "after the text there");
        const std::string before = earlierReport();
        const LONG reportsTab = report->bookGetPageCurrentIdx();
        report->pMfcSQL->bResultRecreate = recreate;
        DuringRun during;
        during.cancel = true;
        EXPECT_EQ(userOrders(during, 10), E_ABORT);
        report->pMfcSQL->bResultRecreate = TRUE;

        EXPECT_TRUE(during.cancelled);
        EXPECT_EQ(resultText(), before);
        EXPECT_EQ(report->bookGetPageCurrentIdx(), reportsTab);
        EXPECT_EQ(FindWindow(nullptr, "Running"), nullptr);
        EXPECT_TRUE(IsWindowEnabled(frame.m_hWnd));
        // The view taken back is the one the engine writes to: the next run
        // shows its report whole.
        DuringRun again;
        EXPECT_EQ(userOrders(again, 0), S_OK);
        EXPECT_NE(resultText().find("Abbott"), std::string::npos);
        EXPECT_EQ(resultText().find("Run cancelled"), std::string::npos);
    }
}

// Usage Projections reads the year's orders itself, around the engine: the
// read keeps the window answering, shows "Running" and stops at its Cancel.
TEST_P(ReportRunCancel, CancelDuringTheProjectionsReadOfTheYearsOrdersTakesTheRunBack) {
    testsupport::setNow(2026, 6, 1, 9, 0, 0);
    for (int chunk = 0; chunk < 4; ++chunk) {
        std::string values;
        for (int i = 0; i < 500; ++i)
            values += std::string(i ? ", " : "") + "(1, -1, 2.0, '2026-03-0" + std::to_string(2 + i % 5) +
                      " 00:00:00', '2026-03-08 23:59:59', -1, 1, -1)";
        exec(
            "insert into WaterOrder (userID, watersourcetypeID, waterOrder, strt_dt, end_dt, waterleaseID, "
            "watersharecategoryID, inventoryID) values " +
            values);
    }
    const std::string before = earlierReport();
    const LONG reportsTab = report->bookGetPageCurrentIdx();
    _ReportIDProjection range;
    range.from = CTime(2026, 3, 2, 0, 0, 0);
    range.to = CTime(2026, 3, 8, 23, 59, 59);
    const auto projections = [&](DuringRun& during, int64_t step) {
        return watchRun(during, frame.m_hWnd, step,
                        [&] { return page->bookpageReportExecReport(reportid::UsageProjection, &range); });
    };
    DuringRun during;
    during.cancel = true;
    EXPECT_EQ(projections(during, 10), E_ABORT);
    EXPECT_TRUE(during.cancelled);
    EXPECT_FALSE(during.mainTookInput);
    EXPECT_EQ(resultText(), before);
    EXPECT_EQ(report->bookGetPageCurrentIdx(), reportsTab);
    EXPECT_EQ(FindWindow(nullptr, "Running"), nullptr);
    EXPECT_TRUE(IsWindowEnabled(frame.m_hWnd));

    // The next run reads the year whole: 2000 orders of 2.0 in one week.
    DuringRun again;
    EXPECT_EQ(projections(again, 0), S_OK);
    EXPECT_EQ(quillardtest::lineWith(resultText(), "North Canal Class A P"),
              "North Canal Class A P 571.43 4000.00 4000.00 4000.00")
        << resultText();
}

}  // namespace

KESTRANE_ON_EACH_DATABASE(ReportRunCancel);
