#include "runwatch.h"

#include <algorithm>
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
    int shown = 0;      // looks so far with Running's Cancel offered
    bool up = false;    // Running came
    bool over = false;  // Running came and went
    UINT_PTR timer = 0;
    RunSeen seen;
};
Watching* g_watching = nullptr;

// The caption of the first shown window in front of `running` in the
// model's z-order ("" when none is).
std::string inFrontOf(HWND running) {
    for (HWND t = GetTopWindow(nullptr); t && t != running; t = GetWindow(t, GW_HWNDNEXT)) {
        if (!IsWindowVisible(t)) continue;
        char caption[128] = {};
        GetWindowText(t, caption, sizeof caption);
        return caption[0] ? caption : "a window without a caption";
    }
    return "";
}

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
        l.inFront = inFrontOf(running);
        HWND cancel = GetDlgItem(running, IDCANCEL);
        l.cancellable = IsWindowEnabled(cancel);
        if (l.cancellable && w.shown++ == w.cancelAt) {
            plat::ui::input::click(cancel, itemCenter(cancel, -1));
            w.seen.clicked = true;
            w.seen.clickedAt = l.said;
        }
    }
    // Outside a run only the test's own loop turns the window's: the press
    // has returned (its runs pump while they go on, nothing else does).
    w.over = (!l.running && w.up) || !RunProgress::going();
    w.up = w.up || l.running;
    if (w.over) {
        KillTimer(nullptr, w.timer);  // the page's own pumps go on without looks
        if (w.up) w.seen.gone = l.at;
    }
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

std::vector<RunSeen::Still> RunSeen::stills() const {
    // The moments the window answered: its looks and its boxes (a box is
    // answering from when it comes up until it is answered).
    struct Answering {
        int64_t from, to;
        std::string what;  // what the window showed then, for the message
    };
    std::vector<Answering> answering;
    for (const RunLook& l : looks)
        answering.push_back({l.at, l.at, l.running ? "Running \"" + l.said + "\"" : std::string("no Running")});
    for (const RunBox& b : boxes) answering.push_back({b.at, b.closed, "the box \"" + b.caption + "\""});
    std::stable_sort(answering.begin(), answering.end(),
                     [](const Answering& a, const Answering& b) { return a.from < b.from; });
    std::vector<Still> out;
    int64_t before = 0;
    std::string then = "the press";
    for (const Answering& a : answering) {
        if (a.from > before) out.push_back({before, a.from, then, a.what});
        before = std::max(before, a.to);
        then = a.what;
    }
    if (lasted > before) out.push_back({before, lasted, then, ""});
    return out;
}

int64_t RunSeen::longestStill() const {
    int64_t longest = 0;
    for (const Still& s : stills()) longest = std::max(longest, s.to - s.from);
    return longest;
}

namespace {
std::string ms(int64_t millis) { return std::to_string(millis) + " ms"; }

// The stretches of `stills` from `from` on longer than `millis`, said.
std::vector<std::string> stillFaults(const std::vector<RunSeen::Still>& stills, int64_t from, int64_t millis) {
    std::vector<std::string> out;
    for (const RunSeen::Still& s : stills) {
        if (s.from < from || s.to - s.from <= millis) continue;
        if (s.before.empty())
            out.push_back("the window sat still from " + ms(s.from) + " to the end of the press at " + ms(s.to));
        else
            out.push_back("the window sat still from " + ms(s.from) + " to " + ms(s.to) + " (after " + s.after +
                          ", before " + s.before + ")");
    }
    return out;
}
}  // namespace

std::vector<std::string> RunSeen::stillsFromTheClick(int64_t millis) const { return stillFaults(stills(), 0, millis); }

std::vector<std::string> RunSeen::pauseFaults() const {
    std::vector<std::string> out = faults();
    for (std::string& still : stillsFromTheClick(RunWatch::kAnswerMillis)) out.push_back(std::move(still));
    if (lasted > RunProgress::kShowAfterMillis + RunWatch::kStillMillis && shown() == 0)
        out.push_back("no Running in a press of " + ms(lasted));
    return out;
}

std::vector<std::string> RunSeen::faults(int64_t stillMillis) const {
    std::vector<std::string> out = stillFaults(stills(), 0, stillMillis);
    const auto at = ms;
    // Running is up from a second after the press, or after the last box
    // answered (the clerk's time is not the run's), until it goes.
    bool soon = false;  // said once
    for (const RunLook& l : looks) {
        if (gone >= 0 && l.at >= gone) break;
        int64_t start = 0;
        for (const RunBox& b : boxes)
            if (b.closed <= l.at) start = std::max(start, b.closed);
        if (!l.running && l.at - start >= RunProgress::kShowAfterMillis + RunWatch::kStillMillis)
            out.push_back("no Running window at " + at(l.at));
        if (l.running && !soon && l.at - start < RunProgress::kShowAfterMillis - RunWatch::kStillMillis) {
            out.push_back("Running up at " + at(l.at) + ", " + at(l.at - start) + " into the run");
            soon = true;
        }
    }
    for (const RunLook& l : looks)
        if (l.running && !l.inFront.empty()) {
            out.push_back("\"" + l.inFront + "\" in front of Running at " + at(l.at));
            break;
        }
    for (const RunBox& b : boxes)
        if (b.underRunning) out.push_back("the box \"" + b.caption + "\" under Running at " + at(b.at));
    // Cancel once taken away (the run past its point of no return, or
    // cancelling) is never offered again.
    int64_t takenAway = -1;
    for (const RunLook& l : looks) {
        if (!l.running) continue;
        if (!l.cancellable && takenAway < 0) takenAway = l.at;
        if (l.cancellable && takenAway >= 0) {
            out.push_back("Cancel offered at " + at(l.at) + " after it was taken away at " + at(takenAway));
            break;
        }
    }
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
    // Each box of the press as it comes up and is read.
    if (desk_)
        desk_->whileShown([&](const Box& shown) {
            const plat::clock::ScopedTurn watching;  // the watch's reads are not the program's
            RunBox box;
            box.at = plat::clock::nowMillis() - w.start;
            HWND running = FindWindow(nullptr, "Running");
            box.underRunning = running && IsWindowVisible(running);
            box.caption = shown.caption;
            box.text = shown.text;
            plat::clock::advance(boxMillis_);
            box.closed = plat::clock::nowMillis() - w.start;
            w.seen.boxes.push_back(box);
        });
    plat::db::faults::askAfterCall(1 << 30);  // every statement asks the beat once, as it ends
    plat::clock::setStepPerRead(kStepMillis, !turnsTakeNoTime_);
    press_();
    plat::clock::setStepPerRead(0);
    plat::db::faults::askAfterCall(0);
    if (desk_) desk_->whileShown({});
    KillTimer(nullptr, w.timer);
    g_watching = nullptr;
    w.seen.lasted = plat::clock::nowMillis() - w.start;
    if (!w.seen.clicked) lastShown_ = w.shown - 1;  // a whole run
    return w.seen;
}

RunSeen watchPause(std::function<void()> press, TestDesktop* desk) {
    RunWatch watch(std::move(press), desk);
    return watch.turnsTakeNoTime().run();
}

std::string windowStates(const std::vector<HWND>& windows, bool withFocus) {
    struct Seen {
        std::string text;
        bool withFocus;
    } seen{"", withFocus};
    for (HWND window : windows)
        EnumChildWindows(
            window,
            [](HWND child, LPARAM param) -> BOOL {
                auto& s = *reinterpret_cast<Seen*>(param);
                s.text += std::to_string(GetDlgCtrlID(child)) + (IsWindowEnabled(child) ? " on" : " off") +
                          (IsWindowVisible(child) ? " shown" : " hidden") +
                          (s.withFocus && GetFocus() == child ? " focus" : "") + "\n";
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&seen));
    return seen.text;
}

namespace {

// A run with a click on Cancel at look `at`: nothing changed, the page says
// so and its windows are as before the press.
void expectCancelled(const LongRun& run, RunWatch& watch, int at, const std::function<HWND()>& pressFocus) {
    auto changed = run.rowsSince();
    std::string states = windowStates(run.windows, false);
    HWND focus = pressFocus ? pressFocus() : GetFocus();
    RunSeen seen = watch.run(at);
    // A read's end frees its rows on a worker while the run's beat is
    // asked every 10 ms of real time, so a run may have a look or two
    // fewer than the one before: that run went whole and tells where
    // its last look is for the next.
    for (int again = 0; at == RunWatch::kLast && !seen.clicked && again < 3; ++again) {
        if (run.again) run.again();
        changed = run.rowsSince();
        states = windowStates(run.windows, false);
        focus = pressFocus ? pressFocus() : GetFocus();
        seen = watch.run(at);
    }
    EXPECT_TRUE(seen.clicked);
    EXPECT_EQ(seen.faults(), std::vector<std::string>{});
    EXPECT_EQ(changed(), "");
    EXPECT_EQ(run.said(), run.cancelled) << "clicked at " << seen.clickedAt;
    // Nor does any box once the run is under way say otherwise.
    const auto up = std::find_if(seen.looks.begin(), seen.looks.end(), [](const RunLook& l) { return l.running; });
    for (const RunBox& box : seen.boxes) {
        if (up != seen.looks.end() && box.at >= up->at) {
            EXPECT_EQ(box.text, run.cancelled) << "the box \"" << box.caption << "\" at " << box.at << " ms";
        }
    }
    EXPECT_EQ(changedLines(states, windowStates(run.windows, false)), "");
    EXPECT_EQ(GetFocus(), focus) << "the focus is where the press put it";
}

// A whole run: Running through the press, the page saying it is done.
RunSeen expectWhole(const LongRun& run, RunWatch& watch) {
    const RunSeen whole = watch.run();
    EXPECT_EQ(whole.faults(), std::vector<std::string>{});
    EXPECT_GT(whole.shown(), 0) << "the run lasted " << whole.lasted << " ms";
    if (!run.completed.empty()) {
        EXPECT_EQ(run.said(), run.completed);
    }
    if (run.again) run.again();
    return whole;
}

}  // namespace

void expectLongRun(const LongRun& run) {
    RunWatch watch(run.press, run.desk, run.boxMillis);
    {
        SCOPED_TRACE("the first whole run");
        expectWhole(run, watch);
    }
    const RunSeen whole = expectWhole(run, watch);
    if (whole.shown() == 0) return;
    // The looks to cancel at: the first and the last where Cancel is
    // offered in each phase (the first phase is the reads before the others).
    std::vector<int> phaseOf;
    for (const RunLook& l : whole.looks) {
        if (!l.cancellable) continue;
        int phase = phaseOf.empty() ? 0 : phaseOf.back();
        for (size_t i = 0; i < run.phases.size(); ++i)
            if (l.said.rfind(run.phases[i], 0) == 0) phase = static_cast<int>(i) + 1;
        phaseOf.push_back(phase);
    }
    std::vector<std::pair<std::string, int>> moments;
    const auto named = [&](int phase) { return phase == 0 ? std::string("the reads") : run.phases[phase - 1]; };
    for (int phase = 0; phase <= static_cast<int>(run.phases.size()); ++phase) {
        const auto first = std::find(phaseOf.begin(), phaseOf.end(), phase);
        if (first == phaseOf.end()) {
            EXPECT_EQ(phase, 0) << "no look in the phase " << named(phase);
            continue;
        }
        const auto last = std::find(phaseOf.rbegin(), phaseOf.rend(), phase);
        const int firstAt = static_cast<int>(first - phaseOf.begin());
        const int lastAt = static_cast<int>(phaseOf.rend() - last) - 1;
        moments.emplace_back("the first look of " + named(phase), firstAt);
        if (lastAt == static_cast<int>(phaseOf.size()) - 1)
            moments.emplace_back("the last look", RunWatch::kLast);
        else if (lastAt != firstAt)
            moments.emplace_back("the last look of " + named(phase), lastAt);
    }
    for (const auto& [moment, at] : moments) {
        SCOPED_TRACE("Cancel at " + moment);
        expectCancelled(run, watch, at, run.pressFocus);
    }
    for (const RunPath& path : run.paths) {
        SCOPED_TRACE(path.name);
        RunWatch along(path.press ? path.press : run.press, run.desk, run.boxMillis);
        if (path.before) path.before();
        {
            SCOPED_TRACE("Cancel at the first look");
            expectCancelled(run, along, 0, path.pressFocus ? path.pressFocus : run.pressFocus);
        }
        if (path.before) path.before();
        expectWhole(run, along);
    }
}

}  // namespace testsupport
