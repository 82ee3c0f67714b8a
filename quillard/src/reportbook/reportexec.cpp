// The "Reports" page's reports built in code: for each id its statement
// (reportselects.cpp), its record handed to the writer, the engine's
// switches while it runs and the totals lines after it. The run frame
// (reportruns.cpp) attaches the writer before and puts every switch and the
// writer's parameter back afterwards; which ids are built here, and which of
// them read their record, the reports' table says (quillard/reportcatalogue.h).
#include "bookpagesqlreport.h"
#include "brastow/bookmfcsql.h"
#include "platform/winapi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportcatalogue.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "reportframe.h"

namespace reportid = quillard::reportid;

namespace {

CTime dayOf(const CTime& t) { return CTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0); }

// The engine's totals, sub-totals and closing-totals switches.
void totals(bookMfcSQL& e, BOOL on, BOOL sub, BOOL atEnd) {
    e.bWantTotals = on;
    e.bWantSubTotals = sub;
    e.bTotalsAtEnd = atEnd;
}

// After a run that groups: the sub-totals of the last group and the totals.
void groupTotals(bookMfcSQL& e, LONG* rows) {
    totals(e, TRUE, TRUE, TRUE);
    e.MfcSQLSupplySubTotalsSubTotals(rows);
    e.MfcSQLSupplyTotals(rows);
}

}  // namespace

bool bookpageSQLReport::reportBuiltInCode(LONG id) {
    return quillard::reports::runs(id, quillard::reports::kReportsCode);
}

LONG bookpageSQLReport::reportExecBuilt(LONG id, void* parm, LONG* rows) {
    if (!parm && quillard::reports::readsRecord(id, quillard::reports::kReportsCode)) return E_UNEXPECTED;
    bookMfcSQL& e = *engine();
    quillardbookReport& w = *m_pReport;
    if (id == reportid::VolumeDeliveries) return reportExecVolumes(static_cast<_ReportIDVolumes*>(parm), rows);
    const CString sql = reportStatement(id, parm);
    if (sql.IsEmpty()) return E_UNEXPECTED;  // a report that needs its record got none
    auto run = [&](void* record) {
        w.reportSetParm(record);
        return w.reportExecFromSQL(sql, rows);
    };
    LONG hr = S_OK;
    switch (id) {
        case reportid::SourceTypeInventory:
        case reportid::SourceInventory:
        case reportid::TypeInventory: {
            auto* r = static_cast<_ReportIDWaterSourceType*>(parm);
            r->resetTotals = 1;
            if (r->dates) r->dates->firstRow = 1;
            e.bWantTotals = TRUE;
            e.bTotalsAtEnd = TRUE;
            hr = run(r);
            if (FAILED(hr)) return hr;
            // The writer's share and inventory totals, when it kept them,
            // stand for the first statement's PrimShares and Inventory
            // columns; else the engine's own sums do.
            const int shares = r->asUser ? 7 : 6;
            if (r->shareTotal != 0.0 || r->inventoryTotal != 0.0) {
                e.doubleTotals[shares].dTotal = r->shareTotal;
                e.doubleTotals[shares + 1].dTotal = r->inventoryTotal;
            }
            e.MfcSQLSupplyTotals(rows);
            return hr;
        }
        case reportid::UserOrders:
            static_cast<_ReportIDOrderWeekUsers*>(parm)->firstRow = 1;
            [[fallthrough]];
        case reportid::SourceTypeOrders:
        case reportid::SourceOrders:
        case reportid::TypeOrders: {
            {
                // The engine's totals line after the run, as the switches were.
                const bookMfcSQL::SwitchesKept kept(e, {&bookMfcSQL::bWantTotals, &bookMfcSQL::bTotalsAtEnd});
                e.bWantTotals = FALSE;
                e.bTotalsAtEnd = FALSE;
                hr = run(parm);
            }
            if (SUCCEEDED(hr)) e.MfcSQLSupplyTotals(rows);
            return hr;
        }
        case reportid::OrderBalances:
        case reportid::OrderSchedules:
        case reportid::ChronologicalSchedules:
        case reportid::GateOrders: {
            if (id == reportid::OrderBalances) static_cast<_ReportIDOrderBalance*>(parm)->firstRow = 1;
            if (id == reportid::OrderSchedules || id == reportid::ChronologicalSchedules)
                static_cast<_ReportIDSchedule*>(parm)->firstRow = 1;
            if (id == reportid::GateOrders) static_cast<_ReportIDGateOrder*>(parm)->firstRow = 1;
            totals(e, TRUE, TRUE, FALSE);
            hr = run(parm);
            if (FAILED(hr)) return hr;
            if (id != reportid::GateOrders) e.bWantTitles = TRUE;
            groupTotals(e, rows);
            return hr;
        }
        case reportid::SourceTypeUserOrders:
        case reportid::SourceUserOrders: {
            auto* r = static_cast<_ReportIDUserOrderTotalsSource*>(parm);
            r->bySource = id == reportid::SourceUserOrders ? 1 : 0;
            r->firstRow = 1;
            e.bWantTotals = FALSE;
            e.bTotalsAtEnd = FALSE;
            hr = run(r);
            if (FAILED(hr)) return hr;
            e.bWantTotals = TRUE;
            e.bTotalsAtEnd = TRUE;
            e.MfcSQLSupplyTotals(rows);
            return hr;
        }
        case reportid::LeasesSummary:
            totals(e, TRUE, TRUE, TRUE);
            return run(nullptr);
        case reportid::LeasesInventory:
        case reportid::CurrentLeasesSummary:
            return run(nullptr);
        case reportid::UserOrdersItemized:
        case reportid::SourceTypeShares:
        case reportid::SourceShares:
        case reportid::TypeShares:
        case reportid::SourceTypePrimaryShares:
        case reportid::SourcePrimaryShares:
        case reportid::TypePrimaryShares:
            return run(parm);
        case reportid::InventoryThreshold:
            totals(e, TRUE, FALSE, TRUE);
            return run(parm);
        case reportid::Certificates:
        case reportid::CertificateInventory:
        case reportid::CertificateOrders: {
            auto* r = static_cast<_ReportIDCertificate*>(parm);
            if (r) r->firstRow = 1;
            if (id == reportid::Certificates) e.bResultRecreate = TRUE;
            e.bResultShow = TRUE;
            totals(e, TRUE, TRUE, FALSE);
            hr = run(r);
            if (FAILED(hr)) return hr;
            groupTotals(e, rows);
            return hr;
        }
        case reportid::UsageProjection:
            e.bResultShow = TRUE;
            return run(parm);
        default:
            return E_UNEXPECTED;
    }
}

LONG bookpageSQLReport::reportExecVolumes(_ReportIDVolumes* r, LONG* rows) {
    if (!r) return E_UNEXPECTED;
    bookMfcSQL& e = *engine();
    quillardbookReport& w = *m_pReport;
    const CTime from = dayOf(r->from), to = dayOf(r->to);
    // The deliveries are counted over the same days the sections list.
    LONG sources = 0, sourceTypes = 0;
    if (m_pDatabase) m_pDatabase->volumesSourceCountReport(&from, &to, &sources, &sourceTypes);
    r->sourceDeliveries = sources;
    r->sourceTypeDeliveries = sourceTypes;

    LONG hr = S_OK;
    auto section = [&](const CString& sql) {
        w.reportSetParm(r);
        hr = w.reportExecFromSQL(sql, rows);
        if (FAILED(hr)) return;
        constexpr LONG kVolume = 5, kOrders = 6, kUnused = 7, kPercent = 8;
        const double carried = r->carriedOrders;
        LONG counter = -1;
        e.doubleTotals[kOrders].dSubTotal += carried;
        e.doubleTotals[kUnused].dSubTotal -= carried;
        e.doubleTotals[kPercent].bNoTotal = TRUE;
        w.MfcSQLSupplyTotalsVol(&counter, 1);
        for (LONG c : {kVolume, kOrders, kUnused}) e.doubleTotals[c].dSubTotal = 0.0;
        // The section's totals: the writer's when it kept them in the
        // record, else the engine's own sums of the section.
        r->orderTotal += carried;
        r->unusedTotal -= carried;
        if (r->volumeTotal != 0.0 || r->orderTotal != 0.0 || r->unusedTotal != 0.0) {
            e.doubleTotals[kVolume].dTotal = r->volumeTotal;
            e.doubleTotals[kOrders].dTotal = r->orderTotal;
            e.doubleTotals[kUnused].dTotal = r->unusedTotal;
        }
        w.MfcSQLSupplyTotalsVol(&counter, 0);
        for (LONG c : {kVolume, kOrders, kUnused}) e.doubleTotals[c].dTotal = 0.0;
    };
    auto clear = [&] {
        r->volumeTotal = r->orderTotal = r->unusedTotal = 0.0;
        r->section = 1;
    };

    clear();
    e.bTotalsAtEnd = FALSE;
    e.bResultRecreate = TRUE;
    if (sourceTypes > 0) e.bResultShow = FALSE;
    if (sources > 0) section(reportVolumeSQL(1, from, to));
    if (FAILED(hr)) return hr;

    clear();
    r->carriedOrders = 0.0;
    e.bTotalsAtEnd = FALSE;
    if (sources > 0) e.bResultRecreate = FALSE;
    e.bResultShow = TRUE;
    if (r->carried) r->carried->Reset();
    if (sourceTypes > 0) section(reportVolumeSQL(2, from, to));
    if (FAILED(hr)) return hr;

    if (sources <= 0 && sourceTypes <= 0) {
        const CString text = "There are no volume deliveries posted for\ndate range : " + from.Format("%m/%d/%y") +
                             " - " + to.Format("%m/%d/%y");
        MessageBox(nullptr, text, "Volue Delivery", MB_OK);
    }
    return hr;
}
