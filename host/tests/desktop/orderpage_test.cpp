// The "Order" page of the data book on the desktop: a clerk looks a user up,
// picks his holding and gate, types an amount a day and adds the order with
// clicks and keys; it is listed, stored over the water week, and its water is
// taken from the holding.
#include <gtest/gtest.h>

#include "platform/dbconnection.h"
#include "support/hostscreen.h"

using hosttest::HostOnScreen;

namespace {
std::string one(const char* sql) {
    auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
    plat::db::Statement st(lease.connection());
    std::string value;
    if (st.execute(sql) && st.fetch()) st.text(1, value);
    return value;
}
}  // namespace

TEST(OrderPageOnScreen, AnOrderClickedAndTypedIsAddedAndTakesItsWater) {
    HostOnScreen host;
    {
        auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
        plat::db::Statement st(lease.connection());
        for (const char* sql :
             {"insert into users (nameL, nameF) values ('Smith', 'Ann')",
              "insert into WaterSource (name) values ('North Canal')",
              "insert into WaterType (name, shareAllocation) values ('Irrigation', 2.5)",
              "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (1, 1, 2.5)",
              "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt) values (1, 1, 40, 100)",
              "insert into WaterGate (name) values ('North Gate')",
              "insert into WaterGateUser (watergateID, userID) values (1, 1)"})
            ASSERT_TRUE(st.execute(sql)) << sql;
    }
    host.clickTab("Order");
    // The user box is typed into: its list opens with a click on its arrow.
    HWND users = host.control(1020);
    host.screen.type(users, "Smith");
    RECT box{};
    GetClientRect(users, &box);
    host.screen.clickPoint(users, POINT{box.right - 5, 10});  // the model's rect holds the list too
    auto* combo = host.screen.widgetAs<QComboBox>(users);
    ASSERT_TRUE(combo && combo->view()->isVisible());
    const int row = combo->findText("Smith, Ann");
    ASSERT_GE(row, 0);
    host.screen.clickAt(combo->view()->viewport(), combo->view()->visualRect(combo->model()->index(row, 0)).center());
    const QStringList holdings = host.screen.items(host.control(1074));
    ASSERT_EQ(holdings.size(), 1);
    host.pick(host.control(1074), holdings[0]);
    host.pick(host.control(1077), "North Gate");
    // Choosing the gate puts the focus in UoM/Day with its text selected: the keys replace it.
    host.screen.key(Qt::Key_1);
    host.screen.key(Qt::Key_0);
    EXPECT_EQ(host.screen.text(host.control(1075)), "10");
    EXPECT_EQ(host.screen.text(host.control(1117)), "70.00");
    host.screen.click(host.control(1024));  // Add

    EXPECT_EQ(host.screen.items(host.control(1081)).size(), 1);
    EXPECT_EQ(host.screen.text(host.control(1428)), "1");
    EXPECT_EQ(host.screen.text(host.control(1118)), "70.00");
    EXPECT_EQ(one("select waterOrder from WaterOrder"), "70.0");
    EXPECT_EQ(one("select strt_dt from WaterOrder"), "2026-01-04 00:00:00");
    EXPECT_EQ(one("select waterAcreFt from WaterTypeUser"), "30.0");
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
    host.screen.grab(*host.frame, "orderpage.png");
}
