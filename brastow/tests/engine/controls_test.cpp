// The engine's outputs on real controls of the window layer: a list view and
// an edit control; the console's run of an edit control's text; a query
// class emptying a dialog's list box or combo box.
#include <gtest/gtest.h>

#include "brastow/mfcsqleditcontrol.h"
#include "brastow/mfcsqllistcontrol.h"
#include "brastow/sqlquery.h"
#include "enginetest.h"
#include "platform/mfc.h"
#include "platform/mfccommon.h"
#include "testsupport/desktop.h"
#include "testsupport/testdatabase.h"

using enginetest::left;
using enginetest::right;
using testsupport::TestDatabase;

namespace {

// These ids must differ within the host window, since the tests address the controls by id as well
// as by handle.
constexpr int kList = 101, kEdit = 102, kListBox = 103, kCombo = 104, kQuery = 105;

// Every test gets its own host window with five child controls, a fresh database holding two
// states, and an engine connected to it. The tests differ in which control they hand to the engine
// or to a query class.
class OnControls : public ::testing::Test {
protected:
    void SetUp() override {
        host = CreateWindowEx(0, "Static", "Host", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr,
                              nullptr, nullptr);
        auto child = [&](const char* cls, DWORD style, int id) {
            // For a child window the menu argument carries the control id, which is what
            // SendDlgItemMessage later looks up; hence the casts from int to HMENU.
            return CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 300, 200, host,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        };
        list = child(WC_LISTVIEW, LVS_REPORT, kList);
        edit = child("Edit", ES_MULTILINE, kEdit);
        child("ListBox", 0, kListBox);
        child("ComboBox", CBS_DROPDOWNLIST, kCombo);
        query = child("Edit", ES_MULTILINE, kQuery);
        ASSERT_TRUE(list && edit && query);
        LONG hr = S_OK;
        engine = std::make_unique<MfcSQL>(db.connectStr().c_str(), &hr);
        ASSERT_EQ(hr, S_OK);
        db.exec("insert into state (name, abbrv) values ('Utah', 'UT')");
        // The missing abbreviation gives the list view test a NULL cell to lay out.
        db.exec("insert into state (name, abbrv) values ('Idaho', NULL)");
    }
    // Destroying the host destroys its child controls too, so their handles need no cleanup of
    // their own.
    void TearDown() override { DestroyWindow(host); }

    // Members are destroyed in reverse order, so the engine goes before the database it is
    // connected to.
    TestDatabase db = TestDatabase::fresh();
    HWND host = nullptr, list = nullptr, edit = nullptr, query = nullptr;
    std::unique_ptr<MfcSQL> engine;
};

TEST_F(OnControls, AListViewGetsTheColumnsRowsAndItemData) {
    MfcSQLListControl output(list);
    engine->MfcSQLSetOutput(&output);
    // Index 1 is the name column, counted from 0. It is switched off before the run, and the rows
    // below still hold its text: hiding affects the width, not the data.
    engine->columnSettings[1].bShown = FALSE;
    ASSERT_EQ(enginetest::run(*engine, "select stateID, name, abbrv from state order by stateID;"), S_OK);
    testsupport::Dialog d(host);
    EXPECT_EQ(d.columns(kList), (testsupport::Items{"stateID", "name", "abbrv"}));
    // Cells arrive padded: the number right-aligned in 11 places, the names left-aligned in 255,
    // and the NULL as 255 blanks instead of an empty string.
    EXPECT_EQ(d.rows(kList), (testsupport::Rows{{right("1", 11), left("Utah", 255), left("UT", 255)},
                                                {right("2", 11), left("Idaho", 255), std::string(255, ' ')}}));
    CListCtrl* control = static_cast<CListCtrl*>(CWnd::FromHandle(list));
    EXPECT_EQ(control->GetItemData(0), 1u);
    // The item data is 1 for the second row as well, so it is neither the row index nor the
    // stateID, which is 2 here.
    EXPECT_EQ(control->GetItemData(1), 1u);
    EXPECT_EQ(control->GetColumnWidth(1), 0) << "a hidden column";
    EXPECT_GT(control->GetColumnWidth(0), 0);

    engine->listColAutoWidth();
    EXPECT_EQ(control->GetColumnWidth(1), 0) << "still hidden after sizing to the contents";

    // A second run on the same output replaces both columns and rows; leftovers from the
    // three-column result would show in the two checks below.
    ASSERT_EQ(enginetest::run(*engine, "select 1 as One;"), S_OK);
    EXPECT_EQ(d.columns(kList), (testsupport::Items{"One"}));
    EXPECT_EQ(d.rows(kList).size(), 1u);
}

TEST_F(OnControls, AnEditControlGetsTheTextWithTheUsersSelectionKept) {
    MfcSQLEditControl output(edit);
    engine->MfcSQLSetOutput(&output);
    ASSERT_EQ(enginetest::run(*engine, "select stateID from state order by stateID;"), S_OK);
    // The heading and each value take 11 places plus a blank, and the rule under the heading is
    // ten dashes. Line breaks stand between lines only, so the last row ends in its blank.
    const std::string expected =
        left("stateID", 11) + " \r\n" + std::string(10, '-') + "\r\n" + right("1", 11) + " \r\n" + right("2", 11) + " ";
    EXPECT_EQ(testsupport::Dialog(host).text(kEdit), expected);

    // A selection away from the end of the text reveals whether appending moves it: characters 2
    // to 5 must still be selected after the diagnostic line is added.
    SendMessage(edit, EM_SETSEL, 2, 5);
    engine->MfcSQLOutputErr("[HY000] a line (1)\n");
    DWORD start = 0, end = 0;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(DWORD{2}, DWORD{5}));
    EXPECT_EQ(testsupport::Dialog(host).text(kEdit), expected + "[HY000] a line (1)\n");

    const std::string big(40000, 'x');
    output.outputAppend(CString(big), FALSE);
    // The 19 is the length of the diagnostic line appended above, its line feed included, so the
    // total covers all three pieces of text.
    EXPECT_EQ(GetWindowTextLength(edit), static_cast<int>(expected.size() + 19 + big.size()))
        << "a long result is not cut at the control's usual limit";
}

TEST_F(OnControls, TheConsoleRunsItsEditControlsTextUpToTheLastSemicolon) {
    MfcSQLEditControl output(edit);
    engine->MfcSQLSetOutput(&output);
    SetWindowText(query, "insert into state (name) values ('Ohio');\r\nselect name from state where name = 'Ohio'");
    // Starting from -1 makes sure that the 1 checked below was written by the run.
    LONG rows = -1;
    EXPECT_EQ(engine->MfcSQLExecStr(static_cast<CEdit*>(CWnd::FromHandle(query)), &rows), S_OK);
    EXPECT_EQ(rows, 1) << "the insert's count: the select after the last \";\" did not run";
    EXPECT_EQ(db.count("state", "name = 'Ohio'"), 1);
    SetWindowText(query, "");
    // With an empty control the call is refused outright instead of counting as a run of zero
    // statements.
    EXPECT_EQ(engine->MfcSQLExecStr(static_cast<CEdit*>(CWnd::FromHandle(query)), &rows), E_UNEXPECTED);
}

TEST_F(OnControls, AQueryClassEmptiesTheDialogsListBoxOrComboBoxWhenAsked) {
    // The three queries below run in a fixed order on one control: the two that must leave its
    // item come first, and the one that empties it comes last. The item counts are read right
    // after construction, so the constructor alone does the emptying.
    for (int id : {kListBox, kCombo}) {
        // List boxes and combo boxes use different message numbers for the same request, so the
        // pair is picked by id.
        const UINT add = id == kListBox ? LB_ADDSTRING : CB_ADDSTRING;
        const UINT count = id == kListBox ? LB_GETCOUNT : CB_GETCOUNT;
        SendDlgItemMessage(host, id, add, 0, reinterpret_cast<LPARAM>("old"));
        LONG hr = S_OK;
        SQLQuery kept(&hr, db.connectStr().c_str(), "select 1", host, static_cast<UINT>(id), nullptr, 0);
        EXPECT_EQ(SendDlgItemMessage(host, id, count, 0, 0), 1) << "reset flag clear";
        // An id of -1 stands for no control. The reset flag passed as 1 is then stored as 0, and
        // the item in the real control stays.
        SQLQuery noControl(&hr, db.connectStr().c_str(), "select 1", host, static_cast<UINT>(-1), nullptr, 1);
        EXPECT_EQ(noControl.bResetCtl, 0);
        EXPECT_EQ(SendDlgItemMessage(host, id, count, 0, 0), 1);
        SQLQuery emptied(&hr, db.connectStr().c_str(), "select 1", host, static_cast<UINT>(id), nullptr, 1);
        EXPECT_EQ(emptied.bResetCtl, 1);
        EXPECT_EQ(SendDlgItemMessage(host, id, count, 0, 0), 0) << id;
    }
}

}  // namespace
