// The Remote Import dialog: the date range, the status box and its log, and
// the import of an exported definition's file (checked, never written).
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "brastow/bookcalendar.h"
#include "brastow/brastowappinterface.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "quillard/remotedialogs.h"
#include "remotewindows.h"

namespace rd = quillard::remote;
using rd::createFromModule;
using rd::waitCursor;

namespace {

// Runs the import dialog from its creation to the closing message. The constructor makes the
// window, reads the definition, sets the date range and shows or empties the log, in that order,
// because the log paths come from the definition. The calendars' select notifications then keep
// m_tStart and m_tEnd current. OnOK reads the definition again and calls remoteImportRun, which
// hands the range to an ImportPass and turns its outcome into a message and a result. The pass
// reports its progress through a callback that appends to the status box.
MONTHDAYSTATE g_noBoldDays[12] = {};

// The structure starts zeroed, so when the control gives no date the year is 0, falls below 1900
// and yields CTime(0). Otherwise the time of day is dropped and the result is local midnight of
// the selected day.
CTime calendarDay(const CWnd& dialog, int id) {
    SYSTEMTIME st{};
    dialog.SendDlgItemMessage(id, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    if (st.wYear < 1900) return CTime(0);
    st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
    return CTime(st);
}

// Sets the control's today mark as well as its selection, so the mark follows the shown day and
// not the clock. A time that cannot be converted leaves the calendar as it was.
void showDay(CWnd& dialog, int id, CTime day) {
    SYSTEMTIME st{};
    if (!day.GetAsSystemTime(st)) return;
    dialog.SendDlgItemMessage(id, MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(&st));
    dialog.SendDlgItemMessage(id, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
}

CString nowText() { return CTime::GetCurrentTime().Format("%m/%d/%y %H:%M:%S"); }

}  // namespace

// MCN_SELECT comes from a choice by the user and not from MCM_SETCURSEL, which is why the
// constructor fills m_tStart and m_tEnd itself before showing them.
BEGIN_MESSAGE_MAP(remoteImport, CDialog)
ON_NOTIFY(MCN_GETDAYSTATE, remoteImport::kStart, &remoteImport::OnDayState)
ON_NOTIFY(MCN_GETDAYSTATE, remoteImport::kEnd, &remoteImport::OnDayState)
ON_NOTIFY(MCN_SELECT, remoteImport::kStart, &remoteImport::OnStartSelect)
ON_NOTIFY(MCN_SELECT, remoteImport::kEnd, &remoteImport::OnEndSelect)
ON_BN_CLICKED(remoteImport::kKeepLog, &remoteImport::remoteImportKeepLog)
END_MESSAGE_MAP()

remoteImport::remoteImport(CWnd* owner, kestraneCDatabase* database, CString definitionPath)
    : CDialog(kTemplate, owner), m_pOwner(owner), m_pDatabase(database), m_strPath(definitionPath) {
    // Defaults come first, so m_def is usable even when the definition cannot be read below.
    rd::defInit(&m_def);
    // Without a window nothing else is set up, and the destructor then has nothing to destroy.
    if (!createFromModule(*this, kTemplate, owner)) return;
    rd::Definition def;
    if (rd::readDefinition(m_strPath, &def, false) == rd::ReadResult::Read) m_def = def.header;
    remoteImportRangeInit(&m_tStart, &m_tEnd);
    remoteImportRangeShow(m_tStart, m_tEnd);
    SetWindowText("Importing for : " + m_strPath);
    const CString exportName = rd::exportFileName(m_def);
    if (!exportName.IsEmpty()) SetDlgItemText(kFile, exportName);
    remoteImportLogInit();
    ShowWindow(SW_SHOWNORMAL);
}

remoteImport::~remoteImport() {
    // The window must go while this object still exists, since its messages are dispatched to it.
    if (m_hWnd) DestroyWindow();
}

// Runs inside createFromModule, before the constructor has read the definition, so nothing here
// may rely on it. Cancel is made the default button, so Enter does not start an import by
// accident; FALSE tells Windows not to set the focus itself.
BOOL remoteImport::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDefID(IDCANCEL);
    return FALSE;
}

void remoteImport::OnDayState(NMHDR* hdr, LRESULT* result) {
    auto* ds = reinterpret_cast<NMDAYSTATE*>(hdr);
    const int n = ds->cDayState < 0 ? 0 : (ds->cDayState > 12 ? 12 : ds->cDayState);
    for (int i = 0; i < n; ++i) g_noBoldDays[i] = 0;
    // The control reads the array after this handler has returned, so it must be static storage; a
    // local array would be gone by then. Zero bits mean that no day is bold.
    ds->prgDayState = g_noBoldDays;
    *result = 0;
}

void remoteImport::OnStartSelect(NMHDR*, LRESULT* result) {
    m_tStart = calendarDay(*this, kStart);
    *result = 0;
}

void remoteImport::OnEndSelect(NMHDR*, LRESULT* result) {
    m_tEnd = calendarDay(*this, kEnd);
    *result = 0;
}

// Gives the default range and stores the configured week day on the way. Either pointer may be
// null, and that end is then left out.
void remoteImport::remoteImportRangeInit(CTime* start, CTime* end) {
    m_nWeekDay = static_cast<int>(std::atol(QuillardApp.getProfileString("WaterWeekDay", "1").GetString()));
    CTime first, last;
    // The water week that holds today, as the order pages have it.
    bookCalendar::bookCalendarsGetCurrentWeek(&first, &last);
    // Both ends are cut to midnight to match what calendarDay returns after a selection. An end of
    // 23:59:59 on the 9th becomes 00:00:00 on the 9th, so the range's end names the last day, not
    // its last second.
    first = CTime(first.GetYear(), first.GetMonth(), first.GetDay(), 0, 0, 0);
    last = CTime(last.GetYear(), last.GetMonth(), last.GetDay(), 0, 0, 0);
    if (start) *start = first;
    if (end) *end = last;
}

void remoteImport::remoteImportRangeShow(CTime start, CTime end) {
    showDay(*this, kStart, start);
    showDay(*this, kEnd, end);
}

// Reads the whole box, appends and writes it back. The line end is added here, so callers pass
// text without a final CR LF unless they want a blank line.
void remoteImport::remoteImportStatusAdd(const CString& text) {
    CString shown;
    GetDlgItemText(kStatus, shown);
    SetDlgItemText(kStatus, shown + text + "\r\n");
}

// Only the stored setting changes here. It takes effect when the next dialog reads it in
// remoteImportLogInit, so ticking the box does not bring back a log that this dialog has already
// emptied.
void remoteImport::remoteImportKeepLog() {
    QuillardApp.writeProfileString("KeepImportLog", IsDlgButtonChecked(kKeepLog) == BST_CHECKED ? "1" : "0");
}

// Without the keep setting, opening the dialog empties both the log and the error file. With it,
// the earlier log is copied into the status box, unless it is too large, empty or unreadable.
void remoteImport::remoteImportLogInit() {
    const CString keep = QuillardApp.getProfileString("KeepImportLog", "0");
    // A setting stored as empty text leaves m_nKeepLog at the value it already had.
    if (!keep.IsEmpty()) m_nKeepLog = static_cast<int>(std::atol(keep.GetString()));
    CheckDlgButton(kKeepLog, m_nKeepLog ? BST_CHECKED : BST_UNCHECKED);
    // This pass never runs: it only derives the two file paths and empties files. Its null
    // callback keeps it from writing to the status box.
    rd::ImportPass pass(m_pDatabase, m_def, nullptr);
    m_strLog = pass.logPath();
    m_strErr = pass.errPath();
    // The paths are empty when the export file name is not usable, and then there is no log to
    // show or clear.
    if (m_strLog.IsEmpty()) return;
    if (!m_nKeepLog) {
        pass.logWrite(nullptr);
        pass.errWrite(nullptr);
        return;
    }
    CFile log;
    if (!log.Open(m_strLog, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone)) return;
    std::string text;
    bool held = true;
    try {
        const ULONGLONG length = log.GetLength();
        // The size is tested before anything is allocated, and a failed allocation below is
        // treated in the same way as a log over the limit.
        held = length <= kLogShownMax;
        if (held) {
            text.resize(static_cast<std::size_t>(length));
            text.resize(log.Read(text.data(), static_cast<UINT>(text.size())));
        }
    } catch (const CFileException&) {
        return;
    } catch (const std::bad_alloc&) {
        held = false;
    }
    log.Close();
    if (!held) {
        // Too large to show: the clerk may have it emptied, so that the
        // next dialog shows what comes after.
        if (MessageBox(CString("Log has become too large to display.\n\n") +
                           "Clearing the Log will allow subsequent viewing.\n\n" + "Would you like the Log cleared ?\n",
                       "Log Size Error", MB_YESNO) == IDYES)
            pass.logWrite(nullptr);
        return;
    }
    if (text.empty()) return;
    for (char& c : text)
        if (c == '\0') c = ' ';
    remoteImportStatusAdd("******** Current Log File ********\r\n");
    remoteImportStatusAdd(CString(text));
    remoteImportStatusAdd("\r\n\r\n******** End Current Log File ********\r\n");
}

void remoteImport::OnCancel() {
    if (!m_pOwner) return;
    // Posted, not sent: the owner handles the close only after this handler has returned, so the
    // update below comes first.
    m_pOwner->PostMessage(WM_COMMAND, MAKEWPARAM(remoteCreate::kCloseImport, BN_CLICKED), 0);
    // The owner's counts show the definition as it now stands.
    if (auto* owner = dynamic_cast<remoteCreate*>(m_pOwner)) owner->remoteConfigSelect();
}

// Reads the definition again instead of using m_def, so the export file is checked against the
// definition as it is on disk now. S_OK means that the pass ran to its end, even if records were
// in error; the other results mean that the import must not be counted.
LONG remoteImport::remoteImportRun(CString definitionPath) {
    if (definitionPath.IsEmpty()) return E_UNEXPECTED;
    rd::Definition def;
    const bool read = rd::readDefinition(definitionPath, &def, false) == rd::ReadResult::Read;
    rd::ImportPass pass(m_pDatabase, def.header, [this](const CString& text) { remoteImportStatusAdd(text); });
    waitCursor(true);
    const rd::ImportOutcome outcome = pass.run(m_tStart, m_tEnd);
    waitCursor(false);
    // Taken for every outcome. The pass resets its counts at the start and again on a database
    // failure, so an import that stopped leaves no partial figures here.
    m_counts = pass.counts();
    if (outcome == rd::ImportOutcome::Invalid) {
        const CString exportName = rd::exportFileName(def.header);
        CString text = "The Remote Configuration file : " + definitionPath + "\ndoes NOT PASS VALIDATION.\n" +
                       "\n( Cannot Import )\n\n";
        if (read)
            text += "The Import file : " + exportName + " does not contain the proper sequence of data,\n" +
                    "OR is Locked by a previous Import.\n\n";
        text += definitionPath + " has changed since " + exportName + "\n Export file was created.\n\n" +
                "Suggestion : You may have the same Import file\n" + "             set as the Export File name for\n" +
                "             another Remote Configuration file.\n" + "Search other Remote Configuration files.\n\n" +
                "If this message persists, due to changes made\n" + "in : " + definitionPath +
                " the Remote Import file was rendered unusable.\n\n" + "Import will Abort...\n";
        MessageBox(text, "Invalid Import Configuration", MB_OK);
        return E_UNEXPECTED;
    }
    if (outcome == rd::ImportOutcome::Unopened) {
        MessageBox(rd::exportFileName(def.header) + "\n\nThe Import file could not be opened;\n" +
                       "another program may be using it.\n\nNothing was imported.\n",
                   "Remote Import", MB_OK);
        return E_FAIL;
    }
    if (outcome == rd::ImportOutcome::DatabaseFailed) {
        MessageBox("The database could not be read while checking\n" + rd::exportFileName(def.header) +
                       ".\n\nNothing was counted; try the Import again.\n",
                   "Remote Import", MB_OK);
        return E_FAIL;
    }
    // Findings in the records are only reported. They do not change the result, and OnOK still
    // raises the import count.
    if (m_counts.inError || m_counts.inWarning) {
        CString text = "Completed checking Import UoM Orders.\n\n";
        if (m_counts.inError) text += "Error(s) were detected.\n";
        if (m_counts.inWarning) text += "Warning(s) were detected.\n";
        text += CString("\n\n") + "Examine the Import Status window for information.\n" +
                "( **ERROR and/or **WARNING )\n\n" + m_strLog + "\ncontains Import Status.\n\n" + m_strErr +
                "\nalso contains Import Records in Error Status.\n" +
                "You may want to save these files to a different\n" +
                "location for examination so as to correct the\n" + "Errors and/or Warnings.\n\n" +
                "You must 'manually' enter the Records in Error,\n" + "after correcting, through the Order Page.\n\n" +
                "If 'Keep Log File' is Checked, you can view this\n" +
                "current Log information by returning to this window.\n\n" +
                "If 'Keep Log File' is NOT Checked, you will NOT be able to view this\n" +
                "current Log information by returning to this window...\n" +
                "hence you should save the above files to a different location\n" +
                "as the files will be cleared on the next Import attempt.\n\n";
        MessageBox(text, "Import Anomalies", MB_OK);
    }
    return S_OK;
}

// Does not call the base class, so the dialog stays open with the status text in view. A
// definition that cannot be read ends the import after the starting line has been logged.
void remoteImport::OnOK() {
    if (m_strPath.IsEmpty()) return;
    // This pass only logs and is built from m_def, while remoteImportRun makes its own. Each write
    // opens and closes the log, so the lines of both can follow each other in one file.
    rd::ImportPass log(m_pDatabase, m_def, [this](const CString& text) { remoteImportStatusAdd(text); });
    log.say("\r\nStarting Import : " + nowText() + "\r\n");
    rd::Definition def;
    if (rd::readDefinition(m_strPath, &def, false) != rd::ReadResult::Read) return;
    log.say(CString("\r\n**New Log.......................................\r\n\r\n") + "Configuration File : " +
            m_strPath + "\r\n" + "Import File : " + rd::exportFileName(m_def) + "\r\n" + "Log File : " + m_strLog);
    if (remoteImportRun(m_strPath) != S_OK) return;
    // Raised only after a completed pass: a definition with 4 imports is written back with 5,
    // while a failed run leaves it at 4.
    ++def.header.importCount;
    rd::writeHeader(m_strPath, def.header);
    log.say("\r\nEnding Import :" + nowText());
    CString text = m_strPath + "\n\n" + "Remote file Import completed.\n" +
                   "The records were checked; none was written to the database.\n";
    if (m_counts.inError || m_counts.inWarning)
        text += "\n" + m_strLog + "\n AND \n" + m_strErr + "\ncan be viewed from the Query Page,\n" +
                "accessing the File/Open menu item.\n";
    MessageBox(text, "Remote Import", MB_OK);
}
