// The report book in kestrane40: opened from the Books menu with the mouse,
// its seven tabs with "Reports" on view, and SQL run from its Query page.
#include <gtest/gtest.h>

#include "platform/dbconnection.h"
#include "support/hostscreen.h"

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
