// Share certificates: clearing, reading, adding, saving, checking and
// deleting them, and the sums of the holdings attached to them.
//
// A certificate's writes are each one unit of work: the new key is the one
// its insert gave, and a save or delete writes its history row together
// with the change or not at all.
#include <cstdlib>

#include "certificates.h"
#include "platform/sqlrewrite.h"
#include "platform/winapi.h"
#include "quillard/watercertificate.h"
#include "transfers.h"

using quillard::detail::cdate;
using quillard::detail::Cells;
using quillard::detail::queryRows;
using quillard::transfers::bookWindow;
using quillard::transfers::number;
using quillard::transfers::write;

namespace quillard::certificates {

// The result carries its own quotation marks, so callers join it into a statement without adding
// any.
CString quoted(const CString& text) { return CString(plat::db::quote(text.str())); }

// The kept value decides what a NULL means: callers pass -1 where a key is needed, so that it
// reads as no key, or the record's own field to leave it as it was.
LONG toLong(const Cells& row, size_t column, LONG kept) { return detail::cellId(row, column).value_or(kept); }

double toDouble(const Cells& row, size_t column, double kept) { return detail::cellNumber(row, column).value_or(kept); }

CString toText(const Cells& row, size_t column, const CString& kept) {
    return detail::cellText(row, column).value_or(kept);
}

CTime toTime(const Cells& row, size_t column, const CTime& kept) {
    return detail::cellTime(row, column).value_or(kept);
}

}  // namespace quillard::certificates

using namespace quillard::certificates;

namespace {

constexpr double kRefused = -2147467259.0;  // E_FAIL read as a number

// The 26 columns of watercertificate from `first` on, by position.
void fromRow(const Cells& row, size_t first, _WaterCertificate& c) {
    // Each line takes the next column, so the order of the lines is the order of the table, and a
    // line moved or left out shifts every field after it. From 0 the last column read is 25; from
    // 1, as for a history row, it is 26. A NULL cell leaves the field's present value, so callers
    // who need known defaults reset the record first.
    size_t i = first;
    c.watercertificateID = toLong(row, i++, c.watercertificateID);
    c.watertypeuserID = toLong(row, i++, c.watertypeuserID);
    c.waterleaseID = toLong(row, i++, c.waterleaseID);
    c.inventoryID = toLong(row, i++, c.inventoryID);
    c.waterinventorytransferID = toLong(row, i++, c.waterinventorytransferID);
    c.userIDFrom = toLong(row, i++, c.userIDFrom);
    c.dtFrom = toTime(row, i++, c.dtFrom);
    c.userIDTo = toLong(row, i++, c.userIDTo);
    c.dtTo = toTime(row, i++, c.dtTo);
    c.watertypeID = toLong(row, i++, c.watertypeID);  // the table holds the type before the source
    c.watersourceID = toLong(row, i++, c.watersourceID);
    c.watersharecategoryID = toLong(row, i++, c.watersharecategoryID);
    c.certificateName = toText(row, i++, c.certificateName);
    c.amtBuy = toDouble(row, i++, c.amtBuy);
    c.amtSell = toDouble(row, i++, c.amtSell);
    c.amtShares = toDouble(row, i++, c.amtShares);
    c.amtUoM = toDouble(row, i++, c.amtUoM);
    c.amtVal = toDouble(row, i++, c.amtVal);
    c.amtShareAllocation = toDouble(row, i++, c.amtShareAllocation);
    c.certificateType = toText(row, i++, c.certificateType);
    c.active = toLong(row, i++, c.active);
    c.strt_dt = toTime(row, i++, c.strt_dt);
    c.end_dt = toTime(row, i++, c.end_dt);
    c.updt_dt = toTime(row, i++, c.updt_dt);
    c.watercertificateIDSplitFrom = toLong(row, i++, c.watercertificateIDSplitFrom);
    c.watercertificateIDCombineTo = toLong(row, i++, c.watercertificateIDCombineTo);
}

// Reads the one row of `sql` into the record; 0 also without a row.
template <class Record, class Finish>
LONG readOne(kestraneCDatabase& d, const CString& sql, size_t first, Record* record, Finish finish) {
    // The record type is a template parameter so that finish gets the full history record, while
    // fromRow fills just the certificate part of it. Without a connection or a row the record
    // stays untouched and finish does not run, so a result of 0 alone does not prove that anything
    // was read.
    if (d.m_strConnect.IsEmpty()) return 0;
    std::vector<Cells> rows;
    const LONG hr = queryRows(d.m_strConnect, sql, &rows);
    if (FAILED(hr)) {
        plat::diag::log("data: a certificate could not be read: %s", sql.GetString());
        return E_FAIL;
    }
    if (rows.empty()) return 0;
    fromRow(rows.front(), first, *record);
    return finish(*record);
}

// A key of 0 or less is refused before any query, and then the text is left as it was. Callers
// must compare with the refusal value before using the number in a sum.
double sumOrRefuse(kestraneCDatabase& d, LONG key, const CString& sql, CString* text) {
    if (key <= 0) return kRefused;
    const double sum = d.GetTableDouble(sql);
    if (text) *text = d.dbToCstr(sum);
    return sum;
}

CString attachedSum(const char* column, LONG certificateID) {
    // The column name goes into the statement as it stands, so it must be a fixed name from the
    // code and not user input. Attachments count whatever their bValid, unlike the total in
    // wcInventoryMove, which takes only those at 1. The closing space matters: wchGetSharesUsedSum
    // appends its "and" directly to this text.
    return CString("select sum( c.") + column + " ) from watercertificate a, watercertificateinventory b, " +
           "watertypeuser c where a.watercertificateID = " + number(certificateID) +
           " and b.watercertificateID = a.watercertificateID and c.watertypeuserID = b.watertypeuserID ";
}

}  // namespace

void kestraneCDatabase::wcReset(_WaterCertificate* c) {
    if (!c) return;
    *c = _WaterCertificate{};
    const CTime now = CTime::GetCurrentTime();
    // One reading of the clock fills all five, so they are equal. They are also what remains when
    // a date column read later is NULL.
    c->dtFrom = c->dtTo = c->strt_dt = c->end_dt = c->updt_dt = now;
}

void kestraneCDatabase::wchReset(_WaterCertificateHist* h) {
    if (!h) return;
    // Resets only the certificate part, since the assignment in wcReset goes through the base
    // type; the history's own key has to be cleared separately.
    wcReset(h);
    h->watercertificatehist = -1;
}

void kestraneCDatabase::wcCopy(_WaterCertificate* from, _WaterCertificate* to) {
    if (from && to && from != to) *to = *from;
}

// A missing record or key is E_FAIL here, while wcSave and wcDelete answer 0 for the same input.
LONG kestraneCDatabase::wcGet(_WaterCertificate* c) {
    if (!c || c->watercertificateID <= 0) return E_FAIL;
    return readOne(*this, "select * from watercertificate where watercertificateID = " + number(c->watercertificateID),
                   0, c, [this](_WaterCertificate& r) -> LONG {
                       HRESULT status = S_OK;
                       const double used = GetTableDouble(attachedSum("waterShares", r.watercertificateID), &status);
                       // Both figures are derived on each read, and the stored amtUoM is
                       // overwritten. With 10 shares, 4 of them used and an allocation of 2.5, 6
                       // shares are available and amtUoM is 25.
                       r.amtSharesAvailable = r.amtShares - used;
                       r.amtUoM = r.amtShares * r.amtShareAllocation;
                       // If the sum could not be read the result is E_FAIL, although the record
                       // has already been filled from its row.
                       return FAILED(status) ? E_FAIL : 0;
                   });
}

LONG kestraneCDatabase::wchGet(_WaterCertificateHist* h) {
    if (!h || h->watercertificatehist <= 0) return E_FAIL;
    return readOne(*this,
                   "select * from watercertificatehist where watercertificatehist = " + number(h->watercertificatehist),
                   1, h, [this](_WaterCertificateHist& r) -> LONG {
                       // This runs after the row has been read, because the sum depends on the
                       // certificate key and the dtFrom and dtTo just loaded. It counts shares
                       // attached within that period, not all that are attached today.
                       r.amtSharesAvailable = r.amtShares - wchGetSharesUsedSum(&r, nullptr);
                       r.amtUoM = r.amtShares * r.amtShareAllocation;
                       return 0;
                   });
}

double kestraneCDatabase::wcGetSharesUsedSum(_WaterCertificate* c, CString* text) {
    if (!c) return kRefused;
    return sumOrRefuse(*this, c->watercertificateID, attachedSum("waterShares", c->watercertificateID), text);
}

double kestraneCDatabase::wcGetInventorySum(_WaterCertificate* c, CString* text) {
    if (!c) return kRefused;
    return sumOrRefuse(*this, c->watercertificateID, attachedSum("waterAcreFt", c->watercertificateID), text);
}

// The history key is only checked as a sign of a loaded record; the query itself goes by
// watercertificateID and the two dates.
double kestraneCDatabase::wchGetSharesUsedSum(_WaterCertificateHist* h, CString* text) {
    if (!h || h->watercertificatehist <= 0) return kRefused;
    // Whole days: from the start of dtFrom's day to the end of dtTo's.
    return sumOrRefuse(*this, h->watercertificateID,
                       attachedSum("waterShares", h->watercertificateID) +
                           "and b.dtCreated >= " + cdate(h->dtFrom, "%m/%d/%Y 00:00:00") +
                           " and b.dtCreated <= " + cdate(h->dtTo, "%m/%d/%Y 23:59:59") + " ",
                       text);
}

LONG kestraneCDatabase::wcAdd(_WaterCertificate* c) {
    if (!c) return 0;
    const CTime now = CTime::GetCurrentTime();
    // Names 25 columns, leaving out watercertificateID because the insert supplies it. Names and
    // values are two parallel lists, so a new column must go into the same place in both. The
    // updt_dt written is the current time; the record's own field is neither used nor changed.
    const CString sql =
        "insert into watercertificate ( watertypeuserID, waterleaseID, inventoryID, waterinventorytransferID, "
        "userIDFrom, dtFrom, userIDTo, dtTo, watertypeID, watersourceID, watersharecategoryID, certificateName, "
        "amtBuy, amtSell, amtShares, amtUoM, amtVal, amtShareAllocation, certificateType, active, strt_dt, end_dt, "
        "updt_dt, watercertificateIDSplitFrom, watercertificateIDCombineTo ) values ( " +
        number(c->watertypeuserID) + " , " + number(c->waterleaseID) + " , " + number(c->inventoryID) + " , " +
        number(c->waterinventorytransferID) + " , " + number(c->userIDFrom) + " , " + cdate(c->dtFrom) + ", " +
        number(c->userIDTo) + " , " + cdate(c->dtTo) + ", " + number(c->watertypeID) + " , " +
        number(c->watersourceID) + " , " + number(c->watersharecategoryID) + " , " + quoted(c->certificateName) + ", " +
        dbToCstr(c->amtBuy) + ", " + dbToCstr(c->amtSell) + ", " + dbToCstr(c->amtShares) + ", " + dbToCstr(c->amtUoM) +
        ", " + dbToCstr(c->amtVal) + ", " + dbToCstr(c->amtShareAllocation) + ", " + quoted(c->certificateType) + ", " +
        number(c->active) + ", " + cdate(c->strt_dt) + ", " + cdate(c->end_dt) + ", " + cdate(now) + ", " +
        number(c->watercertificateIDSplitFrom) + " , " + number(c->watercertificateIDCombineTo) + " ) ";
    LONG key = -1;
    const LONG hr = plat::db::inUnit(m_pDatabase, "a certificate insert", [&] { return write(*this, sql, &key); });
    // The record holds a key only if the insert gave a positive one. Otherwise it becomes -1,
    // which the other certificate calls take as no certificate, so a key left from before cannot
    // be saved or deleted by mistake.
    c->watercertificateID = SUCCEEDED(hr) && key > 0 ? key : -1;
    return SUCCEEDED(hr) ? S_OK : E_FAIL;
}

// Looks for attached holdings that disagree with the certificate's source, type or category. The
// result is a sum of bits, with 0 for a pass: a wrong source and a wrong category give 1 + 4 = 5.
LONG kestraneCDatabase::wcSaveValidate(_WaterCertificate* c, CString* messages) {
    if (!c || c->watercertificateID <= 0) return 0;
    CString scratch;
    // Messages are added to whatever text the caller passes in; without one they go to a scratch
    // string, so the code below needs no null test.
    CString& lines = messages ? *messages : scratch;
    const CString key = number(c->watercertificateID);
    struct Check {
        LONG id;
        LONG bit;
        CString sql;
        const char* level;
    };
    const CString holding = " and b.watertypeuserID = a.watertypeuserID";
    // Each query asks for one holding whose value differs from the certificate's, so finding a row
    // is the failure. The joins drop a holding that has no matching source, type or category row,
    // and such a holding raises no objection.
    const Check checks[] = {
        {c->watersourceID, 1,
         "select top 1 d.watersourceID from watercertificateinventory a, watertypeuser b, watersourcetype c, "
         "watersource d where a.watercertificateID = " +
             key + holding +
             " and c.watersourcetypeID = b.watersourcetypeID and d.watersourceID = c.watersourceID "
             " and d.watersourceID <> " +
             number(c->watersourceID),
         "source"},
        {c->watertypeID, 2,
         "select top 1 d.watertypeID from watercertificateinventory a, watertypeuser b, watersourcetype c, "
         "watertype d where a.watercertificateID = " +
             key + holding +
             " and c.watersourcetypeID = b.watersourcetypeID and d.watertypeID = c.watertypeID "
             " and d.watertypeID <> " +
             number(c->watertypeID),
         "type"},
        {c->watersharecategoryID, 4,
         "select top 1 c.watersharecategoryID from watercertificateinventory a, watertypeuser b, "
         "watersharecategory c where a.watercertificateID = " +
             key + holding + " and c.watersharecategoryID = b.watersharecategoryID and c.watersharecategoryID <> " +
             number(c->watersharecategoryID),
         "category"},
    };
    LONG result = 0;
    bool unchecked = false;
    for (const Check& check : checks) {
        // A certificate with no source, type or category set has nothing to compare, so that check
        // is passed over.
        if (check.id <= 0) continue;
        HRESULT status = S_OK;
        const LONG found = GetTableID(check.sql, &status);
        if (FAILED(status)) {
            // The loop goes on after a failed query or a mismatch, so one call reports every level
            // that is wrong.
            unchecked = true;
        } else if (found > 0) {
            result += check.bit;
            lines += CString("Certificate failed validation on ") + check.level + " level.\n";
        }
    }
    // A check that could not run passes nothing.
    if (unchecked) {
        // Joins the other bits and does not replace them: a type mismatch together with a query
        // that failed gives 2 + 8 = 10.
        result |= 8;
        lines += "Certificate could not be validated against its inventories.\n";
    }
    return result;
}

// Returns 0 when saved, positive validation bits when refused, and E_FAIL on a database error. The
// bits are not failures in the FAILED sense, so callers have to compare with 0.
LONG kestraneCDatabase::wcSave(_WaterCertificate* c, CString* messages) {
    if (!c || c->watercertificateID <= 0) return 0;
    const LONG refused = wcSaveValidate(c, messages);
    if (refused != 0) return refused;
    _WaterCertificate before;
    wcReset(&before);
    before.watercertificateID = c->watercertificateID;
    // The old row must be read before the update, since the history row is made from it;
    // afterwards only the new values would be left in the table. If it cannot be read, nothing is
    // written.
    if (FAILED(wcGet(&before))) return E_FAIL;
    const CString sql = "update watercertificate set watertypeuserID = " + number(c->watertypeuserID) +
                        ", waterleaseID = " + number(c->waterleaseID) + ", inventoryID = " + number(c->inventoryID) +
                        ", waterinventorytransferID = " + number(c->waterinventorytransferID) +
                        ", userIDFrom = " + number(c->userIDFrom) + ", dtFrom = " + cdate(c->dtFrom) +
                        ", userIDTo = " + number(c->userIDTo) + ", dtTo = " + cdate(c->dtTo) +
                        ", watertypeID = " + number(c->watertypeID) + ", watersourceID = " + number(c->watersourceID) +
                        ", watersharecategoryID = " + number(c->watersharecategoryID) +
                        ", certificateName = " + quoted(c->certificateName) + " , amtBuy = " + dbToCstr(c->amtBuy) +
                        ", amtSell = " + dbToCstr(c->amtSell) + ", amtShares = " + dbToCstr(c->amtShares) +
                        ", amtUoM = " + dbToCstr(c->amtUoM) + ", amtVal = " + dbToCstr(c->amtVal) +
                        ", amtShareAllocation = " + dbToCstr(c->amtShareAllocation) +
                        ", certificateType = " + quoted(c->certificateType) + ", active = " + number(c->active) +
                        ", strt_dt = " + cdate(c->strt_dt) + ", end_dt = " + cdate(c->end_dt) +
                        ", updt_dt = " + cdate(CTime::GetCurrentTime()) +
                        ", watercertificateIDSplitFrom = " + number(c->watercertificateIDSplitFrom) +
                        " , watercertificateIDCombineTo = " + number(c->watercertificateIDCombineTo) +
                        " where watercertificateID = " + number(c->watercertificateID);
    return plat::db::inUnit(m_pDatabase, "a certificate save", [&]() -> LONG {
        if (FAILED(write(*this, sql))) return E_FAIL;
        // The history call answers zero for failure, so it is mapped to a code that makes the unit
        // fail and takes the update back too.
        return watercertificateHistAdd(&before) ? S_OK : E_FAIL;
    });
}

LONG kestraneCDatabase::wcDelete(_WaterCertificate* c) {
    if (!c || c->watercertificateID <= 0) return 0;
    HRESULT status = S_OK;
    // An attachment blocks the delete whatever its bValid, so inactive inventories count as well.
    const LONG attached =
        GetTableID("select distinct watercertificateID from watercertificateinventory where watercertificateID = " +
                       number(c->watercertificateID),
                   &status);
    // If the check itself fails, the delete is given up, because attachments might exist.
    if (FAILED(status)) return E_FAIL;
    if (attached > 0) {
        MessageBox(bookWindow(*this),
                   "* Water Certificate Inventory\nYou MUST delete the User's Water from the above listed tables "
                   "first.",
                   "User's Water Exists in other tables", MB_OK);
        // A refusal returns 0, the same value as S_OK. Callers can tell them apart by the key,
        // which stays in the record here and becomes -1 after a real delete.
        return 0;
    }
    const LONG hr = plat::db::inUnit(m_pDatabase, "a certificate delete", [&]() -> LONG {
        if (FAILED(write(*this,
                         "delete from watercertificate where watercertificateID = " + number(c->watercertificateID))))
            return E_FAIL;
        return watercertificateHistDelete(c) ? S_OK : E_FAIL;
    });
    // Cleared only after the unit has succeeded: the history call inside it is given the record
    // with its key, and after a failure the record still names the row that remains.
    if (SUCCEEDED(hr)) c->watercertificateID = -1;
    return hr;
}
