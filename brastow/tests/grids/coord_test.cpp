// The grid and the page's list box follow each other by the record's key
// (the item data of entry and row), whatever order the list box sorts in.
#include "gridtest.h"

using namespace gridtest;

namespace {

TEST_F(GridTest, TheGridFollowsTheListBoxByKeyNotByIndex) {
    CountingFrame* f = openOrders();
    ASSERT_EQ(f->SQLExecute(kOrders), S_OK);
    // Entry 0 of the sorted list box is "Alpha gate", order 3: grid row 2.
    pageDialog().select(kListBox, "Alpha gate");
    ASSERT_EQ(listBox.GetCurSel(), 0);
    EXPECT_EQ(list()->Coord(), S_OK);
    EXPECT_EQ(grid().selectedIndex(kGrid), 2);
    EXPECT_EQ(list()->GetCurRow(), 2);
    EXPECT_EQ(f->coords, 1) << "then the frame's hook";

    pageDialog().select(kListBox, "North ditch");
    EXPECT_EQ(list()->Coord(), S_OK);
    EXPECT_EQ(grid().selectedIndex(kGrid), 0) << "one row selected at a time";
    EXPECT_EQ(list()->GetSelectedCount(), 1u);
}

TEST_F(GridTest, ARunSelectsTheRowOfTheListBoxsEntryWhenFollowingIsOn) {
    CountingFrame* f = openOrders();
    pageDialog().select(kListBox, "South ditch");
    ASSERT_EQ(f->SQLExecute(kOrders), S_OK);
    EXPECT_EQ(grid().selectedIndex(kGrid), 1);

    f->SetCoordOnExecute(FALSE);
    f->GetList()->SetItemState(1, 0, LVIS_SELECTED);
    ASSERT_EQ(f->SQLExecute(kOrders), S_OK);
    EXPECT_EQ(grid().selectedIndex(kGrid), -1);
}

TEST_F(GridTest, WithoutASelectionOrAMatchingKeyTheGridStaysAsItWas) {
    CountingFrame* f = openOrders();
    ASSERT_EQ(f->SQLExecute(kOrders), S_OK);
    clickCell(1, 1);
    listBox.SetCurSel(-1);
    EXPECT_EQ(list()->Coord(), E_FAIL);
    EXPECT_EQ(grid().selectedIndex(kGrid), 1);
    // An entry whose record the grid does not show.
    listBox.SetItemData(listBox.AddString("Zeta gate"), 99);
    listBox.SetCurSel(3);
    EXPECT_EQ(list()->Coord(), E_FAIL);
    EXPECT_EQ(grid().selectedIndex(kGrid), 1);
    EXPECT_EQ(f->coords, 0);

    f->SetCoordinateWindow(nullptr, 0);
    EXPECT_EQ(list()->Coord(), E_UNEXPECTED);
    EXPECT_EQ(list()->CoordCoord(), E_UNEXPECTED);
}

TEST_F(GridTest, AClickOnARowSelectsTheEntryWithItsKeyAtTheTopOfTheListBox) {
    CountingFrame* f = openOrders();
    ASSERT_EQ(f->SQLExecute(kOrders), S_OK);
    clickCell(0, 1);  // order 1, "North ditch": entry 1
    EXPECT_EQ(f->GetPendingRow(), 0);
    EXPECT_EQ(f->coordCoords, 1);
    EXPECT_EQ(pageDialog().selected(kListBox), "North ditch");
    EXPECT_EQ(listBox.GetTopIndex(), 1);
    clickCell(2, 2, plat::ui::input::Button::Right);  // a right click does the same
    EXPECT_EQ(pageDialog().selected(kListBox), "Alpha gate");
    EXPECT_EQ(f->GetPendingRow(), 2);

    // A click on a totals row has no key: the list box keeps its entry.
    clickCell(4, 1);
    EXPECT_EQ(list()->CoordCoord(), E_FAIL);
    EXPECT_EQ(pageDialog().selected(kListBox), "Alpha gate");
}

TEST_F(GridTest, AFrameThatRefusesKeepsTheListBoxAsItIs) {
    CountingFrame* f = openOrders();
    ASSERT_EQ(f->SQLExecute(kOrders), S_OK);
    f->coordCoordAnswer = E_FAIL;
    clickCell(1, 1);
    EXPECT_EQ(f->coordCoords, 1);
    EXPECT_EQ(listBox.GetCurSel(), LB_ERR);
}

// A grid list that a page makes itself, without a frame.
class PageList : public SQLList {
public:
    explicit PageList(CWnd* page) {
        Create(kStyle | WS_VISIBLE, CRect(0, 0, 400, 200), page, 300);
        SetExtendedStyle(kExStyle);
        LONG hr = S_OK;
        SetSQLExec(new KeyedRunner(&hr));
    }
};

TEST_F(GridTest, AListWithoutAFrameStillUpdatesTheListBox) {
    SQLList bare;
    EXPECT_EQ(bare.GetSQLExec(), nullptr);
    EXPECT_EQ(bare.SQLExecute(), E_UNEXPECTED);

    PageList l(&page);
    l.SetSQL(kOrders);
    ASSERT_EQ(l.SQLExecute(), S_OK);
    EXPECT_EQ(l.GetItemCount(), 5);
    l.SetCoordinateWindow(listBox.m_hWnd, SQLList::kCoordListBox);
    l.SetCurRow(1);
    EXPECT_EQ(l.CoordCoord(), S_OK);
    EXPECT_EQ(pageDialog().selected(kListBox), "South ditch");
}

TEST_F(GridTest, SettingTheCoordinateWindowLetsThePendingRowGo) {
    CountingFrame* f = openOrders();
    ASSERT_EQ(f->SQLExecute(kOrders), S_OK);
    clickCell(2, 1);
    ASSERT_EQ(grid().selectedIndex(kGrid), 2);
    f->SetCoordinateWindow(listBox.m_hWnd, SQLList::kCoordListBox);
    EXPECT_EQ(f->GetPendingRow(), -1);
    EXPECT_EQ(grid().selectedIndex(kGrid), -1);
    // With no row pending no item changes.
    list()->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    f->SetCoordinateWindow(listBox.m_hWnd, SQLList::kCoordListBox);
    EXPECT_EQ(grid().selectedIndex(kGrid), 0);
}

}  // namespace
