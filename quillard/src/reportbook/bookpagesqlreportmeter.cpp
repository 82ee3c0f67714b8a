// The "Meter Reports" page: construction, its dialog procedure, the meter
// search, the calendars, the kinds of its buttons and the hand-back of a
// report to a result request. The runs are in reportmeterruns.cpp.
#include "bookpagesqlreportmeter.h"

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

namespace reportid = quillard::reportid;

namespace frame = quillard::reportframe;

namespace {

using frame::fieldText;

// A button, its kind and the report the kind runs.
struct Button {
    int id;
    UINT kind;
    LONG report;
};
// One row ties a button's id to its kind and report. onCommand looks rows up by id,
// ReportWaterMeterCreate by kind, and bookpageResultRequest uses the ids to tell a report button
// from other controls. The ids do not follow the order of the kinds, so the pairing cannot be
// computed: kRangeReading (1365) is kind 31, while kOrder (1360) is kind 32.
constexpr Button kButtons[] = {
    {bookpageSQLReportMeter::kReading, 30, reportid::MeterReadings},
    {bookpageSQLReportMeter::kRangeReading, 31, reportid::MeterReadingsDated},
    {bookpageSQLReportMeter::kOrder, 32, reportid::MeterOrders},
    {bookpageSQLReportMeter::kRangeOrder, 33, reportid::MeterOrdersDated},
    {bookpageSQLReportMeter::kUsers, 34, reportid::MeterUsers},
    {bookpageSQLReportMeter::kBalance, 35, reportid::MeterBalance},
    {bookpageSQLReportMeter::kRangeBalance, 36, reportid::MeterBalanceDated},
};

using frame::make;

}  // namespace

// ---- construction

bookpageSQLReportMeter::bookpageSQLReportMeter() = default;

bookpageSQLReportMeter::bookpageSQLReportMeter(book* owner, const char* caption, UINT index,
                                               kestraneCDatabase* database, LONG* result)
    : reportPage(owner, caption, index, database, result) {
    ReportWaterWeekSetDay(1);
    LONG hr = openFrame(caption, index, kTemplate, &dlgbookpageSQLReportMeter);
    if (result) *result = hr;
}

// The base class's clean-up is called from here, by its qualified name, so it runs while this
// class's own members still exist.
bookpageSQLReportMeter::~bookpageSQLReportMeter() { reportPage::bookpageDestroy(); }

// ---- page interface

LONG bookpageSQLReportMeter::bookpageChange() {
    frame::WaitCursor cursor;
    HWND dialog = m_hDlg;
    if (!dialog) return 0;
    // Read again at each showing, so a changed setting reaches an existing writer without a
    // restart. A missing setting counts as 1; text that does not start with a number gives 0.
    const int wrapping = std::atoi(QuillardApp.getProfileString("UseFieldWrapping", "1"));
    if (m_pReport) m_pReport->reportSetFieldWrapping(wrapping);
    SetWindowPos(dialog, nullptr, 2, 27, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(dialog, SW_SHOW);
    // Runs on each showing, so days picked here earlier give way to the Order page's week. The
    // User Reports page makes no such call when it is shown.
    ReportWaterWeekSet();
    if (m_hCalStart) {
        // The start calendar covers x 19 to 237 and the end calendar begins at 237, so the two
        // overlap by one pixel column.
        MoveWindow(m_hCalStart, 19, 44, 219, 174, TRUE);
        ShowWindow(m_hCalStart, SW_SHOW);
    }
    if (m_hCalEnd) {
        MoveWindow(m_hCalEnd, 237, 44, 219, 174, TRUE);
        ShowWindow(m_hCalEnd, SW_SHOW);
    }
    if (HWND list = GetDlgItem(dialog, kMeterList)) SetFocus(list);
    return 0;
}

LONG bookpageSQLReportMeter::bookpageChanging() {
    if (!m_hDlg) return 0;
    // The calendars are hidden by their own calls, just as bookpageChange shows them by their own
    // calls; the two methods have to stay in step.
    for (HWND w : {m_hCalStart, m_hCalEnd})
        if (w) ShowWindow(w, SW_HIDE);
    ShowWindow(m_hDlg, SW_HIDE);
    return 0;
}

BOOL bookpageSQLReportMeter::bookpagePreTranslateMessage(MSG* msg) {
    // IsDialogMessage gives the page its Tab, arrow and Enter handling. TRUE means the message has
    // been dealt with and must not be translated or dispatched again.
    return m_hDlg ? IsDialogMessage(m_hDlg, msg) : FALSE;
}

// ---- the writer, the engine and the calendars

LONG bookpageSQLReportMeter::bookpageReportSetReport() {
    if (m_pReport) return 0;
    LONG hr = S_OK;
    // A book that is not a BookSQL gives a null console, and the writer is then made with neither
    // a console nor its SQL object.
    auto* console = dynamic_cast<BookSQL*>(m_pBook);
    m_pReport.reset(new (std::nothrow)
                        quillardbookReport(console, console ? console->pMfcSQL : nullptr, m_pDatabase, this, &hr));
    if (!m_pReport) return E_FAIL;
    return hr;
}

void bookpageSQLReportMeter::SyncCalendars(HWND changed) {
    book::bookCalendarsSyncCalendars(m_hCalStart, m_hCalEnd, changed);
}

void bookpageSQLReportMeter::ReportWaterWeekSet() { frame::waterWeekSet(m_pBook, m_hCalStart, m_hCalEnd); }

// ---- the dialog

INT_PTR CALLBACK bookpageSQLReportMeter::dlgbookpageSQLReportMeter(HWND dialog, UINT message, WPARAM wParam,
                                                                   LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Later messages carry no page pointer, so it is kept in the dialog's own storage, where
        // the lookup below finds it.
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        auto* page = reinterpret_cast<bookpageSQLReportMeter*>(lParam);
        return page ? page->onInitDialog(dialog) : FALSE;
    }
    auto* page = reinterpret_cast<bookpageSQLReportMeter*>(GetWindowLongPtr(dialog, DWLP_USER));
    // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG has stored the page; they
    // find null here and get the default handling.
    if (!page) return FALSE;
    switch (message) {
        case WM_NOTIFY:
            return frame::calendarNotify(reinterpret_cast<NMHDR*>(lParam), lParam, page->m_dayStates, page->m_hCalStart,
                                         page->m_hCalEnd);
        // A command's lParam is never followed: requests come by typed call.
        case WM_COMMAND:
            return page->onCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        default:
            return FALSE;
    }
}

INT_PTR bookpageSQLReportMeter::onInitDialog(HWND dialog) {
    // A null m_hDlg marks a page without a dialog: showing, hiding, message translation and result
    // requests test it first.
    m_hDlg = dialog;
    frame::makeCalendars(dialog, this, &m_hCalStart, &m_hCalEnd);
    // The current water week, as the Order page counts it.
    CTime start, end;
    bookpageOrder* order = frame::orderPageOf(m_pBook);
    // WaterOrderGetCurrentWaterWeek answers 0 on success. With no Order page, or with another
    // answer, the plain current week stands in.
    if (!order || order->WaterOrderGetCurrentWaterWeek(&start, &end) != 0)
        bookCalendar::bookCalendarsGetCurrentWeek(&start, &end);
    SYSTEMTIME first{}, last{};
    // Both dates must convert before either calendar is touched, so the range is never set by
    // halves.
    if (start.GetAsSystemTime(first) && end.GetAsSystemTime(last)) {
        frame::setCalendarDate(m_hCalStart, first);
        frame::setCalendarDate(m_hCalEnd, last);
    }
    // The kUsers report needs a meter, so its button stays disabled until onCommand sees a choice
    // in the list.
    if (HWND users = GetDlgItem(dialog, kUsers)) EnableWindow(users, FALSE);
    // Made ready but out of view: the book shows the page when its tab is chosen.
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

void bookpageSQLReportMeter::findMeters(HWND dialog) {
    // The text has to be read before the reset, because CB_RESETCONTENT empties the combo box's
    // edit field along with its list.
    const CString typed = fieldText(dialog, kMeterList, frame::kFieldSize);
    SendDlgItemMessage(dialog, kMeterList, CB_RESETCONTENT, 0, 0);
    // Every meter for an empty field; the typed text is taken as typed.
    if (m_pDatabase) m_pDatabase->bookpageShowMetersCombo(dialog, kMeterList, typed);
    const LRESULT count = SendDlgItemMessage(dialog, kMeterList, CB_GETCOUNT, 0, 0);
    // An empty list leaves the count field as it was.
    if (count > 0) SetDlgItemInt(dialog, kCount, static_cast<UINT>(count), FALSE);
}

INT_PTR bookpageSQLReportMeter::onCommand(HWND dialog, int id, int code) {
    if (id == kMeterList) {
        if (code == CBN_SELCHANGE) {
            EnableWindow(GetDlgItem(dialog, kUsers), TRUE);
        } else if (code == CBN_EDITCHANGE) {
            const CString typed = fieldText(dialog, kMeterList, frame::kFieldSize);
            if (typed.IsEmpty()) {
                // An emptied field names no meter, so the button that needs one is disabled again.
                EnableWindow(GetDlgItem(dialog, kUsers), FALSE);
            } else if (typed.GetLength() >= 5) {
                // From the fifth character on: a search, the text and the caret kept.
                SendMessage(dialog, WM_COMMAND, kFind, 0);
                // The search has emptied and refilled the combo box, so the typed text is put back
                // from the copy taken before it.
                SetDlgItemText(dialog, kMeterList, typed);
                // Equal start and end positions select nothing and put the caret after the text:
                // with five characters typed, (5, 5) lets the sixth key append instead of
                // replacing a selection.
                SendDlgItemMessage(dialog, kMeterList, CB_SETEDITSEL, 0,
                                   MAKELPARAM(typed.GetLength(), typed.GetLength()));
            }
        }
        return TRUE;
    }
    if (id == kFind) {
        findMeters(dialog);
        return TRUE;
    }
    for (const Button& b : kButtons)
        if (b.id == id) ReportWaterMeterCreate(dialog, b.kind);
    // Every command is the page's.
    return TRUE;
}

// ---- the kinds of the buttons

LONG bookpageSQLReportMeter::runMeter(HWND dialog) const {
    // A request's meter goes before the list's selection. Meter 0 counts as a meter here; a
    // negative value leaves the choice to the list.
    if (m_pRequest && m_pRequest->nMeterID >= 0) return m_pRequest->nMeterID;
    return brastow::controls::chosenId(dialog ? dialog : m_hDlg, kMeterList);
}

LONG bookpageSQLReportMeter::ReportWaterMeterCreate(HWND dialog, UINT kind) {
    const Button* button = nullptr;
    for (const Button& b : kButtons)
        if (b.kind == kind) button = &b;
    if (!button) return S_OK;
    // A request's dates that have a year go onto the calendars; the range is
    // the calendars' days, the start at 00:00:00, the end at 23:59:59.
    frame::requestDates(m_pRequest, m_hCalStart, m_hCalEnd);
    // Read back after requestDates, so a request's days decide the range; read earlier, the run
    // would use the days shown before the request.
    CTime from, to;
    book::bookSQLCalendarsGet(m_hCalStart, m_hCalEnd, &from, &to);
    const LONG meter = runMeter(dialog);

    const LONG report = button->report;
    // Captures the report id by value, so the function object does not depend on this method's
    // locals.
    auto exec = [this, report](void* record) { return bookpageReportExecReport(report, record); };
    // The executor receives the record as a plain void pointer, so the record type must match the
    // report id: the two order reports take _ReportIDMeterOrder with the data book, the other five
    // _ReportIDMeter.
    if (report == reportid::MeterOrders || report == reportid::MeterOrdersDated) {
        auto* reports = dynamic_cast<quillardReport*>(m_pBook);
        quillardbook* dataBook = reports ? reports->m_pBook : nullptr;
        return pressReport(
            [=] {
                auto record = make<_ReportIDMeterOrder>();
                if (record) {
                    record->dataBook = dataBook;
                    record->gateID = meter;
                    record->from = from;
                    record->to = to;
                }
                return record;
            },
            exec);
    }
    return pressReport(
        [=] {
            auto record = make<_ReportIDMeter>();
            if (record) {
                record->gateID = meter;
                record->from = from;
                record->to = to;
            }
            return record;
        },
        exec);
}

// ---- result requests

LONG bookpageSQLReportMeter::bookpageResultRequest(UINT id, _ODBCRslt* request) {
    if (!m_hDlg) return E_UNEXPECTED;
    bool button = false;
    // onCommand answers TRUE for any id, so its answer cannot show whether a report button was
    // pressed. The id is checked against the table first, and an unknown one is refused.
    for (const Button& b : kButtons) button = button || b.id == static_cast<int>(id);
    // No hook is passed for a taken request: runMeter and requestDates read the meter and the
    // dates from m_pRequest when the report starts.
    return frame::resultRequest(m_pRequest, request, nullptr, [&]() -> INT_PTR {
        if (!button) return FALSE;
        return onCommand(m_hDlg, static_cast<int>(id), BN_CLICKED);
    });
}
