#include "runwatch.h"

#include "brastow/brastowapp.h"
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
    if (m_dialog && IsWindow(m_dialog)) DestroyWindow(m_dialog);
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

void ConsoleRunWatch::show() {
    m_dialog = CreateDialogParam(brastow::moduleHandle(), MAKEINTRESOURCE(kTemplate), m_owner, DialogProc,
                                 reinterpret_cast<LPARAM>(this));
    if (!m_dialog) return;
    centreOver(m_dialog, m_owner);
    ShowWindow(m_dialog, SW_SHOW);
    SetFocus(GetDlgItem(m_dialog, IDCANCEL));
}

bool ConsoleRunWatch::runGoesOn(LONG rows) {
    if (m_cancelled) return false;
    // From the first ask the window is held (it takes no input but the
    // "Running" window's) and kept painted; the "Running" window comes once
    // the run has lasted a while, so a short run shows none.
    if (!m_held) hold();
    if (!m_dialog && plat::clock::nowMillis() - m_started >= m_showAfter) show();
    if (m_dialog) SetDlgItemText(m_dialog, kRowsText, ("Rows fetched: " + groupedNumber(rows)).c_str());
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    plat::ui::pumpWhileBusy(m_dialog);
    return !m_cancelled;
}

INT_PTR CALLBACK ConsoleRunWatch::DialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        return TRUE;
    }
    auto* self = reinterpret_cast<ConsoleRunWatch*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (!self) return FALSE;
    // The Cancel button, Enter, Escape and the window's close box (SC_CLOSE) all cancel.
    if ((msg == WM_COMMAND && (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK)) ||
        (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == 0xF060)) {
        self->m_cancelled = true;
        EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
        SetDlgItemText(dialog, kRowsText, "Cancelling...");
        return TRUE;
    }
    return FALSE;
}
