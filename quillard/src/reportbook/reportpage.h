// reportPage: what every page of the report book holds around its runs: its
// dialog, its two calendars (none on a page without them) and their answer to
// the day-state question, its writer, the report book's database, its own
// result block and the request pending for the next run, with the result
// hand-back every report page answers the same way.
#pragma once
#include <memory>
#include <vector>

#include "brastow/bookpage.h"
#include "platform/commoncontrols.h"
#include "platform/cstring.h"
#include "quillard/odbcrslt.h"

class bookMfcSQL;
class kestraneCDatabase;
class quillardbookReport;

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

    std::unique_ptr<quillardbookReport> m_pReport;  // owned: the page's writer
    HWND m_hDlg = nullptr;
    HWND m_hCalStart = nullptr;
    HWND m_hCalEnd = nullptr;
    kestraneCDatabase* m_pDatabase = nullptr;  // borrowed: the report book's
    _ODBCRslt m_rslt{};
    _ODBCRslt* m_pRequest = nullptr;         // the pending request; none when null
    std::vector<MONTHDAYSTATE> m_dayStates;  // the calendars' answer: no bold day
};
