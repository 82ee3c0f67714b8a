#include "runwatch.h"

#include <sstream>
#include <utility>

#include <gtest/gtest.h>

#include "brastow/runprogress.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "platform/ui.h"
#include "platform/winapi.h"
#include "testsupport/desktop.h"

namespace testsupport {

namespace {

struct Watching {
    int64_t start = 0;
    int cancelAt = RunWatch::kNever;
    int shown = 0;      // looks so far with Running up
    bool over = false;  // Running came and went
    UINT_PTR timer = 0;
    RunSeen seen;
};
Watching* g_watching = nullptr;

void CALLBACK look(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_watching || g_watching->over) return;
    Watching& w = *g_watching;
    RunLook l;
    l.at = plat::clock::nowMillis() - w.start;
    HWND running = FindWindow(nullptr, "Running");
    l.running = running && IsWindowVisible(running);
    if (l.running) {
        char text[128] = {};
        GetDlgItemText(running, RunningWindow::kText, text, sizeof text);
        l.said = text;
        if (w.shown++ == w.cancelAt) {
            HWND cancel = GetDlgItem(running, IDCANCEL);
            plat::ui::input::click(cancel, itemCenter(cancel, -1));
            w.seen.clicked = true;
            w.seen.clickedAt = l.said;
        }
    }
    w.over = !l.running && w.shown > 0;
    if (w.over) KillTimer(nullptr, w.timer);  // the page's own pumps go on without looks
    w.seen.looks.push_back(std::move(l));
}

// The lines of `after` not as in `before`, each with the one it replaced.
std::string changedLines(const std::string& before, const std::string& after) {
    std::istringstream was(before), now(after);
    std::string out, a, b;
    while (true) {
        const bool more = static_cast<bool>(std::getline(was, a));
        const bool moreNow = static_cast<bool>(std::getline(now, b));
        if (!more && !moreNow) return out;
        if (!more) a.clear();
        if (!moreNow) b.clear();
        if (a != b) out += a + " -> " + b + "\n";
    }
}

}  // namespace

int RunSeen::shown() const {
    int n = 0;
    for (const RunLook& l : looks) n += l.running ? 1 : 0;
    return n;
}

std::vector<std::string> RunSeen::faults() const {
    std::vector<std::string> out;
    const auto at = [](int64_t ms) { return std::to_string(ms) + " ms"; };
    int64_t before = 0;
    bool up = false;
    for (const RunLook& l : looks) {
        // Once Running is gone the run is over (its commit ran after its
        // last look): what the page does next is its own.
        if (!l.running && up) break;
        if (l.at - before > RunWatch::kStillMillis)
            out.push_back("the window sat still from " + at(before) + " to " + at(l.at));
        if (!l.running && l.at >= RunProgress::kShowAfterMillis + RunWatch::kStillMillis)
            out.push_back("no Running window at " + at(l.at));
        up = up || l.running;
        before = l.at;
    }
    if (looks.empty() && lasted >= RunProgress::kShowAfterMillis)
        out.push_back("the window sat still for the whole run, " + at(lasted));
    return out;
}

RunSeen RunWatch::run(int cancelAt) {
    Watching w;
    w.cancelAt = cancelAt == kLast ? lastShown_ : cancelAt;
    if (cancelAt == kLast && lastShown_ < 0) ADD_FAILURE() << "a Cancel at the last look needs a run seen before";
    w.start = plat::clock::nowMillis();
    g_watching = &w;
    // Due at every step of the run: each pump falls due once.
    w.timer = SetTimer(nullptr, 0, kStepMillis, look);
    plat::db::faults::askAfterCall(1 << 30);  // every statement asks the beat once, as it ends
    plat::clock::setStepPerRead(kStepMillis);
    press_();
    plat::clock::setStepPerRead(0);
    plat::db::faults::askAfterCall(0);
    KillTimer(nullptr, w.timer);
    g_watching = nullptr;
    w.seen.lasted = plat::clock::nowMillis() - w.start;
    if (!w.seen.clicked) lastShown_ = w.shown - 1;  // a whole run
    return w.seen;
}

std::string windowStates(const std::vector<HWND>& windows) {
    std::string out;
    for (HWND window : windows)
        EnumChildWindows(
            window,
            [](HWND child, LPARAM param) -> BOOL {
                auto& text = *reinterpret_cast<std::string*>(param);
                text += std::to_string(GetDlgCtrlID(child)) + (IsWindowEnabled(child) ? " on" : " off") +
                        (IsWindowVisible(child) ? " shown" : " hidden") + (GetFocus() == child ? " focus" : "") + "\n";
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&out));
    return out;
}

void expectLongRun(const LongRun& run) {
    RunWatch watch(run.press);
    watch.run();
    if (run.again) run.again();
    const RunSeen whole = watch.run();
    if (run.again) run.again();
    EXPECT_EQ(whole.faults(), std::vector<std::string>{});
    ASSERT_GT(whole.shown(), 0) << "the run lasted " << whole.lasted << " ms";
    // The looks to cancel at: the first with Running up, the first of each phase, the last.
    std::vector<std::pair<std::string, int>> moments{{"the first look", 0}};
    for (const std::string& phase : run.phases) {
        int at = -1, shown = 0;
        for (const RunLook& l : whole.looks) {
            if (!l.running) continue;
            if (l.said.rfind(phase, 0) == 0) {
                at = shown;
                break;
            }
            ++shown;
        }
        EXPECT_GE(at, 0) << "no look in the phase " << phase;
        if (at > 0) moments.emplace_back("the first look of " + phase, at);  // 0: the first look
    }
    moments.emplace_back("the last look", RunWatch::kLast);
    for (const auto& [moment, at] : moments) {
        SCOPED_TRACE("Cancel at " + moment);
        auto changed = run.rowsSince();
        std::string states = windowStates(run.windows);
        RunSeen seen = watch.run(at);
        // A read's end frees its rows on a worker while the run's beat is
        // asked every 10 ms of real time, so a run may have a look or two
        // fewer than the one before: that run went whole and tells where
        // its last look is for the next.
        for (int again = 0; at == RunWatch::kLast && !seen.clicked && again < 3; ++again) {
            if (run.again) run.again();
            changed = run.rowsSince();
            states = windowStates(run.windows);
            seen = watch.run(at);
        }
        EXPECT_TRUE(seen.clicked);
        EXPECT_EQ(seen.faults(), std::vector<std::string>{});
        EXPECT_EQ(changed(), "");
        EXPECT_EQ(run.said(), run.cancelled) << "clicked at " << seen.clickedAt;
        EXPECT_EQ(changedLines(states, windowStates(run.windows)), "");
    }
}

}  // namespace testsupport
