// CDlgFtp: the interactive FTP dialog (template 1011). The local drives
// with their folders and files on the left, one FTP host's folders and
// files on the right, both listed lazily when an item is expanded. Connect,
// the login (Properties), the transfer list dialog, Get and Put of the
// selected file with a replace question, and a right-click menu that adds
// the selection to a transfer list, removes it again or opens the FTP log.
// Its settings live in the application's registry profile; the password in
// the per-user secrets file.
#pragma once
#include <functional>

#include "brastow/corvaneftp.h"
#include "brastow/dlgftpitem.h"
#include "platform/app.h"
#include "platform/commoncontrols.h"
#include "platform/mfc.h"

class CDlgFtpList;
class CDlgFtpLog;
class CDlgFtpProgress;

namespace brastow::ftp {
class HostWait;
// The FTP log setting of `app` with its default: the current folder, one
// "\", then "CorvaneFtpLog.flg" (the bare name when the folder is unknown).
CString logFileSetting(CWinApp* app);
// The connect address of what the user typed: "ftp://" in front unless the
// text starts with the scheme, in any letter case (then written "ftp://").
CString connectAddress(const CString& typed);
// The text without any "ftp://" and "FTP://".
CString withoutScheme(CString text);

// Where a Get, Put or Add copies to: the target folder taken from the other
// tree's selection (`other`, none when `otherSelected` is false) followed
// by the source's file name and extension. `sep` is the target side's
// separator ('\' local, '/' host). A selected file gives its own folder for
// Get and Put (`fileGivesFolder`), the root for Add.
CString transferTarget(const _DlgFtpItem& source, const _DlgFtpItem* other, char sep, bool fileGivesFolder);

// A name a host lists is one name of its folder: not empty, not "." or "..",
// without "/", "\" or a NUL. Any other is refused before a path is made of it.
bool plainName(const std::string& name);
// True when `path` lies below `folder` once "." and ".." are resolved (either
// separator, letters in any case): where a download may write.
bool liesInside(const std::string& path, const std::string& folder);
}  // namespace brastow::ftp

class CDlgFtp : public CDialog {
public:
    static constexpr UINT kTemplate = 1011;
    // Icon positions in a tree's image list; the items carry them as images.
    enum Image { kImageFolder = 0, kImageFile = 1, kImageDrive = 2, kImageCdDrive = 3, kImageNetDrive = 4 };
    // The framework's icons 3065 to 3069, in the order of Image.
    static constexpr int kIconFirst = 3065;

    // Read-only (the opening page's mode): no Put, and the transfer list is
    // neither changed nor saved from here.
    CDlgFtp(CWinApp* app, CWnd* parent, bool readOnly = false);
    ~CDlgFtp() override;

    // Settings
    void GetVitals();
    void PutVitals();

    // The trees (local and host twins)
    long GetCurrentLocal() { return GetDrivesLocal(); }
    long GetCurrentHost() { return GetDrivesHost(); }
    long GetDrivesLocal();
    long GetDrivesHost();
    TVITEM* GetItemSelectedLocal() { return fetchSelected(m_local); }
    TVITEM* GetItemSelectedHost() { return fetchSelected(m_host); }
    void SetItemSelectedLocal(HTREEITEM item) { selectItem(m_local, item); }
    void SetItemSelectedHost(HTREEITEM item) { selectItem(m_host, item); }
    long ShowChildrenLocal();
    // The entries listed; -1 when the listing failed or the clerk cancelled
    // it (the item keeps its children flag, so it can be opened again).
    long ShowChildrenHost();
    void DelAllChildrenLocal() { deleteChildren(m_local); }
    void DelAllChildrenHost() { deleteChildren(m_host); }
    void FreeAllLocal() { freeAll(m_local); }
    void FreeAllHost() { freeAll(m_host); }
    HIMAGELIST CreateImageListLocal() { return createImageList(m_local); }
    HIMAGELIST CreateImageListHost() { return createImageList(m_host); }
    void DestroyImageListLocal() { destroyImageList(m_local); }
    void DestroyImageListHost() { destroyImageList(m_host); }

    // Buttons and commands
    void OnButtonConnect();
    void OnButtonProperties();
    void OnButtonTransferlist();
    void OnButtonGet();
    void OnButtonPut();
    void OnAdddeleteAdd();
    void OnAdddeleteDelete();
    void OnAdddeleteFtplog();

    // Transfers
    BOOL GetHostToFrom(_DlgFtpItemTransfer* item);
    BOOL GetLocalToFrom(_DlgFtpItemTransfer* item);
    BOOL FileExistsLocal(const CString& path);
    BOOL FileExistsHost(const CString& path);
    int LogWrite(_DlgFtpLogItem* record);

    // One tree and what was last fetched of it.
    struct Side {
        HWND tree = nullptr;
        HTREEITEM item = nullptr;  // the selected item as last fetched, or none
        TVITEM tv{};               // its description; tv.pszText holds its full path
        char text[260] = {};
        _DlgFtpItem record{};  // a copy of its record (zeros when none)
        bool host = false;
        HIMAGELIST images = nullptr;               // the tree's icons, owned
        int imageIndex[5] = {-1, -1, -1, -1, -1};  // by Image: where each icon lies, -1 without
    };

    CWinApp* m_pApp = nullptr;
    bool m_bReadOnly = false;
    DWORD m_dwDrives = 0;
    CString m_cPathLocal;
    CString m_cPathHost;
    CString m_cUrl;
    CString m_cLogFile;
    CString m_cUserId;
    CString m_cPassword;
    Side m_local;
    Side m_host;
    CCorvaneFtp* m_pFtp = nullptr;
    BOOL m_bConnected = FALSE;
    CDlgFtpProgress* m_pProgress = nullptr;
    HWND m_hTreeFocus = nullptr;
    CDlgFtpList* m_pTransferList = nullptr;
    CDlgFtpLog* m_pLogDlg = nullptr;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnContextMenu(CWnd* wnd, CPoint pt) override;
    DECLARE_MESSAGE_MAP()

private:
    void OnSetfocusLocal(NMHDR*, LRESULT* result);
    void OnSetfocusHost(NMHDR*, LRESULT* result);
    void OnExpandingLocal(NMHDR* hdr, LRESULT* result) { expanding(m_local, hdr, result); }
    void OnExpandingHost(NMHDR* hdr, LRESULT* result) { expanding(m_host, hdr, result); }
    void OnSelchangedLocal(NMHDR*, LRESULT* result) { selectionChanged(m_local, result); }
    void OnSelchangedHost(NMHDR*, LRESULT* result) { selectionChanged(m_host, result); }
    void OnRclickTree(NMHDR* hdr, LRESULT* result);
    void OnDeleteitem(NMHDR* hdr, LRESULT* result);

    TVITEM* fetchSelected(Side& side);
    void selectItem(Side& side, HTREEITEM item);
    void expanding(Side& side, NMHDR* hdr, LRESULT* result);
    void selectionChanged(Side& side, LRESULT* result);
    HTREEITEM insertEntry(Side& side, HTREEITEM parent, const char* label, int image, int children, DWORD type,
                          DWORD size, const CString& path);
    void deleteChildren(Side& side);
    void freeBelow(Side& side, HTREEITEM parent);
    void freeAll(Side& side);
    HIMAGELIST createImageList(Side& side);
    void destroyImageList(Side& side);
    void setChildrenFlag(Side& side, HTREEITEM item, int children);
    void createTransferList();
    void transfer(bool get);
    void addOrDelete(bool add);
    void enable(int id, BOOL on);
    CString hostBoxText();
    // Runs `work`, which waits for the host, under a brastow::ftp::HostWait
    // (the dialog answers; after a second "Cancel" is offered). False when
    // the clerk cancelled the wait.
    bool awaitHost(const CString& what, const std::function<void()>& work);
    void setStatus(const CString& text);

    brastow::ftp::HostWait* m_pWait = nullptr;  // the wait under way, if any
};

namespace brastow::ftp {
// Adds the framework's icon of `image` (CDlgFtp::Image) to `list` and sets
// *index to its place there; false, *index as it was, when the icon does not load.
bool addIcon(HIMAGELIST list, int image, int* index);
}  // namespace brastow::ftp
