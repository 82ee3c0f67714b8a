// The tree book: its one page with the map tree in the main window, a book
// without a database object, the tree's place as the window is sized, and
// the tree's notifications, which change nothing.
#include <gtest/gtest.h>

#include <memory>

#include "databook.h"
#include "ondrick/bookpagemap.h"
#include "ondrick/ondrickbook.h"
#include "ondrick/ondricktree.h"
#include "platform/commoncontrols.h"
#include "testsupport/desktop.h"

using testsupport::Dialog;
using testsupport::Items;
using testsupport::TestDatabase;
using testsupport::TestDesktop;

namespace {

constexpr UINT kBookId = 600;

// The main window of 800 x 600 and the data book's database object.
class TreeBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, "#32770", "Kestrane", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
        ASSERT_EQ(data.result(), 0);
    }
    void TearDown() override { host.DestroyWindow(); }

    kestraneCDatabase* database() { return data.book().m_pDatabase; }
    HWND tree() const { return GetDlgItem(host.m_hWnd, ondrickTree::kId); }
    // The tree's place in the main window's client area.
    RECT treeRect() const {
        RECT r{};
        GetWindowRect(tree(), &r);
        MapWindowPoints(nullptr, host.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    TestDesktop desk;
    TestDatabase db = quillardtest::freshDatabase();
    quillardtest::DataBook data{db};
    CWnd host;
};

}  // namespace

TEST_F(TreeBookTest, WithADatabaseObjectVantorelMapIsOnViewWithSystemMapOpenOverWaterSourceAndTypes) {
    LONG result = E_FAIL;
    auto book = std::make_unique<ondrickbook>(&host, kBookId, database(), &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(book->m_pDatabase, database());
    EXPECT_EQ(Dialog(host.m_hWnd).items(kBookId), Items{"Vantorel Map"});
    EXPECT_EQ(book->bookGetPageCurrentIdx(), 0);
    ASSERT_EQ(book->bookGetPage(0), book->m_pPage);

    // The tree is a child of the main window, not of the book.
    ASSERT_NE(tree(), nullptr);
    EXPECT_EQ(GetParent(tree()), host.m_hWnd);
    EXPECT_TRUE(Dialog(host.m_hWnd).visible(ondrickTree::kId));
    EXPECT_EQ(Dialog(host.m_hWnd).items(ondrickTree::kId), (Items{"System Map", "Water Source and Types"}));
    CTreeCtrl& control = book->m_pPage->tree()->GetTreeCtrl();
    HTREEITEM root = control.GetRootItem();
    EXPECT_EQ(control.GetItemText(root), "System Map");
    EXPECT_EQ(control.GetParentItem(book->m_pPage->waterSourceTypeNode().item), root);
    EXPECT_TRUE(control.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED);

    // A second tree is refused; the first stays.
    ondrickTree* first = book->m_pPage->tree();
    EXPECT_EQ(book->m_pPage->bookpageCreate(), E_UNEXPECTED);
    EXPECT_EQ(book->m_pPage->tree(), first);

    book.reset();
    EXPECT_EQ(tree(), nullptr);
    EXPECT_TRUE(desk.boxes().empty());
}

TEST_F(TreeBookTest, TheTreeKeepsItsPlaceInTheMainWindowAsItIsSized) {
    LONG result = E_FAIL;
    ondrickbook book(&host, kBookId, database(), &result);
    ASSERT_EQ(result, 0);
    struct Place {
        const char* when;
        int clientWidth, clientHeight;
        RECT expected;
    } places[] = {
        {"made", 800, 600, {10, 52, 790, 495}},  // not yet sized: 157 short of the bottom
        {"sized", 800, 600, {10, 52, 790, 547}},
        {"sized larger", 1000, 700, {10, 52, 990, 647}},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.when);
        if (std::string(p.when) != "made") {
            host.SetWindowPos(nullptr, 0, 0, p.clientWidth, p.clientHeight, SWP_NOMOVE | SWP_NOZORDER);
            book.bookSize(SIZE_RESTORED, p.clientWidth, p.clientHeight);
        }
        RECT r = treeRect();
        EXPECT_EQ(r.left, p.expected.left);
        EXPECT_EQ(r.top, p.expected.top);
        EXPECT_EQ(r.right - r.left, p.expected.right - p.expected.left);
        EXPECT_EQ(r.bottom - r.top, p.expected.bottom - p.expected.top);
        EXPECT_TRUE(IsWindowVisible(tree()));
    }

    // Sizing reaches a hidden book too; its tree stays hidden until it is shown.
    book.bookShow(FALSE);
    EXPECT_FALSE(IsWindowVisible(tree()));
    book.bookSize(SIZE_RESTORED, 1000, 700);
    EXPECT_FALSE(IsWindowVisible(tree()));
    book.bookShow(TRUE);
    EXPECT_TRUE(IsWindowVisible(tree()));
}

TEST_F(TreeBookTest, ExpandingAndSelectingAreAllowedAndChangeNothing) {
    LONG result = E_FAIL;
    ondrickbook book(&host, kBookId, database(), &result);
    ASSERT_EQ(result, 0);
    Dialog window(host.m_hWnd);
    window.select(ondrickTree::kId, "Water Source and Types");
    EXPECT_EQ(window.selected(ondrickTree::kId), "Water Source and Types");
    window.expand(ondrickTree::kId, "System Map");  // closes it
    window.expand(ondrickTree::kId, "System Map");  // opens it again
    window.select(ondrickTree::kId, "System Map");
    EXPECT_EQ(window.selected(ondrickTree::kId), "System Map");
    EXPECT_EQ(window.items(ondrickTree::kId), (Items{"System Map", "Water Source and Types"}));

    // Each hook answers 0 through the page; a tree without a page answers E_UNEXPECTED.
    ondrickTree& tree = *book.m_pPage->tree();
    LONG orphanResult = 0;
    ondrickTree orphan(nullptr, &orphanResult);
    EXPECT_EQ(orphanResult, E_UNEXPECTED);
    NMHDR header{this->tree(), ondrickTree::kId, 0};
    LONG(ondrickTree::*const hooks[])
    (NMHDR*) = {&ondrickTree::Itemexpanded, &ondrickTree::Itemexpanding, &ondrickTree::Selchanged,
                &ondrickTree::Selchanging};
    for (auto hook : hooks) {
        EXPECT_EQ((tree.*hook)(&header), 0);
        EXPECT_EQ((orphan.*hook)(&header), E_UNEXPECTED);
    }
}

TEST_F(TreeBookTest, WithoutADatabaseObjectOrAMainWindowThereIsNoPageAndNoTree) {
    LONG result = 0;
    auto book = std::make_unique<ondrickbook>(&host, kBookId, nullptr, &result);
    EXPECT_EQ(result, E_FAIL);
    EXPECT_EQ(book->m_pPage, nullptr);
    EXPECT_EQ(book->bookGetPage(0), nullptr);
    EXPECT_TRUE(Dialog(host.m_hWnd).items(kBookId).empty());
    EXPECT_EQ(tree(), nullptr);
    book.reset();

    // The short constructors make no window and no page and leave the result alone.
    result = 77;
    ondrickbook withResult(nullptr, &result);
    ondrickbook bare(nullptr);
    EXPECT_EQ(result, 77);
    for (ondrickbook* b : {&withResult, &bare}) {
        EXPECT_EQ(b->GetSafeHwnd(), nullptr);
        EXPECT_EQ(b->m_pPage, nullptr);
    }

    // A page of a book without a main window cannot place its tree.
    LONG pageResult = 0;
    bookpageMAP page(&bare, "Vantorel Map", 0, &pageResult);
    EXPECT_EQ(pageResult, E_FAIL);
    EXPECT_EQ(page.tree(), nullptr);
    EXPECT_EQ(bare.bookGetPage(0), nullptr);
}
