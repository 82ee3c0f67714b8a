// The "Reports" page's writer: the library's report writer, with the page's
// two calendars as the dates of reports whose record carries none.
#pragma once
#include "quillard/quillardbookreport.h"

class bookpageSQLReport;

class ReportPageWriter : public quillardbookReport {
public:
    ReportPageWriter(BookSQL* book, bookMfcSQL* engine, kestraneCDatabase* database, bookpageSQLReport* page,
                     LONG* phr);

protected:
    BOOL reportPageCalendars(HWND* start, HWND* end) override;
};
