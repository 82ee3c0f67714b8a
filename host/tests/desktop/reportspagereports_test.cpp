// The "Reports" page in kestrane40 with the mouse: "Inventory", "Order" and
// "Lease" show their reports on "Result", and each prints to the built-in
// PDF printer with its title and date line.
#include <gtest/gtest.h>

#include <string>

#include "platform/dbconnection.h"
#include "support/hostscreen.h"
#include "testsupport/printers.h"

using hosttest::HostOnScreen;

// Seeds one small set of water records, then runs three reports from the "Reports" page in turn,
// checking each first as text on "Result" and then as a printed PDF. A table of cases gives the
// button to click and the title, date line and figure that must appear in both places. The cases
// share one program and one list of printed jobs, so each starts by going back to "Reports" and
// counts jobs from where the last one ended.
TEST(ReportsPageOnScreen, InventoryOrderAndLeaseShowTheirReportsAndPrintWithTitlesAndDates) {
    testsupport::PrintedJobs printed;
    HostOnScreen host;
    {
        // The inner block gives the connection back to the pool before the menus are driven.
        auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
        plat::db::Statement st(lease.connection());
        // The order matters: later rows name earlier ones by the ids they get in empty tables, so
        // Abbott is user 1, who holds the shares, and O'Brien is user 2, who leases 3.25 of them.
        // Doubled quotes are SQL's way to write one apostrophe.
        for (const char* sql : {
                 "insert into state (name, abbrv) values ('Utah', 'UT')",
                 "insert into city (name, stateID) values ('Moab', 1)",
                 "insert into users (nameL, nameF, nameM, addr_ln_1, addr_ln_2, zip, cityID, stateID) values "
                 "('Abbott', 'Ann', 'A', '1 Canal Rd', '', '84532', 1, 1)",
                 "insert into users (nameL, nameF, nameM, addr_ln_1, addr_ln_2, zip, cityID, stateID) values "
                 "('O''Brien', 'Owen', 'O', '3 Weir St', '', '84532', 1, 1)",
                 "insert into WaterSource (name) values ('Smith''s Creek')",
                 "insert into WaterType (name, shareAllocation) values ('Class A', 2.0)",
                 "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (1, 1, 2.0)",
                 "insert into WaterShareCategory (name, abbrv) values ('Primary', 'P')",
                 "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, "
                 "watersharecategoryID) values (1, 1, 10.0, 23.5, 1)",
                 "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, bValid, "
                 "watersourcetypeID, watersharecategoryID, strt_dt, end_dt) values (1, 2, 3.25, 6.5, 2.0, 1, -1, -1, "
                 "'2026-01-01 00:00:00', '2026-12-31 23:59:59')",
                 // Around the fixed clock's day, January 7, 2026.
                 "insert into WaterOrder (userID, watersourcetypeID, waterOrder, strt_dt, end_dt, shareAllocation, "
                 "watergateID, waterleaseID, watersharecategoryID, inventoryID, ActionCD) values (1, -1, 12.75, "
                 "'2026-01-05 00:00:00', '2026-01-09 23:59:59', 2.0, -1, -1, 1, -1, 'C')",
             })
            ASSERT_TRUE(st.execute(sql)) << sql;
    }
    host.chooseMenu("Books", "Reports");
    ASSERT_EQ(host.currentTab(), "Reports");

    struct Case {
        int button;
        const char* title;
        const char* dates;
        const char* listed;
    };
    // The inventory figure is the holding's stored 23.5 acre-feet, not 10 shares times 2.0; the
    // lease figure is its shares, not its 6.5 acre-feet.
    const Case cases[] = {
        {1132, "Water Source Type Inventory", "Reporting for Year : 2026", "23.50"},  // "Inventory"
        // "Order": the order's 12.75 over five days, one of them in the range.
        {1113, "User Orders", "Reporting From : 01/07/2026 To : 01/07/2026", "2.55"},
        {1148, "Leases Summary", "Reporting for Year : 2026", "3.25"},  // "Lease"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The previous case left "Result" on view, and control() finds only visible windows.
        host.clickTab("Reports");
        host.screen.click(host.control(c.button));
        ASSERT_EQ(host.currentTab(), "Result");
        const std::string shown = host.screen.text(host.control(2035)).toStdString();
        EXPECT_NE(shown.find(c.title), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.dates), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.listed), std::string::npos) << shown;

        // Jobs add up over the cases (0, 1, then 2 before printing); exactly one more means last()
        // is this case's job.
        const size_t jobs = printed.all().size();
        // Set up before the menu is chosen, because the print dialog is clicked while that call is
        // still waiting on it.
        hosttest::okThePrintDialogWhenOpen();
        host.screen.answerBox("OK", [&] { host.chooseMenu("File", "Print..."); });
        ASSERT_EQ(printed.all().size(), jobs + 1);
        const auto& job = printed.last();
        EXPECT_TRUE(job.ok) << job.error;
        EXPECT_EQ(job.printer, "Print to PDF");
        const std::vector<std::string> pages = testsupport::pdfPages(job.file);
        // Stops here on an empty list, since pages[0] is read next.
        ASSERT_FALSE(pages.empty());
        EXPECT_NE(pages[0].find(c.title), std::string::npos) << pages[0];
        EXPECT_NE(pages[0].find(c.dates), std::string::npos) << pages[0];
        EXPECT_NE(pages[0].find(c.listed), std::string::npos) << pages[0];
    }
}
