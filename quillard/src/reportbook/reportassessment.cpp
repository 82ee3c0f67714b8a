// The "Assessments/Billing" page's runs: for each report id the statements
// built from the holder and its record and run through the page's writer in
// the frame the report pages share (the writer attached and reset, every
// switch of the engine and the runner's parameter put back, the request
// answered); and the invoices printed from the result page.
#include <string>

#include "report/reportcolumns.h"
#include "report/reportview.h"
#include "bookpageassessment.h"
#include "brastow/bookmfcsql.h"
#include "brastow/booknumber.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "brastow/booksql.h"
#include "platform/number.h"
#include "quillard/quillard.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportcatalogue.h"
#include "quillard/reportids.h"
#include "reportframe.h"
#include "quillard/kestranelistusers.h"

namespace reportid = quillard::reportid;
namespace assessmentbilling = quillard::reportcolumns::assessmentbilling;

namespace frame = quillard::reportframe;

namespace {

using brastow::numberText;

// "NonZeroBalancesOnly" (default on) read with the number grammar.
bool nonZeroBalancesOnly() {
    double value = 0.0;
    return plat::parseNumber(QuillardApp.getProfileString("NonZeroBalancesOnly", "1").str(), &value) && value != 0.0;
}

CString holder(LONG userID) {
    return userID > 0 ? "where a.userID = " + numberText(userID) + " and b.userID = a.userID "
                      : CString("where b.userID = a.userID ");
}

// Report 112 (columns: reportcolumns.h, assessmentbilling): the holder's bills of real taxes; for every holder only the
// open ones while "NonZeroBalancesOnly" is on.
CString assessmentBilling(LONG userID) {
    CString sql =
        "select a.userID, a.addr_ln_2 as Name, c.name as AssessEntity, b.waterShares as Shares, b.waterAssessment as "
        "Assessment, d.dateDue as DueDate, d.waterbillPayment as LastPaymnt, d.waterbillBalance as Balance from users "
        "a, WaterAssessmentInd b, WaterTax c, WaterBill d " +
        holder(userID) +
        "and c.watertaxID = b.watertaxID and d.waterassessmentindID = b.waterassessmentindID and d.watertaxID = "
        "b.watertaxID ";
    if (userID <= 0 && nonZeroBalancesOnly()) sql += "and d.waterbillBalance <> 0.0 ";
    return sql + "order by " KESTRANE_NAME_ORDER("a.") ", a.userID, c.name, b.waterassessmentindID, d.waterbillID;";
}

// Report 120 (columns: reportcolumns.h, orderbilling): the holder's order bills of real rates.
CString orderBilling(LONG userID, bool nonZeroOnly) {
    CString sql =
        "select a.userID, c.watersourcetypeID, c.watersharecategoryID, a.addr_ln_2 as Name, a.addr_ln_2 as Source, "
        "b.UoM as UoM, b.bill as UoMBill, b.dateDue as DueDate, b.lastpayment as LastPaymnt, b.balance as Balance "
        "from users a, OrderBill b, OrderBillRate c, WaterSourceType d, WaterSource e, WaterType f " +
        holder(userID) +
        "and c.orderbillrateID = b.orderbillrateID and d.watersourcetypeID = c.watersourcetypeID and e.watersourceID "
        "= d.watersourceID and f.waterTypeID = d.watertypeID ";
    if (userID <= 0 && nonZeroOnly && nonZeroBalancesOnly()) sql += "and b.balance <> 0.0 ";
    return sql +
           "order by " KESTRANE_NAME_ORDER("a.") ", a.userID, e.name, f.name, c.watersourcetypeID, "
           "c.watersharecategoryID, b.dateDue, b.orderbillID;";
}

// Report 110 (columns: reportcolumns.h, company): the taxes without entities,
// then the entity assessments.
const char* const kGlobalAssessments =
    "select b.name as AssessEntity, b.tax as Amount, a.watertaxentityID, a.watertaxentityID, b.name as AllocEntity, "
    "100.00 as Prcnt, a.waterShares as AllocAmt, a.waterShares as Shares, a.perShare as PerShare, a.waterShares as "
    "Billable from WaterAssessment a, WaterTax b where a.bIsGlobal = TRUE and b.watertaxID = a.watertaxentityID "
    "order by b.name, a.waterassessmentID;";

const char* const kEntityAssessments =
    "select a.name as AssessEntity, a.tax as Amount, b.watertaxentityID, b.watertaxID, a.name as AllocEntity, "
    "b.taxPercent as Prcnt, d.waterShares as AllocAmt, d.waterShares as Shares, d.perShare as PerShare, "
    "d.waterShares as Billable from WaterTax a, WaterTaxEntity b, WaterSourceType c, WaterAssessment d where "
    "b.watertaxID = a.watertaxID and c.watersourcetypeID = b.watersourcetypeID and d.watertaxentityID = "
    "b.watertaxentityID and d.bIsGlobal = FALSE order by a.name, b.watertaxentityID, d.waterassessmentID;";

// Report 111 (columns: reportcolumns.h, userassessments).
const char* const kUserAssessments =
    "select a.userID, a.nameL as Last, a.nameF as First, a.nameM as M, c.name as AssessEntity, b.waterShares as "
    "Shares, b.waterAssessment as Assessment from users a, WaterAssessmentInd b, WaterTax c where b.userID = "
    "a.userID and ( c.watertaxID = b.watertaxID  ) order by " KESTRANE_NAME_ORDER("a.") ", a.userID, c.name, "
    "b.waterassessmentindID;";

// Reports 124 and 125 (columns: reportcolumns.h, billinghistory).
CString waterBillHistory(LONG userID) {
    return "select a.waterbillhistID, a.waterbillID, c.watertaxID, d.addr_ln_2 as AssessEntity, a.waterbillPayment as "
           "Payment, a.waterbillBalance as Balance, a.paymentMethod as Method, a.updt_dt as TransDate from "
           "WaterBillHist a, WaterBill b, WaterAssessmentInd c, users d where b.waterbillID = a.waterbillID and "
           "c.waterassessmentindID = b.waterassessmentindID and c.userID = " +
           numberText(userID) + " and d.userID = c.userID order by a.updt_dt, a.waterbillhistID;";
}

CString orderBillHistory(LONG userID) {
    return "select a.orderbillhistID, a.orderbillID, b.orderbillrateID, c.addr_ln_2 as Source, a.lastpayment as "
           "Payment, a.balance as Balance, a.paymentMethod as Method, a.updt_dt as TransDate from OrderBillHist a, "
           "OrderBill b, users c where b.orderbillID = a.orderbillID and b.userID = " +
           numberText(userID) + " and c.userID = b.userID order by a.updt_dt, a.orderbillhistID;";
}

// A record of a run over one holder or every holder.
void billingRecord(_ReportIDAssessBilling& r, LONG userID) {
    for (double& a : r.amounts) a = 0.0;
    r.first = r.second = r.firstPending = 1;
    r.fourth = 0;
    r.sectionLine = 0;
    r.oneHolder = userID > 0 ? 1 : 0;
    r.userID = userID > 0 ? userID : -1;
}

}  // namespace

// ---- the statements

CString bookpageAssessment::reportStatement(LONG id, LONG userID) {
    switch (id) {
        case reportid::CompanyAssessments:
            return CString(kGlobalAssessments) + " " + kEntityAssessments;
        case reportid::UserAssessments:
            return kUserAssessments;
        case reportid::AssessmentBilling:
            return assessmentBilling(userID);
        case reportid::OrderBilling:
            return orderBilling(userID, true);
        case reportid::AssessmentBillingHistory:
            return waterBillHistory(userID);
        case reportid::OrderBillingHistory:
            return orderBillHistory(userID);
        default:
            return CString();
    }
}

// ---- the executor

LONG bookpageAssessment::bookpageReportExecReport(LONG id, LONG userID, void* record) {
    // 125, the order bills' payment history, runs inside 124's run (when its
    // box is checked), never on its own.
    namespace reports = quillard::reports;
    const bool served =
        reports::runs(id, reports::kAssessments) && (record || !reports::readsRecord(id, reports::kAssessments));
    return execReport(id, served, [&](frame::RunFrame&, LONG* rows) -> LONG {
        bookMfcSQL* e = engine();
        m_pReport->reportBillingStart();
        switch (id) {
            case reportid::CompanyAssessments:
                return runCompany(record, rows);
            case reportid::UserAssessments: {
                auto& r = *static_cast<_ReportIDAssessUser*>(record);
                r = _ReportIDAssessUser{};
                r.userID = -1;
                r.first = r.second = 1;
                m_pReport->reportSetParm(record);
                m_pReport->reportExecFromSQL(reportStatement(id, userID), rows);
                return S_OK;
            }
            case reportid::AssessmentBilling:
                billingRecord(*static_cast<_ReportIDAssessBilling*>(record), userID);
                e->bTotalsAtEnd = FALSE;
                m_pReport->reportSetParm(record);
                m_pReport->reportExecFromSQL(reportStatement(id, userID), rows);
                e->bTotalsAtEnd = TRUE;
                e->MfcSQLSupplyTotals(rows);
                return S_OK;
            case reportid::OrderBilling:
                billingRecord(*static_cast<_ReportIDAssessBilling*>(record), userID);
                m_pReport->reportSetParm(record);
                return m_pReport->reportExecFromSQL(reportStatement(id, userID), rows);
            case reportid::AssessmentBillingHistory:
                return runBillingHistory(userID, record, rows);
            default:
                return S_OK;
        }
    });
}

LONG bookpageAssessment::bookpageReportExecReport(LONG, LONG) { return refuseReport(); }

LONG bookpageAssessment::runCompany(void* record, LONG* rows) {
    bookMfcSQL* e = engine();
    auto& r = *static_cast<_ReportIDAssessCompany*>(record);
    r = _ReportIDAssessCompany{};
    r.sum = 1;
    r.global = 1;
    // The run frame keeps the other switches; this one is put back here.
    const bookMfcSQL::SwitchesKept kept(*e, {&bookMfcSQL::bTotalsClear});
    // The taxes without entities, with their totals.
    e->bWantTotals = TRUE;
    e->bTotalsAtEnd = FALSE;
    e->bWantSubTotals = FALSE;
    e->bTotalsClear = TRUE;
    e->bResultShow = FALSE;
    m_pReport->reportSetParm(record);
    m_pReport->reportExecFromSQL(kGlobalAssessments, rows);
    e->bWantTotals = e->bTotalsAtEnd = e->bWantSubTotals = TRUE;
    e->MfcSQLSupplyTotals(rows);
    // The entity assessments under them; their totals go on from the first
    // part, each entity group's titles come from the writer.
    r.global = 0;
    e->bWantTotals = TRUE;
    e->bTotalsAtEnd = FALSE;
    e->bWantSubTotals = FALSE;
    e->bTotalsClear = FALSE;
    e->bResultRecreate = FALSE;
    e->bWantTitles = FALSE;
    e->bResultShow = TRUE;
    m_pReport->reportSetParm(record);
    m_pReport->reportExecFromSQL(kEntityAssessments, rows);
    e->bWantTotals = e->bTotalsAtEnd = e->bWantSubTotals = TRUE;
    e->MfcSQLSupplySubTotalsSubTotals(rows);
    e->MfcSQLSupplyTotals(rows);
    return S_OK;
}

LONG bookpageAssessment::runBillingHistory(LONG userID, void* record, LONG* rows) {
    bookMfcSQL* e = engine();
    auto& r = *static_cast<_ReportIDBillingHist*>(record);
    const bool orders = m_hDlg && IsDlgButtonChecked(m_hDlg, kIncludeOrderBilling) == BST_CHECKED;
    if (orders) e->bResultShow = FALSE;
    r.waterBill = 1;
    m_pReport->reportSetParm(record);
    m_pReport->reportExecFromSQL(reportStatement(reportid::AssessmentBillingHistory, userID), rows);
    if (orders) {
        // The order-bill history follows in the same output.
        e->bResultShow = TRUE;
        e->bResultRecreate = FALSE;
        r.waterBill = 0;
        m_pReport->reportSetCurrReportID(reportid::OrderBillingHistory);
        m_pReport->reportSetParm(record);
        m_pReport->reportExecFromSQL(reportStatement(reportid::OrderBillingHistory, userID), rows);
    }
    return S_OK;
}

LONG bookpageAssessment::billingSection(LONG id, LONG userID, CTime from, CTime to) {
    if (id != reportid::AssessmentBilling && id != reportid::OrderBilling) return E_UNEXPECTED;
    _ReportIDAssessBilling record;
    record.from = from;
    record.to = to;
    return bookpageReportExecReport(id, userID, &record);
}

// ---- invoices

LONG bookpageAssessment::WaterBillingPrint(HWND, LONG userID, int directPrint) {
    bookMfcSQL* e = engine();
    if (!m_pReport || !e) return E_UNEXPECTED;
    _ReportIDAssessBilling record;
    billingRecord(record, userID);
    record.userID = userID;
    reportRange(&record.from, &record.to);
    // A run the user follows and may cancel, as every report of the book.
    const LONG hr =
        frame::watchedReport(m_pBook, e, m_pReport.get(), reportid::AssessmentBilling, [&](frame::RunFrame&) {
            m_pReport->reportBillingStart();
            e->bWantDate = TRUE;
            e->bWantLetterHead = TRUE;
            // The invoice's totals lines, whatever the result page last applied.
            e->bWantTotals = TRUE;
            e->bResultShow = m_bIncludeOrderBilling ? FALSE : TRUE;
            m_pReport->reportSetParm(&record);
            e->bTotalsAtEnd = FALSE;
            LONG rows = 0;
            const LONG bill = m_pReport->reportExecFromSQL(assessmentBilling(userID), &rows);
            // The balance owed: what was assessed less what was paid.
            e->doubleTotals[assessmentbilling::Balance].dTotal = e->doubleTotals[assessmentbilling::Assessment].dTotal -
                                                                 e->doubleTotals[assessmentbilling::LastPayment].dTotal;
            e->bTotalsAtEnd = TRUE;
            e->MfcSQLSupplyTotals(&rows);
            m_pReport->reportSetParm(nullptr);
            if (bill == S_OK && m_bIncludeOrderBilling) {
                // The UoM order bill on the same page, after an empty line pair.
                e->bResultRecreate = FALSE;
                e->bResultShow = TRUE;
                if (bookRichEdit* view = resultView(); view && view->GetSafeHwnd()) {
                    quillard::reportview::plainAtEnd(view);
                    view->GetRichEditCtrl().ReplaceSel("\r\n\r\n", FALSE);
                }
                _ReportIDAssessBilling orders;
                orders.from = record.from;
                orders.to = record.to;
                bookpageReportExecReport(reportid::OrderBilling, userID, &orders);
            }
            return bill;
        });
    // An invoice whose report failed or was cancelled is not printed.
    if (FAILED(hr)) return hr;
    return printResult(directPrint);
}

LONG bookpageAssessment::WaterOrderBillingPrint(HWND, LONG userID, int directPrint) {
    bookMfcSQL* e = engine();
    if (!m_pReport || !e) return E_UNEXPECTED;
    _ReportIDAssessBilling record;
    billingRecord(record, userID);
    reportRange(&record.from, &record.to);
    record.oneHolder = 1;
    {
        frame::RunFrame run(e, m_pReport.get(), reportid::OrderBilling);
        m_pReport->reportBillingStart();
        // The invoice on a page of its own.
        e->bResultRecreate = TRUE;
        e->bWantDate = TRUE;
        e->bWantLetterHead = TRUE;
        m_pReport->reportSetParm(&record);
        LONG rows = 0;
        m_pReport->reportExecFromSQL(orderBilling(userID, false), &rows);
    }
    return printResult(directPrint);
}

LONG bookpageAssessment::printResult(int directPrint) {
    auto* console = dynamic_cast<BookSQL*>(m_pBook);
    if (!console || !console->pPageRslt) return S_OK;
    // The view as the run left it (a new result page has a new view).
    if (bookRichEdit* view = resultView()) view->bookEditDirectPrint(directPrint ? TRUE : FALSE);
    return console->pPageRslt->bookpagePrint();
}
