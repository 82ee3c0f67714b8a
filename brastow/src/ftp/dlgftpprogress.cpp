// The progress copy: one file in chunks over an open FTP connection.
#include "brastow/dlgftpprogress.h"

#include "brastow/cursor.h"
#include "brastow/mfcdatesel.h"
#include "dlgftpcontrols.h"
#include "hostwait.h"
#include "platform/clock.h"
#include "platform/commoncontrols.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/ui.h"

#include <functional>

namespace {
using brastow::ftp::progress::kBar, brastow::ftp::progress::kCancelTransfer, brastow::ftp::progress::kFrame,
    brastow::ftp::progress::kFrom, brastow::ftp::progress::kTo, brastow::ftp::progress::kTransfer;
constexpr int kProgressPut = 3049;
constexpr int kProgressGet = 3050;
constexpr int kNothing = 3053;
constexpr UINT kBinary = 2;

using brastow::setCursor;
}  // namespace

BEGIN_MESSAGE_MAP(CDlgFtpProgress, CDialog)
ON_COMMAND(kProgressGet, &CDlgFtpProgress::OnGet)
ON_COMMAND(kProgressPut, &CDlgFtpProgress::OnPut)
ON_BN_CLICKED(kTransfer, &CDlgFtpProgress::OnTransfer)
ON_BN_CLICKED(kCancelTransfer, &CDlgFtpProgress::OnCancelTransfer)
ON_COMMAND(kNothing, &CDlgFtpProgress::OnNothing)
END_MESSAGE_MAP()

CDlgFtpProgress::CDlgFtpProgress(CWinApp* app, CWnd* parent, CFtpConnection* connection, CString from, CString to,
                                 DWORD type, DWORD size, BOOL get, BOOL quiet)
    : m_pApp(app), m_pParent(parent) {
    TransferInit(connection, from, to, type, size, get, quiet);
    HGLOBAL tmpl = brastow::dialogs::loadTemplate(brastow::ftp::progress::kTemplate);
    if (!tmpl) return;
    if (m_bQuiet) {
        // Creating the window runs OnInitDialog: the first copy is prepared.
        if (CreateIndirect(tmpl, parent)) ShowWindow(SW_SHOWNORMAL);
    } else {
        InitModalIndirect(tmpl, parent);
    }
    FreeResource(tmpl);
}

CDlgFtpProgress::~CDlgFtpProgress() {
    FreeBuffer();
    if (m_hWnd) DestroyWindow();
}

void CDlgFtpProgress::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

void CDlgFtpProgress::TransferInit(CFtpConnection* connection, CString from, CString to, DWORD type, DWORD size,
                                   BOOL get, BOOL quiet) {
    m_pFtpConnection = connection;
    m_cFrom = from;
    m_cTo = to;
    m_dwType = type;
    m_dwSize = size;
    m_bGet = get;
    m_bQuiet = quiet;
}

BOOL CDlgFtpProgress::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd* w = GetDlgItem(kFrom)) w->ShowWindow(SW_SHOW);
    if (CWnd* w = GetDlgItem(kTo)) w->ShowWindow(SW_SHOW);
    TransferSetup();
    if (CWnd* cancel = GetDlgItem(kCancelTransfer)) {
        cancel->ShowWindow(m_bQuiet ? SW_SHOW : SW_HIDE);
        cancel->EnableWindow(m_bQuiet);
    }
    if (!m_bQuiet) ShowWindow(SW_SHOW);
    return TRUE;
}

void CDlgFtpProgress::TransferSetup() {
    SetWindowText(CString("Ftp : " + m_cFrom.str()));
    m_bCompleted = FALSE;
    m_nChunk = chunkFor(m_dwSize);
    FreeBuffer();
    m_pBuffer = static_cast<BYTE*>(CoTaskMemAlloc(m_nChunk));
    // The bar's upper bound is a 16-bit value, as the control keeps it.
    SendDlgItemMessage(kBar, PBM_SETRANGE, 0, MAKELPARAM(0, static_cast<WORD>(stepsFor(m_dwSize))));
    SendDlgItemMessage(kBar, PBM_SETPOS, 0, 0);
    SendDlgItemMessage(kBar, PBM_SETSTEP, 1, 0);
    SetDlgItemText(kFrom, m_cFrom);
    SetDlgItemText(kTo, m_cTo);
    if (m_bQuiet) {
        if (CWnd* w = GetDlgItem(kTransfer)) w->EnableWindow(FALSE);
        if (CWnd* w = GetDlgItem(IDCANCEL)) w->EnableWindow(FALSE);
    }
    PumpMessages(0);
}

long CDlgFtpProgress::RunGet() {
    PumpMessages(0);
    OnGet();
    return 0;
}

long CDlgFtpProgress::RunPut() {
    PumpMessages(0);
    OnPut();
    return 0;
}

void CDlgFtpProgress::OnGet() { copy(true); }
void CDlgFtpProgress::OnPut() { copy(false); }

void CDlgFtpProgress::OnTransfer() {
    m_cError.Empty();
    PostMessage(WM_COMMAND, MAKEWPARAM(m_bGet ? kProgressGet : kProgressPut, 0), 0);
}

void CDlgFtpProgress::OnCancelTransfer() {
    setCursor(IDC_WAIT);
    if (m_bCopying) m_bCancel = TRUE;
    PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
}

void CDlgFtpProgress::OnCancel() {
    if (m_bCopying) {
        // "Done" or Escape while the copy runs: the copy stops first.
        m_bCancel = TRUE;
        m_bEndAfterCopy = TRUE;
        return;
    }
    FreeBuffer();
    CDialog::OnCancel();
}

void CDlgFtpProgress::FreeBuffer() {
    if (m_pBuffer) CoTaskMemFree(m_pBuffer);
    m_pBuffer = nullptr;
}

void CDlgFtpProgress::PumpMessages(UINT flags) {
    if (!m_hWnd) return;
    for (;;) {
        bool handled = false;
        for (HWND h = m_hWnd; h && !handled;
             h = h == m_hWnd ? ::GetWindow(m_hWnd, GW_CHILD) : ::GetWindow(h, GW_HWNDNEXT)) {
            MSG msg{};
            if (::PeekMessage(&msg, h, 0, 0, flags | PM_REMOVE)) {
                ::DispatchMessage(&msg);
                handled = true;
            }
        }
        if (!handled || !m_hWnd) return;
    }
}

BOOL CDlgFtpProgress::CancelRequested(HWND window, UINT remove) {
    if (!window) return FALSE;
    MSG msg{};
    // A press or release of the left button on it, or Space while it has the focus.
    if (::PeekMessage(&msg, window, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, remove)) return TRUE;
    if (::PeekMessage(&msg, window, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) && msg.wParam == VK_SPACE) {
        if (remove & PM_REMOVE) ::PeekMessage(&msg, window, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
        return TRUE;
    }
    return FALSE;
}

CInternetFile* CDlgFtpProgress::OpenFtpFile() {
    if (!m_pFtpConnection) return nullptr;
    try {
        if (m_bGet) return m_pFtpConnection->OpenFile(m_cFrom, GENERIC_READ, m_dwType, 1);
        return m_pFtpConnection->OpenFile(partOf(m_cTo), GENERIC_WRITE, m_dwType, 1);
    } catch (const CInternetException&) {
        return nullptr;
    }
}

void CDlgFtpProgress::report(const char* caption, const CString& text) {
    m_cError += text;
    m_bCompleted = FALSE;
    if (!m_bQuiet) MessageBox(text, caption, MB_OK);
}

void CDlgFtpProgress::cannotOpen(const CString& path) {
    report("Can't transfer", CString("\n\nCannot open/create " + path.str() +
                                     "\n\naborting file transfer.\n\nIt may be used by another process\n"
                                     "or locked in some manner.\n\n"));
}

// The host refused to rename the whole copy into place: what it holds under
// the target's name stays as it was, the part goes where the host allows.
void CDlgFtpProgress::notRenamed(const CString& part) {
    const std::string reply = m_pFtpConnection->GetLastResponse().str();
    bool partGone = false;
    try {
        partGone = m_pFtpConnection->Remove(part) != FALSE;
    } catch (const CInternetException&) {
    }
    report("Can't transfer", CString("\n\nNothing was stored under " + m_cTo.str() + ":\nthe host refused to rename " +
                                     part.str() + " to it" + (reply.empty() ? std::string() : " (" + reply + ")") +
                                     ".\n\nWhat the host holds under that name is as it was" +
                                     (partGone ? std::string(", and the copy sent was removed.")
                                               : "; the copy sent stays as " + part.str() + ".") +
                                     "\n\n"));
}

bool CDlgFtpProgress::haveBuffer() {
    // A cancel handled between two copies freed the buffer: the next copy
    // takes a new one rather than failing.
    if (!m_pBuffer) m_pBuffer = static_cast<BYTE*>(CoTaskMemAlloc(m_nChunk ? m_nChunk : chunkFor(m_dwSize)));
    if (!m_nChunk) m_nChunk = chunkFor(m_dwSize);
    if (m_pBuffer) return true;
    report("Can't transfer",
           CString("\n\nCannot allocate memory for " + m_cTo.str() + "\n\naborting file transfer.\n\n"));
    return false;
}

namespace {
CString terminating(const CException& e) {
    std::string text = e.what();
    if (text.size() > 1023) text.resize(1023);
    return CString(text + "\n\nTerminating transfer\n\n");
}
}  // namespace

// A copy is written under this name beside its target and renamed into
// place only when whole: the target's name never shows half a file.
CString CDlgFtpProgress::partOf(const CString& target) { return CString(target.str() + ".part"); }

namespace {
// A local file another program holds cannot be replaced; said before the copy.
bool replaceable(const CString& path) {
    if (!plat::files::exists(path.str())) return true;
    CFile probe;
    if (!probe.Open(path, CFile::modeWrite | CFile::modeNoTruncate | CFile::shareExclusive | CFile::typeBinary))
        return false;
    probe.Close();
    return true;
}
}  // namespace

bool CDlgFtpProgress::stopAsked(HWND cancel) {
    if (m_bCancel) return true;
    // The desktop paints and takes the user's input into the queue.
    plat::ui::backend().poll();
    // A press pending on "Cancel Transfer" stops the copy; it stays queued.
    if (CancelRequested(cancel, PM_NOREMOVE)) {
        setCursor(IDC_WAIT);
        m_bCancel = TRUE;
        return true;
    }
    // Everything else pending is handled: the window keeps answering, and a
    // click on "Cancel Transfer" or "Done" sets m_bCancel.
    PumpMessages(0);
    return m_bCancel != FALSE;
}

void CDlgFtpProgress::copy(bool get) {
    if (m_bCopying) return;  // a second start while the copy runs
    if (!m_bQuiet) setCursor(IDC_WAIT);
    m_bCompleted = FALSE;
    m_bCancel = FALSE;
    m_bEndAfterCopy = FALSE;
    if (m_pFtpConnection && !m_cFrom.IsEmpty() && !m_cTo.IsEmpty()) {
        if (!m_bQuiet)
            if (CWnd* w = GetDlgItem(kTransfer)) w->EnableWindow(FALSE);
        copyFile(get);
    }
    finish();
}

void CDlgFtpProgress::copyFile(bool get) {
    m_bCopying = TRUE;
    m_bClearing = FALSE;
    HWND cancel = GetDlgItem(kCancelTransfer) ? GetDlgItem(kCancelTransfer)->m_hWnd : nullptr;
    {
        brastow::ftp::WaitBeat beat([this, cancel](bool outerGoesOn) { return waitGoesOn(cancel, outerGoesOn); });
        if (get)
            copyGet(cancel);
        else
            copyPut(cancel);
    }
    m_bClearing = FALSE;
    m_bCopying = FALSE;
}

// While the host is awaited the window answers. Copying (up to the host's
// last answer and the rename into place), a stop here or from a waiter
// outside gives the wait up. Clearing a broken or stopped copy away ends
// after kClearMillis, or at once when the user stops it now: a stop asked
// before is what is being cleared away.
bool CDlgFtpProgress::waitGoesOn(HWND cancel, bool outerGoesOn) {
    if (!m_bClearing) return !stopAsked(cancel) && outerGoesOn;
    plat::ui::backend().poll();
    PumpMessages(0);
    if (m_bCancel && !m_bCancelBeforeClearing) return false;
    return plat::clock::nowMillis() - m_clearingSince < kClearMillis;
}

void CDlgFtpProgress::clearAway() {
    if (m_bCompleted || m_bClearing) return;
    m_bClearing = TRUE;
    m_clearingSince = plat::clock::nowMillis();
    m_bCancelBeforeClearing = m_bCancel;
}

// The chunks, from `read` to `write`, until the source ends, something fails
// or the user stops the copy.
void CDlgFtpProgress::chunks(HWND cancel, const std::function<UINT()>& read, const std::function<void(UINT)>& write) {
    for (;;) {
        UINT got = 0;
        try {
            got = read();
        } catch (const CException& e) {
            if (!m_bCancel) report("Transfer terminating", terminating(e));
            m_bCompleted = FALSE;
            return;
        }
        if (got == 0) {
            m_bCompleted = TRUE;
            return;
        }
        try {
            write(got);
        } catch (const CException& e) {
            if (!m_bCancel) report("Transfer terminating", terminating(e));
            m_bCompleted = FALSE;
            return;
        }
        SendDlgItemMessage(kBar, PBM_STEPIT, 0, 0);
        if (stopAsked(cancel)) return;
    }
}

void CDlgFtpProgress::closeHost(CInternetFile* host) {
    try {
        host->Close();
    } catch (const CException& e) {
        // The host refused what was written, or the copy was given up. A
        // copy being cleared away failed or was stopped before: what was
        // said of it stands, the same failure is not told twice.
        if (!m_bCancel && !m_bClearing) report("Transfer terminating", terminating(e));
        m_bCompleted = FALSE;
    }
    delete host;
}

void CDlgFtpProgress::copyGet(HWND cancel) {
    CInternetFile* host = OpenFtpFile();
    if (!host) {
        if (!m_bCancel) cannotOpen(m_cFrom);  // stopped while the host was awaited: nothing went wrong
        return;
    }
    const CString part = partOf(m_cTo);
    CFile local;
    if (!replaceable(m_cTo) ||
        !local.Open(part, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary | CFile::shareExclusive)) {
        cannotOpen(m_cTo);
        clearAway();
        closeHost(host);
        return;
    }
    if (haveBuffer()) {
        host->SetReadBufferSize(m_nChunk);
        chunks(
            cancel, [&] { return host->Read(m_pBuffer, m_nChunk); }, [&](UINT n) { local.Write(m_pBuffer, n); });
    }
    try {
        local.Close();
    } catch (const CException& e) {
        report("Transfer terminating", terminating(e));
    }
    clearAway();
    closeHost(host);
    // Whole: into place, replacing an older file. Else the part goes and an
    // older file of the name stays as it was.
    if (m_bCompleted && !MoveFileEx(part, m_cTo, MOVEFILE_REPLACE_EXISTING)) cannotOpen(m_cTo);
    if (!m_bCompleted) DeleteFile(part);
}

void CDlgFtpProgress::copyPut(HWND cancel) {
    // The source first: a missing source leaves the host file as it was.
    CFile local;
    if (!local.Open(m_cFrom, CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite)) return cannotOpen(m_cFrom);
    CInternetFile* host = OpenFtpFile();
    if (!host) {
        if (!m_bCancel) cannotOpen(m_cTo);
        local.Close();
        return;
    }
    if (haveBuffer())
        chunks(
            cancel, [&] { return local.Read(m_pBuffer, m_nChunk); }, [&](UINT n) { host->Write(m_pBuffer, n); });
    try {
        local.Close();
    } catch (const CException& e) {
        report("Transfer terminating", terminating(e));
    }
    clearAway();
    closeHost(host);
    const CString part = partOf(m_cTo);
    clearAway();  // a close that failed leaves a part to clear away
    try {
        // Whole: renamed into place. The host's file under the name is never
        // removed first: a host that refuses the rename keeps it.
        if (m_bCompleted && !m_pFtpConnection->Rename(part, m_cTo))
            notRenamed(part);
        else if (!m_bCompleted)
            m_pFtpConnection->Remove(part);
    } catch (const CInternetException& e) {
        // The host went, the user stopped the rename or the clearing was
        // given up: what the host holds under the passing name stays there,
        // and what was said of the copy stands.
        if (m_bCompleted && !m_bCancel) report("Transfer terminating", terminating(e));
        if (m_bCancel) m_bCompleted = FALSE;
    }
}

void CDlgFtpProgress::finish() {
    if (!m_bQuiet) {
        if (CWnd* w = GetDlgItem(kTransfer)) w->EnableWindow(FALSE);
    }
    SetDlgItemText(kFrame, "Ftp Transfer Completed");
    if (!m_bQuiet) {
        setCursor(IDC_ARROW);
        PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    } else {
        FreeBuffer();
        // A "Done" that came while the copy ran ends the window now.
        if (m_bEndAfterCopy) CDialog::OnCancel();
    }
    m_bEndAfterCopy = FALSE;
}
