// CDlgFtpList: the modeless "Ftp Transfer List" dialog. A Put list (local to
// host) and a Get list (host to local) of transfer items, each row owning its
// _DlgFtpItemTransfer; list files (".tlp", ".tlg") under the configurations
// folder; the item editor for Add and Edit; runs that copy every item of a
// list, one FTP log record per file.
#pragma once
#include <functional>
#include <string>

#include "brastow/corvaneftp.h"
#include "brastow/dlgftpitem.h"
#include "platform/app.h"
#include "platform/gdi.h"
#include "platform/mfc.h"

class CDlgFtpListEdit;
class CDlgFtpLog;
class CDlgFtpProgress;
namespace brastow::ftp {
class HostWait;
}

class CDlgFtpList : public CDialog {
public:
    // Read-only: its lists are loaded and got, never changed, saved or put.
    CDlgFtpList(CWnd* parent, CWinApp* app, bool readOnly = false);
    ~CDlgFtpList() override;

    // Rows: checked adds (a source path and a File or Folder destination),
    // deletes by source path or by row. Each answers the rows of its list.
    long dlgftpitemAddPut(_DlgFtpItemTransfer* item);
    long dlgftpitemAddGet(_DlgFtpItemTransfer* item);
    long dlgftpitemDeletePut(_DlgFtpItem* item);
    long dlgftpitemDeleteGet(_DlgFtpItem* item);
    long dlgftpitemDeletePut(long row);
    long dlgftpitemDeleteGet(long row);
    long countPut();
    long countGet();

    // A run is under way; cancelRun gives up its wait for the host, if any,
    // and ends it before its next item.
    bool running() const { return m_bRunning; }
    void cancelRun();
    void freeItemPut(long row) { freeItem(TRUE, row); }
    void freeItemGet(long row) { freeItem(FALSE, row); }
    void freeItem(BOOL put, long row);
    void freeItemAllPut() { freeItemAll(TRUE); }
    void freeItemAllGet() { freeItemAll(FALSE); }
    void freeItemAll(BOOL put);
    void ListsShutdown();
    int ListsInit();
    // The icons both lists show (folder and file), 18 by 16 pixels; none when it cannot be made.
    HIMAGELIST CreateImageList();
    void DestroyImageList();
    long ListCreateFont(int points, const char* face);
    long ListSetFont();

    // List files.
    long LoadPut(CString path) { return load(TRUE, path); }
    long LoadGet(CString path) { return load(FALSE, path); }
    long SavePut(CString path) { return save(TRUE, path); }
    long SaveGet(CString path) { return save(FALSE, path); }
    int CreateCfgDir();
    int CreateCfgPutDir() { return createListDir(TRUE); }
    int CreateCfgGetDir() { return createListDir(FALSE); }

    // Runs.
    void OnButtonPut() { run(TRUE); }
    void OnButtonGet() { run(FALSE); }
    int PutTransfer(_DlgFtpItemTransfer* item) { return transferItem(TRUE, item); }
    int GetTransfer(_DlgFtpItemTransfer* item) { return transferItem(FALSE, item); }
    int TransferPutFile(_DlgFtpItemTransfer* item) { return transferFile(TRUE, item); }
    int TransferGetFile(_DlgFtpItemTransfer* item) { return transferFile(FALSE, item); }
    int TransferPutDir(_DlgFtpItemTransfer* item);
    int TransferGetDir(_DlgFtpItemTransfer* item);
    int TransferPut(_DlgFtpItemTransfer* item, _DlgFtpLogItem* log) { return copyStep(TRUE, item, log); }
    int TransferGet(_DlgFtpItemTransfer* item, _DlgFtpLogItem* log) { return copyStep(FALSE, item, log); }
    int CreateFtp(_DlgFtpItemTransfer* item);
    void DestroyFtp();
    int LogWrite(_DlgFtpLogItem* record);

    // Commands.
    void OnButtonLoadput() { loadOrSave(TRUE, true); }
    void OnButtonLoadget() { loadOrSave(FALSE, true); }
    void OnButtonSaveput() { loadOrSave(TRUE, false); }
    void OnButtonSaveget() { loadOrSave(FALSE, false); }
    void OnButtonAddput() { add(TRUE); }
    void OnButtonAddget() { add(FALSE); }
    void OnButtonItemedit() { edit(TRUE); }
    void OnButtonItemeditget() { edit(FALSE); }
    void OnButtonPutDelete() { deleteSelected(TRUE); }
    void OnButtonGetDelete() { deleteSelected(FALSE); }
    void OnClickListPut(NMHDR* hdr, LRESULT* result) { clickRow(TRUE, hdr, result); }
    void OnClickListGet(NMHDR* hdr, LRESULT* result) { clickRow(FALSE, hdr, result); }
    void OnDblclkListPut(NMHDR*, LRESULT* result) {
        *result = 0;
        edit(TRUE);
    }
    void OnDblclkListGet(NMHDR*, LRESULT* result) {
        *result = 0;
        edit(FALSE);
    }
    void OnSetfocusListPut(NMHDR*, LRESULT* result);
    void OnSetfocusListGet(NMHDR*, LRESULT* result);
    void OnCheckSubdirectories();
    void OnButtonLoadlog();
    void OnButtonSizestatus();

    CWinApp* m_pApp = nullptr;
    CWnd* m_pParent = nullptr;
    bool m_bReadOnly = false;
    CFont* m_pFont = nullptr;
    long m_nCountPut = 0;
    long m_nCountGet = 0;
    HIMAGELIST m_pImageList = nullptr;  // owned
    int m_nImageFolder = -1;
    int m_nImageFile = -1;
    CCorvaneFtp* m_pFtp = nullptr;
    CString m_cUrl;
    CString m_cCfgDir;
    CString m_cPutFile;
    CString m_cGetFile;
    CString m_cCurrTrans;
    RECT m_rcStatus{};
    RECT m_rcClient{};
    BOOL m_bStatusExpanded = FALSE;
    HWND m_hListFocus = nullptr;
    CDlgFtpListEdit* m_pEditDlg = nullptr;
    CString m_cLogFile;
    BOOL m_bSubDirs = TRUE;
    CDlgFtpLog* m_pLogDlg = nullptr;
    BOOL m_bShowDialogs = FALSE;
    CDlgFtpProgress* m_pProgressPut = nullptr;
    CDlgFtpProgress* m_pProgressGet = nullptr;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()

private:
    HWND list(BOOL put) const;
    long& count(BOOL put) { return put ? m_nCountPut : m_nCountGet; }
    CString& listFile(BOOL put) { return put ? m_cPutFile : m_cGetFile; }
    _DlgFtpItemTransfer* record(BOOL put, long row) const;
    bool insertRow(BOOL put, _DlgFtpItemTransfer* owned);
    long checkedAdd(BOOL put, _DlgFtpItemTransfer* item);
    long deleteByItem(BOOL put, _DlgFtpItem* item);
    long deleteByRow(BOOL put, long row);
    long refreshCount(BOOL put);
    long load(BOOL put, const CString& path);
    long save(BOOL put, const CString& path);
    int createListDir(BOOL put);
    bool listFileChosen(BOOL put);
    void loadOrSave(BOOL put, bool load);
    void add(BOOL put);
    void edit(BOOL put);
    void deleteSelected(BOOL put);
    void clickRow(BOOL put, NMHDR* hdr, LRESULT* result);
    void closeLog();
    void clearLists();
    void enableRuns(BOOL on);
    void statusLine(const std::string& line);
    void refuseName(const _DlgFtpItemTransfer& folder, const std::string& name);
    void run(BOOL put);
    bool refusedWhileRunning();
    // Runs `work`, which waits for the host, under a brastow::ftp::HostWait:
    // the dialog answers; after a second "Cancel" is offered, which cancels
    // the run. False when the run is cancelled.
    bool awaitHost(const CString& what, const std::function<void()>& work);
    int transferItem(BOOL put, _DlgFtpItemTransfer* item);
    int transferFile(BOOL put, _DlgFtpItemTransfer* item);
    int copyStep(BOOL put, _DlgFtpItemTransfer* item, _DlgFtpLogItem* log);
    bool sameLogin(const _DlgFtpItemTransfer& item) const;
    CString m_cCurrId;
    CString m_cCurrPw;
    brastow::ftp::HostWait* m_pWait = nullptr;  // the run's wait for the host, if any
    bool m_bRunning = false;
    bool m_bRunCancelled = false;
    CString m_cCancelledAt;  // the wait the run was cancelled in
};
