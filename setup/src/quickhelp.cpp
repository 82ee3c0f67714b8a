// The setup guide: the read-me text at every start, the progress of an
// install once the user has confirmed it.
#include "platform/files.h"
#include "platform/ui.h"
#include "internal.h"
#include "setup/setup.h"

namespace setup {

namespace {
// Runs one dialog template in two modes: a modeless read-me window, and a modal progress guide
// that asks for confirmation before an install. The constructor opens the dialog itself through
// DoDialog, so a progress guide has already closed by the time its constructor returns. While it
// is open, the frame reaches it through m_pQuickHelp and adds lines with QuickHelpAddLine. OnOK
// leads to ConfirmSetup, which posts the command that starts OnDoSetup. The cancel flag below is
// shared by all guides of the process.
bool g_cancelled = false;

// `to` has to end in a backslash, because the folder name is joined straight on: "C:\" gives "C:\"
// followed by kProgramFolder. A null pointer counts as empty text.
std::string fromToLine(const char* from, const char* to) {
    return std::string("From Drive :") + (from ? from : "") + " To Drive : " + (to ? to : "") + kProgramFolder;
}
}  // namespace

setupQuickHelp::setupQuickHelp(CWnd* parent, CMainFrame* frame, BOOL readMe, const CString& title, const CString& from,
                               const CString& to, BOOL client)
    : CDialog(kQuickHelpTemplate, parent, GetModuleHandle(kModule)),
      m_pSetupApp(frame ? frame->m_pSetupApp : nullptr),
      m_pFrame(frame),
      m_bReadMe(readMe),
      m_cstrTitle(title),
      m_cstrFrom(from),
      m_cstrTo(to),
      m_bClient(client) {
    OnDoDialog();
}

setupQuickHelp::~setupQuickHelp() {
    // A read-me guide does not register itself, so the comparison keeps its destruction from
    // unhooking a progress guide that is still open.
    if (m_pFrame && m_pFrame->m_pQuickHelp == this) m_pFrame->m_pQuickHelp = nullptr;
    if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow();
}

BOOL setupQuickHelp::IsCancelled() { return g_cancelled ? TRUE : FALSE; }

void setupQuickHelp::OnDoDialog() { DoDialog(); }

void setupQuickHelp::DoDialog() {
    if (m_bReadMe) {
        if (Create(kQuickHelpTemplate, m_pParentWnd)) ShowWindow(SW_SHOW);
    } else {
        // Registered before DoModal, which returns only when the dialog closes; lines added
        // meanwhile need the pointer.
        if (m_pFrame) m_pFrame->m_pQuickHelp = this;
        DoModal();
    }
}

BOOL setupQuickHelp::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_cstrTitle);
    HWND readMe = ::GetDlgItem(m_hWnd, guide::ReadMe), lines = ::GetDlgItem(m_hWnd, guide::Lines);
    if (m_bReadMe) {
        ::ShowWindow(readMe, SW_SHOW);
        ::ShowWindow(lines, SW_HIDE);
        // The frame's flag wins over the one passed in; the latter serves a guide opened without a
        // frame.
        bool client = m_pFrame ? m_pFrame->m_bClient : m_bClient;
        LoadTextFile(client ? "SetupReadMeClient.txt" : "SetupReadMe.txt", readMe);
        ::SetFocus(readMe);
    } else {
        ::ShowWindow(lines, SW_SHOW);
        ::ShowWindow(readMe, SW_HIDE);
        ::SetWindowText(readMe, "");
        ::SetDlgItemText(m_hWnd, guide::Close, "Setup");
        ::SetDlgItemText(m_hWnd, guide::Cancel, "Finished");
        AddLine("Vantorel Setup....");
        AddLine(fromToLine(m_cstrFrom, m_cstrTo).c_str());
        AddLine("");
        AddLine("Press Setup to Continue.");
        ::SetFocus(lines);
    }
    // FALSE tells the dialog manager to leave the focus where the branches above put it.
    return FALSE;
}

BOOL setupQuickHelp::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
        case guide::DoDialog:
            OnDoDialog();
            return TRUE;
        case guide::DoSetup:
            OnDoSetup();
            return TRUE;
        case guide::ResetContent:
            OnResetContent();
            return TRUE;
        default:
            return CDialog::OnCommand(wParam, lParam);
    }
}

void setupQuickHelp::OnOK() {
    // The progress guide stays open after this button, so its list can go on showing lines; it
    // closes through OnCancel.
    if (!m_bReadMe) {
        ConfirmSetup(m_pFrame ? m_pFrame->m_hDlgSettings : nullptr, m_cstrFrom, m_cstrTo);
        return;
    }
    g_cancelled = true;
    EndDialog(IDOK);
}

void setupQuickHelp::OnCancel() {
    g_cancelled = true;
    // Leaving the read-me guide leaves the program.
    if (m_bReadMe && m_pFrame) ::PostMessage(m_pFrame->m_hWnd, WM_COMMAND, kCmdExit, 0);
    EndDialog(IDCANCEL);
}

void setupQuickHelp::AddLine(const CString& line) {
    // In read-me mode the line replaces the whole text; in progress mode it is appended, scrolled
    // to and selected.
    if (m_bReadMe) {
        ::SetDlgItemText(m_hWnd, guide::ReadMe, line);
        return;
    }
    HWND list = ::GetDlgItem(m_hWnd, guide::Lines);
    LRESULT i = ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.GetString()));
    if (i < 0) return;
    ::SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(i), 0);
    ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

std::vector<std::string> setupQuickHelp::Lines() const {
    std::vector<std::string> out;
    HWND list = ::GetDlgItem(m_hWnd, guide::Lines);
    LRESULT n = ::SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        LRESULT length = ::SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        // LB_GETTEXTLEN leaves out the terminator, so "abc" needs 4 bytes and is cut back to 3
        // below. An error code (negative) counts as length 0.
        std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
        ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::char_traits<char>::length(text.c_str()));
        out.push_back(text);
    }
    return out;
}

void setupQuickHelp::OnResetContent() {
    HWND list = ::GetDlgItem(m_hWnd, guide::Lines);
    ::SendMessage(list, LB_RESETCONTENT, 0, 0);
    if (!m_bReadMe) ::ShowWindow(list, SW_SHOW);
}

// Writes the header, asks, and on Yes clears the list and writes the header afresh. The clearing
// is sent rather than posted, so it is finished before the new lines go in. On No the first header
// stays and nothing is started.
void setupQuickHelp::ConfirmSetup(HWND, const char* from, const char* to) {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    auto header = [&] {
        AddLine(" ");
        AddLine("Beginning Vantorel Setup...");
        AddLine(fromToLine(from, to).c_str());
        AddLine(" ");
    };
    header();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    if (::MessageBox(m_hWnd, "Are you sure you want to continue ?\n\n", "Continue to Setup ?", MB_YESNO) == IDYES) {
        ::SendMessage(m_hWnd, WM_COMMAND, guide::ResetContent, 0);
        header();
        ::SetFocus(::GetDlgItem(m_hWnd, guide::Lines));
        // The install runs once this handler has returned.
        ::PostMessage(m_hWnd, WM_COMMAND, guide::DoSetup, 0);
    }
}

HRESULT setupQuickHelp::LoadTextFile(const char* name, HWND wnd) {
    if (!name || !wnd) return E_UNEXPECTED;
    std::optional<std::string> text = detail::readWhole(name);
    if (!text) return E_UNEXPECTED;
    // An empty file still counts as success but leaves the window's present text alone.
    if (!text->empty()) ::SetWindowText(wnd, text->c_str());
    return S_OK;
}

// ---------------------------------------------------------------- the frame's side

void CMainFrame::QuickHelpSetup(const char* from, const char* to) {
    // A null argument keeps the drive remembered from an earlier call.
    if (from) m_cstrQuickHelpFrom = from;
    if (to) m_cstrQuickHelpTo = to;
    OnHelpQuickHelp();
}

HRESULT CMainFrame::QuickHelpAddLine(const CString& line) {
    if (!m_pQuickHelp) return E_UNEXPECTED;
    m_pQuickHelp->AddLine(line);
    return S_OK;
}

void CMainFrame::OnSettingsSetup(HWND) {
    // Title and mode are handed over in frame members, so the former values are saved here and put
    // back after the call.
    CString title = m_cstrQuickHelpTitle;
    BOOL readMe = m_bQuickHelpReadMe;
    m_cstrQuickHelpTitle = "Setup Progress";
    m_bQuickHelpReadMe = FALSE;
    QuickHelpSetup(m_setupPath.c_str(), m_installRoot.c_str());
    m_cstrQuickHelpTitle = title;
    m_bQuickHelpReadMe = readMe;
}

}  // namespace setup
