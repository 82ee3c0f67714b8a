// Every test starts afresh in one process as in its own: the test main gives
// each test a temporary home of its own (XDG_CONFIG_HOME, XDG_STATE_HOME,
// XDG_DATA_HOME and XDG_CACHE_HOME point into it, so the profile, the
// registry, drive C: and the diagnostic log are new), the environment and
// working folder the process started with, the "C" locale, the clock fixed at
// Wed 2026-01-07 09:00:00 local time, Sleep recording instead of waiting and
// nothing recorded, no drive mappings of its own, C:\ as the current folder,
// an empty desktop (no windows, responders, clipboard contents or resource
// module), no printers, the default application printer and no armed
// statement failure.
#pragma once
#include <functional>
#include <string>

namespace testsupport {
// The temporary folder of the running test.
const std::string& tempDir();
// Fixed clock at local wall time.
void setNow(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// What the test main does before each test.
void freshStart();
// A library above the platform that keeps process-wide state (a cache of its
// settings) registers how to forget it; each fresh start runs it.
void onFreshStart(std::function<void()> reset);
}  // namespace testsupport
