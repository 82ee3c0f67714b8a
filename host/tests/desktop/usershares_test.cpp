// The "User Shares" page on the desktop: a holding added with clicks and
// keys as a person adds it, stored with its original allocation; a holding
// on a certificate inventory left out; the selected holding clicked again
// to deselect it.
#include <gtest/gtest.h>

#include <QListWidget>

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
                                "values (1, 1, 0.8)",
                                "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt) "
                                "values (1, 1, 4, 3.2)",
                                "insert into WaterCertificateInventory (watertypeuserID) values (1)"})
            ASSERT_TRUE(st.execute(sql)) << sql;
    }
    host.clickTab("User Shares");
    host.lookUp(host.control(1020), "Smith", "Smith, Ann");
    EXPECT_EQ(host.screen.items(host.control(1045)), QStringList{});
    host.pick(host.control(1048), "North Canal  Irrigation");
    // The field shows "0.0": cleared with keys, then the shares typed.
    HWND shares = host.control(1070);
    host.screen.click(shares);
    host.screen.key(Qt::Key_End);
    for (qsizetype i = host.screen.text(shares).size(); i > 0; --i) host.screen.key(Qt::Key_Backspace);
    host.screen.type(shares, "10");
    EXPECT_EQ(host.screen.text(host.control(1127)), "8.00");
    host.screen.click(host.control(1024));  // Add

    EXPECT_EQ(hosttest::firstCell("select count(*) from WaterTypeUser"), "2");
    EXPECT_EQ(hosttest::firstCell("select ActionCD from WaterTypeUser where watertypeuserID = 2"), "C");
    EXPECT_EQ(hosttest::firstCell("select cast(waterAcreFt * 100 as integer) from WaterTypeUser where "
                                  "watertypeuserID = 2"),
              "800");
    EXPECT_EQ(hosttest::firstCell("select count(*) from watertypeuseroriginal where watertypeuserID = 2"), "1");
    EXPECT_EQ(hosttest::firstCell("select cast(shareAllocation * 10 as integer) from watertypeuseroriginal"), "8");
    EXPECT_EQ(host.screen.items(host.control(1045)), QStringList{"North Canal Irrigation"});

    // Clicked, the holding is shown; clicked again, it is let go.
    auto* list = host.screen.widgetAs<QListWidget>(host.control(1045));
    ASSERT_NE(list, nullptr);
    const QPoint entry = list->visualItemRect(list->item(0)).center();
    host.screen.clickAt(list->viewport(), entry);
    EXPECT_EQ(host.screen.text(host.control(1070)), "10.00");
    EXPECT_TRUE(IsWindowEnabled(host.control(1029)));
    host.screen.clickAt(list->viewport(), entry);
    EXPECT_EQ(host.screen.text(host.control(1070)), "0.0");
    EXPECT_FALSE(IsWindowEnabled(host.control(1029)));
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
    host.screen.grab(host.window, "usershares.png");
}
