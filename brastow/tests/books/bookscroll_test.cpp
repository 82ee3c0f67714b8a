// A page larger than its book scrolls: bars along the book's edges move the
// page's controls in the window model, the wheel and the Tab key too, and a
// book with room for the page shows no bar and moves nothing.
#include "testpage.h"

using namespace booktest;

namespace {

// The page (template 100, 450 x 244 pixels at 2,27) in a book made smaller.
class BookScroll : public BookFixture {
protected:
    void SetUp() override {
        BookFixture::SetUp();
        b->bookToPage(0);
        page = pages[0]->dialog();
        // The main window hands its messages to the book on view; keys move
        // through the page's dialog (as pages do with IsDialogMessage).
        plat::ui::setMessageFilter([this](MSG& m) {
            return b->bookPreTranslateMessage(&m) || IsDialogMessage(page, &m) || plat::ui::defaultPreTranslate(m);
        });
    }
    void TearDown() override {
        plat::ui::setMessageFilter(nullptr);
        BookFixture::TearDown();
    }
    void resize(int width, int height) {
        frame.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
        b->bookSize(0, width, height);
    }
    // Where a control of the page lies in the page.
    POINT at(int id) const {
        RECT r{};
        GetWindowRect(GetDlgItem(page, id), &r);
        POINT p{r.left, r.top};
        ScreenToClient(page, &p);
        return p;
    }
    // The control's rect in the book's client area.
    RECT inBook(int id) const {
        RECT r{};
        GetWindowRect(GetDlgItem(page, id), &r);
        MapWindowPoints(nullptr, b->GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    SIZE sizeOf(HWND hwnd) const {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }
    // A click at a point of a bar, as a person clicks.
    void clickBar(bool vertical, POINT point) {
        plat::ui::input::click(b->bookScrollBar(vertical), point);
        desk.pump();
    }

    HWND page = nullptr;
};

}  // namespace

TEST_F(BookScroll, ABookWithRoomForThePageShowsNoBarAndMovesNothing) {
    EXPECT_EQ(b->bookScrollBar(true), nullptr);
    EXPECT_EQ(b->bookScrollBar(false), nullptr);
    EXPECT_EQ(at(1030).x, plat::ui::dluToPixelsX(113));
    EXPECT_EQ(at(1030).y, plat::ui::dluToPixelsY(30));
    EXPECT_EQ(sizeOf(page).cx, plat::ui::dluToPixelsX(300));
}

TEST_F(BookScroll, TheBarsMoveThePagesControlsAndRoomPutsThemBack) {
    const POINT placed = at(1030);
    const SIZE own = sizeOf(page);
    resize(200, 120);
    const HWND down = b->bookScrollBar(true), across = b->bookScrollBar(false);
    ASSERT_NE(down, nullptr);
    ASSERT_NE(across, nullptr);
    // The page is cut to the book's client area beside the bars.
    RECT client{}, bar{};
    b->GetClientRect(&client);
    GetWindowRect(down, &bar);
    RECT shown{};
    GetWindowRect(page, &shown);
    MapWindowPoints(nullptr, b->GetSafeHwnd(), reinterpret_cast<POINT*>(&shown), 2);
    EXPECT_EQ(shown.right, client.right - (bar.right - bar.left));

    RECT downRect{}, acrossRect{};
    GetClientRect(down, &downRect);
    GetClientRect(across, &acrossRect);
    struct Step {
        const char* what;
        bool vertical;
        POINT point;
        POINT expected;  // where Refresh lies in the page after the click
    } steps[] = {
        {"the lower arrow: a line", true, {8, downRect.bottom - 4}, {placed.x, placed.y - 20}},
        {"the upper arrow: a line back", true, {8, 4}, placed},
        {"the right arrow: a line", false, {acrossRect.right - 4, 8}, {placed.x - 20, placed.y}},
        {"the track past the thumb: a page",
         false,
         {acrossRect.right - 20, 8},
         {placed.x - 20 - (acrossRect.right - acrossRect.left), placed.y}},
        {"the upper arrow at the top: nothing", true, {8, 4}, {placed.x - 20 - acrossRect.right, placed.y}},
    };
    for (const Step& s : steps) {
        clickBar(s.vertical, s.point);
        EXPECT_EQ(at(1030).x, s.expected.x) << s.what;
        EXPECT_EQ(at(1030).y, s.expected.y) << s.what;
        // The model finds the control where it now is, when that is in sight.
        const RECT r = inBook(1030);
        POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        CRect cut;
        GetWindowRect(page, &cut);
        MapWindowPoints(nullptr, b->GetSafeHwnd(), reinterpret_cast<POINT*>(&cut), 2);
        if (cut.PtInRect(centre)) {
            ClientToScreen(b->GetSafeHwnd(), &centre);
            EXPECT_EQ(WindowFromPoint(centre), GetDlgItem(page, 1030)) << s.what;
        }
    }

    // Room again: no bars, every control where the page put it, the page its own size.
    resize(800, 600);
    EXPECT_EQ(b->bookScrollBar(true), nullptr);
    EXPECT_EQ(b->bookScrollBar(false), nullptr);
    EXPECT_EQ(at(1030).x, placed.x);
    EXPECT_EQ(at(1030).y, placed.y);
    EXPECT_EQ(sizeOf(page).cx, own.cx);
    EXPECT_EQ(sizeOf(page).cy, own.cy);
}

TEST_F(BookScroll, AScrolledPageKeepsItsPlaceThroughASizeAndStartsAtTheTopWhenShownAgain) {
    resize(200, 120);
    clickBar(true, POINT{8, 60});  // the track below the thumb
    const POINT scrolled = at(1030);
    ASSERT_LT(scrolled.y, plat::ui::dluToPixelsY(30));
    resize(210, 130);
    EXPECT_EQ(at(1030).y, scrolled.y);
    b->bookToPage(1);
    b->bookToPage(0);
    EXPECT_EQ(at(1030).y, plat::ui::dluToPixelsY(30));
}

TEST_F(BookScroll, TabbingOntoAControlOutOfSightScrollsItIntoSight) {
    resize(200, 160);
    ASSERT_GT(inBook(1030).right, 200);
    plat::ui::input::click(GetDlgItem(page, 1060), POINT{5, 5});
    desk.pump();
    for (int id : {1024, 1028, 1030}) {
        plat::ui::input::key(GetFocus(), VK_TAB);
        desk.pump();
        ASSERT_EQ(GetDlgCtrlID(GetFocus()), id);
        RECT client{};
        b->GetClientRect(&client);
        const RECT r = inBook(id);
        EXPECT_GE(r.left, 0) << id;
        EXPECT_LE(r.right, client.right - GetSystemMetrics(SM_CXVSCROLL)) << id;
    }
}

TEST_F(BookScroll, TheWheelOverThePageScrollsItDown) {
    resize(200, 120);
    const POINT placed = at(1060);
    plat::ui::input::wheel(GetDlgItem(page, 1060), POINT{5, 5}, -WHEEL_DELTA);
    desk.pump();
    EXPECT_EQ(at(1060).y, placed.y - 60);
    plat::ui::input::wheel(page, POINT{5, 5}, 2 * WHEEL_DELTA);
    desk.pump();
    EXPECT_EQ(at(1060).y, placed.y);
}
