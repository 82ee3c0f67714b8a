// The tests' wait for the window manager: once it returns, what the program
// asked of the manager is done on the X server, with no turn of Qt's loop
// between. Runs where a window manager manages the screen (the desktop tests'
// second pass); elsewhere there is no manager to wait for.
#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <memory>
#include <string>

#include "desktoptest/screen.h"
#include "desktoptest/windowsystem.h"

using desktoptest::Screen;

namespace {

struct Probe {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    explicit Probe(const char* title, int x) {
        window->setWindowTitle(title);
        window->setGeometry(x, 100, 200, 120);
    }
};

}  // namespace

// A window shown and one made active after it: each has the keyboard on the
// X server as soon as the wait returns.
TEST(WindowManagerOnScreen, WhatTheProgramAskedIsDoneWhenTheWaitReturns) {
    Screen screen;
    if (!desktoptest::waitForWindowManager()) GTEST_SKIP() << "no window manager manages this screen";
    Probe first("First probe", 100), second("Second probe", 400);
    first.window->show();
    first.window->activateWindow();
    ASSERT_TRUE(desktoptest::waitForWindowManager());
    EXPECT_NE(desktoptest::whereTheKeyboardIs().find("the X focus on \"First probe\""), std::string::npos)
        << desktoptest::whereTheKeyboardIs();
    second.window->show();
    second.window->activateWindow();
    ASSERT_TRUE(desktoptest::waitForWindowManager());
    EXPECT_NE(desktoptest::whereTheKeyboardIs().find("the X focus on \"Second probe\""), std::string::npos)
        << desktoptest::whereTheKeyboardIs();
    // Qt asks the manager to activate a window it knows to be mapped.
    screen.settle();
    first.window->activateWindow();
    ASSERT_TRUE(desktoptest::waitForWindowManager());
    EXPECT_NE(desktoptest::whereTheKeyboardIs().find("the X focus on \"First probe\""), std::string::npos)
        << desktoptest::whereTheKeyboardIs();
}

// Once the window system has done what it was asked, what it says stays: the
// window with the keyboard, and none once that is hidden; a point on the
// window manager's frame of a window (its title bar) finds none of the
// program's widgets, the window's middle the window. Offscreen, Qt's word.
TEST(WindowManagerOnScreen, AtRestTheWindowSystemSaysWhereTheKeyboardAndAPointAre) {
    Screen screen;
    Probe first("First probe", 100);
    first.window->show();
    first.window->activateWindow();
    screen.settle();
    EXPECT_EQ(desktoptest::keyboardWindowAtRest(), first.window.get()) << desktoptest::whereTheKeyboardIs();
    const QRect frame = first.window->frameGeometry(), inside = first.window->geometry();
    EXPECT_EQ(desktoptest::shownAt(inside.center()), first.window.get());
    if (inside.top() > frame.top())
        EXPECT_EQ(desktoptest::shownAt(QPoint(inside.center().x(), (frame.top() + inside.top()) / 2)), nullptr);
    first.window->hide();
    screen.settle();
    EXPECT_EQ(desktoptest::keyboardWindowAtRest(), nullptr) << desktoptest::whereTheKeyboardIs();
}
