// The statement runner of the query grids: it runs its own text into a list
// with data rows and totals rows, keeps running totals of its own, and sizes
// the list's columns to their contents.
#include <gtest/gtest.h>

#include "brastow/brastowapp.h"
#include "brastow/cfsqlexecsql.h"
#include "brastow/mfcsqllistcontrol.h"
#include "brastow/mfcsqllistsink.h"
#include "outputtest.h"
#include "platform/mfc.h"
#include "platform/mfccommon.h"
#include "testsupport/desktop.h"

using namespace outputtest;

namespace {

// Shared setup for the tests below: a runner built against the database under test, with its rows
// going to an in-memory list that the tests read back. Totals are addressed by column position, so
// index 0 is the first column selected.
class StatementRunner : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // again here before db is used.
        if (IsSkipped()) return;
        // The grids' runners connect with the profile's database.
        BrastowApp.writeProfileString("ConnectStr", db->connectStr().c_str());
        LONG hr = S_OK;
        runner = std::make_unique<cfSQLExecSQL>(&hr);
        // A fatal failure here ends SetUp and keeps the test body from running, but TearDown still
        // runs.
        ASSERT_EQ(hr, S_OK);
        runner->MfcSQLSetOutput(&list);
    }
    void TearDown() override {
        // The runner goes first, while the database and the profile entry it was built with are
        // still in place.
        runner.reset();
        BrastowApp.writeProfileString("ConnectStr", "");
        OutputTest::TearDown();
    }
    // Declared before runner because members are destroyed in reverse order: the runner holds a
    // pointer to this list.
    MfcSQLListSink list;
    std::unique_ptr<cfSQLExecSQL> runner;
};

TEST_P(StatementRunner, RunsItsTextIntoTheListWithDataRowsThenTotalsRows) {
    runner->strSQL = "select userID as Users, waterOrder as Amount from WaterOrder order by waterorderID";
    ASSERT_EQ(runner->SQLExecute(), S_OK);
    // The text was given without a semicolon, so the runner adds one to strSQL itself.
    EXPECT_EQ(runner->strSQL.Right(1).str(), ";");
    EXPECT_EQ(runner->lRows, 4) << "three rows and the closing line";
    ASSERT_EQ(list.rowCount(), 5u);
    for (size_t r = 0; r < 3; ++r) EXPECT_EQ(list.data(r), 1) << r;
    // Rows 3 and 4 are the rule and the sums. Their item data of 0 tells them from data rows,
    // which carry 1.
    EXPECT_EQ(list.data(3), 0);
    EXPECT_EQ(list.data(4), 0);
    EXPECT_EQ(list.cells(4), (std::vector<std::string>{right("12", 11), right("1234.50", 24)}));
}

TEST_P(StatementRunner, KeepsItsOwnTotalsFromRunToRunUntilCleared) {
    runner->strSQL = "select userID as Users, waterOrder as Amount, strt_dt as Started from WaterOrder;";
    ASSERT_EQ(runner->SQLExecute(), S_OK);
    EXPECT_EQ(runner->longTotals[0].lTotal, 12);
    EXPECT_EQ(runner->longTotals[0].lSubTotal, 12);
    EXPECT_TRUE(runner->longTotals[0].bSummed);
    EXPECT_DOUBLE_EQ(runner->doubleTotals[1].dTotal, 1234.5);
    EXPECT_FALSE(runner->doubleTotals[2].bSummed) << "dates are not recorded";
    ASSERT_EQ(runner->SQLExecute(), S_OK);
    EXPECT_EQ(runner->longTotals[0].lTotal, 24);
    // The runner's longTotals hides a base member of the same name, and the qualifier reaches the
    // base one. After two runs over the same rows the runner holds 12 + 12 = 24, the base only the
    // last run's 12.
    EXPECT_EQ(runner->MfcSQL::longTotals[0].lTotal, 12) << "the output's own totals start afresh";
    runner->ClearTotals();
    EXPECT_EQ(runner->longTotals[0].lTotal, 0);
    EXPECT_TRUE(runner->longTotals[0].bSummed) << "only the sums are cleared";
}

TEST_P(StatementRunner, ANullAddsNothingAndSkippedColumnsAreNotSummed) {
    runner->doubleTotals[1].bSkip = TRUE;
    runner->strSQL = "select userID as Users, waterOrder as Amount from WaterOrder where userID is null;";
    ASSERT_EQ(runner->SQLExecute(), S_OK);
    EXPECT_EQ(runner->longTotals[0].lTotal, 0);
    EXPECT_FALSE(runner->longTotals[0].bSummed);
    EXPECT_DOUBLE_EQ(runner->doubleTotals[1].dTotal, 0.0);
    // Skipping a column keeps its values out of dTotal, yet bSummed is still set, so that flag
    // alone does not prove that anything was added.
    EXPECT_TRUE(runner->doubleTotals[1].bSummed);
}

// A column gets the larger of its widest cell and twice its title. Note has a 36-character cell
// against 2 x 4 = 8, so 36; Users has short trimmed numbers against 2 x 5 = 10, so 10. Untrimmed,
// the padded total of 11 characters would win over that 10.
TEST_P(StatementRunner, SizesColumnsToTheirCellsAndAtMostTwiceTheirTitle) {
    db->exec("insert into WaterOrder (userID, ActionCD) values (3, 'A gate by the upper ditch, west side')");
    runner->columnSettings[0].bShown = FALSE;
    // The first cell of a list row keeps its blanks, the later ones are trimmed.
    runner->strSQL = "select waterOrder as Amount, ActionCD as Note, userID as Users from WaterOrder;";
    ASSERT_EQ(runner->SQLExecute(), S_OK);
    ASSERT_EQ(list.columns().size(), 3u);
    EXPECT_EQ(list.columns()[0].width, 0) << "a hidden column stays hidden";
    EXPECT_EQ(list.columns()[1].width, 36) << "as wide as its widest cell; the rule row does not count";
    EXPECT_EQ(list.columns()[2].width, 10) << "twice its title, wider than its cells";
}

TEST_P(StatementRunner, EmptyTextIsRefused) {
    EXPECT_EQ(runner->SQLExecute(), static_cast<LONG>(E_UNEXPECTED));
    EXPECT_EQ(list.rowCount(), 0u);
}

TEST_P(StatementRunner, SQLExecDefaultsAndItsFullConstructor) {
    LONG hr = S_OK;
    SQLExec plain(&hr);
    EXPECT_EQ(hr, S_OK);
    EXPECT_TRUE(plain.bWantTotals) << "the grids write totals rows";
    EXPECT_EQ(plain.uCtlID, static_cast<UINT>(-1));
    EXPECT_EQ(plain.bResetCtl, 1);
    SQLExec full(&hr, "select 1 as One", nullptr, 12, 1);
    EXPECT_EQ(full.bResetCtl, 0) << "no dialog: nothing to empty";
    EXPECT_FALSE(full.bWantTotals);
    MfcSQLListSink out;
    full.MfcSQLSetOutput(&out);
    EXPECT_EQ(full.SQLExecute(), S_OK);
    // With bWantTotals off there is no rule or totals row, so the single data row is all that
    // arrives.
    EXPECT_EQ(out.rowCount(), 1u);
}

TEST_P(StatementRunner, FillsAListViewControlWithItsRowsTotalsAndSizedColumns) {
    HWND host = CreateWindowEx(0, "Static", "Host", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr,
                               nullptr, nullptr);
    HWND view = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 300, 200, host,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(101)), nullptr, nullptr);
    ASSERT_TRUE(view);
    MfcSQLListControl control(view);
    runner->MfcSQLSetOutput(&control);
    runner->strSQL =
        "select userID as Users, waterOrder as Amount, ActionCD as Note from WaterOrder order by waterorderID";
    ASSERT_EQ(runner->SQLExecute(), S_OK);
    // This local hides the fixture's list, which gets no rows here because the output was switched
    // to the control.
    CListCtrl* list = static_cast<CListCtrl*>(CWnd::FromHandle(view));
    ASSERT_EQ(list->GetItemCount(), 5);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(list->GetItemData(r), 1u) << r;
    EXPECT_EQ(list->GetItemData(3), 0u);
    EXPECT_EQ(list->GetItemData(4), 0u);
    EXPECT_EQ(list->GetItemText(3, 2).str(), std::string(255, '-'));
    EXPECT_EQ(list->GetItemText(4, 0).str(), right("12", 11));
    EXPECT_EQ(list->GetItemText(4, 1).str(), right("1234.50", 24));
    // Widths are measured as a run of the letter a with as many characters as the widest cell: 11
    // here, more than twice the title's 4.
    EXPECT_EQ(list->GetColumnWidth(2), control.listStringWidth("aaaaaaaaaaa")) << "its widest cell, North ditch";
    DestroyWindow(host);
}

}  // namespace

// TEST_P only defines the tests; this line instantiates them, and its argument must be the
// fixture's name.
KESTRANE_ON_EACH_DATABASE(StatementRunner);
