// The beat of a wait for an FTP host, and the FTP dialog's waits.
#include "hostwait.h"

#include <utility>

#include "brastow/brastowapp.h"
#include "brastow/runprogress.h"
#include "dlgftpcontrols.h"
#include "platform/clock.h"
#include "platform/ui.h"

namespace brastow::ftp {

using progress::kBar, progress::kCancelTransfer, progress::kFrame, progress::kFrom, progress::kTo, progress::kTransfer;

// Setting an empty hook hands back the one in force, which is kept for the beats and for the
// destructor. The lambda holds `this`, so the object must stay where it is until it goes.
WaitBeat::WaitBeat(std::function<bool(bool)> goesOn) : m_previous(plat::inet::setWaitHook(nullptr)) {
    plat::inet::setWaitHook([this, goesOn = std::move(goesOn)] {
        // Asked before `goesOn` and on each beat, so an outer wait keeps its own beat even when
        // the inner one gives up.
        const bool outerGoesOn = !m_previous || m_previous();
        return goesOn(outerGoesOn);
    });
}

WaitBeat::~WaitBeat() { plat::inet::setWaitHook(std::move(m_previous)); }

HostWait::HostWait(std::initializer_list<HWND> hold, HWND owner, const CString& what, const CString& host)
    : m_held(hold),
      m_owner(owner),
      m_what(what),
      m_host(host),
      m_started(plat::clock::nowMillis()),
      m_beat([this](bool outerGoesOn) { return beat() && outerGoesOn; }) {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

HostWait::~HostWait() {
    // The held windows first, so that the owner takes the activation back.
    const bool gaveBack = m_held.giveBack();
    // An owned window is destroyed with its owner, so the handle may be stale by now.
    if (m_window && IsWindow(m_window)) DestroyWindow(m_window);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    if (gaveBack) plat::ui::backend().poll();
}

bool HostWait::beat() {
    if (m_cancelled) return false;
    m_held.hold();
    // Counted from construction. If the window could not be made, m_window is still null and the
    // next beat tries again.
    if (!m_window && plat::clock::nowMillis() - m_started >= kShowAfterMillis) show();
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    plat::ui::pumpWhileBusy(m_window);
    // Read again after the pump, because a Cancel handled there sets m_cancelled through
    // DialogProc and this same beat then answers false.
    return !m_cancelled;
}

void HostWait::show() {
    m_window = CreateDialogParam(brastow::moduleHandle(), MAKEINTRESOURCE(progress::kTemplate), m_owner, DialogProc,
                                 reinterpret_cast<LPARAM>(this));
    if (!m_window) return;
    SetWindowText(m_window, kCaption);
    SetDlgItemText(m_window, kFrame, "Waiting for the host");
    SetDlgItemText(m_window, kFrom, m_what);
    SetDlgItemText(m_window, kTo, m_host);
    for (int id : {kBar, kTransfer, IDCANCEL}) ShowWindow(GetDlgItem(m_window, id), SW_HIDE);
    HWND cancel = GetDlgItem(m_window, kCancelTransfer);
    SetWindowText(cancel, "Cancel");
    EnableWindow(cancel, TRUE);
    ShowWindow(cancel, SW_SHOW);
    centreOver(m_window, m_owner);
    ShowWindow(m_window, SW_SHOW);
    SetFocus(cancel);
}

bool awaitHost(HostWait*& current, std::initializer_list<HWND> hold, HWND owner, const CString& what,
               const CString& host, const std::function<void()>& work) {
    HostWait wait(hold, owner, what, host);
    // A destructor clears the slot, so an exception from `work` clears it too. Declared after
    // `wait`, it runs first, and the slot is null before the HostWait dies.
    struct Current {
        HostWait*& slot;
        ~Current() { slot = nullptr; }
    } clear{current};
    current = &wait;
    work();
    return !wait.cancelled();
}

INT_PTR CALLBACK HostWait::DialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        return TRUE;
    }
    auto* self = reinterpret_cast<HostWait*>(GetWindowLongPtr(dialog, DWLP_USER));
    // Messages sent before WM_INITDIALOG find no pointer stored yet.
    if (!self) return FALSE;
    if (asksToCancel(msg, wParam, kCancelTransfer)) {
        self->m_cancelled = true;
        return TRUE;
    }
    return FALSE;
}

}  // namespace brastow::ftp
