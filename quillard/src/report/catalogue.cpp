// quillardbookReport: the catalogue of reports (title, date line, what the
// title pass does besides) and the title pass that runs before the rows of
// every result.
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
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "reportview.h"

namespace reportid = quillard::reportid;

using quillard::reportview::plainAtEnd;

namespace {

enum class DateLine { None, Year, Range, YearOrRange };

struct Report {
    LONG id;
    const char* title;
    DateLine date;
};

// Every report of the system; an id not here has an empty title and no date line.
constexpr Report kCatalogue[] = {
    {reportid::MasterUserList, "Master User List", DateLine::None},
    {reportid::MailingLabels, "", DateLine::None},
    {reportid::MasterUserInventory, "Master User Inventory List", DateLine::None},
    {reportid::SourceTypeInventory, "Water Source Type Inventory", DateLine::Year},
    {reportid::SourceInventory, "Water Source Inventory", DateLine::Year},
    {reportid::TypeInventory, "Water Type Inventory", DateLine::Year},
    {reportid::SourceTypeShares, "Water Source & Type Shares", DateLine::Year},
    {reportid::SourceShares, "Water Source Shares", DateLine::Year},
    {reportid::TypeShares, "Water Type Shares", DateLine::Year},
    {reportid::UserMeterReadings, "User Meter Readings", DateLine::Range},
    {reportid::InventoryTransfers, "Inventory Transfers", DateLine::None},
    {reportid::UserOrders, "User Orders", DateLine::Range},
    {reportid::OrderBalances, "User Order Balances", DateLine::Year},
    {reportid::LeasesSummary, "Leases Summary", DateLine::Year},
    {reportid::LeasesInventory, "Leases Inventory Summary", DateLine::Year},
    {reportid::UsersGates, "Master User's Gates List", DateLine::None},
    {reportid::UserOrdersItemized, "User Orders Itemized", DateLine::Year},
    {reportid::InvalidLeaseInventory, "Invalid Lease Inventory", DateLine::None},
    {reportid::UsersCategory, "User's Water Category", DateLine::None},
    {reportid::UsersCategoryNone, "User's Category None", DateLine::None},
    {reportid::CompanyAssessments, "Company Assessments", DateLine::Year},
    {reportid::UserAssessments, "Individual User Assessments", DateLine::Year},
    {reportid::AssessmentBilling, "Individual Assessment Billing", DateLine::Year},
    {reportid::VolumeDeliveries, "", DateLine::Range},
    {reportid::ExtraInventories, "Extra Inventories", DateLine::None},
    {reportid::SourceTypePrimaryShares, "Water Source & Type Primary Shares", DateLine::Year},
    {reportid::SourcePrimaryShares, "Water Source Primary Shares", DateLine::Year},
    {reportid::TypePrimaryShares, "Water Type Primary Shares", DateLine::Year},
    {reportid::OrderSchedules, "Order Schedules", DateLine::Range},
    {reportid::ChronologicalSchedules, "Chronological Order Schedules", DateLine::Range},
    {reportid::OrderBilling, "Individual UoM Order Billing", DateLine::Year},
    {reportid::SourceTypeUserOrders, "Source/Type User Orders", DateLine::Range},
    {reportid::SourceUserOrders, "Source User Orders", DateLine::Range},
    {reportid::GateOrders, "Meter/Gate Orders", DateLine::Range},
    {reportid::AssessmentBillingHistory, "Individual Assessment Billing History", DateLine::Year},
    {reportid::OrderBillingHistory, "\r\n\r\nIndividual Order Billing History", DateLine::Year},
    {reportid::CurrentLeasesSummary, "Current Leases Summary", DateLine::Year},
    {reportid::MeterReadings, "Meter Readings", DateLine::None},
    {reportid::MeterReadingsDated, "Meter Readings", DateLine::Range},
    {reportid::MeterOrders, "Meter Orders", DateLine::Range},
    {reportid::MeterOrdersDated, "Meter Orders", DateLine::Range},
    {reportid::MeterUsers, "Meter Users", DateLine::None},
    {reportid::MeterBalance, "Meter Balance", DateLine::None},
    {reportid::MeterBalanceDated, "Meter Balance", DateLine::Range},
    {reportid::InventoryThreshold, "Primary Shareholder Inventory Threshold @", DateLine::None},
    {reportid::SourceTypeOrders, "Water Source Type Order", DateLine::YearOrRange},
    {reportid::SourceOrders, "Water Source Order", DateLine::YearOrRange},
    {reportid::TypeOrders, "Water Type Order", DateLine::YearOrRange},
    {reportid::Certificates, "Water Certificates\n", DateLine::None},
    {reportid::CertificateInventory, "Water Certificate Inventory", DateLine::None},
    {reportid::CertificateOrders, "Water Certificate Order\n", DateLine::None},
    {reportid::CertificateHistory, "Water Certificate Inventory", DateLine::None},
    {reportid::CertificateComments, "Water Certificate Comments\n", DateLine::None},
    {reportid::AccountStatus, "Account Current Status", DateLine::Year},
    {reportid::HoldingCertificates, "Certificates", DateLine::None},
    {reportid::LeaseCertificates, "Certificates", DateLine::None},
    {reportid::UsageProjection, "Usage Projection Estimates Per Day\nand Date Range of ", DateLine::Range},
    {reportid::HoldingsUsage, "Primary Non-Zero Usage\n", DateLine::None},
    {reportid::HoldingsNoUsage, "Primary Zero Usage\n", DateLine::None},
    {reportid::LeasesUsage, "Lease Non-Zero Usage\n", DateLine::None},
    {reportid::LeasesNoUsage, "Lease Zero Usage\n", DateLine::None},
    {reportid::HoldingsUsageLabels, "", DateLine::None},
    {reportid::HoldingsNoUsageLabels, "", DateLine::None},
    {reportid::LeasesUsageLabels, "", DateLine::None},
    {reportid::LeasesNoUsageLabels, "", DateLine::None},
    {reportid::RemoteExport, "", DateLine::None},
};

const Report* findReport(LONG id) {
    for (const Report& r : kCatalogue)
        if (r.id == id) return &r;
    return nullptr;
}

// Calendar days from one date to another: noon to noon, rounded, so a day
// of 23 or 25 hours counts as one.
int64_t daysBetween(const CTime& from, const CTime& to) {
    const CTime a(from.GetYear(), from.GetMonth(), from.GetDay(), 12, 0, 0);
    const CTime b(to.GetYear(), to.GetMonth(), to.GetDay(), 12, 0, 0);
    return std::llround(static_cast<double>(b.GetTime() - a.GetTime()) / 86400.0);
}

// Appends text at the end of the view in the plain format.
void appendPlain(bookRichEdit* view, const CString& text) {
    plainAtEnd(view);
    view->GetRichEditCtrl().ReplaceSel(text, FALSE);
}

}  // namespace

std::vector<LONG> quillardbookReport::reportCatalogueIds() {
    std::vector<LONG> ids;
    for (const Report& r : kCatalogue) ids.push_back(r.id);
    return ids;
}

// ---------------------------------------------------------------- dates

BOOL quillardbookReport::reportGetDates(CTime* from, CTime* to) {
    const LONG id = lReportID;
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
    reportSupplyTitlePreProcess(first, lReportID, t.noView);
    dShareAllocation = 0.0;

    const LONG places = pMfcSQL ? static_cast<LONG>(pMfcSQL->uDecimalPlaces) : 2;
    LONG columns = 0;
    LONG sum = 0;
    for (STR_BINDING* b = first; b; b = b->pNext, ++columns) {
        _bookReportColumn* c = reportColumn(columns);
        if (!c) continue;
        c->bWrap = 1;
        c->bTotal = 1;
        c->bCurrency = 0;
        // A report's short dates and titles are its own.
        c->lDateStyle = 0;
        c->pszTitle = nullptr;
        c->lWidth = c->lFirstWidth = b->siDisplaySize;
        c->lDecimalPlaces = places;
        if (pMfcSQL) pMfcSQL->doubleTotals[columns].lDecimalPlaces = places;
        sum += c->lWidth + 1;
    }
    for (LONG c = 0; c < std::min(columns, BOOKREPORT_COLUMNS); ++c)
        reportColumns[c].dShare = sum > 0 ? static_cast<double>(reportColumns[c].lWidth) / sum : 0.0;
    reportLineDestroy();

    if (columns > 0) {
        LONG excess = 0;
        if (view) {
            excess = measureLineWidth(sum);
            t.adjust = excess > 0 ? 1 : 0;
        }
        reportSupplyTitleReportTitle(t);
        reportSupplyTitleGeneral(t, static_cast<ULONG>(columns));
        reportSupplyTitleAdjust(t, static_cast<ULONG>(columns), excess);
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
        const int unit = MulDiv(static_cast<int>(view->bookEditGetFontSize()) * 10, dc->GetDeviceCaps(LOGPIXELSX), 72);
        if (unit > 0) {
            lLineWidth = printable / unit;
            excess = sum - lLineWidth;
        }
    }
    view->ReleaseDC(dc);
    return excess;
}

void quillardbookReport::putDateLine(const _ReportTitle& t) {
    const Report* r = findReport(t.reportID);
    if (!r || r->date == DateLine::None) return;
    CTime from, to;
    // A report without dates has no date line.
    if (!reportGetDates(&from, &to)) return;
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
    const bool engineTitles = pMfcSQL && pMfcSQL->bWantTitles && pMfcSQL->bOutputTitles;
    const TitleWalk walk = t.wantTitles && engineTitles ? TitleWalk::Write : TitleWalk::LastName;
    LONG extraLines = 0, position = 0;
    strTitleLine = walkTitle(first, hstmt, walk, &extraLines, &position);
    if (!t.noView) reportLineCreate(extraLines, position, TRUE);
}

CString quillardbookReport::walkTitle(STR_BINDING* first, void* hstmt, TitleWalk walk, LONG* extraLines,
                                      LONG* position) {
    CString line;
    LONG i = 0;
    for (STR_BINDING* b = first; b; b = b->pNext, ++i) {
        CString name = pMfcSQL ? pMfcSQL->MfcSQLColumnName(hstmt, i) : CString();
        const SHORT display = b->siDisplaySize;
        if (_bookReportColumn* c = reportColumn(i)) {
            if (c->lFirstWidth == 0) c->lWidth = 0;
            if (c->bWrap && display > c->lWidth) {
                const LONG more = static_cast<LONG>(display / (c->lWidth + 1.0)) - 1;
                if (more > *extraLines) *extraLines += more;
                b->siDisplaySize = static_cast<SHORT>(c->lWidth);
                name = name.Left(c->lWidth);
            }
            c->pszRest = nullptr;
            c->lRestLength = 0;
            c->lStart = *position;
            *position += c->lWidth + 1;
        }
        if (walk != TitleWalk::LastName && pMfcSQL) {
            if (walk == TitleWalk::Write) pMfcSQL->MfcSQLOutputTitle(name.GetBuffer(), b, i);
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
    const Report* r = findReport(id);
    t.title = r ? r->title : "";
    if (r && r->date != DateLine::None) t.wantDate = 1;
    if (reportid::isLabels(id)) {
        t.wantTitles = 0;
        t.adjust = 0;
    }
    if ((id == reportid::LeasesSummary || id == reportid::CurrentLeasesSummary) && pMfcSQL)
        pMfcSQL->MfcSQLWantTotals(FALSE);
    if (reportid::isLabels(id) || id == reportid::OrderBalances) reportSetLabel(0);
    if (isLayoutReport(id)) layoutRunStart();

    switch (id) {
        case reportid::VolumeDeliveries: {
            const auto* v = static_cast<const _ReportIDVolumes*>(pReportParm);
            t.title = "\r\n";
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
            if (!address) return 0;
            reportGetLabelAssess(user);
            return reportGetLabelCOAssess(user, 0);
        }
        default:
            return 0;
    }
}
