// The windows the "Order" page opens, on the desktop: a user's order
// statistics opened and closed with clicks, then his daily schedule added in
// the "Schedule Management" dialog, its Reset and Add clicked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>

#include "platform/dbconnection.h"
#include "support/hostscreen.h"

using hosttest::HostOnScreen;

namespace {

// A time chosen as a person does: the picker's arrow, the time typed, OK.
void pickTime(HostOnScreen& host, HWND picker, const QString& typed) {
    QWidget* box = host.screen.widget(picker);
    ASSERT_NE(box, nullptr);
    auto* arrow = box->findChild<QToolButton*>();
    ASSERT_NE(arrow, nullptr);
    host.screen.clickAt(arrow, arrow->rect().center());
    QTimeEdit* time = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowFlags() & Qt::Popup) == Qt::Popup) time = w->findChild<QTimeEdit*>();
    ASSERT_NE(time, nullptr) << "the picker's time did not open";
    // Typed from the first section, which the tab key selects; each section
    // full passes on to the next: "080000A" is 8:00:00 AM.
    time->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(time, typed);
    auto* ok = time->parentWidget()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    host.screen.clickAt(ok, ok->rect().center());
}

void addSmith() {
    const auto db = hosttest::programDatabase();
    quillardtest::District d(db, quillardtest::District::kEmpty);
    hosttest::addSmith(d);
}

}  // namespace

TEST(OrderWindowsOnScreen, AUsersStatisticsAndADailyScheduleAddedWithClicks) {
    HostOnScreen host;
    addSmith();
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
    // Reset loads the sources and schedules of the page's user.
    host.screen.click(GetDlgItem(dialog, 2));
    host.pick(GetDlgItem(dialog, 1281), "North Canal Irrigation");
    pickTime(host, GetDlgItem(dialog, 1270), "080000A");
    pickTime(host, GetDlgItem(dialog, 1272), "123000P");
    host.screen.settle();
    host.screen.click(GetDlgItem(dialog, 1));  // Add

    EXPECT_EQ(hosttest::firstCell("select count(*) from Schedule"), "1");
    EXPECT_EQ(hosttest::firstCell("select strt_time from Schedule"), "2004-01-01 08:00:00");
    EXPECT_EQ(hosttest::firstCell("select end_time from Schedule"), "2004-01-01 12:30:00");
    EXPECT_EQ(hosttest::firstCell("select waterorderID from Schedule"), "-1");
    EXPECT_EQ(host.screen.items(GetDlgItem(dialog, 1271)), QStringList{"08:00:00 - 12:30:00   North Canal Irrigation"});
    EXPECT_EQ(host.screen.text(GetDlgItem(dialog, 1293)), "4.50");
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
    host.screen.grab(dialog, "schedules.png");
}

// The schedule's times typed into their fields as on a keyboard: the hour,
// minutes and seconds by digits (each field full passes on to the next), A or
// P for the half of the day, Left and Right between the fields and Up and
// Down to step one.
TEST(OrderWindowsOnScreen, AScheduleTimeTakesTypedDigitsAndTheArrowKeys) {
    HostOnScreen host;
    addSmith();
    host.clickTab("Order");
    host.lookUp(host.control(1020), "Smith", "Smith, Ann");
    host.screen.click(host.control(1269));  // Schedule(s)
    HWND dialog = FindWindow(nullptr, "Schedule Management");
    ASSERT_NE(dialog, nullptr);
    host.screen.click(GetDlgItem(dialog, 2));  // Reset
    host.pick(GetDlgItem(dialog, 1281), "North Canal Irrigation");

    auto shown = [&](int id) { return hosttest::windowText(GetDlgItem(dialog, id)); };
    HWND from = GetDlgItem(dialog, 1270), to = GetDlgItem(dialog, 1272);
    host.screen.type(from, "80000a");  // 8 fills the hour: no second digit could follow
    EXPECT_EQ(shown(1270), "8:00:00 AM");
    host.screen.type(to, "1229");
    host.screen.key(Qt::Key_Left);  // back to the minutes
    host.screen.key(Qt::Key_Up);
    host.screen.key(Qt::Key_Up);
    host.screen.key(Qt::Key_Down);  // 29 + 1
    host.screen.key(Qt::Key_Right);
    host.screen.key(Qt::Key_Right);  // seconds, then the half of the day
    host.screen.key(Qt::Key_P);
    host.screen.key(Qt::Key_Left);
    host.screen.type(to, "00");
    EXPECT_EQ(shown(1272), "12:30:00 PM");
    host.screen.click(GetDlgItem(dialog, 1));  // Add
    EXPECT_EQ(hosttest::firstCell("select strt_time from Schedule"), "2004-01-01 08:00:00");
    EXPECT_EQ(hosttest::firstCell("select end_time from Schedule"), "2004-01-01 12:30:00");
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
}
