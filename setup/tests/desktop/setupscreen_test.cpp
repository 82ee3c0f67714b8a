// Fendlow40 on the desktop: the frame, the setup guide and the settings
// dialog as Qt shows them, and a save made with the mouse and keys.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "brastow/brastowapp.h"
#include "desktoptest/look.h"
#include "desktoptest/parts.h"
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

// Each file of the profile's folder (the settings, the registry) with its bytes.
std::map<std::string, std::string> profileFiles() {
    std::map<std::string, std::string> files;
    const char* folder = std::getenv("XDG_CONFIG_HOME");
    if (!folder || !std::filesystem::exists(folder)) return files;
    for (const auto& f : std::filesystem::recursive_directory_iterator(folder)) {
        if (!f.is_regular_file()) continue;
        std::ifstream in(f.path(), std::ios::binary);
        files[f.path().string()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    return files;
}

// The shown top-level window of this caption, or null.
HWND shownWindow(const char* caption) {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char text[128] = {};
        GetWindowText(w, text, sizeof text);
        if (IsWindowVisible(w) && std::string(text) == caption) return w;
    }
    return nullptr;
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

// Every part of every control of the setup guide, the settings, the About
// box and the data source dialog, as shown and greyed whole: the program
// lives and nothing is saved.
TEST(EveryPartOfTheSetupDialogsApart, NoClickActsOrSavesASetting) {
    desktoptest::Screen screen;
    setup::CMainFrame* frame = startSetup(screen);
    ASSERT_NE(frame, nullptr);
    const HWND main = frame->m_hWnd;  // a closed frame has deleted itself
    const auto before = profileFiles();
    const int asked = screen.desktop().questionsAsked();
    desktoptest::Clicked clicked;
    int dialogs = 0;

    ASSERT_NE(frame->m_pQuickHelp, nullptr);
    const HWND guide = frame->m_pQuickHelp->m_hWnd;
    ASSERT_TRUE(screen.shown(guide));
    clicked += desktoptest::clickEveryPartGreyedAndNot(screen, guide, guide);
    ++dialogs;
    screen.click(GetDlgItem(guide, setup::guide::Close));

    const HWND settings = frame->m_hDlgSettings;
    ASSERT_TRUE(screen.shown(settings));
    clicked += desktoptest::clickEveryPartGreyedAndNot(screen, main, settings);
    ++dialogs;

    // A dialog swept once it can be clicked, then closed by `closeId`.
    const auto sweepOnceShown = [&](const char* what, const char* caption, int closeId, bool* swept) {
        desktoptest::lookUntil(what, [&, caption, closeId, swept] {
            const HWND dialog = shownWindow(caption);
            if (!dialog || !desktoptest::canBeClicked(screen.desktop().widget(dialog))) return false;
            clicked += desktoptest::clickEveryPartGreyedAndNot(screen, dialog, dialog);
            ++dialogs;
            *swept = true;
            screen.click(GetDlgItem(dialog, closeId));
            return true;
        });
    };
    bool about = false;
    sweepOnceShown("the About box", "About Vantorel", IDOK, &about);
    auto* bar = screen.widget(main)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    for (QAction* top : bar->actions()) {
        if (top->text().remove(u'&') != "Help") continue;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
        screen.settle();
        QMenu* menu = top->menu();
        ASSERT_TRUE(menu && menu->isVisible());
        for (QAction* item : menu->actions())
            if (item->text().remove(u'&').startsWith("About")) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
                screen.settle();
                break;
            }
    }
    EXPECT_TRUE(about);
    EXPECT_EQ(screen.desktop().questionsAsked(), asked) << "a click raised a message box";

    // The data sources to connect to, asked for by Set Database with "Connect
    // Request" ticked; its Cancel is told as a connection that failed.
    bool sources = false;
    sweepOnceShown("the data source dialog", "Connection String Request", IDCANCEL, &sources);
    screen.click(GetDlgItem(settings, setup::ctl::ConnectRequest));
    QStringList told;  // each box's title, answered with its OK
    {
        desktoptest::Look answering(
            "the look answering each box",
            [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !box->isVisible() || box->property("answered").toBool()) return false;
                QAbstractButton* ok = nullptr;
                for (QAbstractButton* b : box->buttons())
                    if (b->text().remove(u'&') == "OK") ok = b;
                if (!desktoptest::canBeClicked(ok)) return false;
                box->setProperty("answered", true);
                told << box->windowTitle();
                QTest::mouseClick(ok, Qt::LeftButton);
                return false;
            },
            desktoptest::kUntilEnded);
        screen.click(GetDlgItem(settings, setup::ctl::SetDatabase));
    }
    EXPECT_TRUE(sources);
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.first(), "New Connection Failed.");

    std::printf("clicked %d parts of %d controls in %d dialogs\n", clicked.parts, clicked.controls, dialogs);
    EXPECT_GT(clicked.controls, 20);
    EXPECT_TRUE(IsWindow(main));
    EXPECT_TRUE(profileFiles() == before) << "a setting was saved";
    DestroyWindow(main);
    screen.settle();
}
