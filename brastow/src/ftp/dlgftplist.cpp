// The transfer list dialog: two lists of transfer items, their files, the
// item editor, and the runs that copy them.
#include "brastow/dlgftplist.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "brastow/busymark.h"
#include "brastow/cursor.h"
#include "brastow/dlgdirstruct.h"
#include "brastow/dlgftp.h"
#include "brastow/dlgftplistedit.h"
#include "brastow/dlgftplog.h"
#include "brastow/dlgftpprogress.h"
#include "brastow/mfcdatesel.h"
#include "brastow/pagecontrols.h"
#include "dlgftpcontrols.h"
#include "hostwait.h"
#include "platform/commoncontrols.h"
#include "platform/commondialogs.h"
#include "platform/diaglog.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/paths.h"

namespace {
constexpr int kListTemplate = 1014;
constexpr int kListPut = 3076;
constexpr int kListGet = 3075;
// The two run buttons carry the same numbers as kPut and kGet in dlgftpcontrols.h, so a change of
// either pair has to be weighed against the other dialog's template.
constexpr int kLoadPut = 3078, kSavePut = 3077, kAddPut = 3085, kDeletePut = 3074, kEditPut = 3081, kRunPut = 3049;
constexpr int kLoadGet = 3080, kSaveGet = 3079, kAddGet = 3086, kDeleteGet = 3073, kEditGet = 3084, kRunGet = 3050;
constexpr int kListSubDirs = 3082;
constexpr int kSizeStatus = 3087;
constexpr int kListStatus = 3088;
constexpr int kLog = 3083;

using brastow::setCursor;

// "C:\Cfg" becomes "C:\Cfg\", and a folder that already ends in a backslash comes back unchanged.
// An empty folder becomes a lone "\", so callers that must tell "no folder" apart test for empty
// first.
CString withBackslash(const CString& folder) {
    if (!folder.IsEmpty() && folder.str().back() == '\\') return folder;
    return CString(folder.str() + "\\");
}

// A file and a folder both count, because the search matches any entry. The search handle is
// closed here and not handed on.
bool exists(const CString& path) {
    WIN32_FIND_DATA data{};
    HANDLE h = FindFirstFile(path, &data);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    return true;
}

// List files hold logins: readable by their owner only.
void ownerOnly(const CString& path) { ::chmod(plat::paths::toLinux(path.str()).c_str(), 0600); }

// The file's name and extension, whichever separator the path uses.
std::string fileName(const char* path) {
    std::string p = path;
    size_t at = p.find_last_of("\\/");
    return at == std::string::npos ? p : p.substr(at + 1);
}

bool hasScheme(const std::string& host) {
    return host.size() >= 6 && CString(host.substr(0, 6)).CompareNoCase("ftp://") == 0;
}

// Gives a zeroed record, or null when memory runs out. It comes from CoTaskMemAlloc, so it must go
// back through CoTaskMemFree and not delete. Once insertRow accepts it, the row owns it.
_DlgFtpItemTransfer* newRecord() {
    auto* r = static_cast<_DlgFtpItemTransfer*>(CoTaskMemAlloc(sizeof(_DlgFtpItemTransfer)));
    if (r) std::memset(r, 0, sizeof *r);
    return r;
}

// A folder entry's record: the folder item with the entry's paths, type and size.
bool entryRecord(const _DlgFtpItemTransfer& folder, const std::string& name, bool isFolder, DWORD size,
                 char fromSeparator, char toSeparator, _DlgFtpItemTransfer* out) {
    // The separator is added when the base lacks it: "C:\data" and "a.txt" give "C:\data\a.txt",
    // while "/pub/" and "a.txt" give "/pub/a.txt". An empty base yields the separator and the
    // name.
    auto join = [](std::string base, char sep, const std::string& leaf) {
        if (base.empty() || base.back() != sep) base += sep;
        return base + leaf;
    };
    std::string from = join(folder.From.szPath, fromSeparator, name);
    std::string to = join(folder.To.szPath, toSeparator, name);
    // Equal length is refused too, because the field must keep one byte for the ending zero. Both
    // paths are checked before *out is written, so a refused entry leaves it as it was.
    if (from.size() >= sizeof out->From.szPath || to.size() >= sizeof out->To.szPath) {
        plat::diag::log("Transfer entry skipped: the path of %s is longer than 259 characters", name.c_str());
        return false;
    }
    *out = folder;
    // The copied folder record brings its own paths along. Clearing the whole fields removes them
    // and also supplies the ending zeros, which the memcpy calls below don't copy.
    std::memset(out->From.szPath, 0, sizeof out->From.szPath);
    std::memset(out->To.szPath, 0, sizeof out->To.szPath);
    std::memcpy(out->From.szPath, from.data(), from.size());
    std::memcpy(out->To.szPath, to.data(), to.size());
    // Host, login and bSubDirs stay as copied from the folder item. That is why transferItem goes
    // down into a subfolder's entry just as it did into the folder itself.
    out->From.dwType = isFolder ? FTPITEM_FOLDER : FTPITEM_FILE;
    out->From.dwSize = size;
    out->To.dwType = out->From.dwType;
    out->To.dwSize = out->From.dwSize;
    return true;
}

// Every text of the record ends inside its field: a record read from a
// damaged file is never read past a field.
bool terminated(const _DlgFtpItemTransfer& r) {
    // memchr looks for a zero within the field's own size and no further, so the test itself stays
    // inside a field that has none.
    auto ends = [](const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; };
    return ends(r.szHost, sizeof r.szHost) && ends(r.szUserId, sizeof r.szUserId) &&
           ends(r.szPassword, sizeof r.szPassword) && ends(r.From.szPath, sizeof r.From.szPath) &&
           ends(r.To.szPath, sizeof r.To.szPath);
}

// Text longer than size - 1 bytes is cut there. The field is cleared first, so the last byte stays
// zero even when strncpy fills everything before it.
void cutInto(char* field, size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::strncpy(field, text.c_str(), size - 1);
}
}  // namespace

// Handlers come in Put and Get pairs, most of which end in one shared method that takes put as
// TRUE or FALSE. The Done and Clear Lists buttons have no entry here: they arrive through the
// dialog's OnOK and OnCancel.
BEGIN_MESSAGE_MAP(CDlgFtpList, CDialog)
ON_BN_CLICKED(kLoadPut, &CDlgFtpList::OnButtonLoadput)
ON_BN_CLICKED(kLoadGet, &CDlgFtpList::OnButtonLoadget)
ON_BN_CLICKED(kSavePut, &CDlgFtpList::OnButtonSaveput)
ON_BN_CLICKED(kSaveGet, &CDlgFtpList::OnButtonSaveget)
ON_BN_CLICKED(kAddPut, &CDlgFtpList::OnButtonAddput)
ON_BN_CLICKED(kAddGet, &CDlgFtpList::OnButtonAddget)
ON_BN_CLICKED(kEditPut, &CDlgFtpList::OnButtonItemedit)
ON_BN_CLICKED(kEditGet, &CDlgFtpList::OnButtonItemeditget)
ON_BN_CLICKED(kDeletePut, &CDlgFtpList::OnButtonPutDelete)
ON_BN_CLICKED(kDeleteGet, &CDlgFtpList::OnButtonGetDelete)
ON_BN_CLICKED(kRunPut, &CDlgFtpList::OnButtonPut)
ON_BN_CLICKED(kRunGet, &CDlgFtpList::OnButtonGet)
ON_NOTIFY(NM_CLICK, kListPut, &CDlgFtpList::OnClickListPut)
ON_NOTIFY(NM_CLICK, kListGet, &CDlgFtpList::OnClickListGet)
ON_NOTIFY(NM_DBLCLK, kListPut, &CDlgFtpList::OnDblclkListPut)
ON_NOTIFY(NM_DBLCLK, kListGet, &CDlgFtpList::OnDblclkListGet)
ON_NOTIFY(NM_SETFOCUS, kListPut, &CDlgFtpList::OnSetfocusListPut)
ON_NOTIFY(NM_SETFOCUS, kListGet, &CDlgFtpList::OnSetfocusListGet)
ON_BN_CLICKED(kListSubDirs, &CDlgFtpList::OnCheckSubdirectories)
ON_BN_CLICKED(kLog, &CDlgFtpList::OnButtonLoadlog)
ON_BN_CLICKED(kSizeStatus, &CDlgFtpList::OnButtonSizestatus)
END_MESSAGE_MAP()

CDlgFtpList::CDlgFtpList(CWnd* parent, CWinApp* app, bool readOnly)
    : m_pApp(app), m_pParent(parent), m_bReadOnly(readOnly) {
    // OnInitDialog runs inside CreateIndirect, so the members it reads, such as m_pApp and
    // m_bReadOnly, have to be set in the initializer list. If the template can't be loaded, the
    // object exists without a window and m_hWnd stays null.
    HGLOBAL tmpl = brastow::dialogs::loadTemplate(kListTemplate);
    if (!tmpl) return;
    if (CreateIndirect(tmpl, parent) && parent && parent->m_hWnd) {
        CRect mine, theirs;
        GetWindowRect(&mine);
        parent->GetWindowRect(&theirs);
        // The dialog's lower edge lands 10 pixels below the parent's. With the parent's bottom at
        // 700 and a height of 300, the top is 410 and the bottom 710.
        SetWindowPos(nullptr, theirs.left + 8, theirs.bottom + 10 - mine.Height(), 0, 0, SWP_NOSIZE);
    }
    FreeResource(tmpl);
}

// The order matters. The progress windows are handed the FTP connection, so they go before
// DestroyFtp. The records are reachable through the rows alone, so they are freed while the window
// and its list controls still exist.
CDlgFtpList::~CDlgFtpList() {
    delete m_pProgressPut;
    delete m_pProgressGet;
    m_pProgressPut = m_pProgressGet = nullptr;
    closeLog();
    DestroyFtp();
    if (m_hWnd) {
        freeItemAll(TRUE);
        freeItemAll(FALSE);
    }
    delete m_pFont;
    m_pFont = nullptr;
    if (m_hWnd) DestroyWindow();
    DestroyImageList();
}

void CDlgFtpList::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgFtpList::OnInitDialog() {
    CDialog::OnInitDialog();
    ListsInit();
    // Both run buttons start disabled because the lists are empty. refreshCount enables each one
    // when its list has rows.
    enableRuns(FALSE);
    brastow::controls::hideWhenReadOnly(
        m_hWnd, m_bReadOnly,
        {kSavePut, kAddPut, kDeletePut, kEditPut, kRunPut, kSaveGet, kAddGet, kDeleteGet, kEditGet});
    m_cLogFile = brastow::ftp::logFileSetting(m_pApp);
    CheckDlgButton(kListSubDirs, BST_CHECKED);
    // The box and the member are set together here; afterwards OnCheckSubdirectories copies the
    // box into the member at each click.
    m_bSubDirs = TRUE;
    GetClientRect(&m_rcClient);
    if (CWnd* status = GetDlgItem(kListStatus)) {
        // The status window, 10 pixels larger each way, from 200 pixels in,
        // 5 above the client's bottom, beneath the other controls.
        status->GetClientRect(&m_rcStatus);
        // With a status client area of 300 by 60 and a client bottom of 400, width is 310 and
        // height 70, so the window runs from 325 to 395. m_rcStatus keeps this collapsed place for
        // OnButtonSizestatus.
        const int width = m_rcStatus.right - m_rcStatus.left + 10, height = m_rcStatus.bottom - m_rcStatus.top + 10;
        m_rcStatus.left = 200;
        m_rcStatus.top = m_rcClient.bottom - (height + 5);
        m_rcStatus.right = m_rcStatus.left + width;
        m_rcStatus.bottom = m_rcStatus.top + height;
        ::SetWindowPos(status->m_hWnd, HWND_BOTTOM, m_rcStatus.left, m_rcStatus.top, width, height, SWP_SHOWWINDOW);
    }
    // The enlarged size is what OnButtonSizestatus later gives the whole dialog. It must be
    // enlarged after the status window is placed, since that placing counts up from the true
    // client bottom.
    m_rcClient.right += 6;
    m_rcClient.bottom += 6;
    // The focus starts on Done, so no list counts as used before the user
    // turns to one.
    if (CWnd* done = GetDlgItem(IDOK)) done->SetFocus();
    // FALSE tells the dialog manager that the focus is already set. TRUE would move it to the
    // first control and undo the line above.
    return FALSE;
}

HWND CDlgFtpList::list(BOOL put) const {
    CWnd* w = GetDlgItem(put ? kListPut : kListGet);
    return w ? w->m_hWnd : nullptr;
}

// Replaces any earlier image list and attaches the new one to both list controls. The indexes must
// be in place before rows are added, because insertRow copies them into each row.
HIMAGELIST CDlgFtpList::CreateImageList() {
    DestroyImageList();
    m_pImageList = ImageList_Create(18, 16, ILC_MASK, 1, 1);
    if (!m_pImageList) return nullptr;
    for (auto [image, index] :
         {std::pair{CDlgFtp::kImageFolder, &m_nImageFolder}, std::pair{CDlgFtp::kImageFile, &m_nImageFile}})
        brastow::ftp::addIcon(m_pImageList, image, index);
    for (BOOL put : {TRUE, FALSE})
        ::SendMessage(list(put), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_pImageList));
    return m_pImageList;
}

void CDlgFtpList::DestroyImageList() {
    if (m_pImageList) ImageList_Destroy(m_pImageList);
    m_pImageList = nullptr;
    m_nImageFolder = m_nImageFile = -1;
}

// The steps depend on each other: the font is created, then set, and then the text width is
// measured, because the list control measures with its current font. The Put list's width serves
// both lists.
int CDlgFtpList::ListsInit() {
    CreateImageList();
    ListCreateFont(10, "Arial");
    ListSetFont();
    LRESULT width =
        SendDlgItemMessage(kListPut, LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(std::string(192, 'i').c_str()));
    for (BOOL put : {TRUE, FALSE}) {
        int column = 0;
        for (const char* title : {"From", "To"}) {
            LVCOLUMN c{};
            c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM | LVCF_ORDER;
            c.fmt = LVCFMT_LEFT;
            // Each column is as wide as 192 letters "i" in the list's font, plus 25 pixels.
            c.cx = static_cast<int>(width) + 25;
            c.pszText = const_cast<char*>(title);
            c.iSubItem = column;
            c.iOrder = column;
            ::SendMessage(list(put), LVM_INSERTCOLUMN, column, reinterpret_cast<LPARAM>(&c));
            ++column;
        }
        ::SendMessage(list(put), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    }
    return 0;
}

// CreatePointFont counts in tenths of a point, so 10 points are passed as 100. The result is 0
// even when creation fails; the failure shows as a null m_pFont, which ListSetFont tests. A null
// face just drops the font.
long CDlgFtpList::ListCreateFont(int points, const char* face) {
    delete m_pFont;
    m_pFont = nullptr;
    if (face) {
        m_pFont = new CFont;
        if (!m_pFont->CreatePointFont(points * 10, face)) {
            delete m_pFont;
            m_pFont = nullptr;
        }
    }
    return 0;
}

long CDlgFtpList::ListSetFont() {
    if (!m_pFont) return static_cast<long>(0x8000FFFF);
    for (BOOL put : {TRUE, FALSE})
        ::SendMessage(list(put), WM_SETFONT, reinterpret_cast<WPARAM>(m_pFont->GetSafeHandle()), TRUE);
    return 0;
}

// ---- Rows ---------------------------------------------------------------------------------------------

_DlgFtpItemTransfer* CDlgFtpList::record(BOOL put, long row) const {
    // The row's lParam holds the pointer to its record. Null comes back for a negative row, such
    // as the -1 of a search without a hit, for a row the control doesn't have, and for a row whose
    // record freeItem has released. The row keeps ownership.
    if (row < 0) return nullptr;
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = static_cast<int>(row);
    if (!::SendMessage(list(put), LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it))) return nullptr;
    return reinterpret_cast<_DlgFtpItemTransfer*>(it.lParam);
}

// Takes over the record only when it returns true. On false no row exists and the caller still has
// to free it.
bool CDlgFtpList::insertRow(BOOL put, _DlgFtpItemTransfer* owned) {
    LVITEM it{};
    it.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    // New rows go to the end: with 3 rows counted, the new one asks for index 3.
    it.iItem = static_cast<int>(count(put));
    it.pszText = owned->From.szPath;
    it.iImage = owned->From.dwType == FTPITEM_FOLDER ? m_nImageFolder
                : owned->From.dwType == FTPITEM_FILE ? m_nImageFile
                                                     : -1;
    it.lParam = reinterpret_cast<LPARAM>(owned);
    // The control answers with the row it really used, or -1 on failure. The To text below is set
    // on that row and not on the requested one.
    int row = static_cast<int>(::SendMessage(list(put), LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it)));
    if (row < 0) return false;
    LVITEM sub{};
    sub.iSubItem = 1;
    sub.pszText = owned->To.szPath;
    ::SendMessage(list(put), LVM_SETITEMTEXT, row, reinterpret_cast<LPARAM>(&sub));
    ++count(put);
    return true;
}

// A run holds the rows (and their records) until it ends: they are not
// changed meanwhile.
bool CDlgFtpList::refusedWhileRunning() {
    // Every method that adds, deletes, edits or loads rows on the user's behalf asks this first.
    // run walks the records by pointer, so freeing one during a copy would leave transferItem with
    // a dead record.
    if (!m_bRunning) return false;
    statusLine("Not changed : a run is under way\n\r");
    return true;
}

// Shared way in for callers of dlgftpitemAddPut and dlgftpitemAddGet and for load. A successful
// insertRow has already counted the new row, so the result includes it: 2 rows and one added give
// 3. During a run the count comes back unchanged.
long CDlgFtpList::checkedAdd(BOOL put, _DlgFtpItemTransfer* item) {
    if (refusedWhileRunning()) return count(put);
    // This must come before the path is tested or shown, since both treat the fields as ended
    // texts. A refused item becomes null and adds nothing.
    if (item && !terminated(*item)) {
        plat::diag::log("Transfer item refused: a text runs past the end of its field");
        item = nullptr;
    }
    // An item with an empty From path, or a To type that is neither folder nor file, is dropped
    // without a message. A record of zeros fails on the empty path.
    if (item && item->From.szPath[0] && (item->To.dwType == FTPITEM_FOLDER || item->To.dwType == FTPITEM_FILE)) {
        // The row gets a copy of its own because the caller's item may not outlive the call; load
        // passes a local variable that it reuses for the next record.
        if (_DlgFtpItemTransfer* copy = newRecord()) {
            *copy = *item;
            if (!insertRow(put, copy)) CoTaskMemFree(copy);
        }
    }
    return refreshCount(put);
}

long CDlgFtpList::dlgftpitemAddPut(_DlgFtpItemTransfer* item) { return checkedAdd(TRUE, item); }
long CDlgFtpList::dlgftpitemAddGet(_DlgFtpItemTransfer* item) { return checkedAdd(FALSE, item); }

// The control's own row count is the authority: it replaces the stored count and decides whether
// the run button is enabled. The value returned is the stored count from before, which after
// insertRow or a delete has already been adjusted.
long CDlgFtpList::refreshCount(BOOL put) {
    long before = count(put);
    long rows = static_cast<long>(::SendMessage(list(put), LVM_GETITEMCOUNT, 0, 0));
    count(put) = rows > 0 ? rows : 0;
    if (CWnd* run = GetDlgItem(put ? kRunPut : kRunGet)) run->EnableWindow(rows > 0);
    return before;
}

long CDlgFtpList::countPut() { return refreshCount(TRUE); }
long CDlgFtpList::countGet() { return refreshCount(FALSE); }

// Frees the record but leaves the row in place. Setting lParam to 0 makes record return null from
// then on, so a second call for the same row doesn't free twice.
void CDlgFtpList::freeItem(BOOL put, long row) {
    _DlgFtpItemTransfer* r = record(put, row);
    if (!r) return;
    CoTaskMemFree(r);
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = static_cast<int>(row);
    it.lParam = 0;
    ::SendMessage(list(put), LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
}

// No row is removed here, so the indexes stay valid through the loop. Callers either delete the
// rows next or destroy the window.
void CDlgFtpList::freeItemAll(BOOL put) {
    long rows = static_cast<long>(::SendMessage(list(put), LVM_GETITEMCOUNT, 0, 0));
    for (long row = 0; row < rows; ++row) freeItem(put, row);
}

long CDlgFtpList::deleteByRow(BOOL put, long row) {
    if (refusedWhileRunning()) return count(put);
    refreshCount(put);
    if (count(put) >= 1 && row >= 0) {
        // The record has to go first, because deleting the row loses the only pointer to it. A row
        // past the end does nothing: record finds no item and the delete message fails.
        freeItem(put, row);
        if (::SendMessage(list(put), LVM_DELETEITEM, row, 0)) --count(put);
    }
    return refreshCount(put);
}

long CDlgFtpList::deleteByItem(BOOL put, _DlgFtpItem* item) {
    if (refusedWhileRunning()) return count(put);
    refreshCount(put);
    if (item) {
        for (long row = 0; row < count(put); ++row) {
            _DlgFtpItemTransfer* r = record(put, row);
            // The From path must match exactly, letter case included. Host and To path play no
            // part, so of several items with the same source the first one is deleted.
            if (!r || std::strcmp(r->From.szPath, item->szPath) != 0) continue;
            freeItem(put, row);
            if (::SendMessage(list(put), LVM_DELETEITEM, row, 0)) --count(put);
            // Stopping here matters twice: the rows after this one have moved up, and item could
            // point into the record that was just freed, so it must not be compared again.
            break;
        }
    }
    return refreshCount(put);
}

long CDlgFtpList::dlgftpitemDeletePut(_DlgFtpItem* item) { return deleteByItem(TRUE, item); }
long CDlgFtpList::dlgftpitemDeleteGet(_DlgFtpItem* item) { return deleteByItem(FALSE, item); }
long CDlgFtpList::dlgftpitemDeletePut(long row) { return deleteByRow(TRUE, row); }
long CDlgFtpList::dlgftpitemDeleteGet(long row) { return deleteByRow(FALSE, row); }

void CDlgFtpList::ListsShutdown() {
    // The editor belongs to a DoModal call in add or edit. Cancelling it by message lets that call
    // return and do its own clean-up, where deleting the editor from here would not.
    if (m_pEditDlg && m_pEditDlg->m_hWnd) m_pEditDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
}

void CDlgFtpList::deleteSelected(BOOL put) {
    if (refusedWhileRunning()) return;
    m_hListFocus = list(put);
    std::vector<int> rows;
    // The search starts after the given row, so -1 begins at the top and each hit is the start of
    // the next step. Rows are merely noted here, since deleting during the search would shift the
    // ones still to be found.
    for (int row = -1;;) {
        row = static_cast<int>(::SendMessage(list(put), LVM_GETNEXTITEM, row, LVNI_SELECTED));
        if (row < 0) break;
        freeItem(put, row);
        rows.push_back(row);
    }
    // Deleting from the bottom up keeps the noted numbers right. With rows 1 and 3, deleting 1
    // first would turn row 3 into row 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (::SendMessage(list(put), LVM_DELETEITEM, *it, 0)) --count(put);
}

void CDlgFtpList::clickRow(BOOL put, NMHDR* hdr, LRESULT* result) {
    *result = 0;
    // A click copies the row's selection state into its record's bSelected. A click beside the
    // rows carries an item number of -1, for which record returns null.
    auto* hit = reinterpret_cast<NMITEMACTIVATE*>(hdr);
    _DlgFtpItemTransfer* r = record(put, hit->iItem);
    if (!r) return;
    UINT state = static_cast<UINT>(::SendMessage(list(put), LVM_GETITEMSTATE, hit->iItem, LVIS_SELECTED));
    r->bSelected = (state & LVIS_SELECTED) ? 1 : 0;
}

// The list that last had the focus is remembered here. add and edit do nothing unless it is the
// list their button belongs to.
void CDlgFtpList::OnSetfocusListPut(NMHDR*, LRESULT* result) {
    m_hListFocus = list(TRUE);
    *result = 0;
}

void CDlgFtpList::OnSetfocusListGet(NMHDR*, LRESULT* result) {
    m_hListFocus = list(FALSE);
    *result = 0;
}

void CDlgFtpList::OnCheckSubdirectories() { m_bSubDirs = IsDlgButtonChecked(kListSubDirs) == BST_CHECKED; }

// ---- Add and Edit -------------------------------------------------------------------------------------

bool CDlgFtpList::listFileChosen(BOOL put) {
    // createListDir leaves the bare folder with a trailing backslash in the member until a file is
    // picked. "C:\Cfg\TransListPut\" therefore means that no file was chosen, while the same path
    // followed by "a.tlp" counts as one.
    const CString& file = listFile(put);
    return !file.IsEmpty() && file.str().back() != '\\';
}

void CDlgFtpList::add(BOOL put) {
    if (refusedWhileRunning()) return;
    if (!m_hListFocus || m_hListFocus != list(put)) return;
    _DlgFtpItemTransfer* r = newRecord();
    if (!r) return;
    CRect rect;
    GetWindowRect(&rect);
    CDlgFtpListEdit editor(this, r, &rect, 1, put ? "Add Put Item" : "Add Get Item");
    // This points to a local object and is valid only until DoModal returns. It is there for
    // ListsShutdown and has to be cleared before the method ends.
    m_pEditDlg = &editor;
    if (editor.DoModal() == IDOK) {
        // An accepted record now belongs to the row; a refused one is freed here.
        if (!insertRow(put, r)) CoTaskMemFree(r);
        // Saved and read back only into a list file the user chose.
        if (listFileChosen(put)) {
            // load frees every record of the list and builds new ones from the file, so r must not
            // be used after this pair. Saving comes first, or the new item would be lost in the
            // reload.
            save(put, listFile(put));
            load(put, listFile(put));
        }
    } else {
        CoTaskMemFree(r);
    }
    m_pEditDlg = nullptr;
}

void CDlgFtpList::edit(BOOL put) {
    if (refusedWhileRunning()) return;
    if (!m_hListFocus || m_hListFocus != list(put)) return;
    if (::SendMessage(list(put), LVM_GETSELECTEDCOUNT, 0, 0) > 1) {
        MessageBox(
            put ? "You must select only one Put item for editing" : "You must select only one Get item for editing",
            m_pApp ? m_pApp->m_strAppName.GetString() : "", MB_OK);
        return;
    }
    // With nothing selected the search gives -1, record gives null, and the method ends before an
    // editor is opened.
    int row = static_cast<int>(::SendMessage(list(put), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    _DlgFtpItemTransfer* r = record(put, row);
    if (!r) return;
    CRect rect;
    GetWindowRect(&rect);
    // The editor is handed the row's own record and not a copy. That is why no insert follows: the
    // accepted record is already in the list.
    CDlgFtpListEdit editor(this, r, &rect, put ? 1 : 0, put ? "Edit Put Item" : "Edit Get Item");
    m_pEditDlg = &editor;
    if (editor.DoModal() == IDOK) {
        if (listFileChosen(put)) {
            // As in add, the reload frees r. The branch below, which still reads r, is therefore
            // kept apart from this one.
            save(put, listFile(put));
            load(put, listFile(put));
        } else {
            // Without a list file there is no reload to redraw the row, so its two texts are set
            // again from the record: subitem 0 is From and subitem 1 is To.
            LVITEM text{};
            text.pszText = r->From.szPath;
            ::SendMessage(list(put), LVM_SETITEMTEXT, row, reinterpret_cast<LPARAM>(&text));
            text.iSubItem = 1;
            text.pszText = r->To.szPath;
            ::SendMessage(list(put), LVM_SETITEMTEXT, row, reinterpret_cast<LPARAM>(&text));
        }
    }
    m_pEditDlg = nullptr;
}

// ---- List files ---------------------------------------------------------------------------------------

long CDlgFtpList::load(BOOL put, const CString& path) {
    // Replaces the whole list with the file's records. An empty path returns before anything is
    // cleared, but a file that can't be opened leaves the list empty. The result is 0 in each
    // case.
    if (path.IsEmpty()) return 0;
    freeItemAll(put);
    ::SendMessage(list(put), LVM_DELETEALLITEMS, 0, 0);
    count(put) = 0;
    // This has to be asked before Open, which creates a missing file and would make the answer
    // true every time. An existing file keeps its permissions.
    bool existed = exists(path);
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::modeCreate | CFile::modeNoTruncate | CFile::typeBinary |
                             CFile::shareExclusive))
        return 0;
    if (!existed) ownerOnly(path);
    try {
        for (;;) {
            _DlgFtpItemTransfer r;
            std::memset(&r, 0, sizeof r);
            // Records are stored as raw structures, so a change to the layout of
            // _DlgFtpItemTransfer makes older files unreadable. A short read ends the loop: a file
            // of two and a half records loads two. After a read error the rows added so far stay.
            if (file.Read(&r, sizeof r) != sizeof r) break;
            checkedAdd(put, &r);
        }
    } catch (const CFileException&) {
    }
    file.Close();
    return 0;
}

// Returns the number of records written, and 0 for an empty path or a file that can't be opened.
// The caller's list is not changed.
long CDlgFtpList::save(BOOL put, const CString& path) {
    if (path.IsEmpty()) return 0;
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary | CFile::shareExclusive)) return 0;
    // Opening has emptied or created the file; the permissions are narrowed before the first
    // record, with its login, is written.
    ownerOnly(path);
    long written = 0;
    long rows = static_cast<long>(::SendMessage(list(put), LVM_GETITEMCOUNT, 0, 0));
    try {
        for (long row = 0; row < rows; ++row) {
            // Rows without a record are skipped, so the result can be smaller than the number of
            // rows.
            if (_DlgFtpItemTransfer* r = record(put, row)) {
                file.Write(r, sizeof *r);
                ++written;
            }
        }
        file.Close();
    } catch (const CFileException&) {
        // Abort closes the file without throwing, unlike Close, so a failed write can't raise a
        // second exception from here.
        file.Abort();
    }
    return written;
}

// The configured folder is used if the profile names one, otherwise "Cfg" beneath the current
// directory. The result is 0 even if the folder can't be created; that surfaces in createListDir,
// which then fails to create its own folder inside.
int CDlgFtpList::CreateCfgDir() {
    char folder[260] = {};
    GetCurrentDirectory(sizeof folder, folder);
    CString def = withBackslash(CString(folder)) + "Cfg";
    CString dir = m_pApp ? m_pApp->GetProfileString("", "Configurations", def) : def;
    // The profile is written only after a folder was newly created, so an existing default folder
    // leaves the setting alone.
    if (!exists(dir) && CreateDirectory(dir, nullptr) && m_pApp) m_pApp->WriteProfileString("", "Configurations", dir);
    m_cCfgDir = withBackslash(dir);
    return 0;
}

int CDlgFtpList::createListDir(BOOL put) {
    CString& file = listFile(put);
    // Cleared first, so that after a failure listFileChosen reports no file and an earlier choice
    // is not written to by mistake.
    file.Empty();
    if (m_cCfgDir.IsEmpty()) return 1;
    CString dir = withBackslash(m_cCfgDir) + (put ? "TransListPut" : "TransListGet");
    if (!exists(dir) && !CreateDirectory(dir, nullptr)) return 1;
    // The trailing backslash marks this as a folder and not a chosen file, which is what
    // listFileChosen relies on.
    file = withBackslash(dir);
    return 0;
}

void CDlgFtpList::loadOrSave(BOOL put, bool loading) {
    if (refusedWhileRunning()) return;
    m_hListFocus = list(put);
    long rows = refreshCount(put);
    if (!m_pApp) return;
    CreateCfgDir();
    if (createListDir(put) != 0) return;
    // The filter holds pairs of texts divided by zeros and ended by two. It has to stay a plain
    // pointer, since a string class built from it would stop at the first zero.
    const char* filter = put ? "Transfer List( Put )\0*.tlp\0\0" : "Transfer List( Get )\0*.tlg\0\0";
    char name[260] = {};
    char title[260] = {};
    // The same buffer carries the suggested name into the dialog and the chosen path out of it.
    std::strcpy(name, put ? "TransferListPut.tlp" : "TransferListGet.tlg");
    // A copy of the folder is kept, so the pointer given as the initial directory doesn't depend
    // on the member, which is overwritten with the chosen path below.
    CString folder = listFile(put);
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrInitialDir = folder.GetString();
    ofn.Flags = OFN_LONGNAMES | (loading ? OFN_PATHMUSTEXIST : 0);
    // One open dialog serves both loading and saving. If the user cancels, the member still holds
    // the folder, so later edits are not saved to any file.
    if (!GetOpenFileName(&ofn)) return;
    listFile(put) = name;
    // An empty list is not saved, but the chosen path stays in the member, so the next added item
    // is written to it.
    setCursor(IDC_WAIT);
    if (loading)
        load(put, listFile(put));
    else if (rows >= 1)
        save(put, listFile(put));
    setCursor(IDC_ARROW);
}

// ---- Dialog commands ----------------------------------------------------------------------------------

void CDlgFtpList::closeLog() {
    delete m_pLogDlg;
    m_pLogDlg = nullptr;
}

void CDlgFtpList::clearLists() {
    for (BOOL put : {TRUE, FALSE}) {
        // The records go first, because the delete message takes away the rows that hold their
        // pointers.
        freeItemAll(put);
        ::SendMessage(list(put), LVM_DELETEALLITEMS, 0, 0);
        count(put) = 0;
    }
}

void CDlgFtpList::OnOK() {
    // The dialog can't close in the middle of a run. The first click cancels it, and another one
    // after the run has ended closes the dialog.
    if (m_bRunning) {
        cancelRun();
        return;
    }
    closeLog();
    CDialog::OnOK();
}

void CDlgFtpList::OnCancel() {
    // "Clear Lists": the dialog stays open. While a run holds the rows it
    // cancels the run instead.
    if (m_bRunning) {
        cancelRun();
        return;
    }
    closeLog();
    clearLists();
}

void CDlgFtpList::OnButtonLoadlog() {
    // The previous log window is deleted first, so there is one at most and m_pLogDlg never loses
    // its object.
    closeLog();
    m_pLogDlg = new CDlgFtpLog(this, m_cLogFile);
    if (m_pLogDlg->m_hWnd) m_pLogDlg->ShowWindow(SW_SHOWNORMAL);
}

void CDlgFtpList::OnButtonSizestatus() {
    CWnd* status = GetDlgItem(kListStatus);
    CWnd* done = GetDlgItem(IDOK);
    if (!status || !done) return;
    CRect button;
    done->GetClientRect(&button);
    m_bStatusExpanded = !m_bStatusExpanded;
    // Expanding makes the dialog 180 pixels taller than the stored size and the status window 150
    // taller than its stored place. Collapsing goes back to the stored values plus the height of
    // the Done button, so repeated clicks don't add up.
    int extra = m_bStatusExpanded ? 180 : button.Height();
    SetWindowPos(nullptr, 0, 0, m_rcClient.right, m_rcClient.bottom + extra, SWP_NOMOVE | SWP_SHOWWINDOW);
    CRect place(m_rcStatus);
    status->SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height() + (m_bStatusExpanded ? 150 : 0),
                         0);
    // Scrolling down by one less than the number of lines brings the newest line into view,
    // wherever the text stood before.
    LRESULT lines = status->SendMessage(EM_GETLINECOUNT, 0, 0);
    status->SendMessage(EM_LINESCROLL, 0, lines > 0 ? lines - 1 : 0);
    status->SetFocus();
}

void CDlgFtpList::enableRuns(BOOL on) {
    for (int id : {kRunPut, kRunGet})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}

// The control's whole text is read and set again with the line at its end, so the caller supplies
// the line ending.
void CDlgFtpList::statusLine(const std::string& line) {
    CWnd* status = GetDlgItem(kListStatus);
    if (!status) return;
    CString text;
    status->GetWindowText(text);
    status->SetWindowText(CString(text.str() + line));
    LRESULT lines = status->SendMessage(EM_GETLINECOUNT, 0, 0);
    status->SendMessage(EM_LINESCROLL, 0, lines > 0 ? lines - 1 : 0);
}

// ---- Runs ---------------------------------------------------------------------------------------------

void CDlgFtpList::run(BOOL put) {
    if (m_bRunning) return;  // a start posted while a run waits
    // A reference to the member itself, so that deleting and clearing it here acts on the same
    // pointer that copyStep fills and cancelRun reads.
    CDlgFtpProgress*& progress = put ? m_pProgressPut : m_pProgressGet;
    delete progress;
    progress = nullptr;
    m_hListFocus = list(put);
    refreshCount(put);
    long rows = count(put);
    if (rows <= 0) return;
    // With the remembered login empty, sameLogin fails and the first item of a run makes its own
    // connection.
    m_cCurrTrans.Empty();
    m_cCurrId.Empty();
    m_cCurrPw.Empty();
    SetDlgItemText(kListStatus, "");
    enableRuns(FALSE);
    // Both marks of an earlier cancel are cleared before the rows start; otherwise transferItem
    // and awaitHost would refuse everything.
    m_bRunCancelled = false;
    m_cCancelledAt.Empty();
    {
        // The braces bound the life of the busy mark, so the closing steps below run after it has
        // ended. The row count taken above holds throughout the loop because refusedWhileRunning
        // blocks changes.
        brastow::BusyMark running(m_bRunning);
        for (long row = 0; row < rows && !m_bRunCancelled; ++row)
            if (_DlgFtpItemTransfer* r = record(put, row)) transferItem(put, r);
    }
    delete progress;
    progress = nullptr;
    DestroyFtp();
    // Last: the connection writes its own states into the status window.
    if (m_bRunCancelled)
        statusLine(m_cCancelledAt.IsEmpty() ? std::string("Run cancelled\n\r")
                                            : "Run cancelled : " + m_cCancelledAt.str() + "\n\r");
    enableRuns(TRUE);
}

void CDlgFtpList::cancelRun() {
    // A second cancel has nothing left to do, and outside a run there is nothing to stop.
    if (!m_bRunning || m_bRunCancelled) return;
    // While a host wait is under way the flag is not set here. The wait returns false, and
    // awaitHost then sets the flag together with the name of the step that was cut short.
    if (m_pWait) {
        m_pWait->cancel();  // its awaitHost ends the run
        return;
    }
    // The flag is set before the message is sent, because SendMessage returns only after the
    // progress window has handled it and the run's loop must not start another item.
    m_bRunCancelled = true;
    // A copy under way stops as its own "Cancel Transfer" stops it.
    for (CDlgFtpProgress* progress : {m_pProgressPut, m_pProgressGet})
        if (progress && progress->m_hWnd)
            progress->SendMessage(WM_COMMAND, MAKEWPARAM(brastow::ftp::progress::kCancelTransfer, BN_CLICKED), 0);
}

// Runs a step that talks to the host and returns true only if it finished and the run was not
// cancelled. The step leaves its results in captured variables, so callers give those a failing
// value beforehand.
bool CDlgFtpList::awaitHost(const CString& what, const std::function<void()>& work) {
    if (m_bRunCancelled) return false;
    HWND parent = m_pParent ? m_pParent->m_hWnd : nullptr;
    HWND log = m_pLogDlg ? m_pLogDlg->m_hWnd : nullptr;
    // The flag is read again after the wait, as a cancel can arrive while it lasts.
    if (brastow::ftp::awaitHost(m_pWait, {m_hWnd, parent, log}, m_hWnd, what, m_cUrl, work) && !m_bRunCancelled)
        return true;
    m_bRunCancelled = true;
    m_cCancelledAt = what;
    plat::diag::log("FTP list run cancelled at %s (%s)", what.GetString(), m_cUrl.GetString());
    return false;
}

// A cancelled run starts nothing more: the items left are neither copied nor logged.
int CDlgFtpList::transferItem(BOOL put, _DlgFtpItemTransfer* item) {
    if (!item || m_bRunCancelled) return FALSE;
    if (item->From.dwType == FTPITEM_FILE) {
        setCursor(IDC_WAIT);
        statusLine((put ? "Putting : " : "Getting : ") + fileName(item->From.szPath) + "\n\r");
        int done = transferFile(put, item);
        // Only a completed copy makes its login the current one. transferFile has emptied
        // m_cCurrTrans by then, so after a failed item the next one connects afresh.
        if (done) {
            m_cCurrTrans = item->szHost;
            m_cCurrId = item->szUserId;
            m_cCurrPw = item->szPassword;
        }
        setCursor(IDC_ARROW);
        return done;
    }
    // A folder is entered only if its item asks for subfolders. Its entries come back through this
    // method one by one, so nested folders are handled by recursion.
    if (item->From.dwType == FTPITEM_FOLDER && item->bSubDirs) return put ? TransferPutDir(item) : TransferGetDir(item);
    return FALSE;
}

bool CDlgFtpList::sameLogin(const _DlgFtpItemTransfer& item) const {
    // A connection serves the next item only for the same host and login.
    return m_pFtp && !m_cCurrTrans.IsEmpty() && m_cCurrTrans == item.szHost && m_cCurrId == item.szUserId &&
           m_cCurrPw == item.szPassword;
}

int CDlgFtpList::transferFile(BOOL put, _DlgFtpItemTransfer* item) {
    if (!item || item->From.dwType != FTPITEM_FILE) return FALSE;
    _DlgFtpLogItem log;
    std::memset(&log, 0, sizeof log);
    if (put) {
        WIN32_FIND_DATA found{};
        HANDLE h = FindFirstFile(item->From.szPath, &found);
        // A local file that is gone ends the item here, before any connection is made and without
        // a log entry.
        if (h == INVALID_HANDLE_VALUE) return FALSE;
        FindClose(h);
        // The size is read from the disk at the time of the run, since the file may have changed
        // since the item was added.
        item->From.dwSize = found.nFileSizeLow;
        item->To.dwSize = item->From.dwSize;
        item->To.dwType = item->From.dwType;
        std::strcpy(log.szAction, "Put");
    } else {
        std::strcpy(log.szAction, "Get");
        item->To.dwSize = item->From.dwSize;
    }
    log.Transfer = *item;

    int result = FALSE;
    // An open connection with the same login is reused; otherwise CreateFtp replaces it. The login
    // is emptied after this test and set again by transferItem on success.
    bool connected = sameLogin(*item) || CreateFtp(item);
    m_cCurrTrans.Empty();
    if (connected) {
        if (!put) {
            CCorvaneFindFile* find = m_pFtp->m_FtpSess.m_pFileFind;
            bool found = false;
            if (find) {
                // The lookup confirms that the remote file exists and fetches its size, which
                // copyStep passes to the progress window. An exception leaves found false.
                awaitHost(CString("Looking for ") + item->From.szPath, [&] {
                    try {
                        found = find->FindFile(item->From.szPath, 0xE4000000u) != FALSE;
                    } catch (const CInternetException&) {
                    }
                    if (found) item->From.dwSize = find->GetFileSize();
                    find->Close();
                });
            }
            // A cancelled lookup is logged, while a file that simply isn't there returns without
            // an entry. The two must be told apart in this order, because found is false in both.
            if (m_bRunCancelled) {
                brastow::ftp::setCopyComment(log, false, CString());
                LogWrite(&log);
                return FALSE;
            }
            if (!found) return FALSE;
        }
        CDlgDirStruct chain(this, item, m_bShowDialogs, put ? 0 : 1, m_pFtp);
        // If the wait is cancelled before the dialog has run, this value remains and can't be
        // taken for a good end.
        INT_PTR ended = IDABORT;
        // A Put's chain is made on the host; a Get's is local.
        if (put)
            awaitHost(CString("Folders for ") + item->To.szPath, [&] { ended = chain.DoModal(); });
        else
            ended = chain.DoModal();
        if (m_bRunCancelled) {
            brastow::ftp::setCopyComment(log, false, CString());
        } else if (ended == IDCANCEL && chain.m_bResult) {
            // The folder dialog reports success by ending with IDCANCEL while m_bResult is set, so
            // the copy starts in just that case. Any other end puts the dialog's error or a
            // general text into the log.
            result = copyStep(put, item, &log);
        } else if (!chain.m_cError.IsEmpty()) {
            cutInto(log.szComment, sizeof log.szComment, std::string(item->To.szPath) + " : " + chain.m_cError.str());
        } else {
            cutInto(log.szComment, sizeof log.szComment, "Transfer Anomaly");
        }
    } else if (m_bRunCancelled) {
        brastow::ftp::setCopyComment(log, false, CString());
    } else if (m_pFtp) {
        // After a failed connection the FTP object still exists and holds the session's message.
        // The fixed texts are used when that message is empty.
        std::string message = m_pFtp->m_FtpSess.m_szMessage;
        if (message.empty()) message = put ? "Unable to connect for Put." : "Unable to connect for Get";
        cutInto(log.szComment, sizeof log.szComment, message);
    }
    LogWrite(&log);
    return result;
}

int CDlgFtpList::copyStep(BOOL put, _DlgFtpItemTransfer* item, _DlgFtpLogItem* log) {
    if (!m_pFtp || !m_pFtp->m_FtpSess.m_pFtpConnection || !item || item->From.dwType != FTPITEM_FILE) return FALSE;
    CFtpConnection* connection = m_pFtp->m_FtpSess.m_pFtpConnection;
    CDlgFtpProgress*& progress = put ? m_pProgressPut : m_pProgressGet;
    // The first file of a run creates the progress window and later ones reuse it; run deletes it
    // at the end.
    if (!progress) {
        progress = new CDlgFtpProgress(m_pApp, this, connection, item->From.szPath, item->To.szPath, 2,
                                       item->From.dwSize, !put, TRUE);
    } else {
        // The connection is passed again, because CreateFtp may have replaced it since the last
        // file. Clearing the error keeps the previous file's text out of this file's log entry.
        progress->TransferInit(connection, item->From.szPath, item->To.szPath, 2, item->From.dwSize, !put, TRUE);
        progress->m_cError.Empty();
        progress->TransferSetup();
    }
    if (put)
        progress->RunPut();
    else
        progress->RunGet();
    int result = progress->m_bCompleted;
    if (log) {
        // Set whether or not the copy completed; the outcome itself goes into the comment on the
        // next line.
        log->Transfer.bSelected = 1;
        brastow::ftp::setCopyComment(*log, result != 0, progress->m_cError);
    }
    return result;
}

int CDlgFtpList::CreateFtp(_DlgFtpItemTransfer* item) {
    setCursor(IDC_WAIT);
    // Pointers taken from the old object, such as its connection and its file search, end with it.
    // Callers therefore fetch them from m_pFtp again after this method.
    delete m_pFtp;
    m_pFtp = new CCorvaneFtp;
    int result = FALSE;
    std::string host = item ? item->szHost : "";
    if (!host.empty()) {
        m_pFtp->m_FtpSess.m_hStatusWnd = GetDlgItem(kListStatus) ? GetDlgItem(kListStatus)->m_hWnd : nullptr;
        m_cUrl = hasScheme(host) ? CString(host) : CString("ftp://" + host);
        unsigned short port = 0;
        // A cancelled wait counts as no connection, even if URLConnect had already succeeded.
        if (!awaitHost("Connecting",
                       [&] { result = m_pFtp->URLConnect(m_cUrl, &port, item->szUserId, item->szPassword); }))
            result = FALSE;
    }
    setCursor(IDC_ARROW);
    return result;
}

void CDlgFtpList::DestroyFtp() {
    delete m_pFtp;
    m_pFtp = nullptr;
}

int CDlgFtpList::LogWrite(_DlgFtpLogItem* record) { return brastow::ftp::LogWrite(m_cLogFile, record); }

int CDlgFtpList::TransferPutDir(_DlgFtpItemTransfer* item) {
    if (!item || item->From.dwType != FTPITEM_FOLDER) return FALSE;
    CString folder = withBackslash(CString(item->From.szPath));
    std::vector<_DlgFtpItemTransfer> entries;
    WIN32_FIND_DATA data{};
    HANDLE h = FindFirstFile(folder + "*.*", &data);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = data.cFileName;
            // These two entries name the folder itself and its parent; entering them would make
            // the recursion run in circles or climb out of the folder.
            if (name == "." || name == "..") continue;
            bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            // A link to a folder is not followed: it could lead back up the tree.
            if (isFolder && std::filesystem::is_symlink(plat::paths::toLinux((folder + name.c_str()).str()))) {
                statusLine("Not followed (a link) : " + name + "\n\r");
                continue;
            }
            _DlgFtpItemTransfer entry;
            // The source is a local path and gets backslashes, the target is on the host and gets
            // slashes. TransferGetDir passes them the other way round.
            if (entryRecord(*item, name, isFolder, data.nFileSizeLow, '\\', '/', &entry))
                entries.push_back(entry);
            else
                statusLine("Path too long : " + name + "\n\r");
        } while (FindNextFile(h, &data));
        FindClose(h);
    }
    // Copying starts after the search is closed, so nested folders don't each hold a search handle
    // open. After a cancel transferItem returns at once for the entries left.
    for (auto& entry : entries) transferItem(TRUE, &entry);
    return FALSE;
}

// A host's name that is not one name of its folder: a download would write
// outside the folder chosen for it.
void CDlgFtpList::refuseName(const _DlgFtpItemTransfer& folder, const std::string& name) {
    // The name comes from the host, so it passes through printable before it reaches the log or
    // the status window.
    const std::string shown = plat::diag::printable(name);
    plat::diag::log("FTP Get of %s: the entry %s is refused, it is not one name of the folder", folder.From.szPath,
                    shown.c_str());
    statusLine("Refused (not one name of the folder) : " + shown + "\n\r");
}

int CDlgFtpList::TransferGetDir(_DlgFtpItemTransfer* item) {
    if (!item || item->From.dwType != FTPITEM_FOLDER) return FALSE;
    item->To.dwSize = item->From.dwSize;
    if (!sameLogin(*item) && !CreateFtp(item)) return FALSE;
    CCorvaneFindFile* find = m_pFtp->m_FtpSess.m_pFileFind;
    if (!find) return FALSE;
    std::string pattern = item->From.szPath;
    if (pattern.empty() || pattern.back() != '/') pattern += '/';
    pattern += "*.*";
    // The listing is collected in full before any file is fetched. transferFile searches with the
    // same m_pFileFind, or replaces the connection altogether, and either would break a listing
    // still in progress.
    std::vector<_DlgFtpItemTransfer> entries;
    awaitHost(CString("Listing ") + item->From.szPath, [&] {
        bool found = false;
        try {
            found = find->FindFile(pattern.c_str(), 0xE4000000u) != FALSE;
        } catch (const CInternetException&) {
        }
        // FindFile has already found the first entry, so it is read before FindNextFile is called.
        for (bool more = found; more;) {
            WIN32_FIND_DATA data{};
            find->GetFileDescriptor(&data);
            std::string name = data.cFileName;
            _DlgFtpItemTransfer entry;
            const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            // The checks form one chain without continue, so every case reaches FindNextFile
            // below; skipping it would read the same entry forever. The bare name is tested first,
            // and the joined local path is tested against the target folder once it exists.
            if (name == "." || name == "..") {
                // The folder itself and its parent, as listings show them.
            } else if (!brastow::ftp::plainName(name)) {
                refuseName(*item, name);
            } else if (!entryRecord(*item, name, isFolder, data.nFileSizeLow, '/', '\\', &entry)) {
                statusLine("Path too long : " + name + "\n\r");
            } else if (!brastow::ftp::liesInside(entry.To.szPath, item->To.szPath)) {
                refuseName(*item, name);
            } else {
                entries.push_back(entry);
            }
            more = find->FindNextFile() != FALSE;
        }
        find->Close();
    });
    // If the listing was cancelled, the entries gathered so far are passed on but not copied, as
    // transferItem sees the cancelled run.
    for (auto& entry : entries) transferItem(FALSE, &entry);
    return FALSE;
}
