// The tab control (as the book uses it) and the tree view.
#include <gtest/gtest.h>

#include "platform/mfc.h"
#include "testsupport/spy.h"

namespace spy = testsupport::spy;
using testsupport::Dialog;
using testsupport::Items;
using Log = std::vector<std::string>;

namespace {

// A tab container in the shape of the book: it handles its own tab changes.
class Book : public CTabCtrl {
public:
    Log calls;
    bool refuse = false;
    void OnSelchanging(NMHDR*, LRESULT* result) {
        calls.push_back("changing from " + std::to_string(GetCurSel()));
        *result = refuse ? 1 : 0;
    }
    void OnSelchange(NMHDR*, LRESULT* result) {
        calls.push_back("change to " + std::to_string(GetCurSel()));
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Book, CTabCtrl)
ON_NOTIFY_REFLECT(TCN_SELCHANGING, &Book::OnSelchanging)
ON_NOTIFY_REFLECT(TCN_SELCHANGE, &Book::OnSelchange)
END_MESSAGE_MAP()

class Tabs : public spy::Fixture {
protected:
    void SetUp() override {
        spy::Fixture::SetUp();
        owner = Dialog(spy::open("controltests", 2000));
        ASSERT_TRUE(book.Create(0x52010800, CRect(0, 300, 600, 480), CWnd::FromHandle(owner.hwnd()), 1500));
        int expected = 0;
        for (const char* caption : {"Order", "User Shares", "Cities", "States"}) {
            LONG index = book.InsertItem(book.GetItemCount(), caption);
            EXPECT_EQ(index, expected++);  // the position becomes the page's index
        }
    }
    Dialog owner;
    Book book;
};

TEST_F(Tabs, SettingTheTabIsSilentTheUsersChoiceIsToldAndMayBeRefused) {
    EXPECT_EQ(owner.items(1500), (Items{"Order", "User Shares", "Cities", "States"}));
    EXPECT_EQ(book.SetCurSel(1), -1);
    book.SetCurFocus(1);  // the tab that is already current: nothing to tell
    EXPECT_TRUE(book.calls.empty());
    owner.select(1500, "Cities");
    EXPECT_EQ(book.calls, (Log{"changing from 1", "change to 2"}));
    book.refuse = true;
    owner.select(1500, "States");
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
    item.mask = TCIF_STATE;
    item.dwStateMask = TCIS_HIGHLIGHTED;
    book.GetItem(2, &item);
    EXPECT_EQ(item.dwState, TCIS_HIGHLIGHTED);
    book.HighlightItem(2, FALSE);
    book.GetItem(2, &item);
    EXPECT_EQ(item.dwState, 0u);
    EXPECT_EQ(book.SetItemSize(CSize(80, 20)), CSize(0, 0));
    EXPECT_EQ(book.SetItemSize(CSize(90, 22)), CSize(80, 20));
    RECT r{};
    book.GetItemRect(1, &r);
    EXPECT_EQ(r.right - r.left, 90);
    book.SetCurSel(3);
    for (int i = book.GetItemCount() - 1; i >= 0; --i) EXPECT_TRUE(book.DeleteItem(i));
    EXPECT_EQ(book.GetItemCount(), 0);
    EXPECT_EQ(book.GetCurSel(), -1);
    EXPECT_FALSE(book.DeleteItem(0));
}

// ---------------------------------------------------------------------------
class Tree : public spy::Fixture {
protected:
    void SetUp() override {
        spy::Fixture::SetUp();
        dialog = Dialog(spy::open("controltests", 2000));
        tree.Attach(dialog.control(1200));
        spy::handler() = [this](HWND h, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
            if (msg != WM_NOTIFY) return FALSE;
            auto* nm = reinterpret_cast<NMTREEVIEW*>(lp);
            std::string name;
            switch (nm->hdr.code) {
            case TVN_SELCHANGING: name = "selchanging"; break;
            case TVN_SELCHANGED: name = "selchanged"; break;
            case TVN_ITEMEXPANDING: name = "expanding"; break;
            case TVN_ITEMEXPANDED: name = "expanded"; break;
            case TVN_DELETEITEM: name = "delete " + tree.GetItemText(nm->itemOld.hItem).str(); break;
            default: return FALSE;
            }
            if (nm->hdr.code != TVN_DELETEITEM)
                name += " " + std::to_string(nm->action) + " " + std::to_string(nm->itemNew.lParam);
            notices.push_back(name);
            SetWindowLongPtr(h, DWLP_MSGRESULT, refuse && (nm->hdr.code == TVN_SELCHANGING || nm->hdr.code == TVN_ITEMEXPANDING));
            return TRUE;
        };
    }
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
    EXPECT_TRUE(tree.Expand(river, TVE_EXPAND));
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(tree.GetItemState(river, TVIS_EXPANDED));
    dialog.expand(1200, "River");
    EXPECT_EQ(notices, (Log{"expanding 1 1"}));  // refused: stays open
    EXPECT_TRUE(tree.GetItemState(river, TVIS_EXPANDED));
    refuse = false;
    dialog.expand(1200, "River");
    EXPECT_EQ(notices, (Log{"expanding 1 1", "expanding 1 1", "expanded 1 1"}));  // TVE_COLLAPSE
    EXPECT_FALSE(tree.GetItemState(river, TVIS_EXPANDED));

    notices.clear();
    tree.DeleteItem(river);
    EXPECT_EQ(notices, (Log{"delete North", "delete River"}));
    EXPECT_EQ(dialog.items(1200), (Items{"Well"}));
}

}  // namespace
