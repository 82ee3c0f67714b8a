// quillardbookReport: the title pass that runs before the rows of every
// result, with each report's title and date line from the reports' table
// (quillard/reportcatalogue.h: an id not there has an empty title and no
// date line) and what the pass does besides.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "brastow/bookcalendar.h"
#include "brastow/bookmfcsql.h"
#include "brastow/booknumber.h"
#include "brastow/bookrichedit.h"
#include "platform/gdi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportcatalogue.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "reportview.h"

namespace reportid = quillard::reportid;

using quillard::reportview::plainAtEnd;

namespace {

using quillard::reports::DateLine;
using quillard::reports::Report;

// Calendar days from one date to another: noon to noon, rounded, so a day
// of 23 or 25 hours counts as one.
int64_t daysBetween(const CTime& from, const CTime& to) {
    const CTime a(from.GetYear(), from.GetMonth(), from.GetDay(), 12, 0, 0);
    const CTime b(to.GetYear(), to.GetMonth(), to.GetDay(), 12, 0, 0);
    // A day that loses an hour is 82800 seconds from noon to noon, 82800 / 86400 = 0.958, which
    // llround brings to 1; cutting off the fraction would give 0.
    return std::llround(static_cast<double>(b.GetTime() - a.GetTime()) / 86400.0);
}

// Appends text at the end of the view in the plain format.
void appendPlain(bookRichEdit* view, const CString& text) {
    // ReplaceSel overwrites whatever is selected, so the selection has to be moved to the end
    // first. The FALSE keeps the insertion out of the undo buffer.
    plainAtEnd(view);
    view->GetRichEditCtrl().ReplaceSel(text, FALSE);
}

}  // namespace

std::vector<LONG> quillardbookReport::reportCatalogueIds() {
    std::vector<LONG> ids;
    for (const Report& r : quillard::reports::kReports) ids.push_back(r.id);
    return ids;
}

// ---------------------------------------------------------------- dates

BOOL quillardbookReport::reportGetDates(CTime* from, CTime* to) {
    const LONG id = lReportID;
    // The report's id alone decides which record type pReportParm is cast to, so an id may be
    // added to a branch only if its caller passes that very record. Without a record every branch
    // is skipped and the page's calendars decide.
    if (pReportParm && reportid::isSelection(id)) {
        const auto* r = static_cast<const _ReportIDWaterSourceType*>(pReportParm);
        *from = r->from;
        *to = r->to;
        return TRUE;
    }
    if (pReportParm && meterDates(from, to)) return TRUE;
    // The user page's dated records.
    if (pReportParm && id == reportid::UserMeterReadings) {
        const auto* r = static_cast<const _ReportIDMeter*>(pReportParm);
        *from = r->from;
        *to = r->to;
        return TRUE;
    }
    if (pReportParm && id == reportid::MeterOrdersDated) {
        const auto* r = static_cast<const _ReportIDMeterOrder*>(pReportParm);
        *from = r->from;
        *to = r->to;
        return TRUE;
    }
    if (pReportParm && id == reportid::AccountStatus) {
        const auto* r = static_cast<const _ReportIDUserStatus*>(pReportParm);
        *from = r->from;
        *to = r->to;
        return TRUE;
    }
    if (pReportParm && id == reportid::UsageProjection) {
        const auto* r = static_cast<const _ReportIDProjection*>(pReportParm);
        *from = r->from;
        *to = r->to;
        return TRUE;
    }
    // No record gave the dates, so they come from the two calendars of the report page. A page
    // without them returns FALSE, and putDateLine then writes no line.
    HWND start = nullptr, end = nullptr;
    if (!reportPageCalendars(&start, &end)) return FALSE;
    bookCalendar::bookSQLCalendarsGet(start, end, from, to);
    return TRUE;
}

// ---------------------------------------------------------------- the title pass

LONG quillardbookReport::reportSupplyTitle(STR_BINDING* first, void* hstmt) {
    _ReportTitle t;
    t.first = first;
    t.reportID = lReportID;
    bookRichEdit* view = reportView();
    t.noView = view ? 0 : 1;
    // The label sheets get their font and margins here, before measureLineWidth reads both.
    reportSupplyTitlePreProcess(first, lReportID, t.noView);
    dShareAllocation = 0.0;

    const LONG places = pMfcSQL ? static_cast<LONG>(pMfcSQL->uDecimalPlaces) : 2;
    LONG columns = 0;
    LONG sum = 0;
    // Every bound column counts, also one for which reportColumn gives no entry, since columns is
    // the index into the binding list as well as the return value.
    for (STR_BINDING* b = first; b; b = b->pNext, ++columns) {
        _bookReportColumn* c = reportColumn(columns);
        if (!c) continue;
        c->bWrap = 1;
        c->bTotal = 1;
        c->bCurrency = 0;
        // A report's short dates and titles are its own.
        c->lDateStyle = 0;
        c->pszTitle = nullptr;
        // Both widths start as the bound display size. walkTitle later takes an lFirstWidth of 0
        // as the sign of a hidden column, whatever lWidth has become by then.
        c->lWidth = c->lFirstWidth = b->siDisplaySize;
        c->lDecimalPlaces = places;
        if (pMfcSQL) pMfcSQL->doubleTotals[columns].lDecimalPlaces = places;
        // The extra 1 is the gap after each column, the same step walkTitle takes for lStart.
        // Widths of 10, 20 and 8 make a sum of 41.
        sum += c->lWidth + 1;
    }
    // The shares are of the sum with its gaps, so they add up to less than 1: for widths 10, 20
    // and 8 they are 10/41, 20/41 and 8/41, together 38/41. The bound keeps the loop inside
    // reportColumns when the result has more columns than the array.
    for (LONG c = 0; c < std::min(columns, BOOKREPORT_COLUMNS); ++c)
        reportColumns[c].dShare = sum > 0 ? static_cast<double>(reportColumns[c].lWidth) / sum : 0.0;
    reportLineDestroy();

    if (columns > 0) {
        LONG excess = 0;
        if (view) {
            excess = measureLineWidth(sum);
            t.adjust = excess > 0 ? 1 : 0;
        }
        // The order matters: this step settles the title text, wantDate, wantTitles and, for
        // labels, adjust, and all the steps below work on the same t. The title, the parameter's
        // text, the date line and the column titles then reach the view in that order.
        reportSupplyTitleReportTitle(t);
        reportSupplyTitleGeneral(t, static_cast<ULONG>(columns));
        reportSupplyTitleAdjust(t, static_cast<ULONG>(columns), excess);
        // Taken before anything is written, so that the heading mark set below starts at the title
        // and takes in the parameter's text and the date line too.
        const LONG heading = view && view->GetSafeHwnd() ? view->GetRichEditCtrl().GetTextLength() : 0;
        reportSupplyTitleReportTitlePut(t, static_cast<ULONG>(columns), excess);
        if (pReportParm) reportSupplyTitleReportParm(t, static_cast<ULONG>(columns), excess, pReportParm);
        if (view && t.wantDate) putDateLine(t);
        // The title and dates stay on a page with the rows they head.
        if (view && view->GetSafeHwnd()) view->bookEditHeadingMark(heading);
        buildTitleLine(first, hstmt, t, columns);
    }
    if (view) plainAtEnd(view);
    return columns;
}

// The characters of the view's font that fit between the margins of its
// paper; the excess of `sum` over them. Without the view's context or the
// widths of its font the line width stays as it was and nothing is too wide.
LONG quillardbookReport::measureLineWidth(LONG sum) {
    bookRichEdit* view = reportView();
    if (!view || !view->GetSafeHwnd()) return 0;
    const CRect margins = view->GetMargins();
    const LONG printable = view->GetPaperSize().cx - margins.left - margins.right;
    CDC* dc = view->GetDC();
    if (!dc) return 0;
    INT widths[4] = {};
    LONG excess = 0;
    if (dc->GetCharWidth('A', 'D', widths)) {
        // MulDiv rounds to the nearest whole number: size 8 at 96 pixels per inch gives 80 * 96 /
        // 72 = 107. It returns -1 on failure, which the test below turns away together with a zero
        // divisor.
        const int unit = MulDiv(static_cast<int>(view->bookEditGetFontSize()) * 10, dc->GetDeviceCaps(LOGPIXELSX), 72);
        if (unit > 0) {
            lLineWidth = printable / unit;
            // Negative when the columns fit: a sum of 41 on a line of 90 gives -49. The caller
            // sets adjust only for an excess above 0.
            excess = sum - lLineWidth;
        }
    }
    view->ReleaseDC(dc);
    return excess;
}

void quillardbookReport::putDateLine(const _ReportTitle& t) {
    const Report* r = quillard::reports::find(t.reportID);
    if (!r || r->date == DateLine::None) return;
    CTime from, to;
    // A report without dates has no date line.
    if (!reportGetDates(&from, &to)) return;
    // A YearOrRange report shows a range only when its record has dateRange set; without a record
    // it falls back to the year. Such a report must pass a _ReportIDWaterSourceType, as the cast
    // relies on it.
    bool range = r->date == DateLine::Range;
    if (r->date == DateLine::YearOrRange && pReportParm)
        range = static_cast<const _ReportIDWaterSourceType*>(pReportParm)->dateRange != 0;
    CString line;
    if (range)
        line = CString("Reporting From : ") + from.Format("%m/%d/%Y") + " To : " + to.Format("%m/%d/%Y");
    else
        line.Format("Reporting for Year : %d", from.GetYear());
    line += "\r\n\r\n";
    appendPlain(reportView(), line);
}

// The column title line: hidden columns lose their width, a column narrower
// than its field gets its name cut to its width, and the engine writes the
// line (with the report's marker) when the report has column titles.
void quillardbookReport::buildTitleLine(STR_BINDING* first, void* hstmt, const _ReportTitle& t, LONG) {
    // Titles are written only if the report still wants them after the earlier steps and both
    // engine flags are on. Otherwise the walk writes nothing, but it still has to run, because it
    // sets each column's start and the totals for reportLineCreate.
    const bool engineTitles = pMfcSQL && pMfcSQL->bWantTitles && pMfcSQL->bOutputTitles;
    const TitleWalk walk = t.wantTitles && engineTitles ? TitleWalk::Write : TitleWalk::LastName;
    LONG extraLines = 0, position = 0;
    strTitleLine = walkTitle(first, hstmt, walk, &extraLines, &position);
    if (!t.noView) reportLineCreate(extraLines, position, TRUE);
}

// Goes through the columns once, setting their start positions and building the title line. Write
// also outputs each name, LastName returns just the last column's name, and any other mode builds
// the line without output.
CString quillardbookReport::walkTitle(STR_BINDING* first, void* hstmt, TitleWalk walk, LONG* extraLines,
                                      LONG* position) {
    CString line;
    LONG i = 0;
    for (STR_BINDING* b = first; b; b = b->pNext, ++i) {
        CString name = pMfcSQL ? pMfcSQL->MfcSQLColumnName(hstmt, i) : CString();
        // Kept because the binding is narrowed below while the engine lays out the title; it is
        // put back at the end of each turn, so the rows are still read at the full size.
        const SHORT display = b->siDisplaySize;
        if (_bookReportColumn* c = reportColumn(i)) {
            if (c->lFirstWidth == 0) c->lWidth = 0;
            if (c->bWrap && display > c->lWidth) {
                // A field of 30 in a column of 9 gives 30 / 10 - 1 = 2. The added 1.0 keeps the
                // division defined for a width of 0, and since display is larger than lWidth here
                // the result is never below 0.
                const LONG more = static_cast<LONG>(display / (c->lWidth + 1.0)) - 1;
                if (more > *extraLines) *extraLines += more;
                b->siDisplaySize = static_cast<SHORT>(c->lWidth);
                name = name.Left(c->lWidth);
            }
            c->pszRest = nullptr;
            c->lRestLength = 0;
            // With widths 10, 20 and 8 the starts are 0, 11 and 32, and position ends at 41.
            c->lStart = *position;
            *position += c->lWidth + 1;
        }
        if (walk != TitleWalk::LastName && pMfcSQL) {
            if (walk == TitleWalk::Write) pMfcSQL->MfcSQLOutputTitle(name.GetBuffer(), b, i);
            // Each call's result replaces the line, so what the engine returns for the last column
            // is what the walk returns.
            line = pMfcSQL->MfcSQLBuildTitle(name.GetBuffer(), b, i, i == 0);
        } else if (!b->pNext) {
            line += name;
        }
        b->siDisplaySize = display;
    }
    return line;
}

// ---------------------------------------------------------------- steps

LONG quillardbookReport::reportSupplyTitlePreProcess(STR_BINDING*, LONG id, int noView) {
    // The label sheets: a small fixed-pitch font on narrow margins, nothing
    // around the labels.
    if (!reportid::isLabels(id) || noView) return 0;
    bookRichEdit* view = reportView();
    if (!view) return 0;
    view->bookEditCreateFont(0, nullptr, 0, nullptr);
    view->bookEditCreateFont(8, "Courier New", 1, nullptr);
    view->bookEditSetFont();
    view->bookEditSetMargins(0.5, 0.5, 0.25, 0.25);
    view->bookEditSetPageNumbering(FALSE);
    view->bookEditSetHeaders(FALSE);
    view->bookEditSetFooters(FALSE);
    view->bookEditSetLetterHead(FALSE);
    // The engine has its own switches for letterhead, titles and date, so turning them off in the
    // view is not enough.
    if (pMfcSQL) {
        pMfcSQL->MfcSQLWantLetterHead(FALSE);
        pMfcSQL->MfcSQLWantTitles(FALSE);
        pMfcSQL->MfcSQLWantDate(FALSE);
    }
    view->bookEditSetTitles(FALSE);
    return 0;
}

LONG quillardbookReport::reportSupplyTitleReportTitle(_ReportTitle& t) {
    const LONG id = t.reportID;
    const Report* r = quillard::reports::find(id);
    t.title = r ? r->title : "";
    if (r && r->date != DateLine::None) t.wantDate = 1;
    // Runs after the width was measured, so it overrides an adjust set there: labels are neither
    // narrowed nor given column titles.
    if (reportid::isLabels(id)) {
        t.wantTitles = 0;
        t.adjust = 0;
    }
    if ((id == reportid::LeasesSummary || id == reportid::CurrentLeasesSummary) && pMfcSQL)
        pMfcSQL->MfcSQLWantTotals(FALSE);
    if (reportid::isLabels(id) || id == reportid::OrderBalances) reportSetLabel(0);
    // Puts a fresh LayoutState in place before the first row. Otherwise layoutOutput would go on
    // with the last run's state, such as its previous holder, and could leave out the first name.
    if (isLayoutReport(id)) layoutRunStart();

    switch (id) {
        case reportid::VolumeDeliveries: {
            const auto* v = static_cast<const _ReportIDVolumes*>(pReportParm);
            t.title = "\r\n";
            // This report can have two results, each with its own title pass, and lVolumeTitleNext
            // carries the choice between them. With both counts above 0 the first pass writes the
            // source title and sets 1, the second writes the type title and sets 0 again. With no
            // source deliveries the type title comes at once.
            if (v && v->sourceDeliveries <= 0) lVolumeTitleNext = 1;
            if (lVolumeTitleNext == 0) {
                t.title += "Delivered UoM Source Volumes";
                if (v && v->sourceDeliveries > 0 && v->sourceTypeDeliveries > 0) lVolumeTitleNext = 1;
            } else {
                t.title += "Delivered UoM Source Type Volumes";
                lVolumeTitleNext = 0;
            }
            break;
        }
        case reportid::InventoryThreshold:
            if (pReportParm && pDatabase) {
                double threshold = static_cast<const _ReportIDThreshold*>(pReportParm)->threshold;
                CString text;
                bookNumber::FormatDecimalPlace(&text, 0, 0, 4, 3, &threshold);
                text.Trim();
                t.title += text;
            }
            t.title += " %";
            break;
        case reportid::UserMeterReadings:
            meterUserTitle(t);
            break;
        case reportid::CertificateInventory:
        case reportid::CertificateHistory:
            // A certificateID of 0 or more stands for one chosen certificate; a negative one
            // leaves the title as the table has it.
            if (pReportParm && static_cast<const _ReportIDCertificate*>(pReportParm)->certificateID >= 0)
                t.title += " History";
            t.title += "\n";
            break;
        case reportid::UsageProjection: {
            CTime from, to;
            if (pReportParm) {
                const auto* p = static_cast<const _ReportIDProjection*>(pReportParm);
                from = p->from;
                to = p->to;
            }
            // Calendar days, so a range over a change of clocks counts right.
            CString days;
            // Both end days count, hence the 1: from March 1 to March 31 is 30 days apart and
            // shows as "31 days".
            days.Format("%lld days", static_cast<long long>(daysBetween(from, to) + 1));
            t.title += days;
            break;
        }
        default:
            break;
    }
    t.title += "\r\n";
    return 0;
}

LONG quillardbookReport::reportSupplyTitleReportTitlePut(_ReportTitle& t, ULONG, LONG) {
    bookRichEdit* view = reportView();
    if (!view || t.title.IsEmpty()) return 0;
    view->outputAppendBold("\r\n" + t.title + "\r\n", FALSE);
    view->bookEditNamePrint(t.title);
    return 0;
}

LONG quillardbookReport::reportSupplyTitleReportParm(_ReportTitle& t, ULONG, LONG, void* parm) {
    // The user's address above the statement and above a bill that asks for it.
    switch (t.reportID) {
        case reportid::OrderBalances:
            // Takes effect because this step runs before buildTitleLine, which then walks the
            // columns without writing titles.
            t.wantTitles = 0;
            return 0;
        case reportid::AccountStatus: {
            auto* status = static_cast<_ReportIDUserStatus*>(parm);
            reportUserGetLabel(status->userID);
            reportUserGetLabelCO(status->userID, 0);
            reportUserStatsShow(status->userID, status);
            return 0;
        }
        case reportid::AssessmentBilling:
        case reportid::OrderBilling:
        case reportid::AssessmentBillingHistory:
        case reportid::OrderBillingHistory: {
            // The bill's record: its holder and whether it asks for the address.
            const bool billing = t.reportID == reportid::AssessmentBilling || t.reportID == reportid::OrderBilling;
            const LONG user = billing ? static_cast<const _ReportIDAssessBilling*>(parm)->userID
                                      : static_cast<const _ReportIDBillingHist*>(parm)->userID;
            const int address = billing ? static_cast<const _ReportIDAssessBilling*>(parm)->first
                                        : static_cast<const _ReportIDBillingHist*>(parm)->first;
            // The field named first serves as the address flag here; 0 leaves the bill without an
            // address.
            if (!address) return 0;
            reportGetLabelAssess(user);
            return reportGetLabelCOAssess(user, 0);
        }
        default:
            return 0;
    }
}
