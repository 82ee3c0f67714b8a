// Waiting for an FTP host on the window's thread: the beat every wait of the
// platform's FTP connection gives (plat::inet::setWaitHook, about ten times
// a second), and the FTP dialog's own waits with their "Waiting" window.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "brastow/runprogress.h"
#include "platform/cstring.h"
#include "platform/inet.h"
#include "platform/winapi.h"

namespace brastow::ftp {

// While it lives, each beat of a wait for an FTP host on this thread asks
// the hook set before it, then `goesOn` with that hook's answer (true when
// there was none); false from `goesOn` gives the wait up, which then fails
// as cancelled. The earlier hook is back when it goes.
class WaitBeat {
public:
    explicit WaitBeat(std::function<bool(bool outerGoesOn)> goesOn);
    ~WaitBeat();
    WaitBeat(const WaitBeat&) = delete;
    WaitBeat& operator=(const WaitBeat&) = delete;

private:
    plat::inet::WaitHook m_previous;
};

// One wait of the FTP dialog for its host (Connect, a folder's listing, the
// replace check). From its first beat the windows it holds take no input
// but are painted and handle what is posted to them; once the wait has
// lasted kShowAfterMillis of the platform's clock, the progress window
// (template 1009) says what is awaited, with "Cancel". Cancel (the button,
// Enter, Escape or the close box) gives the wait up at that beat.
class HostWait {
public:
    static constexpr int64_t kShowAfterMillis = 1000;
    static constexpr const char* kCaption = "Ftp : Waiting";

    // `what`: the operation ("Connect", "List /pub"); `host`: the address.
    HostWait(std::initializer_list<HWND> hold, HWND owner, const CString& what, const CString& host);
    ~HostWait();
    HostWait(const HostWait&) = delete;
    HostWait& operator=(const HostWait&) = delete;

    bool cancelled() const { return m_cancelled; }
    void cancel() { m_cancelled = true; }

private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
    bool beat();
    void show();

    HeldWindows m_held;
    HWND m_owner = nullptr;
    CString m_what, m_host;
    HWND m_window = nullptr;
    bool m_cancelled = false;
    int64_t m_started = 0;
    WaitBeat m_beat;  // last: made when the rest is ready, gone first
};

// Runs `work`, which waits for the host, under a HostWait that `current`
// points to meanwhile (so that a Cancel or Done of the waiting window's own
// finds it). False when the wait was cancelled.
bool awaitHost(HostWait*& current, std::initializer_list<HWND> hold, HWND owner, const CString& what,
               const CString& host, const std::function<void()>& work);

}  // namespace brastow::ftp
