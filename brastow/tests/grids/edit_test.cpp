// Editing a cell in place: a second click on the clicked row opens the
// editor over the cell when its column is editable; OK takes the text into
// the cell and Done drops it, each leaving the frame open; the next OK or
// Done hides the frame.
#include "gridtest.h"

using namespace gridtest;

namespace {

// The frame as the payment-history pages prepare it: no following on a
// run, cell editing on, the note column editable with at most 15 characters.
class CellEditing : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        f = openOrders();
        f->SetCoordOnExecute(FALSE);
        f->SetCoordEdit(TRUE);
        list()->SubItemEdit(1, 15, TRUE);
        ASSERT_EQ(f->SQLExecute(kOrders), S_OK);
    }
    // Two clicks on the same cell: the first selects, the second edits.
    void editCell(int row, int column) {
        clickCell(row, column);
        clickCell(row, column);
    }
    bool editing() const { return grid().exists(kEditor); }
    CountingFrame* f = nullptr;
};

TEST_F(CellEditing, ASecondClickOnTheRowOpensTheEditorOverTheCell) {
    clickCell(0, 1);
    EXPECT_FALSE(editing()) << "the first click only selects";
    clickCell(0, 1);
    ASSERT_TRUE(editing());
    EXPECT_EQ(grid().text(kEditor), "North ditch");
    EXPECT_EQ(grid().focus(), kEditor);
    EXPECT_EQ(list()->GetEditor()->GetTextOriginal().str(), "North ditch");
    CRect editor, cell;
    list()->GetEditor()->GetWindowRect(&editor);
    list()->ScreenToClient(&editor);
    list()->GetSubItemRect(0, 1, LVIR_BOUNDS, cell);
    EXPECT_EQ(editor.left, cell.left);
    EXPECT_EQ(editor.right, cell.right);
    EXPECT_EQ(editor.top, cell.top);
    // A click on another row ends the edit and only selects.
    clickCell(1, 1);
    EXPECT_FALSE(editing());
    EXPECT_EQ(row(0)[1], "North ditch");
}

TEST_F(CellEditing, OkTakesTheTextIntoTheCellAndKeepsTheFrameOpen) {
    editCell(2, 1);
    grid().type(kEditor, "Alpha gate, west side");  // 21 characters typed
    // The press on OK takes the focus from the editor before the click: the edit survives it.
    grid().click(IDOK);
    EXPECT_EQ(row(2)[1], "Alpha gate, wes") << "the column takes at most 15";
    EXPECT_EQ(f->GetButtonState(), MfcControlSQL::kEditAccepted);
    EXPECT_FALSE(editing());
    EXPECT_TRUE(grid().shown());
    EXPECT_EQ(f->GetPendingRow(), 2);
    EXPECT_EQ(db->scalarText("select ActionCD from WaterOrder where waterorderID = 3"), "Alpha gate")
        << "the frame writes nothing to the database";

    grid().click(IDOK);
    EXPECT_EQ(f->GetButtonState(), MfcControlSQL::kOK);
    EXPECT_FALSE(grid().shown());
}

TEST_F(CellEditing, EnterWhileEditingIsOk) {
    editCell(1, 1);
    grid().type(kEditor, "Cheque");
    grid().enter();
    EXPECT_EQ(row(1)[1], "Cheque");
    EXPECT_EQ(f->GetButtonState(), MfcControlSQL::kEditAccepted);
    EXPECT_TRUE(grid().shown());
}

TEST_F(CellEditing, DoneDropsTheEditAndASecondDoneHidesTheFrame) {
    editCell(1, 1);
    grid().type(kEditor, "Cash");
    grid().click(IDCANCEL);
    EXPECT_EQ(row(1)[1], "South ditch");
    EXPECT_EQ(f->GetButtonState(), MfcControlSQL::kOK);
    EXPECT_FALSE(editing());
    EXPECT_TRUE(grid().shown());
    EXPECT_EQ(f->GetPendingRow(), -1);
    EXPECT_EQ(grid().selectedIndex(kGrid), -1);

    grid().click(IDCANCEL);
    EXPECT_EQ(f->GetButtonState(), MfcControlSQL::kDone);
    EXPECT_FALSE(grid().shown());
    EXPECT_EQ(::GetFocus(), page.m_hWnd);
}

TEST_F(CellEditing, AcceptingTellsWhetherTheTextChanged) {
    editCell(0, 1);
    SQLEditCell* editor = list()->GetEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(list()->SelCellEditAccept(editor), E_FAIL) << "unchanged";
    EXPECT_FALSE(editor->IsWindowVisible());
    EXPECT_FALSE(editor->IsWindowEnabled());

    editCell(0, 1);
    editor = list()->GetEditor();
    editor->SetWindowText("north ditch");  // case counts
    EXPECT_EQ(list()->SelCellEditAccept(editor), S_OK);
    EXPECT_EQ(editor->GetTextOriginal().str(), "north ditch") << "the accepted text, for the database update";
    EXPECT_EQ(row(0)[1], "north ditch");
    EXPECT_EQ(list()->SelCellEditAcceptUpdate(editor), S_OK);
    EXPECT_EQ(list()->SelCellEditAccept(nullptr), E_FAIL);
    EXPECT_EQ(list()->SelCellEditAcceptUpdate(nullptr), E_UNEXPECTED);
}

TEST_F(CellEditing, CellsThatCannotBeEditedOpenNoEditor) {
    struct Case {
        const char* what;
        int row;
        int column;
    };
    list()->SubItemEdit(0, -1, TRUE);
    for (const Case& c : {Case{"column 0 is never edited", 0, 0}, Case{"a column not marked", 0, 2},
                          Case{"a totals row", 4, 1}, Case{"the rule row", 3, 1}}) {
        editCell(c.row, c.column);
        EXPECT_FALSE(editing()) << c.what;
    }
    list()->SubItemEdit(1, 15, FALSE);
    editCell(0, 1);
    EXPECT_FALSE(editing()) << "unmarked again";
}

TEST_F(CellEditing, WithCellEditingOffNothingIsMarkedOrOpened) {
    f->SetCoordEdit(FALSE);
    list()->SubItemEdit(2, -1, TRUE);
    EXPECT_FALSE(list()->SubItemIsEdit(2));
    EXPECT_TRUE(list()->SubItemIsEdit(1)) << "marked while editing was on";
    editCell(0, 1);
    EXPECT_FALSE(editing());
    f->SetCoordEdit(TRUE);
    list()->SubItemEdit(SQLList::kColumns, -1, TRUE);
    EXPECT_FALSE(list()->SubItemIsEdit(SQLList::kColumns)) << "beyond the table";
}

TEST_F(CellEditing, LosingTheFocusDropsTheEdit) {
    editCell(0, 1);
    grid().type(kEditor, "Cash");
    listBox.SetFocus();  // the user goes back to the page
    desk.pump();
    EXPECT_FALSE(editing());
    EXPECT_EQ(row(0)[1], "North ditch");
    EXPECT_EQ(::GetFocus(), listBox.m_hWnd) << "the window the user went to keeps the focus";

    // Clicking the same cell again after a lost edit opens it anew.
    clickCell(0, 1);
    EXPECT_TRUE(editing());
}

TEST_F(CellEditing, ARunEndsTheEdit) {
    editCell(0, 1);
    ASSERT_EQ(f->SQLExecute(kOrders), S_OK);
    EXPECT_FALSE(editing());
    EXPECT_EQ(list()->GetCurRow(), -1);
    clickCell(0, 1);
    EXPECT_FALSE(editing()) << "the first click after a run only selects";
}

}  // namespace
