// What a 50 ms timer of the program sees during a long report run: whether
// the window kept answering, when the "Running" window came, and a click on
// its Cancel when asked for.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "platform/winapi.h"
#include "testsupport/desktop.h"

namespace reporttest {

struct DuringRun {
    HWND main = nullptr;
    bool cancel = false;
    // Cancel is clicked at this tick of the "Running" window (1: as soon as
    // it shows), or at the first tick after it where cancelWhen holds.
    int cancelAtTick = 3;
    std::function<bool()> cancelWhen;
    int ticks = 0;
    int ticksWithRunning = 0;  // the "Running" window up
    int64_t firstRunningAt = -1;
    bool mainTookInput = false;
    bool cancelled = false;
};

namespace duringrun {

inline DuringRun* g_during = nullptr;
inline int64_t g_started = 0;

inline void CALLBACK look(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_during) return;
    DuringRun& d = *g_during;
    ++d.ticks;
    d.mainTookInput = d.mainTookInput || IsWindowEnabled(d.main);
    HWND running = FindWindow(nullptr, "Running");
    if (!running || !IsWindowVisible(running)) return;
    if (d.firstRunningAt < 0) d.firstRunningAt = plat::clock::nowMillis() - g_started;
    ++d.ticksWithRunning;
    if (d.cancel && !d.cancelled && d.ticksWithRunning >= d.cancelAtTick && (!d.cancelWhen || d.cancelWhen())) {
        d.cancelled = true;  // first: the click pumps, and this timer may tick inside it
        testsupport::Dialog(running).click(IDCANCEL);
    }
}

}  // namespace duringrun

// Runs `run` watched by the timer, with the clock moving `step` ms a read;
// the run's result.
template <class Run>
auto watchRun(DuringRun& during, HWND main, int64_t step, Run run) {
    during.main = main;
    duringrun::g_during = &during;
    duringrun::g_started = plat::clock::nowMillis();
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, duringrun::look);
    plat::clock::setStepPerRead(step);
    auto result = run();
    plat::clock::setStepPerRead(0);
    KillTimer(nullptr, timer);
    duringrun::g_during = nullptr;
    return result;
}

}  // namespace reporttest
