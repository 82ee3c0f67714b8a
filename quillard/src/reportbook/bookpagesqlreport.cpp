// The "Reports" page: construction, its dialog procedure, the list and the
// calendars, the writer, and the hand-back of a report to a result request.
// The setups are in reportsetups.cpp, the runs in reportruns.cpp.
#include "bookpagesqlreport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "pages/bookpageorder.h"
#include "brastow/book.h"
#include "brastow/bookmfcsql.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "brastow/booksql.h"
#include "brastow/richeditstream.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/winapi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "quillard/quillardbook.h"
#include "quillard/quillardbookreport.h"
#include "quillard/quillardreport.h"
#include "quillard/reportids.h"
#include "quillard/watersourcetypelistitem.h"
#include "reportframe.h"
#include "reportpagewriter.h"

namespace reportid = quillard::reportid;

namespace {

namespace frame = quillard::reportframe;

using frame::checked;

void setDate(HWND calendar, const SYSTEMTIME& date) { frame::setCalendarDate(calendar, date); }

}  // namespace

// ---- construction

bookpageSQLReport::bookpageSQLReport() = default;

// The list is selected after openFrame because listSelectAll needs the dialog; with no window it
// returns at once, so a failed opening passes through here without harm. The opening's own result
// is written to the caller's block last, over anything the base constructor put there.
bookpageSQLReport::bookpageSQLReport(book* owner, const char* caption, UINT index, kestraneCDatabase* database,
                                     LONG* result)
    : reportPage(owner, caption, index, database, result) {
    ReportWaterWeekSetDay(1);
    LONG hr = openFrame(caption, index, kTemplate, &dlgbookpageSQLReport);
    listSelectAll();
    if (result) *result = hr;
}

// Named with its class because a virtual call from a destructor reaches no further than this class
// anyway.
bookpageSQLReport::~bookpageSQLReport() { bookpageSQLReport::bookpageDestroy(); }

// The source types' blocks hang on the entries of list 1105, so they are released while the list
// window still exists, before the base class takes the page down. Only kind 1 has such blocks; for
// kinds 2 and 3, or a list never filled, the release is skipped.
LONG bookpageSQLReport::bookpageDestroy() {
    if (m_hDlg && m_nListFilled == 1 && m_pDatabase)
        m_pDatabase->bookpageShowWaterSourceTypeFindItemDataFree(m_hDlg, kList);
    return reportPage::bookpageDestroy();
}

// ---- page interface

LONG bookpageSQLReport::bookpageChange() {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    if (m_hDlg) {
        // Read afresh each time the page is shown, so a changed setting reaches an existing writer
        // at the next showing. A missing entry counts as 1, and text that is not a number gives 0.
        const int wrapping = std::atoi(QuillardApp.getProfileString("UseFieldWrapping", "1"));
        if (m_pReport) m_pReport->reportSetFieldWrapping(wrapping);
        // Only the position is set: SWP_NOSIZE makes the two zeros after 2, 27 count for nothing.
        SetWindowPos(m_hDlg, nullptr, 2, 27, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(m_hDlg, SW_SHOW);
        if (m_hCalStart) {
            // Start covers 17 to 234 (17 + 217) and the end calendar begins at 235, so the two
            // stand side by side one pixel apart. A change of the width here needs the other's
            // left edge moved too.
            MoveWindow(m_hCalStart, 17, 42, 217, 172, TRUE);
            ShowWindow(m_hCalStart, SW_SHOW);
        }
        if (m_hCalEnd) {
            MoveWindow(m_hCalEnd, 235, 42, 217, 172, TRUE);
            ShowWindow(m_hCalEnd, SW_SHOW);
        }
    }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return 0;
}

LONG bookpageSQLReport::bookpageChanging() {
    if (!m_hDlg) return 0;
    // The calendars are hidden by their own handles, ahead of the dialog, just as bookpageChange
    // shows them by their own. One that was never made is skipped.
    for (HWND w : {m_hCalStart, m_hCalEnd, m_hDlg})
        if (w) ShowWindow(w, SW_HIDE);
    return 0;
}

// IsDialogMessage gives Tab, the arrows and Enter their dialog meaning. TRUE means the message has
// been dealt with and must not be translated or dispatched again.
BOOL bookpageSQLReport::bookpagePreTranslateMessage(MSG* msg) { return m_hDlg ? IsDialogMessage(m_hDlg, msg) : FALSE; }

// ---- the writer and the engine

LONG bookpageSQLReport::bookpageReportSetReport() {
    if (m_pReport) return 0;
    LONG hr = S_OK;
    // Null when the page's book is not a BookSQL; the writer is then made with neither a console
    // nor an engine.
    auto* console = dynamic_cast<BookSQL*>(m_pBook);
    // The nothrow form gives null instead of an exception, which the next check turns into E_FAIL.
    // The writer's constructor reports its own outcome through hr.
    m_pReport.reset(new (std::nothrow)
                        ReportPageWriter(console, console ? console->pMfcSQL : nullptr, m_pDatabase, this, &hr));
    if (!m_pReport) return E_FAIL;
    // The writer asks the page for its holder figures through this pointer, which it does not own.
    m_pReport->pFigures = this;
    return hr;
}

// ---- the list and the calendars

UINT bookpageSQLReport::listKind() const {
    // The kinds follow the order of the radio buttons' ids, and the numbers are those listFill
    // takes. With no button checked the answer is 0, which listFill ignores.
    if (!m_hDlg) return 0;
    UINT kind = 0;
    if (checked(m_hDlg, kSourceTypes)) kind = 1;
    if (checked(m_hDlg, kSources)) kind = 2;
    if (checked(m_hDlg, kTypes)) kind = 3;
    return kind;
}

void bookpageSQLReport::listSelectAll() {
    if (!m_hDlg) return;
    const LRESULT count = SendDlgItemMessage(m_hDlg, kList, LB_GETCOUNT, 0, 0);
    // The range runs from the first index to the last, so 5 entries give 0 to 4. An empty list
    // would give a last index of -1, and a range whose end lies below its start deselects; hence
    // the test on count, which also covers LB_ERR.
    if (count > 0) SendDlgItemMessage(m_hDlg, kList, LB_SELITEMRANGEEX, 0, static_cast<LPARAM>(count - 1));
}

// A kind outside 1 to 3 leaves the list and its record untouched.
void bookpageSQLReport::listFill(UINT kind) {
    if (!m_hDlg || !m_pDatabase || kind < 1 || kind > 3) return;
    // The source types' entries carry blocks of their own, released before the list is emptied.
    if (m_nListFilled == 1) m_pDatabase->bookpageShowWaterSourceTypeFindItemDataFree(m_hDlg, kList);
    SendDlgItemMessage(m_hDlg, kList, LB_RESETCONTENT, 0, 0);
    // Must name what the list holds from here on: the next fill and bookpageDestroy decide by it
    // whether there are blocks to release.
    m_nListFilled = kind;
    if (kind == 1) m_pDatabase->bookpageShowWaterSourceTypeFind(m_hDlg, kList, nullptr, TRUE, nullptr, -1);
    if (kind == 2) m_pDatabase->bookpageShowWaterSourceFind(m_hDlg, kList, nullptr);
    if (kind == 3) m_pDatabase->bookpageShowWaterTypeFind(m_hDlg, kList, nullptr);
    listSelectAll();
}

void bookpageSQLReport::SyncCalendars(HWND changed) {
    book::bookCalendarsSyncCalendars(m_hCalStart, m_hCalEnd, changed);
}

void bookpageSQLReport::calendarRange(CTime* from, CTime* to) const {
    book::bookSQLCalendarsGet(m_hCalStart, m_hCalEnd, from, to);
}

void bookpageSQLReport::requestDates() { frame::requestDates(m_pRequest, m_hCalStart, m_hCalEnd); }

void bookpageSQLReport::ReportWaterWeekSet() { frame::waterWeekSet(m_pBook, m_hCalStart, m_hCalEnd); }

// ---- the dialog

INT_PTR CALLBACK bookpageSQLReport::dlgbookpageSQLReport(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The page pointer arrives only with this message and is kept in the window itself, so
        // each dialog finds its own page. Messages sent before it, such as WM_SETFONT, find null
        // and get FALSE.
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        auto* page = reinterpret_cast<bookpageSQLReport*>(lParam);
        return page ? page->onInitDialog(dialog) : FALSE;
    }
    auto* page = reinterpret_cast<bookpageSQLReport*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (!page) return FALSE;
    switch (message) {
        case WM_NOTIFY:
            return page->onNotify(reinterpret_cast<NMHDR*>(lParam), lParam);
        // Only the control id counts: a notification code never makes a
        // command anything but the button's own.
        case WM_COMMAND:
            return page->onCommand(dialog, LOWORD(wParam));
        default:
            return FALSE;
    }
}

INT_PTR bookpageSQLReport::onInitDialog(HWND dialog) {
    // Set here and not left to the creating call, which returns only after this message is
    // handled: listFill below does nothing while m_hDlg is null.
    m_hDlg = dialog;
    frame::makeCalendars(dialog, this, &m_hCalStart, &m_hCalEnd);
    // The calendars come first in the tab order: the page opens with the
    // focus on the start day, not on a report's button that Enter would press.
    HWND after = HWND_TOP;
    // Tab order follows the order of sibling windows, so the start calendar goes to the top and
    // the end calendar directly behind it. If one is missing, the other still takes the first free
    // place.
    for (HWND calendar : {m_hCalStart, m_hCalEnd}) {
        if (!calendar) continue;
        SetWindowLong(calendar, GWL_STYLE, GetWindowLong(calendar, GWL_STYLE) | WS_TABSTOP);
        // A stop of its own, not a frame the dialog looks into for stops.
        SetWindowLong(calendar, GWL_EXSTYLE, GetWindowLong(calendar, GWL_EXSTYLE) & ~WS_EX_CONTROLPARENT);
        SetWindowPos(calendar, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = calendar;
    }
    // Both calendars get the same day, so the range at opening is today alone.
    SYSTEMTIME today{};
    GetLocalTime(&today);
    setDate(m_hCalStart, today);
    setDate(m_hCalEnd, today);
    CheckDlgButton(dialog, kAsUser, BST_CHECKED);
    // Must agree with listFill(1) below: the reports take their kind from the checked button, not
    // from what the list was filled with.
    CheckDlgButton(dialog, kSourceTypes, BST_CHECKED);
    CheckDlgButton(dialog, kSources, BST_UNCHECKED);
    CheckDlgButton(dialog, kTypes, BST_UNCHECKED);
    listFill(1);
    // Made ready but out of view: the book shows the page when its tab is chosen.
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

INT_PTR bookpageSQLReport::onNotify(NMHDR* header, LPARAM lParam) {
    return frame::calendarNotify(header, lParam, m_dayStates, m_hCalStart, m_hCalEnd);
}

// TRUE means only that the id belongs to the page, not that its report succeeded; the results of
// the runs are dropped here. bookpageResultRequest relies on FALSE for a foreign id.
INT_PTR bookpageSQLReport::onCommand(HWND dialog, int id) {
    switch (id) {
        case kSourceTypeUserOrder:
            ReportWaterSourceTypeCreate(dialog, 26);
            break;
        case kOrder:
            ReportWaterSourceTypeCreate(dialog, 7);
            break;
        case kSourceUserOrder:
            ReportWaterSourceTypeCreate(dialog, 27);
            break;
        case kGateOrder:
            ReportWaterSourceTypeCreate(dialog, 28);
            break;
        case kVolume:
            ReportWaterSourceTypeCreate(dialog, 21);
            break;
        case kOrderItemized:
            ReportWaterSourceTypeCreate(dialog, 14);
            break;
        case kScheduledOrder:
            ReportWaterSourceTypeCreate(dialog, 23);
            break;
        case kChronoSchedOrder:
            ReportWaterSourceTypeCreate(dialog, 24);
            break;
        case kUserOrderBalance:
            ReportWaterSourceTypeCreate(dialog, 9);
            break;
        case kPrimaryThreshold:
            ReportWaterSourceTypeCreate(dialog, 37);
            break;
        case kLease:
            ReportWaterSourceTypeCreate(dialog, 10);
            break;
        case kLeaseCurrent:
            ReportWaterSourceTypeCreate(dialog, 11);
            break;
        case kLeaseInventory:
            ReportWaterSourceTypeCreate(dialog, 12);
            break;
        case kPrimaryShare:
            // The kind is read at the moment of the press, so the same button gives another report
            // once another radio button is checked.
            ReportWaterSourceTypeCreatePrim(dialog, listKind());
            break;
        case kShareWithLease:
            ReportWaterSourceTypeCreate(dialog, listKind());
            break;
        case kInventory:
            ReportWaterInventoryCreate(dialog, listKind());
            break;
        case kListOrder:
            ReportWaterOrderCreate(dialog, listKind());
            break;
        // The three ids must stay consecutive and in this order, since the kind is computed from
        // them: 1107 - 1106 + 1 = 2, the sources.
        case kSourceTypes:
        case kSources:
        case kTypes:
            // Also when the checked button is clicked again: the list afresh.
            if (checked(dialog, id)) listFill(static_cast<UINT>(id - kSourceTypes + 1));
            break;
        // Options with nothing to do when clicked; they are listed so that they count as the
        // page's own commands.
        case kAsUser:
        case kOrderDateRange:
            break;
        case kUser:
            // The one-argument overload runs a report SQL file and needs no record from the page,
            // so nothing is read from the list here.
            pressReport([this] { return bookpageReportExecReport(reportid::MasterUserList); });
            break;
        case kLabels:
            pressReport([this] { return bookpageReportExecReport(reportid::MailingLabels); });
            break;
        case kUserInventory:
            pressReport([this] { return bookpageReportExecReport(reportid::MasterUserInventory); });
            break;
        case kUserGate:
            pressReport([this] { return bookpageReportExecReport(reportid::UsersGates); });
            break;
        case kInvalidLease:
            pressReport([this] { return bookpageReportExecReport(reportid::InvalidLeaseInventory); });
            break;
        case kCategory:
            pressReport([this] { return bookpageReportExecReport(reportid::UsersCategory); });
            break;
        case kCategoryNone:
            pressReport([this] { return bookpageReportExecReport(reportid::UsersCategoryNone); });
            break;
        case kInventoryExtra:
            pressReport([this] { return bookpageReportExecReport(reportid::ExtraInventories); });
            break;
        case kCertificate:
            // -1 asks for every user. The kinds 38, 39 and 40 lead to reports 138, 139 and 140.
            ReportWaterCertificatesCreate(dialog, -1, 38);
            break;
        case kCertificateInventory:
            ReportWaterCertificatesCreate(dialog, -1, 39);
            break;
        case kCertificateOrder:
            ReportWaterCertificatesCreate(dialog, -1, 40);
            break;
        case kProjections:
            // Any answer but Yes runs nothing, yet the command still counts as handled.
            if (MessageBox(nullptr,
                           "You have requested to generate usage projections.\n\n"
                           "Usage Projections has a high run time.\n"
                           "Usage Projections will take several minutes\n"
                           "to complete.\n\n"
                           "Do you wish to continue ?\n\n",
                           "Usage Projection Warning", MB_YESNO) == IDYES)
                ReportProjectionsCreate(dialog, 45);
            break;
        default:
            return FALSE;
    }
    return TRUE;
}

// ---- result requests

LONG bookpageSQLReport::bookpageResultRequest(UINT id, _ODBCRslt* request) {
    if (!m_hDlg) return E_UNEXPECTED;
    // The button is pressed by a direct call to onCommand, not by a posted message, so it goes the
    // same way as a click.
    return frame::resultRequest(m_pRequest, request, nullptr, [&] { return onCommand(m_hDlg, static_cast<int>(id)); });
}
