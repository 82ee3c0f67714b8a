#include "runwatch.h"

#include "brastow/runprogress.h"
#include "platform/clock.h"
#include <string>
#include "platform/ui.h"

ConsoleRunWatch::ConsoleRunWatch(HWND owner, int64_t showAfterMillis)
    : m_held({owner ? GetAncestor(owner, GA_ROOT) : nullptr}), m_showAfter(showAfterMillis) {
    m_started = plat::clock::nowMillis();
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

ConsoleRunWatch::~ConsoleRunWatch() {
    // The owner first, so that it takes the activation back.
    m_held.giveBack();
    m_running.reset();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // The desktop shows the cursor and the window as they are again.
    if (m_held.holding()) plat::ui::backend().poll();
}

bool ConsoleRunWatch::runGoesOn(LONG rows) {
    if (cancelled()) return false;
    // From the first ask the window is held (it takes no input but the
    // "Running" window's) and kept painted; the "Running" window comes once
    // the run has lasted a while, so a short run shows none.
    m_held.hold();
    if (!m_running && plat::clock::nowMillis() - m_started >= m_showAfter)
        m_running = std::make_unique<RunningWindow>(m_held.first());
    if (m_running) m_running->say("Rows fetched: " + groupedNumber(rows));
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    plat::ui::pumpWhileBusy(m_running ? m_running->window() : nullptr);
    return !cancelled();
}
