// The interactive FTP dialog: settings, the local and host trees, Connect,
// the login, the transfer list and log dialogs. Get, Put, Add and Delete are
// in dlgftptransfer.cpp.
#include "brastow/dlgftp.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "brastow/brastowapp.h"
#include "brastow/cursor.h"
#include "brastow/dlgftplist.h"
#include "brastow/dlgftplistedit.h"
#include "brastow/dlgftplog.h"
#include "brastow/dlgftpprogress.h"
#include "brastow/mfcdatesel.h"
#include "brastow/pagecontrols.h"
#include "dlgftpcontrols.h"
#include "hostwait.h"
#include "platform/diaglog.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/menus.h"

namespace {
constexpr int kTreeLocal = 3056, kTreeHost = 3057;
constexpr int kHostBox = 3070, kPathLocal = 3063, kPathHost = 3064, kStatus = 3071;
constexpr int kConnect = 3058, kProperties = 3059;
using brastow::ftp::dlgftp::kTransferList, brastow::ftp::dlgftp::kGet, brastow::ftp::dlgftp::kPut;
constexpr int kMenuAdd = 3060, kMenuDelete = 3061, kMenuLog = 3053;

using brastow::setCursor;

// "a.txt" of 120 bytes becomes "a.txt ( 120 )". insertEntry cuts the size off again at the last "
// ( ", so the two must keep the same form.
std::string sizeLabel(const std::string& name, DWORD size) { return name + " ( " + std::to_string(size) + " )"; }

std::string joined(std::string folder, char sep, const std::string& name) {
    // A drive "C:" gets its backslash here, while a root "/" is not doubled.
    if (folder.empty() || folder.back() != sep) folder += sep;
    return folder + name;
}
}  // namespace

namespace brastow::ftp {

// The stored setting wins; otherwise, and without an application object, it is a log file in the
// current folder at the time of the call.
CString logFileSetting(CWinApp* app) {
    char folder[260] = {};
    GetCurrentDirectory(sizeof folder, folder);
    std::string fallback = folder;
    if (!fallback.empty() && fallback.back() != '\\') fallback += '\\';
    fallback += "CorvaneFtpLog.flg";
    return app ? app->GetProfileString("", "FtpLog", fallback.c_str()) : CString(fallback);
}

CString connectAddress(const CString& typed) {
    if (typed.GetLength() >= 6 && typed.Left(6).CompareNoCase("ftp://") == 0) return CString("ftp://") + typed.Mid(6);
    return CString("ftp://") + typed;
}

CString withoutScheme(CString text) {
    text.Replace("ftp://", "");
    text.Replace("FTP://", "");
    return text;
}

// Joins the folder chosen on the other side with the source's file name. Source "C:\docs\a.txt"
// and other folder "/pub" give "/pub/a.txt"; with nothing chosen there, the root gives "/a.txt".
// If a file is chosen, fileGivesFolder decides between that file's folder and the root: beside
// "/pub/b.txt" the target is "/pub/a.txt" or "/a.txt".
CString transferTarget(const _DlgFtpItem& source, const _DlgFtpItem* other, char sep, bool fileGivesFolder) {
    const std::string root = sep == '\\' ? "c:\\" : "/";
    std::string folder;
    if (!other || !other->szPath[0]) {
        folder = root;
    } else if (other->dwType == FTPITEM_FILE) {
        if (fileGivesFolder) {
            char drive[_MAX_DRIVE] = {}, dir[_MAX_DIR] = {};
            _splitpath(other->szPath, drive, dir, nullptr, nullptr);
            const bool driveEnds =
                drive[0] && (drive[std::strlen(drive) - 1] == '\\' || drive[std::strlen(drive) - 1] == '/');
            const bool dirStarts = dir[0] == '\\' || dir[0] == '/';
            // A separator goes between drive and folder only when neither brings one: "C:" with
            // "\x\" stays as it is, "C:" alone becomes "C:\".
            folder = std::string(drive) + (driveEnds || dirStarts ? "" : std::string(1, sep)) + dir;
        } else {
            folder = root;
        }
    } else {
        folder = other->szPath;
    }
    if (folder.empty() || folder.back() != sep) folder += sep;
    char name[_MAX_FNAME] = {}, ext[_MAX_EXT] = {};
    _splitpath(source.szPath, nullptr, nullptr, name, ext);
    return CString(folder + name + ext);
}

bool plainName(const std::string& name) {
    // Accepts a single name that cannot lead to another folder. The length 3 is needed because the
    // zero character is one of those looked for, and the string would otherwise end before it.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// Compares whole names instead of leading characters, so "C:\in2\f" does not lie inside "C:\in",
// and "C:\in\..\out\f" does not either. Only the texts are looked at, with both separators
// accepted and letter case ignored; the disk is not asked, so links are not followed.
bool liesInside(const std::string& path, const std::string& folder) {
    // The names of a path, ".." taking one back; false when it climbs above its start.
    auto names = [](const std::string& p, std::vector<std::string>* out) {
        for (size_t at = 0; at <= p.size();) {
            size_t end = p.find_first_of("\\/", at);
            if (end == std::string::npos) end = p.size();
            const std::string name = p.substr(at, end - at);
            if (name == "..") {
                // Going back past the start leaves nothing to compare, so liesInside answers false
                // whichever of the two paths does it.
                if (out->empty()) return false;
                out->pop_back();
            } else if (!name.empty() && name != ".") {
                out->push_back(name);
            }
            at = end + 1;
        }
        return true;
    };
    std::vector<std::string> inner, outer;
    // The path must be strictly deeper: a folder does not lie inside itself.
    if (!names(path, &inner) || !names(folder, &outer) || inner.size() <= outer.size()) return false;
    for (size_t i = 0; i < outer.size(); ++i)
        if (CString(inner[i]).CompareNoCase(outer[i].c_str()) != 0) return false;
    return true;
}

// When the icon does not load, the index keeps the -1 that destroyImageList gave it.
bool addIcon(HIMAGELIST list, int image, int* index) {
    HICON icon = LoadIcon(brastow::moduleHandle(), MAKEINTRESOURCE(CDlgFtp::kIconFirst + image));
    if (!icon) return false;
    *index = ImageList_AddIcon(list, icon);
    // The image list keeps its own copy of the picture, so the loaded icon can go.
    DestroyIcon(icon);
    return true;
}

}  // namespace brastow::ftp

BEGIN_MESSAGE_MAP(CDlgFtp, CDialog)
ON_BN_CLICKED(kConnect, &CDlgFtp::OnButtonConnect)
ON_BN_CLICKED(kProperties, &CDlgFtp::OnButtonProperties)
ON_BN_CLICKED(kTransferList, &CDlgFtp::OnButtonTransferlist)
ON_BN_CLICKED(kGet, &CDlgFtp::OnButtonGet)
ON_BN_CLICKED(kPut, &CDlgFtp::OnButtonPut)
ON_COMMAND(kMenuAdd, &CDlgFtp::OnAdddeleteAdd)
ON_COMMAND(kMenuDelete, &CDlgFtp::OnAdddeleteDelete)
ON_COMMAND(kMenuLog, &CDlgFtp::OnAdddeleteFtplog)
ON_NOTIFY(NM_SETFOCUS, kTreeLocal, &CDlgFtp::OnSetfocusLocal)
ON_NOTIFY(NM_SETFOCUS, kTreeHost, &CDlgFtp::OnSetfocusHost)
ON_NOTIFY(TVN_ITEMEXPANDING, kTreeLocal, &CDlgFtp::OnExpandingLocal)
ON_NOTIFY(TVN_ITEMEXPANDING, kTreeHost, &CDlgFtp::OnExpandingHost)
ON_NOTIFY(TVN_SELCHANGED, kTreeLocal, &CDlgFtp::OnSelchangedLocal)
ON_NOTIFY(TVN_SELCHANGED, kTreeHost, &CDlgFtp::OnSelchangedHost)
ON_NOTIFY(NM_RCLICK, kTreeLocal, &CDlgFtp::OnRclickTree)
ON_NOTIFY(NM_RCLICK, kTreeHost, &CDlgFtp::OnRclickTree)
ON_NOTIFY(TVN_DELETEITEM, kTreeLocal, &CDlgFtp::OnDeleteitem)
ON_NOTIFY(TVN_DELETEITEM, kTreeHost, &CDlgFtp::OnDeleteitem)
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CDlgFtp::CDlgFtp(CWinApp* app, CWnd* parent, bool readOnly) : m_pApp(app), m_bReadOnly(readOnly) {
    // Set before the dialog can run, as the shared tree methods tell the two sides apart by this
    // flag.
    m_host.host = true;
    HGLOBAL tmpl = brastow::dialogs::loadTemplate(kTemplate);
    if (!tmpl) return;
    InitModalIndirect(tmpl, parent);
    FreeResource(tmpl);
}

// After a normal close OnCancel has already freed the log, the list and the trees; the progress
// dialog and the connection are left for here. The pointers are null by then, so deleting them
// again does nothing.
CDlgFtp::~CDlgFtp() {
    delete m_pLogDlg;
    m_pLogDlg = nullptr;
    delete m_pTransferList;
    m_pTransferList = nullptr;
    delete m_pProgress;
    m_pProgress = nullptr;
    delete m_pFtp;
    m_pFtp = nullptr;
    m_bConnected = FALSE;
    FreeAllLocal();
    FreeAllHost();
    DestroyImageListLocal();
    DestroyImageListHost();
}

void CDlgFtp::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgFtp::OnInitDialog() {
    CDialog::OnInitDialog();
    // The tree handles come first, because the image lists and the entries below are sent to them.
    // A missing tree leaves a null handle, which the filling methods test for.
    m_local.tree = GetDlgItem(kTreeLocal) ? GetDlgItem(kTreeLocal)->m_hWnd : nullptr;
    m_host.tree = GetDlgItem(kTreeHost) ? GetDlgItem(kTreeHost)->m_hWnd : nullptr;
    // 259 characters and a terminator; hostBoxText cuts to the same length when reading.
    SendDlgItemMessage(kHostBox, EM_LIMITTEXT, 259, 0);
    if (m_pApp) GetVitals();
    brastow::controls::hideWhenReadOnly(m_hWnd, m_bReadOnly, {kPut});
    CreateImageListLocal();
    CreateImageListHost();
    GetCurrentLocal();
    if (!m_pTransferList) createTransferList();
    return TRUE;
}

// ---- Settings -----------------------------------------------------------------------------------------

void CDlgFtp::GetVitals() {
    // Needs m_pApp, which OnInitDialog tests before the call, and the host box, which is filled
    // here.
    m_cUrl = m_pApp->GetProfileString("", "FtpUrlHost", "");
    SetDlgItemText(kHostBox, m_cUrl);
    m_cPathLocal = m_pApp->GetProfileString("", "FtpPathLocal", "");
    m_cPathHost = m_pApp->GetProfileString("", "FtpPathHost", "");
    m_cLogFile = brastow::ftp::logFileSetting(m_pApp);
}

void CDlgFtp::PutVitals() {
    // Read back from the box because OnButtonConnect has replaced m_cUrl with the address
    // including its scheme. The window must therefore still exist when the settings are saved.
    m_cUrl = hostBoxText();
    if (!m_pApp) return;
    m_pApp->WriteProfileString("", "FtpUrlHost", m_cUrl);
    m_pApp->WriteProfileString("", "FtpPathLocal", m_cPathLocal);
    m_pApp->WriteProfileString("", "FtpPathHost", m_cPathHost);
    m_pApp->WriteProfileString("", "FtpLog", m_cLogFile);
}

CString CDlgFtp::hostBoxText() {
    CString text;
    if (m_hWnd) GetDlgItemText(kHostBox, text);
    return text.GetLength() > 259 ? text.Left(259) : text;
}

// Does nothing without the window or the control, so callers need not ask first.
void CDlgFtp::enable(int id, BOOL on) {
    if (CWnd* w = m_hWnd ? GetDlgItem(id) : nullptr) w->EnableWindow(on);
}

// ---- Trees --------------------------------------------------------------------------------------------

// The tree's icons, 22 pixels square, in the order of Image: without the
// folder icon none is added; another that does not load is left out alone.
HIMAGELIST CDlgFtp::createImageList(Side& side) {
    // Clears the former list and sets the indexes to -1 before new icons are counted in.
    destroyImageList(side);
    side.images = ImageList_Create(22, 22, ILC_MASK, 1, 1);
    if (!side.images) {
        destroyImageList(side);
        return nullptr;
    }
    // The order of loading fixes the position of each picture, and insertEntry passes the Image
    // value itself as that position.
    for (int image = kImageFolder; image <= kImageNetDrive; ++image)
        if (!brastow::ftp::addIcon(side.images, image, &side.imageIndex[image]) && image == kImageFolder) break;
    if (side.tree) ::SendMessage(side.tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(side.images));
    return side.images;
}

// A tree control does not free the image list it was given, so it has to be destroyed here.
void CDlgFtp::destroyImageList(Side& side) {
    if (side.images) ImageList_Destroy(side.images);
    side.images = nullptr;
    std::fill(std::begin(side.imageIndex), std::end(side.imageIndex), -1);
}

// Adds one entry together with a record holding type, size and full path. Once inserted, the
// record belongs to the tree item and is freed in OnDeleteitem. The path must be shorter than
// szPath, as the copy below does not check; the callers leave out longer ones.
HTREEITEM CDlgFtp::insertEntry(Side& side, HTREEITEM parent, const char* label, int image, int children, DWORD type,
                               DWORD size, const CString& path) {
    TVINSERTSTRUCT ins{};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_SORT;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_CHILDREN | TVIF_PARAM;
    ins.item.iImage = image;
    // A 1 shows the expand button before anything is listed, and the children are fetched when it
    // is used.
    ins.item.cChildren = children;
    // Listed entries keep their icon while selected; the roots show the folder.
    if (parent != TVI_ROOT) {
        ins.item.mask |= TVIF_SELECTEDIMAGE;
        ins.item.iSelectedImage = image;
    }
    std::string text = label;
    auto* record = static_cast<_DlgFtpItem*>(CoTaskMemAlloc(sizeof(_DlgFtpItem)));
    if (record) {
        // The zeroes also end the path, which is copied without its terminator.
        std::memset(record, 0, sizeof *record);
        record->dwType = type;
        record->dwSize = size;
        std::memcpy(record->szPath, path.GetString(), static_cast<size_t>(path.GetLength()));
    } else if (type == FTPITEM_FILE) {
        // Without its record an entry shows its plain name.
        text = text.substr(0, text.rfind(" ( "));
    }
    ins.item.pszText = text.data();
    ins.item.lParam = reinterpret_cast<LPARAM>(record);
    auto item =
        reinterpret_cast<HTREEITEM>(::SendMessage(side.tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
    // No item took the record over, so no delete notice would ever free it.
    if (!item && record) CoTaskMemFree(record);
    return item;
}

// Bit 0 stands for A, bit 1 for B and so on: a mask of 12 gives "C:" and "D:", returns 2 and shows
// "C:" as the path. The record holds the drive without a backslash; joined adds it when listing.
long CDlgFtp::GetDrivesLocal() {
    m_dwDrives = GetLogicalDrives();
    if (!m_local.tree) return 0;
    long count = 0;
    CString first;
    for (int bit = 0; bit < 26; ++bit) {
        if (!(m_dwDrives & (1u << bit))) continue;
        CString label;
        label.Format("%c:", 'A' + bit);
        if (insertEntry(m_local, TVI_ROOT, label, kImageDrive, 1, FTPITEM_DRIVE, 0, label)) {
            if (count == 0) first = label;
            ++count;
        }
    }
    if (count) SetDlgItemText(kPathLocal, first);
    return count;
}

// Adds a single root, the host's current folder, and returns 1, or 0 when there is nothing to
// show.
long CDlgFtp::GetDrivesHost() {
    if (!m_bConnected || !m_pFtp || !m_host.tree) return 0;
    CString dir = m_pFtp->m_FtpSess.GetDir();
    if (dir.IsEmpty()) return 0;
    // The record needs room for the terminator, so a path as long as the array is already too
    // long.
    if (dir.GetLength() >= static_cast<int>(sizeof(_DlgFtpItem::szPath))) {
        plat::diag::log("FTP host folder not shown: its path is longer than 259 characters");
        return 0;
    }
    // The server name is only in the label. The record gets the folder alone, which is what later
    // listings are built from.
    CString label = dir + brastow::ftp::withoutScheme(m_cUrl);
    if (!insertEntry(m_host, TVI_ROOT, label, kImageFolder, 1, FTPITEM_FOLDER, 0, dir)) return 0;
    SetDlgItemText(kPathHost, dir);
    return 1;
}

// Copies the tree's selected entry into the side: handle, item data, record and text. The listing
// methods work from that copy, so this has to run before them. The returned pointer is into the
// side itself and changes with the next call.
TVITEM* CDlgFtp::fetchSelected(Side& side) {
    side.tv = TVITEM{};
    side.item =
        side.tree ? reinterpret_cast<HTREEITEM>(::SendMessage(side.tree, TVM_GETNEXTITEM, TVGN_CARET, 0)) : nullptr;
    // The old record is still in place here, but the item data is cleared. Callers therefore test
    // tv.lParam before they use the record.
    if (!side.item) return nullptr;
    side.record = _DlgFtpItem{};
    std::memset(side.text, 0, sizeof side.text);
    side.tv.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_STATE | TVIF_HANDLE | TVIF_CHILDREN;
    side.tv.hItem = side.item;
    side.tv.stateMask = 0xFFFF;
    side.tv.pszText = side.text;
    side.tv.cchTextMax = 259;
    if (!::SendMessage(side.tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&side.tv))) {
        side.item = nullptr;
        return nullptr;
    }
    if (auto* record = reinterpret_cast<const _DlgFtpItem*>(side.tv.lParam)) {
        side.record = *record;
        // The full path replaces the label. The copy reads the size of side.text from the record,
        // so that array must not be larger than szPath.
        std::memcpy(side.text, record->szPath, sizeof side.text);
        side.text[sizeof side.text - 1] = '\0';
    }
    return &side.tv;
}

void CDlgFtp::selectItem(Side& side, HTREEITEM item) {
    if (item && side.tree) ::SendMessage(side.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

void CDlgFtp::setChildrenFlag(Side& side, HTREEITEM item, int children) {
    TVITEM tv{};
    tv.mask = TVIF_CHILDREN | TVIF_HANDLE;
    tv.hItem = item;
    tv.cChildren = children;
    ::SendMessage(side.tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&tv));
}

// Lists the entry last loaded by fetchSelected and returns the number of entries added. Files, and
// entries without a record, are refused with 0.
long CDlgFtp::ShowChildrenLocal() {
    Side& side = m_local;
    // A file is never listed as a folder.
    if (!side.item || !side.tv.lParam || side.record.dwType == FTPITEM_FILE) return 0;
    setCursor(IDC_WAIT);
    // Each expansion lists anew, so the old children go first or they would appear twice.
    DelAllChildrenLocal();
    const std::string folder = side.record.szPath;
    long count = 0;
    WIN32_FIND_DATA data{};
    HANDLE find = FindFirstFile(joined(folder, '\\', "*.*").c_str(), &data);
    // A folder that cannot be read runs the loop zero times and is then treated like an empty one.
    for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFile(find, &data)) {
        const std::string name = data.cFileName;
        if (name == "." || name == "..") continue;
        // A size past 32 bits does not fit the record: such a file stays unlisted.
        if (data.nFileSizeHigh != 0) continue;
        const std::string path = joined(folder, '\\', name);
        // Left out and logged, as insertEntry would copy past the end of the record.
        if (path.size() >= sizeof(_DlgFtpItem::szPath)) {
            plat::diag::log("Local entry not listed: the path of %s is longer than 259 characters", name.c_str());
            continue;
        }
        const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        HTREEITEM added = isFolder
                              ? insertEntry(side, side.item, name.c_str(), kImageFolder, 1, FTPITEM_FOLDER, 0, path)
                              : insertEntry(side, side.item, sizeLabel(name, data.nFileSizeLow).c_str(), kImageFile, 0,
                                            FTPITEM_FILE, data.nFileSizeLow, path);
        if (added) ++count;
    }
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    // The expanded item shows its full path.
    TVITEM tv{};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = side.item;
    // fetchSelected left the full path in this text.
    tv.pszText = side.text;
    ::SendMessage(side.tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&tv));
    // With nothing listed, the expand button is taken away.
    if (count == 0) setChildrenFlag(side, side.item, 0);
    setCursor(IDC_ARROW);
    return count;
}

long CDlgFtp::ShowChildrenHost() {
    Side& side = m_host;
    // Same conditions as for the local side, and a finder must exist on the session.
    if (!side.item || !side.tv.lParam || side.record.dwType == FTPITEM_FILE || !m_pFtp ||
        !m_pFtp->m_FtpSess.m_pFileFind)
        return 0;
    CCorvaneFindFile* finder = m_pFtp->m_FtpSess.m_pFileFind;
    setCursor(IDC_WAIT);
    DelAllChildrenHost();
    const CString pattern = brastow::ftp::withoutScheme(CString(joined(side.record.szPath, '/', "*.*")));
    long count = 0;
    BOOL found = FALSE;
    CString failure;
    // The work returns nothing, so its outcome comes back through found and failure. The exception
    // is caught inside the work and kept as text, which lets a host error be told from a cancelled
    // wait.
    const bool answered = awaitHost(CString("Listing ") + side.record.szPath, [&] {
        try {
            found = finder->FindFile(pattern, 0xE0000000);
        } catch (const CInternetException& e) {
            failure = e.what();
        }
    });
    if (!answered || !failure.IsEmpty()) {
        // Nothing is known of the folder: it is not shown empty.
        finder->Close();
        plat::diag::log("FTP listing of %s %s%s", pattern.GetString(), answered ? "failed: " : "cancelled",
                        answered ? failure.GetString() : "");
        setStatus(CString(answered ? "Listing failed : " : "Listing cancelled : ") + side.record.szPath +
                  (answered ? " : " + failure : CString()));
        setCursor(IDC_ARROW);
        // Tells expanding that the content is unknown, unlike 0 for an empty folder. The expand
        // button is not removed, so the folder can be tried again.
        return -1;
    }
    for (BOOL more = found; more;) {
        // FindNextFile comes before the entry is read: it makes the entry current and returns
        // FALSE for the last one, which is still valid. With three entries it returns TRUE, TRUE,
        // FALSE, and the body handles all three.
        more = finder->FindNextFile();
        const std::string name = brastow::ftp::withoutScheme(finder->GetFileName()).str();
        if (name == "." || name == "..") continue;
        const ULONGLONG length = finder->GetLength();
        const bool isFolder = finder->IsDirectory();
        // The record keeps the size in 32 bits, so a larger file stays unlisted; a folder's length
        // is not used.
        if (!isFolder && length > 0xFFFFFFFFull) continue;
        const CString path = finder->GetFilePath();
        if (path.GetLength() >= static_cast<int>(sizeof(_DlgFtpItem::szPath))) {
            plat::diag::log("Host entry not listed: the path of %s is longer than 259 characters", name.c_str());
            continue;
        }
        const auto size = static_cast<DWORD>(length);
        HTREEITEM added =
            isFolder
                ? insertEntry(side, side.item, name.c_str(), kImageFolder, 1, FTPITEM_FOLDER, 0, path)
                : insertEntry(side, side.item, sizeLabel(name, size).c_str(), kImageFile, 0, FTPITEM_FILE, size, path);
        if (added) ++count;
    }
    finder->Close();
    if (count == 0) setChildrenFlag(side, side.item, 0);
    setCursor(IDC_ARROW);
    return count;
}

// Deleting an item frees its record (TVN_DELETEITEM), children first.
void CDlgFtp::deleteChildren(Side& side) {
    if (!side.item || !side.tree) return;
    for (;;) {
        // The first child is asked for again each time, since the handle just deleted can no
        // longer lead to the next one.
        auto child = reinterpret_cast<HTREEITEM>(
            ::SendMessage(side.tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(side.item)));
        if (!child) break;
        ::SendMessage(side.tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
    }
}

void CDlgFtp::freeAll(Side& side) {
    // The destructor may come here after the tree window has gone. While it exists, deleting the
    // root deletes all entries, and the delete notices free their records, so this has to run
    // before the dialog closes.
    if (side.tree && IsWindow(side.tree))
        ::SendMessage(side.tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    side.item = nullptr;
}

void CDlgFtp::OnDeleteitem(NMHDR* hdr, LRESULT* result) {
    *result = 0;
    auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
    if (auto* record = reinterpret_cast<_DlgFtpItem*>(nm->itemOld.lParam)) CoTaskMemFree(record);
    // Both trees share this handler, and the sender's handle tells which side it is. Forgetting
    // the deleted item keeps the side from using a dead handle.
    Side& side = hdr->hwndFrom == m_host.tree ? m_host : m_local;
    if (side.item == nm->itemOld.hItem) side.item = nullptr;
}

void CDlgFtp::expanding(Side& side, NMHDR* hdr, LRESULT* result) {
    *result = 0;
    auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
    // Nothing but the wait runs while the host is awaited.
    if (m_pWait) {
        *result = TRUE;
        return;
    }
    // The entry being opened need not be the selected one. It is selected first, because
    // fetchSelected reads the selection.
    selectItem(side, nm->itemNew.hItem);
    if (!fetchSelected(side)) return;
    if (!side.host) {
        ShowChildrenLocal();
        return;
    }
    // A folder whose listing failed or was cancelled stays closed.
    if (ShowChildrenHost() < 0 && (nm->action & TVE_EXPAND)) *result = TRUE;
}

// Shows the path of the new selection and switches the button of its side: Get for a host file,
// Put for a local file, both only while connected. A folder or drive turns the button off.
void CDlgFtp::selectionChanged(Side& side, LRESULT* result) {
    *result = 0;
    if (!fetchSelected(side)) return;
    if (side.tv.lParam && side.record.szPath[0]) SetDlgItemText(side.host ? kPathHost : kPathLocal, side.record.szPath);
    const bool file = side.tv.lParam && side.record.dwType == FTPITEM_FILE;
    enable(side.host ? kGet : kPut, m_bConnected && file);
}

void CDlgFtp::OnSetfocusLocal(NMHDR*, LRESULT* result) {
    m_hTreeFocus = m_local.tree;
    *result = 0;
}

void CDlgFtp::OnSetfocusHost(NMHDR*, LRESULT* result) {
    m_hTreeFocus = m_host.tree;
    *result = 0;
}

// ---- Buttons ------------------------------------------------------------------------------------------

void CDlgFtp::OnButtonConnect() {
    const CString typed = hostBoxText();
    // A second press while a connect or listing is still awaited must not delete the session in
    // use.
    if (typed.IsEmpty() || m_pWait) return;
    setCursor(IDC_WAIT);
    if (m_pFtp) {
        // Host entries belong to the old connection and go with it, before a new session is made.
        FreeAllHost();
        delete m_pFtp;
        m_pFtp = nullptr;
        m_bConnected = FALSE;
    }
    m_pFtp = new CCorvaneFtp;
    if (CWnd* status = GetDlgItem(kStatus)) m_pFtp->SetStatusWindow(status->m_hWnd);
    m_cUrl = brastow::ftp::connectAddress(typed);
    m_bConnected = FALSE;
    unsigned short port = 0;
    // Read from the settings anew for each connect; without an application object both stay empty.
    m_cUserId = m_pApp ? m_pApp->GetProfileString("", "FtpId", "") : CString();
    m_cPassword = m_pApp ? brastow::ftp::storedPassword(m_pApp) : CString();
    // Get and Put wait for a selection on a connection that stands.
    enable(kPut, FALSE);
    enable(kGet, FALSE);
    BOOL connected = FALSE;
    // False from awaitHost means the wait was given up, and the session is deleted. If the host
    // answered but the login failed, m_pFtp stays while m_bConnected is FALSE, so a session object
    // alone does not mean a connection.
    if (!awaitHost("Connecting", [&] { connected = m_pFtp->URLConnect(m_cUrl, &port, m_cUserId, m_cPassword); })) {
        // Given up: no connection stands, whatever came before the cancel.
        delete m_pFtp;
        m_pFtp = nullptr;
        plat::diag::log("FTP connect to %s cancelled", m_cUrl.GetString());
        setStatus("Connect cancelled : " + m_cUrl);
    } else if (connected) {
        // Set before the host side is filled, as GetDrivesHost adds nothing while this is FALSE.
        m_bConnected = TRUE;
        GetCurrentHost();
    }
    setCursor(IDC_ARROW);
}

// Runs the work through the shared wait and returns false when it was given up. The dialog, the
// transfer list and the log are passed along, null where they do not exist. While the call lasts,
// m_pWait is what OnButtonConnect, expanding and OnCancel go by.
bool CDlgFtp::awaitHost(const CString& what, const std::function<void()>& work) {
    return brastow::ftp::awaitHost(
        m_pWait, {m_hWnd, m_pTransferList ? m_pTransferList->m_hWnd : nullptr, m_pLogDlg ? m_pLogDlg->m_hWnd : nullptr},
        m_hWnd, what, brastow::ftp::connectAddress(m_cUrl), work);
}

void CDlgFtp::setStatus(const CString& text) {
    if (m_hWnd) SetDlgItemText(kStatus, text);
}

void CDlgFtp::OnButtonProperties() {
    CDlgIdPw login(m_pApp, nullptr, "", "");
    // Cancelling the login keeps the former id and password, and a standing connection is not
    // touched in either case.
    if (login.DoModal() == IDOK) {
        m_cUserId = login.m_cId;
        m_cPassword = login.m_cPw;
    }
}

void CDlgFtp::createTransferList() {
    m_pTransferList = new CDlgFtpList(this, m_pApp, m_bReadOnly);
    // A list whose window could not be made is dropped at once, so elsewhere a non-null pointer
    // means a usable list.
    if (!m_pTransferList->m_hWnd) {
        delete m_pTransferList;
        m_pTransferList = nullptr;
    }
}

void CDlgFtp::OnButtonTransferlist() {
    // Creation may have failed in OnInitDialog; it is tried again here, and without success
    // nothing is shown.
    if (!m_pTransferList) {
        createTransferList();
        if (m_pTransferList) m_pTransferList->ShowWindow(SW_SHOW);
        return;
    }
    m_pTransferList->ShowWindow(SW_SHOW);
    m_pTransferList->SetFocus();
}

void CDlgFtp::OnRclickTree(NMHDR* hdr, LRESULT* result) {
    *result = 0;
    // As the tree's own right click: the context menu where the pointer is.
    POINT at{};
    GetCursorPos(&at);
    OnContextMenu(CWnd::FromHandle(hdr->hwndFrom), CPoint(at));
}

void CDlgFtp::OnContextMenu(CWnd*, CPoint pt) {
    HMENU popup = CreatePopupMenu();
    if (!popup) return;
    // A read-only dialog offers the log alone.
    if (!m_bReadOnly) {
        AppendMenu(popup, MF_STRING, kMenuAdd, "&Add to Transfer List");
        AppendMenu(popup, MF_STRING, kMenuDelete, "&Delete from Transfer List");
        AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    }
    AppendMenu(popup, MF_STRING, kMenuLog, "Ftp &Log");
    // The choice arrives as a WM_COMMAND to this dialog and goes through the message map, so no
    // return value is needed here.
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, 0, m_hWnd, nullptr);
    DestroyMenu(popup);
}

void CDlgFtp::OnAdddeleteFtplog() {
    // The log dialog is made afresh each time, which also picks up the present m_cLogFile.
    delete m_pLogDlg;
    m_pLogDlg = new CDlgFtpLog(this, m_cLogFile);
    if (m_pLogDlg->m_hWnd) m_pLogDlg->ShowWindow(SW_SHOW);
}

// Closes only when neither a wait nor a list run is under way; otherwise the press just cancels
// that, and another press is needed to close.
void CDlgFtp::OnCancel() {
    // Done while the host is awaited gives the wait up; the dialog stays.
    if (m_pWait) {
        m_pWait->cancel();
        return;
    }
    // So does Done while the transfer list runs: the list stays until its run has ended.
    if (m_pTransferList && m_pTransferList->running()) {
        m_pTransferList->cancelRun();
        return;
    }
    delete m_pLogDlg;
    m_pLogDlg = nullptr;
    if (m_pTransferList) {
        // The list is shut down while its window and this dialog still exist, then deleted.
        m_pTransferList->ListsShutdown();
        delete m_pTransferList;
        m_pTransferList = nullptr;
    }
    // The settings read the host box, and emptying the trees relies on their delete notices, so
    // both come before EndDialog. The image lists go after the entries that show them.
    PutVitals();
    FreeAllLocal();
    FreeAllHost();
    DestroyImageListLocal();
    DestroyImageListHost();
    EndDialog(IDCANCEL);
}
