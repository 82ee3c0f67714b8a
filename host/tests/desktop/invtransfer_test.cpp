// The "Inventory Transfer" page of the contract book on the desktop: a
// transfer made from one holder's holding to another's with the amount typed
// into the transfer row, then changed and deleted in "Transfer Inventory
// Management"; the transferor's holding ends where it began.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <functional>

#include "district.h"
#include "platform/dbconnection.h"
#include "support/hostscreen.h"

using hosttest::firstCell;
using hosttest::HostOnScreen;

namespace {

void addTransferHolders() {
    const auto db = hosttest::programDatabase();
    quillardtest::District d(db, quillardtest::District::kEmpty);
    const LONG holt = d.user("Holt", "Ann", std::nullopt), lamb = d.user("Lamb", "Bo", std::nullopt);
    const LONG canal = d.source("North Canal"), irrigation = d.type("Irrigation", 0.5);
    const LONG northIrrigation = d.sourceType(canal, irrigation, 0.5);
    d.holding(holt, northIrrigation, {.shares = 80, .units = 40});
    d.holding(lamb, northIrrigation, {.shares = 10, .units = 5});
}

// F2 on the chosen row, the keys of the amount, Enter.
void typeTransferAmount(HostOnScreen& host, HWND list, std::initializer_list<int> keys) {
    host.clickRow(list, 0);
    host.screen.key(Qt::Key_F2);
    for (int key : keys) host.screen.key(key);
    host.screen.key(Qt::Key_Return);
}

// The amount cell's editor, when one is open on the screen.
HWND openEditor(HostOnScreen& host, HWND list) {
    HWND editor = reinterpret_cast<HWND>(SendMessage(list, LVM_GETEDITCONTROL, 0, 0));
    return editor && host.screen.shown(editor) ? editor : nullptr;
}

}  // namespace

// With both holdings chosen, the transfer row's amount cell opens for typing
// by F2, by a second click on the chosen row and by a double click, as a
// clerk tries them; a first click only chooses the row.
TEST(InvTransferOnScreen, TheAmountCellOpensByF2AClickOnTheChosenRowAndADoubleClick) {
    HostOnScreen host;
    host.chooseMenu("Books", "Contracts");
    addTransferHolders();
    host.clickTab("Inventory Transfer");
    host.screen.type(host.control(1000), "Holt,");
    host.pick(host.control(1000), "Holt, Ann");
    host.screen.type(host.control(1002), "Lamb,");
    host.pick(host.control(1002), "Lamb, Bo");
    host.clickRow(host.control(1455), 0);
    host.clickRow(host.control(1456), 0);
    const HWND list = host.control(1457);
    auto* view = host.screen.widgetAs<QAbstractItemView>(list);
    ASSERT_NE(view, nullptr);
    const QPoint cell = view->visualRect(view->model()->index(0, 0)).center();
    const QPoint below(cell.x(), view->viewport()->height() - 4);

    struct Gesture {
        const char* name;
        std::function<void()> open;
    };
    const Gesture gestures[] = {
        {"F2", [&] { host.screen.key(Qt::Key_F2); }},
        {"a click on the chosen row", [&] { host.screen.clickAt(view->viewport(), cell); }},
        {"a double click", [&] { host.screen.doubleClickAt(view->viewport(), cell); }},
    };
    int amount = 1;
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        host.screen.clickAt(view->viewport(), below);  // beside the row: nothing chosen
        host.screen.clickAt(view->viewport(), cell);   // the row chosen, the cell still closed
        EXPECT_EQ(openEditor(host, list), nullptr);
        g.open();
        HWND editor = openEditor(host, list);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(GetFocus(), editor);
        // The amount typed replaces the cell's text; the transferor's 40.00 go down by it.
        host.screen.key(Qt::Key_0 + amount);
        host.screen.key(Qt::Key_Return);
        EXPECT_EQ(openEditor(host, list), nullptr);
        EXPECT_EQ(host.screen.rows(list).at(0)[1].trimmed(), QString::number(40 - amount, 'f', 2));
        ++amount;
    }
}

TEST(InvTransferOnScreen, ATransferMadeThenAdjustedAndDeletedLeavesTheHoldingAsItWas) {
    HostOnScreen host;
    host.chooseMenu("Books", "Contracts");
    addTransferHolders();
    host.clickTab("Inventory Transfer");
    host.screen.type(host.control(1000), "Holt,");  // the fifth character searches
    host.pick(host.control(1000), "Holt, Ann");
    host.screen.type(host.control(1002), "Lamb,");
    host.pick(host.control(1002), "Lamb, Bo");
    host.clickRow(host.control(1455), 0);
    host.clickRow(host.control(1456), 0);
    typeTransferAmount(host, host.control(1457), {Qt::Key_2, Qt::Key_Period, Qt::Key_5});
    const auto row = host.screen.rows(host.control(1457)).at(0);
    EXPECT_EQ(row[1].trimmed(), "37.50");
    EXPECT_EQ(row[2].trimmed(), "7.50");
    // Each figure of the row fits its column once the blanks that pad it are
    // left out: the eye finds it whole, never only "…".
    QStringList painted;
    for (const auto& text :
         host.screen.paintedTexts(host.screen.widgetAs<QAbstractItemView>(host.control(1457))->viewport()))
        painted << text.text;
    for (const char* figure : {"37.50", "7.50"})
        EXPECT_TRUE(painted.contains(figure)) << painted.join(" | ").toStdString();

    const desktoptest::ShownBox asked = host.screen.answerBox("Yes", [&] { host.screen.click(host.control(1)); });
    EXPECT_EQ(asked.title, "Transfer Vitals");
    EXPECT_EQ(firstCell("select count(*) from waterInventoryTransfer"), "1");
    EXPECT_EQ(firstCell("select cast(waterAcreFt * 100 as integer) from WaterTypeUser where userID = 1"), "3750");
    // The lists show the holdings as they stand now.
    ASSERT_TRUE(host.screen.shown(host.control(1455)));
    EXPECT_EQ(host.screen.rows(host.control(1455)).at(0)[1].trimmed(), "37.50");
    host.clickRow(host.control(1455), 0);
    host.screen.grab(*host.frame, "invtransfer.png");

    host.screen.click(host.control(1135));  // Trans.Mgmt.
    HWND dialog = FindWindow(nullptr, "Transfer Inventory Management");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(host.screen.shown(dialog));
    EXPECT_EQ(host.screen.text(GetDlgItem(dialog, 1134)), "Holt, Ann");
    const desktoptest::ShownBox adjust =
        host.screen.answerBox("Yes", [&] { typeTransferAmount(host, GetDlgItem(dialog, 1504), {Qt::Key_3}); });
    EXPECT_EQ(adjust.title, "Inventory Transfer Adjust");
    EXPECT_EQ(firstCell("select cast(watertransferinventory * 100 as integer) from waterInventoryTransfer"), "300");
    EXPECT_EQ(firstCell("select cast(waterAcreFt * 100 as integer) from WaterTypeUser where userID = 1"), "3700");

    host.clickRow(GetDlgItem(dialog, 1504), 0);
    const desktoptest::ShownBox deleted =
        host.screen.answerBox("Yes", [&] { host.screen.click(GetDlgItem(dialog, 1139)); });
    EXPECT_EQ(deleted.title, "Transfer Vitals");
    EXPECT_EQ(firstCell("select count(*) from waterInventoryTransfer"), "0");
    EXPECT_EQ(firstCell("select count(*) from Inventory"), "0");
    EXPECT_EQ(firstCell("select cast(waterAcreFt * 100 as integer) from WaterTypeUser where userID = 1"), "4000");
    host.screen.grab(dialog, "invtransfermgmt.png");
}

// The transferor's box after a search: the holders in name order (not in the
// order they were added), and the holders of one name each shown with what
// tells them apart; the one picked is the one whose holding is listed.
TEST(InvTransferOnScreen, TheHolderBoxListsNamesInOrderAndTellsRepeatedNamesApart) {
    HostOnScreen host;
    host.chooseMenu("Books", "Contracts");
    {
        const auto db = hosttest::programDatabase();
        quillardtest::District d(db, quillardtest::District::kEmpty);
        const LONG zed = d.user("Allred", "Zed", std::nullopt);
        d.user("Allred", "Amy", std::nullopt);
        const LONG oak = d.user("Allred", "Ty", "K", {.line1 = "9 Oak Ave"});
        const LONG elm = d.user("Allred", "Ty", "K", {.line1 = "12 Elm St"});
        const LONG canal = d.sourceType(d.source("North Canal"), d.type("Irrigation", 0.5), 0.5);
        d.holding(zed, canal, {.shares = 2, .units = 1});
        d.holding(oak, canal, {.shares = 80, .units = 40});
        d.holding(elm, canal, {.shares = 10, .units = 5});
    }
    host.clickTab("Inventory Transfer");
    host.screen.type(host.control(1000), "Allred");
    EXPECT_EQ(host.screen.items(host.control(1000)),
              (QStringList{"Allred, Amy", "Allred, Ty K  (12 Elm St)", "Allred, Ty K  (9 Oak Ave)", "Allred, Zed"}));
    host.pick(host.control(1000), "Allred, Ty K  (9 Oak Ave)");
    const auto rows = host.screen.rows(host.control(1455));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1].trimmed(), "40.00");
}
