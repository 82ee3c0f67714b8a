// bookpageSQLReportUser: the "User Reports" page of the report book (tab 1,
// template 1013). A user is found by typing in list 1020 (a search from the
// fifth character, or Find), two month calendars give a date range, and each
// button starts one report about the chosen user or about every user: the
// page builds the report's record (ReportUserCreate,
// ReportWaterCertificatesCreate) and hands it to the executor
// (bookpageReportExecReport), which writes the report's SQL and runs it
// through the page's writer in the frame the report pages share
// (reportframe.h). The "Year Stat Settings" boxes are kept in the settings.
//
// The page also answers single figures about a user (reportuserfigures.cpp):
// inventories from the holdings, order totals and shares, and ids by name.
//
// What the dialog procedure needs (the page) belongs to each dialog window.
#pragma once
#include <memory>
#include <vector>

#include "brastow/bookpage.h"
#include "reportpage.h"
#include "report/pagefigures.h"
#include "platform/commoncontrols.h"
#include "platform/ctime.h"
#include "quillard/odbcrslt.h"

class kestraneCDatabase;
class quillardbookReport;
class bookMfcSQL;
struct _ReportIDUserStatus;

class bookpageSQLReportUser : public reportPage, public reportUserFigures {
public:
    static constexpr int kTemplate = 1013;
    // The user list (a simple combo box, item data userID), Find and the count.
    static constexpr int kUserList = 1020, kFind = 1025, kCount = 1429;
    // The buttons that need a chosen user.
    static constexpr int kYearStat = 1144, kMeterReading = 1361, kMeterOrder = 1376, kCertificate = 1423,
                         kCertificateInventory = 1424, kCertificateOrder = 1425, kCertificateHistory = 1426;
    static constexpr int kTransfers = 1365, kCertificates = 1312, kCertificatesLeases = 1322;
    // The general usage lists and their labels.
    static constexpr int kPrimaryUsed = 1314, kPrimaryUnused = 1315, kLeaseUsed = 1316, kLeaseUnused = 1317,
                         kPrimaryUsedLabel = 1318, kPrimaryUnusedLabel = 1319, kLeaseUsedLabel = 1320,
                         kLeaseUnusedLabel = 1321;
    // "Year Stat Settings".
    static constexpr int kIncludeBilling = 1367, kIncludeSchedules = 1368, kIncludeUoMBilling = 1369,
                         kActiveLeasesOnly = 1371;
    // The buttons that stay disabled until a user is chosen.
    static constexpr int kUserButtons[] = {kYearStat,         kMeterReading,       kCertificate, kCertificateInventory,
                                           kCertificateOrder, kCertificateHistory, kMeterOrder};

    bookpageSQLReportUser();
    bookpageSQLReportUser(book* owner, const char* caption, UINT index, kestraneCDatabase* database, LONG* result);
    ~bookpageSQLReportUser() override;

    // ---- page interface
    // Hides the page and its calendars and keeps the "Year Stat" boxes.
    LONG bookpageChanging() override;
    // Shows and places the page and its calendars, the "Year Stat" boxes as
    // kept, the focus on the user list.
    LONG bookpageChange() override;
    BOOL bookpagePreTranslateMessage(MSG* msg) override;

    // ---- the page's own operations
    // One report for a request code (the page's buttons; see the table in
    // the source): its record built from the calendars (or the pending
    // request's dates), the user and the boxes, run and freed. S_OK, also
    // for a code that runs nothing; E_FAIL when the record cannot be had.
    virtual LONG ReportUserCreate(HWND dialog, LONG userID, UINT code);
    // Reports 138 to 141 (kinds 38, 39, 40, 58) for a user; other kinds run
    // nothing. S_OK, or E_FAIL when the record cannot be had.
    virtual LONG ReportWaterCertificatesCreate(HWND dialog, LONG userID, UINT kind);
    // The report of an id with its record (borrowed): S_OK after the runs,
    // the first failure of a run whose statement the database refused (the
    // later runs still run), E_UNEXPECTED for an id not served, no writer, no
    // engine, or no record for an id that reads one.
    virtual LONG bookpageReportExecReport(LONG id, LONG userID, void* record);
    // Without a record no report is served: E_UNEXPECTED.
    virtual LONG bookpageReportExecReport(LONG id, LONG userID);
    // Makes the page's writer once: the writer's result, E_FAIL when none
    // could be made, 0 when the page has one already.
    virtual LONG bookpageReportSetReport();
    // The calendars to the water week chosen on the data book's Order page.
    virtual void ReportWaterWeekSet();
    virtual void ReportWaterWeekSetDay(int day) { m_nWeekDay = day; }
    void SyncCalendars(HWND changed);

    // A result request: the button `id` pressed for a caller's block. A
    // block that carries the mark becomes the pending request, unless one is
    // pending already, and a requested user above 0 becomes the chosen user;
    // the button runs either way, and the request is answered (S_FALSE in its
    // result when the button ran no report). S_OK, or E_UNEXPECTED for no
    // dialog or an id that is no button of the page.
    LONG bookpageResultRequest(UINT id, _ODBCRslt* request);

    // ---- figures (reportuserfigures.cpp). Amount texts have two decimals;
    // "not found" is -1 for an id, an empty text with the out untouched for
    // an amount. Names are compared as stored ("O'Brien" is found).
    // The source type of a source and a type.
    LONG reportGetWaterSourceTypeID(LONG watersourceID, LONG watertypeID);
    // The acre-feet of the user's first holding of the source type.
    CString reportGetInventory(LONG userID, LONG watersourcetypeID, double* total);
    // The acre-feet of all the user's holdings of the source type.
    CString reportUserSourceTypeInventory(LONG userID, LONG watersourcetypeID, double* total);
    // The user's acre-feet over every source type of a water type; the id
    // pointers are caches: an id above 0 is used, else looked up and written back.
    CString reportUserInventory(const char* nameL, const char* nameF, const char* nameM, const char* type,
                                double* total, LONG* userID);
    CString reportSourceInventory(const char* source, const char* nameL, const char* nameF, const char* nameM,
                                  const char* type, double* total, LONG* userID, LONG* watersourceID, LONG* watertypeID,
                                  LONG* watersourcetypeID);
    // Acre-feet per share of a source type: the water type's when
    // "WaterTypeFlow" (default "1") is on, else the source type's own; 0.0
    // for none.
    double WaterOrderShareAllocation(LONG watersourcetypeID) override;
    // The user's orders of a source type over the calendars' range, as stored.
    CString reportSourceOrder(const char* source, const char* nameL, const char* nameF, const char* nameM,
                              const char* type, double* total, LONG* userID, LONG* watersourceID, LONG* watertypeID,
                              LONG* watersourcetypeID);
    // The user's orders of a source type lying within [start, end], each at
    // the current allocation.
    CString reportUserOrderTotal(LONG userID, LONG watersourcetypeID, CTime start, CTime end, double* total);
    // The same over the calendar year of the start calendar.
    CString reportUsersBalOrderTotal(LONG userID, LONG watersourcetypeID, double* total);
    // The shares of the user's first holding of the source type.
    CString reportGetShares(LONG userID, LONG watersourcetypeID, double* shares);
    LONG reportGetUserID(const char* nameL, const char* nameF, const char* nameM);
    LONG reportGetWaterSourceID(const char* name);
    LONG reportGetWaterTypeID(const char* name);

    // The statement a report of the page runs under its own layout, for a
    // user (0: every user, where the report lists every one) and its record
    // (the usage lists and labels read none); empty for an id the page does
    // not serve or a record it needs and was not given. 138's certificate
    // comments run as 142.
    static CString reportStatement(kestraneCDatabase& database, LONG id, LONG userID, const void* record);

    int weekDay() const { return m_nWeekDay; }
    LONG currentUser() const { return m_lUserID; }
    kestraneCDatabase* database() const { return m_pDatabase; }

    static INT_PTR CALLBACK dlgbookpageSQLReportUser(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // The calendars' range: the start day at 00:00:00, the end day at 23:59:59.
    void calendarRange(CTime* from, CTime* to) const;
    // The sections of the Assessments/Billing page that report 144 adds (112
    // assessment billing, 120 UoM order billing) for the user and period:
    // S_OK when the section ran, S_FALSE when the report book has no such
    // page (then nothing is written).
    virtual LONG billingSection(LONG id, LONG userID, const _ReportIDUserStatus& status);
    // Whether the report book has an Assessments/Billing page that writes those sections.
    virtual bool hasBillingPage() const;

private:
    INT_PTR onInitDialog(HWND dialog);
    INT_PTR onCommand(HWND dialog, int id, int code);
    INT_PTR onNotify(NMHDR* header, LPARAM lParam);
    void enableUserButtons(BOOL enable);
    void findUsers(HWND dialog);
    void readYearStat();
    void writeYearStat();
    // The range of a run: the pending request's dates (a date without a year
    // stays 0), else the calendars'.
    void runRange(CTime* from, CTime* to);
    // The runs of each family (reportuserruns.cpp); the first failure.
    LONG runCertificates(LONG id, LONG userID, void* record, LONG* rows);
    LONG runUserReport(LONG id, LONG userID, void* record, LONG* rows);
    LONG runUsage(LONG id, LONG* rows);

    int m_nWeekDay = 1;
    LONG m_lUserID = -1;
};
