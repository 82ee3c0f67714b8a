// quillardbookReport: the report writer of the library. A report page (or the
// remote order export) makes one on the report book and its engine, tells it
// the report id, may hand the runner a parameter record (reportparms.h) and
// runs the report's SQL; the runner then calls back the title pass once per
// result, the field hook for every field and the closing hook once per column.
// Everything that makes one report differ from another is decided here by the
// report id: its title and date line, its column layout, the text of its
// fields and its total lines.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include <string>
#include <vector>

#include "brastow/bookreport.h"
#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/handles.h"

class BookSQL;
class bookMfcSQL;
class bookRichEdit;
class kestraneCDatabase;
class keyValuePairList;
class bookpageSQLReport;
class bookpageSQLReportUser;
class bookpageSQLReportMeter;
class bookpageAssessment;
class reportPageFigures;
class reportUserFigures;
struct _ODBCItem;
struct _ReportIDUserOrderTotalsSource;
struct _ReportIDRemoteOut;
struct _ReportIDOrderWeekUsers;
struct _ReportIDOrderWeek;
struct _ReportIDGateOrder;
struct _ReportIDUserStatus;
class bookpage;

// The label layout of the mailing-label reports.
struct _ReportIDLabel {
    int32_t across;      // labels side by side
    int32_t down;        // row blocks a page
    int32_t column;      // of the next label
    int32_t row;         // row blocks begun in the run
    int32_t labelWidth;  // characters between the starts of two labels
    int32_t labelLines;  // text lines of a label
    int32_t page;        // pages begun after the first
    int32_t line0, careOfOverflow, line1, nameOverflow, line2, addressOverflow, line3, line4, cityOverflow;
};

// What the title pass hands its steps: the result's first binding, the report,
// whether there is a view to write into, the title as it is built, and the
// switches the steps set.
struct _ReportTitle {
    STR_BINDING* first = nullptr;
    LONG reportID = -1;
    int noView = 1;  // no report book, result page or rich-text view
    CString title;
    int wantTitles = 1;  // the column title line
    int adjust = 0;      // the columns are wider than a line
    int wantDate = 0;    // the date line under the title
    int spare = 0;
};

// ---- the assessment and billing reports' records (reports 110 to 125)
// The page makes one zero-filled record per run and frees it afterwards.

// Report 110: company assessments.
struct _ReportIDAssessCompany {
    double amounts[4] = {};  // taxes, shares, billable, shares x per share: added while `sum` is set
    int32_t sum = 0;
    int32_t global = 0;  // 1 while the taxes without entities run
    int32_t third = 0;
    _ReportIDAssessCompany* next = nullptr;
};

// Report 111: the assessments of every holder.
struct _ReportIDAssessUser {
    LONG userID = 0;  // the holder whose rows are being written
    double amounts[4] = {};
    int32_t first = 0, second = 0, third = 0;
    int32_t sectionLine = 0;  // 1 while a minimum or past-due line is written
    _ReportIDAssessUser* next = nullptr;
};

// Reports 112 and 120: assessment billing, UoM order billing.
struct _ReportIDAssessBilling {
    LONG userID = 0;         // the holder of a one-holder run, else -1
    double amounts[4] = {};  // the second: the current holder's running amount
    int32_t first = 0, second = 0;
    int32_t firstPending = 0;  // a run starts: no previous holder
    int32_t oneHolder = 0;
    CTime from, to;
    int32_t fourth = 0;
    int32_t sectionLine = 0;  // 1 while a minimum or past-due line is written
    _ReportIDAssessBilling* next = nullptr;
};

// Reports 124 and 125: one holder's payment history.
struct _ReportIDBillingHist {
    LONG userID = 0;
    CTime from, to;
    int32_t spare = 0, first = 0;
    int32_t waterBill = 0;  // 1 for the water-bill history (124), 0 for the order bills (125)
    int32_t third = 0;
    _ReportIDBillingHist* next = nullptr;
};

class quillardbookReport : public bookReport {
public:
    // The owning book and its engine, the database object and the page that
    // owns the writer (null for a writer without a page, as the remote order
    // export makes); *phr: the runner's failure.
    quillardbookReport(BookSQL* book, bookMfcSQL* engine, kestraneCDatabase* database, bookpageSQLReport* page,
                       LONG* phr);
    quillardbookReport(BookSQL* book, bookMfcSQL* engine, kestraneCDatabase* database, bookpageSQLReportUser* page,
                       LONG* phr);
    quillardbookReport(BookSQL* book, bookMfcSQL* engine, kestraneCDatabase* database, bookpageSQLReportMeter* page,
                       LONG* phr);
    quillardbookReport(BookSQL* book, bookMfcSQL* engine, kestraneCDatabase* database, bookpageAssessment* page,
                       LONG* phr);
    ~quillardbookReport() override;

    // ---- the report
    // The report of the next run; its per-report state starts afresh (share
    // allocation, line width, label block, first-field mark).
    void reportSetCurrReportID(LONG id);
    LONG reportGetCurrReportID() const { return lReportID; }
    // No report (-1), and the runner's tables cleared.
    void reportReset() override;

    // ---- the runner's hooks
    // The title pass, once per result: the column records, the line width,
    // the title, the layouts, the date line and the column title line. The
    // number of columns; 0 when it could not run.
    LONG reportSupplyTitle(STR_BINDING* first, void* hstmt) override;
    using bookReport::reportSupplyTitle;
    // Every field before the engine writes it: non-zero when the writer wrote
    // it (or chose to write nothing); 0 leaves it to the engine, from the
    // binding as the writer left it.
    LONG reportOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) override;
    BOOL reportWritesAt(LONG column) override;
    // After the last row, once per column.
    LONG reportOutputLast(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) override;

    // ---- the catalogue and the layouts, as data
    // The ids of the catalogue, in its order.
    static std::vector<LONG> reportCatalogueIds();
    // How many columns each of a report's layout tables lays out (general,
    // narrow, "As User", narrow "As User"); 0 for a table it has not.
    static std::array<size_t, 4> reportLayoutWidths(LONG id);

    // ---- the steps of the title pass, in their order
    virtual LONG reportSupplyTitlePreProcess(STR_BINDING* first, LONG id, int noView);
    // The catalogue: the title and the switches of the report.
    virtual LONG reportSupplyTitleReportTitle(_ReportTitle& t);
    // The general layout of the report, every column.
    virtual LONG reportSupplyTitleGeneral(_ReportTitle& t, ULONG columns);
    virtual LONG reportSupplyTitleGeneralCol(_ReportTitle& t, ULONG columns, LONG column) { return 0; }
    // The narrow layout, while the columns are wider than a line.
    virtual LONG reportSupplyTitleAdjust(_ReportTitle& t, ULONG columns, LONG excess);
    virtual LONG reportSupplyTitleAdjustCol(_ReportTitle& t, ULONG columns, LONG excess, LONG column) { return 0; }
    // Writes the title, bold, with an empty line under it.
    virtual LONG reportSupplyTitleReportTitlePut(_ReportTitle& t, ULONG columns, LONG excess);
    // What a report's parameter record adds at title time.
    virtual LONG reportSupplyTitleReportParm(_ReportTitle& t, ULONG columns, LONG excess, void* parm);

    // ---- text primitives
    // Appends text at the end of the view, bold when asked; the text after it
    // is plain. Nothing without a view.
    virtual void reportPutText(bookRichEdit* view, const char* text, int bold);
    // The text with a minus sign in front; view and width are not used.
    virtual CString reportPutFieldRight(bookRichEdit* view, const char* text, int width);
    // The column title line of the result as the engine builds it, without
    // writing it.
    virtual CString reportBuildTitle(STR_BINDING* first, void* hstmt);
    // Has the engine write its column title line into the report again and
    // returns it; "" and nothing written without columns.
    virtual CString reportShowTitle(STR_BINDING* first, void* parm);
    // The report's column title line again at the end of the output, after a
    // line break and with a rule under it, all bold.
    void reportTitlesInsert();
    // Empty cells of no width for the first `columns` columns of a line, so a
    // block's own text can follow in the next column.
    void reportPadLineTo(LONG columns, STR_BINDING* first, LONG row, void* hstmt);

    // ---- totals of the delivered-volume report
    // Columns 1 to 49 summed in the engine's tables.
    LONG MfcODBCTotals(_ODBCItem* item);
    // The " Totals " (kind 0) or " Sub-Totals " (kind 1) lines of the
    // engine's running sums, in whichever output the engine writes.
    void MfcSQLSupplyTotalsVol(LONG* row, int kind);

    // ---- small operations of the report families
    // One user's total line within one source (reports 121, 122).
    LONG reportUserOrderTotalSourceShowLine(STR_BINDING* first, LONG* row, CString* user, CString* source,
                                            int subTotals, _ReportIDUserOrderTotalsSource* record, void* parm);
    // The city's name; "" for an id below 1 or a city not found.
    CString reportUserGetCity(LONG cityID);
    // The inventory part of a remote-out line: always empty.
    CString reportRmtGetInventorys(_ReportIDRemoteOut* record, CString line) { return CString(); }

    // ---- report 1000: the data lines of a remote order export (remoteout.cpp)
    // A user's holding lines and lease lines, each with CR LF; "" for none.
    CString reportRmtGetSourceTypes(_ReportIDRemoteOut* record, CString userID);
    CString reportRmtGetLeases(_ReportIDRemoteOut* record, CString userID);
    // Every field of a report 1000 run: at a user's id, the user's lines
    // into the export file. Always handled (non-zero).
    LONG reportRemoteOutField(STR_BINDING* binding, LONG column, void* parm);

    // ---- the meter reports: readings (54, 127, 128), orders (129, 130) and
    // balances (132, 133) (meterblocks.cpp). The blocks rewrite or blank a
    // row's cells and leave every field to the engine; each meter after the
    // first starts with the last meter's sub-totals and the titles again.
    static bool isMeterReport(LONG id);
    LONG meterOutput(STR_BINDING* binding, LONG* row, LONG column);
    // 54 for a user: "Last, First Middle - Meter Readings".
    void meterUserTitle(_ReportTitle& t);
    // The range of 128, 129 and 133 from their record; FALSE for another report.
    BOOL meterDates(CTime* from, CTime* to);
    // What the blocks keep from cell to cell of a row and from row to row.
    struct MeterRows {
        CString meter;          // the previous row's meter name
        bool anyMeter = false;  // a meter row was written in this run
        bool named = false;     // the row's meter has a name
        LONG readingID = -1, flags = 0;
        double volume = 0.0, disbursed = 0.0;
        CString reading, volumeText, date;  // the orders' previous row
        LONG leaseID = -1, inventoryID = -1, holdingID = -1, ownerID = -1, sourceTypeID = -1, categoryID = -1;
    };
    MeterRows meterRows;
    // Where the row's order drew its water from, as its Source cell shows it.
    CString meterOrderSource();

    // ---- inventory, share and order summary reports: 2, 4 to 9, 100, 106,
    // 115 to 117, 121 to 123, 135 to 137 (summaryblocks.cpp, summarylines.cpp)
    static bool isSummaryReport(LONG id);
    // The field and closing hooks of these reports.
    LONG summaryOutput(STR_BINDING* binding, LONG* row, LONG column, void* hstmt);
    LONG summaryOutputLast(STR_BINDING* binding, LONG* row, LONG column, void* hstmt);
    // The line writers: each writes one made-up line through the engine from
    // copies of the row's cells (`first` the row's first cell), advances *row
    // and, with the sub-totals flag, has the engine write its sub-totals of
    // the group. E_UNEXPECTED, nothing written, for a missing argument.
    // A holder line of reports 4 to 6 "As User".
    LONG reportInvUsersShowLineShowAsUser(STR_BINDING* first, LONG* row, CString* name, CString* source, CString* type,
                                          int subTotals, _ReportIDOrderWeekUsers* block, void* hstmt);
    // A summary line of reports 135 to 137, by source and "As User".
    LONG reportOrderUsersShowLine(STR_BINDING* first, LONG* row, CString* name, CString* source, int subTotals,
                                  _ReportIDOrderWeekUsers* block, void* hstmt);
    LONG reportOrderUsersShowLineShowAsUser(STR_BINDING* first, LONG* row, CString* name, CString* source,
                                            int subTotals, _ReportIDOrderWeekUsers* block, void* hstmt);
    // A summary line of report 100; closeUser: the user's last.
    LONG reportOrderWeekUsersShowLine(STR_BINDING* first, LONG* row, CString* name, CString* source, int closeUser,
                                      _ReportIDOrderWeekUsers* record, void* hstmt);
    // A week line of the engine's running sub-totals of columns 7 and 8.
    LONG reportOrderWeekShowLine(LONG* row, CString* name, _ReportIDOrderWeek* record, void* hstmt);
    // A gate line of eleven columns from the record's sums.
    LONG reportOrderTotalGateOrderShowLine(LONG* row, CString* text1, CString* text2, int closeGroup,
                                           _ReportIDGateOrder* record, void* hstmt);
    // The blocks' running values; made afresh at each run.
    struct SummaryState;
    std::shared_ptr<SummaryState> summaryState;

    // ---- labels (labelblocks.cpp)
    // The label layout of `kind` (0: three across, ten down); any other kind
    // leaves none. The grid and the label reports' row start afresh.
    void reportSetLabel(LONG kind);
    // *kind := the label kind; the layout, null when none.
    _ReportIDLabel* reportGetLabel(LONG* kind);
    // One label at the next place of the grid, written straight into the
    // view; the first of a run clears the view. Nothing while "All Output"
    // is off or without a layout. A row block the view has no room for (with
    // the notice of a cut after it) ends the labels in the view: the engine
    // is told the row, and no label is written after it. The user id is not
    // used.
    void reportLabelShow(CString name, CString careOfName, CString address, CString cityStateZip, LONG userId);
    // The user's second label, addressed in care of the user's care-of user
    // at that user's address; nothing for a user without one.
    void reportLabelShowCO(CString name, LONG userId);
    // The "All Output" box of the report book's "Query" page: TRUE when it is
    // ticked, when the book has none, and always for the meter page's writer.
    BOOL reportAllOutput();

    // ---- name and address lookups, address blocks (addressblocks.cpp). The
    // forms of each page behave alike; texts are "" for what is not found.
    // The user's care-of user (first usersCO row), -1 for none.
    LONG reportGetNameCOID(LONG userId);
    LONG reportUserGetNameCOID(LONG userId) { return reportGetNameCOID(userId); }
    LONG reportGetNameCOIDAssess(LONG userId) { return reportGetNameCOID(userId); }
    // "Last, First Middle" (a last name alone: "Last, "); the outs that are
    // given take the address line, city, state and zip.
    CString reportGetName(LONG userId, CString* address, LONG* cityId, LONG* stateId, CString* zip);
    CString reportUserGetName(LONG userId, CString* address, LONG* cityId, LONG* stateId, CString* zip) {
        return reportGetName(userId, address, cityId, stateId, zip);
    }
    CString reportGetCity(LONG cityId) { return reportUserGetCity(cityId); }
    // The state's abbreviation (abbreviation != 0) or full name.
    CString reportGetState(LONG stateId, int abbreviation);
    CString reportUserGetState(LONG stateId, int abbreviation) { return reportGetState(stateId, abbreviation); }
    // The user's address block at the end of the view, the user's selection
    // kept: 0, or E_UNEXPECTED for a user below 1 or "All Output" off.
    LONG reportGetLabelReport(LONG userId);
    LONG reportUserGetLabel(LONG userId);
    // The same with the address and city lines in the regular face.
    LONG reportGetLabelAssess(LONG userId);
    // The care-of block ("C/O : " and the care-of user's address), the
    // user's own name above it with withName: E_UNEXPECTED as above and for
    // a user without a care-of user.
    LONG reportUserGetLabelCO(LONG userId, int withName);
    LONG reportGetLabelCOAssess(LONG userId, int withName);

    // ---- the account statement of report 144 (userstats.cpp)
    // The statement above the order lines: holdings, inventories, leases,
    // transfers, what is available and the schedules; nothing while "All
    // Output" is off.
    void reportUserStatsShow(LONG userID, _ReportIDUserStatus* status);
    // The leases the user takes / the leases of the caller's select, each
    // summed into the totals that are given; false when their read did not
    // run or the run's Cancel stopped it (the totals then hold a part).
    [[nodiscard]] bool reportShowWaterLeased(LONG userID, double* currentTotal, double* originalTotal, int activeOnly);
    [[nodiscard]] bool reportShowWaterLeases(LONG userID, double* currentTotal, double* originalTotal, int activeOnly,
                                             CString select);
    // The user's extra inventories, summed: transfer-made ones into
    // *transferTotal, the others into *extraTotal.
    void reportShowInventory(LONG userID, double* extraTotal, double* transferTotal);
    // The transfers the user gives or receives (every user's for 0 or less).
    void reportShowWaterTransfer(LONG userID, kestraneCDatabase* database, bookRichEdit* view);
    void reportShowSchedules(LONG userID);
    // A number at the engine's decimal places, without blanks.
    CString reportNumber(double value);

    // ---- certificate listings (138 to 142, 145, 146), inventory transfers
    // (55), mailing labels (1, 152 to 155) and the account statement's order
    // lines (144): certificateblocks.cpp, labelblocks.cpp, userstats.cpp
    static bool isLayoutReport(LONG id);
    LONG layoutOutput(STR_BINDING* binding, LONG* row, LONG column);
    // A run of one of them begins (the title pass).
    void layoutRunStart();
    struct LayoutState;
    std::shared_ptr<LayoutState> layoutState;

    // ---- share-allocation cache
    void reportSetShareAllocation(double allocation) { dShareAllocation = allocation; }
    void reportSetShareAllocation(STR_BINDING* cell);
    double reportGetShareAllocation() const { return dShareAllocation; }
    // The cell's shares as acre-feet at the cached allocation, written over
    // the cell's text; 0.0 without an allocation above 0 or for a NULL cell.
    double reportGetShareAllocation(STR_BINDING* cell);

    // ---- the view and the line
    // The rich-text view of the book's result page; null when there is none.
    bookRichEdit* reportView() const;
    // The characters that fit on a line of the view, as the last title pass
    // measured them; 0 before.
    LONG reportGetLineWidth() const { return lLineWidth; }
    // The report's dates, where its date line takes them: the parameter
    // record of the reports that carry them, else the page's calendars.
    virtual BOOL reportGetDates(CTime* from, CTime* to);

    // ---- the season reports: balances, leases and categories (102 to 105,
    // 107 to 109, 126), delivered volumes (113), extra inventories (114),
    // schedules (118, 119), thresholds (134) and the usage projection (147
    // to 151); seasonblocks.cpp and the files beside it
    static bool isSeasonReport(LONG id);
    // Their field hook: rewrites the cell in place; 0 leaves it to the
    // engine, non-zero when the row is not written (134).
    LONG seasonOutput(STR_BINDING* binding, LONG* row, LONG column, void* hstmt);
    // The usage projection of one source type and category over the current
    // year in windows as long as start to end (whole calendar days): the
    // mean of the windows' averages per day, the smallest and largest window
    // total and the mean window total, over the windows that counted an
    // order; outs untouched when none did. Any out may be null.
    LONG reportProjectUsageRange(LONG watersourcetypeID, LONG watersharecategoryID, CTime start, CTime end,
                                 double* avgPerDay, double* minimum, double* total, double* maximum,
                                 kestraneCDatabase* db);
    // The projection's totals of every source type and category, window by
    // window, from the year read once for the run (projection.cpp);
    // reportReset drops them.
    struct ProjectionRun;
    std::shared_ptr<ProjectionRun> projectionRun;
    // One window: the orders not yet in `counted` that overlap its days,
    // each entered there and added to *windowSum; the window's average per
    // day, smallest and largest order and total.
    LONG reportProjectUsage(LONG watersourcetypeID, LONG watersharecategoryID, CTime windowStart, CTime windowEnd,
                            double* avgPerDay, double* minimum, double* total, double* maximum, kestraneCDatabase* db,
                            keyValuePairList* counted, double* windowSum);

    // ---- the assessment and billing reports (billingblocks.cpp)
    static bool isBillingReport(LONG id);
    // A run of one of them begins: no previous holder, tax or group, and no
    // parentheses left on the Balance total by an earlier run.
    void reportBillingStart();
    // Their field and closing hooks; always 0 (the engine writes every cell).
    LONG billingOutput(STR_BINDING* binding, LONG* row, LONG column, void* hstmt);
    LONG billingOutputLast(STR_BINDING* binding, LONG* row, LONG column, void* hstmt);
    // A holder's minimum and past-due lines in the running report's layout:
    // the query's result; 0 for a holder below 1 or without a connect string.
    LONG reportAssessUserShowMinimum(LONG userID, const char* last, const char* first, const char* middle, LONG* row);
    LONG reportAssessUserShowPastDue(LONG userID, const char* last, const char* first, const char* middle, LONG* row);
    LONG reportBillUserShowMinimum(LONG userID, CString name, LONG* row, double* amount, double* balance, double* paid);
    LONG reportBillUserShowPastDue(LONG userID, CString name, LONG* row, double* amount, double* balance, double* paid);
    LONG reportOrderBillUserShowMin(LONG userID, LONG* row);
    LONG reportOrderBillUserShowPastDue(LONG userID, LONG* row);
    // What the blocks keep between fields of one run.
    struct BillingState {
        // 110
        bool group = false, groupFirstRow = false;
        std::string taxName;
        int groupGlobal = 0;
        double groupTax = 0.0;
        std::string entity;
        double percent = 0.0, shares = 0.0, perShare = 0.0;
        // 111, 112, 120
        LONG previousUser = -1;
        bool newUser = false;
        std::string last, first, middle;      // 111
        CString display;                      // 112
        LONG sourceType = -1, category = -1;  // 120
        // 124, 125
        LONG historyID = -1;
        // the closing pass
        LONG lastUser = -1;
        std::string lastNames[3];
        CString lastDisplay;
        bool busy = false;
    };
    BillingState billing;

    // ---- fields
    double dShareAllocation = 0.0;
    kestraneCDatabase* pDatabase = nullptr;            // borrowed
    bookpageSQLReport* pPageReport = nullptr;          // the owning page: exactly one is set,
    bookpageSQLReportUser* pPageReportUser = nullptr;  // or none for a writer without a page
    bookpageSQLReportMeter* pPageReportMeter = nullptr;
    bookpageAssessment* pPageAssessment = nullptr;
    reportPageFigures* pFigures = nullptr;      // the "Reports" page's figures, set by the page
    reportUserFigures* pUserFigures = nullptr;  // the holder page's figure, set by the page
    _ReportIDLabel* pLabelBlock = nullptr;      // owned (task allocator)
    LONG lLabelKind = 0;
    LONG lLineWidth = 0;
    CString strTitleLine;  // the column title line of the running report
    // Set by the field hook: 1 for column 0 of row 0 of a result, else 0.
    LONG bReportFirstField = 0;
    // Report 113 alternates its two titles from run to run.
    LONG lVolumeTitleNext = 0;

protected:
    // The two calendars of the owning page (start, end); FALSE without them.
    virtual BOOL reportPageCalendars(HWND* start, HWND* end) { return FALSE; }
    // Whether the report shows the dollar signs its layout asks for, from its
    // parameter record.
    virtual BOOL reportDollarSigns();

private:
    void init(kestraneCDatabase* database);
    void freeLabelBlock();
    LONG measureLineWidth(LONG sum);
    void putDateLine(const _ReportTitle& t);
    void buildTitleLine(STR_BINDING* first, void* hstmt, const _ReportTitle& t, LONG columns);
    // Walks the columns as the title line is built: the engine writes the line
    // and builds it, only builds it, or (titles off) the last column's name.
    enum class TitleWalk { Write, Build, LastName };
    CString walkTitle(STR_BINDING* first, void* hstmt, TitleWalk walk, LONG* extraLines, LONG* position);
    void applyLayout(LONG id, ULONG columns, bool narrow);
    // Report 1000: a number at the engine's decimal places; the user's gate
    // names and ids ("~" before each; ids "-1" for none); one data line.
    CString reportRmtNumber(double value);
    void reportRmtGates(const CString& userID, CString* names, CString* ids);
    CString reportRmtLine(_ReportIDRemoteOut* record, CString (&values)[13]);
    CString cellValue(const STR_BINDING& cell) const;
};
