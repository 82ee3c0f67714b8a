// Right clicks through the mouse hook, the read-only flag, and fonts.
#include <cstring>

#include "platform/commondialogs.h"
#include "platform/gdi.h"
#include "testpage.h"

using namespace booktest;
using testsupport::Dialog;

namespace {
// A second book in a frame of its own, with one page.
struct OtherBook {
    // The page points to the book and the book to the frame. Declared in this order they are
    // destroyed the other way round, page first and frame last.
    CWnd frame;
    std::unique_ptr<book> b;
    std::unique_ptr<TestPage> page;
    // The book is turned to its page but not shown, so it hears no right clicks until a caller
    // shows it. The page writes to the caller's log.
    OtherBook(const char* caption, Log* log) {
        frame.CreateEx(0, "#32770", "Other", WS_POPUP | WS_VISIBLE, CRect(900, 0, 1500, 400), nullptr, 0);
        LONG hr = E_FAIL;
        b = std::make_unique<book>(&frame, kBookId, &hr);
        page = std::make_unique<TestPage>(b.get(), caption, 0, &hr, log);
        b->bookToPage(0);
    }
    Dialog window() const { return Dialog(frame.m_hWnd); }
};
}  // namespace

class BookMouse : public BookFixture {
protected:
    // A right click anywhere on the thread's windows, as the hook sees it.
    void rightClickFrame(CWnd& w) {
        // The click goes to the frame itself, not to the book's window. The book can still hear
        // it, because its hook watches the windows of the thread.
        plat::ui::input::click(w.m_hWnd, POINT{10, 10}, plat::ui::input::Button::Right);
        desk.pump();
    }
};

TEST_F(BookMouse, ARightClickReachesThePageOnViewWhileTheBookIsShown) {
    b->bookToPage(1);
    log.clear();
    // A page is on view already, but being on view is not enough: only bookShow(TRUE) lets clicks
    // through.
    window().rightClick(kBookId);
    EXPECT_TRUE(log.empty()) << "not shown yet: no page hears the click";

    b->bookShow(TRUE);
    log.clear();
    window().rightClick(kBookId);
    // The number after the text tells the kinds of click apart: 1 for the client area and 2 for
    // the non-client area, as in the next step.
    EXPECT_EQ(log, (Log{"Two: right click 1"}));

    // The non-client area counts too, and the hook keeps the last position.
    log.clear();
    plat::ui::input::nonClientRightClick(frame.m_hWnd, POINT{40, -5});
    desk.pump();
    EXPECT_EQ(log, (Log{"Two: right click 2"}));
    POINT at{};
    // The position comes back as the click gave it, with the negative y of a point above the
    // client area.
    b->bookMouseGetPos(&at);
    EXPECT_EQ(at.x, 40);
    EXPECT_EQ(at.y, -5);

    // Shown twice, one hook: one call per click. Hidden: no more clicks.
    b->bookShow(TRUE);
    log.clear();
    window().rightClick(kBookId);
    EXPECT_EQ(log, (Log{"Two: right click 1"}));
    // One hide is enough after two shows, so shows are not counted.
    b->bookShow(FALSE);
    log.clear();
    rightClickFrame(frame);
    EXPECT_TRUE(log.empty());
}

TEST_F(BookMouse, ShowAndHideTellThePageAndTheWindowAndTrackHover) {
    // TME_QUERY changes nothing: it fills the structure with the tracking now in force for the
    // book's window. Flags of 0 mean that nothing is tracked.
    auto hover = [&] {
        TRACKMOUSEEVENT query{sizeof(TRACKMOUSEEVENT), TME_QUERY, b->GetSafeHwnd(), 0};
        TrackMouseEvent(&query);
        return std::make_pair(query.dwFlags, query.dwHoverTime);
    };
    b->bookToPage(0);
    log.clear();
    b->bookShow(FALSE);
    // Hiding tells the page that it is about to be left, and nothing else.
    EXPECT_EQ(log, (Log{"One: changing"}));
    EXPECT_FALSE(b->IsWindowVisible());
    EXPECT_EQ(hover().first, 0u);
    log.clear();
    b->bookShow(TRUE);
    // The size the book was given while hidden reaches the page first.
    EXPECT_EQ(log, (Log{"One: size 800x600", "One: change", "One: buttons"}));
    EXPECT_TRUE(b->IsWindowVisible());
    // Hover is tracked while the mouse is over the book (off it, it has left).
    plat::ui::input::mouseMove(b->GetSafeHwnd(), POINT{300, 10});
    desk.pump();
    // The book is shown already, but tracking had not held while the mouse was elsewhere. Showing
    // it again with the mouse over it starts tracking anew, with a hover time of 100 milliseconds.
    b->bookShow(TRUE);
    EXPECT_EQ(hover(), std::make_pair(DWORD(TME_HOVER | TME_LEAVE), DWORD(100)));
    b->bookShow(FALSE);
    EXPECT_EQ(hover().first, 0u);
    b->bookShow(TRUE);
    // Destroying a shown book ends the tracking as hiding does, so no hover or leave message is
    // asked for a window that is going.
    b->Destroy();
    EXPECT_EQ(hover().first, 0u);
}

TEST_F(BookMouse, TheBookShownLastReceivesRightClicks) {
    b->bookToPage(0);
    // The second book shares the log but has its own caption, so an entry tells which book heard
    // the click.
    OtherBook other("Other", &log);
    b->bookShow(TRUE);
    other.b->bookShow(TRUE);
    EXPECT_EQ(book::bookGetActive(), other.b.get());
    log.clear();
    // The click lands on the first book's window and is still heard by the other one. The active
    // book decides who hears it, not the window under the mouse.
    window().rightClick(kBookId);
    EXPECT_EQ(log, (Log{"Other: right click 1"}));

    // Hiding the one shown last gives the clicks back to the other.
    other.b->bookShow(FALSE);
    log.clear();
    window().rightClick(kBookId);
    EXPECT_EQ(log, (Log{"One: right click 1"}));

    // Showing again a book that is still shown makes it the active one.
    other.b->bookShow(TRUE);
    b->bookShow(TRUE);
    log.clear();
    // The same rule the other way round: the click is on the other book's window, and the book
    // shown last hears it.
    other.window().rightClick(kBookId);
    EXPECT_EQ(log, (Log{"One: right click 1"}));

    // A new book does not take the clicks away from the one shown.
    OtherBook third("Third", &log);
    // Building the third book turned it to its page, which may have logged entries. They are
    // dropped before the click.
    log.clear();
    window().rightClick(kBookId);
    EXPECT_EQ(log, (Log{"One: right click 1"}));

    // A book that goes stops hearing clicks; the others go on.
    pages.clear();
    b.reset();
    log.clear();
    rightClickFrame(frame);
    // The book that went was the active one. The clicks pass to "Other", which is still shown, and
    // not to "Third", which was built later but has not been shown.
    EXPECT_EQ(log, (Log{"Other: right click 1"}));
}

TEST(BookReadOnly, TheFlagHidesTheEditingButtonsOfPagesRegisteredAfter) {
    testsupport::TestDesktop desk;
    // The setting is written before the book is built, as the book takes the flag from it and
    // hands it on to pages when they register.
    setting("mfcLabelRO", "1");
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, "#32770", "Kestrane", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
    LONG hr = E_FAIL;
    book b(&frame, kBookId, &hr);
    Log log;
    TestPage page(&b, "Cities", 0, &hr, &log);
    ASSERT_EQ(hr, S_OK);
    EXPECT_TRUE(page.bookpageGetReadOnly());
    b.bookToPage(0);
    Dialog d(page.dialog());
    // Controls 1024 and 1028 are hidden on a read-only page, while 1030 and 1060 stay in view.
    EXPECT_FALSE(d.visible(1024));
    EXPECT_FALSE(d.visible(1028));
    EXPECT_TRUE(d.visible(1030));
    EXPECT_TRUE(d.visible(1060));

    // A later change of the flag reaches only pages registered after it.
    b.bookSetReadOnly(FALSE);
    // The page holds a flag of its own from the time it registered, so the change in the book does
    // not reach it.
    EXPECT_TRUE(page.bookpageGetReadOnly());
    TestPage other(&b, "States", 1, &hr, &log);
    EXPECT_FALSE(other.bookpageGetReadOnly());
    b.bookToPage(1);
    EXPECT_TRUE(Dialog(other.dialog()).visible(1024));
}

TEST(BookReadOnly, TheSettingIsKeptAndOffByDefault) {
    testsupport::TestDesktop desk;
    CWnd frame;
    frame.CreateEx(0, "#32770", "Kestrane", WS_POPUP, CRect(0, 0, 800, 600), nullptr, 0);
    LONG hr = E_FAIL;
    book b(&frame, kBookId, &hr);
    EXPECT_FALSE(b.bookGetReadOnly());
    char text[8];
    GetProfileString("brastow40", "mfcLabelRO", "<none>", text, sizeof text);
    EXPECT_STREQ(text, "0");
}

TEST(BookWindow, WithoutAWindowToLiveInTheBookFailsButCanBeDestroyed) {
    testsupport::TestDesktop desk;
    LONG hr = S_OK;
    book b(nullptr, kBookId, &hr);
    // The result is set to S_OK beforehand, so the failure has to be reported by the constructor.
    EXPECT_EQ(hr, E_FAIL);
    // The font is made even when the window is not. The calls after this line have to cope with a
    // book that has no window.
    EXPECT_NE(b.bookGetFont(), nullptr);
    b.bookShow(TRUE);
    b.bookShow(FALSE);
    b.Destroy();
}

using BookFonts = BookFixture;

TEST_F(BookFonts, TheBookFontIsCourierNewEightPointsUntilReplaced) {
    LOGFONT lf{};
    ASSERT_NE(b->bookGetFont(), nullptr);
    EXPECT_EQ(b->bookGetFontSize(), 8);
    b->bookGetFont()->GetLogFont(&lf);
    EXPECT_STREQ(lf.lfFaceName, "Courier New");
    // Under 10 points the height is one unit larger than the point font's.
    LOGFONT eight = plat::gdi::pointFont(80, "Courier New", 96);
    // Heights are negative here, so one less means one unit larger.
    EXPECT_EQ(lf.lfHeight, eight.lfHeight - 1);

    LOGFONT out{};
    // The size is given in whole points, while pointFont takes tenths: 12 points are compared with
    // 120 below. From 10 points up no extra unit is added.
    EXPECT_EQ(b->bookCreateFont(b.get(), 12, "Arial", 1, &out), S_OK);
    EXPECT_EQ(b->bookGetFontSize(), 12);
    EXPECT_STREQ(out.lfFaceName, "Arial");
    EXPECT_EQ(out.lfHeight, plat::gdi::pointFont(120, "Arial", 96).lfHeight);

    // A null face name counts as success, yet the book is left without a font: the pointer is null
    // and the size reads -1.
    EXPECT_EQ(b->bookCreateFont(b.get(), 10, nullptr, 1, nullptr), S_OK);
    EXPECT_EQ(b->bookGetFont(), nullptr);
    EXPECT_EQ(b->bookGetFontSize(), -1);
}

TEST_F(BookFonts, AControlFontTakesTheControlsFontWithTheGivenFaceAndSize) {
    // There is no control to take a font from, so no font is made.
    EXPECT_EQ(b->bookAllocFont(nullptr, 8, "Arial", 0, nullptr), nullptr);
    HWND edit = GetDlgItem(pages[0]->dialog(), 1060);
    // One size to ask for, with the height and width expected in the font that comes back.
    struct Case {
        int size;
        LONG height, width;
    } cases[] = {{8, -11, -7}, {10, 10, -9}, {12, 12, 11}};
    // The sign matters as much as the number: in a LOGFONT a negative height asks for the height
    // of the characters and a positive one for that of the cell.
    for (const auto& c : cases) {
        HFONT font = b->bookAllocFont(edit, c.size, "Arial", 0, nullptr);
        ASSERT_NE(font, nullptr);
        LOGFONT lf{};
        GetObject(font, sizeof lf, &lf);
        EXPECT_EQ(lf.lfHeight, c.height) << c.size;
        EXPECT_EQ(lf.lfWidth, c.width) << c.size;
        EXPECT_STREQ(lf.lfFaceName, "Arial");
        EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);
        // bookAllocFont gives the font to the caller, who has to delete it.
        DeleteObject(font);
    }
}

TEST_F(BookFonts, TheFontDialogOffersThePageTheChoice) {
    b->bookToPage(0);
    log.clear();
    desk.onCommonDialog("font", [](plat::ui::CommonDialogRequest&) { return false; });
    // The handler answers as a cancelled dialog does. The result 2 is IDCANCEL, not S_OK, and the
    // page is not asked at all.
    EXPECT_EQ(b->bookSetFont(), 2);
    EXPECT_TRUE(log.empty());

    // The page does not take the dialog itself: it gets the size and face.
    desk.onCommonDialog("font", [](plat::ui::CommonDialogRequest& r) {
        auto& font = static_cast<plat::dialogs::FontRequest&>(r);
        std::strcpy(font.font.lfFaceName, "Arial");
        // The dialog counts in tenths of a point. 105 is 10.5 points, and the page is given 10
        // because the fraction is cut.
        font.pointSize = 105;
        return true;
    });
    EXPECT_EQ(b->bookSetFont(), S_OK);
    EXPECT_EQ(log, (Log{"One: font dialog", "One: font 10 Arial"}));

    log.clear();
    // A page that answers the dialog with S_OK has taken it over, so the second call with size and
    // face is left out.
    pages[0]->fontDialogResult = S_OK;
    EXPECT_EQ(b->bookSetFont(), S_OK);
    EXPECT_EQ(log, (Log{"One: font dialog"}));
}

TEST_F(BookFonts, TheDefaultPageStartsTheDialogFromItsWindowsFontOnThePrinter) {
    struct FontPage : bookpage {
        CFont font;
        // While this is null the page has no font to offer. Setting it later switches the same
        // page to the other case.
        HWND window = nullptr;
        FontPage(book* owner, LONG* hr) : bookpage(owner, "Font", 5, hr) {
            *hr = bookpageInit("Font", 5);
            font.CreatePointFont(110, "Arial");
        }
        HWND bookpageGetFontWindow(CFont** out, LOGFONT* lf) override {
            *out = window ? &font : nullptr;
            if (window) font.GetLogFont(lf);
            return window;
        }
    };
    LONG hr = E_FAIL;
    FontPage page(b.get(), &hr);
    CFontDialog dialog;
    CFont* font = nullptr;
    LOGFONT lf{};
    HDC printer = page.bookpageGetFontCfd(&dialog, &font, &lf);
    EXPECT_EQ(font, nullptr);
    // Without this flag the dialog ignores any start font, so it must not be set when the page
    // gave none.
    EXPECT_EQ(dialog.m_cf.Flags & CF_INITTOLOGFONTSTRUCT, 0u) << "a window without a font gives no start";
    // A machine may have no printer, so the context can be null. When there is one, the caller
    // deletes it once the dialog is done with it.
    if (printer) {
        EXPECT_EQ(dialog.m_cf.hDC, printer);
        EXPECT_EQ(dialog.m_cf.Flags & (CF_BOTH | CF_WYSIWYG | CF_SCALABLEONLY), CF_BOTH | CF_WYSIWYG | CF_SCALABLEONLY);
        DeleteDC(printer);
    }

    page.window = frame.m_hWnd;
    CFontDialog second;
    printer = page.bookpageGetFontCfd(&second, &font, &lf);
    EXPECT_EQ(font, &page.font);
    // The window that the font came from also becomes the owner of the dialog.
    EXPECT_EQ(second.m_cf.hwndOwner, frame.m_hWnd);
    EXPECT_NE(second.m_cf.Flags & CF_INITTOLOGFONTSTRUCT, 0u);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    if (printer) DeleteDC(printer);
    // Without a dialog there is nothing to prepare, and no printer context is handed out that
    // would need deleting.
    EXPECT_EQ(page.bookpageGetFontCfd(nullptr, &font, &lf), nullptr);
}
