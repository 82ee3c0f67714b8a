// What the program waits on while a test arranged no answer for it (a
// message box, a modal dialog, a popup menu) fails the test, naming it, and
// is closed, instead of leaving the test to hang until ctest's timeout.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "desktoptest/look.h"
#include "desktoptest/screen.h"
#include "platform/commoncontrols.h"
#include "platform/menus.h"
#include "testsupport/begun.h"
#include "testsupport/spy.h"

namespace spy = testsupport::spy;
using desktoptest::Screen;

namespace {

using namespace std::chrono_literals;

// The fixture's guard: shorter than the tests' own, still well past the time
// a window manager on a busy machine takes to put a box on the screen.
constexpr std::chrono::milliseconds kGuard = 5s;

struct Unanswered : ::testing::Test {
    Screen screen;
    HWND dlg = nullptr;
    void SetUp() override {
        spy::reset();
        dlg = spy::open("desktoptests", 1000);
        ASSERT_NE(dlg, nullptr);
        ShowWindow(dlg, SW_SHOW);
        screen.settle();
        screen.setUnansweredAfter(kGuard);
    }
    void TearDown() override { DestroyWindow(dlg); }
};

}  // namespace

TEST_F(Unanswered, AWaitNobodyAnswersFailsNamingWhatWaitsAndEndsAsEscapeWould) {
    screen.setUnansweredAfter(300ms);  // nothing is to answer
    struct Case {
        const char* what;
        std::function<INT_PTR(HWND)> ask;
        const char* failure;
        INT_PTR answer;
    };
    const Case cases[] = {
        {"a notice", [](HWND owner) { return MessageBox(owner, "The city is saved.", "Cities", MB_OK); },
         "the message box \"Cities\": The city is saved.", IDOK},
        {"a question with Cancel",
         [](HWND owner) { return MessageBox(owner, "Save the city?", "Cities", MB_YESNOCANCEL); },
         "the message box \"Cities\": Save the city?", IDCANCEL},
        // Escape cannot end it: its default button does.
        {"a question without Cancel",
         [](HWND owner) { return MessageBox(owner, "Delete Moab?", "Delete City", MB_YESNO | MB_DEFBUTTON2); },
         "the message box \"Delete City\": Delete Moab?", IDNO},
        {"a modal dialog",
         [](HWND owner) {
             return DialogBoxParam(GetModuleHandle("desktoptests"), MAKEINTRESOURCE(1000), owner, spy::proc, 0);
         },
         "the modal dialog \"Cities\"", IDCANCEL},
        {"a popup menu",
         [](HWND owner) {
             HMENU popup = CreatePopupMenu();
             AppendMenu(popup, MF_STRING, 3060, "&Add");
             POINT at{20, 20};
             ClientToScreen(owner, &at);
             const INT_PTR chosen = TrackPopupMenu(popup, TPM_RETURNCMD, at.x, at.y, 0, owner, nullptr);
             DestroyMenu(popup);
             return chosen;
         },
         "the popup menu, which nothing answered", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        INT_PTR answer = -1;
        EXPECT_NONFATAL_FAILURE(answer = c.ask(dlg), c.failure);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST_F(Unanswered, AnAnswerTheTestArrangedComesFirstHoweverLongTheTestTakesBeforeIt) {
    // Input the test gives meanwhile, or a settle, starts the guard's time
    // again: the look settles for longer than the guard, then answers. The
    // first looks only wait, well within the guard.
    int looks = 0;
    std::chrono::steady_clock::time_point onScreen;
    desktoptest::Look answering(
        "the look answering the box late",
        [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !desktoptest::canBeClicked(box->buttons().value(0))) return false;
            if (++looks == 1) onScreen = std::chrono::steady_clock::now();
            if (looks < 5) return false;
            if (std::chrono::steady_clock::now() - onScreen < kGuard + 1s) {
                screen.settle();
                return false;
            }
            for (QAbstractButton* b : box->buttons())
                if (b->text().remove(u'&') == "No") QTest::mouseClick(b, Qt::LeftButton);
            return true;
        },
        desktoptest::kUntilEnded);
    EXPECT_EQ(MessageBox(dlg, "Keep the changes?", "Cities", MB_YESNO), IDNO);
    EXPECT_GT(looks, 5);
}

// A box a moment from being laid out (its buttons 0 pixels high, as a busy
// machine showed one) is answered once a person could click its button:
// a click before that would miss it, and the box would wait on.
TEST_F(Unanswered, AnAnsweringLookClicksTheButtonOnlyOnceItStandsOnTheScreen) {
    screen.setUnansweredAfter(desktoptest::kUnansweredAfter);
    // The box comes on the screen with its buttons squeezed flat; a look
    // gives them their height back after a while.
    struct Squeeze : QObject {
        bool eventFilter(QObject* o, QEvent* e) override {
            if (auto* box = qobject_cast<QMessageBox*>(o); box && e->type() == QEvent::Polish)
                for (QAbstractButton* b : box->buttons()) b->setMaximumHeight(0);
            return false;
        }
    } squeeze;
    qApp->installEventFilter(&squeeze);
    int flatTurns = 0;
    desktoptest::Look unsqueezing(
        "the look giving the buttons their height",
        [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || ++flatTurns < 20) return false;
            for (QAbstractButton* b : box->buttons()) b->setMaximumHeight(QWIDGETSIZE_MAX);
            return true;
        },
        desktoptest::kUntilEnded);
    INT_PTR answer = 0;
    const desktoptest::ShownBox shown =
        screen.answerBox("No", [&] { answer = MessageBox(dlg, "Keep the changes?", "Cities", MB_YESNO); });
    qApp->removeEventFilter(&squeeze);
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(shown.title, "Cities");
    EXPECT_GE(flatTurns, 20);
}

// A look, a wait or an answer a test began and left running fails that test
// when it ends, named, and is stopped there: it never answers a later test's
// box or dialog, nor fails a later test.
TEST_F(Unanswered, WhatATestLeftRunningFailsThatTestNamedAndIsStopped) {
    bool waitStopped = false, endedStopped = false;
    testsupport::Begun ended("a wait that ended", [&] { endedStopped = true; });
    ended.end();
    testsupport::Begun wait("a wait for the other desk", [&] { waitStopped = true; });
    desktoptest::Look scoped(
        "a box that never comes", [] { return false; }, desktoptest::kUntilEnded);
    int turns = 0;
    desktoptest::lookUntil("the print dialog", [&] { return ++turns < 0; });  // never done
    EXPECT_EQ(testsupport::stillBegun(),
              (std::vector<std::string>{"a wait for the other desk", "the look for a box that never comes",
                                        "the look for the print dialog"}));
    EXPECT_TRUE(scoped.looking());

    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        testsupport::stopWhatOutlivesTheTest();
    }
    std::vector<std::string> named;
    for (int i = 0; i < failures.size(); ++i) {
        const std::string message = failures.GetTestPartResult(i).message();
        named.push_back(message.substr(message.find('\n') + 1));  // after "Failed"
    }
    const std::string stopped = " was still running when the test ended; it is stopped";
    EXPECT_EQ(named, (std::vector<std::string>{"a wait for the other desk" + stopped,
                                               "the look for a box that never comes" + stopped,
                                               "the look for the print dialog" + stopped}));
    EXPECT_TRUE(waitStopped);
    EXPECT_FALSE(endedStopped);
    EXPECT_FALSE(scoped.looking());
    EXPECT_TRUE(testsupport::stillBegun().empty());
    // Qt's loop no longer turns the stopped looks.
    const int before = turns;
    screen.settle();
    EXPECT_EQ(turns, before);
}

// A look that is done, or ends with its scope, leaves nothing behind.
TEST_F(Unanswered, ALookDoneOrEndedLeavesNothingRunning) {
    bool answered = false;
    {
        desktoptest::Look answering(
            "the look answering the box",
            [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !desktoptest::canBeClicked(box->buttons().value(0))) return false;
                for (QAbstractButton* b : box->buttons())
                    if (b->text().remove(u'&') == "No") QTest::mouseClick(b, Qt::LeftButton);
                answered = true;
                return true;
            },
            desktoptest::kUntilEnded);
        EXPECT_EQ(MessageBox(dlg, "Keep the changes?", "Cities", MB_YESNO), IDNO);
        EXPECT_FALSE(answering.looking());
    }
    EXPECT_TRUE(answered);
    {
        desktoptest::Look waiting(
            "a box that never comes", [] { return false; }, desktoptest::kUntilEnded);
    }
    EXPECT_TRUE(testsupport::stillBegun().empty());
}
