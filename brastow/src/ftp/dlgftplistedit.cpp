// The transfer item editor and the Id - Password dialog.
#include "brastow/dlgftplistedit.h"

#include <sys/stat.h>

#include <cstring>

#include "brastow/mfcdatesel.h"
#include "platform/diaglog.h"
#include "platform/profile.h"

namespace {
// These numbers pick the dialog templates and the controls inside them, so a change here needs the
// same change in the template.
constexpr int kEditTemplate = 1012;
constexpr int kIdPwTemplate = 1010;
constexpr int kEditHost = 3092;
constexpr int kFromPath = 3045;
constexpr int kFromType = 3090;
constexpr int kToPath = 3046;
constexpr int kToType = 3091;
constexpr int kEditSubDirs = 3093;
constexpr int kIdPw = 3089;
constexpr int kId = 3054;
constexpr int kPw = 3055;

// Prepares a dialog for a later DoModal. When no template is found the dialog stays uninitialised,
// and the constructors that call this get no sign of it.
void loadModal(CDialog& dialog, int id, CWnd* parent) {
    HGLOBAL tmpl = brastow::dialogs::loadTemplate(id);
    if (!tmpl) return;
    dialog.InitModalIndirect(tmpl, parent);
    FreeResource(tmpl);
}

CString itemText(CWnd& dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return text;
}

// Builds the section name shared by the read and the write of the password; if the two ever
// differed, a stored password would not be found again. With registry key "Key", application name
// "App" and no profile name the result is "Software\Key\App". A profile name, when set, takes the
// place of "App".
std::string secretsSection(CWinApp* app) {
    std::string name = app->m_strProfileName.IsEmpty() ? app->m_strAppName.str() : app->m_strProfileName.str();
    return "Software\\" + app->m_strRegistryKey.str() + "\\" + name;
}
}  // namespace

namespace brastow::ftp {

std::string secretsPath() { return plat::profile::folder() + "/secrets.ini"; }

// The secrets file is asked first, and the test is whether a value came back, not whether it has
// text. The registry entry is consulted only when the secrets file has none.
CString storedPassword(CWinApp* app) {
    if (!app) return "";
    if (auto kept = plat::profile::read(secretsPath(), secretsSection(app), "FtpPw")) return CString(*kept);
    // A password an older version left in the registry file moves to the secrets file.
    CString old = app->GetProfileString("", "FtpPw", "");
    // The outcome of the move is not needed here: the old password is returned either way, and a
    // failed move leaves the registry entry in place for the next call to try again.
    if (!old.IsEmpty()) storePassword(app, old);
    return old;
}

BOOL storePassword(CWinApp* app, const CString& password) {
    if (!app) return FALSE;
    bool ok = plat::profile::write(secretsPath(), secretsSection(app), "FtpPw", password.str());
    // Owner only, whatever mode an older file had.
    ::chmod(secretsPath().c_str(), 0600);
    if (!ok) {
        plat::diag::log("FTP password not stored: the secrets file cannot be written");
        return FALSE;
    }
    // A null value deletes the entry. This has to stay behind the failure return above, so that
    // the old copy goes away only once the new one has been written.
    app->WriteProfileString("", "FtpPw", nullptr);
    return TRUE;
}

// Refuses text that does not fit instead of cutting it, and leaves the field untouched in that
// case. One byte is kept for the terminator: a field of 260 bytes takes 259 characters and refuses
// 260.
bool copyField(char* field, size_t size, const CString& text, const char* what) {
    if (text.GetLength() >= static_cast<int>(size)) {
        plat::diag::log("%s refused: %d characters, the field holds %zu", what, text.GetLength(), size - 1);
        return false;
    }
    // Zeroing the whole field supplies the terminator that the memcpy does not write, and removes
    // the tail of a longer earlier value.
    std::memset(field, 0, size);
    std::memcpy(field, text.GetString(), static_cast<size_t>(text.GetLength()));
    return true;
}

}  // namespace brastow::ftp

// ---- Item editor ------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgFtpListEdit, CDialog)
ON_BN_CLICKED(kIdPw, &CDlgFtpListEdit::OnButtonIdpw)
END_MESSAGE_MAP()

CDlgFtpListEdit::CDlgFtpListEdit(CWnd* parent, _DlgFtpItemTransfer* item, CRect* placement, int alignRight,
                                 CString caption)
    : m_pItem(item), m_bAlignRight(alignRight), m_cCaption(caption) {
    if (placement) {
        m_rcPlace = *placement;
        m_bPlace = TRUE;
    }
    loadModal(*this, kEditTemplate, parent);
}

void CDlgFtpListEdit::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgFtpListEdit::OnInitDialog() {
    CDialog::OnInitDialog();
    // Without an item there is nothing to edit. The cancel is posted, not called, so that it is
    // handled after the initialisation has finished.
    if (!m_pItem) PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    // ShowEdits selects these entries by index 0, 1 and 2, and GetEditTypeFromStr compares their
    // exact text, so order and spelling must change together in all three places.
    for (int list : {kFromType, kToType})
        for (const char* type : {"Drive", "Folder", "File"})
            SendDlgItemMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type));
    for (int edit : {kEditHost, kFromPath, kToPath}) SendDlgItemMessage(edit, EM_LIMITTEXT, 259, 0);
    if (m_bPlace) {
        CRect client;
        GetClientRect(&client);
        // With right alignment the left edge is worked back from the right one: a placement ending
        // at 500 and a client width of 300 give 200. The caption below is applied only along with
        // a placement.
        int left = m_bAlignRight ? m_rcPlace.right - client.Width() : m_rcPlace.left;
        SetWindowPos(nullptr, left, m_rcPlace.top, 0, 0, SWP_NOSIZE);
        SetWindowText(m_cCaption);
    }
    ShowEdits();
    return TRUE;
}

void CDlgFtpListEdit::ShowEdits() {
    if (!m_pItem) return;
    // A type that is neither folder nor file selects index 0, "Drive", so an unset type is shown
    // as a drive and is stored as one when the user confirms.
    auto typeIndex = [](DWORD type) { return type == FTPITEM_FOLDER ? 1 : type == FTPITEM_FILE ? 2 : 0; };
    SetDlgItemText(kFromPath, m_pItem->From.szPath);
    SendDlgItemMessage(kFromType, CB_SETCURSEL, typeIndex(m_pItem->From.dwType), 0);
    SetDlgItemText(kToPath, m_pItem->To.szPath);
    SendDlgItemMessage(kToType, CB_SETCURSEL, typeIndex(m_pItem->To.dwType), 0);
    SetDlgItemText(kEditHost, m_pItem->szHost);
    CheckDlgButton(kEditSubDirs, m_pItem->bSubDirs == 1 ? BST_CHECKED : BST_UNCHECKED);
}

// Returns FALSE when a text is too long, which keeps the dialog open. All three lengths are tested
// before the first copy, so a refused edit leaves the item exactly as it was. With no item it
// returns TRUE and the dialog can close.
BOOL CDlgFtpListEdit::UpdateEdits() {
    if (!m_pItem) return TRUE;
    CString from = itemText(*this, kFromPath), to = itemText(*this, kToPath), host = itemText(*this, kEditHost);
    const char* tooLong = from.GetLength() >= 260   ? "The From path"
                          : to.GetLength() >= 260   ? "The To path"
                          : host.GetLength() >= 260 ? "The host"
                                                    : nullptr;
    if (tooLong) {
        plat::diag::log("%s of a transfer item refused: longer than 259 characters", tooLong);
        MessageBox(CString(std::string(tooLong) + " is longer than 259 characters."), "Transfer item", MB_OK);
        return FALSE;
    }
    brastow::ftp::copyField(m_pItem->From.szPath, sizeof m_pItem->From.szPath, from, "From path");
    m_pItem->From.dwType = GetEditTypeFromStr(itemText(*this, kFromType));
    brastow::ftp::copyField(m_pItem->To.szPath, sizeof m_pItem->To.szPath, to, "To path");
    m_pItem->To.dwType = GetEditTypeFromStr(itemText(*this, kToType));
    brastow::ftp::copyField(m_pItem->szHost, sizeof m_pItem->szHost, host, "Host");
    m_pItem->bSubDirs = IsDlgButtonChecked(kEditSubDirs) == BST_CHECKED ? 1 : 0;
    return TRUE;
}

CString CDlgFtpListEdit::GetEditType(DWORD type) {
    switch (type) {
        case FTPITEM_DRIVE:
            return "Drive";
        case FTPITEM_FILE:
            return "File";
        case FTPITEM_FOLDER:
            return "Folder";
        default:
            return "";
    }
}

// Reverses GetEditType for the three known names. Any other text, including an empty selection,
// gives 0.
DWORD CDlgFtpListEdit::GetEditTypeFromStr(CString text) {
    if (text == "Drive") return FTPITEM_DRIVE;
    if (text == "Folder") return FTPITEM_FOLDER;
    if (text == "File") return FTPITEM_FILE;
    return 0;
}

void CDlgFtpListEdit::OnOK() {
    if (!UpdateEdits()) return;
    EndDialog(IDOK);
}

void CDlgFtpListEdit::OnCancel() { EndDialog(IDCANCEL); }

// Edits the login kept in the item itself. Passing a null application stops CDlgIdPw from filling
// blanks from the profile and from saving what is typed there.
void CDlgFtpListEdit::OnButtonIdpw() {
    if (!m_pItem) return;
    CDlgIdPw login(nullptr, this, CString(m_pItem->szUserId), CString(m_pItem->szPassword));
    if (login.DoModal() != IDOK) return;
    // The password is copied only after the user id was accepted, because the || stops at the
    // first refusal.
    if (!brastow::ftp::copyField(m_pItem->szUserId, sizeof m_pItem->szUserId, login.m_cId, "User id") ||
        !brastow::ftp::copyField(m_pItem->szPassword, sizeof m_pItem->szPassword, login.m_cPw, "Password"))
        MessageBox("The user id or the password is longer than 255 characters.", "Transfer item", MB_OK);
}

// ---- Id - Password ------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgIdPw, CDialog)
END_MESSAGE_MAP()

CDlgIdPw::CDlgIdPw(CWinApp* app, CWnd* parent, CString id, CString pw) : m_pApp(app), m_cId(id), m_cPw(pw) {
    loadModal(*this, kIdPwTemplate, parent);
}

void CDlgIdPw::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgIdPw::OnInitDialog() {
    CDialog::OnInitDialog();
    // Saved values fill in only what the caller left empty, and only when an application was
    // given. Id and password are decided separately, so a given id can appear with the stored
    // password.
    if (m_cId.IsEmpty() && m_pApp) m_cId = m_pApp->GetProfileString("", "FtpId", "");
    SetDlgItemText(kId, m_cId);
    if (m_cPw.IsEmpty() && m_pApp) m_cPw = brastow::ftp::storedPassword(m_pApp);
    SetDlgItemText(kPw, m_cPw);
    return TRUE;
}

// Both lengths are checked before the members change. Callers read m_cId and m_cPw after DoModal
// returns IDOK, and with an application the same values are also saved for the next time.
void CDlgIdPw::OnOK() {
    CString id = itemText(*this, kId), pw = itemText(*this, kPw);
    if (id.GetLength() > 255 || pw.GetLength() > 255) {
        plat::diag::log("FTP login refused: the user id or password is longer than 255 characters");
        MessageBox("The user id or the password is longer than 255 characters.", "Id - Password", MB_OK);
        return;
    }
    m_cId = id;
    m_cPw = pw;
    if (m_pApp) {
        m_pApp->WriteProfileString("", "FtpId", m_cId);
        brastow::ftp::storePassword(m_pApp, m_cPw);
    }
    EndDialog(IDOK);
}

void CDlgIdPw::OnCancel() { EndDialog(IDCANCEL); }
