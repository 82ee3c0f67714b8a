// History of the database object: copies of rows into their history tables
// just before a change or deletion, the history rows of extra inventories and
// certificates made from the caller's values, the original allocation of each
// holding, and the small debug trace file.
//
// Every statement runs on a query connection of its own through Hist, which
// answers 1 only when the statement ran and the database took it. Times go
// into SQL with four-digit years; texts through plat::db::quote.
#include <cstdio>

#include "certificates.h"
#include "detail.h"
#include "platform/paths.h"
#include "platform/sqlrewrite.h"
#include "quillard/watercertificate.h"
#include "transfers.h"

using quillard::detail::cdate;
using quillard::detail::twoDecimals;
using quillard::detail::withNumber;

namespace {

using quillard::certificates::quoted;
using quillard::transfers::number;

// A history table that receives a copy of one row of its source table.
struct HistCopy {
    // The table and column names are pasted into the SQL as they stand, without quoting, so these
    // fields take literals from the code, not text a user typed.
    const char* hist;
    const char* source;
    const char* key;
    // One list serves as both the target columns and the selected columns, so a column listed here
    // must have the same name in the source and the history table. updt_dt has to be listed for
    // the copy to carry its time.
    std::vector<const char*> columns;  // in the source table's order
    // Left null, a deletion copy comes out exactly like a change copy, as it does for kSourceType
    // and kType below.
    const char* marked = nullptr;      // the column a deletion copy marks, and its value
    // This is SQL text rather than a value: a text mark carries its own quotes, as in 'D', while a
    // numeric one such as -1 stands bare.
    const char* mark = nullptr;
};

const HistCopy kOrder{
    "waterorderhist",
    "waterorder",
    "waterorderID",
    {"waterorderID", "userID", "watersourcetypeID", "waterOrder", "strt_dt", "end_dt", "shareAllocation", "updt_dt",
     "watergateID", "waterleaseID", "ActionCD", "watersharecategoryID", "inventoryID"},
    "ActionCD",
    "'D'"};
// This table has no ActionCD in its list, so a deletion is marked in flags. A change copy keeps
// the reading's own flags.
const HistCopy kMeterReadings{
    "watermeterreadingshist",
    "watermeterreadings",
    "watermeterreadID",
    {"watermeterreadID", "watergateID", "watermeterreading", "waterUoMVolume", "strt_dt", "end_dt", "flags", "updt_dt"},
    "flags",
    "-1"};
const HistCopy kTypeUser{"watertypeuserhist",
                         "watertypeuser",
                         "watertypeuserID",
                         {"watertypeuserID", "userID", "watersourcetypeID", "waterShares", "waterAcreFt", "updt_dt",
                          "certificate", "ActionCD", "watersharecategoryID"},
                         "ActionCD",
                         "'D'"};
const HistCopy kSourceType{
    "watersourcetypehist",
    "watersourcetype",
    "watersourcetypeID",
    {"watersourcetypeID", "watersourceID", "watertypeID", "sharesAcreFt", "acreftShare", "shareAllocation", "updt_dt"}};
const HistCopy kType{"watertypehist",
                     "watertype",
                     "watertypeID",
                     {"watertypeID", "name", "sharesAcreFt", "acreftShare", "shareAllocation", "updt_dt"}};
const HistCopy kLease{
    "waterleasehist",
    "waterlease",
    "waterleaseID",
    {"waterleaseID", "watertypeuserID", "userID", "waterShares", "waterAcreFt", "shareAllocation", "strt_dt", "end_dt",
     "updt_dt", "bValid", "certificate", "ActionCD", "watersourcetypeID", "watersharecategoryID"},
    "ActionCD",
    "'D'"};

// "insert into H ( c1, ... ) select c1, ... from S where K = id", updt_dt the
// time of the copy and, in a deletion copy, the marked column its mark.
int copyRow(kestraneCDatabase& d, const HistCopy& copy, LONG id, bool deletion) {
    // The answer 0 is the same as for a failed statement, so a caller that copies inside a unit of
    // work gives up before it changes anything.
    if (id <= 0) return 0;
    // Taken once before the loop and already in SQL form, so it can stand in the select list
    // beside column names.
    const CString now = cdate(CTime::GetCurrentTime());
    CString names, values;
    for (const char* column : copy.columns) {
        const CString name(column);
        // Both lists grow in step, so the n-th name always receives the n-th value. For kType and
        // id 7 the result is "insert into watertypehist ( watertypeID, name, ..., updt_dt ) select
        // watertypeID, name, ..., (the time) from watertype where watertypeID = 7".
        if (!names.IsEmpty()) {
            names += ", ";
            values += ", ";
        }
        names += name;
        // The source row's own updt_dt is replaced, not kept: in the history table the column
        // tells when the row was superseded.
        if (name == "updt_dt")
            values += now;
        else if (deletion && copy.marked && name == copy.marked)
            values += copy.mark;
        else
            values += name;
    }
    // The values are read from the live row when the statement runs, so the copy must come before
    // the update or delete it records. Run afterwards, it would store the new values or find no
    // row.
    return d.Hist(CString("insert into ") + copy.hist + " ( " + names + " ) select " + values + " from " + copy.source +
                  " where " + copy.key + " = " + number(id));
}

}  // namespace

// The answer is a count-like 1 or 0, the reverse sense of an HRESULT, where 0 is success. Callers
// compare with 1 or use "!", and must translate it before returning it from a unit of work.
int kestraneCDatabase::Hist(CString sql) {
    const CString connect = m_strConnect;
    if (connect.IsEmpty()) return 0;
    const LONG hr = quillard::detail::queryRows(connect, sql, nullptr);
    // Anything other than S_OK counts as failed, success codes such as S_FALSE included. The log
    // takes the whole statement, and with it the values written into it.
    if (hr != S_OK) plat::diag::log("data: a history statement failed: %s", sql.GetString());
    return hr == S_OK ? 1 : 0;
}

int kestraneCDatabase::waterOrderHist(LONG id) { return copyRow(*this, kOrder, id, false); }
// Differs from waterOrderHist in the last argument alone, which makes the copy carry 'D' in
// ActionCD instead of the order's own code. The pairs below follow the same pattern.
int kestraneCDatabase::waterOrderHistDelete(LONG id) { return copyRow(*this, kOrder, id, true); }
int kestraneCDatabase::waterMeterReadingsHist(LONG id) { return copyRow(*this, kMeterReadings, id, false); }
int kestraneCDatabase::waterMeterReadingsHistDelete(LONG id) { return copyRow(*this, kMeterReadings, id, true); }
int kestraneCDatabase::waterTypeUserHist(LONG id) { return copyRow(*this, kTypeUser, id, false); }
int kestraneCDatabase::waterTypeUserHistDelete(LONG id) { return copyRow(*this, kTypeUser, id, true); }
int kestraneCDatabase::waterSourceTypeHist(LONG id) { return copyRow(*this, kSourceType, id, false); }
// kSourceType names no marked column, so this row cannot be told from one written by
// waterSourceTypeHist.
int kestraneCDatabase::waterSourceTypeHistDelete(LONG id) { return copyRow(*this, kSourceType, id, true); }
int kestraneCDatabase::waterTypeHist(LONG id) { return copyRow(*this, kType, id, false); }
int kestraneCDatabase::waterTypeHistDelete(LONG id) { return copyRow(*this, kType, id, true); }
int kestraneCDatabase::waterLeaseHist(LONG id) { return copyRow(*this, kLease, id, false); }
int kestraneCDatabase::waterLeaseHistDelete(LONG id) { return copyRow(*this, kLease, id, true); }

// The caller has just written the holding and does not know its key: it is
// the newest holding with these values. Amounts are matched to half a cent,
// so a holding of 12.3456 shares is found by its two-decimal text too.
int kestraneCDatabase::waterTypeUserOriginalAdd(LONG userID, LONG watersourcetypeID, LONG watersharecategoryID,
                                                double waterShares, double waterAcreFt, CString, CString ActionCD,
                                                CTime updt_dt) {
    // With 12.3456 shares rounded to 12.35, the difference is 0.0044 and still under 0.005. The
    // time is compared for equality, so the caller must pass the same updt_dt it wrote into the
    // holding. Should several holdings share all the values, max takes the highest key.
    const CString sql = "select max( watertypeuserID ) from watertypeuser where userID = " + number(userID) +
                        " and watersourcetypeID = " + number(watersourcetypeID) +
                        " and watersharecategoryID = " + number(watersharecategoryID) + " and abs( waterShares - " +
                        twoDecimals(waterShares) + " ) < 0.005" + " and abs( waterAcreFt - " +
                        twoDecimals(waterAcreFt) + " ) < 0.005" + " and ActionCD = " + quoted(ActionCD) +
                        " and updt_dt = " + cdate(updt_dt);
    HRESULT status = S_OK;
    const LONG holding = GetTableID(sql, &status);
    // In SQL, max over no matching rows gives null rather than an empty result, so the key is
    // tested as well as the status.
    if (status != S_OK || holding <= 0) return 0;
    return waterTypeUserOriginalAdd(holding, updt_dt);
}

int kestraneCDatabase::waterTypeUserOriginalAdd(LONG watertypeuserID, CTime updt_dt) {
    double allocation = 0.0;
    // The allocation is read back through the holding instead of being passed in, so the holding
    // must already be written. WaterTypeUserAddHolding calls this right after its insert for that
    // reason. If the read fails, no row is made.
    if (watertypeuserID <= 0 || GetWaterTypeUser(watertypeuserID, nullptr, nullptr, nullptr, nullptr, &allocation,
                                                 nullptr, nullptr, nullptr, nullptr) != 0)
        return 0;
    // Stores the allocation as it stands at this moment, to two decimals, so that later changes of
    // the allocation leave this figure alone.
    return Hist("insert into watertypeuseroriginal ( watertypeuserID, shareAllocation, updt_dt ) values ( " +
                number(watertypeuserID) + ", " + twoDecimals(allocation) + ", " + cdate(updt_dt) + " ) ");
}

int kestraneCDatabase::waterTypeUserOriginalDelete(LONG watertypeuserID) {
    if (watertypeuserID <= 0) return 0;
    return Hist("delete from watertypeuseroriginal where watertypeuserID = " + number(watertypeuserID));
}

// The ids are not checked here, unlike in copyRow, because -1 is a legitimate value: InventorySave
// passes -1 for the row, holding, lease and source type, and 0.0 for inventory and shares, to
// record one history row for a whole group.
int kestraneCDatabase::inventoryHist(LONG grpID, LONG inventoryID, LONG watertypeuserID, LONG waterleaseID,
                                     double inventory, CTime strt_dt, CTime end_dt, CTime updt_dt,
                                     double shareAllocation, int bIncludeLeases, CString Reason, LONG watersourcetypeID,
                                     double waterShares) {
    // The values are matched to the columns by position. Note that shareAllocation comes before
    // updt_dt here, while the parameters have them the other way round.
    return Hist(
        "insert into Inventoryhist ( grpID, inventoryID, watertypeuserID, waterleaseID, inventory, strt_dt, "
        "end_dt, shareAllocation, updt_dt, bIncludeLeases, Reason, watersourcetypeID, waterShares ) values( " +
        number(grpID) + ", " + number(inventoryID) + ", " + number(watertypeuserID) + ", " + number(waterleaseID) +
        ", " + twoDecimals(inventory) + ", " + cdate(strt_dt) + ", " + cdate(end_dt) + ", " +
        twoDecimals(shareAllocation) + ", " + cdate(updt_dt) + ", " + number(bIncludeLeases) + ", " + quoted(Reason) +
        ", " + number(watersourcetypeID) + ", " + twoDecimals(waterShares) + " ) ");
}

LONG kestraneCDatabase::inventoryHistFind(LONG, LONG, LONG, double, CTime strt_dt, CTime end_dt, double shareAllocation,
                                          int bIncludeLeases, CString Reason, LONG watersourcetypeID, double,
                                          LONG* inventoryID) {
    // The allocation can be compared for equality because inventoryHist wrote it through the same
    // twoDecimals; if one side changes its format, the other must follow. Dates and reason must
    // match exactly too.
    const LONG id =
        GetTableID("select inventoryhistID from inventoryHist where strt_dt = " + cdate(strt_dt) +
                   " and end_dt = " + cdate(end_dt) + " and shareAllocation = " + twoDecimals(shareAllocation) +
                   " and bIncludeLeases = " + number(bIncludeLeases) + " and Reason = " + quoted(Reason) +
                   " and watersourcetypeID = " + number(watersourcetypeID) + " and Reason not like '%ZVP(IT)%' ");
    // The caller's variable is written only when a row was found; otherwise it keeps its earlier
    // value. A null pointer skips the second query.
    if (inventoryID && id > 0)
        *inventoryID = GetTableID("select inventoryID from inventoryHist where inventoryhistID = " + number(id));
    return id;
}

int kestraneCDatabase::inventoryHistDelete(LONG id) {
    if (id <= 0) return 0;
    return Hist("delete from inventoryhist where inventoryhistID = " + number(id) + " or inventoryID = " + number(id) +
                " and Reason not like '%ZVP(IT)%' ");
}

namespace {

// Gives the values in the order of the column list in certificateHist, 26 on each side. A column
// added or moved there needs the same change here, since nothing but position ties them together.
CString certificateValues(kestraneCDatabase& d, const _WaterCertificate& c, LONG active) {
    // The certificate's own dates are stored as days without a time of day. The time of the copy,
    // further down, uses cdate's default form instead.
    const char* day = "%m/%d/%Y";
    const CString values[] = {number(c.watercertificateID),
                              number(c.watertypeuserID),
                              number(c.waterleaseID),
                              number(c.inventoryID),
                              number(c.waterinventorytransferID),
                              number(c.userIDFrom),
                              cdate(c.dtFrom, day),
                              number(c.userIDTo),
                              cdate(c.dtTo, day),
                              number(c.watertypeID),
                              number(c.watersourceID),
                              number(c.watersharecategoryID),
                              quoted(c.certificateName),
                              d.dbToCstr(c.amtBuy),
                              d.dbToCstr(c.amtSell),
                              d.dbToCstr(c.amtShares),
                              d.dbToCstr(c.amtUoM),
                              d.dbToCstr(c.amtVal),
                              d.dbToCstr(c.amtShareAllocation),
                              quoted(c.certificateType),
                              number(active),
                              cdate(c.strt_dt, day),
                              cdate(c.end_dt, day),
                              cdate(CTime::GetCurrentTime()),
                              number(c.watercertificateIDSplitFrom),
                              number(c.watercertificateIDCombineTo)};
    CString text;
    // The empty test puts no comma before the first value. It works because that value is a number
    // and so never an empty text.
    for (const CString& v : values) text += (text.IsEmpty() ? "" : ", ") + v;
    return text;
}

// Unlike copyRow, this reads nothing from the certificate table: the row is made wholly from the
// struct. To record the state before a change, the caller must pass the certificate as it was
// before that change.
int certificateHist(kestraneCDatabase& d, const _WaterCertificate* c, bool deletion) {
    if (!c || c->watercertificateID <= 0) return 0;
    // A deletion is marked by writing active as 0, whatever the struct holds; a change copy writes
    // the struct's own value.
    return d.Hist(
        "insert into watercertificatehist  ( watercertificateID, watertypeuserID, waterleaseID, inventoryID, "
        "waterinventorytransferID, userIDFrom, dtFrom, userIDTo, dtTo, watertypeID, watersourceID, "
        "watersharecategoryID, certificateName, amtBuy, amtSell, amtShares, amtUoM, amtVal, amtShareAllocation, "
        "certificateType, active, strt_dt, end_dt, updt_dt, watercertificateIDSplitFrom, "
        "watercertificateIDCombineTo ) values ( " +
        certificateValues(d, *c, deletion ? 0 : c->active) + " ) ");
}

// The trace file in drive C's folder, written with CR LF line ends.
void trace(const char* mode, const CString& text) {
    // An empty path means there is nowhere to write, and a file that will not open is passed over
    // below, so tracing does not stop the caller. The file is opened and closed for each text,
    // which leaves every finished call's text handed to the system.
    const std::string path = plat::paths::toLinux("c:\\VantorelDebug.debug");
    if (path.empty()) return;
    if (std::FILE* f = std::fopen(path.c_str(), mode)) {
        // Written with fputs and not as a format, so a percent sign in the text comes out
        // unchanged.
        std::fputs(text.GetString(), f);
        std::fclose(f);
    }
}

}  // namespace

int kestraneCDatabase::watercertificateHistAdd(_WaterCertificate* certificate) {
    return certificateHist(*this, certificate, false);
}

int kestraneCDatabase::watercertificateHistDelete(_WaterCertificate* certificate) {
    return certificateHist(*this, certificate, true);
}

// Mode "w" empties the file, so this belongs before the first Debug of a run; called later, it
// drops what has been traced. The text has its CR LF already, since trace adds none.
void kestraneCDatabase::DebugInit() { trace("w", "\r\nDebug initialized\r\n\r\n"); }

void kestraneCDatabase::Debug(CString text) {
    // Expects lines ended by a bare "\n": "a\nb" is written as "a\r\nb\r\n", the last line end
    // coming from the line below.
    text.Replace("\n", "\r\n");
    trace("a", text + "\r\n");
}
