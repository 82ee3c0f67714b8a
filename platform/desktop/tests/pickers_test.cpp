// Tree views, month calendars, date pickers and progress bars on the
// desktop: what the model holds is what Qt shows, and the user's clicks in
// Qt reach the page as the model's notifications.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "desktoptest/screen.h"
#include "platform/commoncontrols.h"
#include "testsupport/spy.h"

namespace spy = testsupport::spy;
using desktoptest::Screen;

namespace {

// Opens the page of pickers and plays the part of its owner. The handler answers the calendar's
// request for bold days and keeps what the notifications carried, so a test can compare three
// things: what the page was told, what the model answers to a message, and what the Qt widget
// shows.
struct MetersPage : ::testing::Test {
    Screen screen;
    HWND dlg = nullptr;
    // The start of the latest MCN_SELECT selection; all zero until one arrives, so a year of 2026
    // here proves that the notification came.
    SYSTEMTIME picked{};
    // The first date of each day state request, in the order asked.
    std::vector<SYSTEMTIME> dayStateStarts;
    void SetUp() override {
        spy::reset();
        // Set after the spy is reset and before the dialog opens, so requests the calendar sends
        // while it is being created are answered too. The calendar test relies on this: it expects
        // bold days without sending anything itself.
        spy::handler() = [this](HWND h, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
            if (msg != WM_NOTIFY) return FALSE;
            auto* hdr = reinterpret_cast<NMHDR*>(lp);
            if (hdr->code == MCN_SELECT) picked = reinterpret_cast<NMSELCHANGE*>(lp)->stSelStart;
            // The answer travels back through the structure, not the return value, which is FALSE
            // here as for other messages. The array is static because the calendar reads it
            // through the pointer after this handler has returned.
            if (hdr->code == MCN_GETDAYSTATE) {
                // Reading days: the 20th of every month is bold.
                static MONTHDAYSTATE states[12];
                auto* ds = reinterpret_cast<NMDAYSTATE*>(lp);
                dayStateStarts.push_back(ds->stStart);
                // One word per month asked for, bit 0 being the 1st, so bit 19 is the 20th.
                for (int i = 0; i < ds->cDayState && i < 12; ++i) states[i] = 1u << 19;
                ds->prgDayState = states;
            }
            (void)h;
            return FALSE;
        };
        dlg = spy::open("pickers", 2000);
        ASSERT_NE(dlg, nullptr);
        screen.settle();
    }
    HWND item(int id) const { return GetDlgItem(dlg, id); }
    // Adds the text as the last child of the parent, or at the top level for TVI_ROOT. The handle
    // returned can be the parent of a later insert, or be compared with the model's selection.
    HTREEITEM insert(HTREEITEM parent, const char* text) {
        TVINSERTSTRUCT ins{};
        ins.hParent = parent;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT;
        ins.item.pszText = const_cast<char*>(text);
        return reinterpret_cast<HTREEITEM>(SendMessage(item(2001), TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
    }
};

// Finds the first cell, row by row, whose text is the day's number, or an invalid index if there
// is none. The grid also shows days of the neighbouring months, so a number such as 30 could match
// the month before; 15 and 22, the days used here, stand once as days in the January shown.
QModelIndex dayCell(QCalendarWidget* cal, int day) {
    auto* view = cal->findChild<QAbstractItemView*>();
    for (int r = 0; r < view->model()->rowCount(); ++r)
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            QModelIndex i = view->model()->index(r, c);
            if (i.data().toString() == QString::number(day)) return i;
        }
    return {};
}

}  // namespace

TEST_F(MetersPage, ATreeShowsTheModelsItemsAndAClickSelectsOrExpandsThroughTheModel) {
    HTREEITEM north = insert(TVI_ROOT, "North Canal");
    insert(north, "Meter 12");
    HTREEITEM m14 = insert(north, "Meter 14");
    insert(TVI_ROOT, "South Canal");
    screen.settle();
    auto* tree = screen.widgetAs<QTreeWidget>(item(2001));
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* top = tree->topLevelItem(0);
    EXPECT_EQ(top->text(0), "North Canal");
    EXPECT_EQ(top->childCount(), 2);
    EXPECT_FALSE(top->isExpanded());

    // The button: the model asks the page and opens the branch.
    QRect row = tree->visualItemRect(top);
    // The sign is drawn in the indentation left of the item's rectangle, so half an indentation to
    // the left hits its middle: with a left edge at 20 and an indentation of 20, x is 10.
    screen.clickAt(tree->viewport(), QPoint(row.left() - tree->indentation() / 2, row.center().y()));
    EXPECT_EQ(spy::only("notify 2001/" + std::to_string(static_cast<int>(TVN_ITEMEXPANDING))).size(), 1u);
    // Read again from the tree, so the checks below do not depend on the earlier item pointer
    // having outlived the expansion.
    top = tree->topLevelItem(0);
    EXPECT_TRUE(top->isExpanded());

    // A click on a child's label selects it in the model, which the page hears.
    spy::log().clear();
    QTreeWidgetItem* child = top->child(1);
    screen.clickAt(tree->viewport(), tree->visualItemRect(child).center());
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessage(item(2001), TVM_GETNEXTITEM, TVGN_CARET, 0)), m14);
    EXPECT_EQ(spy::only("notify 2001/" + std::to_string(static_cast<int>(TVN_SELCHANGED))).size(), 1u);
    ASSERT_EQ(tree->selectedItems().size(), 1);
    EXPECT_EQ(tree->selectedItems()[0]->text(0), "Meter 14");
}

TEST_F(MetersPage, ATreeDrawsTheSignOnlyWhereTheItemCanOpenAndAFileIgnoresAClickThere) {
    // Unlike insert, this states whether the item has children: 1 makes it one that can open with
    // nothing inserted below it, 0 makes it a plain leaf.
    auto add = [&](const char* text, int children) {
        TVINSERTSTRUCT ins{};
        ins.hParent = TVI_ROOT;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT | TVIF_CHILDREN;
        ins.item.pszText = const_cast<char*>(text);
        ins.item.cChildren = children;
        return reinterpret_cast<HTREEITEM>(SendMessage(item(2001), TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
    };
    add("Unlisted folder", 1);  // opens, though nothing is below it yet
    add("File", 0);
    screen.settle();
    auto* tree = screen.widgetAs<QTreeWidget>(item(2001));
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    // The file draws no sign: nothing is below it and it asks for none.
    EXPECT_EQ(tree->topLevelItem(1)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    EXPECT_EQ(tree->topLevelItem(1)->childCount(), 0);

    // Where the sign would be, a file does not open and the page hears nothing of it.
    spy::log().clear();
    QRect row = tree->visualItemRect(tree->topLevelItem(1));
    screen.clickAt(tree->viewport(), QPoint(row.left() - tree->indentation() / 2, row.center().y()));
    EXPECT_TRUE(spy::only("notify 2001/" + std::to_string(static_cast<int>(TVN_ITEMEXPANDING))).empty());
    // The same spot on the folder does act, which shows that the silence above was not a click
    // that missed. The log is not cleared between the two clicks, so the count of one covers both.
    row = tree->visualItemRect(tree->topLevelItem(0));
    screen.clickAt(tree->viewport(), QPoint(row.left() - tree->indentation() / 2, row.center().y()));
    EXPECT_EQ(spy::only("notify 2001/" + std::to_string(static_cast<int>(TVN_ITEMEXPANDING))).size(), 1u);
}

TEST_F(MetersPage, AClickOnACalendarDayReachesThePageAsMcnSelectAndBoldDaysAreTheOwners) {
    auto* cal = screen.widgetAs<QCalendarWidget>(item(2002));
    ASSERT_NE(cal, nullptr);
    EXPECT_EQ(cal->selectedDate(), QDate(2026, 1, 7));  // today on the platform clock
    // The 20th is bold because the handler set its bit; the 21st is the control.
    EXPECT_EQ(cal->dateTextFormat(QDate(2026, 1, 20)).fontWeight(), QFont::Bold);
    EXPECT_NE(cal->dateTextFormat(QDate(2026, 1, 21)).fontWeight(), QFont::Bold);
    ASSERT_FALSE(dayStateStarts.empty());

    auto* view = cal->findChild<QAbstractItemView*>();
    QModelIndex day = dayCell(cal, 15);
    ASSERT_TRUE(day.isValid());
    screen.clickAt(view->viewport(), view->visualRect(day).center());
    EXPECT_EQ(spy::only("notify 2002/" + std::to_string(static_cast<int>(MCN_SELECT))).size(), 1u);
    // The day is checked in three places: in the notification the page received, in the model's
    // own answer, and in Qt's selection.
    EXPECT_EQ(picked.wYear, 2026);
    EXPECT_EQ(picked.wMonth, 1);
    EXPECT_EQ(picked.wDay, 15);
    SYSTEMTIME sel{};
    SendMessage(item(2002), MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&sel));
    EXPECT_EQ(sel.wDay, 15);
    EXPECT_EQ(cal->selectedDate(), QDate(2026, 1, 15));
}

// After a click on a day the keys go on: the arrows a day or a week, Page
// Down a month; the month shown follows, and Enter takes the day.
TEST_F(MetersPage, ACalendarTakesTheArrowKeysPageDownAndEnter) {
    auto* cal = screen.widgetAs<QCalendarWidget>(item(2002));
    ASSERT_NE(cal, nullptr);
    auto* view = cal->findChild<QAbstractItemView*>();
    // The click gives the calendar the focus and the starting day, 15 January; its own
    // notifications are cleared from the log before the keys are counted.
    screen.clickAt(view->viewport(), view->visualRect(dayCell(cal, 15)).center());
    const std::string select = "notify 2002/" + std::to_string(static_cast<int>(MCN_SELECT));
    const std::string selchange = "notify 2002/" + std::to_string(static_cast<int>(MCN_SELCHANGE));
    spy::log().clear();
    screen.key(Qt::Key_Right);     // the 16th
    screen.key(Qt::Key_Down);      // the 23rd
    screen.key(Qt::Key_PageDown);  // 23 February
    screen.key(Qt::Key_Left);      // the 22nd
    EXPECT_EQ(cal->selectedDate(), QDate(2026, 2, 22));
    EXPECT_EQ(cal->monthShown(), 2);
    // Four keys, four changes of selection, but no MCN_SELECT: moving about does not yet take a
    // day.
    EXPECT_EQ(spy::only(selchange).size(), 4u);
    EXPECT_TRUE(spy::only(select).empty());
    screen.key(Qt::Key_Return);
    ASSERT_EQ(spy::only(select).size(), 1u);
    // The click had left 15 January here, so 22 February can have come only from Enter.
    EXPECT_EQ(picked.wMonth, 2);
    EXPECT_EQ(picked.wDay, 22);
    screen.key(Qt::Key_PageUp);
    EXPECT_EQ(cal->selectedDate(), QDate(2026, 1, 22));
    EXPECT_EQ(cal->monthShown(), 1);
}

TEST_F(MetersPage, ACalendarDayOutsideTheRangeIsRefusedAndNotShownAsPicked) {
    SYSTEMTIME range[2]{};
    // The third field is the day of the week, left at 0, and the fourth the day: the range runs
    // from 1 to 10 January, which puts the 15th outside it.
    range[0] = SYSTEMTIME{2026, 1, 0, 1, 0, 0, 0, 0};
    range[1] = SYSTEMTIME{2026, 1, 0, 10, 0, 0, 0, 0};
    SendMessage(item(2002), MCM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
    screen.settle();
    auto* cal = screen.widgetAs<QCalendarWidget>(item(2002));
    // Qt cannot pick it either, and the model still holds the 7th.
    auto* view = cal->findChild<QAbstractItemView*>();
    screen.clickAt(view->viewport(), view->visualRect(dayCell(cal, 15)).center());
    EXPECT_TRUE(spy::only("notify 2002/" + std::to_string(static_cast<int>(MCN_SELECT))).empty());
    EXPECT_EQ(cal->selectedDate(), QDate(2026, 1, 7));
}

TEST_F(MetersPage, APickerShowsItsTextAndItsCalendarPicksTheDay) {
    auto* text = screen.widget(item(2003))->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "1/7/2026");
    auto* button = screen.widget(item(2003))->findChild<QToolButton*>();
    ASSERT_NE(button, nullptr);
    screen.clickAt(button, QPoint(button->width() / 2, button->height() / 2));
    QCalendarWidget* popupCal = nullptr;
    // The calendar opens in a window of its own, so it is looked for among the top-level widgets.
    // Qt::Popup is made of several bits and shares one with Qt::Window, so the whole mask is
    // compared; a plain nonzero test would also match an ordinary window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowFlags() & Qt::Popup) == Qt::Popup) popupCal = w->findChild<QCalendarWidget*>();
    ASSERT_NE(popupCal, nullptr);
    auto* view = popupCal->findChild<QAbstractItemView*>();
    screen.clickAt(view->viewport(), view->visualRect(dayCell(popupCal, 22)).center());
    EXPECT_EQ(spy::only("notify 2003/" + std::to_string(static_cast<int>(DTN_DATETIMECHANGE))).size(), 1u);
    EXPECT_EQ(text->text(), "1/22/2026");
}

TEST_F(MetersPage, AProgressBarFollowsTheModel) {
    // The range goes first, since a position is held to the range in force: 55 in 0 to 40 becomes
    // 40, while the later 12 passes unchanged.
    SendMessage(item(2004), PBM_SETRANGE32, 0, 40);
    SendMessage(item(2004), PBM_SETPOS, 55, 0);  // kept within the range
    screen.settle();
    auto* bar = screen.widgetAs<QProgressBar>(item(2004));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 40);
    EXPECT_EQ(bar->value(), 40);
    SendMessage(item(2004), PBM_SETPOS, 12, 0);
    screen.settle();
    EXPECT_EQ(bar->value(), 12);
    screen.grab(dlg, "meters.png");
}
