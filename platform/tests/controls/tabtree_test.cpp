// The tab control (as the book uses it) with its up-down arrows, and the tree view.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/mfc.h"
#include "platform/mfccommon.h"
#include "testsupport/spy.h"

namespace spy = testsupport::spy;
using testsupport::Dialog;
using testsupport::Items;
using Log = std::vector<std::string>;

namespace {

// A tab container in the shape of the book: it handles its own tab changes.
class Book : public CTabCtrl {
public:
    // Both handlers append here in the order they run, so a test can compare the whole sequence
    // and clear it between steps.
    Log calls;
    bool refuse = false;
    // Runs before the selection moves, so GetCurSel still gives the old tab. A nonzero result
    // makes the control keep that tab, and OnSelchange then does not follow.
    void OnSelchanging(NMHDR*, LRESULT* result) {
        calls.push_back("changing from " + std::to_string(GetCurSel()));
        *result = refuse ? 1 : 0;
    }
    // Runs after the move, so GetCurSel already gives the new tab. A step from tab 1 to tab 2 logs
    // "changing from 1", then "change to 2".
    void OnSelchange(NMHDR*, LRESULT* result) {
        calls.push_back("change to " + std::to_string(GetCurSel()));
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

// Tab notices go to the parent window. The reflecting entries hand them back to the control's own
// class, which is how Book hears of its own changes.
BEGIN_MESSAGE_MAP(Book, CTabCtrl)
ON_NOTIFY_REFLECT(TCN_SELCHANGING, &Book::OnSelchanging)
ON_NOTIFY_REFLECT(TCN_SELCHANGE, &Book::OnSelchange)
END_MESSAGE_MAP()

class Tabs : public spy::Fixture {
protected:
    // The owner must exist before the book, which is created as its child with the id 1500. The
    // tests reach the tabs through the owner by that id.
    void SetUp() override {
        spy::Fixture::SetUp();
        owner = Dialog(spy::open("controltests", 2000));
        // The rectangle makes the book 600 wide and 180 high, room enough for all four tabs. The
        // scrolling test goes back to this size at its end.
        ASSERT_TRUE(book.Create(0x52010800, CRect(0, 300, 600, 480), CWnd::FromHandle(owner.hwnd()), 1500));
        int expected = 0;
        for (const char* caption : {"Order", "User Shares", "Cities", "States"}) {
            // Inserting at the current count appends, so the four calls return 0, 1, 2 and 3.
            LONG index = book.InsertItem(book.GetItemCount(), caption);
            EXPECT_EQ(index, expected++);  // the position becomes the page's index
        }
    }
    Dialog owner;
    Book book;
};

TEST_F(Tabs, SettingTheTabIsSilentTheUsersChoiceIsToldAndMayBeRefused) {
    EXPECT_EQ(owner.items(1500), (Items{"Order", "User Shares", "Cities", "States"}));
    // SetCurSel returns the tab selected before. It is -1 here because inserting the tabs selected
    // none.
    EXPECT_EQ(book.SetCurSel(1), -1);
    book.SetCurFocus(1);  // the tab that is already current: nothing to tell
    EXPECT_TRUE(book.calls.empty());
    // This goes through the owner as a user's choice would, and so sends both notices, which
    // SetCurSel did not.
    owner.select(1500, "Cities");
    EXPECT_EQ(book.calls, (Log{"changing from 1", "change to 2"}));
    book.refuse = true;
    owner.select(1500, "States");
    // The last entry is still the question: with the change refused, no "change to 3" was added
    // after it.
    EXPECT_EQ(book.calls.back(), "changing from 2");
    EXPECT_EQ(book.GetCurSel(), 2);
    // Reflected, the owner hears nothing of the changes.
    EXPECT_TRUE(spy::only(spy::notify(1500, static_cast<int>(TCN_SELCHANGING))).empty());
    EXPECT_TRUE(spy::only(spy::notify(1500, static_cast<int>(TCN_SELCHANGE))).empty());
    // Focus on another tab moves the selection too, with the notices.
    book.refuse = false;
    book.calls.clear();
    book.SetCurFocus(0);
    EXPECT_EQ(book.calls, (Log{"changing from 2", "change to 0"}));
}

TEST_F(Tabs, HighlightSizeAndRemovalFromTheHighestDown) {
    EXPECT_TRUE(book.HighlightItem(2, TRUE));
    TCITEM item{};
    // GetItem fills in just what the mask asks for. The state mask narrows the answer to the
    // highlight bit, so other state bits cannot upset the comparisons below.
    item.mask = TCIF_STATE;
    item.dwStateMask = TCIS_HIGHLIGHTED;
    book.GetItem(2, &item);
    EXPECT_EQ(item.dwState, TCIS_HIGHLIGHTED);
    book.HighlightItem(2, FALSE);
    book.GetItem(2, &item);
    EXPECT_EQ(item.dwState, 0u);
    // SetItemSize returns the size set before: 0 by 0 at first, then the 80 by 20 of the first
    // call. The tab measured below therefore has the width of the second call, 90.
    EXPECT_EQ(book.SetItemSize(CSize(80, 20)), CSize(0, 0));
    EXPECT_EQ(book.SetItemSize(CSize(90, 22)), CSize(80, 20));
    RECT r{};
    book.GetItemRect(1, &r);
    EXPECT_EQ(r.right - r.left, 90);
    book.SetCurSel(3);
    // Going from 3 down to 0 keeps the remaining indexes valid, since a removal shifts just the
    // tabs after it. The current tab is the first to go, and with no tabs left the selection is
    // -1.
    for (int i = book.GetItemCount() - 1; i >= 0; --i) EXPECT_TRUE(book.DeleteItem(i));
    EXPECT_EQ(book.GetItemCount(), 0);
    EXPECT_EQ(book.GetCurSel(), -1);
    EXPECT_FALSE(book.DeleteItem(0));
}

namespace {
// The rectangle is in the tab control's client coordinates and moves as the row scrolls, so the
// tests call this afresh after each step.
RECT tabRect(CTabCtrl& tabs, int index) {
    RECT r{};
    tabs.GetItemRect(index, &r);
    return r;
}
// The up-down arrows a tab control shows when its tabs do not fit.
HWND arrowsOf(HWND tabs) {
    // Looks through the direct children for one that has the up-down class and is visible. A
    // hidden one counts as no arrows.
    for (HWND c = GetWindow(tabs, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[32] = {};
        GetClassName(c, cls, sizeof cls);
        if (std::string(cls) == UPDOWN_CLASS && IsWindowVisible(c)) return c;
    }
    return nullptr;
}
// Takes fractions of the client area, so a click does not depend on the control's size. In an area
// 40 by 20, 0.75 and 0.5 give the point (30, 10), in the right arrow; 0.25 gives the left one.
POINT clientPoint(HWND hwnd, double x, double y) {
    RECT c{};
    GetClientRect(hwnd, &c);
    return POINT{static_cast<LONG>(c.right * x), static_cast<LONG>(c.bottom * y)};
}
}  // namespace

TEST_F(Tabs, TabsThatDoNotFitScrollByTheirArrowsAndTheChosenTabComesIntoView) {
    EXPECT_EQ(arrowsOf(book), nullptr);
    // The new width is the right edge of the third tab, measured while all four still fit. The
    // fourth then lies wholly outside, which calls up the arrows. The zeros for the position are
    // ignored because of SWP_NOMOVE.
    book.SetWindowPos(nullptr, 0, 0, tabRect(book, 2).right, 180, SWP_NOMOVE | SWP_NOZORDER);
    HWND arrows = arrowsOf(book);
    ASSERT_NE(arrows, nullptr);
    RECT a{};
    GetWindowRect(arrows, &a);
    POINT arrowsAt{a.left, a.top};
    // GetWindowRect answers in screen coordinates. The corner is converted to the book's own so
    // that it can be compared with the tab rectangles.
    ScreenToClient(book, &arrowsAt);
    CRect client;
    book.GetClientRect(&client);
    EXPECT_EQ(arrowsAt.x + (a.right - a.left), client.right);  // at the right end of the row
    EXPECT_EQ(tabRect(book, 0).left, 2);
    // The arrows lie over the tabs beneath them.
    TCHITTESTINFO hit{};
    hit.pt = POINT{arrowsAt.x + 2, tabRect(book, 0).top + 5};
    EXPECT_EQ(book.HitTest(&hit), -1);

    // The right arrow scrolls one tab; nothing is chosen by it.
    plat::ui::input::click(arrows, clientPoint(arrows, 0.75, 0.5));
    desk.pump();
    // The first visible tab starts at 2, so one step puts tab 1 there and leaves tab 0 ending at
    // its left.
    EXPECT_LT(tabRect(book, 0).right, 3);
    EXPECT_EQ(tabRect(book, 1).left, 2);
    EXPECT_TRUE(book.calls.empty());
    EXPECT_EQ(book.GetCurSel(), -1);
    // It goes no further than showing the last tab whole.
    for (int i = 0; i < 5; ++i) plat::ui::input::click(arrows, clientPoint(arrows, 0.75, 0.5));
    desk.pump();
    EXPECT_LE(tabRect(book, 3).right, arrowsAt.x);
    // The other bound: moved right by the width of tab 1, the last tab would reach past the
    // arrows' left edge. So the row has not scrolled much further than needed.
    EXPECT_GT(tabRect(book, 3).right + (tabRect(book, 1).right - tabRect(book, 1).left), arrowsAt.x);
    // The left arrow goes back to the start.
    for (int i = 0; i < 5; ++i) plat::ui::input::click(arrows, clientPoint(arrows, 0.25, 0.5));
    desk.pump();
    EXPECT_EQ(tabRect(book, 0).left, 2);

    // A tab chosen out of view is scrolled into it.
    book.SetCurSel(3);
    // The chosen tab must lie whole between the row's start and the arrows. Their position
    // measured above still holds, as the width has not changed since.
    EXPECT_GE(tabRect(book, 3).left, 2);
    EXPECT_LE(tabRect(book, 3).right, arrowsAt.x);
    book.SetCurSel(0);
    EXPECT_EQ(tabRect(book, 0).left, 2);

    // Room enough again: no arrows, every tab from the start.
    book.SetWindowPos(nullptr, 0, 0, 600, 180, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(arrowsOf(book), nullptr);
    EXPECT_EQ(tabRect(book, 0).left, 2);
}

TEST_F(Tabs, OnlyTheTabsTakeTheMouseClicksElsewhereReachTheWindowBeneath) {
    // A button of the owner under the display area of the book, which lies on top.
    HWND beneath = CreateWindowEx(0, "Button", "Under", WS_CHILD | WS_VISIBLE, 240, 380, 80, 24, owner.hwnd(),
                                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(1601)), nullptr, nullptr);
    // The button was created after the book, so the book is raised explicitly. A point that finds
    // the button then does so through the book and not because the button is in front.
    SetWindowPos(book.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_EQ(GetWindow(owner.hwnd(), GW_CHILD), book.m_hWnd);
    // WindowFromPoint wants screen coordinates, so the point, given in the client area of the
    // window passed in, is converted first.
    auto windowAt = [](HWND hwnd, POINT client) {
        ClientToScreen(hwnd, &client);
        return WindowFromPoint(client);
    };
    RECT tab = tabRect(book, 1);
    EXPECT_EQ(windowAt(book, POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2}), book.m_hWnd);
    // The middle of the 80 by 24 button, which in the owner is (280, 392), inside the book's
    // rectangle.
    EXPECT_EQ(windowAt(beneath, POINT{40, 12}), beneath);
    // Where nothing lies beneath, the owner gets the point.
    EXPECT_EQ(windowAt(book, POINT{500, 100}), owner.hwnd());
    // Past the last tab, in the row, is no tab either.
    EXPECT_EQ(windowAt(book, POINT{tabRect(book, 3).right + 20, tab.top + 5}), owner.hwnd());
}

TEST_F(Tabs, UpDownArrowsStepWithinTheirRangeAskingTheParentFirst) {
    // UDS_HORZ sets the arrows side by side and makes the control report by WM_HSCROLL, which the
    // handler below listens for.
    HWND arrows = CreateWindowEx(0, UPDOWN_CLASS, "", WS_CHILD | WS_VISIBLE | UDS_HORZ, 240, 380, 40, 20, owner.hwnd(),
                                 reinterpret_cast<HMENU>(static_cast<uintptr_t>(1602)), nullptr, nullptr);
    ASSERT_NE(arrows, nullptr);
    SendMessage(arrows, UDM_SETRANGE32, 0, 2);
    // The value returned is the position before the call, 0. The 7 asked for is cut to the upper
    // end, 2.
    EXPECT_EQ(SendMessage(arrows, UDM_SETPOS32, 0, 7), 0);  // kept within the range, silently
    EXPECT_EQ(SendMessage(arrows, UDM_GETPOS32, 0, 0), 2);
    SendMessage(arrows, UDM_SETPOS32, 0, 0);
    bool refuse = false;
    Log heard;
    spy::handler() = [&](HWND, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
        if (msg == WM_HSCROLL && reinterpret_cast<HWND>(lp) == arrows)
            heard.push_back("scroll to " + std::to_string(HIWORD(wp)));
        if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == UDN_DELTAPOS) {
            auto* nm = reinterpret_cast<NMUPDOWN*>(lp);
            heard.push_back("asked " + std::to_string(nm->iPos) + " by " + std::to_string(nm->iDelta));
            // A dialog procedure gives a notice's result through DWLP_MSGRESULT and returns TRUE
            // to say that it did. A nonzero result refuses the step.
            SetWindowLongPtr(owner.hwnd(), DWLP_MSGRESULT, refuse);
            return TRUE;
        }
        return FALSE;
    };
    auto clickArrow = [&](double x) {
        plat::ui::input::click(arrows, clientPoint(arrows, x, 0.5));
        desk.pump();
    };
    clickArrow(0.75);
    clickArrow(0.75);
    clickArrow(0.75);  // at the end of the range: asked, but nothing moves
    clickArrow(0.25);
    // The position goes 0, 1, 2, stays at 2 for the third click, then returns to 1. The notice
    // carries the position before the step and the change proposed.
    EXPECT_EQ(heard, (Log{"asked 0 by 1", "scroll to 1", "asked 1 by 1", "scroll to 2", "asked 2 by 1", "asked 2 by -1",
                          "scroll to 1"}));
    refuse = true;
    heard.clear();
    clickArrow(0.25);
    EXPECT_EQ(heard, (Log{"asked 1 by -1"}));
    EXPECT_EQ(SendMessage(arrows, UDM_GETPOS32, 0, 0), 1);
}

// ---------------------------------------------------------------------------
class Tree : public spy::Fixture {
protected:
    void SetUp() override {
        spy::Fixture::SetUp();
        dialog = Dialog(spy::open("controltests", 2000));
        // The tree belongs to the dialog's template; the wrapper is attached to it, not created.
        tree.Attach(dialog.control(1200));
        spy::handler() = [this](HWND h, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
            if (msg != WM_NOTIFY) return FALSE;
            auto* nm = reinterpret_cast<NMTREEVIEW*>(lp);
            std::string name;
            switch (nm->hdr.code) {
                case TVN_SELCHANGING:
                    name = "selchanging";
                    break;
                case TVN_SELCHANGED:
                    name = "selchanged";
                    break;
                case TVN_ITEMEXPANDING:
                    name = "expanding";
                    break;
                case TVN_ITEMEXPANDED:
                    name = "expanded";
                    break;
                case TVN_DELETEITEM:
                    // A deletion describes its item in itemOld. The item's text can still be read
                    // at this moment.
                    name = "delete " + tree.GetItemText(nm->itemOld.hItem).str();
                    break;
                default:
                    return FALSE;
            }
            // The other notices add the action code and the data of the item concerned:
            // "selchanging 1 2" is action 1 for the item whose data is 2.
            if (nm->hdr.code != TVN_DELETEITEM)
                name += " " + std::to_string(nm->action) + " " + std::to_string(nm->itemNew.lParam);
            notices.push_back(name);
            // Refusal applies to the two notices sent before a change; the rest get a zero result.
            SetWindowLongPtr(h, DWLP_MSGRESULT,
                             refuse && (nm->hdr.code == TVN_SELCHANGING || nm->hdr.code == TVN_ITEMEXPANDING));
            return TRUE;
        };
    }
    // Lets go of the window before the wrapper is destroyed, as an attached wrapper would
    // otherwise destroy a window that belongs to the dialog.
    void TearDown() override { tree.Detach(); }
    Dialog dialog;
    CTreeCtrl tree;
    Log notices;
    bool refuse = false;
};

TEST_F(Tree, ItemsGoWhereTheyAreToldWithTheirData) {
    HTREEITEM river = tree.InsertItem("River", TVI_ROOT, TVI_LAST);
    HTREEITEM well = tree.InsertItem("Well", TVI_ROOT, TVI_LAST);
    HTREEITEM canal = tree.InsertItem("Canal", TVI_ROOT, TVI_FIRST);
    HTREEITEM north = tree.InsertItem("North", river, TVI_LAST);
    tree.InsertItem("South", river, north);
    tree.InsertItem("East", river, TVI_FIRST);
    tree.SetItemData(north, 42);
    // The list runs depth first, each parent followed by its children, though River has not been
    // expanded.
    EXPECT_EQ(dialog.items(1200), (Items{"Canal", "River", "East", "North", "South", "Well"}));
    EXPECT_EQ(tree.GetRootItem(), canal);
    EXPECT_EQ(tree.GetParentItem(north), river);
    EXPECT_EQ(tree.GetNextSiblingItem(river), well);
    EXPECT_EQ(tree.GetItemData(north), 42u);
    EXPECT_EQ(tree.GetCount(), 6u);
    EXPECT_EQ(tree.InsertItem("Lost", river, well), nullptr);  // "after" must be a child of the parent
    EXPECT_TRUE(notices.empty());
}

TEST_F(Tree, SelectingAndExpanding) {
    // The seventh argument is the item's data: 1 for River, 2 for Well, 3 for North. These numbers
    // end the notices compared below.
    HTREEITEM river = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "River", 0, 0, 0, 0, 1, TVI_ROOT, TVI_LAST);
    HTREEITEM well = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "Well", 0, 0, 0, 0, 2, TVI_ROOT, TVI_LAST);
    tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "North", 0, 0, 0, 0, 3, river, TVI_LAST);
    tree.SelectItem(river);
    EXPECT_EQ(notices, (Log{"selchanging 0 1", "selchanged 0 1"}));  // TVC_UNKNOWN
    notices.clear();
    dialog.select(1200, "Well");
    EXPECT_EQ(notices, (Log{"selchanging 1 2", "selchanged 1 2"}));  // TVC_BYMOUSE
    EXPECT_EQ(tree.GetSelectedItem(), well);
    refuse = true;
    notices.clear();
    tree.SelectItem(river);
    EXPECT_EQ(notices, (Log{"selchanging 0 1"}));
    EXPECT_EQ(tree.GetSelectedItem(), well);

    // Expanding by message tells nobody; the user's expanding asks first.
    notices.clear();
    // The refusal is still on, yet the branch opens, because this call does not ask.
    EXPECT_TRUE(tree.Expand(river, TVE_EXPAND));
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(tree.GetItemState(river, TVIS_EXPANDED));
    dialog.expand(1200, "River");
    EXPECT_EQ(notices, (Log{"expanding 1 1"}));  // refused: stays open
    EXPECT_TRUE(tree.GetItemState(river, TVIS_EXPANDED));
    refuse = false;
    dialog.expand(1200, "River");
    // The log was not cleared after the refusal, so the first entry is the refused attempt and the
    // other two are the one that went through.
    EXPECT_EQ(notices, (Log{"expanding 1 1", "expanding 1 1", "expanded 1 1"}));  // TVE_COLLAPSE
    EXPECT_FALSE(tree.GetItemState(river, TVIS_EXPANDED));

    notices.clear();
    tree.DeleteItem(river);
    // Deleting a parent takes its children with it, and the child is reported first.
    EXPECT_EQ(notices, (Log{"delete North", "delete River"}));
    EXPECT_EQ(dialog.items(1200), (Items{"Well"}));
}

TEST_F(Tree, AnItemWithoutChildrenNeverOpensWhateverTheGesture) {
    auto add = [&](const char* text, int children, LPARAM data) {
        TVINSERTSTRUCT ins{};
        ins.hParent = TVI_ROOT;
        ins.hInsertAfter = TVI_LAST;
        // TVIF_CHILDREN makes the control go by cChildren instead of by the items actually below,
        // so a folder can be marked as having children before any are inserted.
        ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
        ins.item.pszText = const_cast<char*>(text);
        ins.item.cChildren = children;
        ins.item.lParam = data;
        return tree.InsertItem(&ins);
    };
    HTREEITEM file = add("File", 0, 1);
    HTREEITEM folder = add("Folder", 1, 2);  // listed only when opened
    // Each way to open an item is tried in turn: double click, the right arrow key on the selected
    // item, the user's expanding, and the message.
    dialog.doubleClick(1200, "File");
    dialog.select(1200, "File");
    dialog.key(1200, VK_RIGHT);
    dialog.expand(1200, "File");
    EXPECT_FALSE(tree.Expand(file, TVE_EXPAND));
    // The prefix matches both "expanding" and "expanded", while the selection notices these
    // gestures cause are left out of the count.
    EXPECT_EQ(std::count_if(notices.begin(), notices.end(), [](auto& n) { return n.rfind("expand", 0) == 0; }), 0)
        << ::testing::PrintToString(notices);
    EXPECT_FALSE(tree.GetItemState(file, TVIS_EXPANDED));
    // The folder with the flag opens though nothing is below it yet.
    notices.clear();
    dialog.expand(1200, "Folder");
    EXPECT_EQ(notices, (Log{"expanding 2 2", "expanded 2 2"}));  // TVE_EXPAND
    EXPECT_TRUE(tree.GetItemState(folder, TVIS_EXPANDED));
}

}  // namespace
