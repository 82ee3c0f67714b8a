// The folder chain of a transfer's destination, checked and made top down.
#include "brastow/dlgdirstruct.h"

#include <cstring>
#include <functional>
#include <string>

#include "brastow/mfcdatesel.h"
#include "platform/files.h"
#include "platform/inet.h"

namespace {
constexpr int kDirStructTemplate = 1013;
constexpr int kTarget = 3116;
constexpr int kLines = 3115;
// These two buttons are also clicked by the dialog itself, through WM_COMMAND, so a hidden run and
// a user's press go through the same handlers.
constexpr int kLocal = 3113;
constexpr int kDirStructHost = 3114;
// buildChain bounds its writes by this number alone, so m_szDirs must have at least as many rows.
constexpr int kMaxDirs = 128;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Drive ("C:" or ""), folder part (to the last separator, inclusive), name
// and extension (from the last dot of the rest); "\" and "/" both separate.
struct Split {
    std::string drive, dir, name, ext;
};

// "C:\in\a.tar.gz" gives drive "C:", folder "\in\", name "a.tar" and extension ".gz". A path that
// ends in a separator has neither name nor extension, and ".cfg" has only an extension, so callers
// look at name and extension together.
Split split(const std::string& path) {
    Split s;
    size_t at = 0;
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        s.drive = path.substr(0, 2);
        at = 2;
    }
    size_t last = path.find_last_of("\\/");
    size_t nameAt = at;
    if (last != std::string::npos && last >= at) {
        s.dir = path.substr(at, last + 1 - at);
        nameAt = last + 1;
    }
    std::string rest = path.substr(nameAt);
    size_t dot = rest.rfind('.');
    if (dot == std::string::npos) {
        s.name = rest;
    } else {
        s.name = rest.substr(0, dot);
        s.ext = rest.substr(dot);
    }
    return s;
}

// Drive, a separator where neither side has one, the folder part, without
// one trailing separator.
std::string parentOf(const Split& s, char separator) {
    std::string p = s.drive;
    bool driveEnds = !p.empty() && isSeparator(p.back());
    bool dirBegins = !s.dir.empty() && isSeparator(s.dir.front());
    // Without this, a drive and a relative folder would run together: "C:" and "a\" become
    // "C:\a\", not "C:a\".
    if (!driveEnds && !dirBegins) p += separator;
    p += s.dir;
    // Dropping the separator makes the last folder the name in the next split. For "C:\a" the
    // parent is "C:", which has no name left, and that is what ends the loop in buildChain.
    if (!p.empty() && isSeparator(p.back())) p.pop_back();
    return p;
}
}  // namespace

namespace brastow::ftp {
// Codes outside this list give an empty text. GetError then adds nothing to m_cError, and
// walkChain shows its own wording for an undetermined error.
CString systemErrorText(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
            return "The system cannot find the file specified.";
        case ERROR_PATH_NOT_FOUND:
            return "The system cannot find the path specified.";
        case ERROR_ACCESS_DENIED:
            return "Access is denied.";
        case ERROR_NOT_ENOUGH_MEMORY:
            return "Not enough storage is available to process this command.";
        case ERROR_INVALID_DRIVE:
            return "The system cannot find the drive specified.";
        case ERROR_SHARING_VIOLATION:
            return "The process cannot access the file because it is being used by another process.";
        case ERROR_FILE_EXISTS:
            return "The file exists.";
        case ERROR_INVALID_PARAMETER:
            return "The parameter is incorrect.";
        case ERROR_DISK_FULL:
            return "There is not enough space on the disk.";
        case ERROR_INVALID_NAME:
            return "The filename, directory name, or volume label syntax is incorrect.";
        case ERROR_FILENAME_EXCED_RANGE:
            return "The filename or extension is too long.";
        case ERROR_ALREADY_EXISTS:
            return "Cannot create a file when that file already exists.";
        case ERROR_DIRECTORY_NAME:
            return "The directory name is invalid.";
        default:
            return "";
    }
}
}  // namespace brastow::ftp

BEGIN_MESSAGE_MAP(CDlgDirStruct, CDialog)
ON_BN_CLICKED(kLocal, &CDlgDirStruct::OnButtonCreatedirstruct)
ON_BN_CLICKED(kDirStructHost, &CDlgDirStruct::OnButtonCreatedirstructftp)
END_MESSAGE_MAP()

CDlgDirStruct::CDlgDirStruct(CWnd* parent, _DlgFtpItemTransfer* transfer, int show)
    : m_pParent(parent), m_bShow(show), m_pTransfer(transfer) {
    prepare();
}

// Transfer and session are borrowed: the destructor frees neither, so both must outlive the
// dialog.
CDlgDirStruct::CDlgDirStruct(CWnd* parent, _DlgFtpItemTransfer* transfer, int show, int local, CCorvaneFtp* ftp)
    : m_pParent(parent), m_bShow(show), m_bLocal(local), m_pFtp(ftp), m_pTransfer(transfer) {
    prepare();
}

CDlgDirStruct::~CDlgDirStruct() = default;

void CDlgDirStruct::prepare() {
    HGLOBAL tmpl = brastow::dialogs::loadTemplate(kDirStructTemplate);
    if (!tmpl) return;
    InitModalIndirect(tmpl, m_pParent);
    FreeResource(tmpl);
}

void CDlgDirStruct::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgDirStruct::OnInitDialog() {
    CDialog::OnInitDialog();
    m_cError.Empty();
    if (!m_bShow) {
        ShowWindow(SW_HIDE);
        // SendMessage returns only when the handler has done the whole walk and, as the dialog is
        // hidden, sent IDCANCEL. The modal call therefore ends by itself, and the outcome is to be
        // read from m_bResult and m_cError, not from the dialog's return code.
        SendMessage(WM_COMMAND, MAKEWPARAM(m_bLocal ? kLocal : kDirStructHost, BN_CLICKED), 0);
    } else if (m_pTransfer) {
        CString line("Validate : " + std::string(m_pTransfer->To.szPath));
        SendDlgItemMessage(kLines, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.GetString()));
        SetDlgItemText(kTarget, m_pTransfer->To.szPath);
    }
    return TRUE;
}

// The base OnOK is not called, so a visible dialog stays open with its list and can be run again.
// Error text and result are cleared first because the walk appends to m_cError.
void CDlgDirStruct::OnOK() {
    m_cError.Empty();
    m_bResult = 0;
    SendMessage(WM_COMMAND, MAKEWPARAM(m_bLocal ? kLocal : kDirStructHost, BN_CLICKED), 0);
}

void CDlgDirStruct::OnCancel() { CDialog::OnCancel(); }

void CDlgDirStruct::OnButtonCreatedirstruct() {
    if (m_pTransfer) {
        // walkChain adds one line for each folder, so the lines of an earlier run have to go
        // first.
        SendDlgItemMessage(kLines, LB_RESETCONTENT, 0, 0);
        m_bResult = CreateDirStruct(m_pTransfer);
    }
    if (!m_bShow) SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void CDlgDirStruct::OnButtonCreatedirstructftp() {
    if (m_pTransfer) {
        SendDlgItemMessage(kLines, LB_RESETCONTENT, 0, 0);
        m_bResult = CreateDirStructFtp(m_pTransfer);
    }
    if (!m_bShow) SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// Null leaves the present transfer in place, so a call with null simply reads it.
_DlgFtpItemTransfer* CDlgDirStruct::SetTransfer(_DlgFtpItemTransfer* transfer) {
    if (transfer) m_pTransfer = transfer;
    return m_pTransfer;
}

// Fills m_szDirs with bare folder names, deepest first, by splitting off the last name and going
// on with the parent. For the file "C:\a\b\f.txt" row 0 is "b", row 1 is "a" and the count is 2.
// The separator matters only where parentOf has to insert one.
long CDlgDirStruct::buildChain(_DlgFtpItemTransfer* transfer, char separator) {
    m_nDirs = 0;
    std::memset(m_szDirs, 0, sizeof m_szDirs);
    if (!transfer) return 0;
    Split s = split(transfer->To.szPath);
    // A file's own name is no folder to make, so the chain starts at its parent.
    if (transfer->To.dwType == FTPITEM_FILE) s = split(parentOf(s, separator));
    while (!(s.name + s.ext).empty() && m_nDirs < kMaxDirs) {
        std::string entry = s.name + s.ext;
        // The rows were zeroed above and the last byte is not written, so a name that is too long
        // is cut but still terminated.
        std::strncpy(m_szDirs[m_nDirs], entry.c_str(), sizeof m_szDirs[0] - 1);
        ++m_nDirs;
        s = split(parentOf(s, separator));
    }
    return m_nDirs;
}

long CDlgDirStruct::CreateDirStructArray(_DlgFtpItemTransfer* transfer) { return buildChain(transfer, '\\'); }

long CDlgDirStruct::CreateDirStructArrayFtp(_DlgFtpItemTransfer* transfer) {
    // The chain is emptied here too, so that names from an earlier transfer cannot be walked.
    if (!m_pFtp || !m_pFtp->m_FtpSess.m_pFtpConnection) {
        m_nDirs = 0;
        std::memset(m_szDirs, 0, sizeof m_szDirs);
        return 0;
    }
    return buildChain(transfer, '/');
}

BOOL CDlgDirStruct::CreateDirStruct(_DlgFtpItemTransfer* transfer) {
    // An empty chain is a success: a file directly in the root, such as "C:\f.txt", needs no
    // folder.
    if (CreateDirStructArray(transfer) == 0) return TRUE;
    return walkChain(false, '\\');
}

BOOL CDlgDirStruct::CreateDirStructFtp(_DlgFtpItemTransfer* transfer) {
    char separator = m_bLocal ? '\\' : '/';
    // Asked before the chain is built, because CreateDirStructArrayFtp also returns 0 without a
    // connection, and the next line would take that for nothing to make.
    if (!m_pFtp || !m_pFtp->m_FtpSess.m_pFtpConnection) return FALSE;
    if (CreateDirStructArrayFtp(transfer) == 0) return TRUE;
    return walkChain(true, separator);
}

// Tries a listing first, then a change of folder. False means only that the folder could not be
// shown to exist; walkChain then tries to create it. Errors thrown by the folder changes are not
// caught here but in the hostCall of walkChain.
bool CDlgDirStruct::hostFolderExists(const CString& path) {
    CCorvaneFtpSess& sess = m_pFtp->m_FtpSess;
    bool found = false;
    if (CCorvaneFindFile* find = sess.m_pFileFind) {
        try {
            found = find->FindFile(path, 0xE0000000u) != FALSE;
        } catch (const CInternetException&) {
            found = false;
        }
        find->Close();
    }
    if (found) return true;
    // An empty folder may list nothing on some hosts: changing into it tells.
    CFtpConnection* c = sess.m_pFtpConnection;
    CString back;
    // The current folder belongs to the connection, which others go on using. If it cannot be read
    // there would be no way back, so the change is not tried.
    if (!c->GetCurrentDirectory(back)) return false;
    if (!c->SetCurrentDirectory(path)) return false;
    c->SetCurrentDirectory(back);
    return true;
}

// Runs from the highest index, the topmost folder, down to 0, since a folder can be made only when
// its parent is there. With drive "C:" and rows "b", "a" the path grows from "C:\a" to "C:\a\b".
// The drive is read from m_pTransfer, so the chain must have been built from that same transfer.
BOOL CDlgDirStruct::walkChain(bool host, char separator) {
    BOOL result = TRUE;
    if (!m_pTransfer) return FALSE;
    // A host call that breaks (no answer in time, the wait given up) fails
    // its folder with the reason, and every folder after it: the chain ends
    // as a failure rather than the error leaving the dialog open.
    CString broken;
    auto hostCall = [&broken](const std::function<bool()>& call) {
        if (!broken.IsEmpty()) return false;
        try {
            return call();
        } catch (const CInternetException& e) {
            char text[512] = {};
            e.GetErrorMessage(text, sizeof text);
            // The text must not be empty, as a non-empty value is what stops the host calls that
            // follow.
            broken = text[0] ? CString(text) : CString("The host did not answer.");
            return false;
        }
    };
    std::string running = split(m_pTransfer->To.szPath).drive;
    for (int i = m_nDirs - 1; i >= 0; --i) {
        // On a host the drive is usually empty, and this gives the path its leading separator.
        if (running.empty() || running.back() != separator) running += separator;
        std::string name = m_szDirs[i];
        running += name;
        CString path(running);
        bool exists = false;
        if (host) {
            exists = hostCall([&] { return hostFolderExists(path); });
        } else {
            WIN32_FIND_DATA data{};
            HANDLE h = FindFirstFile(path, &data);
            if (h != INVALID_HANDLE_VALUE) {
                // A file of the same name does not count as the folder; the creation below is then
                // tried and its error reported.
                exists = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
                FindClose(h);
            }
        }
        CString status;
        if (exists) {
            status = "Exists";
        } else if (host ? hostCall([&] { return m_pFtp->m_FtpSess.m_pFtpConnection->CreateDirectory(path); })
                        : CreateDirectory(path, nullptr)) {
            status = "Created";
        } else {
            // The broken call comes first: the host's last reply would not tell why this folder
            // failed.
            if (!broken.IsEmpty()) {
                status = broken;
            } else if (host) {
                // The host's reply is its error text.
                status = m_pFtp->m_FtpSess.m_pFtpConnection->GetLastResponse();
            } else {
                status = GetError();
            }
            // For local folders GetError has already added its text to m_cError; adding it here as
            // well would give it twice.
            if (host && !status.IsEmpty()) m_cError += status + "\n";
            // The walk goes on after a failure, so each folder gets its line, but the result stays
            // FALSE.
            result = FALSE;
        }
        std::string line =
            name + " - Status : " + (status.IsEmpty() ? std::string(" Un-determined error") : status.str());
        // The row now holds the full path in place of the bare name, so another walk needs the
        // chain built anew.
        std::strncpy(m_szDirs[i], running.c_str(), sizeof m_szDirs[0] - 1);
        m_szDirs[i][sizeof m_szDirs[0] - 1] = 0;
        SendDlgItemMessage(kLines, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    return result;
}

// Has to be called straight after the failing call, before another one replaces the last error.
// Line breaks and the control characters 7 and 8 become spaces to keep the text on one list line.
// Besides returning the text, it appends it to m_cError.
CString CDlgDirStruct::GetError() {
    std::string text = brastow::ftp::systemErrorText(GetLastError()).str();
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == 7 || c == 8) c = ' ';
    if (!text.empty()) m_cError += CString(text + "\n");
    return CString(text);
}
