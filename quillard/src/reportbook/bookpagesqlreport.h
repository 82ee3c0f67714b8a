// bookpageSQLReport: the "Reports" page of the report book (tab 0, template
// 1011). Two month calendars give a date range, list 1105 the source types,
// sources or types (after the checked radio button), and each button starts
// one report: either one of the report SQL files of the install drive's
// Reports folder (bookpageReportExecReport(id)), or a setup that builds the
// report's parameter record from the page and hands it to the report built
// in code (bookpageReportExecReport(id, record)).
//
// Every run goes through the same frame: the page's writer attached to the
// report book's engine, the engine's switches and the runner's parameter put
// back afterwards whatever happened, the cursor restored, and a pending
// result request answered with the run's result and text.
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
class quillardbook;
class quillardbookReport;
class bookMfcSQL;
struct _ReportIDWaterSourceType;
struct _ReportIDVolumes;
using _ReportIDWaterSource = _ReportIDWaterSourceType;
using _ReportIDWaterType = _ReportIDWaterSourceType;

class bookpageSQLReport : public reportPage, public reportPageFigures {
public:
    static constexpr int kTemplate = 1011;
    // List 1105 and what picks its contents.
    static constexpr int kList = 1105, kSourceTypes = 1106, kSources = 1107, kTypes = 1108, kAsUser = 1382,
                         kOrderDateRange = 1383;
    // Buttons of the setups built on the list.
    static constexpr int kPrimaryShare = 1267, kShareWithLease = 1109, kInventory = 1132, kListOrder = 1381;
    // Buttons of the date-range and master setups.
    static constexpr int kSourceTypeUserOrder = 1300, kOrder = 1113, kSourceUserOrder = 1301, kGateOrder = 1303,
                         kVolume = 1248, kOrderItemized = 1159, kScheduledOrder = 1296, kChronoSchedOrder = 1297,
                         kUserOrderBalance = 1140, kPrimaryThreshold = 1377, kLease = 1148, kLeaseCurrent = 1319,
                         kLeaseInventory = 1149;
    // Buttons of the report SQL files.
    static constexpr int kUser = 1096, kUserGate = 1158, kCategory = 1181, kCategoryNone = 1182, kUserInventory = 1131,
                         kLabels = 1145, kInventoryExtra = 1266, kInvalidLease = 1161;
    // Certificates and projections.
    static constexpr int kCertificate = 1422, kCertificateInventory = 1424, kCertificateOrder = 1425,
                         kProjections = 1313;

    bookpageSQLReport();
    bookpageSQLReport(book* owner, const char* caption, UINT index, kestraneCDatabase* database, LONG* result);
    ~bookpageSQLReport() override;

    // ---- page interface
    LONG bookpageDestroy() override;
    LONG bookpageChanging() override;
    LONG bookpageChange() override;
    BOOL bookpagePreTranslateMessage(MSG* msg) override;

    // ---- the page's own operations
    // The report built in code for an id, with the setup's record (borrowed):
    // 0 after a run, the run's failure when the database refused its
    // statement, E_UNEXPECTED for an id not served, no writer or no engine.
    virtual LONG bookpageReportExecReport(LONG id, void* parm);
    // The report SQL file of an id, from the install drive's Reports folder:
    // 0 after a run, the runner's failure (a file it could not read, a
    // statement refused), E_UNEXPECTED for an id without a file, no writer
    // or no engine, E_FAIL when its record cannot be had.
    virtual LONG bookpageReportExecReport(LONG id);
    // Makes the page's writer once: the writer's result, E_FAIL when none
    // could be made, 0 when the page has one already.
    virtual LONG bookpageReportSetReport();
    // The calendars to the water week chosen on the data book's Order page;
    // nothing without that page or a chosen week.
    virtual void ReportWaterWeekSet();
    virtual void ReportWaterWeekSetDay(int day) { m_nWeekDay = day; }
    // Report 147 for kind 45 over the calendars' range; other kinds run nothing.
    virtual LONG ReportProjectionsCreate(HWND dialog, UINT kind);
    // Reports 4, 5, 6 over the list's selection (kind 1, 2, 3).
    virtual LONG ReportWaterInventoryCreate(HWND dialog, UINT kind);
    // Reports 135, 136, 137 over the list's selection.
    virtual LONG ReportWaterOrderCreate(HWND dialog, UINT kind);
    // Reports 7, 8, 9 over the list's selection, or the one-record reports
    // of the date-range and master buttons.
    virtual LONG ReportWaterSourceTypeCreate(HWND dialog, UINT kind);
    // Reports 115, 116, 117 over the list's selection.
    virtual LONG ReportWaterSourceTypeCreatePrim(HWND dialog, UINT kind);
    // Reports 138, 139, 140 (kinds 38, 39, 40) for a user (-1: every user).
    virtual LONG ReportWaterCertificatesCreate(HWND dialog, LONG userID, UINT kind);

    // ---- the SQL of the reports built in code (reportselects.cpp)
    // The select of the share, inventory and primary share reports: the
    // select list (Name fifth with asUser, else last) and the from clause;
    // with `where` given its conditions too. groupBy and orderBy, when given,
    // receive the clauses (user first with asUser). kind is not used.
    CString reportSharewLeaseSELECT(CString* groupBy, CString* orderBy, CString* where, int kind, int asUser);
    CString reportInventorySELECTWaterTypeUser(CString* groupBy, CString* orderBy, CString* where, int kind,
                                               int asUser);
    CString reportInventorySELECTLeaseUserOnly(CString* groupBy, CString* orderBy, CString* where, int kind,
                                               int asUser);
    CString reportPrimaryShareSELECT(CString* groupBy, CString* orderBy, CString* where, int kind, int asUser);
    // The orders of holders: select list and from clause (with the orders'
    // date overlap when dateRange, and the source types chosen by
    // `selection`, a condition on b, c and d); the where clause and the
    // order-by clause into the texts given.
    CString reportOrderSELECT(CString* groupBy, CString* orderBy, CString* where, int kind, int asUser, int dateRange,
                              CTime from, CTime to, const CString& selection);
    // The two statements of the inventory reports over the first chain given
    // (source types, sources, types); "" when none is.
    CString reportInventorySELECT(CString* groupBy, CString* orderBy, CString* extra, int kind, int asUser,
                                  _ReportIDWaterSourceType* sourceTypes, _ReportIDWaterSource* sources,
                                  _ReportIDWaterType* types);
    // The statement a report built in code runs for its record; "" for an id
    // without one (113: reportVolumeSQL).
    CString reportStatement(LONG id, void* parm);
    // Report 113's section 1 (deliveries of a whole source) or 2 (of a
    // source type) over the days of from and to.
    static CString reportVolumeSQL(int section, CTime from, CTime to);
    // Report 138: every holder's certificates, or one holder's (userID > 0),
    // or one certificate (certificateID > 0).
    static CString certificateList(LONG userID, LONG certificateID);

    // ---- figures about one holder and one source type (reportfigures.cpp)
    // Texts are the amount with two decimals; the double handed back is the
    // unrounded sum. A statement that fails adds nothing and is logged.
    LONG reportGetWaterSourceID(const char* name) override;
    LONG reportGetWaterSourceTypeID(LONG watersourceID, LONG waterTypeID) override;
    LONG reportGetWaterTypeID(const char* name) override;
    CString reportGetInventories(LONG userID, LONG watersourcetypeID, double* total, int today) override;
    CString reportGetInventories(LONG userID, LONG watersourcetypeID, CTime from, CTime to, double* total,
                                 int useDates) override;
    std::shared_ptr<const HolderFigures> reportHolderFigures(bool today, CTime from, CTime to) override;
    CString reportGetShares(LONG userID, LONG watersourcetypeID, double* total) override;
    CString reportGetInventory(LONG userID, LONG watersourcetypeID, double* inventory) override;
    BOOL reportGetInventoryLeased(LONG userID, LONG watersourcetypeID, double* shares, double* inventory) override;
    // Lease totals added to the outs (shares required); TRUE when a lease counted.
    int reportGetInventoryLeases(LONG userID, LONG watersourcetypeID, double* shares, double* inventory, double* orders,
                                 int reexpress) override;
    int reportGetInventoryLeases(LONG userID, const char* waterType, double* shares, double* inventory, double* orders,
                                 int reexpress);
    int reportGetInventoryLeases(LONG watersourcetypeID, double* shares, double* inventory, double* orders,
                                 int reexpress);
    // Order totals: the first three set *total, the others add to it.
    CString reportUserOrderTotal(LONG userID, LONG watersourcetypeID, CTime from, CTime to, double* total);
    CString reportUserOrderTotalLeases(LONG userID, LONG watersourcetypeID, CTime from, CTime to, double* total,
                                       int flag);
    CString reportUserOrderTotalLeases(LONG userID, LONG watersourcetypeID, LONG watersharecategoryID, CTime from,
                                       CTime to, double* total, int flag);
    CString reportUserOrderTotalInventories(LONG userID, LONG watersourcetypeID, CTime from, CTime to, double* total);
    CString reportUsersBalOrderTotal(LONG userID, LONG watersourcetypeID, double* total);
    int reportOrdersTotalLeases(LONG watersourcetypeID, CTime from, CTime to, double* total, int flag);
    int reportGetOrdersLeases(LONG userID, LONG waterTypeID, double* total, int flag);
    int reportGetOrdersLeases(LONG userID, const char* waterType, double* total, int flag);
    BOOL reportGetOrdersLeasesSourceType(LONG userID, LONG watersourcetypeID, double* total, int flag);

    // A result request: the button `id` pressed for a caller's block. A
    // block that carries the mark becomes the pending request, unless one is
    // pending already; the button runs either way, and the request is
    // answered (S_FALSE in its result when the button ran no report). S_OK,
    // or E_UNEXPECTED for no dialog or an id that is no button of the page.
    LONG bookpageResultRequest(UINT id, _ODBCRslt* request);
    // Copies the engine's result into the page's own block; then into a
    // request, with the report's text.
    // The report view's rich text into the request: what the stream gave
    // (1 when the request got the text), 0 when nothing was tried.
    // The report view's plain text, stored in the request when it holds no text yet.

    // The list kind of the checked radio button: 1 source types, 2 sources,
    // 3 types, 0 none.
    UINT listKind() const;
    // Selects every entry of list 1105.
    void listSelectAll();
    // Refills list 1105 for a kind and selects every entry.
    void listFill(UINT kind);
    void SyncCalendars(HWND changed);

    int weekDay() const { return m_nWeekDay; }

    static INT_PTR CALLBACK dlgbookpageSQLReport(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // Puts a pending request's dates (those with a year) on the calendars.
    void requestDates();
    // The calendars' range: the start day at 00:00:00, the end day at 23:59:59.
    void calendarRange(CTime* from, CTime* to) const;

private:
    INT_PTR onInitDialog(HWND dialog);
    INT_PTR onCommand(HWND dialog, int id);
    INT_PTR onNotify(NMHDR* header, LPARAM lParam);
    // Reports 4 to 9, 115 to 117, 135 to 137: a chain of one record per
    // selected entry; E_FAIL when any record cannot be had.
    LONG selectionReport(HWND dialog, UINT kind, const LONG (&reports)[3], bool resetTotals, bool dateRange,
                         bool primary);
    // The reports built in code (the reports' table's kReportsCode: 0 and 1
    // by their statements in reportruns.cpp, the others in reportexec.cpp):
    // whether an id is one, and the run of those beyond 0 and 1 in the frame.
    static bool reportBuiltInCode(LONG id);
    LONG reportExecBuilt(LONG id, void* parm, LONG* rows);
    LONG reportExecVolumes(_ReportIDVolumes* record, LONG* rows);

    int m_nWeekDay = 1;
    UINT m_nListFilled = 0;  // the kind list 1105 holds
};
