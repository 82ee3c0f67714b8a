// The deliveries on the "Sources/Types" page on the desktop: a source picked
// with the mouse, a delivery typed with real keys and added, then changed and
// deleted; the listed total follows each change.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QListWidget>

#include "platform/dbconnection.h"
#include "support/hostscreen.h"

using hosttest::execute;
using hosttest::HostOnScreen;

namespace {

std::string text(const char* sql) {
    auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
    plat::db::Statement st(lease.connection());
    EXPECT_TRUE(st.execute(sql)) << sql;
    std::string value;
    if (!st.fetch() || !st.text(1, value)) return "<none>";
    return value;
}

// A click on the list's entry, where a person clicks it.
void clickEntry(HostOnScreen& host, int id, int row) {
    auto* list = host.screen.widgetAs<QListWidget>(host.control(id));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), row);
    host.screen.clickAt(list->viewport(), list->visualItemRect(list->item(row)).center());
}

// A click on a day of the page's month calendar (a control without an id).
void clickDay(HostOnScreen& host, int day) {
    QCalendarWidget* calendar = nullptr;
    const HWND page = GetParent(host.control(1070));
    for (HWND c = GetWindow(page, GW_CHILD); c && !calendar; c = GetWindow(c, GW_HWNDNEXT))
        calendar = host.screen.widgetAs<QCalendarWidget>(c);
    ASSERT_NE(calendar, nullptr);
    auto* view = calendar->findChild<QAbstractItemView*>();
    for (int r = 0; r < view->model()->rowCount(); ++r)
        for (int col = 0; col < view->model()->columnCount(); ++col) {
            const QModelIndex cell = view->model()->index(r, col);
            // The first row may show the end of the month before.
            if (cell.data().toString() != QString::number(day) || (r == 0 && day > 20)) continue;
            host.screen.clickAt(view->viewport(), view->visualRect(cell).center());
            return;
        }
    ADD_FAILURE() << "no day " << day;
}

}  // namespace

TEST(DeliveriesPageOnScreen, ADeliveryAddedChangedAndDeletedMovesTheTotal) {
    HostOnScreen host;
    execute("insert into WaterSource (name) values ('North')");
    execute(
        "insert into Volumes (watersourceID, watertypeID, volume, volume_dt, comment) "
        "values (1, -1, 10, '2026-01-02 00:00:00', 'Gauge')");
    host.clickTab("Sources/Types");
    host.pick(host.control(1070), "North");
    EXPECT_EQ(host.screen.text(host.control(1247)), "10.00");

    host.screen.type(host.control(1239), "");
    host.screen.key(Qt::Key_End);
    for (int i = 0; i < 3; ++i) host.screen.key(Qt::Key_Backspace);
    host.screen.type(host.control(1239), "40");
    host.screen.type(host.control(1246), "Spring run");
    clickDay(host, 3);
    host.screen.click(host.control(1025));
    EXPECT_EQ(host.screen.items(host.control(1245)).size(), 2);
    EXPECT_EQ(host.screen.text(host.control(1247)), "50.00");
    EXPECT_EQ(text("select count(*) from Volumes"), "2");
    EXPECT_EQ(text("select volume_dt from Volumes where comment = 'Spring run'").substr(0, 19), "2026-01-03 00:00:00");

    clickEntry(host, 1245, 1);
    EXPECT_EQ(host.screen.text(host.control(1239)), "40.00");
    host.screen.type(host.control(1239), "");
    host.screen.key(Qt::Key_End);
    for (int i = 0; i < 5; ++i) host.screen.key(Qt::Key_Backspace);
    host.screen.type(host.control(1239), "45");
    host.screen.click(host.control(1031));
    EXPECT_EQ(host.screen.text(host.control(1247)), "55.00");

    clickEntry(host, 1245, 0);
    host.screen.click(host.control(1030));
    EXPECT_EQ(host.screen.items(host.control(1245)).size(), 1);
    EXPECT_EQ(host.screen.text(host.control(1247)), "45.00");
    EXPECT_EQ(text("select comment from Volumes"), "Spring run");
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
    host.screen.grab(*host.frame, "deliveries.png");
}
