// The "Meter Reports" page in kestrane40: every meter found with Find, a
// meter picked, its balance over the calendars' week run with a click, and
// the report printed to the built-in PDF printer.
#include <gtest/gtest.h>

#include <string>

#include "platform/ctime.h"
#include "district.h"
#include "platform/dbconnection.h"
#include "support/hostscreen.h"
#include "testsupport/printers.h"

using hosttest::HostOnScreen;

TEST(MeterReportsOnScreen, FindPickAMeterAndItsBalanceRunsAndPrintsToPdf) {
    testsupport::PrintedJobs printed;
    HostOnScreen host;
    // A reading of 100 in this water week with an order of 60 made from it.
    const CTime now = CTime::GetCurrentTime();
    const std::string today = now.Format("%Y-%m-%d").str();
    {
        const auto db = hosttest::programDatabase();
        quillardtest::District d(db, quillardtest::District::kEmpty);
        const LONG gate7 = d.gate("Gate 7");
        d.gate("Gate 9");
        db.exec(
            "insert into WaterMeterReadings (watergateID, watermeterreading, waterUoMvolume, strt_dt, end_dt, flags) "
            "values (1, 100.0, 100.0, " +
            d.q(today + " 00:00:00") + ", " + d.q(today + " 12:00:00") + ", 0)");
        const LONG order =
            d.order(60.0, today, today,
                    {.holding = -1, .lease = -1, .inventory = -1, .sourceType = -1, .allocation = 1.0, .gate = gate7});
        db.exec("insert into WaterMeterOrder (waterorderID, watermeterreadID) values (" + d.n(order) + ", 1)");
    }
    host.chooseMenu("Books", "Reports");
    host.clickTab("Meter Reports");
    HWND meters = host.control(1320);
    EXPECT_FALSE(IsWindowEnabled(host.control(1362)));  // "User" waits for a meter
    host.screen.click(host.control(1025));              // "Find" with an empty field: every meter
    EXPECT_EQ(host.screen.text(host.control(1429)), "2");
    host.pick(meters, "Gate 7");
    EXPECT_TRUE(IsWindowEnabled(host.control(1362)));
    host.screen.grab(*host.frame, "meterreports.png");

    host.screen.click(host.control(1364));  // "Balance" of the meter and the week
    EXPECT_EQ(host.currentTab(), "Result");
    const QString shown = host.screen.text(host.control(2035));
    EXPECT_NE(shown.indexOf("Meter Balance"), -1) << shown.toStdString();
    EXPECT_NE(shown.indexOf("60.00"), -1) << shown.toStdString();
    EXPECT_NE(shown.indexOf("40.00"), -1) << shown.toStdString();
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);

    hosttest::okThePrintDialogWhenOpen();
    host.screen.answerBox("OK", [&] { host.chooseMenu("File", "Print..."); });
    ASSERT_EQ(printed.all().size(), 1u);
    const auto& job = printed.last();
    EXPECT_TRUE(job.ok) << job.error;
    const std::vector<std::string> pages = testsupport::pdfPages(job.file);
    ASSERT_FALSE(pages.empty());
    EXPECT_NE(pages[0].find("Meter Balance"), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("Gate 7"), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("40.00"), std::string::npos) << pages[0];
    EXPECT_EQ(pages[0].find("Gate 9"), std::string::npos) << pages[0];
}
