// A frame window on the desktop: its menu bar as a Qt menu bar whose menus
// the program sets up before they open, commands chosen with the mouse, popup
// menus at a point, child pages under the menu bar, and the user's resizing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "desktoptest/look.h"
#include "desktoptest/screen.h"
#include "desktoptest/windowsystem.h"
#include "platform/mfcframe.h"

using desktoptest::Screen;

namespace {

constexpr UINT kOpen = 57601, kSave = 57603, kBook = 33000;

class Frame : public CFrameWnd {
public:
    std::vector<std::string> log;
    std::vector<std::pair<int, int>> sizes;
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        log.push_back("command " + std::to_string(LOWORD(wParam)));
        return TRUE;
    }
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL) override {
        log.push_back("popup " + std::to_string(index));
        popup->EnableMenuItem(kSave, MF_GRAYED);
    }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_SIZE) sizes.emplace_back(LOWORD(lp), HIWORD(lp));
        return CFrameWnd::WindowProc(msg, wp, lp);
    }
};

struct FrameOnScreen : ::testing::Test {
    Screen screen;
    Frame* frame = nullptr;
    HWND window = nullptr;  // the frame's; a closed frame has deleted itself
    HMENU file = nullptr;
    void SetUp() override {
        HMENU bar = CreateMenu();
        file = CreatePopupMenu();
        AppendMenu(file, MF_STRING, kOpen, "&Open...");
        AppendMenu(file, MF_STRING, kSave, "&Save");
        HMENU books = CreatePopupMenu();
        AppendMenu(books, MF_STRING, kBook, "SQL &Console");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(books), "&Books");
        frame = new Frame;
        ASSERT_TRUE(frame->Create(nullptr, "Vantorel", WS_OVERLAPPEDWINDOW, RECT{0, 0, 640, 480}, nullptr, bar));
        window = *frame;
        frame->ActivateFrame();
        screen.settle();
    }
    void TearDown() override {
        if (IsWindow(window)) DestroyWindow(window);
    }
    QMenuBar* bar() { return screen.widget(*frame)->findChild<QMenuBar*>(); }
    QAction* barAction(const QString& text) {
        for (QAction* a : bar()->actions())
            if (a->text() == text) return a;
        return nullptr;
    }
};

}  // namespace

TEST_F(FrameOnScreen, TheMenuBarShowsTheFramesMenusAndTheClientAreaLiesBelowIt) {
    ASSERT_NE(bar(), nullptr);
    QStringList titles;
    for (QAction* a : bar()->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Books"}));
    RECT client{};
    GetClientRect(*frame, &client);
    QWidget* window = screen.widget(*frame);
    EXPECT_EQ(window->size(), QSize(client.right, client.bottom + bar()->height()));
    // A page made a child of the frame sits under the menu bar.
    HWND page = CreateDialogParam(
        GetModuleHandle("desktoptests"), MAKEINTRESOURCE(1001), *frame,
        [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    SetWindowPos(page, nullptr, 2, 25, 300, 100, SWP_NOZORDER | SWP_SHOWWINDOW);
    screen.settle();
    EXPECT_EQ(screen.widget(page)->geometry(), QRect(2, 25 + bar()->height(), 300, 100));
    // A new item shows in place.
    AppendMenu(file, MF_STRING, 57607, "&Print...");
    screen.settle();
    EXPECT_EQ(barAction("&File")->menu()->actions().size(), 3);
}

TEST_F(FrameOnScreen, ChoosingFromTheMenuWithTheMouseSendsTheFrameItsCommand) {
    QAction* fileAction = barAction("&File");
    ASSERT_NE(fileAction, nullptr);
    QTest::mouseClick(bar(), Qt::LeftButton, Qt::NoModifier, bar()->actionGeometry(fileAction).center());
    screen.settle();
    QMenu* menu = fileAction->menu();
    ASSERT_TRUE(menu->isVisible());
    // The frame set the popup's items before it opened.
    EXPECT_EQ(frame->log, std::vector<std::string>{"popup 0"});
    QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_FALSE(items[1]->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(items[0]).center());
    screen.settle();
    EXPECT_EQ(frame->log, (std::vector<std::string>{"popup 0", "command 57601"}));
}

TEST_F(FrameOnScreen, APopupAtAPointAnswersTheCommandClicked) {
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 3060, "&Add");
    AppendMenu(popup, MF_STRING, 3061, "&Delete");
    desktoptest::Look choosing(
        "the look choosing from the popup menu",
        [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!desktoptest::canBeClicked(menu)) return false;
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(menu->actions()[1]).center());
            return true;
        },
        desktoptest::kUntilEnded);
    POINT at{50, 60};
    ClientToScreen(*frame, &at);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, *frame, nullptr), 3061);
    DestroyMenu(popup);
}

TEST_F(FrameOnScreen, ResizingTheWindowResizesTheModelsWindow) {
    frame->sizes.clear();
    screen.widget(*frame)->resize(700, 500 + bar()->height());
    // A window manager grants the size in its own time, and may first tell
    // the window the size it had: the model follows each, so the test waits
    // (seconds at most) for the last. Offscreen the size is there at once.
    RECT client{};
    (void)desktoptest::waitUntil([&] {
        screen.settle();
        GetClientRect(*frame, &client);
        return client.right == 700 && client.bottom == 500;
    });
    EXPECT_EQ(client.right, 700);
    EXPECT_EQ(client.bottom, 500);
    ASSERT_FALSE(frame->sizes.empty());
    EXPECT_EQ(frame->sizes.back(), std::make_pair(700, 500));
}

TEST_F(FrameOnScreen, ClosingTheMainWindowEndsTheMessageLoop) {
    desktoptest::Look closing(
        "the look closing the main window",
        [&] {
            screen.widget(*frame)->close();
            return true;
        },
        desktoptest::kUntilEnded);
    EXPECT_EQ(screen.desktop().run(), 0);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}
