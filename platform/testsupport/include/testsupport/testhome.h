// Every test process runs in a temporary home: XDG_CONFIG_HOME,
// XDG_STATE_HOME and XDG_DATA_HOME point into it, the clock is fixed at
// Wed 2026-01-07 09:00:00 local time and Sleep records instead of waiting.
#pragma once
#include <string>

namespace testsupport {
// The temporary folder of this test process.
const std::string& tempDir();
// Fixed clock at local wall time.
void setNow(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
}  // namespace testsupport
