// The "User Reports" page: construction, its dialog procedure, the user
// search, the calendars, the "Year Stat" settings, the request codes of its
// buttons and the hand-back of a report to a result request. The runs are in
// reportuserruns.cpp, the figures in reportuserfigures.cpp.
#include "bookpagesqlreportuser.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include "pages/bookpageorder.h"
#include "brastow/book.h"
#include "brastow/bookcalendar.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "brastow/booksql.h"
#include "brastow/pagecontrols.h"
#include "platform/winapi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "quillard/quillardbookreport.h"
#include "quillard/quillardreport.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "reportframe.h"

using brastow::controls::chosenData;

namespace reportid = quillard::reportid;

namespace frame = quillard::reportframe;

namespace {

// Shares onCommand's switch with the control ids, so no control handled there may have the same
// value. It equals IDOK, which the dialog manager sends for Enter when there is no default button;
// that merely reads the list's choice again.
constexpr int kChooseUser = 1;  // the command the page sends itself after a choice
using frame::checked;
using frame::fieldText;

// A request's date as a local time; none (0) for a date without a year.
CTime requestTime(const SYSTEMTIME& date) { return date.wYear == 0 ? CTime(0) : CTime(date); }

// The "Year Stat" boxes and their settings, with the value a missing setting reads as.
struct YearStatSetting {
    int box;
    const char* key;
    const char* missing;
};
// readYearStat and writeYearStat both walk this table, so a box is loaded and saved under the same
// key. With nothing stored, the two billing boxes start checked and the other two unchecked.
constexpr YearStatSetting kYearStatSettings[] = {
    {bookpageSQLReportUser::kIncludeSchedules, "YearStatIncludeSchedules", "0"},
    {bookpageSQLReportUser::kIncludeBilling, "YearStatIncludeAssessmentBilling", "1"},
    {bookpageSQLReportUser::kIncludeUoMBilling, "YearStatIncludeUoMOrderBilling", "1"},
    {bookpageSQLReportUser::kActiveLeasesOnly, "YearStatActiveLeasesOnly", "0"},
};

// What a request code runs: the report and the record it is handed.
enum class Record { MeterOrders, Status, User, Usage, Label, MeterReadings };
struct RequestCode {
    UINT code;
    LONG report;
    // Picks the structure ReportUserCreate builds. The executor gets it as a void pointer, so a
    // row with the wrong kind of record would compile and then be misread.
    Record record;
};
// Codes 0x2E to 0x35 must stay consecutive and in button order, because onCommand computes them
// from the button's id. A code without a row, such as 0x2D or 0x37, runs nothing.
constexpr RequestCode kRequestCodes[] = {
    {0x21, reportid::MeterOrdersDated, Record::MeterOrders},
    {0x2A, reportid::AccountStatus, Record::Status},
    {0x2B, reportid::HoldingCertificates, Record::User},
    {0x2C, reportid::LeaseCertificates, Record::User},
    {0x2E, reportid::HoldingsUsage, Record::Usage},
    {0x2F, reportid::HoldingsNoUsage, Record::Usage},
    {0x30, reportid::LeasesUsage, Record::Usage},
    {0x31, reportid::LeasesNoUsage, Record::Usage},
    {0x32, reportid::HoldingsUsageLabels, Record::Label},
    {0x33, reportid::HoldingsNoUsageLabels, Record::Label},
    {0x34, reportid::LeasesUsageLabels, Record::Label},
    {0x35, reportid::LeasesNoUsageLabels, Record::Label},
    {0x36, reportid::UserMeterReadings, Record::MeterReadings},
    {0x38, reportid::InventoryTransfers, Record::User},
};

using frame::make;

}  // namespace

// ---- construction

bookpageSQLReportUser::bookpageSQLReportUser() = default;

bookpageSQLReportUser::bookpageSQLReportUser(book* owner, const char* caption, UINT index, kestraneCDatabase* database,
                                             LONG* result)
    : reportPage(owner, caption, index, database, result) {
    ReportWaterWeekSetDay(1);
    LONG hr = openFrame(caption, index, kTemplate, &dlgbookpageSQLReportUser);
    if (result) *result = hr;
}

// Calls the base class's clean-up by its qualified name while this class's members are still
// alive.
bookpageSQLReportUser::~bookpageSQLReportUser() { reportPage::bookpageDestroy(); }

// ---- page interface

LONG bookpageSQLReportUser::bookpageChange() {
    frame::WaitCursor cursor;
    if (!m_hDlg) return 0;
    const int wrapping = std::atoi(QuillardApp.getProfileString("UseFieldWrapping", "1"));
    // The writer may not have been made yet; the setting is then simply not passed on at this
    // showing.
    if (m_pReport) m_pReport->reportSetFieldWrapping(wrapping);
    SetWindowPos(m_hDlg, nullptr, 2, 27, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(m_hDlg, SW_SHOW);
    // The calendars are placed and shown but not given new dates, so a range picked earlier is
    // still there when the user comes back to the tab.
    if (m_hCalStart) {
        MoveWindow(m_hCalStart, 19, 44, 219, 174, TRUE);
        ShowWindow(m_hCalStart, SW_SHOW);
    }
    if (m_hCalEnd) {
        MoveWindow(m_hCalEnd, 237, 44, 219, 174, TRUE);
        ShowWindow(m_hCalEnd, SW_SHOW);
    }
    // Pairs with writeYearStat in bookpageChanging: the boxes are saved on leaving the page and
    // loaded again on return.
    readYearStat();
    if (HWND list = GetDlgItem(m_hDlg, kUserList)) SetFocus(list);
    return 0;
}

LONG bookpageSQLReportUser::bookpageChanging() {
    if (!m_hDlg) return 0;
    for (HWND w : {m_hCalStart, m_hCalEnd})
        if (w) ShowWindow(w, SW_HIDE);
    // Stores the boxes before the page goes out of view. Include Schedules is stored as 0, so a
    // tick there is gone at the next showing.
    writeYearStat();
    ShowWindow(m_hDlg, SW_HIDE);
    return 0;
}

BOOL bookpageSQLReportUser::bookpagePreTranslateMessage(MSG* msg) {
    return m_hDlg ? IsDialogMessage(m_hDlg, msg) : FALSE;
}

void bookpageSQLReportUser::readYearStat() {
    if (!m_hDlg) return;
    for (const YearStatSetting& s : kYearStatSettings) {
        // Any number other than 0 means on; text that does not start with a number reads as 0 and
        // so means off.
        const bool on = std::atoi(QuillardApp.getProfileString(s.key, s.missing)) != 0;
        CheckDlgButton(m_hDlg, s.box, on ? BST_CHECKED : BST_UNCHECKED);
    }
}

void bookpageSQLReportUser::writeYearStat() {
    if (!m_hDlg) return;
    for (const YearStatSetting& s : kYearStatSettings) {
        // "Include Schedules" is not offered: it is kept off whatever its box shows.
        const bool on = s.box != kIncludeSchedules && checked(m_hDlg, s.box);
        QuillardApp.writeProfileString(s.key, on ? "1" : "0");
    }
}

// ---- the writer, the engine and the calendars

LONG bookpageSQLReportUser::bookpageReportSetReport() {
    if (m_pReport) return 0;
    LONG hr = S_OK;
    auto* console = dynamic_cast<BookSQL*>(m_pBook);
    m_pReport.reset(new (std::nothrow)
                        quillardbookReport(console, console ? console->pMfcSQL : nullptr, m_pDatabase, this, &hr));
    if (!m_pReport) return E_FAIL;
    // A plain pointer back to the page. It stays valid because the page owns the writer through
    // m_pReport.
    m_pReport->pUserFigures = this;
    return hr;
}

void bookpageSQLReportUser::calendarRange(CTime* from, CTime* to) const {
    book::bookSQLCalendarsGet(m_hCalStart, m_hCalEnd, from, to);
}

void bookpageSQLReportUser::SyncCalendars(HWND changed) {
    book::bookCalendarsSyncCalendars(m_hCalStart, m_hCalEnd, changed);
}

void bookpageSQLReportUser::ReportWaterWeekSet() { frame::waterWeekSet(m_pBook, m_hCalStart, m_hCalEnd); }

void bookpageSQLReportUser::runRange(CTime* from, CTime* to) {
    *from = CTime(0);
    *to = CTime(0);
    // Without a request the range is whole days from the calendars.
    if (!m_pRequest) {
        calendarRange(from, to);
        return;
    }
    // The request's dates are put on the calendars for display, but the range is taken from the
    // request itself. A start of 14:30 therefore stays 14:30 instead of becoming the start of the
    // day, and a date without a year gives 0 where the calendars would have given a day.
    frame::requestDates(m_pRequest, m_hCalStart, m_hCalEnd);
    *from = requestTime(m_pRequest->stStart);
    *to = requestTime(m_pRequest->stEnd);
}

// ---- the dialog

INT_PTR CALLBACK bookpageSQLReportUser::dlgbookpageSQLReportUser(HWND dialog, UINT message, WPARAM wParam,
                                                                 LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        auto* page = reinterpret_cast<bookpageSQLReportUser*>(lParam);
        return page ? page->onInitDialog(dialog) : FALSE;
    }
    // Null until WM_INITDIALOG has stored the page, so messages that come earlier get the default
    // handling.
    auto* page = reinterpret_cast<bookpageSQLReportUser*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (!page) return FALSE;
    switch (message) {
        case WM_NOTIFY:
            return page->onNotify(reinterpret_cast<NMHDR*>(lParam), lParam);
        // A command's lParam is never followed: requests come by typed call.
        case WM_COMMAND:
            return page->onCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        default:
            return FALSE;
    }
}

INT_PTR bookpageSQLReportUser::onInitDialog(HWND dialog) {
    // Has to come first: enableUserButtons and readYearStat work through m_hDlg and do nothing
    // while it is null.
    m_hDlg = dialog;
    frame::makeCalendars(dialog, this, &m_hCalStart, &m_hCalEnd);
    // The current water week, as the Order page counts it.
    CTime start, end;
    bookpageOrder* order = frame::orderPageOf(m_pBook);
    // The plain current week is used when there is no Order page or when it answers anything but
    // 0.
    if (!order || order->WaterOrderGetCurrentWaterWeek(&start, &end) != 0)
        bookCalendar::bookCalendarsGetCurrentWeek(&start, &end);
    SYSTEMTIME first{}, last{};
    if (start.GetAsSystemTime(first) && end.GetAsSystemTime(last)) {
        frame::setCalendarDate(m_hCalStart, first);
        frame::setCalendarDate(m_hCalEnd, last);
    }
    // No user is chosen yet, so the buttons that need one wait for a selection in the list.
    enableUserButtons(FALSE);
    readYearStat();
    // Made ready but out of view: the book shows the page when its tab is chosen.
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

INT_PTR bookpageSQLReportUser::onNotify(NMHDR* header, LPARAM lParam) {
    return frame::calendarNotify(header, lParam, m_dayStates, m_hCalStart, m_hCalEnd);
}

void bookpageSQLReportUser::enableUserButtons(BOOL enable) {
    if (!m_hDlg) return;
    for (int id : kUserButtons)
        if (HWND button = GetDlgItem(m_hDlg, id)) EnableWindow(button, enable);
}

void bookpageSQLReportUser::findUsers(HWND dialog) {
    if (!m_pDatabase) return;
    const CString typed = fieldText(dialog, kUserList, frame::kFieldSize);
    // An empty field means the full list, which is slow, so it is confirmed first. Answering No
    // leaves both the list and the chosen user as they were.
    if (typed.IsEmpty()) {
        const int answer = MessageBox(dialog,
                                      "You are requesting a 'full' User list.\n"
                                      "A 'full' list may take some time.\n\n"
                                      "Are you sure you want the full list ?",
                                      "User List", MB_YESNO);
        if (answer == IDYES) {
            // The list is about to be replaced, so the earlier choice is dropped; -1 stands for no
            // user until an entry is chosen again.
            m_lUserID = -1;
            m_pDatabase->bookpageShowUsers(dialog, kUserList, nullptr);
        }
    } else {
        m_lUserID = -1;
        // The typed text is taken as typed: its % and _ match only themselves.
        m_pDatabase->bookpageShowUsers(dialog, kUserList, m_pDatabase->bookpageUsersQueryFormat(typed));
    }
    // Counted after either kind of search, and also after a No, when it repeats the size of the
    // unchanged list. An empty list leaves the count field alone.
    const LRESULT count = SendDlgItemMessage(dialog, kUserList, CB_GETCOUNT, 0, 0);
    if (count > 0) SetDlgItemInt(dialog, kCount, static_cast<UINT>(count), FALSE);
}

// The return value matters beyond the dialog: bookpageResultRequest hands it on as the sign of
// whether the id was handled, so an id unknown here must give FALSE.
INT_PTR bookpageSQLReportUser::onCommand(HWND dialog, int id, int code) {
    switch (id) {
        case kChooseUser: {
            // CB_ERR means no entry is selected; the page then keeps the user it had.
            if (const LRESULT data = chosenData(dialog, kUserList); data != CB_ERR) m_lUserID = static_cast<LONG>(data);
            break;
        }
        case kUserList:
            if (code == CBN_SELCHANGE) {
                enableUserButtons(TRUE);
                // SendMessage returns after the command has been handled, so m_lUserID already
                // holds the new user when this case ends.
                SendMessage(dialog, WM_COMMAND, kChooseUser, 0);
            } else if (code == CBN_EDITCHANGE) {
                const CString typed = fieldText(dialog, kUserList, frame::kFieldSize);
                if (typed.IsEmpty()) {
                    // An emptied field drops the user and disables the buttons together, so they
                    // cannot be pressed for a user no longer shown.
                    m_lUserID = -1;
                    enableUserButtons(FALSE);
                } else if (typed.GetLength() >= 5) {
                    // From the fifth character on: a search, the text and the caret kept.
                    SendMessage(dialog, WM_COMMAND, kFind, 0);
                    // The search refills the combo box, so the text is restored from the copy read
                    // before it.
                    SetDlgItemText(dialog, kUserList, typed);
                    // Start and end are both the text's length: nothing is selected, and the next
                    // key is added at the end.
                    SendDlgItemMessage(dialog, kUserList, CB_SETEDITSEL, 0,
                                       MAKELPARAM(typed.GetLength(), typed.GetLength()));
                }
            } else {
                return FALSE;
            }
            break;
        case kFind:
            findUsers(dialog);
            break;
        case kYearStat:
            // This report starts only for a user above 0. The certificate, transfer and order
            // buttons below pass m_lUserID on as it is, even when it is -1.
            if (m_lUserID > 0) ReportUserCreate(dialog, m_lUserID, 0x2A);
            break;
        case kCertificates:
            ReportUserCreate(dialog, m_lUserID, 0x2B);
            break;
        case kCertificatesLeases:
            ReportUserCreate(dialog, m_lUserID, 0x2C);
            break;
        case kTransfers:
            ReportUserCreate(dialog, m_lUserID, 0x38);
            break;
        case kMeterOrder:
            ReportUserCreate(dialog, m_lUserID, 0x21);
            break;
        case kPrimaryUsed:
        case kPrimaryUnused:
        case kLeaseUsed:
        case kLeaseUnused:
        case kPrimaryUsedLabel:
        case kPrimaryUnusedLabel:
        case kLeaseUsedLabel:
        case kLeaseUnusedLabel:
            // Relies on the eight button ids being consecutive, in the order of the rows from
            // 0x2E. The button three after kPrimaryUsed gives 0x2E + 3 = 0x31, LeasesNoUsage.
            // These reports cover no single user, hence the -1.
            ReportUserCreate(dialog, -1, static_cast<UINT>(0x2E + id - kPrimaryUsed));
            break;
        // The readings take their user from the list's selection.
        case kMeterReading:
            ReportUserCreate(dialog, -1, 0x36);
            break;
        case kCertificate:
            // The kinds passed here are decimal and separate from the hexadecimal codes of
            // ReportUserCreate: 38 means Certificates here, while 0x38 there means
            // InventoryTransfers.
            ReportWaterCertificatesCreate(dialog, m_lUserID, 38);
            break;
        case kCertificateInventory:
            ReportWaterCertificatesCreate(dialog, m_lUserID, 39);
            break;
        case kCertificateOrder:
            ReportWaterCertificatesCreate(dialog, m_lUserID, 40);
            break;
        case kCertificateHistory:
            ReportWaterCertificatesCreate(dialog, m_lUserID, 58);
            break;
        default:
            return FALSE;
    }
    return TRUE;
}

// ---- request codes

LONG bookpageSQLReportUser::ReportUserCreate(HWND dialog, LONG userID, UINT code) {
    const RequestCode* request = nullptr;
    for (const RequestCode& r : kRequestCodes)
        if (r.code == code) request = &r;
    // An unknown code is no error: it returns before the calendars or a pending request are looked
    // at.
    if (!request) return S_OK;
    CTime from, to;
    // Done for each known code, even where the record has no dates, so a request's dates reach the
    // calendars whichever report it asks for.
    runRange(&from, &to);
    HWND boxes = dialog ? dialog : m_hDlg;

    // Runs the report with the record `maker` makes from what was read here
    // (for a print, again); E_FAIL, nothing run, without the record.
    const LONG report = request->report;
    // The user and the report id are captured by value, so both go to the executor unchanged
    // beside the record, whatever happens to m_lUserID meanwhile.
    auto run = [this, report, userID](auto maker) -> LONG {
        return pressReport(
            maker, [this, report, userID](void* record) { return bookpageReportExecReport(report, userID, record); });
    };
    switch (request->record) {
        case Record::MeterOrders: {
            // If the book is not a quillardReport, the record's data book is null.
            auto* reports = dynamic_cast<quillardReport*>(m_pBook);
            quillardbook* dataBook = reports ? reports->m_pBook : nullptr;
            return run([=] {
                auto r = make<_ReportIDMeterOrder>();
                if (r) {
                    r->dataBook = dataBook;
                    r->userID = userID;
                    // -1 names no single meter, so the orders are picked by user and dates rather
                    // than by one gate.
                    r->gateID = -1;
                    r->from = from;
                    r->to = to;
                }
                return r;
            });
        }
        case Record::Status: {
            // The boxes are read once, outside the maker. A record made again for a print then
            // carries the same choices even if a box has been changed since.
            const int8_t schedules = checked(boxes, kIncludeSchedules) ? 1 : 0;
            const int8_t billing = checked(boxes, kIncludeBilling) ? 1 : 0;
            const int8_t uomBilling = checked(boxes, kIncludeUoMBilling) ? 1 : 0;
            const int8_t activeLeases = checked(boxes, kActiveLeasesOnly) ? 1 : 0;
            return run([=] {
                auto r = make<_ReportIDUserStatus>();
                if (r) {
                    r->from = from;
                    r->to = to;
                    r->userID = userID;
                    r->includeSchedules = schedules;
                    r->includeAssessmentBilling = billing;
                    r->includeUoMOrderBilling = uomBilling;
                    r->activeLeasesOnly = activeLeases;
                }
                return r;
            });
        }
        case Record::User:
            return run([userID] {
                auto r = make<_ReportIDUser>();
                if (r) r->userID = userID;
                return r;
            });
        case Record::Usage:
            // The usage and label records are handed over just as made; the report id alone tells
            // holdings from leases and used from unused.
            return run([] { return make<_ReportIDUsage>(); });
        case Record::Label:
            return run([] { return make<_ReportIDUsageLabel>(); });
        case Record::MeterReadings: {
            // The user chosen in the list; every user when none is.
            const LONG chosen = brastow::controls::chosenId(boxes, kUserList);
            // The record takes the list's user, not the userID argument, which is -1 when the
            // button is pressed. The executor still receives that argument separately.
            return run([=] {
                auto r = make<_ReportIDMeter>();
                if (r) {
                    r->userID = chosen;
                    r->gateID = -1;
                    r->from = from;
                    r->to = to;
                }
                return r;
            });
        }
    }
    return S_OK;
}

LONG bookpageSQLReportUser::ReportWaterCertificatesCreate(HWND, LONG userID, UINT kind) {
    LONG report = 0;
    switch (kind) {
        case 38:
            report = reportid::Certificates;
            break;
        case 39:
            report = reportid::CertificateInventory;
            break;
        case 40:
            report = reportid::CertificateOrders;
            break;
        case 58:
            report = reportid::CertificateHistory;
            break;
        default:
            // Leaves before a record is made, so past this switch `report` holds one of the four
            // certificate reports.
            return S_OK;
    }
    // This record has no date fields. A request's dates go onto the calendars, the one place where
    // this method puts them.
    frame::requestDates(m_pRequest, m_hCalStart, m_hCalEnd);
    kestraneCDatabase* database = m_pDatabase;
    return pressReport(
        [this, userID, database] {
            // Made inside the lambda so that each call gives a fresh record, starting again from
            // certificate 0 and row 0. The page and database pointers in it are borrowed.
            auto record = make<_ReportIDCertificate>();
            if (record) {
                record->userID = userID;
                record->certificateID = 0;
                record->firstRow = 0;
                record->page = this;
                record->database = database;
            }
            return record;
        },
        [this, report, userID](void* record) { return bookpageReportExecReport(report, userID, record); });
}

// ---- result requests

LONG bookpageSQLReportUser::bookpageResultRequest(UINT id, _ODBCRslt* request) {
    if (!m_hDlg) return E_UNEXPECTED;
    // A requested user above 0 becomes the page's user.
    const auto taken = [this](_ODBCRslt& r) {
        // The buttons that pass m_lUserID then run for the requested user. The change outlasts the
        // request, and a value of 0 or less leaves the page's user alone.
        if (r.nUserID > 0) m_lUserID = r.nUserID;
    };
    // No separate check of the id is needed, as on the Meter Reports page, because this onCommand
    // returns FALSE for an id it does not handle.
    return frame::resultRequest(m_pRequest, request, taken,
                                [&] { return onCommand(m_hDlg, static_cast<int>(id), BN_CLICKED); });
}
