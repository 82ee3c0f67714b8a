// The book: its page table, the tab-change protocol, forwarding to the page
// on view, right clicks through the mouse hook, the read-only flag and fonts.
#include "testpage.h"

using namespace booktest;
using testsupport::Dialog;

using BookTabs = BookFixture;

TEST_F(BookTabs, ATabChangeLeavesTheOldPageAndShowsTheNewOne) {
    ASSERT_EQ(b->bookToPage(0), S_OK);
    // Index 0 is current from the start, so its page is left first.
    EXPECT_EQ(log, (Log{"One: changing", "One: change", "One: buttons"}));
    log.clear();

    window().select(kBookId, "Three");  // the user clicks the third tab
    EXPECT_EQ(log, (Log{"One: changing", "Three: change", "Three: buttons"}));
    EXPECT_EQ(b->bookGetPageCurrentIdx(), 2);
    EXPECT_EQ(window().selected(kBookId), "Three");

    log.clear();
    EXPECT_EQ(b->bookToPage(1), S_OK);
    EXPECT_EQ(log, (Log{"Three: changing", "Two: change", "Two: buttons"}));
    EXPECT_EQ(window().selected(kBookId), "Two");

    // The page on view is left and entered again.
    log.clear();
    EXPECT_EQ(b->bookToPage(1), S_OK);
    EXPECT_EQ(log, (Log{"Two: changing", "Two: change", "Two: buttons"}));
}

TEST_F(BookTabs, APageOnViewTracksTheMouseUntilItIsLeft) {
    b->bookToPage(0);
    EXPECT_EQ(b->bookMouseTrackingGet(), b->GetSafeHwnd());
    pages[0]->bookpageChanging();
    EXPECT_EQ(b->bookMouseTrackingGet(), nullptr);
}

TEST_F(BookTabs, ToAnEmptySlotLeavesNoPageOnView) {
    b->bookToPage(1);
    log.clear();
    EXPECT_EQ(b->bookToPage(7), E_FAIL);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(b->bookCmdMsg(32771, 0, nullptr, nullptr));
    EXPECT_EQ(b->bookPrint(), S_OK);
    b->MouseRButtonDown(1, CPoint(5, 5));
    EXPECT_TRUE(log.empty());
    // A later change leaves nothing, and shows the new page.
    EXPECT_EQ(b->bookToPage(0), S_OK);
    EXPECT_EQ(log, (Log{"One: change", "One: buttons"}));
}

TEST_F(BookTabs, ForwardsToThePageOnViewWithItsResultsWhereTheyCount) {
    b->bookToPage(2);
    log.clear();
    b->bookMove(10, 20);
    EXPECT_TRUE(b->bookCmdMsg(32771, 0, nullptr, nullptr));
    EXPECT_FALSE(b->bookCmdMsg(32772, 0, nullptr, nullptr));
    EXPECT_EQ(b->bookPrint(), S_OK);  // whatever the page answers
    EXPECT_EQ(b->bookEditCopy(), S_OK);
    EXPECT_EQ(b->bookFileOpen(), S_OK);
    NMHDR header{nullptr, 7, 1234};
    LRESULT result = 0;
    EXPECT_TRUE(b->OnNotify(7, reinterpret_cast<LPARAM>(&header), &result));
    EXPECT_EQ(result, 9);
    // A command routed to the book reaches the page through OnCmdMsg.
    EXPECT_TRUE(b->OnCmdMsg(32771, 0, nullptr, nullptr));
    EXPECT_EQ(log, (Log{"Three: move 10,20", "Three: command 32771", "Three: command 32772", "Three: print",
                        "Three: copy", "Three: notify 1234", "Three: command 32771"}));
}

TEST_F(BookTabs, SizingFollowsTheOwnerAndReachesThePage) {
    b->bookToPage(0);
    log.clear();
    frame.SetWindowPos(nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER);
    b->bookSize(0, 640, 480);
    CRect owner, tabs;
    frame.GetClientRect(&owner);
    b->GetClientRect(&tabs);
    EXPECT_EQ(tabs.Size(), owner.Size());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "One: size 640x480");
}

TEST_F(BookTabs, ControlKeysTurnThePagesAsAClickOnTheirTabDoes) {
    b->bookToPage(0);
    // The main window hands its keys to the book on view.
    plat::ui::setMessageFilter(
        [this](MSG& m) { return b->bookPreTranslateMessage(&m) || plat::ui::defaultPreTranslate(m); });
    struct Case {
        const char* what;
        UINT vk;
        UINT keys;
        Log expected;
    } cases[] = {
        {"Ctrl+Tab", VK_TAB, MK_CONTROL, {"One: changing", "Two: change", "Two: buttons"}},
        {"Ctrl+PageDown", VK_NEXT, MK_CONTROL, {"Two: changing", "Three: change", "Three: buttons"}},
        {"Ctrl+Tab past the last", VK_TAB, MK_CONTROL, {"Three: changing", "One: change", "One: buttons"}},
        {"Ctrl+Shift+Tab before the first",
         VK_TAB,
         MK_CONTROL | MK_SHIFT,
         {"One: changing", "Three: change", "Three: buttons"}},
        {"Ctrl+PageUp", VK_PRIOR, MK_CONTROL, {"Three: changing", "Two: change", "Two: buttons"}},
        {"Tab alone turns nothing", VK_TAB, 0, {}},
        {"PageDown alone turns nothing", VK_NEXT, 0, {}},
    };
    for (const Case& c : cases) {
        log.clear();
        // Typed in a field of the page on view.
        HWND field = GetDlgItem(pages[static_cast<size_t>(b->bookGetPageCurrentIdx())]->dialog(), 1060);
        plat::ui::input::key(field, c.vk, c.keys);
        desk.pump();
        EXPECT_EQ(log, c.expected) << c.what;
    }
    EXPECT_EQ(window().selected(kBookId), "Two");
    EXPECT_EQ(b->bookGetPageCurrentIdx(), 1);
}

// Nor does its page lay itself out (it may lay windows over itself in the
// owner, over the book on view) until the book is shown, with the last size.
TEST_F(BookTabs, SizingNeverShowsAHiddenBookNorRaisesIt) {
    b->bookToPage(0);
    b->bookShow(FALSE);
    HWND other =
        CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, frame.m_hWnd, nullptr, nullptr, nullptr);
    SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    log.clear();
    for (int width : {600, 700}) {
        frame.SetWindowPos(nullptr, 0, 0, width, 500, SWP_NOMOVE | SWP_NOZORDER);
        b->bookSize(0, width, 500);
    }
    EXPECT_FALSE(b->IsWindowVisible());
    EXPECT_EQ(GetWindow(frame.m_hWnd, GW_CHILD), other) << "the book stays where it was among the frame's windows";
    CRect tabs;
    b->GetClientRect(&tabs);
    EXPECT_EQ(tabs.Width(), 700);
    EXPECT_TRUE(log.empty()) << log.front();
    b->bookShow(TRUE);
    EXPECT_EQ(log, (Log{"One: size 700x500", "One: change", "One: buttons"}));
}

TEST_F(BookTabs, DecimalPlacesAreReadAgainOnlyAtATabChange) {
    EXPECT_EQ(b->bookGetDecimalPlaces(), 2);
    setting("DecimalPlaces", "4");
    EXPECT_EQ(b->bookGetDecimalPlaces(), 2);
    window().select(kBookId, "Two");
    EXPECT_EQ(b->bookGetDecimalPlaces(), 4);
    setting("DecimalPlaces", "3");
    b->bookToPage(0);
    EXPECT_EQ(b->bookGetDecimalPlaces(), 3);
}

using PageTable = BookFixture;

TEST_F(PageTable, SlotsHoldOnePageEachAndOnlyTwentyFive) {
    LONG hr = S_OK;
    // Past the table: the page and its tab are made, the book keeps no slot.
    TestPage far(b.get(), "Far", 25, &hr, &log);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(b->bookGetPage(25), nullptr);
    EXPECT_EQ(b->GetItemCount(), 4);
    EXPECT_EQ(b->bookToPage(25), E_FAIL);

    // A taken slot: the newcomer fails, leaves no tab, the first page stays.
    TestPage twin(b.get(), "Twin", 1, &hr, &log);
    EXPECT_EQ(hr, E_UNEXPECTED);
    EXPECT_EQ(b->bookGetPage(1), pages[1].get());
    EXPECT_EQ(window().items(kBookId), (testsupport::Items{"One", "Two", "Three", "Far"}));
    EXPECT_EQ(twin.bookpageGetIndex(), bookpage::kNoIndex);

    EXPECT_EQ(b->bookRegisterPage(&twin, 1), E_UNEXPECTED);
    EXPECT_EQ(b->bookUnRegisterPage(&twin, 1), E_UNEXPECTED);
    EXPECT_EQ(b->bookGetPage(1), pages[1].get());
    EXPECT_EQ(b->bookUnRegisterPage(&twin, 30), S_OK);
    EXPECT_EQ(b->bookGetPage(-1), nullptr);
}

TEST_F(PageTable, APageThatCannotBeMadeLeavesNoTabAndNoSlot) {
    struct Broken : bookpage {
        int destroyed = 0;
        Broken(book* owner, LONG* hr) : bookpage(owner, "Broken", 3, hr) { *hr = bookpageInit("Broken", 3); }
        LONG bookpageCreate() override { return E_FAIL; }
        LONG bookpageDestroy() override {
            ++destroyed;
            return S_OK;
        }
    };
    LONG hr = S_OK;
    Broken broken(b.get(), &hr);
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(broken.destroyed, 1);
    EXPECT_EQ(broken.bookpageGetIndex(), bookpage::kNoIndex);
    EXPECT_EQ(b->bookGetPage(3), nullptr);
    EXPECT_EQ(window().items(kBookId), (testsupport::Items{"One", "Two", "Three"}));
}

TEST_F(PageTable, DeletingThePagesEmptiesTheTable) {
    pages.clear();
    for (LONG i = 0; i < 25; ++i) EXPECT_EQ(b->bookGetPage(i), nullptr);
    b->Destroy();
    EXPECT_EQ(b->GetItemCount(), 3);  // the tabs of pages deleted before stay until the book goes
}

TEST_F(PageTable, DestroyUnregistersEveryPageAndRemovesItsTab) {
    b->Destroy();
    EXPECT_EQ(b->GetItemCount(), 0);
    for (LONG i = 0; i < 3; ++i) EXPECT_EQ(b->bookGetPage(i), nullptr);
    EXPECT_EQ(b->bookGetFont(), nullptr);
    EXPECT_EQ(b->bookGetFontSize(), -1);
}

TEST(PageTableWithoutWindow, APageWithoutBookIsRefused) {
    bookpage orphan;
    EXPECT_EQ(orphan.bookpageInit("Lost", 0), E_UNEXPECTED);
    EXPECT_EQ(orphan.bookpageDeInit(), E_UNEXPECTED);
    EXPECT_EQ(orphan.bookpageGetOwner(), nullptr);
    EXPECT_EQ(orphan.bookpageGetIndex(), bookpage::kNoIndex);
}
