// The grid frame: its window and layout, filling its control from SQL, and
// OK and Done when no cell is being edited.
#include "brastow/sqledit.h"
#include "brastow/sqlrichedit.h"
#include "gridtest.h"

using namespace gridtest;

namespace {

// The window rectangle is in screen coordinates, so it is converted to the parent's client
// coordinates, the ones the frame lays its controls out in. The id must name an existing child,
// because the result of GetDlgItem is used at once.
CRect childRect(const CWnd& parent, int id) {
    CRect r;
    parent.GetDlgItem(id)->GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
}

TEST_F(GridTest, OpensAtItsPositionWithTheListAboveOkAndDone) {
    CountingFrame* f = open();
    // The constructor has already made the window, so this second call has only to report success.
    EXPECT_EQ(f->cfCreate(), S_OK) << "made once: no second window over the first";
    testsupport::Dialog g = grid();
    EXPECT_TRUE(g.shown());
    EXPECT_EQ(g.caption(), "UoM Order List");
    EXPECT_EQ(plat::ui::dialogTemplateId(f->m_hWnd), 1005);
    CRect at;
    f->GetWindowRect(&at);
    EXPECT_EQ(at, CRect(100, 350, 900, 650));
    EXPECT_EQ(f->GetParentWnd(), &page);
    EXPECT_TRUE(g.visible(kGrid)) << "the list is placed and shown at once";
    EXPECT_EQ(g.text(IDOK), "OK");
    EXPECT_EQ(g.text(IDCANCEL), "Done");

    CRect client;
    f->GetClientRect(&client);
    const CRect ok = childRect(*f, IDOK), done = childRect(*f, IDCANCEL), lst = childRect(*f, kGrid);
    // These sizes fit base units of 6 by 13 pixels: 50 * 6 / 4 = 75 wide, and 14 * 13 / 8 = 22.75,
    // rounded to 23 high.
    EXPECT_EQ(ok.Width(), 75);  // 50 x 14 dialog units
    EXPECT_EQ(ok.Height(), 23);
    // The buttons are placed from the bottom right corner. OK starts 160 pixels from the right
    // edge and ends at 85, Done runs from 80 to 5, so 5 pixels separate them and 5 remain at the
    // edge. Both start 33 pixels above the bottom and leave 10 below.
    EXPECT_EQ(ok.TopLeft(), CPoint(client.right - (2 * 75 + 10), client.bottom - (23 + 10)));
    EXPECT_EQ(done.TopLeft(), CPoint(client.right - (75 + 5), client.bottom - (23 + 10)));
    // The list's bottom works out at client.bottom - 46, which is 13 pixels above the buttons' top
    // at client.bottom - 33.
    EXPECT_EQ(lst, CRect(5, 10, client.right - 5, 10 + client.bottom - (2 * 23 + 10)));
    EXPECT_EQ(list()->GetControlRect(), lst);
}

TEST_F(GridTest, ResizingMovesTheListAndBothButtonsAndTellsTheList) {
    CountingFrame* f = open();
    // SWP_NOMOVE makes the two zeros ignored. The 500 by 400 is the outer size, so the client area
    // is read again before the layout is checked against it.
    f->SetWindowPos(nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    CRect client;
    f->GetClientRect(&client);
    const CRect lst = childRect(*f, kGrid);
    EXPECT_EQ(lst, CRect(5, 10, client.right - 5, 10 + client.bottom - 56));
    EXPECT_EQ(list()->GetControlRect(), lst);
    EXPECT_EQ(childRect(*f, IDOK).TopLeft(), CPoint(client.right - 160, client.bottom - 33));
    EXPECT_EQ(childRect(*f, IDCANCEL).TopLeft(), CPoint(client.right - 80, client.bottom - 33));
}

TEST_F(GridTest, WithoutAPositionTheFrameKeepsTheTemplatesSize) {
    // Made directly because open() always passes a rectangle; the null position is the case under
    // test. Storing it in the fixture's frame lets grid() find it.
    frame = std::make_unique<MfcControlSQL>(&page, MfcControlSQL::kList, "Grid", nullptr, FALSE, nullptr);
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(314, 180));  // 209 x 111 dialog units
    EXPECT_TRUE(grid().visible(kGrid));
}

TEST_F(GridTest, AFrameOfKindOneHostsNothingAndRunsNothing) {
    CountingFrame* f = open(MfcControlSQL::kNone);
    EXPECT_EQ(f->cfCreate(), E_FAIL);
    EXPECT_TRUE(grid().shown()) << "placed and shown by its initialisation all the same";
    EXPECT_FALSE(grid().exists(kGrid));
    LONG hr = S_OK;
    f->SetSQLExec(new KeyedRunner(&hr));  // nothing can own it: deleted, not leaked
    EXPECT_EQ(f->GetSQLExec(), nullptr);
    // With no control both forms answer S_OK, unlike a list frame, where a run without a statement
    // gives E_UNEXPECTED.
    EXPECT_EQ(f->SQLExecute(kOrders), S_OK);
    EXPECT_EQ(f->SQLExecute(), S_OK);
    f->SetCoordinateWindow(listBox.m_hWnd, 1);
    EXPECT_EQ(f->GetPendingRow(), -1);
}

TEST_F(GridTest, FillsTheListFromSqlWithKeyedRowsThenTotalsRows) {
    CountingFrame* f = openOrders();
    ASSERT_NE(f->GetSQLExec(), nullptr);
    EXPECT_EQ(f->SQLExecute(kOrders), S_OK);
    const testsupport::Rows rows = grid().rows(kGrid);
    ASSERT_EQ(rows.size(), 5u) << "three orders, the rule and the totals";
    EXPECT_EQ(grid().columns(kGrid), (testsupport::Items{"OrderID", "Note", "Amount"}));
    EXPECT_EQ(rows[0][1], "North ditch");
    EXPECT_EQ(rows[2][1], "Alpha gate");
    // The total of the three orders: 100 + 250.5 + 12 = 362.50.
    EXPECT_NE(rows[4][2].find("362.50"), std::string::npos) << rows[4][2];
    // KeyedRunner stores column 0, the order id, as item data. A fresh database numbers the orders
    // 1 to 3 and the query sorts by that id, so row r holds key r + 1.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(list()->GetItemData(r), static_cast<DWORD_PTR>(r + 1));
    EXPECT_EQ(list()->GetItemData(3), 0u);
    EXPECT_EQ(list()->GetItemData(4), 0u);
}

TEST_F(GridTest, TheResetFlagEmptiesTheListBeforeARunButNotOnTheStatementPath) {
    CountingFrame* f = openOrders();
    ASSERT_EQ(f->SQLExecute(kOrders), S_OK);
    // A failing statement writes nothing: what the list shows is what was there.
    EXPECT_EQ(f->SQLExecute("select Note from NoSuchTable"), E_FAIL);
    EXPECT_EQ(grid().rows(kGrid).size(), 5u) << "the statement path never empties the list";
    // E_FAIL rather than E_UNEXPECTED shows that a statement is held: the failing one just passed
    // in is run again, this time through the path that honours the reset flag.
    EXPECT_EQ(f->SQLExecute(), E_FAIL);
    EXPECT_TRUE(grid().rows(kGrid).empty()) << "reset on: emptied before the run";

    f->SQLSetReset(FALSE);
    // The previous run left the list empty, so it is filled again to give the failing run
    // something to preserve.
    ASSERT_EQ(f->SQLExecute(kOrders), S_OK);
    f->SetSQL("select Note from NoSuchTable");
    EXPECT_EQ(f->SQLExecute(), E_FAIL);
    EXPECT_EQ(grid().rows(kGrid).size(), 5u);
}

TEST_F(GridTest, AListWithoutAStatementOrRunnerRunsNothing) {
    CountingFrame* f = open();
    // The empty text is not kept as a statement either, as the next call still finds none to run.
    EXPECT_EQ(f->SQLExecute(""), S_OK) << "an empty statement runs nothing";
    EXPECT_EQ(f->SQLExecute(), E_UNEXPECTED);
    f->SetSQL(kOrders);
    f->SetSQLExec(nullptr);
    EXPECT_EQ(f->GetSQLExec(), nullptr);
    EXPECT_EQ(f->SQLExecute(), E_UNEXPECTED);
    // A runner handed over later takes the statement already given.
    LONG hr = S_OK;
    // The frame takes ownership of the runner, so the test never deletes it.
    f->SetSQLExec(new KeyedRunner(&hr));
    EXPECT_EQ(f->SQLExecute(), S_OK);
    EXPECT_EQ(grid().rows(kGrid).size(), 5u);
}

TEST_F(GridTest, TheTextControlsShowTheResultAndTheDatabasesComplaint) {
    // Each round's open() replaces the fixture's frame, so f is good only until the next round.
    for (LONG kind : {MfcControlSQL::kEdit, MfcControlSQL::kRichEdit}) {
        SCOPED_TRACE(kind);
        CountingFrame* f = open(kind);
        ASSERT_NE(f->GetControl(), nullptr);
        EXPECT_EQ(f->GetList(), nullptr);
        EXPECT_TRUE(grid().visible(kGrid));
        EXPECT_EQ(f->SQLExecute(), E_UNEXPECTED) << "no statement";
        ASSERT_EQ(f->SQLExecute(kOrders), S_OK);
        std::string text = grid().text(kGrid);
        EXPECT_NE(text.find("OrderID"), std::string::npos) << text;
        EXPECT_NE(text.find("Alpha gate"), std::string::npos) << text;
        EXPECT_NE(text.find("362.50"), std::string::npos) << "totals" << text;

        f->SetSQL("select Note from NoSuchTable");
        EXPECT_EQ(f->SQLExecute(), E_FAIL);
        text = grid().text(kGrid);
        EXPECT_EQ(text.find("Alpha gate"), std::string::npos) << "emptied first";
        // The error text is written to the same control as the results, so a failed run leaves the
        // complaint in place of the old rows.
        EXPECT_NE(text.find("NoSuchTable"), std::string::npos) << text;
    }
}

TEST_F(GridTest, OkAndDoneWithoutAnEditHideTheFrameAndGiveTheFocusBack) {
    struct Case {
        int button;
        LONG state;
    };
    for (const Case& c : {Case{IDOK, MfcControlSQL::kOK}, Case{IDCANCEL, MfcControlSQL::kDone}}) {
        // Every case needs a new frame, since the button pressed in the one before has hidden it.
        CountingFrame* f = openOrders();
        ASSERT_EQ(f->SQLExecute(kOrders), S_OK);
        clickCell(1, 1);
        EXPECT_EQ(f->GetPendingRow(), 1);
        grid().click(c.button);
        EXPECT_EQ(f->GetButtonState(), c.state);
        EXPECT_FALSE(grid().shown());
        EXPECT_TRUE(::IsWindow(f->m_hWnd)) << "hidden, not destroyed";
        EXPECT_EQ(::GetFocus(), page.m_hWnd);
        EXPECT_EQ(grid().rows(kGrid).size(), 5u) << "it keeps its contents";
        if (c.button == IDOK) {
            EXPECT_EQ(f->GetPendingRow(), 1) << "OK confirms the row";
            EXPECT_EQ(grid().selectedIndex(kGrid), 1);
        } else {
            EXPECT_EQ(f->GetPendingRow(), -1) << "Done lets the row go";
            EXPECT_EQ(grid().selectedIndex(kGrid), -1);
        }
    }
}

TEST_F(GridTest, EscapeIsDoneAndClosingTheWindowToo) {
    CountingFrame* f = openOrders();
    grid().escape();
    EXPECT_EQ(f->GetButtonState(), MfcControlSQL::kDone);
    EXPECT_FALSE(grid().shown());
    f->ShowWindow(SW_SHOWNORMAL);
    // The button state is still kDone from Escape, so only the hiding can show that closing
    // worked.
    f->SendMessage(WM_CLOSE);
    desk.pump();
    EXPECT_FALSE(grid().shown());
}

}  // namespace
