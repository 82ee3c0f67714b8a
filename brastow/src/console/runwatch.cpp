#include "runwatch.h"

#include "brastow/runprogress.h"
#include "platform/clock.h"
#include <string>
#include "platform/ui.h"

ConsoleRunWatch::ConsoleRunWatch(HWND owner, int64_t showAfterMillis)
    : m_owner(owner ? GetAncestor(owner, GA_ROOT) : nullptr), m_showAfter(showAfterMillis) {
    m_started = plat::clock::nowMillis();
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

ConsoleRunWatch::~ConsoleRunWatch() {
    // The owner first, so that it takes the activation back.
    if (m_held && m_owner && IsWindow(m_owner) && m_ownerWasEnabled) EnableWindow(m_owner, TRUE);
    m_running.reset();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // The desktop shows the cursor and the window as they are again.
    if (m_held) plat::ui::backend().poll();
}

void ConsoleRunWatch::hold() {
    m_held = true;
    if (!m_owner) return;
    m_ownerWasEnabled = IsWindowEnabled(m_owner) != FALSE;
    if (m_ownerWasEnabled) EnableWindow(m_owner, FALSE);
}

bool ConsoleRunWatch::runGoesOn(LONG rows) {
    if (cancelled()) return false;
    // From the first ask the window is held (it takes no input but the
    // "Running" window's) and kept painted; the "Running" window comes once
    // the run has lasted a while, so a short run shows none.
    if (!m_held) hold();
    if (!m_running && plat::clock::nowMillis() - m_started >= m_showAfter)
        m_running = std::make_unique<RunningWindow>(m_owner);
    if (m_running) m_running->say("Rows fetched: " + groupedNumber(rows));
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    plat::ui::pumpWhileBusy(m_running ? m_running->window() : nullptr);
    return !cancelled();
}
