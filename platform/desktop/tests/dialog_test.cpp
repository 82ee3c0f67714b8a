// A dialog from a template on the desktop: its controls as widgets, typing
// and clicks with real Qt events reaching the model, message boxes and modal
// loops run by Qt, and a picture of it all.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QComboBox>
#include <QHeaderView>
#include <QTabBar>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <functional>

#include "desktoptest/look.h"
#include "desktoptest/screen.h"
#include "platform/commoncontrols.h"
#include "testsupport/spy.h"

namespace spy = testsupport::spy;
using desktoptest::Screen;

namespace {

struct CitiesDialog : ::testing::Test {
    Screen screen;
    HWND dlg = nullptr;
    void SetUp() override {
        spy::reset();
        dlg = spy::open("desktoptests", 1000);
        ASSERT_NE(dlg, nullptr);
        screen.settle();
    }
    HWND item(int id) const { return GetDlgItem(dlg, id); }
    // The states' box holding three states, Utah chosen; its widget.
    QComboBox* statesWithUtahChosen() {
        for (const char* s : {"Utah", "Arizona", "Nevada"})
            SendDlgItemMessage(dlg, 1010, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendDlgItemMessage(dlg, 1010, CB_SETCURSEL, 2, 0);  // sorted: Arizona, Nevada, Utah
        screen.settle();
        return screen.widgetAs<QComboBox>(item(1010));
    }
    std::string modelText(int id) const {
        char buf[256] = {};
        GetDlgItemText(dlg, id, buf, sizeof buf);
        return buf;
    }
    // The list view's one column "Order", and its rows `from` up to `to`,
    // each showing its number.
    HWND orderList() const {
        HWND list = item(1200);
        LVCOLUMN col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.cx = 90;
        col.pszText = const_cast<char*>("Order");
        SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&col));
        return list;
    }
    static void addOrders(HWND list, int from, int to) {
        for (int r = from; r < to; ++r) {
            std::string order = std::to_string(r);
            LVITEM it{};
            it.mask = LVIF_TEXT;
            it.iItem = r;
            it.pszText = order.data();
            SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
        }
    }
    static void selectRow(HWND list, int row) {
        LVITEM st{};
        st.stateMask = LVIS_SELECTED;
        st.state = LVIS_SELECTED;
        SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&st));
    }
};

}  // namespace

TEST_F(CitiesDialog, ShowsEachControlAsAWidgetWhereTheModelPlacedIt) {
    EXPECT_EQ(screen.text(dlg), "Cities");
    EXPECT_TRUE(screen.shown(dlg));
    EXPECT_NE(screen.widgetAs<QComboBox>(item(1010)), nullptr);
    EXPECT_NE(screen.widgetAs<QListWidget>(item(1061)), nullptr);
    EXPECT_NE(screen.widgetAs<QCheckBox>(item(1070)), nullptr);
    EXPECT_NE(screen.widgetAs<QAbstractItemView>(item(1200)), nullptr);
    auto* edit = screen.widgetAs<QLineEdit>(item(1060));
    ASSERT_NE(edit, nullptr);
    // 50, 25, 100 x 12 dialog units in the dialog font.
    EXPECT_EQ(edit->geometry(), QRect(75, 41, 150, 20));
    auto* add = screen.widgetAs<QPushButton>(item(1024));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(), "Add");
    EXPECT_TRUE(add->isDefault());
    EXPECT_FALSE(screen.widget(item(1028))->isEnabled());
    EXPECT_EQ(screen.text(GetWindow(dlg, GW_CHILD)), "State :");  // the mnemonic mark is not shown
    HWND options = nullptr;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (screen.text(c) == "Options") options = c;
    EXPECT_NE(options, nullptr) << "the group box shows its title";
}

TEST_F(CitiesDialog, FollowsTheModelsChangesInWindows1252) {
    SetDlgItemText(dlg, 1060, "Caf\xE9 \x80 5");
    SendDlgItemMessage(dlg, 1061, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Moab"));
    SendDlgItemMessage(dlg, 1061, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Price \x93Ogden\x94"));
    SendDlgItemMessage(dlg, 1061, LB_SETCURSEL, 1, 0);
    CheckDlgButton(dlg, 1070, BST_CHECKED);
    EnableWindow(item(1028), TRUE);
    ShowWindow(item(2), SW_HIDE);
    screen.settle();
    EXPECT_EQ(screen.text(item(1060)), QString::fromUtf8("Café € 5"));
    EXPECT_EQ(screen.items(item(1061)), (QStringList{"Moab", QString::fromUtf8("Price “Ogden”")}));
    EXPECT_EQ(screen.widgetAs<QListWidget>(item(1061))->currentRow(), 1);
    EXPECT_TRUE(screen.checked(item(1070)));
    EXPECT_TRUE(screen.widget(item(1028))->isEnabled());
    EXPECT_FALSE(screen.shown(item(2)));
    DestroyWindow(item(1061));
    screen.settle();
    EXPECT_EQ(screen.desktop().widget(item(1061)), nullptr);
}

TEST_F(CitiesDialog, TypingWithRealKeysReachesTheModelsEdit) {
    screen.type(item(1060), QString::fromUtf8("Moab Café"));
    EXPECT_EQ(modelText(1060), "Moab Caf\xE9");
    EXPECT_EQ(GetFocus(), item(1060));
    EXPECT_EQ(screen.text(item(1060)), QString::fromUtf8("Moab Café"));
    auto changes = spy::only("command 1060/768");  // EN_CHANGE, once per character
    EXPECT_EQ(changes.size(), 9u);
    screen.key(Qt::Key_Backspace);
    EXPECT_EQ(modelText(1060), "Moab Caf");
}

TEST_F(CitiesDialog, AClickWithARealMouseReachesTheDialogProcedureAsBnClicked) {
    screen.click(item(1024));
    EXPECT_EQ(spy::only("command 1024"), std::vector<std::string>{spy::command(1024, BN_CLICKED)});
    // A disabled button is not clicked: the click goes to the dialog beneath.
    RECT deleteButton{};
    GetClientRect(item(1028), &deleteButton);
    screen.clickPoint(item(1028), POINT{deleteButton.right / 2, deleteButton.bottom / 2});
    EXPECT_TRUE(spy::only("command 1028").empty());
    // A check box changes in the model first; the widget follows.
    screen.click(item(1070));
    EXPECT_EQ(IsDlgButtonChecked(dlg, 1070), BST_CHECKED);
    EXPECT_TRUE(screen.checked(item(1070)));
}

TEST_F(CitiesDialog, ListBoxClicksSelectTheRowUnderTheMouse) {
    for (const char* s : {"Moab", "Ogden", "Price", "Provo"})
        SendDlgItemMessage(dlg, 1061, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    screen.settle();
    auto* list = screen.widgetAs<QListWidget>(item(1061));
    ASSERT_NE(list, nullptr);
    QRect third = list->visualItemRect(list->item(2));
    screen.clickAt(list->viewport(), third.center());
    EXPECT_EQ(SendDlgItemMessage(dlg, 1061, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(spy::only("command 1061"),
              (std::vector<std::string>{spy::command(1061, LBN_SETFOCUS), spy::command(1061, LBN_SELCHANGE)}));
    spy::log().clear();
    screen.doubleClickAt(list->viewport(), list->visualItemRect(list->item(3)).center());
    EXPECT_EQ(spy::only("command 1061"),
              (std::vector<std::string>{spy::command(1061, LBN_SELCHANGE), spy::command(1061, LBN_DBLCLK)}));
}

TEST_F(CitiesDialog, AComboBoxOpensWhenTheModelDropsItAndTakesTheUsersPick) {
    for (const char* s : {"Utah", "Arizona", "Nevada"})
        SendDlgItemMessage(dlg, 1010, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    screen.settle();
    auto* combo = screen.widgetAs<QComboBox>(item(1010));
    ASSERT_NE(combo, nullptr);
    screen.click(item(1010));
    EXPECT_TRUE(SendDlgItemMessage(dlg, 1010, CB_GETDROPPEDSTATE, 0, 0));
    ASSERT_TRUE(combo->view()->isVisible());
    QModelIndex nevada = combo->model()->index(1, 0);  // sorted: Arizona, Nevada, Utah
    screen.clickAt(combo->view()->viewport(), combo->view()->visualRect(nevada).center());
    EXPECT_EQ(SendDlgItemMessage(dlg, 1010, CB_GETCURSEL, 0, 0), 1);
    EXPECT_FALSE(SendDlgItemMessage(dlg, 1010, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(spy::only("command 1010"),
              (std::vector<std::string>{spy::command(1010, CBN_SETFOCUS), spy::command(1010, CBN_DROPDOWN),
                                        spy::command(1010, CBN_SELCHANGE), spy::command(1010, CBN_CLOSEUP),
                                        spy::command(1010, CBN_SELENDOK)}));
    EXPECT_EQ(screen.text(item(1010)), "Nevada");
}

// A hand's press on the box opens the list and its release comes up where
// it pressed, over the list where the list opens over the box: the list stays
// open however long the program took over the press, and nothing is picked
// (Qt takes such a release for a pick of the row under it once a
// double-click's time has gone: a busy machine passed it). A press on a row
// then picks it.
TEST_F(CitiesDialog, TheReleaseOfThePressThatOpenedTheListKeepsItOpenHoweverLongThePressTook) {
    QComboBox* combo = statesWithUtahChosen();
    ASSERT_NE(combo, nullptr);
    const int interval = QApplication::doubleClickInterval();
    QApplication::setDoubleClickInterval(0);  // the time gone at once
    const QPoint at = screen.centre(item(1010));
    QWidget* hit = desktoptest::shownAt(at);
    ASSERT_EQ(hit, combo);
    QTest::mousePress(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFromGlobal(at));
    screen.settle();
    ASSERT_TRUE(combo->view()->isVisible());
    QWidget* rows = combo->view()->viewport();
    const QPoint onUtah = combo->view()->visualRect(combo->model()->index(2, 0)).center();
    QTest::mouseRelease(rows, Qt::LeftButton, Qt::NoModifier, onUtah);
    screen.settle();
    QApplication::setDoubleClickInterval(interval);
    EXPECT_TRUE(combo->view()->isVisible());
    EXPECT_TRUE(SendDlgItemMessage(dlg, 1010, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(spy::only("command 1010"),
              (std::vector<std::string>{spy::command(1010, CBN_SETFOCUS), spy::command(1010, CBN_DROPDOWN)}));
    const QModelIndex nevada = combo->model()->index(1, 0);  // sorted: Arizona, Nevada, Utah
    screen.clickAt(rows, combo->view()->visualRect(nevada).center());
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(screen.text(item(1010)), "Nevada");
}

// The list closes without a pick when the program stops being the active
// one (another program taken up): the model hears it closed, so the box's
// next click opens it again rather than closing a list nobody sees.
TEST_F(CitiesDialog, AListClosedByLeavingTheProgramIsClosedInTheModelAndTheNextClickOpensIt) {
    QComboBox* combo = statesWithUtahChosen();
    ASSERT_NE(combo, nullptr);
    screen.click(item(1010));
    ASSERT_TRUE(combo->view()->isVisible());
    spy::log().clear();
    QEvent left(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &left);
    screen.settle();
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_FALSE(SendDlgItemMessage(dlg, 1010, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(spy::only("command 1010"),
              (std::vector<std::string>{spy::command(1010, CBN_CLOSEUP), spy::command(1010, CBN_SELENDCANCEL)}));
    EXPECT_EQ(SendDlgItemMessage(dlg, 1010, CB_GETCURSEL, 0, 0), 2);
    screen.click(item(1010));
    EXPECT_TRUE(combo->view()->isVisible());
    EXPECT_TRUE(SendDlgItemMessage(dlg, 1010, CB_GETDROPPEDSTATE, 0, 0));
}

TEST(SimpleComboBox, TakesTypingInItsEditAndAClickOnAnyRowOfItsOpenList) {
    Screen screen;
    spy::reset();
    HWND dlg = spy::open("desktoptests", 1002);
    ASSERT_NE(dlg, nullptr);
    HWND box = GetDlgItem(dlg, 1020);
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) names.push_back("Holder " + std::string(1, static_cast<char>('A' + i)));
    for (const std::string& n : names) SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
    screen.settle();
    ASSERT_EQ(screen.items(box).size(), 20);

    screen.type(box, "Hol");
    char typed[32] = {};
    GetWindowText(box, typed, sizeof typed);
    EXPECT_STREQ(typed, "Hol");
    EXPECT_EQ(screen.text(box), "Hol");
    EXPECT_EQ(SendMessage(box, CB_GETCURSEL, 0, 0), CB_ERR);

    // Rows near the top, and one a person scrolls down to.
    auto* list = screen.widget(box)->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    for (int row : {2, 0, 19}) {
        spy::log().clear();
        list->scrollToItem(list->item(row));
        screen.settle();
        screen.clickAt(list->viewport(), list->visualItemRect(list->item(row)).center());
        EXPECT_EQ(SendMessage(box, CB_GETCURSEL, 0, 0), row);
        EXPECT_EQ(screen.text(box).toStdString(), names[static_cast<size_t>(row)]);
        EXPECT_EQ(spy::only("command 1020"),
                  (std::vector<std::string>{spy::command(1020, CBN_SELCHANGE), spy::command(1020, CBN_SELENDOK)}));
    }
    DestroyWindow(dlg);
}

TEST_F(CitiesDialog, RealRightClicksPassTheMouseHook) {
    static std::vector<std::pair<WPARAM, HWND>> seen;
    seen.clear();
    HHOOK hook = SetWindowsHookEx(
        WH_MOUSE,
        [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
            if (wp == WM_RBUTTONDOWN || wp == WM_RBUTTONUP)
                seen.emplace_back(wp, reinterpret_cast<MOUSEHOOKSTRUCT*>(lp)->hwnd);
            return CallNextHookEx(nullptr, code, wp, lp);
        },
        nullptr, GetCurrentThreadId());
    screen.click(item(1061), true);
    UnhookWindowsHookEx(hook);
    std::vector<std::pair<WPARAM, HWND>> expected{{WM_RBUTTONDOWN, item(1061)}, {WM_RBUTTONUP, item(1061)}};
    EXPECT_EQ(seen, expected);
}

TEST_F(CitiesDialog, TabsAndListViewColumnsAndRowsFollowTheModelAndTakeClicks) {
    HWND tab = item(1100), list = item(1200);
    for (const char* t : {"Query", "Result"}) {
        TCITEM ti{};
        ti.mask = TCIF_TEXT;
        ti.pszText = const_cast<char*>(t);
        SendMessage(tab, TCM_INSERTITEM, static_cast<WPARAM>(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0)),
                    reinterpret_cast<LPARAM>(&ti));
    }
    LVCOLUMN col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 90;
    col.pszText = const_cast<char*>("City");
    SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&col));
    col.pszText = const_cast<char*>("Zip");
    col.cx = 60;
    SendMessage(list, LVM_INSERTCOLUMN, 1, reinterpret_cast<LPARAM>(&col));
    const char* rows[][2] = {{"Moab", "84532"}, {"Ogden", "84401"}, {"Price", "84501"}};
    for (int r = 0; r < 3; ++r) {
        LVITEM it{};
        it.mask = LVIF_TEXT;
        it.iItem = r;
        it.pszText = const_cast<char*>(rows[r][0]);
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
        it.iSubItem = 1;
        it.pszText = const_cast<char*>(rows[r][1]);
        SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&it));
    }
    screen.settle();
    EXPECT_EQ(screen.items(tab), (QStringList{"Query", "Result"}));
    EXPECT_EQ(screen.columns(list), (QStringList{"City", "Zip"}));
    EXPECT_EQ(screen.rows(list), (std::vector<QStringList>{{"Moab", "84532"}, {"Ogden", "84401"}, {"Price", "84501"}}));

    // The second tab: the model selects it and tells the dialog.
    auto* bar = screen.widget(tab)->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    screen.clickAt(bar, bar->tabRect(1).center());
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(spy::only("notify 1100"), (std::vector<std::string>{spy::notify(1100, static_cast<int>(TCN_SELCHANGING)),
                                                                  spy::notify(1100, static_cast<int>(TCN_SELCHANGE)),
                                                                  spy::notify(1100, static_cast<int>(NM_CLICK))}));
    EXPECT_EQ(bar->currentIndex(), 1);

    // The row under the mouse is selected in the model, and the widget follows.
    auto* tree = screen.widgetAs<QAbstractItemView>(list);
    screen.clickAt(tree->viewport(), tree->visualRect(tree->model()->index(1, 0)).center());
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
    EXPECT_TRUE(tree->selectionModel()->isRowSelected(1, {}));
    spy::log().clear();
    auto* header = tree->findChild<QHeaderView*>();
    ASSERT_NE(header, nullptr);
    screen.clickAt(header->viewport(), QPoint(header->sectionPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(spy::only("notify 1200/" + std::to_string(static_cast<int>(LVN_COLUMNCLICK))).size(), 1u);
}

// A long list is shown from the model as it stands: its cells whole however
// long, the selection the model's after each change, none after the rows go.
TEST_F(CitiesDialog, AListViewShowsTheModelsRowsAndSelectionAsTheyChange) {
    HWND list = item(1200);
    SetWindowLongPtr(list, GWL_STYLE, GetWindowLongPtr(list, GWL_STYLE) & ~LONG_PTR{LVS_SINGLESEL});
    LVCOLUMN col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 90;
    col.pszText = const_cast<char*>("Order");
    SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&col));
    col.pszText = const_cast<char*>("Note");
    SendMessage(list, LVM_INSERTCOLUMN, 1, reinterpret_cast<LPARAM>(&col));
    const int count = 3000;
    const std::string longNote(2000, 'w');
    for (int r = 0; r < count; ++r) {
        std::string order = std::to_string(r), note = r == 2500 ? longNote : "n" + order;
        LVITEM it{};
        it.mask = LVIF_TEXT;
        it.iItem = r;
        it.pszText = order.data();
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
        it.iSubItem = 1;
        it.pszText = note.data();
        SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&it));
    }
    screen.settle();
    std::vector<QStringList> shown = screen.rows(list);
    ASSERT_EQ(shown.size(), static_cast<size_t>(count));
    EXPECT_EQ(shown[2999], (QStringList{"2999", "n2999"}));
    EXPECT_EQ(shown[2500][1].toStdString(), longNote);

    auto* tree = screen.widgetAs<QAbstractItemView>(list);
    ASSERT_NE(tree, nullptr);
    auto select = [&](int row, bool on) {
        LVITEM st{};
        st.stateMask = LVIS_SELECTED;
        st.state = on ? LVIS_SELECTED : 0;
        SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&st));
    };
    auto qtSelected = [&] {
        std::vector<int> rows;
        for (const QModelIndex& i : tree->selectionModel()->selectedRows()) rows.push_back(i.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    for (int r : {0, 1, 2, 1500, 2999}) select(r, true);
    screen.settle();
    EXPECT_EQ(qtSelected(), (std::vector<int>{0, 1, 2, 1500, 2999}));
    select(1, false);
    select(1500, false);
    select(7, true);
    screen.settle();
    EXPECT_EQ(qtSelected(), (std::vector<int>{0, 2, 7, 2999}));
    select(-1, true);  // every row
    screen.settle();
    EXPECT_EQ(qtSelected().size(), static_cast<size_t>(count));
    select(-1, false);
    screen.settle();
    EXPECT_TRUE(qtSelected().empty());

    select(5, true);
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    screen.settle();
    EXPECT_TRUE(screen.rows(list).empty());
    EXPECT_TRUE(qtSelected().empty());
}

// A list in sight filled by a long run, which lets the desktop paint every
// few rows (as the engine's watch does): Qt takes its rows once, when the
// run is over, not all of them again at every pause; rows and selection
// then are the model's.
TEST_F(CitiesDialog, AListViewFilledDuringALongRunIsLaidOutOnceAfterIt) {
    HWND list = orderList();
    screen.settle();
    auto* tree = screen.widgetAs<QAbstractItemView>(list);
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->isVisible());
    // At every reset of its model Qt takes each of its rows again.
    long rowsLaidOut = 0;
    QObject::connect(tree->model(), &QAbstractItemModel::modelReset, tree,
                     [&] { rowsLaidOut += tree->model()->rowCount(); });

    const int batches = 50, perBatch = 100, count = batches * perBatch;
    for (int b = 0; b < batches; ++b) {
        addOrders(list, b * perBatch, (b + 1) * perBatch);
        if (b == 10) selectRow(list, 7);
        plat::ui::pumpWhileBusy(nullptr);
    }
    screen.settle();
    EXPECT_LE(rowsLaidOut, 2L * count);  // each pause laying out all rows: over 127,000
    const std::vector<QStringList> shown = screen.rows(list);
    ASSERT_EQ(shown.size(), static_cast<size_t>(count));
    EXPECT_EQ(shown.back(), QStringList{"4999"});
    const QModelIndexList selected = tree->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().row(), 7);
}

// A list scrolled down with a row selected, to which a long run adds rows:
// once the run is over it shows every row in order, still scrolled where it
// was with the same row selected, the row at its top under the mouse is the
// model's row there, and scrolled to its end its last row is in sight. A
// change of its style keeps the selection it shows.
TEST_F(CitiesDialog, AListViewKeepsItsPlaceAndSelectionWhileALongRunAddsRows) {
    HWND list = orderList();
    addOrders(list, 0, 200);
    RECT first{};
    first.left = LVIR_BOUNDS;
    SendMessage(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    SendMessage(list, LVM_SCROLL, 0, 40 * (first.bottom - first.top));
    selectRow(list, 120);
    screen.settle();
    auto* view = screen.widgetAs<QAbstractItemView>(list);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->verticalScrollBar()->value(), 40);
    auto qtSelected = [&] {
        std::vector<int> rows;
        for (const QModelIndex& i : view->selectionModel()->selectedRows()) rows.push_back(i.row());
        return rows;
    };

    const int count = 4200;
    for (int from = 200; from < count; from += 100) {
        addOrders(list, from, from + 100);
        plat::ui::pumpWhileBusy(nullptr);
    }
    screen.settle();
    const std::vector<QStringList> shown = screen.rows(list);
    ASSERT_EQ(shown.size(), static_cast<size_t>(count));
    for (int r = 0; r < count; ++r) ASSERT_EQ(shown[static_cast<size_t>(r)], QStringList{QString::number(r)}) << r;
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 40);
    EXPECT_EQ(view->verticalScrollBar()->value(), 40);
    EXPECT_EQ(qtSelected(), std::vector<int>{120});

    const QModelIndex top = view->indexAt(QPoint(5, 2));
    EXPECT_EQ(top.row(), 40);
    screen.clickAt(view->viewport(), view->visualRect(top).center());
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 40);
    EXPECT_EQ(qtSelected(), std::vector<int>{40});

    SetWindowLongPtr(list, GWL_STYLE, GetWindowLongPtr(list, GWL_STYLE) | LVS_NOCOLUMNHEADER);
    screen.settle();
    EXPECT_EQ(qtSelected(), std::vector<int>{40});

    SendMessage(list, LVM_ENSUREVISIBLE, count - 1, FALSE);
    screen.settle();
    EXPECT_EQ(view->verticalScrollBar()->value(), SendMessage(list, LVM_GETTOPINDEX, 0, 0));
    const QRect last = view->visualRect(view->model()->index(count - 1, 0));
    EXPECT_TRUE(view->viewport()->rect().contains(last)) << last.y() << " in " << view->viewport()->height();
    EXPECT_EQ(view->indexAt(last.center()).row(), count - 1);
}

TEST_F(CitiesDialog, AModelMessageBoxIsAQtMessageBoxWhoseButtonAnswersTheModel) {
    struct Case {
        UINT type;
        QString button;
        int answer;
        QStringList buttons;
    };
    const Case cases[] = {
        {MB_YESNO | MB_ICONQUESTION, "No", IDNO, {"Yes", "No"}},
        {MB_YESNO | MB_DEFBUTTON2, "Yes", IDYES, {"Yes", "No"}},
        {MB_OKCANCEL, "Cancel", IDCANCEL, {"OK", "Cancel"}},
        {MB_OK | MB_ICONEXCLAMATION, "OK", IDOK, {"OK"}},
    };
    for (const auto& c : cases) {
        int answer = 0;
        auto box = screen.answerBox(c.button, [&] {
            answer =
                MessageBox(dlg, "You are requesting to delete a City.\n\nAre you sure ?", "Delete C\xE9sar", c.type);
        });
        EXPECT_EQ(answer, c.answer) << c.button.toStdString();
        EXPECT_EQ(box.title, QString::fromUtf8("Delete César"));
        EXPECT_EQ(box.text, "You are requesting to delete a City.\n\nAre you sure ?");
        EXPECT_EQ(box.buttons, c.buttons);
    }
}

// A box whose text is taller than the screen keeps itself and its buttons on
// the screen: the text scrolls within it, and a click on OK answers it.
TEST_F(CitiesDialog, AMessageBoxWithAVeryLongTextFitsTheScreenAndItsTextScrolls) {
    std::string ids;
    for (int id = 1; id <= 16000; ++id) ids += (id > 1 ? ", " : "") + std::to_string(id);
    const std::string text = "The lease ID(s) :\n\n" + ids;
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    QRect place, ok;
    bool scrolls = false;
    desktoptest::Look answering(
        "the look answering the box",
        [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !desktoptest::canBeClicked(box->buttons().value(0))) return false;
            place = box->frameGeometry();
            auto* area = box->findChild<QScrollArea*>();
            scrolls = area && area->isVisible() && area->verticalScrollBar()->maximum() > 0;
            EXPECT_EQ(box->buttons().size(), 1);
            if (box->buttons().isEmpty()) return true;
            QAbstractButton* button = box->buttons().front();
            ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        },
        desktoptest::kUntilEnded);
    EXPECT_EQ(MessageBox(dlg, text.c_str(), "Leases", MB_OK), IDOK);
    EXPECT_TRUE(work.contains(place)) << place.height() << " px tall";
    EXPECT_TRUE(work.contains(ok));
    EXPECT_TRUE(scrolls);
}

TEST_F(CitiesDialog, ClosingTheWindowAsksTheModelWhichCancelsTheDialog) {
    screen.widget(dlg)->close();
    screen.settle();
    EXPECT_EQ(spy::only("command 2"), std::vector<std::string>{spy::command(IDCANCEL, BN_CLICKED)});
    EXPECT_TRUE(IsWindow(dlg));  // the dialog procedure decides what Cancel does
}

TEST_F(CitiesDialog, APictureOfTheDialogIsAPngOfItsWidgets) {
    SetDlgItemText(dlg, 1060, "Moab");
    std::string path = screen.grab(dlg, "cities.png");
    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    RECT client{};
    GetClientRect(dlg, &client);
    EXPECT_EQ(image.size(), QSize(client.right, client.bottom));
    // The edit's white field and the dialog's face both show.
    QLineEdit* edit = screen.widgetAs<QLineEdit>(item(1060));
    QColor inside = image.pixelColor(edit->geometry().center() + QPoint(50, 0));
    QColor face = image.pixelColor(3, 3);
    EXPECT_NE(inside, face);
}

TEST(ModalDialog, RunsInQtsLoopUntilTheUserEndsIt) {
    Screen screen;
    spy::reset();
    desktoptest::Look typing(
        "the look typing into the dialog",
        [&] {
            HWND dlg = FindWindow("#32770", "Cities");
            if (!dlg) return false;
            QWidget* cancel = screen.widget(GetDlgItem(dlg, IDCANCEL));
            if (!desktoptest::canBeClicked(cancel)) return false;
            screen.type(GetDlgItem(dlg, 1060), "Moab");
            QTest::mouseClick(cancel, Qt::LeftButton);
            return true;
        },
        desktoptest::kUntilEnded);
    auto endOnCancel = [](HWND h, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
        if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
            char buf[32] = {};
            GetDlgItemText(h, 1060, buf, sizeof buf);
            EndDialog(h, std::string(buf) == "Moab" ? 42 : 1);
            return TRUE;
        }
        return FALSE;
    };
    spy::handler() = endOnCancel;
    INT_PTR r = DialogBoxParam(GetModuleHandle("desktoptests"), MAKEINTRESOURCE(1000), nullptr, spy::proc, 0);
    EXPECT_EQ(r, 42);
}

TEST_F(CitiesDialog, EscapeAnswersCancelButAYesNoQuestionMustBeAnswered) {
    // Escape, then, when the box is still open, a click on No.
    bool stillOpen = false;
    const auto escapeThenNo = [&] {
        // A person's keys and clicks reach the box once it is on the screen.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !desktoptest::canBeClicked(box->buttons().value(0))) return false;
        QTest::keyClick(box, Qt::Key_Escape);
        QApplication::processEvents();
        stillOpen = box == QApplication::activeModalWidget() && box->isVisible();
        if (stillOpen)
            for (QAbstractButton* b : box->buttons())
                if (b->text().remove(u'&') == "No") QTest::mouseClick(b, Qt::LeftButton);
        return true;
    };
    {
        desktoptest::Look answering("the look answering the question", escapeThenNo, desktoptest::kUntilEnded);
        EXPECT_EQ(MessageBox(dlg, "Keep the changes?", "Cities", MB_YESNO), IDNO);
    }
    EXPECT_TRUE(stillOpen);
    desktoptest::Look answering("the look answering the second question", escapeThenNo, desktoptest::kUntilEnded);
    EXPECT_EQ(MessageBox(dlg, "Save the city?", "Cities", MB_OKCANCEL), IDCANCEL);
    EXPECT_FALSE(stillOpen);
}

namespace {

// A drop-down combo box with an edit, holding a few names.
struct HolderBox : ::testing::Test {
    Screen screen;
    HWND dlg = nullptr;
    HWND box = nullptr;
    void SetUp() override {
        spy::reset();
        dlg = spy::open("desktoptests", 1003);
        ASSERT_NE(dlg, nullptr);
        box = GetDlgItem(dlg, 1020);
        for (const char* s : {"Baker, Ann Q", "Carter, Bo", "Diaz, Cy"})
            SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        screen.settle();
    }
    void TearDown() override { DestroyWindow(dlg); }
    QComboBox* combo() { return screen.widgetAs<QComboBox>(box); }
    std::string modelText() const {
        char buf[64] = {};
        GetWindowText(box, buf, sizeof buf);
        return buf;
    }
    // A click on the box's arrow, where the style draws it.
    void clickArrow() {
        QStyleOptionComboBox opt;
        opt.initFrom(combo());
        opt.editable = true;
        screen.clickAt(
            combo(),
            combo()->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, combo()).center());
    }
};

}  // namespace

// A hand's click presses, waits while the list opens, and lets go over the
// box: the list stays open and what was typed stays in the edit.
TEST_F(HolderBox, AClickOnTheArrowOpensTheListAndKeepsWhatWasTyped) {
    for (const char* typed : {"Car", ""}) {
        SCOPED_TRACE(typed);
        SetWindowText(box, "");
        screen.type(box, typed);
        spy::log().clear();
        clickArrow();
        EXPECT_TRUE(SendMessage(box, CB_GETDROPPEDSTATE, 0, 0));
        ASSERT_TRUE(combo()->view()->isVisible());
        EXPECT_EQ(modelText(), typed);
        EXPECT_EQ(screen.text(box).toStdString(), typed);
        EXPECT_EQ(spy::only("command 1020"), std::vector<std::string>{spy::command(1020, CBN_DROPDOWN)});

        QModelIndex carter = combo()->model()->index(1, 0);
        screen.clickAt(combo()->view()->viewport(), combo()->view()->visualRect(carter).center());
        EXPECT_FALSE(SendMessage(box, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(SendMessage(box, CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(modelText(), "Carter, Bo");
        EXPECT_EQ(screen.text(box), "Carter, Bo");
    }
}

// With one name chosen, the clerk clears the box and types another: the keys
// that open a combo box's list open it on what was typed, and never move the
// selection back to the name chosen before.
TEST_F(HolderBox, AltDownAndF4OpenTheListOnWhatWasTyped) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Alt+Down", Qt::Key_Down, Qt::AltModifier}, {"F4", Qt::Key_F4, Qt::NoModifier}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        SendMessage(box, CB_SETCURSEL, 0, 0);
        screen.settle();
        EXPECT_EQ(screen.text(box), "Baker, Ann Q");
        screen.click(box);
        screen.key(Qt::Key_A, Qt::ControlModifier);
        screen.key(Qt::Key_Backspace);
        screen.type(box, "Carter");
        spy::log().clear();
        screen.key(k.key, k.modifiers);
        EXPECT_TRUE(SendMessage(box, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_TRUE(combo()->view()->isVisible());
        EXPECT_EQ(SendMessage(box, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(modelText(), "Carter");
        EXPECT_EQ(spy::only("command 1020"), std::vector<std::string>{spy::command(1020, CBN_DROPDOWN)});
        // Closed again for the next key.
        SendMessage(box, CB_SHOWDROPDOWN, FALSE, 0);
        screen.settle();
        EXPECT_FALSE(combo()->view()->isVisible());
    }
}
