// The menu bar's keys as a person meets them: whenever the bar holds the
// keys (after Alt or F10 alone, after a menu closed with one Escape) the
// title they are on shows chosen, and one more Escape gives them back to the
// field in use; after a box opened from a menu by the keyboard and closed,
// the keys are the field's at once (Tab moves on, no Escape first).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <functional>
#include <string>

#include "support/hostscreen.h"

using hosttest::HostOnScreen;

namespace menukeys {

// A key as the keyboard gives it: to the widget with Qt's focus.
void press(HostOnScreen& host, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(to, nullptr);
    QTest::keyClick(to, key, modifiers);
    host.screen.settle();
}

QMenuBar* barOf(HostOnScreen& host) { return host.screen.widget(host.window)->findChild<QMenuBar*>(); }

// The picture of the bar's first title, as the screen shows it now.
QImage firstTitle(QMenuBar* bar) { return bar->grab(bar->actionGeometry(bar->actions().value(0))).toImage(); }

struct Holding {
    const char* name;
    std::function<void(HostOnScreen&)> keys;
};

const Holding kHoldings[] = {
    {"Alt", [](HostOnScreen& host) { press(host, Qt::Key_Alt); }},
    {"F10", [](HostOnScreen& host) { press(host, Qt::Key_F10); }},
    {"a menu closed with Escape",
     [](HostOnScreen& host) {
         press(host, Qt::Key_F, Qt::AltModifier);
         ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "Alt+F opened no menu";
         QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
         host.screen.settle();
     }},
};

TEST(MenuKeysOnScreen, TheBarHoldingTheKeysShowsItsTitleChosenAndOneEscapeGivesThemBack) {
    HostOnScreen host;
    host.clickTab("User Shares");
    const HWND field = host.control(1020);
    host.screen.click(field);
    QMenuBar* bar = barOf(host);
    ASSERT_NE(bar, nullptr);
    const QImage idle = firstTitle(bar);
    for (const Holding& holding : kHoldings) {
        SCOPED_TRACE(holding.name);
        holding.keys(host);
        EXPECT_EQ(QApplication::focusWidget(), bar) << "the bar does not hold the keys";
        EXPECT_NE(firstTitle(bar), idle) << "the bar holds the keys with nothing shown chosen";
        press(host, Qt::Key_Escape);
        EXPECT_NE(QApplication::focusWidget(), bar);
        EXPECT_EQ(firstTitle(bar), idle);
        EXPECT_EQ(GetFocus(), field);
        press(host, Qt::Key_Tab);
        EXPECT_NE(GetFocus(), field) << "Tab did not move on from the field";
        press(host, Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(GetFocus(), field);
    }
}

// File > Print with the keys (a box: nothing to print), the menu opened by
// Alt+F or by Alt and then F, the box closed with Enter or Escape: Tab moves
// on from the field at once.
TEST(MenuKeysOnScreen, AfterABoxOpenedFromAMenuTheKeysAreTheFieldsAtOnce) {
    HostOnScreen host;
    host.clickTab("User Shares");
    const HWND field = host.control(1020);
    for (const bool altThenF : {false, true}) {
        for (Qt::Key closing : {Qt::Key_Return, Qt::Key_Escape}) {
            SCOPED_TRACE(std::string(altThenF ? "Alt, F" : "Alt+F") +
                         (closing == Qt::Key_Return ? ", Enter" : ", Escape"));
            host.screen.click(field);
            if (altThenF) {
                press(host, Qt::Key_Alt);
                press(host, Qt::Key_F);
            } else {
                press(host, Qt::Key_F, Qt::AltModifier);
            }
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "Alt+F opened no menu";
            hosttest::once(
                "the Print box", [] { return QApplication::activeModalWidget() != nullptr; },
                [closing] { QTest::keyClick(QApplication::activeModalWidget(), closing); });
            QTest::keyClick(menu, Qt::Key_P);
            host.screen.settle();
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            EXPECT_NE(QApplication::focusWidget(), barOf(host)) << "the bar kept the keys";
            ASSERT_EQ(GetFocus(), field);
            press(host, Qt::Key_Tab);
            EXPECT_NE(GetFocus(), field) << "Tab did not move on from the field";
        }
    }
}

// Books > Remote File Management... with the keys (a dialog over the main
// window), closed with Escape: the field has the keys at once.
TEST(MenuKeysOnScreen, AfterADialogOpenedFromAMenuTheKeysAreTheFieldsAtOnce) {
    HostOnScreen host;
    host.clickTab("User Shares");
    const HWND field = host.control(1020);
    host.screen.click(field);
    press(host, Qt::Key_B, Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "Alt+B opened no menu";
    bool opened = false;
    hosttest::once(
        "the remote file dialog",
        [&] {
            const HWND active = GetActiveWindow();
            return active && active != host.window && IsWindowVisible(active);
        },
        [&] {
            opened = true;
            press(host, Qt::Key_Escape);
        });
    QTest::keyClick(menu, Qt::Key_F);
    host.screen.settle();
    EXPECT_TRUE(opened);
    EXPECT_EQ(GetActiveWindow(), host.window);
    EXPECT_NE(QApplication::focusWidget(), barOf(host)) << "the bar kept the keys";
    press(host, Qt::Key_Tab);
    EXPECT_NE(GetFocus(), field) << "Tab did not move on from the field";
}

}  // namespace menukeys
