// The "Leases" page of the contract book on the desktop: opened from Books ->
// Contracts, "Activate/Deactivate Lease(s)" clicked and its question answered
// Yes; the waiting lease takes its water from the holding and is listed.
#include <gtest/gtest.h>

#include "platform/dbconnection.h"
#include "support/hostscreen.h"

using hosttest::HostOnScreen;

namespace {

double number(const char* sql) {
    auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
    plat::db::Statement st(lease.connection());
    EXPECT_TRUE(st.execute(sql)) << sql;
    std::string text;
    if (!st.fetch() || !st.text(1, text)) return -1.0;
    return std::stod(text);
}

}  // namespace

TEST(LeasesPageOnScreen, ActivateDeactivateAnsweredYesActivatesTheWaitingLease) {
    HostOnScreen host;
    host.chooseMenu("Books", "Contracts");
    ASSERT_EQ(host.currentTab(), "Leases");
    {
        auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
        plat::db::Statement st(lease.connection());
        for (const char* sql :
             {"insert into users (nameL, nameF) values ('Holt', 'Ann')",
              "insert into users (nameL, nameF) values ('Lamb', 'Bo')",
              "insert into WaterSource (name) values ('North Canal')",
              "insert into WaterType (name, shareAllocation) values ('Irrigation', 0.5)",
              "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (1, 1, 0.5)",
              "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt) values (1, 1, 80, 40)",
              "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, strt_dt, "
              "end_dt, bValid) values (1, 2, 10, 0, 0.5, '2026-01-05 00:00:00', '2026-01-31 23:59:59', 0)"})
            ASSERT_TRUE(st.execute(sql)) << sql;
    }
    const desktoptest::ShownBox asked = host.screen.answerBox("Yes", [&] { host.screen.click(host.control(1024)); });
    EXPECT_EQ(asked.title, "Resetting Inventory Warning");
    EXPECT_DOUBLE_EQ(number("select waterAcreFt from WaterTypeUser"), 35.0);
    EXPECT_DOUBLE_EQ(number("select waterAcreFt from WaterLease"), 5.0);
    const QStringList listed = host.screen.items(host.control(1004));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed[0].startsWith("01-05-26 01-31-26  Lamb, Bo")) << listed[0].toStdString();
    EXPECT_EQ(host.screen.text(host.control(1142)), "1");
    host.screen.grab(*host.frame, "leases.png");
}
