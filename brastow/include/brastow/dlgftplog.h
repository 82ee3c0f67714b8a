// The FTP log dialog (CDlgFtpLog): the records of a log file as a list, one
// row per record with its From item's folder, file or drive icon, filtered
// by action, with reload, another file, a copy and emptying; and the one-record view (CDlgFtpLogView). Both modeless.
// The view never shows a password.
#pragma once
#include "brastow/dlgftpitem.h"
#include "platform/commoncontrols.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/mfc.h"

namespace brastow::ftp {
// "MM/DD/YYYY HH:MM:SS" of a record's time, in UTC.
CString logDateText(const _DlgFtpLogItem& record);
}  // namespace brastow::ftp

class CDlgFtpLogView : public CDialog {
public:
    explicit CDlgFtpLogView(CWnd* parent = nullptr, CString log = "", long position = -1);
    ~CDlgFtpLogView() override;
    BOOL OpenLog();
    void CloseLog();
    BOOL IsLogOpen() const { return m_bLogOpen; }
    BOOL SetLogOpen(BOOL open) { return m_bLogOpen = open; }
    CString GetLog() const { return m_cLog; }
    // Shows the record at byte `position`: 1 shown, 0 none there, -1 no log.
    long LoadLog(CString log, long position);

    CWnd* m_pParent = nullptr;
    CString m_cLog;
    CFile m_fileLog;
    BOOL m_bLogOpen = FALSE;
    int32_t m_lPos = -1;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
};

class CDlgFtpLog : public CDialog {
public:
    explicit CDlgFtpLog(CWnd* parent = nullptr, CString log = "");
    ~CDlgFtpLog() override;

    int ListInit();
    // The folder, file and drive icons as the list's images (small ones, 18
    // x 16, while m_bSmallIcons is set; else 24 x 24); none when the image
    // list cannot be made.
    HIMAGELIST CreateImageList();
    void DestroyImageList();
    long ListCreateFont(int size, const char* face);
    long ListSetFont();
    BOOL OpenLog();
    void CloseLog();
    BOOL IsLogOpen() const { return m_bLogOpen; }
    BOOL SetLogOpen(BOOL open) { return m_bLogOpen = open; }
    CString GetLog() const { return m_cLog; }
    // Fills the list from `log` under the filter: the rows, or -1 when the
    // log cannot be opened (the list keeps its rows).
    long LoadLog(CString log);
    // Copies the whole records of the log to `file`: the records copied.
    long SaveLog(CString file);

    void OnButtonLoadlog();
    void OnRadioTypeall();
    void OnRadioTypeget();
    void OnRadioTypeput();
    void OnButtonLoad();
    void OnButtonSave();
    void OnButtonClearlog();
    void OnButtonView();
    void OnClickListFtplog(NMHDR* hdr, LRESULT* result);
    void OnDblclkListFtplog(NMHDR* hdr, LRESULT* result);

    struct Row {
        int index = -1;
        CString text;
        UINT state = 0;
        LPARAM position = -1;  // byte position of the record; -1: no row
    };

    CWnd* m_pParent = nullptr;
    CString m_cLog;
    CFile m_fileLog;
    BOOL m_bLogOpen = FALSE;
    HIMAGELIST m_pImageList = nullptr;  // owned
    BOOL m_bSmallIcons = TRUE;
    int m_nImageFolder = -1, m_nImageFile = -1, m_nImageDrive = -1;
    CFont* m_pFont = nullptr;
    int m_nFontSize = 10;
    int m_nFilter = 0;
    Row m_itemClicked;
    Row m_itemDblClicked;
    CDlgFtpLogView* m_pLogView = nullptr;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

private:
    bool chooseFile(char (&name)[260]);
    // The image of a row whose From item is of `type`: -1 (none) for a
    // type other than folder, file and drive.
    int imageOf(uint32_t type) const;
    Row rowAt(int index);
};
