// The report book in kestrane40: opened from the Books menu with the mouse,
// its seven tabs with "Reports" on view, and SQL run from its Query page.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dbconnection.h"
#include "platform/paths.h"
#include "support/hostscreen.h"
#include "testsupport/printers.h"

using hosttest::HostOnScreen;

TEST(ReportBookOnScreen, TheBooksMenuOpensTheReportBookOnReportsAndItsQueryPageRunsSql) {
    HostOnScreen host;
    {
        auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
        plat::db::Statement st(lease.connection());
        ASSERT_TRUE(st.execute("insert into state (name, abbrv) values ('Utah', 'UT')"));
    }
    host.chooseMenu("Books", "Reports");
    EXPECT_EQ(host.tabs(), (QStringList{"Reports", "User Reports", "Meter Reports", "Assessments/Billing", "Result",
                                        "Settings", "Query"}));
    EXPECT_EQ(host.currentTab(), "Reports");
    host.screen.grab(*host.frame, "reportbook.png");

    host.clickTab("Query");
    host.screen.click(host.control(2030));  // All Output off: the result is a list
    host.screen.type(host.control(2026), "select name, abbrv from state;");
    host.screen.click(host.control(2028));  // Execute
    EXPECT_EQ(host.currentTab(), "Result");
    std::vector<QStringList> rows = host.screen.rows(host.control(2035));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value(0).trimmed(), "Utah");
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);

    // Back to the data book and again to the report book: the same book, as it was left.
    host.chooseMenu("Books", "Data");
    EXPECT_EQ(host.tabs().size(), 14);
    host.chooseMenu("Books", "Reports");
    EXPECT_EQ(host.currentTab(), "Result");
}

// The first start puts the report files into the install drive's Reports
// folder; "User" on the Reports page runs its file, and the report prints to
// the built-in PDF printer with its title.
TEST(ReportBookOnScreen, MasterUserListRunsFromItsReportFileAndPrintsToPdfWithItsTitle) {
    testsupport::PrintedJobs printed;
    HostOnScreen host;
    {
        auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
        plat::db::Statement st(lease.connection());
        for (const char* sql : {"insert into state (name, abbrv) values ('Utah', 'UT')",
                                "insert into city (name, stateID) values ('Moab', 1)",
                                "insert into users (nameL, nameF, nameM, addr_ln_1, zip, cityID, stateID) values "
                                "('Abbott', 'Ann', 'A', '1 Canal Rd', '84532', 1, 1)"})
            ASSERT_TRUE(st.execute(sql)) << sql;
    }
    EXPECT_TRUE(std::filesystem::exists(plat::paths::toLinux("C:\\Kestrane40\\Reports\\VantorelListUsers.sql")));
    host.chooseMenu("Books", "Reports");
    ASSERT_EQ(host.currentTab(), "Reports");
    host.screen.click(host.control(1096));  // "User"
    EXPECT_EQ(host.currentTab(), "Result");
    const QString shown = host.screen.text(host.control(2035));
    EXPECT_NE(shown.indexOf("Master User List"), -1) << shown.toStdString();
    EXPECT_NE(shown.indexOf("Abbott"), -1);

    hosttest::okThePrintDialogWhenOpen();
    host.screen.answerBox("OK", [&] { host.chooseMenu("File", "Print..."); });

    ASSERT_EQ(printed.all().size(), 1u);
    const auto& job = printed.last();
    EXPECT_TRUE(job.ok) << job.error;
    EXPECT_EQ(job.printer, "Print to PDF");
    const std::vector<std::string> pages = testsupport::pdfPages(job.file);
    ASSERT_FALSE(pages.empty());
    EXPECT_NE(pages[0].find("Master User List"), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("Abbott"), std::string::npos) << pages[0];
}

// File > Print on the "Reports" page before any run: a box says there is no
// report to print; once it is answered the focus is where it was (the page
// opens on its start calendar, not on a report's button), and Enter runs no
// report.
TEST(ReportBookOnScreen, PrintBeforeAnyRunSaysSoAndTheNextEnterRunsNoReport) {
    testsupport::PrintedJobs printed;
    HostOnScreen host;
    host.chooseMenu("Books", "Reports");
    ASSERT_EQ(host.currentTab(), "Reports");
    const HWND focus = GetFocus();
    char cls[32] = {};
    GetClassName(focus, cls, sizeof cls);
    ASSERT_STREQ(cls, "SysMonthCal32") << "the page opens on " << hosttest::windowText(focus);

    const desktoptest::ShownBox told = host.screen.answerBox("OK", [&] { host.chooseMenu("File", "Print..."); });
    EXPECT_EQ(told.title, "Print");
    EXPECT_EQ(told.text, "There is no report to print: run a report first.");
    EXPECT_EQ(GetFocus(), focus) << "the focus moved to " << GetDlgCtrlID(GetFocus());

    const int asked = host.screen.desktop().questionsAsked();
    host.screen.key(Qt::Key_Return);
    EXPECT_EQ(host.currentTab(), "Reports") << "a report ran";
    EXPECT_TRUE(printed.all().empty());
    EXPECT_EQ(host.screen.desktop().questionsAsked(), asked) << "a report asked";
}
