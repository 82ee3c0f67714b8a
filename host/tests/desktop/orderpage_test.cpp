// The "Order" page of the data book on the desktop: a clerk looks a user up,
// picks his holding and gate, types an amount a day and adds the order with
// clicks and keys; it is listed, stored over the water week, and its water is
// taken from the holding. Changed and saved, it takes what it changed; neither
// step meets a figure that is not a number.
#include <gtest/gtest.h>

#include <QListWidget>
#include <filesystem>

#include "kdb/schema.h"
#include "platform/diaglog.h"
#include "platform/paths.h"

#include "support/hostscreen.h"

using hosttest::HostOnScreen;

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
    host.lookUp(host.control(1020), "Smith", "Smith, Ann");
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

    ASSERT_EQ(host.screen.items(host.control(1081)).size(), 1);
    {
        // The order's line is longer than the list is wide: the mouse over it shows it whole.
        auto* list = host.screen.widgetAs<QListWidget>(host.control(1081));
        ASSERT_NE(list, nullptr);
        const QString line = host.screen.items(host.control(1081))[0];
        EXPECT_NE(line.indexOf("North Gate"), -1) << line.toStdString();
        EXPECT_EQ(host.screen.hover(list->viewport(), list->visualItemRect(list->item(0)).center()).toStdString(),
                  line.toStdString());
    }
    EXPECT_EQ(host.screen.text(host.control(1428)), "1");
    EXPECT_EQ(host.screen.text(host.control(1118)), "70.00");
    EXPECT_EQ(hosttest::firstCell("select waterOrder from WaterOrder"), "70.0");
    EXPECT_EQ(hosttest::firstCell("select strt_dt from WaterOrder"), "2026-01-04 00:00:00");
    EXPECT_EQ(hosttest::firstCell("select waterAcreFt from WaterTypeUser"), "30.0");

    host.clickEntry(host.control(1081), 0);
    host.retype(host.control(1075), "5");
    host.screen.click(host.control(1029));  // Save
    EXPECT_EQ(hosttest::firstCell("select waterOrder from WaterOrder"), "35.0");
    EXPECT_EQ(hosttest::firstCell("select waterAcreFt from WaterTypeUser"), "65.0");
    EXPECT_EQ(plat::diag::text().find("not a number"), std::string::npos) << plat::diag::text();

    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
    host.screen.grab(*host.frame, "orderpage.png");
}

// The week's orders are listed once the window is up: until then the window
// shows and the Order page takes no input; then the page lists the week.
TEST(OrderPageOnScreen, TheWindowComesUpBeforeTheWeeksOrdersAreListed) {
    const std::string file = plat::paths::toLinux(host::kDefaultDatabase);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::string why;
    ASSERT_TRUE(kdb::createFreshSqlite(file, &why)) << why;
    for (const char* sql :
         {"insert into users (nameL, nameF) values ('Smith', 'Ann')",
          "insert into WaterSource (name) values ('North Canal')",
          "insert into WaterType (name, shareAllocation) values ('Irrigation', 2.5)",
          "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (1, 1, 2.5)",
          "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt) values (1, 1, 40, 100)",
          "insert into WaterOrder (userID, watersourcetypeID, waterOrder, strt_dt, end_dt) "
          "values (1, 1, 70, '2026-01-04 00:00:00', '2026-01-10 23:59:59')"})
        hosttest::execute(sql);

    HostOnScreen host(host::libraryBooks(), {}, HostOnScreen::Start::Shown);
    QWidget* window = host.screen.widget(host.window);
    ASSERT_TRUE(window->isVisible() && window->windowHandle()->isExposed());
    // The Order page is made, out of view behind the first tab, its list empty.
    const HWND list = hosttest::anyControl(host.window, 1081);
    ASSERT_NE(list, nullptr);
    const HWND page = GetParent(list);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_FALSE(IsWindowEnabled(page));

    host.clickTab("Order");
    EXPECT_TRUE(IsWindowEnabled(page));
    const QStringList lines = host.screen.items(host.control(1081));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_NE(lines[0].indexOf("Smith, Ann"), -1) << lines[0].toStdString();
}

// A right click on the order list opens the list of every order shown (the
// UoM Order List); one where a window lies over the list, or on the list
// while the page is greyed, is not the list's and opens nothing.
TEST(OrderPageOnScreen, OnlyARightClickOnTheOrderListItselfOpensTheListOfOrders) {
    HostOnScreen host;
    {
        const auto db = hosttest::programDatabase();
        quillardtest::District d(db, quillardtest::District::kEmpty);
        d.order(hosttest::addSmith(d), 1.0, "2026-01-07 06:00:00", "2026-01-07 18:00:00");
    }
    host.clickTab("Order");
    host.lookUp(host.control(1020), "Smith", "Smith, Ann");
    const HWND list = host.control(1081);
    ASSERT_EQ(host.screen.items(list).size(), 1);
    RECT place{};
    GetClientRect(list, &place);
    const QPoint middle = host.screen.desktop().screenPoint(list, POINT{place.right / 2, place.bottom / 2});
    // A right click at the list's middle, on whatever lies there.
    const auto rightClick = [&] {
        QWidget* hit = desktoptest::shownAt(middle);
        ASSERT_NE(hit, nullptr);
        host.screen.clickAt(hit, hit->mapFromGlobal(middle), true);
    };
    const auto orderListShown = [] { return hosttest::shownWindow("UoM Order List") != nullptr; };

    rightClick();
    ASSERT_TRUE(orderListShown());
    host.screen.click(GetDlgItem(hosttest::shownWindow("UoM Order List"), IDCANCEL));  // Done
    ASSERT_FALSE(orderListShown());

    {
        SCOPED_TRACE("a dialog over the list");
        host.screen.click(host.control(1269));  // Schedule(s)
        const HWND schedule = hosttest::shownWindow("Schedule Management");
        ASSERT_NE(schedule, nullptr);
        GetWindowRect(list, &place);
        SetWindowPos(schedule, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        host.screen.settle();
        QWidget* over = desktoptest::shownAt(middle);
        ASSERT_TRUE(over && over->window() == host.screen.widget(schedule)) << "the dialog does not lie over the list";
        rightClick();
        EXPECT_FALSE(orderListShown());
        host.screen.click(GetDlgItem(schedule, 1205));  // Done
    }
    {
        SCOPED_TRACE("the page greyed");
        EnableWindow(host.bookOnView(), FALSE);
        host.screen.settle();
        rightClick();
        EXPECT_FALSE(orderListShown());
        EnableWindow(host.bookOnView(), TRUE);
    }
}
