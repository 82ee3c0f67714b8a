// A long run on the window's thread: quiet for its first second, then a
// "Running" window over its owner saying how far it is, whose Cancel a person
// can click; the run hears it at its next step, and the held windows come back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "brastow/runprogress.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "platform/ui.h"
#include "testsupport/desktop.h"

namespace {

HWND running() {
    for (HWND t = GetTopWindow(nullptr); t; t = GetWindow(t, GW_HWNDNEXT)) {
        char text[64] = {};
        GetWindowText(t, text, sizeof text);
        if (IsWindowVisible(t) && std::string(text) == "Running") return t;
    }
    return nullptr;
}

std::string textOf(HWND window, int id) {
    char text[128] = {};
    GetDlgItemText(window, id, text, sizeof text);
    return text;
}

class RunProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::clock::setFixed(plat::clock::localMillis(2026, 3, 2));
        owner = CreateWindowEx(0, "Static", "Assessments", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr,
                               nullptr, nullptr);
    }
    void TearDown() override {
        DestroyWindow(owner);
        plat::clock::useReal();
    }
    HWND owner = nullptr;
};

// A second into the run: Running up with its Cancel, which is given (null
// when Running is not up: the caller's ASSERT fails).
HWND cancelASecondIn(RunProgress& progress, LONG done, LONG total) {
    plat::clock::advance(1000);
    if (!progress.at(done, total)) return nullptr;
    HWND window = running();
    return window ? GetDlgItem(window, IDCANCEL) : nullptr;
}

TEST_F(RunProgressTest, AfterASecondARunningWindowSaysHowFarAndItsCancelStopsTheRun) {
    std::string shown;
    {
        RunProgress progress(
            {owner}, [&](const CString& text) { shown = text.str(); }, "Holder");
        for (LONG holder = 1; holder <= 99; ++holder) {
            plat::clock::advance(10);
            ASSERT_TRUE(progress.at(holder, 5000));
        }
        EXPECT_FALSE(IsWindowEnabled(owner)) << "the owner takes no input during the run";
        EXPECT_EQ(running(), nullptr) << "a run under a second shows no window";
        EXPECT_EQ(shown, "");

        plat::clock::advance(10);
        ASSERT_TRUE(progress.at(1234, 5000));
        HWND window = running();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(textOf(window, RunningWindow::kText), "Holder 1,234 of 5,000");
        EXPECT_EQ(shown, "Holder 1,234 of 5,000");
        EXPECT_EQ(GetWindow(window, GW_OWNER), owner);

        // A person clicks Cancel where it is; the next step of the run hears it.
        HWND cancel = GetDlgItem(window, IDCANCEL);
        plat::ui::input::click(cancel, testsupport::itemCenter(cancel, -1));
        plat::clock::advance(10);
        EXPECT_FALSE(progress.at(1235, 5000));
        EXPECT_TRUE(progress.cancelled());
        EXPECT_EQ(textOf(window, RunningWindow::kText), "Cancelling...");
        EXPECT_FALSE(IsWindowEnabled(cancel));
        plat::clock::advance(1);
        EXPECT_FALSE(progress.at(1236, 5000)) << "a cancel holds between steps too";
    }
    EXPECT_EQ(running(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// What the page read before its run (the payments looked up at the press)
// counts towards the run's second: Running comes a second after the press.
// A run holds the windows its owner owns too (a modeless dialog, and one
// that dialog owns), not a window of its own; each comes back as it was.
TEST_F(RunProgressTest, TheWindowsTheOwnerOwnsTakeNoInputDuringTheRun) {
    const auto window = [](const char* caption, HWND owner) {
        return CreateWindowEx(0, "Static", caption, WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, owner, nullptr, nullptr,
                              nullptr);
    };
    HWND dialog = window("Meter Volume Disbursements", owner), list = window("Transfer List", dialog);
    HWND disabled = window("Already off", owner), hidden = window("Hidden", owner), apart = window("Apart", nullptr);
    EnableWindow(disabled, FALSE);
    ShowWindow(hidden, SW_HIDE);
    {
        RunProgress progress({owner}, nullptr, "Holder");
        plat::clock::advance(10);
        ASSERT_TRUE(progress.at(1, 10));
        for (HWND w : {owner, dialog, list, disabled}) EXPECT_FALSE(IsWindowEnabled(w)) << w;
        EXPECT_TRUE(IsWindowEnabled(hidden));
        EXPECT_TRUE(IsWindowEnabled(apart));
    }
    for (HWND w : {owner, dialog, list, hidden, apart}) EXPECT_TRUE(IsWindowEnabled(w)) << w;
    EXPECT_FALSE(IsWindowEnabled(disabled));
    for (HWND w : {list, dialog, disabled, hidden, apart}) DestroyWindow(w);
}

TEST_F(RunProgressTest, ThePagesReadsBeforeTheRunCountTowardsItsSecond) {
    const int64_t pressed = plat::clock::nowMillis();
    plat::clock::advance(600);
    RunProgress progress({owner}, nullptr, "Bill", pressed);
    plat::clock::advance(390);
    ASSERT_TRUE(progress.at(1, 2));
    EXPECT_EQ(running(), nullptr);
    plat::clock::advance(10);
    ASSERT_TRUE(progress.at(2, 2));
    ASSERT_NE(running(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(running(), IDCANCEL)));
}

// Escape in the window cancels as the button does; a run that ends before
// anyone answers leaves nothing behind.
TEST_F(RunProgressTest, EscapeCancelsAndARunThatEndsTakesItsWindowAway) {
    {
        RunProgress progress({owner}, nullptr, "Row");
        plat::clock::advance(1000);
        ASSERT_TRUE(progress.at(1, 2));
        ASSERT_NE(running(), nullptr);
        EXPECT_EQ(textOf(running(), RunningWindow::kText), "Row 1 of 2");
    }
    EXPECT_EQ(running(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));

    RunProgress progress({owner}, nullptr, "Bill");
    plat::clock::advance(1000);
    ASSERT_TRUE(progress.at(1, 2));
    HWND window = running();
    ASSERT_NE(window, nullptr);
    plat::ui::input::key(GetDlgItem(window, IDCANCEL), VK_ESCAPE);
    plat::clock::advance(10);
    EXPECT_FALSE(progress.at(2, 2));
}

// The run is its thread's database beat: a read before the run's first step
// (here the beat a long loop asks) shows the window after a second, saying
// the run is reading; its Cancel stops the read, and the run's failure is
// then taken as cancelled.
TEST_F(RunProgressTest, TheRunsReadsAskItTooAndACancelThereMakesTheRunCancelled) {
    auto readOn = [] {
        bool on = true;
        for (int i = 0; i < plat::db::Statement::kRowsPerLook; ++i) on = plat::db::runBeat();
        return on;
    };
    {
        RunProgress progress({owner}, nullptr, "Holder");
        plat::clock::advance(999);
        ASSERT_TRUE(readOn());
        EXPECT_EQ(running(), nullptr);
        EXPECT_FALSE(IsWindowEnabled(owner));
        plat::clock::advance(10);
        ASSERT_TRUE(readOn());
        HWND window = running();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(textOf(window, RunningWindow::kText), "Reading...");
        EXPECT_EQ(progress.result(E_FAIL), E_FAIL) << "a failure before any Cancel stays one";

        HWND cancel = GetDlgItem(window, IDCANCEL);
        plat::ui::input::click(cancel, testsupport::itemCenter(cancel, -1));
        plat::clock::advance(10);
        EXPECT_FALSE(readOn());
        EXPECT_EQ(progress.result(E_FAIL), E_ABORT);
        EXPECT_EQ(progress.result(0), 0) << "a run that ended whole stays whole";
    }
    EXPECT_TRUE(plat::db::runBeat()) << "no beat once the run is over";
    EXPECT_EQ(running(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// Once cancelled, what the run still does before it ends (its reads
// answered false, a statement winding down) keeps the windows answered: the
// Running window saying "Cancelling..." is painted while it waits.
int g_ticks = 0;
void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) { ++g_ticks; }

TEST_F(RunProgressTest, ACancelledRunKeepsItsWindowsAnsweredUntilItEnds) {
    RunProgress progress({owner}, nullptr, "Holder");
    HWND cancel = cancelASecondIn(progress, 1, 2);
    ASSERT_NE(cancel, nullptr);
    HWND window = running();
    plat::ui::input::click(cancel, testsupport::itemCenter(cancel, -1));
    plat::clock::advance(10);
    ASSERT_FALSE(plat::db::runBeatNow());
    EXPECT_EQ(textOf(window, RunningWindow::kText), "Cancelling...");

    g_ticks = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, tick);
    for (int look = 0; look < 3; ++look) {
        plat::clock::advance(10);
        EXPECT_FALSE(plat::db::runBeatNow());
    }
    KillTimer(nullptr, timer);
    EXPECT_EQ(g_ticks, 3);
}

// Past its commit a run's page still works under the Running window (a
// pause, a list filled again), whether the window came before the commit or
// only after it: it says so and offers no Cancel; a click, Escape, Enter or
// the close box there stops nothing, and the pause is waited whole with the
// windows answered. The focus is the press's, and where the page puts it
// then stays.
TEST_F(RunProgressTest, PastTheCommitRunningStaysUpAndNothingCancelsTheRest) {
    HWND button =
        CreateWindowEx(0, "Button", "Create", WS_CHILD | WS_VISIBLE, 10, 10, 80, 24, owner, nullptr, nullptr, nullptr);
    HWND list =
        CreateWindowEx(0, "ListBox", "", WS_CHILD | WS_VISIBLE, 10, 40, 80, 80, owner, nullptr, nullptr, nullptr);
    const struct Case {
        const char* what;
        int64_t beforeCommit;  // of the clock
        bool pagePlacesFocus;
    } cases[] = {
        {"Running up before the commit", 1000, false},
        {"Running only after the commit", 500, false},
        {"the page puts the focus on its list", 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFocus(button);
        {
            RunProgress progress({owner}, nullptr, "Entity");
            plat::clock::advance(c.beforeCommit);
            ASSERT_TRUE(progress.at(2, 2));
            progress.committed();
            EXPECT_EQ(GetFocus(), button);
            plat::clock::advance(1000);
            ASSERT_TRUE(plat::db::runBeatNow());
            HWND window = running();
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(textOf(window, RunningWindow::kText), RunProgress::kFinishing);
            HWND cancel = GetDlgItem(window, IDCANCEL);
            EXPECT_FALSE(IsWindowEnabled(cancel));
            plat::ui::input::click(cancel, testsupport::itemCenter(cancel, -1));
            for (WPARAM id : {IDCANCEL, IDOK}) SendMessage(window, WM_COMMAND, id, 0);
            SendMessage(window, WM_SYSCOMMAND, 0xF060, 0);  // the close box
            EXPECT_TRUE(plat::db::runBeatNow());
            EXPECT_FALSE(progress.cancelled());
            EXPECT_EQ(progress.result(0), 0);
            const int64_t before = plat::clock::nowMillis();
            plat::sleeps::setRecording(true);
            Sleep(1500);
            plat::sleeps::setRecording(false);
            EXPECT_EQ(plat::clock::nowMillis() - before, 1500) << "the pause is waited whole";
            EXPECT_EQ(running(), window);
            if (c.pagePlacesFocus) SetFocus(list);
        }
        EXPECT_EQ(running(), nullptr);
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(GetFocus(), c.pagePlacesFocus ? list : button);
    }
    plat::sleeps::clear();
}

// The last look of a unit about to commit is the run's point of no return:
// a Cancel the window handled by then stops the run, and in the same step
// Cancel is taken away (greyed, the window saying so) before the commit is
// sent, so a click after it is no Cancel that was offered. The last look of
// a unit that failed, which rolls back, leaves Cancel as it was.
TEST_F(RunProgressTest, TheLastLookBeforeACommitTakesCancelAwayInTheSameStep) {
    const struct Case {
        const char* what;
        bool clickedBefore;  // Cancel clicked before the last look
        bool deciding;       // the unit commits on a true answer
        bool goesOn;         // what the look answers
        bool offeredAfter;   // Cancel offered after the look
    } cases[] = {
        {"nothing clicked", false, true, true, false},
        {"Cancel clicked just before the last look", true, true, false, false},
        {"a failed unit's last look", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunProgress progress({owner}, nullptr, "Bill");
        HWND cancel = cancelASecondIn(progress, 20000, 20000);
        ASSERT_NE(cancel, nullptr);
        HWND window = running();
        ASSERT_TRUE(IsWindowEnabled(cancel));
        if (c.clickedBefore) plat::ui::input::click(cancel, testsupport::itemCenter(cancel, -1));
        EXPECT_EQ(plat::db::runBeatNow(c.deciding), c.goesOn);
        EXPECT_EQ(IsWindowEnabled(cancel) != FALSE, c.offeredAfter);
        EXPECT_EQ(progress.cancelled(), c.clickedBefore);
        if (c.deciding && c.goesOn) {
            EXPECT_EQ(textOf(window, RunningWindow::kText), RunProgress::kFinishing);
            // A click reaching the greyed Cancel now (the commit under way)
            // stops nothing.
            plat::ui::input::click(cancel, testsupport::itemCenter(cancel, -1));
            SendMessage(window, WM_COMMAND, IDCANCEL, 0);
            EXPECT_TRUE(plat::db::runBeatNow());
            EXPECT_FALSE(progress.cancelled());
            EXPECT_EQ(progress.result(0), 0);
        }
    }
}

// The first shown top-level window in the model's z-order.
HWND inFront() {
    for (HWND t = GetTopWindow(nullptr); t; t = GetWindow(t, GW_HWNDNEXT))
        if (IsWindowVisible(t)) return t;
    return nullptr;
}

// Running stays in front of every other window of the program while it is
// up: the dialog the run was started from given the focus back at the
// commit, a window brought to the top, a box or a dialog made during the
// run, the owner shown again. Gone, it leaves the order to the others.
TEST_F(RunProgressTest, RunningStaysInFrontWhateverComesToTheTop) {
    HWND dialog = CreateWindowEx(0, "#32770", "Create Assessments", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 300,
                                 200, owner, nullptr, nullptr, nullptr);
    HWND ok =
        CreateWindowEx(0, "Button", "OK", WS_CHILD | WS_VISIBLE, 10, 10, 80, 24, dialog, nullptr, nullptr, nullptr);
    SetFocus(ok);
    HWND made = nullptr;
    {
        RunProgress progress({owner, dialog}, nullptr, "Holder");
        plat::clock::advance(1000);
        ASSERT_TRUE(progress.at(1, 2));
        HWND window = running();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(inFront(), window);
        const struct {
            const char* what;
            std::function<void()> raise;
        } raises[] = {
            {"the dialog brought to the top", [&] { BringWindowToTop(dialog); }},
            {"the owner put first", [&] { SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }},
            {"the owner shown again",
             [&] {
                 ShowWindow(owner, SW_HIDE);
                 ShowWindow(owner, SW_SHOW);
             }},
            {"a window made during the run",
             [&] {
                 made = CreateWindowEx(0, "#32770", "Box", WS_POPUP | WS_CAPTION | WS_VISIBLE, 120, 120, 100, 60,
                                       dialog, nullptr, nullptr, nullptr);
             }},
            {"the focus back in the dialog at the commit", [&] { progress.committed(); }},
        };
        for (const auto& r : raises) {
            SCOPED_TRACE(r.what);
            r.raise();
            EXPECT_EQ(inFront(), window);
            EXPECT_EQ(GetWindow(GetTopWindow(nullptr), GW_HWNDFIRST), window);
        }
        EXPECT_EQ(GetFocus(), ok) << "the commit gave the focus back to the press";
        POINT middle{10, 10};
        ClientToScreen(window, &middle);
        EXPECT_EQ(GetAncestor(WindowFromPoint(middle), GA_ROOT), window) << "a click there reaches Running";
    }
    EXPECT_EQ(running(), nullptr);
    BringWindowToTop(dialog);
    EXPECT_EQ(inFront(), dialog) << "the windows left are stacked as they are raised";
    DestroyWindow(made);
    DestroyWindow(dialog);
}

}  // namespace
