// reportPage: what every page of the report book holds around its runs: its
// dialog, its two calendars (none on a page without them) and their answer to
// the day-state question, its writer, the report book's database, its own
// result block and the request pending for the next run, with the result
// hand-back every report page answers the same way.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "brastow/bookmfcsql.h"
#include "brastow/bookpage.h"
#include "platform/commoncontrols.h"
#include "platform/cstring.h"
#include "quillard/odbcrslt.h"

class BookPageSQLRslt;
class bookMfcSQL;
class kestraneCDatabase;
class quillardbookReport;
namespace quillard::reportframe {
class RunFrame;
}

class reportPage : public bookpage {
public:
    reportPage();
    reportPage(book* owner, const char* caption, UINT index, kestraneCDatabase* database, LONG* result);
    ~reportPage() override;

    // The result hand-back: the page's own block prepared (or the caller's),
    // streamed and read from the report book's result page.
    void bookpageRsltPrep();
    void bookpageRsltPrep(_ODBCRslt* request);
    int bookpageRsltStream(_ODBCRslt* request);
    CString bookpageRsltGet(_ODBCRslt* request);
    CString bookpageRsltGet();

    HWND window() const { return m_hDlg; }
    HWND startCalendar() const { return m_hCalStart; }
    HWND endCalendar() const { return m_hCalEnd; }
    quillardbookReport* writer() const { return m_pReport.get(); }
    const _ODBCRslt& result() const { return m_rslt; }
    _ODBCRslt* pendingRequest() const { return m_pRequest; }
    kestraneCDatabase* database() const { return m_pDatabase; }
    // The report book's query engine; null outside a report book.
    bookMfcSQL* engine() const;

    // File > Print (Print Preview) on a report page: the report on the
    // "Result" page. With none there a box says so, nothing is printed and
    // the focus stays where it was: S_FALSE.
    LONG bookpagePrint() override;
    LONG bookpagePrintPreview() override;

    // The writer goes before the page leaves its book.
    LONG bookpageDeInit() override;
    // The calendars destroyed, the writer deleted, the dialog destroyed.
    LONG bookpageDestroy() override;

protected:
    // Registers the page and makes its dialog (hidden) from the library's
    // template, with this page as its parameter: S_OK, the registration's
    // failure, or E_FAIL when the dialog cannot be made.
    LONG openFrame(const char* caption, UINT index, UINT dialogTemplate, DLGPROC procedure);
    // Takes the pending request for a run (none left pending).
    _ODBCRslt* takeRequest();

    // The frame of every report executor: the pending request taken, the
    // wait cursor shown, and when `runs` (and the page has its writer and
    // the book its engine) report `id` run watched and in its run frame
    // (`run` gets the frame and the rows to count); else `notRun` is the
    // result. The request is answered with the result and the rows.
    using ReportRun = std::function<LONG(quillard::reportframe::RunFrame&, LONG* rows)>;
    LONG execReport(LONG id, bool runs, const ReportRun& run, LONG notRun = E_UNEXPECTED);
    // An executor's form the page does not serve: the request answered
    // E_UNEXPECTED.
    LONG refuseReport();

    // A press of the page that runs a report: `make` makes its record from
    // what the press read (a pointer, null when memory is short: E_FAIL and
    // nothing runs), `exec` runs the report with it. A press that filled the
    // result page's view from empty is kept there, so a print of the view
    // cut at its limit makes the record again and runs the report again into
    // the print. S_OK once the report ran, whatever its result.
    template <class Make, class Exec>
    LONG pressReport(Make make, Exec exec) {
        auto record = make();
        if (!record) return E_FAIL;
        const Press press = pressBegins();
        exec(record.get());
        pressEnds(press, [make, exec]() -> LONG {
            auto again = make();
            return again ? exec(again.get()) : E_OUTOFMEMORY;
        });
        return S_OK;
    }
    // The same for a report without a record.
    template <class Exec>
    LONG pressReport(Exec exec) {
        const Press press = pressBegins();
        const LONG hr = exec();
        pressEnds(press, exec);
        return hr;
    }

    std::unique_ptr<quillardbookReport> m_pReport;  // owned: the page's writer
    HWND m_hDlg = nullptr;
    HWND m_hCalStart = nullptr;
    HWND m_hCalEnd = nullptr;
    kestraneCDatabase* m_pDatabase = nullptr;  // borrowed: the report book's
    _ODBCRslt m_rslt{};
    _ODBCRslt* m_pRequest = nullptr;         // the pending request; none when null
    std::vector<MONTHDAYSTATE> m_dayStates;  // the calendars' answer: no bold day

private:
    // The "Result" page when it holds a report to print; else the box, null.
    BookPageSQLRslt* printedResult();

    struct Press {
        bool kept = false;  // a result page to keep it on
        unsigned views = 0;
        bookMfcSQL::Switches switches{};
    };
    Press pressBegins() const;
    void pressEnds(const Press& press, std::function<LONG()> again);
};
