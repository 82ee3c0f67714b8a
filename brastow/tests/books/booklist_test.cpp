// The list views: filled from a query through the engine, their notification
// handlers, rows found by item data, columns, widths and fonts.
#include <gtest/gtest.h>

#include <cstring>

#include "brastow/booklistsql.h"
#include "brastow/mfcsql.h"
#include "testsupport/desktop.h"
#include "testsupport/testdatabase.h"

using testsupport::Dialog;
using Log = std::vector<std::string>;

namespace {
// The list is created under this control id, and the Dialog helpers find it again by the same
// number.
constexpr UINT kList = 2035;

// A list of a page that records what its handlers hear.
struct StatesList : bookListSQL {
    // Entries stand in the order the handlers ran. The tests clear the log just before a step, so
    // that a comparison covers that step alone.
    Log log;
    // The entry is written before the base handler runs, so anything logged from inside the base
    // call comes after it. Without the call to the base the list's own handling, such as keeping
    // the current row, would be bypassed.
    void OnClick(NMHDR* h, LRESULT* r) override {
        log.push_back("click");
        bookListSQL::OnClick(h, r);
    }
    void OnRclick(NMHDR* h, LRESULT* r) override {
        log.push_back("right click");
        bookListSQL::OnRclick(h, r);
    }
    void OnDblclk(NMHDR* h, LRESULT* r) override {
        log.push_back("double click");
        bookListSQL::OnDblclk(h, r);
    }
    // A selection that moves also reports the row that loses it. Such changes go on to the base
    // handler but leave no entry, so a click on another row logs one "selected n" for the row
    // gained.
    void OnItemchanged(NMHDR* h, LRESULT* r) override {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(h);
        if (h->code == LVN_ITEMCHANGED && (nm->uNewState & LVIS_SELECTED))
            log.push_back("selected " + std::to_string(nm->iItem));
        bookListSQL::OnItemchanged(h, r);
    }
    void OnKeydown(NMHDR* h, LRESULT* r) override {
        log.push_back("key " + std::to_string(reinterpret_cast<NMLVKEYDOWN*>(h)->wVKey));
        bookListSQL::OnKeydown(h, r);
    }
    // The base version is not called here: the override notes the question and answers FALSE, so
    // no cell is named.
    BOOL OnSubItemGetclick(NMHDR*, LRESULT*) override {
        log.push_back("which cell");
        return FALSE;
    }
    LONG Columnclick(NMHDR* h) override {
        log.push_back("column " + std::to_string(reinterpret_cast<NMLISTVIEW*>(h)->iSubItem));
        return bookListSQL::Columnclick(h);
    }
};

// Members are destroyed in reverse order: the list goes before its parent frame, and the database
// and the desktop outlast both.
class ListView : public ::testing::Test {
protected:
    void SetUp() override {
        // The frame's window has to exist before the list can be created as its child.
        ASSERT_TRUE(frame.CreateEx(0, "#32770", "States", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
        ASSERT_EQ(list.bookListSQLCreate(&frame, kList, CRect(10, 10, 600, 400)), S_OK);
        list.ShowWindow(SW_SHOW);
    }
    // Three states through the query engine, as a page fills its list.
    void fill() {
        // The rows go in unsorted. The query's "order by name" puts Arizona at row 0, Nevada at 1
        // and Utah at 2, which are the row numbers the tests rely on.
        db.exec("insert into state (name, abbrv) values ('Utah', 'UT')");
        db.exec("insert into state (name, abbrv) values ('Arizona', 'AZ')");
        db.exec("insert into state (name, abbrv) values ('Nevada', 'NV')");
        LONG hr = S_OK;
        MfcSQL engine(db.connectStr().c_str(), &hr);
        ASSERT_EQ(hr, S_OK);
        // The engine writes its rows through this interface of the list, so the output has to be
        // set before the statement runs.
        engine.MfcSQLSetOutput(static_cast<MfcSQLListOutput*>(&list));
        const char* sql = "select name as State, abbrv as Abbr from state order by name;";
        // The buffer is requested for the statement's length without the terminating null, and is
        // handed back to the same engine after the run.
        _ODBCItemBuff* buffer = engine.MfcSQLSetSQLBuff(static_cast<unsigned int>(std::strlen(sql)));
        LONG rows = 0;
        ASSERT_EQ(engine.MfcSQLExecStr(sql, &rows, buffer), S_OK);
        engine.MfcSQLFreeSQLBuff(buffer);
        ASSERT_EQ(rows, 3);
        // The engine writes cells padded to the column; the widths step trims them.
        list.listColAutoWidth();
    }
    Dialog window() const { return Dialog(frame.m_hWnd); }

    // The desktop is declared first, so it exists before the frame and list are built and is still
    // there when they are destroyed.
    testsupport::TestDesktop desk;
    testsupport::TestDatabase db = testsupport::TestDatabase::fresh();
    CWnd frame;
    StatesList list;
};
}  // namespace

TEST_F(ListView, FillsFromAQueryAndFindsRowsByItemData) {
    fill();
    EXPECT_EQ(window().columns(kList), (testsupport::Items{"State", "Abbr"}));
    EXPECT_EQ(window().items(kList), (testsupport::Items{"Arizona", "Nevada", "Utah"}));
    EXPECT_EQ(list.listColumnCount(), 2);
    EXPECT_EQ(list.GetListCtrl().GetExtendedStyle() & LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);

    CListCtrl& rows = list.GetListCtrl();
    // Rows 0 to 2 get the values 100 to 102, so a row index cannot be mistaken for its item data:
    // looking for 102 has to give 2.
    for (int i = 0; i < 3; ++i) rows.SetItemData(i, 100 + static_cast<DWORD_PTR>(i));
    EXPECT_EQ(list.itemDataFind(102), 2);
    EXPECT_EQ(list.itemDataFind(7), -1);
    rows.SetItemData(2, 101);  // two rows with the value: the upper one
    EXPECT_EQ(list.itemDataFind(101), 1);
    // With the rows gone the value 101 that was just found is gone too, and the search on the
    // empty list gives -1.
    rows.DeleteAllItems();
    EXPECT_EQ(list.itemDataFind(101), -1);
}

TEST_F(ListView, NotificationsReachTheHandlersAndSetTheCurrentRow) {
    fill();
    EXPECT_EQ(list.GetCurSel(), -1);
    // A click on no row leaves the current row and column alone.
    list.SetCurSel(5);
    // The list has only rows 0 to 2, so a 5 read back afterwards can only be the value set before
    // the click.
    plat::ui::input::click(list.m_hWnd, POINT{300, 380});
    desk.pump();
    EXPECT_EQ(list.GetCurSel(), 5);

    list.log.clear();
    window().select(kList, "Nevada");
    // The selection change is heard before the click, and the question about the cell comes last.
    // Nevada is the second name in order, hence row 1.
    EXPECT_EQ(list.log, (Log{"selected 1", "click", "which cell"}));
    EXPECT_EQ(list.GetCurSel(), 1);
    // The override of OnSubItemGetclick answers FALSE, and the current column still reads -1
    // although the row has changed.
    EXPECT_EQ(list.GetCurColumn(), -1);

    list.log.clear();
    window().rightClick(kList, "Utah");
    EXPECT_EQ(list.log, (Log{"selected 2", "right click", "which cell"}));
    EXPECT_EQ(list.GetCurSel(), 2);

    list.log.clear();
    window().doubleClick(kList, "Arizona");
    EXPECT_EQ(list.GetCurSel(), 0);
    // Only the presence of the entry is checked, because a double click brings other notifications
    // with it.
    EXPECT_NE(std::find(list.log.begin(), list.log.end(), "double click"), list.log.end());

    list.log.clear();
    window().key(kList, VK_DOWN);
    // The key has to be the first entry. The arrow may also move the selection, whose entry would
    // follow it.
    EXPECT_EQ(list.log.front(), "key " + std::to_string(VK_DOWN));
}

TEST_F(ListView, AColumnClickLeavesTheRowsAsTheyAre) {
    fill();
    NMLISTVIEW click{};
    // A header click belongs to no row, so the row is -1 and only iSubItem, counted from 0, tells
    // which column was meant.
    click.iItem = -1;
    click.iSubItem = 1;
    plat::ui::notifyParent(list.m_hWnd, LVN_COLUMNCLICK, &click.hdr);
    EXPECT_EQ(list.log.back(), "column 1");
    // The order of the query is still in place: the base Columnclick, which the override calls,
    // does not sort.
    EXPECT_EQ(window().items(kList), (testsupport::Items{"Arizona", "Nevada", "Utah"}));
}

TEST_F(ListView, ColumnsAreCountedAndBadOnesRefused) {
    LVCOLUMN col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = const_cast<char*>("Name");
    col.cx = 80;
    // A negative index and a null column are both turned down, and the count stays at 0 after
    // them.
    EXPECT_EQ(list.bookListInsertColumn(-1, &col), E_UNEXPECTED);
    EXPECT_EQ(list.bookListInsertColumn(0, nullptr), E_UNEXPECTED);
    EXPECT_EQ(list.bookListGetColumnCount(), 0);
    EXPECT_EQ(list.bookListInsertColumn(0, &col), S_OK);
    EXPECT_EQ(list.bookListInsertColumn(1, &col), S_OK);
    EXPECT_EQ(list.bookListGetColumnCount(), 2);
    EXPECT_EQ(list.bookListDeleteColumn(-1), E_UNEXPECTED);
    // This brings the count from 2 to 1. The delete of column 5 below also answers S_OK, so the
    // return value alone does not tell whether a column went away.
    EXPECT_EQ(list.bookListDeleteColumn(1), S_OK);
    EXPECT_EQ(list.bookListDeleteColumn(5), S_OK);  // nothing there: the count stays
    EXPECT_EQ(list.bookListGetColumnCount(), 1);
}

TEST_F(ListView, AutoWidthFitsTitlesAndCellsAndDrawsRules) {
    CListCtrl& rows = list.GetListCtrl();
    // Both columns start at a width of 10. The titles have 2 and 17 characters, and these lengths
    // decide the widths computed below.
    list.listInsertColumn(0, "Id", FALSE, 10);
    list.listInsertColumn(1, "Water Source Name", FALSE, 10);
    // The blanks around the 7 are trimmed by listColAutoWidth, so the cell reads "7" afterwards.
    list.listInsertItem(0, " 7 ", 1);
    list.listSetItemText(0, 1, "Ditch");
    // A cell holding just the rule character stands for a rule, which the width step draws out to
    // the column's size.
    list.listInsertItem(1, "-", 0);
    list.listSetItemText(1, 1, "-");
    list.listColAutoWidth();
    // Widths are compared with a run of n letters X measured in the list's current font, so the
    // expected numbers follow the font.
    auto xs = [&](int n) { return rows.GetStringWidth(std::string(static_cast<size_t>(n), 'X').c_str()); };
    // Short cells ask for 5 + 5 / 2 characters; a longer title for n + n / 4.
    EXPECT_EQ(rows.GetColumnWidth(0), xs(7));
    // The title has 17 characters and 17 / 4 is cut to 4, which makes 21. The first column gets 5
    // + 2 = 7, as its title and cells are short.
    EXPECT_EQ(rows.GetColumnWidth(1), xs(17 + 17 / 4));
    EXPECT_EQ(rows.GetItemText(0, 0), "7");
    // The rules are as long as the character counts behind the widths: 7 dashes in the first
    // column and 21 in the second.
    EXPECT_EQ(rows.GetItemText(1, 0), std::string(7, '-'));
    EXPECT_EQ(rows.GetItemText(1, 1), std::string(21, '-'));
}

TEST_F(ListView, FontsAndPrinting) {
    EXPECT_EQ(list.bookListGetFontSize(), 10);
    EXPECT_EQ(list.bookListGetRuleChar(), '-');
    EXPECT_EQ(list.bookListSetFont(), S_OK);
    LOGFONT lf{};
    list.GetFont()->GetLogFont(&lf);
    EXPECT_STREQ(lf.lfFaceName, "Courier New");
    // Creating a font without a face name leaves the list with none to set, so the next
    // bookListSetFont fails.
    list.bookListCreateFont(10, nullptr);
    EXPECT_EQ(list.bookListSetFont(), E_UNEXPECTED);

    // Both print calls answer S_OK although they only put up a box, so a caller cannot tell from
    // the result that nothing was printed.
    EXPECT_EQ(list.bookpagePrint(), S_OK);
    EXPECT_EQ(list.bookpagePrintPreview(), S_OK);
    ASSERT_EQ(desk.boxes().size(), 2u);
    EXPECT_EQ(desk.boxes()[0].caption, "Print failure.");
    EXPECT_EQ(desk.boxes()[0].text, "Cannot Print from this location.");
    EXPECT_EQ(desk.boxes()[1].text, "Cannot do PrintPreview from this location.");
}

TEST(ListViewWindow, ACreationFailureIsReported) {
    testsupport::TestDesktop desk;
    // The result starts as S_OK, so the E_FAIL below must have been written by the constructor,
    // which got no parent window.
    LONG hr = S_OK;
    bookListSQL list(nullptr, kList, CRect(0, 0, 10, 10), &hr);
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(list.m_hWnd, nullptr);
}
