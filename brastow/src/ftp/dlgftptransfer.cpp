// The FTP dialog's transfers from the selection: Get and Put of one file
// with a replace question and a log record, and Add and Delete of transfer
// list rows from the right-click menu.
#include <cstring>
#include <string>

#include "brastow/cursor.h"
#include "brastow/dlgftp.h"
#include "brastow/dlgftplist.h"
#include "brastow/dlgftplistedit.h"
#include "brastow/dlgftpprogress.h"
#include "dlgftpcontrols.h"
#include "platform/diaglog.h"
#include "platform/files.h"

namespace {
using brastow::ftp::dlgftp::kTransferList, brastow::ftp::dlgftp::kGet, brastow::ftp::dlgftp::kPut;

using brastow::setCursor;
}  // namespace

BOOL CDlgFtp::FileExistsLocal(const CString& path) {
    WIN32_FIND_DATA data{};
    HANDLE h = FindFirstFile(path, &data);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    FindClose(h);
    return TRUE;
}

// Asked of the connection whatever the host tree shows: a Put with nothing
// chosen there still finds the file it would replace.
BOOL CDlgFtp::FileExistsHost(const CString& path) {
    if (!m_pFtp || !m_pFtp->m_FtpSess.m_pFileFind) return FALSE;
    CCorvaneFindFile* finder = m_pFtp->m_FtpSess.m_pFileFind;
    BOOL found = FALSE;
    try {
        found = finder->FindFile(path, 0xE0000000);
    } catch (const CInternetException& e) {
        plat::diag::log("FTP existence test of %s failed: %s", path.GetString(), e.what());
    }
    finder->Close();
    return found;
}

int CDlgFtp::LogWrite(_DlgFtpLogItem* record) {
    if (!record || m_cLogFile.IsEmpty()) return 0;
    return brastow::ftp::LogWrite(m_cLogFile, record);
}

// Get copies the selected host file into the folder of the local selection,
// Put the selected local file into the folder of the host selection.
void CDlgFtp::transfer(bool get) {
    if (m_pWait) return;
    delete m_pProgress;
    m_pProgress = nullptr;
    PutVitals();
    Side& source = get ? m_host : m_local;
    Side& target = get ? m_local : m_host;
    if (!fetchSelected(source) || !m_bConnected || !source.tv.lParam) {
        enable(get ? kGet : kPut, FALSE);
        return;
    }
    if (!get) setCursor(IDC_WAIT);
    const _DlgFtpItem from = source.record;
    const bool chosen = fetchSelected(target) != nullptr;
    const CString to = brastow::ftp::transferTarget(from, chosen ? &target.record : nullptr, get ? '\\' : '/', true);
    if (to.GetLength() >= static_cast<int>(sizeof(_DlgFtpItem::szPath))) {
        plat::diag::log("FTP %s refused: the target path is longer than 259 characters", get ? "Get" : "Put");
        MessageBox("The target path is longer than 259 characters.", get ? "Get" : "Put", MB_OK);
        setCursor(IDC_ARROW);
        return;
    }
    // A Get writes one name into the chosen folder, whatever the host named its file.
    if (get && !brastow::ftp::plainName(to.str().substr(to.str().find_last_of("\\/") + 1))) {
        plat::diag::log("FTP Get of %s refused: it is not one name of a folder",
                        plat::diag::printable(from.szPath).c_str());
        MessageBox("The host file's name is not one name of a folder.", "Get", MB_OK);
        setCursor(IDC_ARROW);
        return;
    }
    BOOL exists = FALSE;
    if (get) {
        exists = FileExistsLocal(to);
    } else if (!awaitHost("Looking for " + to, [&] { exists = FileExistsHost(to); })) {
        // Whether the Put would replace a file is not known: nothing is copied.
        plat::diag::log("FTP Put to %s cancelled while looking for the target", to.GetString());
        setStatus("Put cancelled : " + to);
        setCursor(IDC_ARROW);
        return;
    }
    if (exists) {
        CString question = to + (get ? "\nexists on the local disk.\n\n" : "\nexists on the remote host.\n\n") +
                           "Do you want to replace it ?\n";
        if (MessageBox(question, "FileExists", MB_YESNO) != IDYES) {
            setCursor(IDC_ARROW);
            return;
        }
    }
    CFtpConnection* connection = m_pFtp ? m_pFtp->m_FtpSess.m_pFtpConnection : nullptr;
    m_pProgress =
        new CDlgFtpProgress(m_pApp, this, connection, from.szPath, to, 2, from.dwSize, get ? TRUE : FALSE, FALSE);
    m_pProgress->DoModal();

    _DlgFtpLogItem record;
    std::memset(&record, 0, sizeof record);
    std::strcpy(record.szAction, get ? "Get" : "Put");
    brastow::ftp::copyField(record.Transfer.szHost, sizeof record.Transfer.szHost, m_cUrl, "log host");
    brastow::ftp::copyField(record.Transfer.szUserId, sizeof record.Transfer.szUserId, m_cUserId, "log user id");
    record.Transfer.bSelected = 1;
    record.Transfer.bSubDirs = 0;
    record.Transfer.From = from;
    record.Transfer.To = target.record;  // its own type: a folder chosen stays one
    record.Transfer.To.dwSize = from.dwSize;
    std::memset(record.Transfer.To.szPath, 0, sizeof record.Transfer.To.szPath);
    std::memcpy(record.Transfer.To.szPath, to.GetString(), static_cast<size_t>(to.GetLength()));
    brastow::ftp::setCopyComment(record, m_pProgress->m_bCompleted != FALSE, m_pProgress->m_cError);
    LogWrite(&record);
    setCursor(IDC_ARROW);
}

void CDlgFtp::OnButtonGet() { transfer(true); }
void CDlgFtp::OnButtonPut() { transfer(false); }

namespace {
// A transfer list item from `from` to the other tree's side: its record
// (or the source's when nothing is chosen there) with the source's type and
// the target path.
BOOL buildItem(const _DlgFtpItem& from, const _DlgFtpItem* other, char sep, _DlgFtpItemTransfer* item) {
    if (from.dwType == FTPITEM_DRIVE) return FALSE;
    const CString to = brastow::ftp::transferTarget(from, other, sep, false);
    if (to.IsEmpty() || !item) return FALSE;
    if (to.GetLength() >= static_cast<int>(sizeof item->To.szPath)) {
        plat::diag::log("Transfer item refused: the target path is longer than 259 characters");
        return FALSE;
    }
    item->From = from;
    item->To = other ? *other : from;
    item->To.dwType = from.dwType;
    std::memset(item->To.szPath, 0, sizeof item->To.szPath);
    std::memcpy(item->To.szPath, to.GetString(), static_cast<size_t>(to.GetLength()));
    return TRUE;
}
}  // namespace

BOOL CDlgFtp::GetHostToFrom(_DlgFtpItemTransfer* item) {
    if (!fetchSelected(m_host) || !m_host.tv.lParam) return FALSE;
    const bool chosen = fetchSelected(m_local) && m_local.tv.lParam;
    return buildItem(m_host.record, chosen ? &m_local.record : nullptr, '\\', item);
}

BOOL CDlgFtp::GetLocalToFrom(_DlgFtpItemTransfer* item) {
    setCursor(IDC_WAIT);
    BOOL built = FALSE;
    if (fetchSelected(m_local) && m_local.tv.lParam) {
        const bool chosen = fetchSelected(m_host) && m_host.tv.lParam;
        built = buildItem(m_local.record, chosen ? &m_host.record : nullptr, '/', item);
    }
    setCursor(IDC_ARROW);
    return built;
}

void CDlgFtp::addOrDelete(bool add) {
    // Once this has finished the transfer list dialog is shown (made when missing).
    PostMessage(WM_COMMAND, MAKEWPARAM(kTransferList, BN_CLICKED), 0);
    if (!m_hTreeFocus) return;
    const bool get = m_hTreeFocus == m_host.tree;
    Side& side = get ? m_host : m_local;
    if (!add) {
        // Only a current selection names the row to remove.
        if (!fetchSelected(side) || !side.tv.lParam || !m_pTransferList) return;
        if (get)
            m_pTransferList->dlgftpitemDeleteGet(&side.record);
        else
            m_pTransferList->dlgftpitemDeletePut(&side.record);
        return;
    }
    _DlgFtpItemTransfer item;
    std::memset(&item, 0, sizeof item);
    if (!(get ? GetHostToFrom(&item) : GetLocalToFrom(&item))) return;
    m_cUserId = m_pApp ? m_pApp->GetProfileString("", "FtpId", "") : CString();
    m_cPassword = m_pApp ? brastow::ftp::storedPassword(m_pApp) : CString();
    CString host = hostBoxText();
    if (host.IsEmpty()) {
        if (m_pApp) m_cUrl = m_pApp->GetProfileString("", "FtpUrlHost", "");
        host = m_cUrl;
    }
    using brastow::ftp::copyField;
    if (!copyField(item.szUserId, sizeof item.szUserId, m_cUserId, "FTP user id") ||
        !copyField(item.szPassword, sizeof item.szPassword, m_cPassword, "FTP password") ||
        !copyField(item.szHost, sizeof item.szHost, host, "FTP host"))
        return;
    if (!m_pTransferList || !side.record.szPath[0]) return;
    item.bSelected = 1;
    item.bSubDirs = 1;
    if (get)
        m_pTransferList->dlgftpitemAddGet(&item);
    else
        m_pTransferList->dlgftpitemAddPut(&item);
}

void CDlgFtp::OnAdddeleteAdd() { addOrDelete(true); }
void CDlgFtp::OnAdddeleteDelete() { addOrDelete(false); }
