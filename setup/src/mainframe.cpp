/*
 * Builds the setup program's main window and starts it. start() sets the current folder, creates
 * the frame, shows it and checks disk space. create() makes the window, the status bar and the
 * settings dialog in that order, and layout() divides the client area between the last two on each
 * WM_SIZE. Menu commands go through OnCommand to their handlers; QuickHelp asks about an existing
 * installation, then saves the settings and opens the guide, or ends the program. Settings pass
 * through one shared CSetupApp, whose wrappers check their arguments before calling BrastowApp.
 */
#include <cstring>
#include <iterator>
#include <filesystem>
#include <initializer_list>

#include "brastow/brastowapp.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/ui.h"
#include "setup/setup.h"

namespace setup {

// ---------------------------------------------------------------- profile wrappers

CString CSetupApp::getProfileString(const char* key, const char* dflt) {
    if (!key || !dflt) return CString();
    return BrastowApp.getProfileString(key, dflt);
}

// Without overwrite a differing stored value wins: with "5" stored and "7" passed, the read gives
// "5" and nothing is written. The answer is S_OK in that case too, and for a null key or value, so
// a caller cannot tell whether anything was written.
HRESULT CSetupApp::writeProfileString(const char* key, const char* value, BOOL overwrite) {
    if (!key || !value) return S_OK;
    // Read with the value itself as the default: an absent key answers the value.
    if (overwrite || BrastowApp.getProfileString(key, value) == value) BrastowApp.writeProfileString(key, value);
    return S_OK;
}

HRESULT CSetupApp::writeProfileString(const char* key, const CString& value, BOOL overwrite) {
    return writeProfileString(key, value.GetString(), overwrite);
}

BOOL CSetupApp::getPrivateProfileStruct(const char* key, void* buffer, LONG size) {
    if (!key || !buffer) return FALSE;
    return BrastowApp.getPrivateProfileStruct(key, buffer, size);
}

BOOL CSetupApp::writePrivateProfileStruct(const char* key, const void* data, LONG size, BOOL overwrite) {
    if (!key || !data || size < 0) return FALSE;
    // One byte more than asked, so that a size of 0 still gives the read a real buffer. Its
    // content is thrown away; the read only tells whether the key already holds a struct, which is
    // kept unless overwrite is set.
    std::vector<char> scratch(static_cast<size_t>(size) + 1);
    if (!overwrite && BrastowApp.getPrivateProfileStruct(key, scratch.data(), size)) return FALSE;
    return BrastowApp.writePrivateProfileStruct(key, data, size);
}

// A null key gives 0, not dflt.
int CSetupApp::getProfileInt(const char* key, int dflt) { return key ? BrastowApp.getProfileInt(key, dflt) : 0; }

// ---------------------------------------------------------------- the frame

namespace {
constexpr int kStatusHeight = 20;
// Frames point to this object but do not own it, so the destructor leaves it alone.
CSetupApp theApp;

// The indicator panes, left to right after the message pane.
struct Indicator {
    // The control id by which UpdateIndicators() and layout() find the pane again.
    int id;
    // Virtual key whose toggle state the pane shows.
    UINT key;
    const char* text;
};
// The order here is the order on screen. layout() walks it backwards because it places panes from
// the right edge.
constexpr Indicator kIndicators[] = {
    {kPaneCaps, VK_CAPITAL, "CAP"},
    {kPaneNum, VK_NUMLOCK, "NUM"},
    {kPaneScrl, VK_SCROLL, "SCRL"},
};

// Panes start with no size; layout() gives them one. For a child window the menu argument carries
// the control id, which GetDlgItem looks up later.
HWND makePane(HWND bar, int id, const char* text, DWORD align) {
    return CreateWindowEx(0, "Static", text, WS_CHILD | WS_VISIBLE | SS_SUNKEN | align, 0, 0, 0, 0, bar,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

// An indicator is as wide as its text in the bar's font, with room for its border.
int paneWidth(HWND pane, const char* text) {
    SIZE extent{};
    HDC dc = GetDC(pane);
    const BOOL measured = dc && GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &extent);
    if (dc) ReleaseDC(pane, dc);
    // If the text cannot be measured, 8 pixels a character are assumed: "CAP" gives 3 * 8 + 12 =
    // 36, "SCRL" gives 44.
    return (measured ? extent.cx : 8 * static_cast<int>(std::strlen(text))) + 12;
}

// One line of a popup menu. An id of 0 means a separator, for which popupOf() ignores flags and
// text may be null.
struct MenuItem {
    UINT id;
    const char* text;
    UINT flags;
};
HMENU popupOf(std::initializer_list<MenuItem> items) {
    HMENU menu = CreatePopupMenu();
    for (const auto& item : items)
        AppendMenu(menu, item.id ? MF_STRING | item.flags : MF_SEPARATOR, item.id, item.text);
    return menu;
}

// Menu 128.
HMENU buildMenu() {
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_POPUP,
               reinterpret_cast<UINT_PTR>(popupOf({{kCmdSetup, "&Setup", 0},
                                                   {kCmdSetupOdbc, "Setup &ODBC", 0},
                                                   {kCmdUpdate, "&Update", MF_GRAYED},
                                                   {0, nullptr, 0},
                                                   {kCmdExit, "E&xit", 0}})),
               "&File");
    // Settings has no handler, so it is shown disabled.
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popupOf({{kCmdSettings, "&Settings", MF_GRAYED}})), "&View");
    AppendMenu(bar, MF_POPUP,
               reinterpret_cast<UINT_PTR>(
                   popupOf({{kCmdQuickHelp, "&QuickHelp...", 0}, {0, nullptr, 0}, {kCmdAbout, "&About Setup...", 0}})),
               "&Help");
    return bar;
}

// A folder of that name does not count as a file.
bool fileExists(const std::string& windowsPath) {
    DWORD a = GetFileAttributes(windowsPath.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}
}  // namespace

CMainFrame::CMainFrame() { m_pSetupApp = &theApp; }

CMainFrame::~CMainFrame() {
    // The frame owns the guide and the letterhead font. Deleting a null guide does nothing, so no
    // check is needed.
    delete m_pQuickHelp;
    if (m_hFontLetterHead) DeleteObject(m_hFontLetterHead);
}

bool CMainFrame::create() {
    if (!Create(nullptr, "Vantorel Setup", WS_OVERLAPPEDWINDOW, RECT{0, 0, 800, 600}, nullptr, buildMenu()))
        return false;
    if (!createStatusBar()) return false;
    // The title is set again here because the window is created with the primary system's name,
    // whatever m_bClient says.
    SetWindowText(m_bClient ? "Vantorel Client Setup" : "Vantorel Setup");
    OnFileSetup();
    // The dialog did not exist when the window was first sized, so it is placed and shown by this
    // extra call.
    layout();
    return m_hDlgSettings != nullptr;
}

void CMainFrame::OnFileSetup() {
    // There is one settings dialog at most: choosing Setup again moves the focus to it instead of
    // creating a second.
    if (m_hDlgSettings) {
        ::SetFocus(m_hDlgSettings);
        return;
    }
    m_hDlgSettings = CreateDialogParam(GetModuleHandle(kModule), MAKEINTRESOURCE(kSettingsTemplate), m_hWnd,
                                       SettingsDlgProc, reinterpret_cast<LPARAM>(this));
}

bool CMainFrame::createStatusBar() {
    m_hStatusBar = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0, 0, m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusBar)), nullptr, nullptr);
    if (!m_hStatusBar || !makePane(m_hStatusBar, kPaneMessage, "Ready", SS_LEFT)) return false;
    // Indicators are created empty and get their first text from UpdateIndicators().
    for (const Indicator& i : kIndicators)
        if (!makePane(m_hStatusBar, i.id, "", SS_CENTER)) return false;
    UpdateIndicators();
    return true;
}

void CMainFrame::UpdateIndicators() {
    if (!m_hStatusBar) return;
    for (const Indicator& i : kIndicators) {
        HWND pane = ::GetDlgItem(m_hStatusBar, i.id);
        // The low bit of GetKeyState is the toggle, on or off; the high bit, whether the key is
        // held down, does not matter here.
        const char* shown = (GetKeyState(static_cast<int>(i.key)) & 1) ? i.text : "";
        char now[8] = {};
        ::GetWindowText(pane, now, sizeof now);
        // Setting the same text again would repaint the pane on each key press, so only a change
        // is written.
        if (pane && std::strcmp(now, shown) != 0) ::SetWindowText(pane, shown);
    }
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg) {
    // System keys are included so that a key pressed together with Alt refreshes the panes too.
    // The message still goes on to the base class.
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) UpdateIndicators();
    return CFrameWnd::PreTranslateMessage(msg);
}

// The status bar at the bottom: the message pane takes what the indicators
// leave. The settings dialog takes the client area above it.
void CMainFrame::layout() {
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    // A client height of 600 puts the bar at 580 with 20 pixels. At 12 the bar starts at 0 and
    // takes all 12, so no height goes negative.
    int statusTop = rc.bottom > kStatusHeight ? rc.bottom - kStatusHeight : 0;
    // WM_SIZE can arrive while create() is still at work, so the bar and the dialog are each
    // checked before they are moved.
    if (m_hStatusBar) {
        const int height = rc.bottom - statusTop;
        ::MoveWindow(m_hStatusBar, 0, statusTop, rc.right, height, TRUE);
        int right = rc.right;
        for (auto it = std::rbegin(kIndicators); it != std::rend(kIndicators); ++it) {
            const Indicator& i = *it;
            HWND pane = ::GetDlgItem(m_hStatusBar, i.id);
            const int width = paneWidth(pane, i.text);
            // With 800 pixels and widths of 44, 36 and 36, the panes start at 756, 720 and 684,
            // and the message pane gets 684. In a narrow window the position stops at 0.
            right = right > width ? right - width : 0;
            ::MoveWindow(pane, right, 0, width, height, TRUE);
        }
        ::MoveWindow(::GetDlgItem(m_hStatusBar, kPaneMessage), 0, 0, right, height, TRUE);
    }
    if (m_hDlgSettings) {
        ::MoveWindow(m_hDlgSettings, 0, 0, rc.right, statusTop, TRUE);
        ::ShowWindow(m_hDlgSettings, SW_SHOW);
    }
}

LRESULT CMainFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The base class handles the message first, so layout() works after its own resizing.
    LRESULT r = CFrameWnd::WindowProc(msg, wParam, lParam);
    if (msg == WM_SIZE) layout();
    return r;
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The low word holds the command id; the high word says whether a menu, an accelerator or a
    // control sent it.
    switch (LOWORD(wParam)) {
        case kCmdSetup:
            OnFileSetup();
            return TRUE;
        case kCmdQuickHelp:
            OnHelpQuickHelp();
            return TRUE;
        case kCmdSetupOdbc:
            OnFileSetupODBC();
            return TRUE;
        case kCmdAbout:
            OnAppAbout();
            return TRUE;
        // The menu item is greyed; the command counts as handled but does nothing.
        case kCmdUpdate:
            return TRUE;
        case kCmdExit:
            DestroyWindow();
            return TRUE;
        default:
            return CFrameWnd::OnCommand(wParam, lParam);
    }
}

UINT CMainFrame::GetDiskSpaceFreeMB(const char* drive) {
    // Null or empty means C:. A bare "D:" would mean the current folder on that drive, so it
    // becomes "D:\" to name the root.
    std::string root = drive && *drive ? drive : "C:";
    if (root.size() == 2 && root[1] == ':') root += "\\";
    ULARGE_INTEGER freeToCaller{}, total{}, free{};
    // A failed query gives 0, which a caller cannot tell from a full disk.
    if (!GetDiskFreeSpaceEx(root.c_str(), &freeToCaller, &total, &free)) return 0;
    // Uses the space open to this user, which a quota can make smaller than the free space of the
    // disk. Whole megabytes are counted, rounded down: 52,000,000 bytes give 49.
    return static_cast<UINT>(freeToCaller.QuadPart / 1048576);
}

void CMainFrame::WarnLowDisk() {
    // The install drive is used once it is known, C: before that. This only warns; setup goes on
    // after the box is closed.
    if (GetDiskSpaceFreeMB(m_cstrDriveInstall.IsEmpty() ? "C:" : m_cstrDriveInstall.GetString()) >= kMinFreeMB) return;
    MessageBox(
        "DISK SPACE IS LOW !\n\n"
        "Your disk space is down to under 30 Megabytes.\n\n"
        "It IS RECOMMENDED TO SHUT DOWN this application,\n"
        "free up some disk space, then re-start\n"
        "Vantorel Setup.\n\n",
        "DISK SPACE IS LOW !", MB_OK);
}

// Answers 1 to go on and 0 to stop. No usable install drive or no program file there means nothing
// to over-write, so the answer is 1. With ask false an installation that is found gives 0 without
// a question.
int CMainFrame::CheckExistingInstall(BOOL ask) {
    std::string drive = m_pSetupApp->getProfileString("InstallDrive", "").str();
    // Any stored value other than "0" marks the installed system as a client; an absent key counts
    // as primary.
    bool installedClient = m_pSetupApp->getProfileString("mfcLabelShippedRO", "0") != "0";
    if (drive.empty() || drive.find(':') == std::string::npos) return 1;
    if (drive.find('\\') == std::string::npos) drive += "\\";
    if (!fileExists(drive + "\\kestrane40\\kestrane40")) return 1;
    if (!ask) return 0;
    std::string text =
        m_bClient ? "Vantorel Client Setup has detected an existing\n" : "Vantorel Setup has detected an existing\n";
    text +=
        "Vantorel installation.\n\n"
        "Proceeding with this setup will over-write\n"
        "the existing Vantorel installation.\n\n";
    // The one direction with an extra warning: a client about to replace a primary system.
    if (m_bClient && !installedClient)
        text +=
            "This is a Vantorel Client installation\n"
            "and you are requesting the local primary\n"
            "Vantorel system to be over-written.\n\n";
    // m_bClient is a BOOL, so it is turned into a bool first; otherwise a nonzero value other than
    // 1 would not equal true.
    if (static_cast<bool>(m_bClient) != installedClient) {
        text += installedClient ? "Vantorel Client is currently installed.\n\n"
                                : "Vantorel primary system is currently installed.\n\n";
        text +=
            "Vantorel Client and Vantorel primary\n"
            "cannot exist on the same workstation.\n\n";
    } else {
        text += "If this is an expected update select Yes.\n\n";
    }
    text += "Do you wish to continue ?\n\n";
    return MessageBox(text.c_str(), "WARNING", MB_YESNO) == IDYES ? 1 : 0;
}

// Every start comes here once: the existing-installation question, the
// settings as the dialog shows them saved, then the setup guide.
void CMainFrame::OnHelpQuickHelp() {
    delete m_pQuickHelp;
    // Cleared at once because the refusal below leaves early, and the destructor would otherwise
    // delete the old guide a second time.
    m_pQuickHelp = nullptr;
    m_bInstallAccepted = CheckExistingInstall(TRUE);
    if (!m_bInstallAccepted) {
        PostQuitMessage(0);
        DestroyWindow();
        // Leaves right after DestroyWindow, so no member is used once the window is gone.
        return;
    }
    // Saved only after the user has accepted, so a refusal writes no settings here.
    if (m_hDlgSettings) SettingsSave(m_hDlgSettings);
    auto* guide = new setupQuickHelp(this, this, m_bQuickHelpReadMe, m_cstrQuickHelpTitle, m_cstrQuickHelpFrom,
                                     m_cstrQuickHelpTo, m_bClient);
    m_pQuickHelp = guide;
}

void CMainFrame::OnAppAbout() {
    DialogBoxParam(
        GetModuleHandle(kModule), MAKEINTRESOURCE(kAboutTemplate), m_hWnd,
        [](HWND dlg, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
            if (msg == WM_INITDIALOG) return TRUE;
            // Esc and the close box arrive as IDCANCEL, so they end the box just as OK does.
            if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
                EndDialog(dlg, LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        },
        0);
}

// ---------------------------------------------------------------- the start

std::string startFolder(const std::string& programPath) {
    namespace fs = std::filesystem;
    fs::path folder = fs::path(programPath).parent_path();
    // The program lies one folder below the media root: a program in /media/disk/kestraneSetup
    // gives the Windows form of /media/disk. Any other folder name, or a path with no Windows
    // form, ends at C:\.
    if (plat::equalsNoCase(folder.filename().string(), "kestraneSetup")) {
        std::string media = plat::paths::toWindows(folder.parent_path().string());
        if (!media.empty()) return media;
    }
    return "C:\\";
}

CMainFrame* start(const std::string& programPath) {
    std::string folder = startFolder(programPath);
    // Set before the frame exists, so everything the frame does already sees this folder.
    if (!SetCurrentDirectory(folder.c_str())) SetCurrentDirectory("C:\\");
    plat::ui::setAppName("Vantorel Setup");
    auto* frame = new CMainFrame();
    if (!frame->create()) {
        // create() can fail after its window was made, for example when a status pane or the
        // settings dialog is missing, so both cases can occur. The caller gets null for either.
        if (IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        else
            delete frame;
        return nullptr;
    }
    frame->ActivateFrame(SW_SHOW);
    // Comes after the frame is shown, so the message box appears over a visible window.
    frame->WarnLowDisk();
    return frame;
}

}  // namespace setup
