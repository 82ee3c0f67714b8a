// kestrane40's main window on the desktop: its menus as Qt shows them, books
// opened from the Books menu with the mouse, commands reaching the book on
// view, and a picture of the window.
#include <gtest/gtest.h>

#include <QImage>
#include <QMenuBar>
#include <QTabBar>

#include "../support/fakebook.h"
#include "support/hostscreen.h"

using hosttest::calls;
using hosttest::HostOnScreen;

TEST(MainWindowOnScreen, OpensBooksFromTheMenuAndHandsTheBookOnViewItsCommands) {
    calls().clear();
    HostOnScreen host(hosttest::table());
    QWidget* window = host.screen.widget(*host.frame);
    EXPECT_EQ(window->windowTitle(), "Vantorel");
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList titles;
    for (QAction* a : bar->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Books"}));

    host.chooseMenu("Books", "Reports");
    host.chooseMenu("Edit", "Copy");
    EXPECT_EQ(calls().back(), "report copy");
    // The report book's tab window is on view; the data book's is not.
    QStringList visibleTabs;
    for (QTabBar* tabs : window->findChildren<QTabBar*>())
        if (tabs->isVisible()) visibleTabs << tabs->tabText(0);
    EXPECT_EQ(visibleTabs, QStringList{"report"});

    std::string png = host.screen.grab(*host.frame, "mainwindow.png");
    QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.size(), window->size());
}

TEST(MainWindowOnScreen, ExitFromTheFileMenuEndsTheProgram) {
    calls().clear();
    HostOnScreen host(hosttest::table());
    host.chooseMenu("File", "Exit");
    EXPECT_FALSE(IsWindow(*host.frame));
    EXPECT_EQ(calls().back(), "data deleted");
    MSG m{};
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
}
