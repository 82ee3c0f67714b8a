// bookpageSQLReportMeter: the "Meter Reports" page of the report book (tab 2,
// template 1029). A meter is found by typing in list 1320 (a search from the
// fifth character, or Find), two month calendars give a date range, and each
// of the seven buttons starts one meter report: ReportWaterMeterCreate turns
// the button's kind into the report and its record, and the executor
// (bookpageReportExecReport, reportmeterruns.cpp) builds the report's SQL and
// runs it through the page's writer in the frame the report pages share
// (reportframe.h).
#pragma once
#include "brastow/bookpage.h"
#include "reportpage.h"
#include "platform/ctime.h"
#include "quillard/odbcrslt.h"
#include "reportframe.h"

class kestraneCDatabase;
class quillardbookReport;
class bookMfcSQL;

class bookpageSQLReportMeter : public reportPage {
public:
    static constexpr int kTemplate = 1029;
    // The meter list (a simple combo box, item data watergateID), Find and the count.
    static constexpr int kMeterList = 1320, kFind = 1025, kCount = 1429;
    // "General Reports": every meter, every date.
    static constexpr int kReading = 1359, kOrder = 1360, kBalance = 1363;
    // "Meter && Date Range Reports": the range, and the meter when one is chosen.
    static constexpr int kRangeReading = 1365, kRangeOrder = 1361, kUsers = 1362, kRangeBalance = 1364;

    bookpageSQLReportMeter();
    bookpageSQLReportMeter(book* owner, const char* caption, UINT index, kestraneCDatabase* database, LONG* result);
    ~bookpageSQLReportMeter() override;

    // ---- page interface
    // Hides the page and its calendars.
    LONG bookpageChanging() override;
    // Shows and places the page and its calendars, the week chosen on the
    // Order page on the calendars, the focus on the meter list.
    LONG bookpageChange() override;
    BOOL bookpagePreTranslateMessage(MSG* msg) override;

    // ---- the page's own operations
    // The report of a kind (30 to 36 run 127 to 133; any other kind runs
    // nothing): its record made with the range and the meter, run and freed.
    // S_OK whatever the run answered; E_FAIL when the record cannot be had.
    virtual LONG ReportWaterMeterCreate(HWND dialog, UINT kind);
    // A meter report with its record (borrowed, required): S_OK after the
    // run, for no writer, and for 131 without a meter (nothing runs); the
    // failure of a statement the database refused; E_UNEXPECTED for an id
    // outside 127 to 133, no record, or no engine. A taken request is
    // answered either way.
    virtual LONG bookpageReportExecReport(LONG id, void* record);
    // No report runs from a file on this page: E_UNEXPECTED.
    virtual LONG bookpageReportExecReport(LONG id);
    // Makes the page's writer once: the writer's result, E_FAIL when none
    // could be made, 0 when the page has one already.
    virtual LONG bookpageReportSetReport();
    // The calendars to the water week chosen on the data book's Order page.
    virtual void ReportWaterWeekSet();
    virtual void ReportWaterWeekSetDay(int day) { m_nWeekDay = day; }
    void SyncCalendars(HWND changed);

    // The statement of a meter report for its record; "" for an id that is
    // not a meter report, and for 131 without a meter.
    static CString meterStatement(kestraneCDatabase& database, LONG id, const void* record);
    // Whether the report covers every meter (and so closes with the last
    // meter's sub-totals and the totals).
    static bool allMeters(LONG id, const void* record);

    // A result request: the button `id` pressed for a caller's block. A
    // block that carries the mark becomes the pending request unless one is
    // pending; its dates (those with a year) go onto the calendars and its
    // meter (0 or more) is the report's. The request is answered (S_FALSE
    // when the button ran no report). S_OK, or E_UNEXPECTED for no dialog or
    // an id that is no button of the page.
    LONG bookpageResultRequest(UINT id, _ODBCRslt* request);

    int weekDay() const { return m_nWeekDay; }

    static INT_PTR CALLBACK dlgbookpageSQLReportMeter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

protected:
private:
    INT_PTR onInitDialog(HWND dialog);
    INT_PTR onCommand(HWND dialog, int id, int code);
    void findMeters(HWND dialog);
    // The meter of a run: the pending request's (0 or more), else the list's
    // selection, else -1.
    LONG runMeter(HWND dialog) const;

    int m_nWeekDay = 1;
};
