// The "User Reports" page in kestrane40: a user found by typing into the
// user box, the account status run with a click, and the report printed to
// the built-in PDF printer with its title.
#include <gtest/gtest.h>

#include <string>

#include "platform/ctime.h"
#include "district.h"
#include "platform/dbconnection.h"
#include "support/hostscreen.h"
#include "testsupport/printers.h"

using hosttest::HostOnScreen;

TEST(UserReportsOnScreen, TypingAUserAndYearStatRunTheAccountStatusWhichPrintsToPdf) {
    testsupport::PrintedJobs printed;
    HostOnScreen host;
    // An order of this year on Abbott's holding.
    const std::string year = CTime::GetCurrentTime().Format("%Y").str();
    {
        const auto db = hosttest::programDatabase();
        quillardtest::District d(db, quillardtest::District::kEmpty);
        const LONG utah = d.state("Utah", "UT");
        const LONG abbott = d.user(
            "Abbott", "Ann", "A", {.line1 = "1 Canal Rd", .zip = "84532", .city = d.city("Moab", utah), .state = utah});
        const LONG canal = d.source("North Canal"), classA = d.type("Class A", 1.0);
        const LONG northA = d.sourceType(canal, classA, 1.0);
        const LONG holding = d.holding(abbott, northA, {.shares = 10.0, .units = 10.0});
        d.order(12.75, year + "-02-02", year + "-02-08",
                {.holding = holding, .lease = -1, .inventory = -1, .sourceType = northA, .allocation = 1.0});
    }
    host.chooseMenu("Books", "Reports");
    host.clickTab("User Reports");
    HWND users = host.control(1020);
    EXPECT_FALSE(IsWindowEnabled(host.control(1144)));
    host.screen.type(users, "Abbot");  // the fifth character searches
    host.pick(users, "Abbott, Ann A");
    ASSERT_TRUE(IsWindowEnabled(host.control(1144)));
    host.screen.grab(*host.frame, "userreports.png");

    host.screen.click(host.control(1144));  // "Year Stat"
    EXPECT_EQ(host.currentTab(), "Result");
    const QString shown = host.screen.text(host.control(2035));
    EXPECT_NE(shown.indexOf("Account Current Status"), -1) << shown.toStdString();
    EXPECT_NE(shown.indexOf("12.75"), -1) << shown.toStdString();
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);

    hosttest::okThePrintDialogWhenOpen();
    host.screen.answerBox("OK", [&] { host.chooseMenu("File", "Print..."); });
    ASSERT_EQ(printed.all().size(), 1u);
    const auto& job = printed.last();
    EXPECT_TRUE(job.ok) << job.error;
    EXPECT_EQ(job.printer, "Print to PDF");
    const std::vector<std::string> pages = testsupport::pdfPages(job.file);
    ASSERT_FALSE(pages.empty());
    EXPECT_NE(pages[0].find("Account Current Status"), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("12.75"), std::string::npos) << pages[0];

    // Back to the page: the user is still chosen, and a usage list runs from it too.
    host.clickTab("User Reports");
    host.screen.click(host.control(1314));  // "Primary Non-Zero Usage"
    EXPECT_EQ(host.currentTab(), "Result");
    EXPECT_NE(host.screen.text(host.control(2035)).indexOf("Primary Non-Zero Usage"), -1);
}
