// Messages and the window model: sent and posted messages, the pump, the
// tree of windows, geometry, visibility, enabling, focus and observers.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>

#include "platform/ui.h"
#include "testsupport/begun.h"
#include "testsupport/spy.h"

namespace spy = testsupport::spy;

using testsupport::Dialog;
using testsupport::TestDesktop;
using Log = std::vector<std::string>;

namespace {

// Drives windows through plain Win32 calls and checks what they were told and in which order. Most
// tests open a dialog through the spy, may set a handler in spy::handler(), and compare spy::log()
// with the commands they expect. Sent messages run inside the call, while posted ones wait for
// desk.pump() or a GetMessage loop. The tests of destruction, geometry and stacking use windows of
// a class of their own instead, whose procedure writes to a trail that outlives each test and so
// is cleared before use. The timer test stands apart from the fixture and runs the end-of-test
// cleanup by hand.
class Messages : public spy::Fixture {
protected:
};

TEST_F(Messages, PostedCommandArrivesAfterTheSentOnesWhenPumped) {
    HWND h = spy::open("windowtests", 1007);
    spy::handler() = [](HWND dlg, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
        // Only 1024 sets off more commands. The nested ones come back into this same handler, so
        // without the test on the id they would recurse.
        if (msg == WM_COMMAND && LOWORD(wp) == 1024) {
            // Posted before the two sends, yet handled after them: it stays queued until the pump.
            PostMessage(dlg, WM_COMMAND, 1092, 0);  // Refresh, after this command
            SendMessage(dlg, WM_COMMAND, 1050, 0);  // Select, at once
            SendMessage(dlg, WM_COMMAND, 1051, 0);
        }
        return TRUE;
    };
    SendMessage(h, WM_COMMAND, 1024, 0);
    // 1024 comes first although its handler sends the others, so the spy logs a message before it
    // calls the handler.
    EXPECT_EQ(spy::log(), (Log{spy::command(1024, 0), spy::command(1050, 0), spy::command(1051, 0)}));
    // The pump returns how many messages it handled: 1 for the posted command, then 0 from an
    // empty queue.
    EXPECT_EQ(desk.pump(), 1);
    EXPECT_EQ(spy::log().back(), spy::command(1092, 0));
    EXPECT_EQ(desk.pump(), 0);
}

TEST_F(Messages, SentMessagesNestAndSeeWhatTheInnerHandlerDid) {
    HWND h = spy::open("windowtests", 1007);
    // The start values tell failures apart: a final 0 means the outer command never ran, and -1
    // means it read the choice before the inner command had set it. Only 42 shows that SendMessage
    // returned after the inner handler finished.
    long chosen = -1;
    long seenAfterSelect = 0;
    spy::handler() = [&](HWND dlg, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
        if (msg != WM_COMMAND) return FALSE;
        if (LOWORD(wp) == 1050) chosen = 42;
        if (LOWORD(wp) == 1024) {
            SendMessage(dlg, WM_COMMAND, 1050, 0);
            seenAfterSelect = chosen;
        }
        return TRUE;
    };
    SendMessage(h, WM_COMMAND, 1024, 0);
    EXPECT_EQ(seenAfterSelect, 42);
}

TEST_F(Messages, ControlAndShiftAreHeldForTheKeysTheyCameWith) {
    HWND h = spy::open("windowtests", 1007);
    HWND edit = GetDlgItem(h, 1060);
    Log held;
    // The filter sees each message on its way through the pump, so the key state is read at the
    // moment that key is handled and not when it was put in.
    plat::ui::setMessageFilter([&](MSG& m) {
        if (m.message == WM_KEYDOWN) {
            std::string keys;
            // GetKeyState sets the top bit of a signed short for a key that is down, so "held"
            // reads as a negative number.
            if (GetKeyState(VK_CONTROL) < 0) keys += "ctrl ";
            if (GetKeyState(VK_SHIFT) < 0) keys += "shift ";
            held.push_back(keys + std::to_string(m.wParam));
        }
        // Hands the message on to the default translation, so the filter watches the keys without
        // swallowing them.
        return plat::ui::defaultPreTranslate(m);
    });
    plat::ui::input::key(edit, VK_TAB, MK_CONTROL);
    plat::ui::input::key(edit, VK_NEXT, MK_CONTROL | MK_SHIFT);
    plat::ui::input::key(edit, VK_END);
    desk.pump();
    // 9, 34 and 35 are VK_TAB, VK_NEXT and VK_END. The last entry has no prefix: the modifiers of
    // the second key must not stick to the third.
    EXPECT_EQ(held, (Log{"ctrl 9", "ctrl shift 34", "35"}));
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);  // nothing is held once the keys are gone
}

TEST_F(Messages, TheWindowUnderAPointPassesOverLabelsGroupBoxesAndTheListOfAClosedComboBox) {
    HWND h = spy::open("windowtests", 1007);
    // The point is taken by value because ClientToScreen converts it in place, and WindowFromPoint
    // wants screen coordinates.
    auto under = [](HWND hwnd, POINT client) {
        ClientToScreen(hwnd, &client);
        return WindowFromPoint(client);
    };
    auto middle = [&](HWND hwnd) {
        RECT r{};
        GetClientRect(hwnd, &r);
        return under(hwnd, POINT{r.right / 2, r.bottom / 2});
    };
    HWND states = GetDlgItem(h, 1010), city = GetDlgItem(h, 1060);
    EXPECT_EQ(under(states, POINT{10, 5}), states);
    EXPECT_EQ(middle(city), city);  // where the combo box's list would open
    // GW_CHILD gives the first child in the stacking order, here a label. A label lets the point
    // through, so the dialog behind it is the answer.
    EXPECT_EQ(middle(GetWindow(h, GW_CHILD)), h) << "a plain label";
    HWND group = CreateWindowEx(0, "Button", "Group", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 10, 200, 200, 60, h, nullptr,
                                nullptr, nullptr);
    HWND inside =
        CreateWindowEx(0, "Button", "In", WS_CHILD | WS_VISIBLE, 20, 220, 60, 24, h, nullptr, nullptr, nullptr);
    // Raises the group box above the button it surrounds. Otherwise the button would be found
    // simply for being in front, and nothing would show that the group box is passed over. The
    // zeros are ignored because of the two SWP flags.
    SetWindowPos(group, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(middle(inside), inside);
    // The button covers x 10 to 70 and y 20 to 44 of the group box, so (150, 40) hits the box
    // alone and falls through to the dialog.
    EXPECT_EQ(under(group, POINT{150, 40}), h);
}

TEST_F(Messages, PostedMessagesOfDestroyedWindowsAreDropped) {
    HWND h = spy::open("windowtests", 1007);
    // This post succeeds because the window is still alive; the message has to vanish from the
    // queue when the window is destroyed. The second post fails at once on the dead handle.
    EXPECT_TRUE(PostMessage(h, WM_COMMAND, 1092, 0));
    DestroyWindow(h);
    EXPECT_FALSE(PostMessage(h, WM_COMMAND, 1092, 0));
    desk.pump();
    EXPECT_EQ(spy::only("command 1092"), Log{});
}

TEST_F(Messages, OtherThreadsMayPost) {
    HWND h = spy::open("windowtests", 1007);
    // Joining before the pump makes sure the message is queued by then. The command itself is
    // handled here, in the thread that pumps.
    std::thread([h] { PostMessage(h, WM_COMMAND, 1092, 0); }).join();
    desk.pump();
    EXPECT_EQ(spy::log(), (Log{spy::command(1092, 0)}));
}

TEST_F(Messages, QuitEndsTheMessageLoop) {
    HWND h = spy::open("windowtests", 1007);
    PostMessage(h, WM_COMMAND, 1092, 0);
    // The quit is not an ordinary queue entry: GetMessage reports it once the posted messages are
    // used up, by returning 0 with the exit code in wParam.
    PostQuitMessage(3);
    MSG m{};
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));  // posted messages come before the quit
    EXPECT_EQ(m.message, WM_COMMAND);
    // GetMessage only fetches. The command reaches the dialog, and so the log checked at the end,
    // through this call.
    DispatchMessage(&m);
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    // With nothing queued and nothing due, a headless loop ends too.
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(spy::log(), (Log{spy::command(1092, 0)}));
}

// A window class that records the messages its windows receive.
std::vector<std::string>& trail() {
    // Built on first use and kept for the whole run, so entries of earlier tests remain until a
    // test clears them.
    static std::vector<std::string> t;
    return t;
}

// Notes destruction, sizes and moves, then lets DefWindowProc act on every message, so recording
// does not change how the windows behave. The name is read during the message itself, because a
// dead handle no longer has any text.
LRESULT recordingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY || msg == WM_NCDESTROY) {
        char name[32] = {};
        GetWindowText(h, name, sizeof name);
        trail().push_back(std::string(msg == WM_DESTROY ? "destroy " : "ncdestroy ") + name);
    }
    if (msg == WM_SIZE) trail().push_back("size " + std::to_string(LOWORD(lp)) + "x" + std::to_string(HIWORD(lp)));
    // LOWORD and HIWORD are unsigned, so a position of -1 would be written as 65535. The tests
    // keep to positions that are not negative.
    if (msg == WM_MOVE) trail().push_back("move " + std::to_string(LOWORD(lp)) + "," + std::to_string(HIWORD(lp)));
    return DefWindowProc(h, msg, wp, lp);
}

HWND make(const char* name, DWORD style, HWND parent, int x = 0, int y = 0, int w = 100, int h = 50, DWORD ex = 0) {
    static bool registered = false;
    // The class is registered by the first call and kept for later ones, since registering the
    // same name twice fails. If registering fails the flag stays false, and the next call tries
    // again.
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = recordingProc;
        wc.lpszClassName = "Recording";
        registered = RegisterClass(&wc) != 0;
    }
    return CreateWindowEx(ex, "Recording", name, style, x, y, w, h, parent, nullptr, nullptr, nullptr);
}

TEST_F(Messages, DestroyingGoesParentFirstAndHandlesStayDead) {
    trail().clear();
    HWND top = make("top", WS_OVERLAPPED, nullptr);
    HWND child = make("child", WS_CHILD, top);
    HWND grandchild = make("grandchild", WS_CHILD, child);
    // Drops the size and move entries that making the three windows left behind.
    trail().clear();
    EXPECT_TRUE(DestroyWindow(top));
    // WM_DESTROY travels down from the parent, while WM_NCDESTROY comes on the way back up, so the
    // parent is the last to go.
    EXPECT_EQ(trail(), (std::vector<std::string>{"destroy top", "destroy child", "destroy grandchild",
                                                 "ncdestroy grandchild", "ncdestroy child", "ncdestroy top"}));
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(grandchild));
    EXPECT_FALSE(DestroyWindow(child));
    // A new window must not get an old handle value, or code still holding a dead handle would
    // reach a stranger.
    HWND again = make("again", WS_OVERLAPPED, nullptr);
    EXPECT_NE(again, top);
    EXPECT_NE(again, child);
    EXPECT_EQ(GetWindowTextLength(top), 0);  // a dead handle answers nothing
}

TEST_F(Messages, MovingAndSizingTellTheWindow) {
    HWND parent = make("parent", WS_OVERLAPPED | WS_VISIBLE, nullptr, 10, 10, 400, 300);
    trail().clear();
    // The one-pixel border takes 2 from each dimension, so 102 by 52 outside gives a client area
    // of 100 by 50, and its corner lies at (5+1, 6+1).
    HWND child = make("child", WS_CHILD | WS_VISIBLE | WS_BORDER, parent, 5, 6, 102, 52);
    EXPECT_EQ(trail(), (std::vector<std::string>{"size 100x50", "move 6,7"}));  // the client area's corner
    trail().clear();
    SetWindowPos(child, nullptr, 2, 27, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Same place, new size, so only a size message follows. The call before it changed the place
    // alone and gave only the move to (2+1, 27+1).
    MoveWindow(child, 2, 27, 202, 102, TRUE);
    EXPECT_EQ(trail(), (std::vector<std::string>{"move 3,28", "size 200x100"}));
    RECT client{}, window{};
    GetClientRect(child, &client);
    GetWindowRect(child, &window);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    POINT origin{0, 0};
    // Taking the parent's client corner on the screen as the base keeps the check independent of
    // the parent's own frame.
    ClientToScreen(parent, &origin);
    EXPECT_EQ(window.left, origin.x + 2);
    EXPECT_EQ(window.top, origin.y + 27);
}

// Top-level windows with WS_EX_TOPMOST stay in front of the others: a
// window made, brought to the top or put after one of them goes behind them.
TEST_F(Messages, TopmostWindowsStayInFrontOfTheOthers) {
    auto top = [](const char* name) { return make(name, WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 100, 100); };
    HWND page = top("page"), running = top("running");
    // Walks the top-level windows from front to back and joins their names. Windows without a name
    // are skipped, so they cannot disturb the comparison.
    auto order = [] {
        std::string out;
        for (HWND t = GetTopWindow(nullptr); t; t = GetWindow(t, GW_HWNDNEXT)) {
            char name[32] = {};
            GetWindowText(t, name, sizeof name);
            if (name[0]) out += std::string(out.empty() ? "" : " ") + name;
        }
        return out;
    };
    EXPECT_EQ(order(), "running page");
    SetWindowPos(running, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(GetWindowLong(running, GWL_EXSTYLE) & WS_EX_TOPMOST);
    HWND dialog = top("dialog");
    EXPECT_EQ(order(), "running dialog page") << "made after it";
    BringWindowToTop(page);
    EXPECT_EQ(order(), "running page dialog");
    SetWindowPos(dialog, running, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(order(), "running dialog page") << "put after it";
    HWND box = make("box", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 50, 50, WS_EX_TOPMOST);
    EXPECT_EQ(order(), "box running dialog page") << "made topmost: in front of all";
    // The order does not change here, so it cannot show that the flag is gone. The next step does:
    // page, when raised, now passes running but still stops behind box.
    SetWindowPos(running, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(order(), "box running dialog page") << "no longer topmost: first of the others";
    BringWindowToTop(page);
    EXPECT_EQ(order(), "box page running dialog");
    // The point lies inside all four windows, so the answer depends on the stacking order alone.
    POINT inside{20, 20};
    EXPECT_EQ(WindowFromPoint(inside), box);
}

TEST_F(Messages, VisibilityEnablingAndFocus) {
    Dialog d(spy::open("windowtests", 1007));
    HWND name = d.control(1060);
    // ShowWindow returns whether the window was visible before, not whether the call worked.
    EXPECT_TRUE(ShowWindow(name, SW_HIDE));  // it was visible
    EXPECT_FALSE(ShowWindow(name, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(name));
    ShowWindow(name, SW_SHOWNORMAL);

    // Focus leaves a control that is hidden or disabled.
    SetFocus(name);
    EXPECT_EQ(GetFocus(), name);
    ShowWindow(name, SW_HIDE);
    EXPECT_NE(GetFocus(), name);
    ShowWindow(name, SW_SHOW);
    SetFocus(name);
    // EnableWindow returns whether the window was disabled before, so the first call gives FALSE
    // and the repeat TRUE.
    EXPECT_FALSE(EnableWindow(name, FALSE));  // was enabled
    EXPECT_TRUE(EnableWindow(name, FALSE));   // was disabled
    EXPECT_EQ(GetFocus(), nullptr);
    // A hidden dialog hides its controls from the user, not their own flags.
    ShowWindow(d.hwnd(), SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(d.control(1024)));
    EXPECT_TRUE(d.visible(1024));
}

TEST_F(Messages, GetDlgItemIntReadsAsWindowsDoes) {
    HWND h = spy::open("windowtests", 1000);
    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL ok;
    };
    // The limits are the largest UINT, 4294967295, and one past the largest int, 2147483648.
    // Failure also gives 0, which could be a real value, so only the flag tells the two apart.
    const Case cases[] = {
        {"42", FALSE, 42, TRUE},
        {"  42  ", FALSE, 42, TRUE},
        {"", FALSE, 0, FALSE},
        {"4x", FALSE, 0, FALSE},
        {"-5", FALSE, 0, FALSE},
        {"-5", TRUE, static_cast<UINT>(-5), TRUE},
        {"4294967295", FALSE, 4294967295u, TRUE},
        {"4294967296", FALSE, 0, FALSE},
        {"2147483648", TRUE, 0, FALSE},
        {"abc", TRUE, 0, FALSE},
    };
    for (const auto& c : cases) {
        SetDlgItemText(h, 1016, c.text);
        // Neither TRUE nor FALSE, so a call that leaves the flag unwritten fails the check.
        BOOL ok = -1;
        EXPECT_EQ(GetDlgItemInt(h, 1016, &ok, c.isSigned), c.value) << '"' << c.text << '"';
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
    }
    // With the signed flag the bits are written as -3; read as unsigned they would be 4294967293.
    SetDlgItemInt(h, 1016, static_cast<UINT>(-3), TRUE);
    EXPECT_EQ(Dialog(h).text(1016), "-3");
}

TEST_F(Messages, TextReadsAreBoundedByTheBuffer) {
    HWND h = spy::open("windowtests", 1007);
    SetDlgItemText(h, 1060, "Saint George of the Desert");
    // One byte longer than the size passed below. The fill of 'x' makes a write past that size
    // show up in buf[24].
    char buf[25];
    std::fill(std::begin(buf), std::end(buf), 'x');
    EXPECT_EQ(GetDlgItemText(h, 1060, buf, 24), 23u);  // at most 23 characters and the terminator
    EXPECT_EQ(std::string(buf), "Saint George of the Des");
    EXPECT_EQ(buf[24], 'x');
    // A control that does not exist gives length 0 and still empties the buffer, so old text is
    // not mistaken for an answer.
    EXPECT_EQ(GetDlgItemText(h, 9999, buf, 24), 0u);
    EXPECT_EQ(buf[0], '\0');
}

TEST_F(Messages, FontsAreKeptAsGiven) {
    HWND h = spy::open("windowtests", 1007);
    // The handle is just a number, so the control must hand back the value it was given without
    // looking behind it.
    auto font = reinterpret_cast<HFONT>(static_cast<uintptr_t>(0x1234));
    SendDlgItemMessage(h, 1061, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessage(h, 1061, WM_GETFONT, 0, 0)), font);
}

TEST_F(Messages, ObserversHearOfTheModel) {
    struct Watch : plat::ui::Observer {
        std::vector<std::string> seen;
        void windowCreated(HWND) override { seen.push_back("created"); }
        void windowDestroyed(HWND) override { seen.push_back("destroyed"); }
        void windowChanged(HWND, unsigned what) override {
            // One change may carry several flags, so each is tested on its own.
            if (what & plat::ui::Text) seen.push_back("text");
            if (what & plat::ui::Contents) seen.push_back("contents");
            if (what & plat::ui::Visibility) seen.push_back("visibility");
        }
    } watch;
    // The observer is a local registered by address, so it has to be removed before the test
    // returns. Keep ASSERT checks out of the steps in between: they return early and would skip
    // the removal.
    plat::ui::addObserver(&watch);
    HWND list = CreateWindowEx(0, "ListBox", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    SetWindowText(list, "named");
    ShowWindow(list, SW_SHOW);
    DestroyWindow(list);
    plat::ui::removeObserver(&watch);
    // Exactly one entry for each of the five calls, in their order.
    EXPECT_EQ(watch.seen, (std::vector<std::string>{"created", "contents", "text", "visibility", "destroyed"}));
}

}  // namespace

// A timer a test left set would fire in a later test's pump: the test that
// left it fails when it ends, each timer named by its window, and every one
// is killed with the desktop. One killed before the end is no failure.
TEST(TimersLeft, ATimerStillSetWhenTheTestEndsFailsItNamedAndIsKilled) {
    HWND clock = CreateWindow("STATIC", "Clock", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(clock, nullptr);
    ASSERT_EQ(SetTimer(clock, 7, 1000, nullptr), 7u);
    // Killed again at once, so it must be missing from the failures below, while timer 7 is named.
    ASSERT_EQ(SetTimer(clock, 8, 1000, nullptr), 8u);
    ASSERT_TRUE(KillTimer(clock, 8));
    // Without a window the system picks the timer's number, so the expected text is built from the
    // returned value.
    const UINT_PTR own = SetTimer(nullptr, 0, 500, [](HWND, UINT, UINT_PTR, DWORD) {});
    ASSERT_NE(own, 0u);

    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // Run by hand while the reporter is in place, so the failures it raises land in the array
        // and do not fail this test.
        testsupport::stopWhatOutlivesTheTest();
    }
    Log named;
    for (int i = 0; i < failures.size(); ++i) {
        const std::string message = failures.GetTestPartResult(i).message();
        // If a message had no line break, find would give npos, and npos + 1 wraps to 0, which
        // keeps the whole text.
        named.push_back(message.substr(message.find('\n') + 1));  // after "Failed"
    }
    const std::string killed = " was still set when the test ended; it is killed";
    EXPECT_EQ(named, (Log{"timer 7 of window Static \"Clock\"" + killed,
                          "timer " + std::to_string(own) + " of a thread's" + killed}));
    EXPECT_TRUE(plat::ui::timersSet().empty());
    // The cleanup destroys the window too, not just its timers.
    EXPECT_FALSE(IsWindow(clock));
    // Nothing left: a second look finds nothing to fail.
    {
        ::testing::TestPartResultArray none;
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &none);
        testsupport::stopWhatOutlivesTheTest();
        EXPECT_EQ(none.size(), 0);
    }
}
