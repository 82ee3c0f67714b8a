// The FTP log dialog and its one-record view.
#include "brastow/dlgftplog.h"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>

#include "brastow/cursor.h"
#include "brastow/dlgftp.h"
#include "brastow/mfcdatesel.h"
#include "platform/commondialogs.h"
#include "platform/paths.h"

namespace {
constexpr int kLogTemplate = 3018;
constexpr int kViewTemplate = 3019;
constexpr int kList = 3099;
// The three filter buttons need consecutive numbers, because CheckRadioButton clears the whole
// range from kAll to kPutOnly.
constexpr int kAll = 3095, kGetOnly = 3096, kPutOnly = 3097;
constexpr int kReload = 3083, kView = 3098, kLoad = 3100, kSave = 3101, kClear = 3094;

using brastow::setCursor;

// Places `dialog` 8 pixels right of its parent's left edge, its bottom 10
// pixels below the parent's bottom, keeping its size.
void placeBelow(CWnd& dialog, CWnd* parent) {
    if (!dialog.m_hWnd || !parent || !parent->m_hWnd) return;
    CRect mine, theirs;
    dialog.GetWindowRect(&mine);
    parent->GetWindowRect(&theirs);
    // The top is derived from the wanted bottom: a parent with left 100 and bottom 600 puts a
    // dialog 200 high at left 108 and top 410, so it ends at 610.
    dialog.SetWindowPos(nullptr, theirs.left + 8, theirs.bottom + 10 - mine.Height(), 0, 0, SWP_NOSIZE);
}

// Creates a modeless dialog. OnInitDialog runs inside CreateIndirect, so everything it reads must
// be set before this call. The template is released whether or not the creation worked.
bool createFrom(CDialog& dialog, int id, CWnd* parent) {
    HGLOBAL tmpl = brastow::dialogs::loadTemplate(id);
    if (!tmpl) return false;
    bool made = dialog.CreateIndirect(tmpl, parent) != FALSE;
    FreeResource(tmpl);
    return made;
}

const char* typeText(uint32_t type) {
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

// One record from the file's current position; false at a short tail.
bool readRecord(CFile& file, _DlgFtpLogItem* record) {
    // Clearing first means that a short read leaves zeros and not old bytes behind the part that
    // was read. At the end of the file Read returns a smaller count, which the comparison turns
    // into false.
    std::memset(record, 0, sizeof *record);
    try {
        return file.Read(record, sizeof *record) == sizeof *record;
    } catch (const CFileException&) {
        return false;
    }
}

// Text from a record may fill its array without a terminator. strnlen stops at the array's end,
// where a plain string constructor would read on.
std::string field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }
}  // namespace

namespace brastow::ftp {
// Turns the record's time into UTC text in month, day, year order. The two halves form a count of
// 100-nanosecond steps since 1601, with ftTime[1] as the high half.
CString logDateText(const _DlgFtpLogItem& record) {
    uint64_t ticks = (static_cast<uint64_t>(record.ftTime[1]) << 32) | record.ftTime[0];
    // The division gives seconds since 1601, and the subtraction moves the start to 1970. For
    // example, 132223104000000000 becomes 13222310400, then 1577836800, which prints as 01/01/2020
    // 00:00:00.
    time_t seconds = static_cast<time_t>(ticks / 10000000ull) - 11644473600LL;
    struct tm t {};
    gmtime_r(&seconds, &t);
    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}
}  // namespace brastow::ftp

// ---- Log view -----------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgFtpLogView, CDialog)
END_MESSAGE_MAP()

CDlgFtpLogView::CDlgFtpLogView(CWnd* parent, CString log, long position)
    : m_pParent(parent), m_cLog(log), m_lPos(static_cast<int32_t>(position)) {
    // The members are already set when the window is created, so OnInitDialog can load the record
    // during this call. The move comes after it because it needs the window's final height.
    if (createFrom(*this, kViewTemplate, parent)) placeBelow(*this, parent);
}

CDlgFtpLogView::~CDlgFtpLogView() {
    CloseLog();
    // The window is destroyed here, while the object is still a CDlgFtpLogView, so that closing
    // messages still reach this class and not just its base.
    if (m_hWnd) DestroyWindow();
}

void CDlgFtpLogView::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgFtpLogView::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_cLog.IsEmpty()) {
        // A negative position would be an invalid offset from the start of the file, so the first
        // record is shown instead.
        if (m_lPos < 0) m_lPos = 0;
        LoadLog(m_cLog, m_lPos);
    }
    return TRUE;
}

void CDlgFtpLogView::OnOK() { CDialog::OnOK(); }

// Any open log is closed first, so the flag and the file object stay in step, and an empty name
// returns FALSE. Create together with no-truncate opens an existing log with its records intact
// and makes an empty one if there is none. Other writers are kept out while it is open.
BOOL CDlgFtpLogView::OpenLog() {
    CloseLog();
    if (!m_cLog.IsEmpty())
        m_bLogOpen = m_fileLog.Open(m_cLog, CFile::modeRead | CFile::modeCreate | CFile::modeNoTruncate |
                                                CFile::typeBinary | CFile::shareDenyWrite);
    return m_bLogOpen;
}

void CDlgFtpLogView::CloseLog() {
    // The flag makes a second call harmless, which lets OpenLog, LoadLog and the destructor call
    // this without checking first.
    if (!m_bLogOpen) return;
    m_fileLog.Close();
    m_bLogOpen = FALSE;
}

// Shows the record that starts at the given byte offset, the value CDlgFtpLog keeps with each row.
// Returns -1 when the log cannot be opened, 0 when no whole record can be read there and 1 when it
// was shown. In the first two cases the controls keep their former text, but the name and position
// are already replaced.
long CDlgFtpLogView::LoadLog(CString log, long position) {
    m_cLog = log;
    m_lPos = static_cast<int32_t>(position);
    if (!OpenLog()) return -1;
    _DlgFtpLogItem r;
    bool whole = false;
    // A failed seek ends up with whole still false, so it is treated like a short record.
    try {
        m_fileLog.Seek(position, CFile::begin);
        whole = readRecord(m_fileLog, &r);
    } catch (const CFileException&) {
    }
    if (!whole) {
        CloseLog();
        return 0;
    }
    const _DlgFtpItemTransfer& t = r.Transfer;
    SetDlgItemText(3102, field(r.szAction, sizeof r.szAction).c_str());
    SetDlgItemText(3103, brastow::ftp::logDateText(r));
    SetDlgItemText(3104, field(r.szComment, sizeof r.szComment).c_str());
    SetDlgItemText(3105, field(t.szHost, sizeof t.szHost).c_str());
    SetDlgItemText(3106, field(t.szUserId, sizeof t.szUserId).c_str());
    // The password is never shown, whatever an older log holds.
    SetDlgItemText(3107, t.szPassword[0] ? "********" : "");
    std::string toType = typeText(t.To.dwType);
    // The arrow appears only when the target type is known: folder to file gives "Folder -> File",
    // while an unknown target leaves just "Folder".
    std::string types = std::string(typeText(t.From.dwType)) + (toType.empty() ? "" : " -> " + toType);
    SetDlgItemText(3108, types.c_str());
    // The sizes are shown as signed 32-bit numbers, so a stored 0xFFFFFFFF appears as -1.
    std::string sizes = std::to_string(static_cast<int32_t>(t.From.dwSize)) + " -> " +
                        std::to_string(static_cast<int32_t>(t.To.dwSize));
    SetDlgItemText(3109, sizes.c_str());
    SetDlgItemText(
        3110, (field(t.From.szPath, sizeof t.From.szPath) + " -> " + field(t.To.szPath, sizeof t.To.szPath)).c_str());
    SetDlgItemText(3111, t.bSubDirs ? "True" : "False");
    SetDlgItemText(3112, t.bSelected ? "True" : "False");
    CloseLog();
    return 1;
}

// ---- Log dialog ---------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgFtpLog, CDialog)
ON_BN_CLICKED(kReload, &CDlgFtpLog::OnButtonLoadlog)
ON_BN_CLICKED(kAll, &CDlgFtpLog::OnRadioTypeall)
ON_BN_CLICKED(kGetOnly, &CDlgFtpLog::OnRadioTypeget)
ON_BN_CLICKED(kPutOnly, &CDlgFtpLog::OnRadioTypeput)
ON_BN_CLICKED(kLoad, &CDlgFtpLog::OnButtonLoad)
ON_BN_CLICKED(kSave, &CDlgFtpLog::OnButtonSave)
ON_BN_CLICKED(kClear, &CDlgFtpLog::OnButtonClearlog)
ON_BN_CLICKED(kView, &CDlgFtpLog::OnButtonView)
ON_NOTIFY(NM_CLICK, kList, &CDlgFtpLog::OnClickListFtplog)
ON_NOTIFY(NM_DBLCLK, kList, &CDlgFtpLog::OnDblclkListFtplog)
END_MESSAGE_MAP()

CDlgFtpLog::CDlgFtpLog(CWnd* parent, CString log) : m_pParent(parent), m_cLog(log) {
    if (createFrom(*this, kLogTemplate, parent)) placeBelow(*this, parent);
}

CDlgFtpLog::~CDlgFtpLog() {
    // The record view was created with this dialog as its parent, so it goes first, before the
    // parent window is destroyed below.
    delete m_pLogView;
    m_pLogView = nullptr;
    CloseLog();
    delete m_pFont;
    m_pFont = nullptr;
    if (m_hWnd) DestroyWindow();
    DestroyImageList();
}

void CDlgFtpLog::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgFtpLog::OnInitDialog() {
    CDialog::OnInitDialog();
    ListInit();
    CheckRadioButton(kAll, kPutOnly, kAll);
    m_nFilter = 0;
    // The log loads once the dialog is on screen.
    PostMessage(WM_COMMAND, MAKEWPARAM(kReload, BN_CLICKED), 0);
    return TRUE;
}

void CDlgFtpLog::OnOK() {
    delete m_pLogView;
    // Clearing the pointer makes the next OnButtonView build a new view and not use the deleted
    // one.
    m_pLogView = nullptr;
    CloseLog();
    CDialog::OnOK();
}

HIMAGELIST CDlgFtpLog::CreateImageList() {
    DestroyImageList();
    m_pImageList = m_bSmallIcons ? ImageList_Create(18, 16, ILC_MASK, 1, 1) : ImageList_Create(24, 24, ILC_MASK, 1, 1);
    if (!m_pImageList) {
        DestroyImageList();
        return nullptr;
    }
    // Each pair joins an icon with the address of the member for its index. imageOf later reads
    // these members to choose the picture of a row.
    for (auto [image, index] :
         {std::pair{CDlgFtp::kImageFolder, &m_nImageFolder}, std::pair{CDlgFtp::kImageFile, &m_nImageFile},
          std::pair{CDlgFtp::kImageDrive, &m_nImageDrive}})
        brastow::ftp::addIcon(m_pImageList, image, index);
    SendDlgItemMessage(kList, LVM_SETIMAGELIST, m_bSmallIcons ? LVSIL_SMALL : LVSIL_NORMAL,
                       reinterpret_cast<LPARAM>(m_pImageList));
    return m_pImageList;
}

void CDlgFtpLog::DestroyImageList() {
    if (m_pImageList) ImageList_Destroy(m_pImageList);
    m_pImageList = nullptr;
    // An index of -1 stands for no picture. Resetting all three keeps imageOf from handing out
    // indexes into a list that is gone.
    m_nImageFolder = m_nImageFile = m_nImageDrive = -1;
    m_bSmallIcons = TRUE;
}

// The font has to be set before the columns are measured, since the list computes string widths
// with its current font. The order of the columns must match the texts that LoadLog writes: the
// action as the item, then date, source, target and comment as subitems 1 to 4.
int CDlgFtpLog::ListInit() {
    CreateImageList();
    ListCreateFont(10, "Arial");
    ListSetFont();
    auto width = [this](const std::string& text) {
        return static_cast<int>(
            SendDlgItemMessage(kList, LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(text.c_str())));
    };
    int wide = width(std::string(192, 'i')) + 25;
    struct {
        const char* title;
        // The date column is measured with 24 letters although the text has 19 characters, which
        // leaves some room to spare.
        int cx;
    } columns[] = {{"Action", width("Action") + 25},
                   {"Date", width(std::string(24, 'x')) + 5},
                   {"From", wide},
                   {"To", wide},
                   {"Comments", wide}};
    int index = 0;
    for (auto& c : columns) {
        LVCOLUMN col{};
        col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM | LVCF_ORDER;
        col.fmt = LVCFMT_LEFT;
        col.cx = c.cx;
        col.pszText = const_cast<char*>(c.title);
        col.iSubItem = index;
        col.iOrder = index;
        SendDlgItemMessage(kList, LVM_INSERTCOLUMN, index, reinterpret_cast<LPARAM>(&col));
        ++index;
    }
    // With full row select a click on any column counts as a click on the row, so the user need
    // not hit the action text.
    SendDlgItemMessage(kList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    return 0;
}

// Replaces the current font. A null face just drops it, and a failed creation leaves no font and
// size 0, so ListSetFont can rely on m_pFont alone.
long CDlgFtpLog::ListCreateFont(int size, const char* face) {
    delete m_pFont;
    m_pFont = nullptr;
    if (face) {
        m_pFont = new CFont;
        m_nFontSize = size;
        // CreatePointFont takes tenths of a point, so size 10 is passed as 100.
        if (!m_pFont->CreatePointFont(size * 10, face)) {
            m_nFontSize = 0;
            delete m_pFont;
            m_pFont = nullptr;
        }
    }
    return 0;
}

long CDlgFtpLog::ListSetFont() {
    if (!m_pFont) return static_cast<long>(0x8000FFFF);
    // The list receives just the handle, and m_pFont stays the owner of the font.
    SendDlgItemMessage(kList, WM_SETFONT, reinterpret_cast<WPARAM>(m_pFont->GetSafeHandle()), TRUE);
    return 0;
}

BOOL CDlgFtpLog::OpenLog() {
    CloseLog();
    if (!m_cLog.IsEmpty())
        m_bLogOpen = m_fileLog.Open(m_cLog, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate |
                                                CFile::typeBinary | CFile::shareDenyWrite);
    return m_bLogOpen;
}

void CDlgFtpLog::CloseLog() {
    if (!m_bLogOpen) return;
    m_fileLog.Close();
    m_bLogOpen = FALSE;
}

int CDlgFtpLog::imageOf(uint32_t type) const {
    switch (type) {
        case FTPITEM_FOLDER:
            return m_nImageFolder;
        case FTPITEM_FILE:
            return m_nImageFile;
        case FTPITEM_DRIVE:
            return m_nImageDrive;
        default:
            return -1;
    }
}

// Fills the list from a log and returns how many records passed the filter, or -1 if the log could
// not be opened, in which case the rows stay. When a log is already open the argument is ignored:
// that file is read from its start and its position put back afterwards. Otherwise the named log
// is opened for this call, and m_cLog gets its former value back on every way out.
long CDlgFtpLog::LoadLog(CString log) {
    long count = 0;
    CString remembered = m_cLog;
    bool wasOpen = m_bLogOpen;
    setCursor(IDC_WAIT);
    ULONGLONG back = 0;
    if (!wasOpen) {
        m_cLog = log;
        if (!OpenLog()) {
            m_cLog = remembered;
            setCursor(IDC_ARROW);
            return -1;
        }
    } else {
        back = m_fileLog.GetPosition();
        m_fileLog.SeekToBegin();
    }
    SendDlgItemMessage(kList, LVM_DELETEALLITEMS, 0, 0);
    for (;;) {
        // The offset is taken before the read, because the read moves it to the next record. It is
        // counted over all records, so with a filter that hides the first two, the first row still
        // holds twice the record size, which is where the view must seek.
        LPARAM position = static_cast<LPARAM>(m_fileLog.GetPosition());
        _DlgFtpLogItem r;
        if (!readRecord(m_fileLog, &r)) break;
        std::string action = field(r.szAction, sizeof r.szAction);
        // Filter 1 keeps "Put", filter 2 keeps "Get" and 0 keeps everything. The comparison is
        // exact, so a record with another action shows up only under filter 0.
        if ((m_nFilter == 1 && action != "Put") || (m_nFilter == 2 && action != "Get")) continue;
        LVITEM it{};
        it.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
        it.iItem = static_cast<int>(count);
        // The list takes its own copy of the text while the message is handled, so pointing at a
        // local string is enough.
        it.pszText = const_cast<char*>(action.c_str());
        it.lParam = position;
        it.iImage = imageOf(r.Transfer.From.dwType);
        int row = static_cast<int>(SendDlgItemMessage(kList, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it)));
        if (row >= 0) {
            std::string texts[] = {
                brastow::ftp::logDateText(r).str(), field(r.Transfer.From.szPath, sizeof r.Transfer.From.szPath),
                field(r.Transfer.To.szPath, sizeof r.Transfer.To.szPath), field(r.szComment, sizeof r.szComment)};
            for (int sub = 1; sub <= 4; ++sub) {
                LVITEM s{};
                s.iSubItem = sub;
                s.pszText = const_cast<char*>(texts[sub - 1].c_str());
                SendDlgItemMessage(kList, LVM_SETITEMTEXT, row, reinterpret_cast<LPARAM>(&s));
            }
        }
        ++count;
    }
    if (wasOpen) {
        m_fileLog.Seek(static_cast<LONGLONG>(back), CFile::begin);
    } else {
        CloseLog();
        m_cLog = remembered;
    }
    setCursor(IDC_ARROW);
    return count;
}

// Copies the whole records of m_cLog to another file and returns their number. The filter plays no
// part, and an incomplete record at the end is left out. An empty name or the log's own name gives
// 0 without touching any file.
long CDlgFtpLog::SaveLog(CString file) {
    long count = 0;
    setCursor(IDC_WAIT);
    if (file.IsEmpty()) {
        setCursor(IDC_ARROW);
        return 0;
    }
    // A copy onto the log itself would empty the log before reading it.
    std::string target = plat::paths::toLinux(file.str()), source = plat::paths::toLinux(m_cLog.str());
    std::error_code ec;
    // Comparing names is not enough, since a link or a different spelling can lead to the same
    // file. equivalent compares the files themselves, and the error code form returns false
    // instead of throwing when the target does not exist yet.
    if (!source.empty() && (target == source || std::filesystem::equivalent(target, source, ec))) {
        setCursor(IDC_ARROW);
        return 0;
    }
    CFile copy;
    if (copy.Open(file, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary | CFile::shareExclusive)) {
        // OpenLog closes a log that was still open, and CloseLog below leaves none open after the
        // copy.
        if (OpenLog()) {
            _DlgFtpLogItem r;
            try {
                m_fileLog.SeekToBegin();
                while (readRecord(m_fileLog, &r)) {
                    copy.Write(&r, sizeof r);
                    ++count;
                }
            } catch (const CFileException&) {
            }
            CloseLog();
        }
        copy.Close();
    }
    setCursor(IDC_ARROW);
    return count;
}

void CDlgFtpLog::OnButtonLoadlog() {
    SetWindowText(m_cLog);
    if (!m_cLog.IsEmpty()) LoadLog(m_cLog);
}

void CDlgFtpLog::OnRadioTypeall() {
    m_nFilter = 0;
    if (!m_cLog.IsEmpty()) LoadLog(m_cLog);
}

void CDlgFtpLog::OnRadioTypeget() {
    // The filter is applied while reading, not to the rows on display, so each change of it reads
    // the log again.
    m_nFilter = 2;
    if (!m_cLog.IsEmpty()) LoadLog(m_cLog);
}

void CDlgFtpLog::OnRadioTypeput() {
    m_nFilter = 1;
    if (!m_cLog.IsEmpty()) LoadLog(m_cLog);
}

// Serves loading and saving alike. It takes the array by reference so that sizeof name is the full
// 260 and not the size of a pointer. Returns false when the dialog gives no name.
bool CDlgFtpLog::chooseFile(char (&name)[260]) {
    char title[260] = {};
    std::strcpy(name, "CorvaneFtpLog.flg");
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    // The filter is a pair of label and pattern, each ended by a null, and a further null ends the
    // list.
    ofn.lpstrFilter = "Ftp Log(s)\0*.flg\0\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrInitialDir = ".";
    // The folder must exist but the file need not, so a new name can be typed when saving.
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_LONGNAMES;
    return GetOpenFileName(&ofn) != FALSE;
}

void CDlgFtpLog::OnButtonLoad() {
    char name[260];
    if (!chooseFile(name)) return;
    // From here on m_cLog names the chosen log for reloading, saving, clearing and viewing. The
    // posted command then loads it.
    m_cLog = name;
    PostMessage(WM_COMMAND, MAKEWPARAM(kReload, BN_CLICKED), 0);
}

void CDlgFtpLog::OnButtonSave() {
    char name[260];
    if (!chooseFile(name)) return;
    std::string path = name;
    // The length test comes first because size() - 4 would wrap around for a shorter name. "log"
    // becomes "log.flg", "june.txt" becomes "june.txt.flg", and "june.flg" stays as it is.
    if (path.size() < 4 || path.substr(path.size() - 4) != ".flg") path += ".flg";
    SaveLog(CString(path));
}

void CDlgFtpLog::OnButtonClearlog() {
    if (m_cLog.IsEmpty()) return;
    CFile file;
    // Create without no-truncate cuts the file to zero length, so opening and closing it is all
    // that is needed. The open asks for exclusive use, and if it fails the log is left alone.
    if (file.Open(m_cLog, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary | CFile::shareExclusive))
        file.Close();
}

// Takes a snapshot of one list row. A negative index or a failed query returns a default Row, and
// the fields are filled only after the list has answered.
CDlgFtpLog::Row CDlgFtpLog::rowAt(int index) {
    Row row;
    if (index < 0) return row;
    char text[260] = {};
    LVITEM it{};
    it.mask = LVIF_TEXT | LVIF_STATE | LVIF_PARAM;
    it.iItem = index;
    it.pszText = text;
    it.cchTextMax = sizeof text;
    it.stateMask = static_cast<UINT>(-1);
    if (!SendDlgItemMessage(kList, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it))) return row;
    row.index = index;
    row.text = text;
    row.state = it.state;
    // This is the record's byte offset that LoadLog stored with the row, and OnButtonView passes
    // it on to the view.
    row.position = it.lParam;
    return row;
}

// The list reports item -1 for a click that hits no row, and rowAt turns that into a default Row.
void CDlgFtpLog::OnClickListFtplog(NMHDR* hdr, LRESULT* result) {
    // A click beside every row forgets the row clicked before.
    m_itemClicked = rowAt(reinterpret_cast<NMITEMACTIVATE*>(hdr)->iItem);
    *result = 0;
}

void CDlgFtpLog::OnDblclkListFtplog(NMHDR* hdr, LRESULT* result) {
    // Both members are set because OnButtonView reads m_itemClicked. The view is opened through a
    // posted command, after this notification has returned to the list.
    m_itemDblClicked = m_itemClicked = rowAt(reinterpret_cast<NMITEMACTIVATE*>(hdr)->iItem);
    PostMessage(WM_COMMAND, MAKEWPARAM(kView, BN_CLICKED), 0);
    *result = 0;
}

void CDlgFtpLog::OnButtonView() {
    // Zero is a valid offset, that of the first record, so just a negative position means that no
    // row is chosen.
    if (m_itemClicked.position < 0) return;
    long position = static_cast<long>(m_itemClicked.position);
    // One view is reused for all records. A new one needs no LoadLog call here, because its
    // constructor creates the window and OnInitDialog loads the record.
    if (m_pLogView)
        m_pLogView->LoadLog(m_cLog, position);
    else
        m_pLogView = new CDlgFtpLogView(this, m_cLog, position);
    // Without a window, as when the template was not found, there is nothing to show. Otherwise
    // this also brings back a view that had been hidden.
    if (m_pLogView->m_hWnd) m_pLogView->ShowWindow(SW_SHOWNORMAL);
}
