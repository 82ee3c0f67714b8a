// What the report pages share around a run: the wait cursor, the frame that
// attaches the page's writer to the report book's engine and puts every
// switch back, the water week of the data book's Order page on a page's
// calendars, a request's dates, and the hand-back of a run's result and text
// to a result request.
#pragma once
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "brastow/bookmfcsql.h"
#include "brastow/cursor.h"
#include "brastow/pagecontrols.h"
#include "platform/commoncontrols.h"
#include "platform/dbconnection.h"
#include "platform/cstring.h"
#include "platform/handles.h"
#include "platform/types.h"
#include "quillard/odbcrslt.h"

class book;
class ConsoleRunWatch;
class MfcSQLRunWatch;
class MfcSQLReportRunner;
class bookpageOrder;
class quillardbookReport;

namespace quillard::reportframe {

// The wait cursor for the length of a run, the arrow after it.
using brastow::WaitCursor;

// The most characters a text field of a report page holds.
inline constexpr int kFieldSize = 255;

using brastow::controls::checked;
using brastow::controls::fieldText;

// The text as an SQL literal; an empty one for none.
CString quoted(const char* text);

// A run whose statements only read, on the engine's streaming connection
// (MfcSQLStreamReads) unless a run around it streams already.
class StreamedReads {
public:
    StreamedReads(bookMfcSQL& e, bool on) : e_(on && !e.MfcSQLStreaming() ? &e : nullptr) {
        if (e_) e_->MfcSQLStreamReads(TRUE);
    }
    ~StreamedReads() {
        if (e_) e_->MfcSQLStreamReads(FALSE);
    }
    StreamedReads(const StreamedReads&) = delete;
    StreamedReads& operator=(const StreamedReads&) = delete;

private:
    bookMfcSQL* e_;
};

// A new record of a report's kind; null when memory is short.
template <class Record>
std::unique_ptr<Record> make() {
    return std::unique_ptr<Record>(new (std::nothrow) Record);
}

// One report on the engine: the writer attached, reset and told the report;
// afterwards, whatever happened, the runner's parameter and file cleared, the
// runner attached before back on the engine and every switch a report sets
// as it was before (the decimal places and rule a new view took from the
// "Settings" page stay). Every report run of the report book goes through it.
class RunFrame {
public:
    RunFrame(bookMfcSQL* engine, quillardbookReport* writer, LONG id);
    ~RunFrame();
    RunFrame(const RunFrame&) = delete;
    RunFrame& operator=(const RunFrame&) = delete;
    // The result-page switch stays as the run leaves it (the certificate
    // reports leave it on).
    void keepResultShow();

private:
    bookMfcSQL::SwitchesKept switches_;
    bookMfcSQL* engine_;
    quillardbookReport* writer_;
    MfcSQLReportRunner* before_;
};

// A report run the user can follow and stop. Unless the engine is watched
// already (a report run inside another), the console's watch is set on it
// for the run: the window keeps answering, and once the run has lasted a
// second the "Running" window shows the rows fetched and Cancel. The result
// page's views are held: a cancelled run is taken back, the views and the
// book's page as they were before it.
class WatchedRun {
public:
    WatchedRun(book* owner, bookMfcSQL* engine);
    ~WatchedRun();
    WatchedRun(const WatchedRun&) = delete;
    WatchedRun& operator=(const WatchedRun&) = delete;
    // Whether Cancel stopped the run (then its result is E_ABORT).
    bool cancelled() const;
    // The run's result: E_ABORT once cancelled, else hr.
    LONG result(LONG hr) const { return cancelled() ? E_ABORT : hr; }

private:
    book* owner_;
    bookMfcSQL* engine_;
    std::unique_ptr<ConsoleRunWatch> watch_;  // null when the run is watched from outside
    // The same watch over the run's reads that go around the engine.
    std::optional<plat::db::ScopedRunBeat> beat_;
    LONG page_ = -1;
};

// A user's press running report `id` with the page's writer: watched
// (WatchedRun) and in its frame (RunFrame), which `run` gets; the run's
// result, E_ABORT once cancelled.
LONG watchedReport(book* owner, bookMfcSQL* engine, quillardbookReport* writer, LONG id,
                   const std::function<LONG(RunFrame&)>& run);

// The engine's totals, sub-totals and closing-totals switches, put back when
// the scope ends (a run inside a report's run).
bookMfcSQL::SwitchesKept totalsKept(bookMfcSQL& engine);

// The runs of one report on the engine, with the page's writer: the rows
// counted across them, the first failure of a statement.
class Runs {
public:
    Runs(bookMfcSQL* engine, quillardbookReport* writer, LONG* rows) : engine_(engine), writer_(writer), rows_(rows) {}

    void plain(const CString& sql, void* record);
    // The engine's own closing lines held back; then the last group's
    // sub-totals and the totals, once, after the last row.
    void withClosingTotals(const CString& sql, void* record);
    // The run's output after the text already on the result page.
    void appended(const CString& sql, void* record);

    LONG result = S_OK;

private:
    bookMfcSQL* engine_;
    quillardbookReport* writer_;
    LONG* rows_;
};

// The report book's engine; null for a page outside a report book.
bookMfcSQL* engineOf(book* owner);
// The data book's Order page of the report book; null without one.
bookpageOrder* orderPageOf(book* owner);

// A page's two month calendars, children of its dialog, made when missing
// (the end one only once the start one is there); `page` is their creation
// parameter. The page places and shows them.
void makeCalendars(HWND dialog, void* page, HWND* start, HWND* end);
void destroyCalendars(HWND* start, HWND* end);
// The calendars' notifications: no bold day (as many empty month states as
// asked for, kept in `states`), and a picked date snapping the range by the
// "CalUsing..." settings. TRUE when handled.
INT_PTR calendarNotify(NMHDR* header, LPARAM lParam, std::vector<MONTHDAYSTATE>& states, HWND start, HWND end);

// A calendar's today mark to now and its selection to the date.
void setCalendarDate(HWND calendar, const SYSTEMTIME& date);
// The calendars to the week chosen on the Order page (current, next or
// previous); nothing without that page, its window or a chosen week.
void waterWeekSet(book* owner, HWND start, HWND end);
// A request's dates that have a year onto the calendars.
void requestDates(const _ODBCRslt* request, HWND start, HWND end);

// A caller's block with the press of a button: a block with the mark
// becomes the page's pending request unless one is pending (`taken` sees it
// first); the button is pressed either way, and a taken request the press
// ran no report for is answered S_FALSE. S_OK, or E_UNEXPECTED when the
// press was no button.
LONG resultRequest(_ODBCRslt*& pending, _ODBCRslt* request, const std::function<void(_ODBCRslt&)>& taken,
                   const std::function<INT_PTR()>& press);

// The report view of the book's result page into the page's own block.
void rsltPrep(book* owner, _ODBCRslt& own);
// The page's block into a request, with the report's text: rich text when
// the view streams it, else a plain copy.
void rsltPrep(book* owner, const _ODBCRslt& own, _ODBCRslt* request);
// The report view's rich text into the request: 1 when the request got it.
int rsltStream(_ODBCRslt* request);
// The report view's plain text, stored in the request when it holds none yet.
CString rsltGet(book* owner, _ODBCRslt* request);
CString rsltGet(book* owner);
// A run's result into the page's block and on to the request it took.
void answer(book* owner, _ODBCRslt& own, _ODBCRslt* request, LONG hr, LONG rows);

}  // namespace quillard::reportframe
