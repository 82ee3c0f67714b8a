// The console's watch over a long run: the wait cursor from the start; from
// the engine's first ask the window that owns the console takes no input and
// every time the engine asks, the windows are painted and the programs'
// timers answered; once the run has lasted `showAfterMillis` (the console's
// kShowAfterMillis, a report's kReportShowAfterMillis), a small "Running"
// window shows the rows fetched so far and Cancel, whose button and keys are
// answered too. Cancel (a click, Enter, Space or Escape) stops the run at the
// next row; the rows written so far stay (a report's run frame takes them
// back).
#pragma once
#include <cstdint>
#include <memory>

#include "brastow/mfcsqlrunwatch.h"
#include "brastow/runprogress.h"
#include "platform/winapi.h"

class ConsoleRunWatch : public MfcSQLRunWatch {
public:
    static constexpr UINT kTemplate = RunningWindow::kTemplate;
    static constexpr int kRowsText = RunningWindow::kText;
    static constexpr int64_t kShowAfterMillis = 250;
    static constexpr int64_t kReportShowAfterMillis = 1000;

    explicit ConsoleRunWatch(HWND owner, int64_t showAfterMillis = kShowAfterMillis);
    ~ConsoleRunWatch() override;
    ConsoleRunWatch(const ConsoleRunWatch&) = delete;
    ConsoleRunWatch& operator=(const ConsoleRunWatch&) = delete;

    bool runGoesOn(LONG rows) override;
    bool cancelled() const { return m_running && m_running->cancelled(); }

private:
    HeldWindows m_held;  // the top-level window of the console
    std::unique_ptr<RunningWindow> m_running;
    int64_t m_started = 0;
    int64_t m_showAfter = kShowAfterMillis;
};
