// The page interface's defaults and its life in a book.
#include <cstring>

#include "platform/commondialogs.h"
#include "testpage.h"

using namespace booktest;

namespace {
// A page that overrides nothing but records its hooks.
struct PlainPage : bookpage {
    // The page only borrows the log. It has to outlive the page, because the destructor still
    // writes to it.
    Log* log;
    // The base constructor does not register the page, so bookpageInit is called here. Its result
    // replaces the one the base wrote.
    PlainPage(book* owner, UINT index, LONG* hr, Log* l) : bookpage(owner, "Plain", index, hr), log(l) {
        *hr = bookpageInit("Plain", index);
    }
    // During the base destructor this override can no longer be reached, so the call is made here,
    // while the object is still a PlainPage.
    ~PlainPage() override { PlainPage::bookpageDestroy(); }
    LONG bookpageDestroy() override {
        log->push_back("destroy");
        return S_OK;
    }
    LONG bookpageChanging() override {
        log->push_back("changing");
        return bookpage::bookpageChanging();
    }
    LONG bookpageChange() override {
        log->push_back("change");
        return bookpage::bookpageChange();
    }
    // The base version is the one that goes on to the read-only hook, so leaving out this call
    // would lose the "read-only" entry.
    void bookpageButtonProcess() override {
        log->push_back("buttons");
        bookpage::bookpageButtonProcess();
    }
    void bookpageButtonProcessReadOnly() override { log->push_back("read-only"); }
};
}  // namespace

using PageInterface = BookFixture;

TEST_F(PageInterface, DefaultsAnswerAsAPageThatSupportsNothing) {
    LONG hr = E_FAIL;
    // Index 4 is passed in, but the page has no index until bookpageInit stores it and registers
    // the page with the book.
    bookpage page(b.get(), "Plain", 4, &hr);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(page.bookpageGetIndex(), bookpage::kNoIndex);  // until bookpageInit
    EXPECT_EQ(page.bookpageGetOwner(), b.get());
    EXPECT_EQ(page.bookpageInit("Plain", 4), S_OK);
    EXPECT_EQ(page.bookpageGetIndex(), 4u);
    EXPECT_EQ(b->bookGetPage(4), &page);

    MSG msg{};
    LRESULT result = 0;
    EXPECT_EQ(page.bookpageCreate(), S_OK);
    EXPECT_EQ(page.bookpageSize(0, 1, 1), S_OK);
    EXPECT_EQ(page.bookpageMove(1, 1), S_OK);
    // FALSE tells the caller that the page did not handle the command or message, so it can go on
    // to others.
    EXPECT_FALSE(page.bookpageCmdMsg(1, 0, nullptr, nullptr));
    EXPECT_FALSE(page.bookpagePreTranslateMessage(&msg));
    EXPECT_EQ(page.bookpageEditCopy(), S_OK);
    EXPECT_EQ(page.bookpageEditCut(), S_OK);
    EXPECT_EQ(page.bookpageEditPaste(), S_OK);
    // Nothing to print: a box says so, for Print and for Print Preview.
    EXPECT_EQ(page.bookpagePrint(), S_FALSE);
    EXPECT_EQ(page.bookpagePrintPreview(), S_FALSE);
    ASSERT_EQ(desk.boxes().size(), 2u);
    for (const auto& box : desk.boxes()) {
        EXPECT_EQ(box.caption, "Print");
        EXPECT_EQ(box.text, "There is nothing to print on this page.");
    }
    // The typed null picks one overload out of several. A missing dialog is a failure, while the
    // other forms accept the call and do nothing.
    EXPECT_EQ(page.bookpageSetFont(static_cast<CFontDialog*>(nullptr)), E_FAIL);
    EXPECT_EQ(page.bookpageSetFont(10, "Arial"), S_OK);
    EXPECT_EQ(page.bookpageSetFont(HWND{}), S_OK);
    EXPECT_EQ(page.bookpageSetFont(HWND{}, nullptr), S_OK);
    // Opening and saving fail by default, unlike the edit commands above, so a caller can tell
    // that no file was handled.
    EXPECT_EQ(page.bookpageFileOpen(), E_FAIL);
    EXPECT_EQ(page.bookpageFileSave(), E_FAIL);
    EXPECT_FALSE(page.bookpageDoNotify(0, 0, &result));
    EXPECT_EQ(page.bookpageGetFontWindow(nullptr, nullptr), nullptr);

    // The book's font command on a page that takes nothing ends without harm.
    b->bookToPage(4);
    desk.onCommonDialog("font", [](plat::ui::CommonDialogRequest& r) {
        auto& font = static_cast<plat::dialogs::FontRequest&>(r);
        std::strcpy(font.font.lfFaceName, "Arial");
        font.pointSize = 100;
        return true;
    });
    EXPECT_EQ(b->bookSetFont(), S_OK);
}

TEST_F(PageInterface, ShowAndTheReadOnlyButtons) {
    LONG hr = E_FAIL;
    Log calls;
    PlainPage page(b.get(), 6, &hr, &calls);
    // bookpageShow is what drives the hooks: FALSE calls only bookpageChanging, TRUE calls
    // bookpageChange and then bookpageButtonProcess.
    page.bookpageShow(FALSE);
    EXPECT_EQ(calls, (Log{"changing"}));
    calls.clear();
    page.bookpageShow(TRUE);
    EXPECT_EQ(calls, (Log{"change", "buttons"}));
    calls.clear();
    page.bookpageSetReadOnly(TRUE);
    page.bookpageButtonProcess();
    // Setting the flag calls no hook by itself. It takes effect when the buttons are next
    // processed, and the base then calls the read-only hook.
    EXPECT_EQ(calls, (Log{"buttons", "read-only"}));
}

TEST_F(PageInterface, DeInitUnregistersAndMayRunAgain) {
    LONG hr = E_FAIL;
    Log calls;
    {
        // The inner block ends the page's life before the last check, while the log declared
        // outside it lives on.
        PlainPage page(b.get(), 6, &hr, &calls);
        ASSERT_EQ(hr, S_OK);
        b->bookToPage(6);
        // Taking the page out clears its index, its place in the book and the book's mouse
        // tracking. That matters here because the page was the one on view.
        EXPECT_EQ(page.bookpageDeInit(), S_OK);
        EXPECT_EQ(page.bookpageGetIndex(), bookpage::kNoIndex);
        EXPECT_EQ(b->bookGetPage(6), nullptr);
        EXPECT_EQ(b->bookMouseTrackingGet(), nullptr);
        // Again: the book ignores the index, the page's destroy runs again.
        EXPECT_EQ(page.bookpageDeInit(), S_OK);
        EXPECT_EQ(calls.back(), "destroy");
        // The entries of both bookpageDeInit calls are dropped, so what remains at the end comes
        // from the destructor alone.
        calls.clear();
    }
    // The page's own destructor destroys it; the base one reaches only the default.
    EXPECT_EQ(calls, (Log{"destroy"}));
}
