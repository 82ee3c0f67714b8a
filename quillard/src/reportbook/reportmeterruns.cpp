// The "Meter Reports" page's runs: each report's statement built from its
// record, run through the page's writer in the frame the report pages share
// (the writer attached and reset, every switch of the engine put back, the
// request answered). The reports over every meter hold the engine's own
// closing lines back and end with the last meter's sub-totals and the totals.
#include <string>

#include "bookpagesqlreportmeter.h"
#include "brastow/bookmfcsql.h"
#include "brastow/booknumber.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportcatalogue.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "reportframe.h"
#include "quillard/kestranelistusers.h"

namespace reportid = quillard::reportid;

namespace frame = quillard::reportframe;

namespace {

using brastow::numberText;

bool isMeterReport(LONG id) { return quillard::reports::runs(id, quillard::reports::kMeterReports); }

// The gate of a report's record: above 0 names one meter.
LONG gateOf(LONG id, const void* record) {
    if (!record) return -1;
    if (id == reportid::MeterOrders || id == reportid::MeterOrdersDated)
        return static_cast<const _ReportIDMeterOrder*>(record)->gateID;
    return static_cast<const _ReportIDMeter*>(record)->gateID;
}

// Reports 127 and 128 (columns: reportcolumns.h, meterreadings).
const char* const kReadings =
    "select b.name as Meter, a.watermeterreadID, a.watermeterreading as MeterReading, a.waterUoMvolume as Volume, "
    "a.end_dt as EndDate, a.flags, b.name as Comment from WaterMeterReadings a, WaterGate b ";

// Reports 129 and 130 (columns: reportcolumns.h, meterorders).
const char* const kOrders =
    "select d.name as Meter, c.waterleaseID, c.inventoryID, c.userID, a.watermeterreading as Reading, "
    "a.waterUoMVolume as UoMVolume, c.end_dt as ReadDate, c.waterOrder, d.name as Source, d.name as User "
    "from watermeterreadings a, watermeterorder b, waterorder c, watergate d where b.watermeterreadID = "
    "a.watermeterreadID and c.waterorderID = b.waterorderID and d.watergateID = c.watergateID ";

// Reports 132 and 133 (columns: reportcolumns.h, meterbalance); `type` is the
// alias of the flags' marker column, which the select leaves NULL for the
// block to write (the driver reads and copies no text for it).
CString balance(const char* type) {
    return CString("select c.name as Meter, a.watermeterreadID, a.flags, null as ") + type +
           ", a.strt_dt as StartDt, a.end_dt as EndDt, a.watermeterreading as Reading, a.waterUoMvolume as "
           "UoMVolume, a.waterUoMvolume as Disbursed, ( a.waterUoMvolume - a.waterUoMvolume ) as Balance from "
           "watermeterreadings a, watergate c where c.watergateID = a.watergateID ";
}

}  // namespace

// ---- statements

bool bookpageSQLReportMeter::allMeters(LONG id, const void* record) {
    switch (id) {
        case reportid::MeterReadings:
        case reportid::MeterOrders:
        case reportid::MeterBalance:
            return true;
        // The range forms without a meter cover every meter too.
        case reportid::MeterReadingsDated:
        case reportid::MeterOrdersDated:
        case reportid::MeterBalanceDated:
            return gateOf(id, record) <= 0;
        default:
            return false;
    }
}

CString bookpageSQLReportMeter::meterStatement(kestraneCDatabase& d, LONG id, const void* record) {
    if (!isMeterReport(id) || !record) return CString();
    const LONG gate = gateOf(id, record);
    const CString oneMeter = gate > 0 ? "and a.watergateID = " + numberText(gate) + " " : CString();
    CTime from, to;
    if (id == reportid::MeterOrders || id == reportid::MeterOrdersDated) {
        const auto* r = static_cast<const _ReportIDMeterOrder*>(record);
        from = r->from;
        to = r->to;
    } else {
        const auto* r = static_cast<const _ReportIDMeter*>(record);
        from = r->from;
        to = r->to;
    }
    switch (id) {
        case reportid::MeterReadings:
            return CString(kReadings) +
                   "where b.watergateID = a.watergateID order by b.name, a.end_dt, a.watermeterreadID;";
        case reportid::MeterReadingsDated:
            return CString(kReadings) + "where b.waterGateID = a.waterGateID  and " +
                   d.GetDateSQLWHEREDateOverlapA(from, to) + " " + oneMeter +
                   "order by b.name, a.end_dt, a.watermeterreadID;";
        case reportid::MeterOrders:
            return CString(kOrders) + "order by d.name, a.end_dt, c.end_dt, c.waterorderID; ";
        case reportid::MeterOrdersDated:
            // One meter: its orders as they ended; every meter: by meter first.
            return CString(kOrders) + " and " + d.GetDateSQLWHEREDateOverlapA(from, to) + " " + oneMeter +
                   (gate > 0 ? "order by c.end_dt, c.waterorderID; "
                             : "order by d.name, a.end_dt, c.end_dt, c.waterorderID; ");
        case reportid::MeterUsers:
            if (gate <= 0) return CString();
            return "select b.nameL as Last, b.nameF as First, b.nameM as Middle, c.name as Meter from WaterGateUser a, "
                   "users b, WaterGate c where b.userID = a.userID " +
                   oneMeter +
                   "and c.watergateID = a.watergateID order by c.name, " KESTRANE_NAME_ORDER("b.") ", b.userID;";
        case reportid::MeterBalance:
            return balance("_____") + "order by c.name, a.end_dt, a.watermeterreadID;";
        case reportid::MeterBalanceDated:
            return balance("Type") + oneMeter + " AND " + d.GetDateSQLWHEREDateOverlapA(from, to) + " " +
                   "order by c.name, a.end_dt, a.watermeterreadID;";
        default:
            return CString();
    }
}

// ---- the executor

LONG bookpageSQLReportMeter::bookpageReportExecReport(LONG id, void* record) {
    const bool meter = isMeterReport(id) &&
                       (record || !quillard::reports::readsRecord(id, quillard::reports::kMeterReports)) && engine() &&
                       m_pDatabase;
    // "User" names one meter; without one nothing runs, and that is no failure.
    const CString sql = meter ? meterStatement(*m_pDatabase, id, record) : CString();
    return execReport(
        id, !sql.IsEmpty(),
        [&](frame::RunFrame&, LONG* rows) {
            frame::Runs runs(engine(), m_pReport.get(), rows);
            if (allMeters(id, record))
                runs.withClosingTotals(sql, record);
            else
                runs.plain(sql, record);
            return runs.result;
        },
        meter ? S_OK : E_UNEXPECTED);
}

LONG bookpageSQLReportMeter::bookpageReportExecReport(LONG) { return refuseReport(); }
