// CDlgDirStruct: the modal "Directory Structure(s)" dialog that makes sure
// the folders of a transfer's destination exist, on the local disk or on the
// FTP host, from the top down, creating each missing one. One status line
// per folder; m_bResult TRUE when the whole chain was found or made. Shown,
// it waits for "Validate" and "Done"; hidden, it runs once and closes.
#pragma once
#include "brastow/corvaneftp.h"
#include "brastow/dlgftpitem.h"
#include "platform/mfc.h"

class CDlgDirStruct : public CDialog {
public:
    explicit CDlgDirStruct(CWnd* parent = nullptr, _DlgFtpItemTransfer* transfer = nullptr, int show = 1);
    CDlgDirStruct(CWnd* parent, _DlgFtpItemTransfer* transfer, int show, int local, CCorvaneFtp* ftp);
    ~CDlgDirStruct() override;

    virtual _DlgFtpItemTransfer* SetTransfer(_DlgFtpItemTransfer* transfer);
    // Build the chain of the To path: folder names, the deepest first. The
    // number of entries.
    virtual long CreateDirStructArray(_DlgFtpItemTransfer* transfer);
    virtual long CreateDirStructArrayFtp(_DlgFtpItemTransfer* transfer);
    // Check and create the chain from the top down; TRUE when every folder
    // exists afterwards.
    virtual BOOL CreateDirStruct(_DlgFtpItemTransfer* transfer);
    virtual BOOL CreateDirStructFtp(_DlgFtpItemTransfer* transfer);
    // The system's text for the last error, also appended to m_cError.
    CString GetError();

    void OnButtonCreatedirstruct();
    void OnButtonCreatedirstructftp();

    CWnd* m_pParent = nullptr;
    int m_bShow = 1;
    BOOL m_bResult = FALSE;
    char m_szDirs[128][260] = {};
    int m_nDirs = 0;
    int m_bLocal = 0;
    CCorvaneFtp* m_pFtp = nullptr;
    _DlgFtpItemTransfer* m_pTransfer = nullptr;
    CString m_cError;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()

private:
    void prepare();
    long buildChain(_DlgFtpItemTransfer* transfer, char separator);
    BOOL walkChain(bool host, char separator);
    bool hostFolderExists(const CString& path);
    CString m_cHostError;
};

namespace brastow::ftp {
// The Windows text of a system error code ("" for a code without one).
CString systemErrorText(DWORD code);
}  // namespace brastow::ftp
