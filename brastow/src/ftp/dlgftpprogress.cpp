// The progress copy: one file in chunks over an open FTP connection.
#include "brastow/dlgftpprogress.h"

#include "brastow/cursor.h"
#include "brastow/mfcdatesel.h"
#include "platform/commoncontrols.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace {
constexpr int kProgressTemplate = 1009;
constexpr int kFrom = 3045;
constexpr int kTo = 3046;
constexpr int kBar = 3047;
constexpr int kFrame = 3048;
constexpr int kProgressPut = 3049;
constexpr int kProgressGet = 3050;
constexpr int kTransfer = 3051;
constexpr int kCancelTransfer = 3052;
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
    HGLOBAL tmpl = brastow::dialogs::loadTemplate(kProgressTemplate);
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
    PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
}

void CDlgFtpProgress::OnCancel() {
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
        return m_pFtpConnection->OpenFile(m_cTo, GENERIC_WRITE, m_dwType, 1);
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

void CDlgFtpProgress::copy(bool get) {
    if (!m_bQuiet) setCursor(IDC_WAIT);
    m_bCompleted = FALSE;
    if (!m_pFtpConnection || m_cFrom.IsEmpty() || m_cTo.IsEmpty()) return finish();

    CFile local;
    CInternetFile* host = nullptr;
    if (get) {
        host = OpenFtpFile();
        if (!host) {
            cannotOpen(m_cFrom);
            return finish();
        }
        if (!local.Open(m_cTo, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary | CFile::shareExclusive)) {
            cannotOpen(m_cTo);
            try {
                host->Close();
            } catch (const CException&) {
            }
            delete host;
            return finish();
        }
    } else {
        // The source first: a missing source leaves the host file as it was.
        if (!local.Open(m_cFrom, CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite)) {
            cannotOpen(m_cFrom);
            return finish();
        }
        host = OpenFtpFile();
        if (!host) {
            cannotOpen(m_cTo);
            local.Close();
            return finish();
        }
    }

    if (haveBuffer()) {
        if (get) host->SetReadBufferSize(m_nChunk);
        HWND cancel = GetDlgItem(kCancelTransfer) ? GetDlgItem(kCancelTransfer)->m_hWnd : nullptr;
        for (;;) {
            UINT got = 0;
            try {
                got = get ? host->Read(m_pBuffer, m_nChunk) : local.Read(m_pBuffer, m_nChunk);
            } catch (const CException& e) {
                report("Transfer terminating", terminating(e));
                break;
            }
            if (got == 0) {
                m_bCompleted = TRUE;
                break;
            }
            try {
                if (get)
                    local.Write(m_pBuffer, got);
                else
                    host->Write(m_pBuffer, got);
            } catch (const CException& e) {
                report("Transfer terminating", terminating(e));
                break;
            }
            SendDlgItemMessage(kBar, PBM_STEPIT, 0, 0);
            if (CancelRequested(cancel, PM_NOREMOVE)) {
                setCursor(IDC_WAIT);
                break;
            }
        }
    }
    try {
        local.Close();
    } catch (const CException& e) {
        report("Transfer terminating", terminating(e));
    }
    try {
        host->Close();
    } catch (const CException& e) {
        // The host refused what was written.
        report("Transfer terminating", terminating(e));
    }
    delete host;
    finish();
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
    }
}
