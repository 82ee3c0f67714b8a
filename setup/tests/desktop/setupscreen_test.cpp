// Fendlow40 on the desktop: the frame, the setup guide and the settings
// dialog as Qt shows them, and a save made with the mouse and keys.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QWidget>

#include "brastow/brastowapp.h"
#include "desktoptest/screen.h"
#include "platform/paths.h"
#include "setup/setup.h"

TEST(SetupOnScreen, ShowsTheFrameAndTheSettingsAndSavesThem) {
    plat::drives::setFreeBytes('C', 500ull * 1048576);
    desktoptest::Screen screen;
    setup::CMainFrame* frame = setup::start("/opt/kestrane/bin/Fendlow40");
    ASSERT_NE(frame, nullptr);
    screen.settle();
    QWidget* window = screen.widget(frame->m_hWnd);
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
    EXPECT_TRUE(IsWindow(frame->m_hWnd));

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
    screen.grab(frame->m_hWnd, "fendlow40.png");
    frame->DestroyWindow();
    screen.settle();
}
