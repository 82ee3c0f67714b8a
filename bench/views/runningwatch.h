// A 5 ms timer's look at a press on a page, for the view benches: the
// longest gap between its ticks, and from when to when the "Running" window
// showed (milliseconds from the press).
#pragma once
#include <chrono>

#include "platform/ui.h"

struct RunningWatch {
    using Clock = std::chrono::steady_clock;
    Clock::time_point pressed;
    double last = 0, longest = 0, shownFrom = -1, shownTo = -1;
    bool pressing = false;
    double now() const { return std::chrono::duration<double, std::milli>(Clock::now() - pressed).count(); }
    // One tick: the gap since the last; Running when it shows (its look at
    // `last`), else null.
    HWND tick() {
        if (!pressing) return nullptr;
        const double t = now();
        if (t - last > longest) longest = t - last;
        last = t;
        HWND running = FindWindow(nullptr, "Running");
        if (!running || !IsWindowVisible(running)) return nullptr;
        if (shownFrom < 0) shownFrom = t;
        shownTo = t;
        return running;
    }
};
