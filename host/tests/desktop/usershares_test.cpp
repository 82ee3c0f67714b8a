// The "User Shares" page on the desktop: a holding added with clicks and
// keys as a person adds it, stored with its original allocation.
#include <gtest/gtest.h>

#include "platform/dbconnection.h"
#include "support/hostscreen.h"

using hosttest::HostOnScreen;

TEST(UserSharesOnScreen, AHoldingAddedWithClicksStoresItsInventoryAndOriginalAllocation) {
    HostOnScreen host;
    {
        auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
        plat::db::Statement st(lease.connection());
        for (const char* sql : {"insert into users (nameL, nameF) values ('Smith', 'Ann')",
                                "insert into WaterSource (name) values ('North Canal')",
                                "insert into WaterType (name, shareAllocation) values ('Irrigation', 0.8)",
                                "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) "
                                "values (1, 1, 0.8)"})
            ASSERT_TRUE(st.execute(sql)) << sql;
    }
    host.clickTab("User Shares");
    host.lookUp(host.control(1020), "Smith", "Smith, Ann");
    host.pick(host.control(1048), "North Canal  Irrigation");
    // The field shows "0.0": cleared with keys, then the shares typed.
    HWND shares = host.control(1070);
    host.screen.click(shares);
    host.screen.key(Qt::Key_End);
    for (qsizetype i = host.screen.text(shares).size(); i > 0; --i) host.screen.key(Qt::Key_Backspace);
    host.screen.type(shares, "10");
    EXPECT_EQ(host.screen.text(host.control(1127)), "8.00");
    host.screen.click(host.control(1024));  // Add

    EXPECT_EQ(hosttest::firstCell("select count(*) from WaterTypeUser"), "1");
    EXPECT_EQ(hosttest::firstCell("select ActionCD from WaterTypeUser"), "C");
    EXPECT_EQ(hosttest::firstCell("select cast(waterAcreFt * 100 as integer) from WaterTypeUser"), "800");
    EXPECT_EQ(hosttest::firstCell("select count(*) from watertypeuseroriginal where watertypeuserID = 1"), "1");
    EXPECT_EQ(host.screen.items(host.control(1045)), QStringList{"North Canal Irrigation"});
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
    host.screen.grab(host.window, "usershares.png");
}
