// The report list view: selection notices in Windows order, refusals, label
// editing, columns, item data, sorting, hit tests and the MFC wrapper.
#include <gtest/gtest.h>

#include "platform/mfc.h"
#include "platform/mfccommon.h"
#include "testsupport/spy.h"

namespace spy = testsupport::spy;
using testsupport::Dialog;
using testsupport::Items;
using testsupport::Rows;
using Log = std::vector<std::string>;

namespace {

// The control id of the report list in the dialog the fixture opens. The MFC test makes its own
// list under 1642, so the two can be told apart.
constexpr int kList = 1641;

// What the list tells its owner, in words: "changing 1 3>1" for a state change
// of row 1 from focused and selected to selected, "click 3", "column 2"...
std::string describe(const NMHDR* h) {
    // The cast happens before the code is known, so a field of lv is read only in the cases whose
    // notice starts with this layout. The row lambda delays the read of iItem for the same reason;
    // notices with another structure are cast again in their own case.
    auto* lv = reinterpret_cast<const NMLISTVIEW*>(h);
    auto row = [&] { return std::to_string(lv->iItem); };
    switch (h->code) {
        case LVN_ITEMCHANGING:
        case LVN_ITEMCHANGED: {
            std::string what = h->code == LVN_ITEMCHANGING ? "changing " : "changed ";
            // States are written as numbers: focused is 1, selected is 2, both together 3. So
            // "0>3" is a row that gains both, and "3>1" one that loses the selection but keeps the
            // focus.
            if (lv->uChanged & LVIF_STATE)
                return what + row() + " " + std::to_string(lv->uOldState) + ">" + std::to_string(lv->uNewState);
            return what + row() + (lv->uChanged & LVIF_TEXT ? " text" : " data");
        }
        case NM_CLICK:
            return "click " + row();
        case NM_RCLICK:
            return "rclick " + row();
        case NM_DBLCLK:
            return "dblclick " + row();
        case LVN_COLUMNCLICK:
            // A click on a column title concerns no row, so the column is taken from iSubItem and
            // not from iItem.
            return "column " + std::to_string(lv->iSubItem);
        case LVN_KEYDOWN:
            return "key " + std::to_string(reinterpret_cast<const NMLVKEYDOWN*>(h)->wVKey);
        case LVN_INSERTITEM:
            return "insert " + row();
        case LVN_DELETEITEM:
            return "delete " + row();
        case LVN_DELETEALLITEMS:
            return "delete all";
        case LVN_BEGINLABELEDIT:
            return "begin edit " + std::to_string(reinterpret_cast<const NMLVDISPINFO*>(h)->item.iItem);
        case LVN_ENDLABELEDIT: {
            auto* info = reinterpret_cast<const NMLVDISPINFO*>(h);
            // A cancelled edit arrives with a null text. The test for null must stay, since adding
            // a null pointer to a string is undefined.
            return "end edit " + std::to_string(info->item.iItem) + " " +
                   (info->item.pszText ? info->item.pszText : "(cancelled)");
        }
        // These come from the list's header control and carry an NMHEADER, whose iItem is a column
        // and not a row.
        case HDN_ITEMCHANGING:
            return "header changing " + std::to_string(reinterpret_cast<const NMHEADER*>(h)->iItem);
        case HDN_ITEMCHANGED:
            return "header changed " + std::to_string(reinterpret_cast<const NMHEADER*>(h)->iItem);
        default:
            // An empty answer means "not of interest": the handler leaves such a notice out of the
            // log, so the exact comparisons in the tests don't depend on it. A notice that a test
            // must see needs its own case above.
            return {};
    }
}

// Opens the dialog and fills its list with three columns and five rows, then records what the list
// tells the dialog. A WM_NOTIFY goes through describe() into notices, and then to respond, whose
// result becomes the owner's answer to the list. Tests set respond to refuse or accept a change,
// and clear notices before the step they check.
class ListView : public spy::Fixture {
protected:
    void SetUp() override {
        spy::Fixture::SetUp();
        dialog = Dialog(spy::open("controltests", 2000));
        list = dialog.control(kList);
        // With a mask of 0 the message sets the extended styles as a whole, so full-row select is
        // the one left on.
        SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
        const char* titles[] = {"Name", "Shares", "Gate"};
        for (int c = 0; c < 3; ++c) {
            LVCOLUMN col{};
            col.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
            // The middle column alone is right-aligned, so the column test can see that a format
            // is kept and read back.
            col.fmt = c == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT;
            col.cx = 100;
            col.pszText = const_cast<LPSTR>(titles[c]);
            col.iSubItem = c;
            SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
        }
        const char* names[] = {"A", "B", "C", "D", "E"};
        for (int r = 0; r < 5; ++r) {
            LVITEM item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = r;
            item.pszText = const_cast<LPSTR>(names[r]);
            // The rows carry 10, 20, 30, 40 and 50. The values differ and rise with the row, which
            // lets the tests find a row by its data (40 is "D", row 3) and sort by it.
            item.lParam = (r + 1) * 10;
            SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
            for (int c = 1; c < 3; ++c) {
                // A cell's text names its row and column, such as "D2" for row 3, column 2, so a
                // cell that strays from its row or column shows up at once.
                std::string text = std::string(names[r]) + std::to_string(c);
                LVITEM sub{};
                sub.iSubItem = c;
                sub.pszText = text.data();
                SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&sub));
            }
        }
        // The log is emptied and the handler installed after the filling, so a test starts without
        // the notices of the inserts above.
        notices.clear();
        spy::handler() = [this](HWND h, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
            if (msg != WM_NOTIFY) return FALSE;
            std::string s = describe(reinterpret_cast<NMHDR*>(lp));
            if (!s.empty()) notices.push_back(s);
            // The notice is logged before it is answered, so a refused change appears in the log
            // too. Without a respond the answer is 0, which lets changes and label edits go ahead.
            LRESULT answer = respond ? respond(reinterpret_cast<NMHDR*>(lp)) : 0;
            // A dialog procedure hands back the answer to WM_NOTIFY through DWLP_MSGRESULT; the
            // TRUE returned below only says that there is one. It is set last because a message
            // sent from within respond could overwrite it.
            SetWindowLongPtr(h, DWLP_MSGRESULT, answer);
            return TRUE;
        };
    }
    // Changes only the bits in mask: a bit set in mask and clear in state is taken away, and bits
    // outside mask stay as they are. A row of -1 means every row.
    void setState(int row, UINT state, UINT mask) {
        LVITEM item{};
        item.state = state;
        item.stateMask = mask;
        SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    // Reads the whole list and picks one cell without a range check, so both the row and the
    // column must exist.
    std::string text(int row, int column) {
        return dialog.rows(kList)[static_cast<size_t>(row)][static_cast<size_t>(column)];
    }

    Dialog dialog;
    HWND list = nullptr;
    Log notices;
    // The owner's answer to a notice, left empty by default. It is called for each WM_NOTIFY, also
    // those describe() has no words for, so it has to check the code before it reads a larger
    // structure.
    std::function<LRESULT(NMHDR*)> respond;
};

TEST_F(ListView, ClickMovesTheSelectionWithNoticesInWindowsOrder) {
    EXPECT_EQ(dialog.rows(kList)[3], (std::vector<std::string>{"D", "D1", "D2"}));
    // Both bits change in one message, so there is one pair of notices and not one pair for each
    // bit.
    setState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(notices, (Log{"changing 1 0>3", "changed 1 0>3"}));
    notices.clear();
    dialog.select(kList, "D");
    EXPECT_EQ(notices, (Log{"changing 1 3>1", "changed 1 3>1",  // B loses the selection
                            "changing 1 1>0", "changed 1 1>0",  // then the focus
                            "changing 3 0>3", "changed 3 0>3",  // D gains both
                            "click 3"}));
    EXPECT_EQ(dialog.selected(kList), "D");
    // A click on the selected row changes no state; as the list edits its
    // labels, it opens the row's label when the button comes up.
    notices.clear();
    dialog.select(kList, "D");
    EXPECT_EQ(notices, (Log{"click 3", "begin edit 3"}));
    // A double click (the open label ends as the list takes the focus back)
    // opens the label too; its second press lands on the editor.
    notices.clear();
    dialog.doubleClick(kList, "D");
    EXPECT_EQ(notices, (Log{"end edit 3 D", "click 3", "dblclick 3", "begin edit 3"}));
    auto editor = reinterpret_cast<HWND>(SendMessage(list, LVM_GETEDITCONTROL, 0, 0));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(GetFocus(), editor);
    // Escape closes the editor, so the next step starts without an open label. This itself causes
    // an end-edit notice, which is why the log is cleared again before the click.
    plat::ui::input::key(editor, VK_ESCAPE);
    desk.pump();
    // A first click on a row of a list without the focus only chooses it.
    SetFocus(nullptr);
    notices.clear();
    dialog.select(kList, "D");
    EXPECT_EQ(notices, (Log{"click 3"}));
}

TEST_F(ListView, TheOwnerMayRefuseAChange) {
    setState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    notices.clear();
    // A non-zero answer to LVN_ITEMCHANGING forbids the change. The comparison gives 1 for that
    // code and 0 for the others, so nothing else is refused.
    respond = [](NMHDR* h) -> LRESULT { return h->code == LVN_ITEMCHANGING; };
    dialog.select(kList, "D");
    // No "changed" follows a refusal. As B keeps its selection, its state is still 3 when the list
    // tries to take the focus, hence "3>2" where an accepted move shows "1>0". The click is told
    // all the same.
    EXPECT_EQ(notices, (Log{"changing 1 3>1", "changing 1 3>2", "changing 3 0>3", "click 3"}));
    EXPECT_EQ(dialog.selected(kList), "B");
}

TEST_F(ListView, KeysMoveTheSelectionAsClicksDo) {
    setState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    notices.clear();
    dialog.key(kList, VK_DOWN);
    // The key is told first, before the selection moves; 40 is VK_DOWN. Then come the same three
    // steps as for a click: the old row loses the selection, then the focus, and the new row gains
    // both.
    EXPECT_EQ(notices, (Log{"key 40", "changing 0 3>1", "changed 0 3>1", "changing 0 1>0", "changed 0 1>0",
                            "changing 1 0>3", "changed 1 0>3"}));
    // Enter belongs to the dialog: it presses the default button, the list hears no NM_RETURN.
    dialog.key(kList, VK_RETURN);
    EXPECT_EQ(spy::only("command 1/"), (Log{spy::command(IDOK, BN_CLICKED)}));
}

TEST_F(ListView, LabelEditingCanBeRefusedAndItsTextRefused) {
    // Here a non-zero answer forbids the edit: no editor opens, so there is no end-edit notice and
    // the typed text goes nowhere.
    respond = [](NMHDR* h) -> LRESULT { return h->code == LVN_BEGINLABELEDIT; };
    dialog.editLabel(kList, "B", "Bee");
    EXPECT_EQ(SendMessage(list, LVM_GETEDITCONTROL, 0, 0), 0);
    EXPECT_EQ(text(1, 0), "B");
    EXPECT_EQ(notices, (Log{"begin edit 1"}));

    // The owner keeps the typed text only when it answers TRUE.
    notices.clear();
    respond = [](NMHDR* h) -> LRESULT {
        if (h->code != LVN_ENDLABELEDIT) return 0;
        const char* typed = reinterpret_cast<NMLVDISPINFO*>(h)->item.pszText;
        // Accepts text made of digits and dots. In "12,5" the search stops at the comma, index 2,
        // and the answer is 0; in "12.5" it finds nothing and the answer is 1. The null test comes
        // first because a cancelled edit has no text to build a string from.
        return typed && std::string(typed).find_first_not_of("0123456789.") == std::string::npos;
    };
    dialog.editLabel(kList, "B", "12,5");
    EXPECT_EQ(text(1, 0), "B");
    // The row is still found as "B" because the first text was refused.
    dialog.editLabel(kList, "B", "12.5");
    EXPECT_EQ(text(1, 0), "12.5");
    EXPECT_EQ(notices, (Log{"begin edit 1", "end edit 1 12,5", "begin edit 1", "end edit 1 12.5"}));
    EXPECT_TRUE(spy::only("command 1/").empty());  // Enter ended the edit, not the dialog

    // Escape cancels; the owner is told with no text.
    notices.clear();
    // Opens the label of row 2 directly and gets the editor's handle back. The respond set above
    // answers 0 to the begin notice, so the edit is allowed.
    auto editor = reinterpret_cast<HWND>(SendMessage(list, LVM_EDITLABEL, 2, 0));
    ASSERT_NE(editor, nullptr);
    SendMessage(editor, EM_LIMITTEXT, 20, 0);
    plat::ui::input::type(editor, "Cee");
    plat::ui::input::key(editor, VK_ESCAPE);
    desk.pump();
    EXPECT_EQ(notices.back(), "end edit 2 (cancelled)");
    EXPECT_EQ(text(2, 0), "C");
    // The editor is a window made for one edit and is destroyed when the edit ends, so its handle
    // must not be kept.
    EXPECT_FALSE(IsWindow(editor));
}

TEST_F(ListView, ColumnsWidthsAndTitleClicks) {
    EXPECT_EQ(dialog.columns(kList), (Items{"Name", "Shares", "Gate"}));
    // Widths from the text width of runs of "X" in the list's font.
    int x5 = static_cast<int>(SendMessage(list, LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>("XXXXX")));
    // A letter is 0.6 x 11 = 6.6 pixels wide, and five of them make 33.
    EXPECT_EQ(x5, 33);  // "MS Sans Serif" 8: 11 pixels high, 0.6 of that a letter
    SendMessage(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(static_cast<WORD>(x5), 0));
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0), 33);
    // The header tells the owner through the list, as itself.
    EXPECT_EQ(notices, (Log{"header changing 1", "header changed 1"}));
    notices.clear();
    dialog.clickColumn(kList, 2);
    EXPECT_EQ(notices, (Log{"column 2"}));
    LVCOLUMN col{};
    // Too short for "Shares" on purpose: four bytes hold three letters and the closing zero, so
    // the title comes back cut to "Sha" and nothing is written past the buffer.
    char title[4];
    col.mask = LVCF_TEXT | LVCF_FMT;
    col.pszText = title;
    col.cchTextMax = sizeof title;
    ASSERT_TRUE(SendMessage(list, LVM_GETCOLUMN, 1, reinterpret_cast<LPARAM>(&col)));
    EXPECT_EQ(std::string(title), "Sha");
    EXPECT_EQ(col.fmt, LVCFMT_RIGHT);
    // Removing column 0 again and again empties the list of columns.
    while (SendMessage(list, LVM_DELETECOLUMN, 0, 0)) {
    }
    EXPECT_TRUE(dialog.columns(kList).empty());
    // The rows don't depend on the columns: all five are still there when no column is left.
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 5);
}

TEST_F(ListView, ItemDataFindSortAndGeometry) {
    LVFINDINFO find{};
    find.flags = LVFI_PARAM;
    find.lParam = 40;
    // A start of -1 searches from the first row. The answer is the row's index, here 3 for the
    // data 40, or -1 when no row has the data.
    EXPECT_EQ(SendMessage(list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 3);
    find.lParam = 99;
    EXPECT_EQ(SendMessage(list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), -1);

    // A comparison that finds every pair equal leaves the rows as they are.
    auto equal = [](LPARAM, LPARAM, LPARAM) { return 0; };
    // The plus sign turns the lambda into a plain function pointer, which the cast needs. It works
    // only while the lambda captures nothing.
    SendMessage(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(+equal));
    EXPECT_EQ(dialog.items(kList), (Items{"A", "B", "C", "D", "E"}));
    // The list passes the data of two rows, not their indices. For rows with 10 and 50 the result
    // is 40, above zero, so the row with 10 goes after the one with 50.
    auto downward = [](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(b - a); };
    SendMessage(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(+downward));
    EXPECT_EQ(dialog.items(kList), (Items{"E", "D", "C", "B", "A"}));
    EXPECT_EQ(dialog.rows(kList)[0], (std::vector<std::string>{"E", "E1", "E2"}));

    RECT r{};
    // The rectangle is input and output: left says which part of the row is wanted, and the call
    // then overwrites it with the answer.
    r.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessage(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(r.top, 17 + 2 * 14);  // below the header, 14 pixels a row
    // Three columns of 100 pixels.
    EXPECT_EQ(r.right, 300);
    LVHITTESTINFO hit{};
    // With columns of 100 pixels, x = 250 lies in column 2, and y is 3 pixels below the top of row
    // 2. The message returns the row and puts the column in iSubItem.
    hit.pt = POINT{250, r.top + 3};
    EXPECT_EQ(SendMessage(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
    EXPECT_EQ(hit.iSubItem, 2);

    // Rows past the page scroll into view.
    for (int i = 0; i < 20; ++i) {
        LVITEM item{};
        item.mask = LVIF_TEXT;
        // An index past the end puts the row last, so the list grows from 5 to 25 rows.
        item.iItem = 100;
        item.pszText = const_cast<LPSTR>("more");
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    int page = static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 0);
    SendMessage(list, LVM_ENSUREVISIBLE, 24, FALSE);
    // Row 24, the last, ends up at the bottom of the page, so the top row is 24 - page + 1. With a
    // page of 10 rows that would be 15.
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 25 - page);
}

TEST_F(ListView, TextChangesOfARowAreToldButNotOfItsCells) {
    LVITEM sub{};
    sub.iSubItem = 0;
    sub.pszText = const_cast<LPSTR>("Alpha");
    SendMessage(list, LVM_SETITEMTEXT, 0, reinterpret_cast<LPARAM>(&sub));
    // The same structure is sent again, so cell 2 gets the text "Alpha" too. Only the change of
    // column 0 is told to the owner.
    sub.iSubItem = 2;
    SendMessage(list, LVM_SETITEMTEXT, 0, reinterpret_cast<LPARAM>(&sub));
    EXPECT_EQ(notices, (Log{"changing 0 text", "changed 0 text"}));
    EXPECT_EQ(dialog.rows(kList)[0], (std::vector<std::string>{"Alpha", "A1", "Alpha"}));
}

// A row's cells stay with their columns as cells are set past the last one,
// replaced by longer and shorter texts, and as columns come and go.
TEST_F(ListView, CellsFollowTheirColumns) {
    auto set = [&](int row, int column, const char* text) {
        LVITEM sub{};
        sub.iSubItem = column;
        sub.pszText = const_cast<LPSTR>(text);
        SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
    };
    set(1, 1, "a much longer text than before");
    set(1, 0, "");
    set(1, 2, "x");
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.iItem = 5;
    item.pszText = const_cast<LPSTR>("F");
    // The new row has its first text and no cells yet; index 5 is the row count, so it goes last.
    SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    set(5, 2, "F2");  // column 1 left empty
    LVCOLUMN col{};
    col.mask = LVCF_TEXT;
    col.pszText = const_cast<LPSTR>("New");
    // The new column takes place 1 and pushes the old columns 1 and 2 to 2 and 3. The cells must
    // move along, with an empty one for the new column in each row that isn't given a text for it.
    SendMessage(list, LVM_INSERTCOLUMN, 1, reinterpret_cast<LPARAM>(&col));
    set(0, 1, "new");
    const struct {
        int row;
        std::vector<std::string> cells;
    } want[] = {
        {0, {"A", "new", "A1", "A2"}},
        {1, {"", "", "a much longer text than before", "x"}},
        {5, {"F", "", "", "F2"}},
    };
    for (const auto& w : want) EXPECT_EQ(dialog.rows(kList)[static_cast<size_t>(w.row)], w.cells) << w.row;
    // Column 2 is now the former column 1, so row 1 loses its long text while "x" moves from place
    // 3 to 2.
    SendMessage(list, LVM_DELETECOLUMN, 2, 0);
    EXPECT_EQ(dialog.rows(kList)[1], (std::vector<std::string>{"", "", "x"}));
    EXPECT_EQ(dialog.rows(kList)[5], (std::vector<std::string>{"F", "", "F2"}));
}

TEST_F(ListView, DeletingTellsTheOwner) {
    SendMessage(list, LVM_DELETEITEM, 4, 0);
    EXPECT_EQ(notices, (Log{"delete 4"}));
    notices.clear();
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    // The owner is told of the whole deletion first, then of the rows from the last to the first,
    // so the index in each notice is still valid when it is sent.
    EXPECT_EQ(notices, (Log{"delete all", "delete 3", "delete 2", "delete 1", "delete 0"}));
    notices.clear();
    respond = [](NMHDR* h) -> LRESULT { return h->code == LVN_DELETEALLITEMS; };  // no notice per row
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<LPSTR>("x");
    SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    EXPECT_EQ(notices, (Log{"insert 0", "delete all"}));
}

// The looks for items by state (the next selected, focused, cut or
// drop-highlighted item, the selected count) answer as a walk of the items'
// states would, whatever changed the items before.
TEST_F(ListView, TheLooksForAStateFollowEveryChangeOfTheItems) {
    // Puts a row in at index 0 that is selected and focused from the start, so the states come
    // with the insert and not through a later change.
    auto insertChosen = [this] {
        LVITEM item{};
        item.mask = LVIF_TEXT | LVIF_STATE;
        item.pszText = const_cast<LPSTR>("New");
        item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    };
    auto downward = [](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(b - a); };
    // The steps share one list, and each starts from what the one before left, so their order
    // matters. Deleting row 0 removes the row just inserted, and deleting row 4 removes the last
    // only because five rows are left by then.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"rows 1 and 3 cut", [&] { setState(1, LVIS_CUT, LVIS_CUT), setState(3, LVIS_CUT, LVIS_CUT); }},
        {"row 2 chosen", [&] { setState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); }},
        {"a chosen row inserted first", insertChosen},
        {"the chosen row deleted", [&] { SendMessage(list, LVM_DELETEITEM, 0, 0); }},
        {"row 3 clicked", [&] { dialog.select(kList, "D"); }},
        {"sorted downward", [&] { SendMessage(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(+downward)); }},
        {"every row drop-highlighted", [&] { setState(-1, LVIS_DROPHILITED, LVIS_DROPHILITED); }},
        {"row 0 no longer cut", [&] { setState(0, 0, LVIS_CUT | LVIS_DROPHILITED); }},
        {"the last row deleted", [&] { SendMessage(list, LVM_DELETEITEM, 4, 0); }},
        {"every row deleted", [&] { SendMessage(list, LVM_DELETEALLITEMS, 0, 0); }},
        {"a chosen row inserted", insertChosen},
    };
    // The LVNI_ search flags have the same values as the matching LVIS_ state bits. The loop below
    // relies on this when it uses one value both to search and to read a row's state.
    const UINT looks[] = {LVNI_FOCUSED,
                          LVNI_SELECTED,
                          LVNI_CUT,
                          LVNI_DROPHILITED,
                          LVNI_SELECTED | LVNI_FOCUSED,
                          LVNI_SELECTED | LVNI_CUT};
    for (const auto& [what, step] : steps) {
        step();
        const int count = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
        // Asks for all the wanted bits at once: a row that is selected but not cut does not count
        // for the look with both flags.
        auto has = [&](int i, UINT want) {
            return (static_cast<UINT>(SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), want)) & want) ==
                   want;
        };
        int selected = 0;
        for (int i = 0; i < count; ++i) selected += has(i, LVIS_SELECTED);
        EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), selected) << what;
        for (UINT want : looks)
            for (int from = -1; from < count; ++from) {
                // The expected answer, found by walking the rows after from. It stays -1 when none
                // matches, which is also the list's own answer. In an empty list from is just -1,
                // and that is what must come back.
                int next = -1;
                for (int i = from + 1; i < count && next < 0; ++i)
                    if (has(i, want)) next = i;
                EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(from), want), next)
                    << what << ": the next with " << want << " after " << from;
                int above = -1;
                // The same walk upward, leaving out from itself. With five rows, from 2 it starts
                // at row 1, from 0 it has no row to look at, and from -1 it starts at the last
                // row, 4.
                for (int i = (from < 0 ? count : from) - 1; i >= 0 && above < 0; --i)
                    if (has(i, want)) above = i;
                EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(from), want | LVNI_ABOVE), above)
                    << what << ": the one above " << from << " with " << want;
            }
    }
}

// A list in the shape of the system's lists: it handles its own clicks.
class HolderList : public CListCtrl {
public:
    Log calls;
    // Stays -1 until a click finds a selected row.
    int currentRow = -1;
    void OnClick(NMHDR*, LRESULT* result) {
        // The position is null when nothing is selected, and currentRow then keeps its earlier
        // value. The click is told after the change of selection, so the row found here is the one
        // just clicked.
        POSITION pos = GetFirstSelectedItemPosition();
        if (pos) currentRow = GetNextSelectedItem(pos);
        calls.push_back("click " + std::to_string(currentRow));
        *result = 0;
    }
    BOOL OnItemchanged(NMHDR* h, LRESULT* result) {
        auto* lv = reinterpret_cast<NMLISTVIEW*>(h);
        // Logs a change after which the row is selected, such as 0>3, and passes over one that
        // takes the selection away, such as 3>1.
        if ((lv->uChanged & LVIF_STATE) && (lv->uNewState & LVIS_SELECTED))
            calls.push_back("selected " + std::to_string(lv->iItem));
        *result = 0;
        return FALSE;  // the owner hears of it too
    }
    DECLARE_MESSAGE_MAP()
};

// With the plain reflect entry the notice ends at the list. With the EX entry the handler's result
// decides: FALSE sends it on to the parent.
BEGIN_MESSAGE_MAP(HolderList, CListCtrl)
ON_NOTIFY_REFLECT(NM_CLICK, &HolderList::OnClick)
ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, &HolderList::OnItemchanged)
END_MESSAGE_MAP()

TEST_F(ListView, MfcListHandlesItsOwnNotices) {
    HolderList holders;
    // The parent is the fixture's dialog, so whatever the list lets through lands in notices, next
    // to the notices of the fixture's own list.
    ASSERT_TRUE(holders.Create(0x406100CD, CRect(5, 250, 305, 400), CWnd::FromHandle(dialog.hwnd()), 1642));
    holders.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    holders.ShowWindow(SW_SHOW);
    EXPECT_EQ(holders.InsertColumn(0, "Holder", LVCFMT_LEFT, holders.GetStringWidth("XXXXXXXXXX")), 0);
    // Inserting at the current count appends, so the names keep their order and "Jones" is row 1.
    for (const char* n : {"Smith", "Jones", "Brown"})
        holders.SetItemData(holders.InsertItem(holders.GetItemCount(), n), 7);
    EXPECT_EQ(holders.GetItemText(1, 0), "Jones");
    EXPECT_EQ(holders.GetItemData(2), 7u);
    dialog.select(1642, "Jones");
    EXPECT_EQ(holders.calls, (Log{"selected 1", "click 1"}));
    EXPECT_EQ(holders.currentRow, 1);
    // NM_CLICK stayed with the list; the change of state went on to the owner.
    EXPECT_TRUE(std::find(notices.begin(), notices.end(), "click 1") == notices.end());
    EXPECT_TRUE(std::find(notices.begin(), notices.end(), "changed 1 0>3") != notices.end());
    holders.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    // GetNextSelectedItem returns the row and moves pos on to the next selected one. A null pos
    // afterwards shows that row 1 lost its selection when row 2 was chosen.
    POSITION pos = holders.GetFirstSelectedItemPosition();
    EXPECT_EQ(holders.GetNextSelectedItem(pos), 2);
    EXPECT_EQ(pos, nullptr);  // one selection at a time
}

}  // namespace
