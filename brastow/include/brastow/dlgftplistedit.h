// The transfer item editor (CDlgFtpListEdit, edits one _DlgFtpItemTransfer in
// place) and the Id - Password dialog (CDlgIdPw). With the application object
// the Id - Password dialog starts from and writes the FTP login settings: the
// user id in the application profile, the password in the per-user secrets
// file (never in the registry file); without one it only hands the texts back.
#pragma once
#include "brastow/dlgftpitem.h"
#include "platform/app.h"
#include "platform/mfc.h"

class CDlgFtpListEdit : public CDialog {
public:
    CDlgFtpListEdit(CWnd* parent = nullptr, _DlgFtpItemTransfer* item = nullptr, CRect* placement = nullptr,
                    int alignRight = 0, CString caption = "");
    void ShowEdits();
    // Controls to item; FALSE (nothing written) when a text does not fit its field.
    BOOL UpdateEdits();
    CString GetEditType(DWORD type);
    DWORD GetEditTypeFromStr(CString text);
    void OnButtonIdpw();

    _DlgFtpItemTransfer* m_pItem = nullptr;
    CRect m_rcPlace;
    BOOL m_bPlace = FALSE;
    int m_bAlignRight = 0;
    CString m_cCaption;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()
};

class CDlgIdPw : public CDialog {
public:
    CDlgIdPw(CWinApp* app = nullptr, CWnd* parent = nullptr, CString id = "", CString pw = "");

    CWinApp* m_pApp = nullptr;
    CString m_cId;
    CString m_cPw;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()
};

namespace brastow::ftp {
// The FTP password of `app`'s profile, from the per-user secrets file beside
// the registry file (readable by its owner only); "" when none is kept.
CString storedPassword(CWinApp* app);
// Keeps it there; FALSE when the file cannot be written.
BOOL storePassword(CWinApp* app, const CString& password);
// The secrets file.
std::string secretsPath();
// Copies `text` into a field of `size` bytes; FALSE (field untouched, a
// diagnostic line naming `what`) when it does not fit with its terminator.
bool copyField(char* field, size_t size, const CString& text, const char* what);
}  // namespace brastow::ftp
