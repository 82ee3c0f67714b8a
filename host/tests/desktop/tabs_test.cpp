// The books' tabs on the desktop as a clerk reaches them: every tab of the
// data book in view at the window's first size, the arrows when the window
// is narrower, the keys that turn the pages, and a resize after both books
// were opened.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "platform/commoncontrols.h"
#include "platform/textmetrics.h"
#include "support/hostscreen.h"

using hosttest::HostOnScreen;

namespace {

// The up-down arrows of a tab window, when its tabs scroll.
HWND arrowsOf(HWND tabs) {
    for (HWND c = GetWindow(tabs, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[32] = {};
        GetClassName(c, cls, sizeof cls);
        if (std::string(cls) == UPDOWN_CLASS && IsWindowVisible(c)) return c;
    }
    return nullptr;
}

// Every tab, clicked in turn where the model shows it, is the one chosen.
void clickEveryTab(HostOnScreen& host) {
    for (const QString& caption : host.tabs()) {
        SCOPED_TRACE(caption.toStdString());
        host.clickTab(caption);
    }
}

}  // namespace

// With the screen's own font metrics, as the program measures text.
TEST(TabsOnScreen, EveryTabOfTheDataBookIsInViewAtTheFirstSizeOnA1280PixelScreen) {
    host::useScreenFonts();
    {
        HostOnScreen host;
        HWND data = host.bookOnView();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(host.tabs().size(), 14);
        EXPECT_EQ(arrowsOf(data), nullptr);
        RECT last{}, client{};
        SendMessage(data, TCM_GETITEMRECT, 13, reinterpret_cast<LPARAM>(&last));
        GetClientRect(data, &client);
        EXPECT_LE(last.right, client.right);
        RECT window{};
        GetWindowRect(*host.frame, &window);
        EXPECT_LE(window.right, 1280);
        clickEveryTab(host);
        host.screen.grab(*host.frame, "alltabs.png");
    }
    plat::text::install(nullptr);
}

TEST(TabsOnScreen, StatesIsReachedByAClickAndByTheKeysThatTurnThePages) {
    HostOnScreen host;
    HWND data = host.bookOnView();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(host.currentTab(), "Meter");
    host.clickTab("States");
    EXPECT_TRUE(host.screen.shown(host.control(1053)));

    // Ctrl+Tab past the last page comes round to the first; the keys go to
    // the field with the focus, as a clerk's do.
    struct Case {
        const char* keys;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString expected;
    } cases[] = {
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, "Meter"},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "States"},
        {"Ctrl+PageUp", Qt::Key_PageUp, Qt::ControlModifier, "Cities"},
        {"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, "States"},
    };
    for (const Case& c : cases) {
        host.screen.key(c.key, c.modifiers);
        EXPECT_EQ(host.currentTab(), c.expected) << c.keys;
    }
    // The page the keys turned to is the one on view, its fields ready.
    host.screen.type(host.control(1053), "Utah");
    EXPECT_EQ(host.screen.text(host.control(1053)), "Utah");
}

TEST(TabsOnScreen, ANarrowWindowScrollsItsTabsWithTheArrows) {
    HostOnScreen host;
    HWND data = host.bookOnView();
    ASSERT_NE(data, nullptr);
    host.screen.widget(*host.frame)->resize(600, 500);  // as a clerk drags the window's edge
    host.screen.settle();
    HWND arrows = arrowsOf(data);
    ASSERT_NE(arrows, nullptr);
    RECT r{};
    SendMessage(data, TCM_GETITEMRECT, 13, reinterpret_cast<LPARAM>(&r));
    RECT a{};
    GetWindowRect(arrows, &a);
    POINT arrowsAt{a.left, a.top};
    ScreenToClient(data, &arrowsAt);
    EXPECT_GT(r.right, arrowsAt.x) << "States lies out of view";
    // The right arrow, clicked where it is shown, until States comes into view.
    RECT arrowsClient{};
    GetClientRect(arrows, &arrowsClient);
    for (int i = 0; i < 14 && r.right > arrowsAt.x; ++i) {
        host.screen.clickPoint(arrows, POINT{arrowsClient.right * 3 / 4, arrowsClient.bottom / 2});
        SendMessage(data, TCM_GETITEMRECT, 13, reinterpret_cast<LPARAM>(&r));
    }
    EXPECT_LE(r.right, arrowsAt.x);
    host.clickTab("States");
    EXPECT_EQ(host.currentTab(), "States");
    // A tab chosen by keys out of view comes into view.
    host.screen.key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(host.currentTab(), "Meter");
    SendMessage(data, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.left, 2);
    host.screen.grab(*host.frame, "narrow.png");
}

TEST(TabsOnScreen, AResizeAfterBothBooksLeavesTheDataBookAsItWasAndEveryTabClickable) {
    HostOnScreen host;
    host.chooseMenu("Books", "SQL Console");
    HWND console = host.bookOnView();
    ASSERT_NE(console, nullptr);
    HWND execute = host.control(2028), entry = host.control(2026);
    host.chooseMenu("Books", "Data");
    HWND data = host.bookOnView();
    ASSERT_NE(data, nullptr);
    host.clickTab("States");

    QWidget* window = host.screen.widget(*host.frame);
    window->resize(window->width() - 40, window->height() - 60);
    host.screen.settle();
    window->resize(window->width() + 40, window->height() + 60);
    host.screen.settle();

    EXPECT_EQ(host.bookOnView(), data);
    EXPECT_FALSE(IsWindowVisible(console));
    for (HWND hidden : {console, execute, entry}) EXPECT_FALSE(host.screen.shown(hidden));
    EXPECT_EQ(host.currentTab(), "States");
    EXPECT_TRUE(host.screen.shown(host.control(1053)));
    clickEveryTab(host);
    host.screen.grab(*host.frame, "resized.png");
}

// A page that lays windows over itself in the main window (the assessment
// lists, the FTP page's dialog and log) is left on view in its book, another
// book is chosen and the window is resized: nothing of the hidden book shows,
// and every button and field of the page on view takes its click.
TEST(TabsOnScreen, APageOfAHiddenBookNeverShowsOverTheBookOnViewWhateverIsResized) {
    struct Case {
        const char* book;
        const char* page;
    };
    const Case cases[] = {
        {"Contracts", "User Assessments/Billing"},
        {"Contracts", "Company Assessments"},
        {"SQL Console", "FTP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.book) + " / " + c.page);
        HostOnScreen host;
        host.screen.desktop().setUnattended(true);  // no company assessments yet: a page warns
        host.chooseMenu("Books", c.book);
        host.clickTab(c.page);
        host.chooseMenu("Books", "Data");
        HWND data = host.bookOnView();
        ASSERT_NE(data, nullptr);
        host.clickTab("States");

        QWidget* window = host.screen.widget(*host.frame);
        for (QSize size : {QSize(700, 520), QSize(1000, 700), window->size()}) {
            window->resize(size);
            host.screen.settle();
            // The main window holds the book on view and nothing else.
            for (HWND w = GetWindow(*host.frame, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
                if (w == data) continue;
                EXPECT_FALSE(IsWindowVisible(w)) << GetDlgCtrlID(w) << " shows beside the data book";
                EXPECT_FALSE(host.screen.shown(w)) << GetDlgCtrlID(w);
            }
            for (int id : {1053, 1054, 1058, 2}) EXPECT_EQ(host.screen.missedBy(host.control(id)), "") << id;
        }
        host.screen.type(host.control(1053), "Utah");
        EXPECT_EQ(host.screen.text(host.control(1053)), "Utah");
        // Back in its book, the page is laid out for the window's size.
        host.chooseMenu("Books", c.book);
        EXPECT_EQ(host.currentTab(), c.page);
    }
}
