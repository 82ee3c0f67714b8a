// A certificate's holdings follow it to a new holder, and its inventories and
// the leases on its holdings follow its active state. Each is one unit of
// work (joining the save's when there is one): every history row is written
// with the change it records, and only for a row that changes.
#include <set>

#include "certificates.h"
#include "quillard/watercertificate.h"
#include "transfers.h"

using quillard::certificates::toLong;
using quillard::detail::cdate;
using quillard::detail::Cells;
using quillard::detail::queryRows;
using quillard::transfers::number;
using quillard::transfers::write;

namespace {

// The certificate inventories attached through a valid (1) row, with their holdings.
CString validAttachments(LONG certificateID) {
    // The column order is part of the contract, as callers read by position: column 0 is the
    // inventory key, column 1 the holding key. The test is for bValid equal to 1 and not for a
    // bit, so rows at 2 or 5 are left out.
    return "select b.watercertificateinventoryID, b.watertypeuserID from watercertificate a, "
           "watercertificateinventory b where a.watercertificateID = " +
           number(certificateID) + " and b.watercertificateID = a.watercertificateID and b.bValid = 1";
}

// Callers answer 0 in these cases, which equals S_OK, so a certificate without a key or an object
// without a connection does not fail a unit of work around the call.
bool unusable(const kestraneCDatabase& d, const _WaterCertificate* c) {
    return !c || c->watercertificateID <= 0 || d.m_strConnect.IsEmpty();
}

}  // namespace

// Writes history for the holdings and changes none of them. It has to run before
// wcWaterCertificateInventoryMove, while the rows still name the old holder.
LONG kestraneCDatabase::wcWaterTypeUserHist(_WaterCertificate* c) {
    if (unusable(*this, c)) return 0;
    return plat::db::inUnit(m_pDatabase, "the holdings' history of a certificate", [&]() -> LONG {
        std::vector<Cells> rows;
        if (FAILED(queryRows(m_strConnect, validAttachments(c->watercertificateID), &rows))) return E_FAIL;
        for (const Cells& row : rows) {
            const LONG holding = toLong(row, 1, -1);
            // waterTypeUserHist answers zero for failure, the opposite of the LONG codes here, so
            // it is tested with ! and turned into E_FAIL. A NULL holding reads as -1 and is passed
            // over.
            if (holding > 0 && !waterTypeUserHist(holding)) return E_FAIL;
        }
        return S_OK;
    });
}

// Only watercertificateID and userIDTo of the record are used: the first picks the holdings, the
// second becomes their userID. No history is written here; wcInventoryMove does that first.
LONG kestraneCDatabase::wcWaterCertificateInventoryMove(_WaterCertificate* c, CString* moved) {
    if (unusable(*this, c)) return 0;
    CString keys;
    const LONG hr = plat::db::inUnit(m_pDatabase, "a certificate's holdings to a new holder", [&]() -> LONG {
        std::vector<Cells> rows;
        if (FAILED(queryRows(m_strConnect, validAttachments(c->watercertificateID), &rows))) return E_FAIL;
        for (const Cells& row : rows) {
            // Builds a comma-separated list of inventory keys, not holding keys: rows 12 and 15
            // give "12,15".
            keys += (keys.IsEmpty() ? "" : ",") + number(toLong(row, 0, -1));
            if (FAILED(write(*this, "update watertypeuser set userID = " + number(c->userIDTo) +
                                        " where watertypeuserID = " + number(toLong(row, 1, -1)))))
                return E_FAIL;
        }
        return S_OK;
    });
    // The keys are gathered row by row, so a failure halfway would leave a partial list; the
    // caller gets an empty one instead.
    if (moved) *moved = SUCCEEDED(hr) ? keys : CString();
    return hr;
}

// Returns the acre-feet of the certificate's valid holdings after the move, or -1.0 on failure. A
// missing record gives 0.0, so callers must test for a negative number, as wcSaveWhole does.
double kestraneCDatabase::wcInventoryMove(_WaterCertificate* previous, _WaterCertificate* changed) {
    if (!previous || !changed) return 0.0;
    // The move needs the old record's key with the new record's holder, so both go into a scratch
    // record and neither argument is altered.
    _WaterCertificate work;
    wcReset(&work);
    work.watercertificateID = previous->watercertificateID;
    work.userIDFrom = previous->userIDFrom;
    work.userIDTo = changed->userIDTo;
    // History and move share one unit, so a failed move takes the history rows back with it.
    const LONG hr = plat::db::inUnit(m_pDatabase, "a certificate transfer", [&]() -> LONG {
        if (FAILED(wcWaterTypeUserHist(previous))) return E_FAIL;
        return wcWaterCertificateInventoryMove(&work, nullptr);
    });
    if (FAILED(hr)) return -1.0;
    return GetTableDouble(
        "select sum( b.waterAcreFt ) from watercertificateinventory a, watertypeuser b where b.watertypeuserID = "
        "a.watertypeuserID and a.watercertificateID = " +
        number(previous->watercertificateID) + " and a.bValid = 1");
}

// The state comes from the active column of the stored certificate, not from c->active, so the
// certificate row must be saved before this runs.
LONG kestraneCDatabase::wcSetInventoriesLease(_WaterCertificate* c) {
    if (unusable(*this, c)) return 0;
    // One reading of the clock serves both bounds. A lease counts from a start at midnight today
    // or earlier, and one that ends today no longer counts.
    const CTime today = CTime::GetCurrentTime();
    // The leases in force today whose state differs from the certificate's,
    // found through the inventories that the pass does not leave alone.
    const CString sql =
        "select a.active, c.waterleaseID, b.bValid, c.bValid from watercertificate a, watercertificateinventory b, "
        "waterlease c where a.watercertificateID = " +
        number(c->watercertificateID) +
        " and b.watercertificateID = a.watercertificateID and c.watertypeuserID = b.watertypeuserID"
        " and c.strt_dt <= " +
        cdate(today, "%m/%d/%Y 00:00:00") + " and c.end_dt > " + cdate(today, "%m/%d/%Y 23:59:59");
    return plat::db::inUnit(m_pDatabase, "the leases of a certificate", [&]() -> LONG {
        std::vector<Cells> rows;
        if (FAILED(queryRows(m_strConnect, sql, &rows))) return E_FAIL;
        std::set<LONG> done;
        for (const Cells& row : rows) {
            const LONG active = toLong(row, 0, 0);
            const LONG lease = toLong(row, 1, -1);
            const LONG attachment = toLong(row, 2, 0);
            // The insert into done stands last on purpose: a row skipped for bit 4 does not mark
            // its lease, so another inventory on the same holding can still bring it in. Once
            // marked, a lease reached through two inventories gets one history row and one update.
            if (lease <= 0 || (attachment & 4) || toLong(row, 3, 0) == active || !done.insert(lease).second) continue;
            // Called while the lease row still holds its old bValid; the update follows.
            if (!waterLeaseHist(lease)) return E_FAIL;
            if (FAILED(write(*this, "update waterlease set bValid = " + number(active) +
                                        " where waterleaseID = " + number(lease))))
                return E_FAIL;
        }
        return S_OK;
    });
}

LONG kestraneCDatabase::wcSetInventories(_WaterCertificate* c) {
    if (unusable(*this, c)) return 0;
    // Inventories use 1 for active and 2 for inactive, whereas wcSetInventoriesLease writes the
    // certificate's active value itself into the leases.
    const LONG state = c->active != 0 ? 1 : 2;
    return plat::db::inUnit(m_pDatabase, "the inventories of a certificate", [&]() -> LONG {
        std::vector<Cells> rows;
        if (FAILED(queryRows(m_strConnect,
                             "select b.watercertificateinventoryID, b.bValid from watercertificate a, "
                             "watercertificateinventory b where a.watercertificateID = " +
                                 number(c->watercertificateID) + " and b.watercertificateID = a.watercertificateID",
                             &rows)))
            return E_FAIL;
        bool touched = false;
        for (const Cells& row : rows) {
            const LONG id = toLong(row, 0, -1);
            const LONG valid = toLong(row, 1, 0);
            if (id < 1 || (valid & 4)) continue;
            // Set before the state is compared, so leases are brought into line even when no
            // inventory needs a write. For state 1, a row at 2 is updated, a row at 1 only counts
            // as touched, and a row at 5 has bit 4 and does neither.
            touched = true;
            if (valid == state) continue;
            if (FAILED(write(*this, "update watercertificateinventory set bValid = " + number(state) +
                                        " where watercertificateinventoryID = " + number(id))))
                return E_FAIL;
        }
        return touched ? wcSetInventoriesLease(c) : S_OK;
    });
}

LONG kestraneCDatabase::wcSaveWhole(_WaterCertificate* loaded, _WaterCertificate* c, CString* messages) {
    if (!c || c->watercertificateID <= 0) return 0;
    return plat::db::inUnit(m_pDatabase, "a certificate save", [&]() -> LONG {
        const LONG saved = wcSave(c, messages);
        // A nonzero result is either a failure or the positive bits of wcSaveValidate. Both go
        // back unchanged and stop the holdings from being touched.
        if (saved != 0) return saved;
        // The loaded record must still carry the holder from before the edit, since the comparison
        // is the only sign of a transfer. A transfer takes this path in place of wcSetInventories;
        // without a loaded record, or with no earlier holder, the state pass runs.
        if (loaded && loaded->userIDTo >= 1 && loaded->userIDTo != c->userIDTo)
            return wcInventoryMove(loaded, c) < 0.0 ? E_FAIL : S_OK;
        return wcSetInventories(c);
    });
}
