// The windows the "Order" page opens, on the desktop: a user's order
// statistics, then his daily schedule added in the "Schedule Management"
// dialog with clicks on its boxes, its time pickers and Add.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>

#include "platform/dbconnection.h"
#include "support/hostscreen.h"

using hosttest::HostOnScreen;

namespace {


// Opens a time picker's popup with its button, sets the time and clicks OK.
void pickTime(HostOnScreen& host, HWND picker, QTime time) {
    QWidget* box = host.screen.widget(picker);
    auto* drop = box->findChild<QToolButton*>();
    ASSERT_NE(drop, nullptr);
    host.screen.clickAt(drop, drop->rect().center());
    auto* edit = box->findChild<QTimeEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setTime(time);
    QPushButton* ok = edit->parentWidget()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    host.screen.clickAt(ok, ok->rect().center());
}

}  // namespace

TEST(OrderWindowsOnScreen, AUsersStatisticsAndADailyScheduleAddedWithClicks) {
    HostOnScreen host;
    {
        auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
        plat::db::Statement st(lease.connection());
        for (const char* sql :
             {"insert into users (nameL, nameF) values ('Smith', 'Ann')",
              "insert into WaterSource (name) values ('North Canal')",
              "insert into WaterType (name, shareAllocation) values ('Irrigation', 0.5)",
              "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (1, 1, 0.5)",
              "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt) values (1, 1, 10, 3.25)"})
            ASSERT_TRUE(st.execute(sql)) << sql;
    }
    host.clickTab("Order");
    host.lookUp(host.control(1020), "Smith", "Smith, Ann");

    host.screen.click(host.control(1133));  // User Stats
    HWND stats = FindWindow(nullptr, "Stats for : Smith, Ann");
    ASSERT_NE(stats, nullptr);
    ASSERT_TRUE(host.screen.shown(stats));
    const QStringList lines = host.screen.items(GetDlgItem(stats, 1134));
    EXPECT_TRUE(lines.contains("          Shares : 10.00"));
    EXPECT_TRUE(lines.contains("          Inventory @100%    : 5.00"));
    EXPECT_TRUE(lines.contains("Total Available Inventory for Ordering : 3.25"));
    host.screen.grab(stats, "orderstats.png");
    host.screen.click(GetDlgItem(stats, IDOK));
    EXPECT_FALSE(IsWindow(stats));

    host.screen.click(host.control(1269));  // Schedule(s), no order on view: his daily schedules
    HWND dialog = FindWindow(nullptr, "Schedule Management");
    ASSERT_NE(dialog, nullptr);
    host.lookUp(GetDlgItem(dialog, 1020), "Smith", "Smith, Ann");
    host.pick(GetDlgItem(dialog, 1281), "North Canal Irrigation");
    pickTime(host, GetDlgItem(dialog, 1270), QTime(8, 0, 0));
    pickTime(host, GetDlgItem(dialog, 1272), QTime(12, 30, 0));
    host.screen.click(GetDlgItem(dialog, 1));  // Add

    EXPECT_EQ(hosttest::firstCell("select count(*) from Schedule"), "1");
    EXPECT_EQ(hosttest::firstCell("select strt_time from Schedule"), "2004-01-01 08:00:00");
    EXPECT_EQ(hosttest::firstCell("select end_time from Schedule"), "2004-01-01 12:30:00");
    EXPECT_EQ(hosttest::firstCell("select waterorderID from Schedule"), "-1");
    EXPECT_EQ(host.screen.items(GetDlgItem(dialog, 1271)),
              QStringList{"08:00:00 - 12:30:00   North Canal Irrigation"});
    EXPECT_EQ(host.screen.text(GetDlgItem(dialog, 1293)), "4.50");
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
    host.screen.grab(dialog, "schedules.png");
}
