// quillardbookReport: the object, its report, the field and closing hooks,
// the label layout and the share-allocation cache.
#include <cstdlib>
#include <cstring>

#include "brastow/bookmfcsql.h"
#include "brastow/booknumber.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "brastow/booksql.h"
#include "platform/memory.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportids.h"
#include "quillard/rounding.h"
#include "reportcells.h"

namespace reportid = quillard::reportid;

namespace cells = quillard::reportcells;

quillardbookReport::quillardbookReport(BookSQL* book, bookMfcSQL* engine, kestraneCDatabase* database,
                                       bookpageSQLReport* page, LONG* phr)
    : bookReport(book, engine, phr) {
    // The four constructors differ only in which page pointer they set, so what they share belongs
    // in init.
    init(database);
    pPageReport = page;
}

quillardbookReport::quillardbookReport(BookSQL* book, bookMfcSQL* engine, kestraneCDatabase* database,
                                       bookpageSQLReportUser* page, LONG* phr)
    : bookReport(book, engine, phr) {
    init(database);
    pPageReportUser = page;
}

quillardbookReport::quillardbookReport(BookSQL* book, bookMfcSQL* engine, kestraneCDatabase* database,
                                       bookpageSQLReportMeter* page, LONG* phr)
    : bookReport(book, engine, phr) {
    init(database);
    pPageReportMeter = page;
}

quillardbookReport::quillardbookReport(BookSQL* book, bookMfcSQL* engine, kestraneCDatabase* database,
                                       bookpageAssessment* page, LONG* phr)
    : bookReport(book, engine, phr) {
    init(database);
    pPageAssessment = page;
}

// Sets the label block to null without freeing it, so this is for construction only; on an object
// in use it would lose the block.
void quillardbookReport::init(kestraneCDatabase* database) {
    dShareAllocation = 0.0;
    pDatabase = database;
    pLabelBlock = nullptr;
    lLabelKind = 0;
    lLineWidth = 0;
}

quillardbookReport::~quillardbookReport() {
    Destroy();
    freeLabelBlock();
}

void quillardbookReport::freeLabelBlock() {
    // The block must come from the COM task allocator to be freed here. Setting the pointer to
    // null lets both a report change and the destructor call this without freeing twice.
    if (pLabelBlock) CoTaskMemFree(pLabelBlock);
    pLabelBlock = nullptr;
}

// ---------------------------------------------------------------- the report

void quillardbookReport::reportSetCurrReportID(LONG id) {
    // Choosing a report drops what belonged to the one before, above all the share allocation,
    // which would otherwise convert the new report's shares at the old rate.
    lReportID = id;
    dShareAllocation = 0.0;
    lLineWidth = 0;
    bReportFirstField = 0;
    freeLabelBlock();
}

void quillardbookReport::reportReset() {
    // With the id at -1 the object has no current report. The projection run is let go before the
    // base class resets its own part.
    lReportID = -1;
    projectionRun.reset();
    bookReport::reportReset();
}

bookRichEdit* quillardbookReport::reportView() const {
    // Null when there is no book or no result page, so callers have to allow for a missing view.
    return pBookSQL && pBookSQL->pPageRslt ? pBookSQL->pPageRslt->pRichEdit : nullptr;
}

// ---------------------------------------------------------------- hooks

LONG quillardbookReport::reportOutput(char*, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) {
    // Set before the dispatch so that the block called can see it. It is 1 only at row 0, column
    // 0, and 0 when no row is given.
    bReportFirstField = row && *row == 0 && column == 0 ? 1 : 0;
    // The first family that claims the report id handles the cell. Those tested before the binding
    // check may be called with a null binding and must allow for it; the season blocks are not.
    if (lReportID == reportid::RemoteExport) return reportRemoteOutField(binding, column, pReportParm);
    if (isMeterReport(lReportID)) return meterOutput(binding, row, column);
    if (isSummaryReport(lReportID)) return summaryOutput(binding, row, column, hstmt);
    if (isBillingReport(lReportID)) return billingOutput(binding, row, column, hstmt);
    if (isLayoutReport(lReportID)) return layoutOutput(binding, row, column);
    if (!binding) return 0;
    if (isSeasonReport(lReportID)) return seasonOutput(binding, row, column, hstmt);
    // The blocks of the report families act on their own report id and only
    // on columns of the running result; a report no block knows is written
    // by the engine as it stands.
    return 0;
}

// The meter reports and the certificate list write their sub-totals and
// titles at a row's first column only (the meter; the certificate's key),
// before any cell of the row: their rows go to the view whole.
BOOL quillardbookReport::reportWritesAt(LONG column) {
    if (column == 0) return TRUE;
    return isMeterReport(lReportID) || lReportID == reportid::Certificates ? FALSE : TRUE;
}

LONG quillardbookReport::reportOutputLast(char*, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) {
    // Only the summary and billing families have closing work here; the other reports get 0.
    if (isSummaryReport(lReportID)) return summaryOutputLast(binding, row, column, hstmt);
    if (isBillingReport(lReportID)) return billingOutputLast(binding, row, column, hstmt);
    return 0;
}

// ---------------------------------------------------------------- share-allocation cache

CString quillardbookReport::cellValue(const STR_BINDING& cell) const { return CString(cells::shown(cell)); }

void quillardbookReport::reportSetShareAllocation(STR_BINDING* cell) {
    // A null cell keeps the allocation read before it.
    if (!cell || cell->lIndicator == STR_BINDING_NULL_DATA) return;
    // Text that does not start with a number gives 0, which reportGetShareAllocation takes as no
    // allocation.
    dShareAllocation = std::atof(cellValue(*cell).GetString());
}

double quillardbookReport::reportGetShareAllocation(STR_BINDING* cell) {
    // Needs reportSetShareAllocation to have been called earlier in the same report. Without a
    // positive allocation the cell keeps its shares and the result is 0; the negated test turns
    // away a NaN as well.
    if (!cell || !(dShareAllocation > 0.0)) return 0.0;
    if (cell->lIndicator == STR_BINDING_NULL_DATA) return 0.0;
    const double shares = std::atof(cellValue(*cell).GetString());
    // Turns the cell's shares into acre-feet at the remembered allocation and writes the result
    // over them. A second call on the same cell would convert a figure that is already in
    // acre-feet.
    double acreFt = quillard::dbSharesToAcreFt(shares, dShareAllocation);
    const int places = pMfcSQL ? static_cast<int>(pMfcSQL->uDecimalPlaces) : 2;
    CString text;
    bookNumber::FormatDecimalPlace(&text, 0, 0, places, 10, &acreFt);
    text.Trim();
    cells::setText(*cell, text.str());
    return acreFt;
}
