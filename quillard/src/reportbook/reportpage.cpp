#include "reportpage.h"

#include "brastow/book.h"
#include "brastow/bookedit.h"
#include "brastow/booklistsql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "brastow/booksql.h"
#include "platform/winapi.h"
#include "quillard/quillard.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportcatalogue.h"
#include "reportframe.h"

namespace frame = quillard::reportframe;

reportPage::reportPage() = default;

reportPage::reportPage(book* owner, const char* caption, UINT index, kestraneCDatabase* database, LONG* result)
    : bookpage(owner, caption, index, result), m_pDatabase(database) {}

reportPage::~reportPage() = default;

LONG reportPage::openFrame(const char* caption, UINT index, UINT dialogTemplate, DLGPROC procedure) {
    LONG hr = bookpageInit(caption, index);
    if (hr == S_OK && !m_hDlg) {
        HWND made =
            CreateDialogParam(quillard::moduleHandle(), MAKEINTRESOURCE(dialogTemplate),
                              m_pBook ? m_pBook->GetSafeHwnd() : nullptr, procedure, reinterpret_cast<LPARAM>(this));
        if (made)
            m_hDlg = made;
        else
            hr = E_FAIL;
    }
    return hr;
}

LONG reportPage::bookpageDeInit() {
    m_pReport.reset();
    return bookpage::bookpageDeInit();
}

LONG reportPage::bookpageDestroy() {
    // A press kept on the result page runs this page's writer: it goes with it.
    if (auto* console = dynamic_cast<BookSQL*>(m_pBook); console && console->pPageRslt)
        console->pPageRslt->bookpageRunForget();
    frame::destroyCalendars(&m_hCalStart, &m_hCalEnd);
    m_pReport.reset();
    if (m_hDlg) {
        SetWindowLongPtr(m_hDlg, DWLP_USER, 0);
        DestroyWindow(m_hDlg);
        m_hDlg = nullptr;
    }
    return bookpage::bookpageDestroy();
}

namespace {

// A view of the result page holds something to print: text, or a list's
// columns or rows (a run's heading alone is a result).
bool holdsResult(const BookPageSQLRslt& result) {
    if (result.pRichEdit && result.pRichEdit->GetRichEditCtrl().GetTextLength() > 0) return true;
    if (result.pEdit && result.pEdit->GetWindowTextLength() > 0) return true;
    if (!result.pList) return false;
    CListCtrl& list = result.pList->GetListCtrl();
    const CHeaderCtrl* header = list.GetHeaderCtrl();
    return list.GetItemCount() > 0 || (header && header->GetItemCount() > 0);
}

}  // namespace

BookPageSQLRslt* reportPage::printedResult() {
    auto* console = dynamic_cast<BookSQL*>(m_pBook);
    if (console && console->pPageRslt && holdsResult(*console->pPageRslt)) return console->pPageRslt;
    bookpageNothingToPrint("There is no report to print: run a report first.", m_hDlg);
    return nullptr;
}

LONG reportPage::bookpagePrint() {
    BookPageSQLRslt* result = printedResult();
    return result ? result->bookpagePrint() : S_FALSE;
}

LONG reportPage::bookpagePrintPreview() {
    BookPageSQLRslt* result = printedResult();
    return result ? result->bookpagePrintPreview() : S_FALSE;
}

bookMfcSQL* reportPage::engine() const { return frame::engineOf(m_pBook); }

_ODBCRslt* reportPage::takeRequest() {
    _ODBCRslt* request = m_pRequest;
    m_pRequest = nullptr;
    return request;
}

LONG reportPage::execReport(LONG id, bool runs, const ReportRun& run, LONG notRun) {
    _ODBCRslt* request = takeRequest();
    frame::WaitCursor cursor;
    bookMfcSQL* sqlEngine = engine();
    LONG hr = notRun;
    LONG rows = 0;
    if (runs && m_pReport && sqlEngine)
        hr = frame::watchedReport(m_pBook, sqlEngine, m_pReport.get(), id, [&](frame::RunFrame& runFrame) {
            // Every report only reads, and its writer takes the rows one by
            // one: they stream from the database as the reports' table says,
            // rather than the driver holding the whole result.
            const frame::StreamedReads streamed(*sqlEngine, quillard::reports::streams(id));
            return run(runFrame, &rows);
        });
    frame::answer(m_pBook, m_rslt, request, hr, rows);
    return hr;
}

LONG reportPage::refuseReport() { return execReport(-1, false, nullptr); }

void reportPage::bookpageRsltPrep() { frame::rsltPrep(m_pBook, m_rslt); }

void reportPage::bookpageRsltPrep(_ODBCRslt* request) { frame::rsltPrep(m_pBook, m_rslt, request); }

int reportPage::bookpageRsltStream(_ODBCRslt* request) { return frame::rsltStream(request); }

CString reportPage::bookpageRsltGet(_ODBCRslt* request) { return frame::rsltGet(m_pBook, request); }

CString reportPage::bookpageRsltGet() { return frame::rsltGet(m_pBook); }

reportPage::Press reportPage::pressBegins() const {
    Press press;
    auto* console = dynamic_cast<BookSQL*>(m_pBook);
    const bookMfcSQL* e = engine();
    if (!console || !console->pPageRslt || !e) return press;
    press.kept = true;
    press.views = console->pPageRslt->bookpageViewsMade();
    press.switches = e->MfcSQLSwitches();
    return press;
}

void reportPage::pressEnds(const Press& press, std::function<LONG()> again) {
    auto* console = dynamic_cast<BookSQL*>(m_pBook);
    BookPageSQLRslt* result = console ? console->pPageRslt : nullptr;
    // Only a press that filled a view of its own is the view's whole text.
    if (!press.kept || !result || result->bookpageViewsMade() == press.views) return;
    // Made again into a print, the press leaves the page's result block as
    // the press on screen left it.
    result->bookpageRunIs(
        [this, again = std::move(again)]() -> LONG {
            const _ODBCRsltEngine shown = m_rslt.byEngine;
            const LONG hr = again();
            m_rslt.byEngine = shown;
            return hr;
        },
        press.switches);
}
