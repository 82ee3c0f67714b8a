// The "User Reports" page's runs: for each report id the statements built
// from its record and run through the page's writer, in the frame the report
// pages share (the writer attached and reset, every switch of the engine and
// the runner's parameter put back, the request answered).
//
// Three kinds of run: plain; with closing sub-totals (the engine's own
// closing lines held back, then one sub-totals and one totals line after the
// last row); appended (the output follows the text already on the result
// page).
#include <string>
#include <utility>

#include "report/statementqueries.h"
#include "report/reportview.h"
#include "bookpageassessment.h"
#include "bookpagesqlreport.h"
#include "bookpagesqlreportuser.h"
#include "brastow/bookmfcsql.h"
#include "brastow/booknumber.h"
#include "brastow/bookrichedit.h"
#include "brastow/booksql.h"
#include "brastow/bookpagesqlrslt.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillardbookreport.h"
#include "quillard/quillardreport.h"
#include "quillard/reportcatalogue.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "reportframe.h"
#include "quillard/kestranelistusers.h"

namespace reportid = quillard::reportid;

namespace frame = quillard::reportframe;

namespace {

using brastow::numberText;

// The reports of the page, and those that read their record: the reports' table's.
bool served(LONG id) { return quillard::reports::runs(id, quillard::reports::kUserReports); }
bool readsRecord(LONG id) { return quillard::reports::readsRecord(id, quillard::reports::kUserReports); }

using frame::Runs;

// ---- the certificate reports

// Report 138 (columns: reportcolumns.h, certificates).
CString certificates(const _ReportIDCertificate& r, LONG userID, bool single) {
    return bookpageSQLReport::certificateList(userID, single ? r.certificateID : 0);
}

// Report 142 (columns: reportcolumns.h, certificatecomments).
CString certificateComments(LONG userID) {
    return "select a.certificateName, b.certificatecomment from watercertificate a,watercertificatecomment b where "
           "b.watercertificateID = a.watercertificateID and a.userIDTo = " +
           numberText(userID) + " order by a.certificateName, a.watercertificateID, b.seq;";
}

// Report 139 (columns: reportcolumns.h, certificateinventory).
CString certificateInventory(LONG userID) {
    CString sql =
        "select b.watercertificateinventoryID, c.addr_ln_2 as Name, a.certificateName as ID, c.addr_ln_2 as Source, "
        "d.waterShares as Shares, d.waterAcreFt as Inventory from watercertificate a, watercertificateinventory b, "
        "users c, watertypeuser d where b.watercertificateID = a.watercertificateID and c.userID = a.userIDTo ";
    if (userID > 0) sql += "and a.userIDTo = " + numberText(userID) + " ";
    return sql +
           "and d.watertypeuserID = b.watertypeuserID order by " KESTRANE_NAME_ORDER("c.") ", a.userIDTo, "
           "a.certificateName, a.dtTo, b.watercertificateinventoryID;";
}

// Report 140 (columns: reportcolumns.h, certificateorders).
CString certificateOrders(LONG userID) {
    CString sql =
        "select b.watercertificateinventoryID, e.waterorderID, c.addr_ln_2 as Name, a.certificateName as ID, "
        "c.addr_ln_2 as Source, e.waterOrder as Orders, e.strt_dt as Start, e.end_dt as End from watercertificate a, "
        "watercertificateinventory b, users c, watertypeuser d, waterorder e where b.watercertificateID = "
        "a.watercertificateID and c.userID = a.userIDTo ";
    if (userID > 0) sql += "and a.userIDTo = " + numberText(userID) + " ";
    return sql +
           "and d.watertypeuserID = b.watertypeuserID and e.userID = d.watertypeuserID order by " KESTRANE_NAME_ORDER(
               "c.") ", a.userIDTo, e.strt_dt, e.end_dt, a.certificateName, b.watercertificateinventoryID, "
           "e.waterorderID;";
}

// Report 141 (columns: reportcolumns.h, certificatehistory).
CString certificateHistory(LONG userID) {
    CString sql =
        "select a.watercertificateID, b.watercertificatehist, c.addr_ln_2 as Name, b.certificateName as ID, "
        "c.addr_ln_2 as Source, b.amtShares as Shares, b.dtTo as DateOf from watercertificate a, watercertificatehist "
        "b, users c where b.watercertificateID = a.watercertificateID and c.userID = a.userIDTo ";
    if (userID > 0) sql += "and a.userIDTo = " + numberText(userID) + " ";
    return sql + "order by a.watercertificateID, b.updt_dt DESC, a.dtTo, " KESTRANE_NAME_ORDER(
                     "c.") ", b.watercertificatehist;";
}

// Report 145 (columns: reportcolumns.h, holdingcertificates).
CString holdingCertificates(LONG userID) {
    CString sql =
        "select a.userID, a.watersourcetypeID, a.watersharecategoryID, b.addr_ln_1 as Name, e.name as Source, c.name "
        "as Certificate from WaterTypeUser a, users b, Certificate c, WaterSourceType d, WaterSource e, WaterType f ";
    if (userID > 0)
        sql += "where a.userID = " + numberText(userID) + " and b.userID = a.userID ";
    else
        sql += "where b.userID = a.userID ";
    return sql +
           "and c.watertypeuserID = a.watertypeuserID and d.watersourcetypeID = a.watersourcetypeID and "
           "e.watersourceID = d.watersourceID and f.watertypeID = d.watertypeID order by " KESTRANE_NAME_ORDER(
               "b.") ", a.userID, e.name, c.name, c.certificateID;";
}

// Report 146 (columns: reportcolumns.h, leasecertificates).
CString leaseCertificates(LONG userID) {
    CString sql =
        "select g.userID, a.watersourcetypeID, a.watersharecategoryID, b.addr_ln_1 as Name, g.waterleaseID as LeaseID, "
        "e.name as Source, g.certificate as Certificate from WaterTypeUser a, users b, WaterSourceType d, WaterSource "
        "e, WaterType f, WaterLease g ";
    if (userID > 0)
        sql += "where g.userID = " + numberText(userID) + " and a.watertypeuserID = g.watertypeuserID ";
    else
        sql += "where a.watertypeuserID = g.watertypeuserID ";
    return sql +
           "and b.userID = g.userID and d.watersourcetypeID = a.watersourcetypeID and e.watersourceID = "
           "d.watersourceID and f.watertypeID = d.watertypeID and g.certificate is not null "
           "order by " KESTRANE_NAME_ORDER("b.") ", g.userID, e.name, g.certificate, g.waterleaseID;";
}

// ---- the user and date-range reports

// Report 54 (columns: reportcolumns.h, meterreadings).
CString meterReadings(kestraneCDatabase& d, const _ReportIDMeter& r) {
    CString sql =
        "select b.name as Meter, a.watermeterreadID, a.watermeterreading as MeterReading, a.waterUoMvolume as Volume, "
        "a.end_dt as EndDate, a.flags, b.name as Comment from WaterMeterReadings a, WaterGate b, WaterGateUser c where "
        "b.watergateID = a.watergateID and c.watergateID = a.watergateID ";
    // Only a chosen user's readings are listed: without one the report has
    // its titles and closing lines on a page of its own, and no row.
    if (r.userID > 0)
        sql += "and c.userID = " + numberText(r.userID) + " ";
    else
        sql += "and 1 = 0 ";
    return sql + " AND " + d.GetDateSQLWHEREDateOverlap(r.from, r.to) + " " +
           "order by b.name, a.end_dt, a.watermeterreadID;";
}

// An order is the user's (e) when it draws on a lease the user took, on one
// of the user's holdings, or on an extra inventory of either.
const char* const kOrderOfUser =
    " and ( ( c.waterleaseID > 0 and c.waterleaseID in ( select g.waterleaseID from WaterLease g, WaterTypeUser h "
    "where g.userID = e.userID and h.watertypeuserID = g.watertypeuserID ) ) or ( c.userID > 0 and c.userID in ( "
    "select m.watertypeuserID from WaterTypeUser m where m.watertypeuserID = c.userID and m.userID = e.userID ) ) or "
    "( c.inventoryID > 0 and ( c.inventoryID in ( select o.inventoryID from Inventory o, watertypeuser p where "
    "o.inventoryID = c.inventoryID and p.watertypeuserID = o.watertypeuserID and p.userID = e.userID ) or "
    "c.inventoryID in ( select q.inventoryID from Inventory q, waterlease r, watertypeuser s where q.inventoryID = "
    "c.inventoryID and r.waterleaseID = q.waterleaseID and r.userID = e.userID and s.watertypeuserID = "
    "r.watertypeuserID ) ) ) ) ";

// Report 130 (columns: reportcolumns.h, meterorders).
CString meterOrders(kestraneCDatabase& d, const _ReportIDMeterOrder& r) {
    const CString columns =
        "select d.name as Meter, c.waterleaseID, c.inventoryID, c.userID, a.watermeterreading as Reading, "
        "a.waterUoMVolume as UoMVolume, c.end_dt as ReadDate, c.waterOrder, d.name as Source, d.name as User ";
    const CString overlap = d.GetDateSQLWHEREDateOverlapA(r.from, r.to);
    if (r.userID > 0)
        return columns +
               "from watermeterreadings a, watermeterorder b, waterorder c, watergate d, users e where "
               "b.watermeterreadID = a.watermeterreadID and c.waterorderID = b.waterorderID and d.watergateID = "
               "c.watergateID  and " +
               overlap + " " + "and e.userID = " + numberText(r.userID) + kOrderOfUser +
               "order by d.name, c.end_dt, c.waterorderID; ";
    return columns +
           "from watermeterreadings a, watermeterorder b, waterorder c, watergate d where b.watermeterreadID = "
           "a.watermeterreadID and c.waterorderID = b.waterorderID and d.watergateID = c.watergateID  and " +
           overlap + " " + "order by d.name, a.end_dt, c.end_dt, c.waterorderID; ";
}

// Report 55 (columns: reportcolumns.h, transfers).
CString inventoryTransfers(const _ReportIDUser& r) {
    return "select distinct c.waterinventorytransferID as ID, c.watertypeuserID, c.waterleaseID, "
           "c.watertypeuserIDto, c.waterleaseIDto, a.addr_ln_2 as Transferor, a.addr_ln_2 as Transferee, "
           "c.watertransferinventory as TrnsfrUoM, a.addr_ln_2 as Source, c.transfer_dt as TrnsDate, c.certificate, "
           "c.reason " +
           transfersOf(r.userID);
}

// Report 144's order lines (columns: reportcolumns.h, accountstatus).
// The user's orders that start or end in the calendar year: drawn on a lease
// the user took, on one of the user's holdings, or on an extra inventory of
// either, of the source type c.
CString accountStatus(LONG userID, int year) {
    const CString y = numberText(year), user = numberText(userID);
    // Each (order, source type) pair once: the database goes from the
    // user's holdings, leases and extra inventories to their orders, never
    // through every order of the district for each source type. The tests
    // of -1 stay out of the plan (unary +): each branch reads the orders by a
    // key of the user's, never by a -1 most of them hold. PostgreSQL reads
    // "+column" as an expression and a join on a column nearly all -1 as
    // one reading every order per lease: "f1.waterleaseID > 0" (a lease's
    // key always is) lets it seek the few lease orders by their index.
    const CString own =
        "( select f1.waterorderID as waterorderID, h.watersourcetypeID as watersourcetypeID from WaterLease g, "
        "WaterTypeUser h, WaterOrder f1 where g.userID = " +
        user +
        " and h.watertypeuserID = g.watertypeuserID and f1.waterleaseID = g.waterleaseID and f1.waterleaseID > 0 and "
        "+f1.userID = -1 and "
        "+f1.inventoryID = -1 union select f2.waterorderID, m.watersourcetypeID from WaterTypeUser m, WaterOrder f2 "
        "where m.userID = " +
        user +
        " and f2.userID = m.watertypeuserID and +f2.waterleaseID = -1 and +f2.inventoryID = -1 union select "
        "f3.waterorderID, p.watersourcetypeID from WaterTypeUser p, Inventory o, WaterOrder f3 where p.userID = " +
        user +
        " and o.watertypeuserID = p.watertypeuserID and f3.inventoryID = o.inventoryID and +f3.waterleaseID = -1 and "
        "+f3.userID = -1 union select f4.waterorderID, s.watersourcetypeID from WaterLease r, WaterTypeUser s, "
        "Inventory q, WaterOrder f4 where r.userID = " +
        user +
        " and s.watertypeuserID = r.watertypeuserID and q.waterleaseID = r.waterleaseID and f4.inventoryID = "
        "q.inventoryID and +f4.waterleaseID = -1 and +f4.userID = -1 ) own";
    return "select  f.strt_dt as OrderStrt, f.end_dt as OrderEnd, f.watergateID, a.addr_ln_2 as Gate, f.waterorderID, "
           "a.addr_ln_2 as Reading, f.watersourcetypeID, f.watersharecategoryID, f.inventoryID as InvID, "
           "f.waterleaseID as LeaseID, d.name as Source, f.waterOrder as Orders, f.shareAllocation as Alloc, "
           "f.watersourcetypeID as STID, f.waterorderID as OrderID from users a, " +
           own + ", WaterOrder f, WaterSourceType c, WaterSource d, WaterType e where a.userID = " + user +
           " AND f.waterorderID = own.waterorderID AND c.watersourcetypeID = own.watersourcetypeID AND "
           "d.watersourceID = c.watersourceID AND e.waterTypeID = c.watertypeID and ( ( f.strt_dt >= CDate( '01/01/" +
           y + "' ) and f.strt_dt <= CDate( '12/31/" + y + " 23:59:59' ) ) or ( f.end_dt >= CDate( '01/01/" + y +
           "' ) and f.end_dt <= CDate( '12/31/" + y +
           " 23:59:59' ) ) ) order by f.strt_dt, f.end_dt, d.name, e.name, f.waterorderID, c.watersourcetypeID;";
}

// ---- the usage lists and labels: a list and its labels share one condition

// The tests of -1 are written +w.column so that the database seeks the
// orders of the holding or lease by their index, never those of no extra
// inventory (nearly every order) once for each holding or lease.

// A holding (by its alias) is used when an order of more than 0.0 draws on it directly.
CString holdingUsed(const char* holding) {
    return CString("( select distinct w.userID from WaterOrder w where w.userID = ") + holding +
           ".watertypeuserID and +w.waterleaseID = -1 and +w.inventoryID = -1 and w.waterOrder > 0.0 ) ";
}
// A lease is used when an order of more than 0.0 draws on it and on no extra inventory.
CString leaseUsed(const char* lease) {
    return CString("( select distinct w.waterleaseID from WaterOrder w where w.waterleaseID = ") + lease +
           ".waterleaseID and +w.inventoryID = -1 and w.waterOrder > 0.0 ) ";
}
// A lease has an order of more than 0.0, on an extra inventory or not.
CString leaseOrdered(const char* lease) {
    return CString("( select distinct w.waterleaseID from WaterOrder w where w.waterleaseID = ") + lease +
           ".waterleaseID and w.waterleaseID > 0 and w.waterOrder > 0.0 ) ";
}
// The condition of each lease list: the used ones, and those with no order
// at all. A lease whose only orders draw on an extra inventory is in neither.
CString leaseCondition(bool used, const char* lease) {
    return used ? "exists " + leaseUsed(lease) : "not exists " + leaseOrdered(lease);
}

// Reports 148 and 149 (columns: reportcolumns.h, holdingsusage).
CString holdingsList(bool used) {
    return CString(
               "select a.userID, a.watersourcetypeID, a.watersharecategoryID, b.addr_ln_1 as Name, b.addr_ln_1 as "
               "Source, a.watershares as Shares, a.wateracreft as Inventory from watertypeuser a, users b, "
               "watersourcetype c, watersource d, watertype e where b.userID = a.userID and c.watersourcetypeID = "
               "a.watersourcetypeID and d.watersourceID = c.watersourceID and e.watertypeID = c.watertypeID ") +
           (used ? "and exists " : "and not exists ") + holdingUsed("a") +
           "order by " KESTRANE_NAME_ORDER("b.") ", b.userID, d.name, e.name, a.watertypeuserID;";
}

// Reports 150 and 151 (columns: reportcolumns.h, leasesusage).
CString leasesList(bool used) {
    return CString(
               "select a.userID, b.watersourcetypeID, b.watersharecategoryID, c.addr_ln_1 as Name, a.waterleaseID as "
               "LeaseID, c.addr_ln_1 as Source, a.watershares as Shares, a.wateracreft as Inventory from waterlease a, "
               "watertypeuser b, users c, watersourcetype d, watersource e, watertype f where b.watertypeuserID = "
               "a.watertypeuserID and c.userID = a.userID and d.watersourcetypeID = b.watersourcetypeID and "
               "e.watersourceID = d.watersourceID and f.watertypeID = d.watertypeID and ") +
           leaseCondition(used, "a") +
           "order by " KESTRANE_NAME_ORDER("c.") ", c.userID, e.name, f.name, a.waterleaseID;";
}

// One label a user, for the users with a city and a state (reports 152 to
// 155; columns: reportcolumns.h, labels).
const char* const kLabelColumns =
    "select a.userID, a.nameL as Last,  a.nameF as First,  a.nameM as M, a.addr_ln_1 as Address, b.name as City, "
    "c.abbrv as State, a.zip as Zip from users a, city b, state c where b.cityID = a.cityID and c.stateID = a.stateID "
    "and a.userID in ( ";

CString holdingsLabels(bool used) {
    return CString(kLabelColumns) +
           "select d.userID from watertypeuser d, users e, watersourcetype f, watersource g, watertype h where "
           "e.userID = d.userID and f.watersourcetypeID = d.watersourcetypeID and g.watersourceID = f.watersourceID "
           "and h.watertypeID = f.watertypeID and " +
           (used ? "exists " : "not exists ") + holdingUsed("d") +
           ") order by " KESTRANE_NAME_ORDER("a.") ", a.userID;";
}

// Both lease labels ask whether the lease is used as list 150 does: a lessee
// whose only orders draw on an extra inventory is labelled as not using it.
CString leasesLabels(bool used) {
    return CString(kLabelColumns) +
           "select distinct d.userID from waterlease d,  watertypeuser e, users f, watersourcetype g, watersource h, "
           "watertype i where e.watertypeuserID = d.watertypeuserID and f.userID = d.userID and g.watersourcetypeID = "
           "e.watersourcetypeID and h.watersourceID = g.watersourceID and i.watertypeID = g.watertypeID and " +
           (used ? "exists " : "not exists ") + leaseUsed("d") + ") order by " KESTRANE_NAME_ORDER("a.") ", a.userID;";
}

// The rich-text view of the book's result page; null without one.
bookRichEdit* resultView(book* owner) {
    auto* console = dynamic_cast<BookSQL*>(owner);
    return console && console->pPageRslt ? console->pPageRslt->pRichEdit : nullptr;
}

}  // namespace

// ---- the statements

CString bookpageSQLReportUser::reportStatement(kestraneCDatabase& d, LONG id, LONG userID, const void* record) {
    if (!record && readsRecord(id)) return CString();
    switch (id) {
        case reportid::UserMeterReadings:
            return meterReadings(d, *static_cast<const _ReportIDMeter*>(record));
        case reportid::MeterOrdersDated:
            return meterOrders(d, *static_cast<const _ReportIDMeterOrder*>(record));
        case reportid::InventoryTransfers:
            return inventoryTransfers(*static_cast<const _ReportIDUser*>(record));
        case reportid::Certificates:
            return certificates(*static_cast<const _ReportIDCertificate*>(record), userID, true);
        case reportid::CertificateInventory:
            return certificateInventory(userID);
        case reportid::CertificateOrders:
            return certificateOrders(userID);
        case reportid::CertificateHistory:
            return certificateHistory(userID);
        case reportid::CertificateComments:
            return certificateComments(userID);
        case reportid::AccountStatus: {
            // The calendar year of the period's start: 01/01 00:00:00 to 12/31 23:59:59.
            const CTime& from = static_cast<const _ReportIDUserStatus*>(record)->from;
            return accountStatus(userID, from.GetTime() > 0 ? from.GetYear() : 0);
        }
        case reportid::HoldingCertificates:
            return holdingCertificates(static_cast<const _ReportIDUser*>(record)->userID);
        case reportid::LeaseCertificates:
            return leaseCertificates(static_cast<const _ReportIDUser*>(record)->userID);
        case reportid::HoldingsUsage:
        case reportid::HoldingsNoUsage:
            return holdingsList(id == reportid::HoldingsUsage);
        case reportid::LeasesUsage:
        case reportid::LeasesNoUsage:
            return leasesList(id == reportid::LeasesUsage);
        case reportid::HoldingsUsageLabels:
        case reportid::HoldingsNoUsageLabels:
            return holdingsLabels(id == reportid::HoldingsUsageLabels);
        case reportid::LeasesUsageLabels:
        case reportid::LeasesNoUsageLabels:
            return leasesLabels(id == reportid::LeasesUsageLabels);
        default:
            return CString();
    }
}

// ---- the executor

LONG bookpageSQLReportUser::bookpageReportExecReport(LONG id, LONG userID, void* record) {
    const bool runs = served(id) && m_pDatabase && (record || !readsRecord(id));
    return execReport(id, runs, [&](frame::RunFrame& run, LONG* rows) {
        // The certificate reports leave the result page on (the history, 141, puts it back).
        if (reportid::within(id, reportid::Certificates, reportid::CertificateOrders) ||
            reportid::within(id, reportid::HoldingCertificates, reportid::LeaseCertificates))
            run.keepResultShow();
        // The certificate reports start their grouping afresh.
        if (id >= reportid::Certificates && id <= reportid::CertificateHistory && record)
            static_cast<_ReportIDCertificate*>(record)->firstRow = 1;
        if (id >= reportid::Certificates && id <= reportid::LeaseCertificates && id != reportid::AccountStatus)
            return runCertificates(id, userID, record, rows);
        if (id >= reportid::HoldingsUsage) return runUsage(id, rows);
        return runUserReport(id, userID, record, rows);
    });
}

LONG bookpageSQLReportUser::bookpageReportExecReport(LONG, LONG) { return refuseReport(); }

LONG bookpageSQLReportUser::runCertificates(LONG id, LONG userID, void* record, LONG* rows) {
    bookMfcSQL* e = engine();
    Runs runs(e, m_pReport.get(), rows);
    kestraneCDatabase& d = *m_pDatabase;
    if (id == reportid::HoldingCertificates || id == reportid::LeaseCertificates) {
        e->bResultShow = TRUE;
        runs.plain(reportStatement(d, id, userID, record), record);
        return runs.result;
    }
    auto& r = *static_cast<_ReportIDCertificate*>(record);
    switch (id) {
        case reportid::Certificates:
            e->bResultShow = TRUE;
            r.firstRow = 1;
            runs.withClosingTotals(reportStatement(d, id, userID, record), record);
            m_pReport->reportSetParm(nullptr);
            // The comments under the list, on the same page.
            m_pReport->reportSetCurrReportID(reportid::CertificateComments);
            runs.appended(reportStatement(d, reportid::CertificateComments, userID, nullptr), nullptr);
            break;
        case reportid::CertificateInventory:
            e->bResultShow = TRUE;
            runs.plain(reportStatement(d, id, userID, record), record);
            break;
        case reportid::CertificateOrders:
            e->bResultShow = TRUE;
            r.firstRow = 1;
            runs.withClosingTotals(reportStatement(d, id, userID, record), record);
            break;
        case reportid::CertificateHistory: {
            // The certificate list in the layout of 138, then the history
            // rows under it without totals lines.
            m_pReport->reportSetCurrReportID(reportid::Certificates);
            runs.plain(certificates(r, userID, false), record);
            m_pReport->reportSetCurrReportID(reportid::CertificateHistory);
            e->bResultShow = TRUE;
            const bookMfcSQL::SwitchesKept kept = frame::totalsKept(*e);
            r.firstRow = 1;
            e->bWantTotals = e->bWantSubTotals = e->bTotalsAtEnd = FALSE;
            runs.appended(reportStatement(d, id, userID, record), record);
            break;
        }
        default:
            break;
    }
    return runs.result;
}

LONG bookpageSQLReportUser::runUserReport(LONG id, LONG userID, void* record, LONG* rows) {
    bookMfcSQL* e = engine();
    Runs runs(e, m_pReport.get(), rows);
    const CString sql = reportStatement(*m_pDatabase, id, userID, record);
    switch (id) {
        case reportid::UserMeterReadings:
            runs.withClosingTotals(sql, record);
            break;
        case reportid::MeterOrdersDated:
            if (static_cast<const _ReportIDMeterOrder*>(record)->gateID <= 0)
                runs.withClosingTotals(sql, record);
            else
                runs.plain(sql, record);
            break;
        case reportid::InventoryTransfers:
            e->bResultShow = TRUE;
            runs.plain(sql, record);
            break;
        case reportid::AccountStatus: {
            const auto& r = *static_cast<const _ReportIDUserStatus*>(record);
            const bool billing = r.includeAssessmentBilling && hasBillingPage();
            const bool uomBilling = r.includeUoMOrderBilling && hasBillingPage();
            e->bResultShow = billing || uomBilling ? FALSE : TRUE;
            runs.plain(sql, record);
            m_pReport->reportSetParm(nullptr);
            // The billing sections of the Assessments/Billing page follow on
            // the same page, each after an empty line pair.
            for (auto [on, section] :
                 {std::pair{billing, reportid::AssessmentBilling}, std::pair{uomBilling, reportid::OrderBilling}}) {
                if (!on) continue;
                e->bResultRecreate = FALSE;
                if (bookRichEdit* view = resultView(m_pBook)) {
                    quillard::reportview::plainAtEnd(view);
                    view->GetRichEditCtrl().ReplaceSel("\r\n\r\n", FALSE);
                }
                e->bResultShow = section == reportid::OrderBilling || !uomBilling ? TRUE : FALSE;
                const LONG sectionHr = billingSection(section, userID, r);
                if (runs.result == S_OK && FAILED(sectionHr)) runs.result = sectionHr;
            }
            break;
        }
        default:
            break;
    }
    return runs.result;
}

LONG bookpageSQLReportUser::runUsage(LONG id, LONG* rows) {
    bookMfcSQL* e = engine();
    Runs runs(e, m_pReport.get(), rows);
    e->bResultShow = TRUE;
    // The page's record is handed on unread.
    const CString sql = reportStatement(*m_pDatabase, id, 0, nullptr);
    if (sql.IsEmpty()) return E_UNEXPECTED;
    runs.plain(sql, nullptr);
    return runs.result;
}

// ---- the billing sections of the account status

namespace {

bookpageAssessment* billingPageOf(book* owner) {
    auto* reports = dynamic_cast<quillardReport*>(owner);
    return reports ? dynamic_cast<bookpageAssessment*>(reports->m_pPageAssessment) : nullptr;
}

}  // namespace

bool bookpageSQLReportUser::hasBillingPage() const { return billingPageOf(m_pBook) != nullptr; }

LONG bookpageSQLReportUser::billingSection(LONG id, LONG userID, const _ReportIDUserStatus& status) {
    bookpageAssessment* page = billingPageOf(m_pBook);
    if (!page) return S_FALSE;
    return page->billingSection(id, userID, status.from, status.to);
}
