// The UoM order billing dialogs of the contract book on the desktop: a rate
// added in Order Bill Rates Management, then Create Billing for January with
// a minimum, both opened by the User Billing page's buttons, and the bills
// then listed on that page.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCalendarWidget>

#include "platform/dbconnection.h"
#include "support/hostscreen.h"
#include "bookpagecreateorderbilling.h"
#include "bookpageorderbillrate.h"
#include "orderbillingdialogs.h"
#include "tamsett/tamsettbook.h"

using hosttest::HostOnScreen;

namespace orderbillingscreen {

// The date selector on screen, or null.
HWND dateSelector() {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char text[64] = {};
        GetWindowText(w, text, sizeof text);
        if (IsWindowVisible(w) && std::string(text) == "Select a Date") return w;
    }
    return nullptr;
}

// A click on a day of the date selector's calendar (January 2026 on view).
void pickDay(HostOnScreen& host, HWND button, int day) {
    host.screen.click(button);
    const HWND selector = dateSelector();
    ASSERT_NE(selector, nullptr);
    auto* calendar = host.screen.widgetAs<QCalendarWidget>(GetDlgItem(selector, 1032));
    ASSERT_NE(calendar, nullptr);
    auto* view = calendar->findChild<QAbstractItemView*>();
    bool clicked = false;
    for (int r = 0; r < view->model()->rowCount() && !clicked; ++r)
        for (int c = 0; c < view->model()->columnCount() && !clicked; ++c) {
            const QModelIndex cell = view->model()->index(r, c);
            if (cell.data().toString() != QString::number(day) || (r <= 1 && day > 20) || (r >= 4 && day < 10))
                continue;
            host.screen.clickAt(view->viewport(), view->visualRect(cell).center());
            clicked = true;
        }
    ASSERT_TRUE(clicked) << "no day " << day;
    host.screen.click(GetDlgItem(selector, IDOK));
}

}  // namespace orderbillingscreen

TEST(OrderBillingOnScreen, ARateThenCreateBillingWithAMinimum) {
    HostOnScreen host;
    for (const char* sql :
         {"insert into users (nameL, nameF) values ('Avery', 'Ann'), ('Baker', 'Bob')",
          "insert into WaterSource (name) values ('North')",
          "insert into WaterType (name, shareAllocation) values ('Irrigation', 1)",
          "insert into WaterSourceType (watersourceID, watertypeID) values (1, 1)",
          "insert into WaterShareCategory (name, abbrv) values ('Primary', 'PR')",
          "insert into WaterTypeUser (userID, watersourcetypeID, watersharecategoryID, waterShares) "
          "values (1, 1, 1, 80), (2, 1, 1, 80)",
          "insert into WaterOrder (userID, waterOrder, strt_dt, end_dt, waterleaseID, inventoryID) values "
          "(1, 80, '2026-01-05 00:00:00', '2026-01-05 23:59:59', 0, 0), "
          "(2, 150, '2026-01-06 00:00:00', '2026-01-06 23:59:59', 0, 0)"})
        hosttest::execute(sql);

    host.chooseMenu("Books", "Contracts");
    auto* book = dynamic_cast<tamsettbook*>(CWnd::FromHandlePermanent(host.bookOnView()));
    ASSERT_NE(book, nullptr);
    auto& dialogs = tamsett::OrderBillingDialogs::of(*book);
    host.clickTab("User Billing");

    host.screen.click(host.control(1097));  // "Create UoM Order Bill Rate(s)"
    ASSERT_NE(dialogs.rates(), nullptr);
    const HWND rates = dialogs.rates()->GetSafeHwnd();
    host.pick(GetDlgItem(rates, bookpageOrderBillRate::kPairs), "North Irrigation PR");
    host.retype(GetDlgItem(rates, bookpageOrderBillRate::kPrice), "1.5");
    host.retype(GetDlgItem(rates, bookpageOrderBillRate::kTo), "1000");
    host.screen.click(GetDlgItem(rates, bookpageOrderBillRate::kAdd));
    const QStringList listed = host.screen.items(GetDlgItem(rates, bookpageOrderBillRate::kRates));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed[0].startsWith("      1.50         0.00      1000.00")) << listed[0].toStdString();
    host.screen.click(GetDlgItem(rates, bookpageOrderBillRate::kDone));

    host.screen.click(host.control(1100));  // "Generate UoM Order Billing"
    ASSERT_NE(dialogs.createBilling(), nullptr);
    const HWND billing = dialogs.createBilling()->GetSafeHwnd();
    orderbillingscreen::pickDay(host, GetDlgItem(billing, bookpageCreateOrderBilling::kPickStart), 1);
    orderbillingscreen::pickDay(host, GetDlgItem(billing, bookpageCreateOrderBilling::kPickEnd), 31);
    EXPECT_EQ(host.screen.text(GetDlgItem(billing, bookpageCreateOrderBilling::kStartText)), "01-01-2026");
    EXPECT_EQ(host.screen.text(GetDlgItem(billing, bookpageCreateOrderBilling::kEndText)), "01-31-2026");
    host.retype(GetDlgItem(billing, bookpageCreateOrderBilling::kMinimum), "150");
    host.screen.click(GetDlgItem(billing, bookpageCreateOrderBilling::kCreateBilling));
    EXPECT_EQ(host.screen.items(GetDlgItem(billing, bookpageCreateOrderBilling::kStatus)).last(),
              "Billing process completed");
    EXPECT_EQ(hosttest::firstCell("select count(*) from OrderBill where orderbillrateID = 1"), "2");
    // Ann: 80 at 1.50 = 120.00, raised by 30.00 to the minimum
    EXPECT_EQ(hosttest::firstCell("select cast(round(bill * 100) as integer) from OrderBill "
                                  "where orderbillrateID = -2 and userID = 1"),
              "3000");
    host.screen.grab(billing, "orderbilling.png");
    host.screen.click(GetDlgItem(billing, bookpageCreateOrderBilling::kDone));

    // Ann's bills on the page: the rate bill and the minimum, owing 150.00.
    const HWND applyToAll = host.control(1126);
    if (host.screen.checked(applyToAll)) host.screen.click(applyToAll);
    host.lookUp(host.control(1000), "Avery", "Avery, Ann");
    EXPECT_EQ(host.screen.items(host.control(1068)).size(), 2);
    EXPECT_EQ(host.screen.text(host.control(1112)), "150.00");
}

// The date selector's calendar by the keys alone: it has the focus when it
// opens on today (7 January 2026); the arrows move a day or a week, Page Up
// a month; Enter takes the day the keys moved to, and Enter again is OK.
TEST(OrderBillingOnScreen, TheDateSelectorTakesTheArrowKeysPageUpAndEnter) {
    HostOnScreen host;
    host.chooseMenu("Books", "Contracts");
    auto* book = dynamic_cast<tamsettbook*>(CWnd::FromHandlePermanent(host.bookOnView()));
    ASSERT_NE(book, nullptr);
    host.clickTab("User Billing");
    host.screen.click(host.control(1100));  // "Generate UoM Order Billing"
    auto& dialogs = tamsett::OrderBillingDialogs::of(*book);
    ASSERT_NE(dialogs.createBilling(), nullptr);
    const HWND billing = dialogs.createBilling()->GetSafeHwnd();
    host.screen.click(GetDlgItem(billing, bookpageCreateOrderBilling::kPickStart));
    const HWND selector = orderbillingscreen::dateSelector();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(GetFocus(), GetDlgItem(selector, 1032));
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_Up}) host.screen.key(key);
    auto* calendar = host.screen.widgetAs<QCalendarWidget>(GetDlgItem(selector, 1032));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2025, 12, 8));
    host.screen.key(Qt::Key_Return);
    host.screen.key(Qt::Key_Return);
    EXPECT_FALSE(IsWindowVisible(selector));
    EXPECT_EQ(host.screen.text(GetDlgItem(billing, bookpageCreateOrderBilling::kStartText)), "12-08-2025");
}
