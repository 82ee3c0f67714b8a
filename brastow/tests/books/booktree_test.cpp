// The tree view: item insertion into records and the notification hooks.
#include <gtest/gtest.h>

#include "brastow/booktree.h"
#include "testsupport/desktop.h"

using testsupport::Dialog;
using Log = std::vector<std::string>;

namespace {
constexpr UINT kTree = 3001;

// A tree of water sources, as a page's tree derives from the base.
struct SourcesTree : bookTree {
    // Both hooks append here in the order they run, so a test can compare the whole sequence and
    // not just whether a hook was reached.
    Log log;
    // Handed back by Selchanging. Zero lets the selection move, and nonzero keeps the old item
    // selected.
    LONG refuseSelection = 0;
    explicit SourcesTree(LONG* hr) : bookTree(hr) {}
    LONG Selchanging(NMHDR*) override {
        log.push_back("selection changing");
        return refuseSelection;
    }
    LONG Selchanged(NMHDR*) override {
        log.push_back("selection changed");
        return 0;
    }
};

// Deriving from the base record lets a Sources be passed wherever InsertItem takes a record, as
// parent, as sibling or as the one to fill.
struct Sources : _bookTreeITEM_BASE {
    int sourceId = 0;
};

class TreeView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.CreateEx(0, "#32770", "Sources", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0));
        ASSERT_EQ(hr, S_OK);
        ASSERT_TRUE(tree.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | TVS_HASLINES, CRect(10, 10, 400, 300), &frame,
                                kTree));
    }
    // Declared first, so it exists before the windows and is destroyed after them.
    testsupport::TestDesktop desk;
    CWnd frame;
    // Must stay above tree: members are initialised in declaration order, and an initialiser
    // running later would overwrite what the tree's constructor reports through the pointer.
    // Starting at E_FAIL makes the check in SetUp prove that S_OK was really written.
    LONG hr = E_FAIL;
    SourcesTree tree{&hr};
};
}  // namespace

TEST_F(TreeView, InsertsIntoRecordsAndHandles) {
    // Records that carry the special handles, so that the form taking records can also insert at
    // the root and at the end.
    _bookTreeITEM_BASE root{TVI_ROOT, nullptr}, last{TVI_LAST, nullptr};
    Sources river, canal, ditch;
    int id = 7;
    EXPECT_EQ(tree.InsertItem("River", &root, &last, &river, &id), S_OK);
    EXPECT_NE(river.item, nullptr);
    // The record holds the caller's pointer itself, not a copy of the 7, so id has to outlive its
    // use through the record.
    EXPECT_EQ(river.data, &id);
    EXPECT_EQ(tree.InsertItem("Canal", river.item, TVI_LAST, &canal), S_OK);
    EXPECT_EQ(tree.GetTreeCtrl().GetParentItem(canal.item), river.item);
    // Here the handles come out of the records: river.item is the parent and canal.item the
    // sibling to follow.
    EXPECT_EQ(tree.InsertItem("Ditch", &river, &canal, &ditch), S_OK);
    EXPECT_EQ(tree.GetTreeCtrl().GetNextSiblingItem(canal.item), ditch.item);
    // Without a record the item is still made.
    EXPECT_EQ(tree.InsertItem("Well", TVI_ROOT, TVI_LAST, nullptr), S_OK);
    // Items are listed depth first, so River's two children come before Well, which is at the
    // root.
    EXPECT_EQ(Dialog(frame.m_hWnd).items(kTree), (testsupport::Items{"River", "Canal", "Ditch", "Well"}));
}

TEST_F(TreeView, RefusedInsertionsLeaveTheRecordAlone) {
    Sources kept;
    // A marker value that is only compared, never used as a handle; a refused call that wrote to
    // the record would change it.
    kept.item = reinterpret_cast<HTREEITEM>(0x1234);
    EXPECT_EQ(tree.InsertItem(nullptr, TVI_ROOT, TVI_LAST, &kept), E_UNEXPECTED);
    // The text is valid here but the parent handle belongs to no item, hence E_FAIL and not the
    // E_UNEXPECTED given for null text.
    EXPECT_EQ(tree.InsertItem("Lost", reinterpret_cast<HTREEITEM>(0x999), TVI_LAST, &kept), E_FAIL);
    EXPECT_EQ(kept.item, reinterpret_cast<HTREEITEM>(0x1234));
    // The forms with records need them; the forms with data need an item record.
    EXPECT_EQ(tree.InsertItem("Lost", nullptr, &kept, &kept), E_UNEXPECTED);
    // Without a record a plain insertion succeeds, but data has nowhere to be kept, so the call is
    // refused before an item is made.
    EXPECT_EQ(tree.InsertItem("Lost", TVI_ROOT, TVI_LAST, nullptr, &kept), E_UNEXPECTED);
    EXPECT_EQ(tree.GetTreeCtrl().GetCount(), 0u);
}

TEST_F(TreeView, SelectionChangesAskTheHooks) {
    Sources a, b;
    tree.InsertItem("River", TVI_ROOT, TVI_LAST, &a);
    tree.InsertItem("Canal", TVI_ROOT, TVI_LAST, &b);
    Dialog(frame.m_hWnd).select(kTree, "Canal");
    EXPECT_EQ(tree.log, (Log{"selection changing", "selection changed"}));
    EXPECT_EQ(tree.GetTreeCtrl().GetSelectedItem(), b.item);

    tree.log.clear();
    tree.refuseSelection = 1;
    // The refusal stops the change after the first hook: the second is not called and Canal stays
    // selected.
    Dialog(frame.m_hWnd).select(kTree, "River");
    EXPECT_EQ(tree.log, (Log{"selection changing"}));
    EXPECT_EQ(tree.GetTreeCtrl().GetSelectedItem(), b.item);
}
