// The frame the report pages share around a run (reportframe.h).
#include "reportframe.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "pages/bookpageorder.h"
#include "brastow/book.h"
#include "brastow/bookmfcsql.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "brastow/booksql.h"
#include "brastow/consolerunwatch.h"
#include "brastow/richeditstream.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/sqlrewrite.h"
#include "platform/winapi.h"
#include "quillard/quillard.h"
#include "quillard/quillardbook.h"
#include "quillard/quillardbookreport.h"
#include "quillard/quillardreport.h"

namespace quillard::reportframe {

// Wraps a report run so that the engine's switches, its report writer and its run watch are put
// back afterwards, and hands the outcome to whoever asked for it. watchedReport nests a RunFrame
// inside a WatchedRun, so the engine has its former writer again before the watch keeps or takes
// back the result page. Runs issues statements against one shared row count. The other helpers
// drive a pair of month calendars and copy the result page's text into an _ODBCRslt request.
CString quoted(const char* text) { return CString(plat::db::quote(text ? text : "")); }

namespace {

// Null for a null owner, one that is not a BookSQL, or one without a result page; callers test for
// it.
bookRichEdit* viewOf(book* owner) {
    auto* console = dynamic_cast<BookSQL*>(owner);
    return console && console->pPageRslt ? console->pPageRslt->pRichEdit : nullptr;
}

}  // namespace

// The engine's current writer is read into before_ ahead of the body replacing it, so frames can
// nest and unwind in reverse order.
RunFrame::RunFrame(bookMfcSQL* engine, quillardbookReport* writer, LONG id)
    : switches_(*engine, {&bookMfcSQL::bWantTitles, &bookMfcSQL::bWantTotals, &bookMfcSQL::bWantSubTotals,
                          &bookMfcSQL::bTotalsAtEnd, &bookMfcSQL::bResultRecreate, &bookMfcSQL::bResultShow,
                          &bookMfcSQL::bWantDate, &bookMfcSQL::bWantLetterHead}),
      engine_(engine),
      writer_(writer),
      before_(engine->MfcSQLGetBookReport()) {
    engine_->MfcSQLSetBookReport(writer_);
    writer_->reportReset();
    writer_->reportSetCurrReportID(id);
}

// The writer outlives the frame, so the record and file lent for this run are cleared before the
// engine gets its earlier writer back.
RunFrame::~RunFrame() {
    writer_->reportSetParm(nullptr);
    writer_->reportSetFile(nullptr);
    engine_->MfcSQLSetBookReport(before_);
}

void RunFrame::keepResultShow() { switches_.leave(&bookMfcSQL::bResultShow); }

WatchedRun::WatchedRun(book* owner, bookMfcSQL* engine) : owner_(owner), engine_(engine) {
    // Under a watch that is already set, watch_ stays empty: the outer run keeps control, the
    // destructor does nothing, and cancelled() asks the engine instead.
    if (!engine_ || engine_->MfcSQLGetRunWatch()) return;
    CWnd* top = owner_ ? owner_->bookGetOwner() : nullptr;
    HWND window = top ? top->GetSafeHwnd() : owner_ ? owner_->GetSafeHwnd() : nullptr;
    watch_ = std::make_unique<ConsoleRunWatch>(window, ConsoleRunWatch::kReportShowAfterMillis);
    engine_->MfcSQLSetRunWatch(watch_.get());
    // The lambda holds a raw pointer to the watch, so the beat must never outlive watch_.
    beat_.emplace([watch = watch_.get()] { return watch->runGoesOn(static_cast<LONG>(plat::db::runBeatRows())); });
    page_ = owner_ ? owner_->bookGetPageCurrentIdx() : -1;
    auto* console = dynamic_cast<BookSQL*>(owner_);
    if (console && console->pPageRslt) console->pPageRslt->bookpageRunHold();
}

WatchedRun::~WatchedRun() {
    if (!watch_) return;
    // The beat and the engine both point at the watch, so both let go of it here, before watch_ is
    // destroyed with the members.
    beat_.reset();
    engine_->MfcSQLSetRunWatch(nullptr);
    auto* console = dynamic_cast<BookSQL*>(owner_);
    BookPageSQLRslt* result = console ? console->pPageRslt : nullptr;
    if (!watch_->cancelled()) {
        if (result) result->bookpageRunKeep();
        return;
    }
    if (result) result->bookpageRunTakeBack();
    // After a cancel the user returns to the page shown at the start; page_ is -1 when there was
    // no owner.
    if (owner_ && page_ >= 0 && owner_->bookGetPageCurrentIdx() != page_) owner_->bookToPage(static_cast<UINT>(page_));
}

bool WatchedRun::cancelled() const { return watch_ ? watch_->cancelled() : engine_ && engine_->MfcSQLCancelled(); }

LONG watchedReport(book* owner, bookMfcSQL* engine, quillardbookReport* writer, LONG id,
                   const std::function<LONG(RunFrame&)>& run) {
    WatchedRun watched(owner, engine);
    LONG hr = S_OK;
    {
        // The inner scope ends the frame before the watch is asked for the result, while the watch
        // itself is still in place.
        RunFrame frame(engine, writer, id);
        hr = run(frame);
    }
    return watched.result(hr);
}

bookMfcSQL::SwitchesKept totalsKept(bookMfcSQL& engine) {
    return {engine, {&bookMfcSQL::bWantTotals, &bookMfcSQL::bWantSubTotals, &bookMfcSQL::bTotalsAtEnd}};
}

void Runs::plain(const CString& sql, void* record) {
    writer_->reportSetParm(record);
    const LONG hr = writer_->reportExecFromSQL(sql, rows_);
    // The first failure stays and later statements still run: S_OK, E_FAIL, S_OK leaves E_FAIL.
    if (result == S_OK && FAILED(hr)) result = hr;
}

void Runs::withClosingTotals(const CString& sql, void* record) {
    const bookMfcSQL::SwitchesKept kept = totalsKept(*engine_);
    engine_->bWantTotals = TRUE;
    engine_->bWantSubTotals = TRUE;
    // Off while the rows run, then on for the two closing calls, which continue from the same
    // rows_; kept restores all three switches on return.
    engine_->bTotalsAtEnd = FALSE;
    plain(sql, record);
    engine_->bTotalsAtEnd = TRUE;
    engine_->MfcSQLSupplySubTotalsSubTotals(rows_);
    engine_->MfcSQLSupplyTotals(rows_);
}

void Runs::appended(const CString& sql, void* record) {
    const bookMfcSQL::SwitchesKept kept(*engine_, {&bookMfcSQL::bResultRecreate});
    engine_->bResultRecreate = FALSE;
    plain(sql, record);
}

bookMfcSQL* engineOf(book* owner) {
    auto* console = dynamic_cast<BookSQL*>(owner);
    return console ? console->pMfcSQL : nullptr;
}

bookpageOrder* orderPageOf(book* owner) {
    auto* reports = dynamic_cast<quillardReport*>(owner);
    quillardbook* data = reports ? reports->m_pBook : nullptr;
    return data ? dynamic_cast<bookpageOrder*>(data->m_pPageOrder) : nullptr;
}

// Handles already set are left alone, so repeated calls make no second pair, and the end calendar
// is made only once the start exists. Both begin hidden and with zero size, so the caller must
// place and show them.
void makeCalendars(HWND dialog, void* page, HWND* start, HWND* end) {
    const DWORD style = WS_CHILD | WS_BORDER | MCS_DAYSTATE;
    const DWORD exStyle = WS_EX_CONTROLPARENT | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME;
    if (!*start)
        *start = CreateWindowEx(exStyle, "SysMonthCal32", "", style, 0, 0, 0, 0, dialog, nullptr,
                                quillard::moduleHandle(), page);
    if (*start && !*end)
        *end = CreateWindowEx(exStyle, "SysMonthCal32", "", style, 0, 0, 0, 0, dialog, nullptr,
                              quillard::moduleHandle(), page);
}

void destroyCalendars(HWND* start, HWND* end) {
    for (HWND* calendar : {start, end}) {
        // Clearing the handle lets makeCalendars build anew and makes a second call harmless.
        if (*calendar) DestroyWindow(*calendar);
        *calendar = nullptr;
    }
}

INT_PTR calendarNotify(NMHDR* header, LPARAM lParam, std::vector<MONTHDAYSTATE>& states, HWND start, HWND end) {
    if (!header) return FALSE;
    if (header->code == MCN_GETDAYSTATE) {
        auto* state = reinterpret_cast<NMDAYSTATE*>(lParam);
        // The control reads this array after the return, so it lives in the caller's vector. A
        // zero marks no day bold: cDayState 3 gives three zeros, and a negative count gives none.
        states.assign(static_cast<size_t>(std::max(state->cDayState, 0)), 0);
        state->prgDayState = states.data();
        return TRUE;
    }
    if (header->code == MCN_SELECT) {
        book::bookCalendarsSyncCalendars(start, end, header->hwndFrom);
        return TRUE;
    }
    return FALSE;
}

void setCalendarDate(HWND calendar, const SYSTEMTIME& date) {
    if (!calendar) return;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    SendMessage(calendar, MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(&now));
    SendMessage(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&date));
}

void waterWeekSet(book* owner, HWND startCalendar, HWND endCalendar) {
    bookpageOrder* order = orderPageOf(owner);
    if (!order || !order->window()) return;
    HWND page = order->window();
    CTime start, end;
    // Stays a failure when none of the three week choices is checked, which leaves the calendars
    // as they are.
    LONG hr = E_FAIL;
    if (checked(page, bookpageOrder::kCurrentWeek))
        hr = order->WaterOrderGetCurrentWaterWeek(&start, &end);
    else if (checked(page, bookpageOrder::kNextWeek))
        hr = order->WaterOrderGetNextWaterWeek(&start, &end);
    else if (checked(page, bookpageOrder::kPreviousWeek))
        hr = order->WaterOrderGetPreviousWaterWeek(&start, &end);
    if (hr != 0) return;
    SYSTEMTIME first{}, last{};
    // Both dates are converted before either calendar moves, so a failure cannot change just one
    // of them.
    if (!start.GetAsSystemTime(first) || !end.GetAsSystemTime(last)) return;
    setCalendarDate(startCalendar, first);
    setCalendarDate(endCalendar, last);
}

void requestDates(const _ODBCRslt* request, HWND start, HWND end) {
    if (!request) return;
    // A year of 0 means the date was not given; that calendar keeps its selection.
    if (request->stStart.wYear != 0) setCalendarDate(start, request->stStart);
    if (request->stEnd.wYear != 0) setCalendarDate(end, request->stEnd);
}

LONG resultRequest(_ODBCRslt*& pending, _ODBCRslt* request, const std::function<void(_ODBCRslt&)>& taken,
                   const std::function<INT_PTR()>& press) {
    // A request without the mark, or one arriving while another is pending, is not taken, yet the
    // press still runs.
    const bool take = request && request->dwMark == kResultRequestMark && !pending;
    if (take) {
        pending = request;
        if (taken) taken(*request);
    }
    const INT_PTR handled = press();
    // Still pending after the press means no run picked it up: the caller sees S_FALSE, and the
    // pointer is dropped before the request can go out of scope.
    if (take && pending == request) {
        pending = nullptr;
        request->byEngine.hr = S_FALSE;
    }
    return handled ? S_OK : E_UNEXPECTED;
}

void rsltPrep(book* owner, _ODBCRslt& own) {
    if (!engineOf(owner)) return;
    own.byEngine.pRichEdit = viewOf(owner);
}

void rsltPrep(book* owner, const _ODBCRslt& own, _ODBCRslt* request) {
    if (!request) return;
    // Copied first because rsltStream and rsltGet find the view through the request's own
    // byEngine. Plain window text is the fallback when streaming stores nothing.
    request->byEngine = own.byEngine;
    if (rsltStream(request) != 1) rsltGet(owner, request);
}

int rsltStream(_ODBCRslt* request) {
    // Text already in the request is never overwritten, which would leak its buffer.
    if (!request || !request->byEngine.pRichEdit || request->pText) return 0;
    _richEditStreamOut out{nullptr, 0};
    const BOOL streamed = request->byEngine.pRichEdit->getStreamOut(&out);
    if (streamed == 1 && out.buffer) {
        // Ownership of the buffer passes to the request; on the failing path below it is freed
        // here instead.
        request->pText = out.buffer;
        request->nTextLen = out.length;
        return 1;
    }
    if (out.buffer) CoTaskMemFree(out.buffer);
    return 0;
}

CString rsltGet(book* owner, _ODBCRslt* request) {
    CString text;
    if (request && request->byEngine.pRichEdit && request->byEngine.pRichEdit->GetSafeHwnd())
        request->byEngine.pRichEdit->GetRichEditCtrl().GetWindowText(text);
    // With no text from the request's own view, the owner's result page is tried.
    if (text.IsEmpty()) text = rsltGet(owner);
    if (!text.IsEmpty() && request && !request->pText) {
        // One byte more for the closing null, so 5 characters take 6 bytes. If the allocation
        // fails, the text is still returned and pText stays null.
        const size_t size = static_cast<size_t>(text.GetLength()) + 1;
        if (auto* copy = static_cast<char*>(CoTaskMemAlloc(size))) {
            std::memcpy(copy, text.GetString(), size);
            request->pText = copy;
            request->nTextLen = 0;
        }
    }
    return text;
}

CString rsltGet(book* owner) {
    CString text;
    bookRichEdit* view = viewOf(owner);
    if (engineOf(owner) && view && view->GetSafeHwnd()) view->GetRichEditCtrl().GetWindowText(text);
    return text;
}

// Fills the page's own record first, since rsltPrep copies its byEngine into the request; a null
// request just leaves the own record updated.
void answer(book* owner, _ODBCRslt& own, _ODBCRslt* request, LONG hr, LONG rows) {
    own.byEngine.pRichEdit = viewOf(owner);
    own.byEngine.hr = hr;
    own.byEngine.lRows = rows;
    rsltPrep(owner, own, request);
}

}  // namespace quillard::reportframe
