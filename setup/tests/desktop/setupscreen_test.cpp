// Fendlow40 on the desktop: the frame, the setup guide and the settings
// dialog as Qt shows them, and a save made with the mouse and keys.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QWidget>

#include "brastow/brastowapp.h"
#include "desktoptest/screen.h"
#include "platform/paths.h"
#include "setup/setup.h"

namespace {

// Fendlow40 started as from its install folder, with room on the drive, and shown.
setup::CMainFrame* startSetup(desktoptest::Screen& screen) {
    plat::drives::setFreeBytes('C', 500ull * 1048576);
    setup::CMainFrame* frame = setup::start("/opt/kestrane/bin/Fendlow40");
    screen.settle();
    return frame;
}

}  // namespace

TEST(SetupOnScreen, ShowsTheFrameAndTheSettingsAndSavesThem) {
    desktoptest::Screen screen;
    setup::CMainFrame* frame = startSetup(screen);
    ASSERT_NE(frame, nullptr);
    const HWND main = frame->m_hWnd;  // a closed frame has deleted itself
    QWidget* window = screen.widget(main);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Vantorel Setup");
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList titles;
    for (QAction* a : bar->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&View", "&Help"}));

    // The setup guide opens over the settings at every start; the clerk closes it.
    ASSERT_NE(frame->m_pQuickHelp, nullptr);
    HWND guide = frame->m_pQuickHelp->m_hWnd;
    EXPECT_TRUE(screen.shown(guide));
    screen.click(GetDlgItem(guide, setup::guide::Close));
    EXPECT_FALSE(IsWindowVisible(guide));
    ASSERT_TRUE(IsWindow(main));

    HWND dlg = frame->m_hDlgSettings;
    EXPECT_TRUE(screen.shown(dlg));
    EXPECT_EQ(screen.text(GetDlgItem(dlg, setup::ctl::ConnectStr)),
              "Driver=SQLite3;Database=C:\\Kestrane40\\Corlith40.db;");
    // The whole dialog fits the frame: every control a clerk can use takes a click.
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c) || !IsWindowEnabled(c) || !(GetWindowLong(c, GWL_STYLE) & WS_TABSTOP)) continue;
        EXPECT_EQ(screen.missedBy(c), "") << GetDlgCtrlID(c);
    }
    screen.type(GetDlgItem(dlg, setup::ctl::Company), "Kestrane Irrigation");
    screen.click(GetDlgItem(dlg, setup::ctl::Save));
    EXPECT_EQ(BrastowApp.getProfileString("Company Name", ""), "Kestrane Irrigation");
    screen.grab(main, "fendlow40.png");
    DestroyWindow(main);
    screen.settle();
}

// The lock keys pressed in the settings light the status bar's CAP, NUM and
// SCRL as the window system gives them, and type nothing into the field.
TEST(SetupOnScreen, TheLockKeysLightTheStatusBar) {
    desktoptest::Screen screen;
    setup::CMainFrame* frame = startSetup(screen);
    ASSERT_NE(frame, nullptr);
    const HWND main = frame->m_hWnd;  // a closed frame has deleted itself
    screen.click(GetDlgItem(frame->m_pQuickHelp->m_hWnd, setup::guide::Close));
    const HWND company = GetDlgItem(frame->m_hDlgSettings, setup::ctl::Company);
    ASSERT_TRUE(screen.shown(frame->m_hDlgSettings));
    screen.type(company, "Ka");
    const auto pane = [&](int id) { return screen.text(GetDlgItem(frame->m_hStatusBar, id)); };
    struct Press {
        int key;
        const char *caps, *num, *scroll;
    } presses[] = {
        {Qt::Key_CapsLock, "CAP", "", ""},       {Qt::Key_ScrollLock, "CAP", "", "SCRL"},
        {Qt::Key_NumLock, "CAP", "NUM", "SCRL"}, {Qt::Key_CapsLock, "", "NUM", "SCRL"},
        {Qt::Key_ScrollLock, "", "NUM", ""},     {Qt::Key_NumLock, "", "", ""},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.key);
        screen.key(p.key);
        EXPECT_EQ(pane(setup::kPaneCaps), p.caps);
        EXPECT_EQ(pane(setup::kPaneNum), p.num);
        EXPECT_EQ(pane(setup::kPaneScrl), p.scroll);
    }
    EXPECT_EQ(screen.text(company), "Ka");
    DestroyWindow(main);
    screen.settle();
}
