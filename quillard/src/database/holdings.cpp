// A holder's share holdings as the User Shares page writes them: the shares
// its orders, transfers and leases use, what carries its category, and the
// add, save and delete of a holding, each one unit of work.
#include "platform/winapi.h"
#include "quillard/rounding.h"
#include "transfers.h"

using namespace quillard::detail;
using quillard::transfers::number;
using quillard::transfers::write;

namespace {

// "ActionCD" of every holding row this page writes.
constexpr const char* kWritten = "'C'";

// Writes a figure with the database's own number of decimal places, not the fixed two decimals
// that the history rows use.
CString amount(kestraneCDatabase& d, double value) {
    CString text;
    quillard::dbRoundDouble(value, d.DecimalPlaces(), &text);
    return text;
}

}  // namespace

// Orders and transfers are totalled in acre-feet but leases in shares, so the first two are
// converted before the sum. Leases of 3 shares, orders worth 4 and transfers worth 2 give a
// minimum of 9 shares.
LONG kestraneCDatabase::WaterTypeUserUse(LONG watertypeuserID, LONG watersourcetypeID, HoldingUse* use) {
    HoldingUse u;
    u.ordered = GetOrdersWaterTypeUserTotal(watertypeuserID);
    GetInventoryTransferTotalWTU(watertypeuserID, 0, &u.transferred);
    u.leased = GetLeaseWaterTypeUserTotalShares(watertypeuserID);
    GetShareAllocation(watersourcetypeID, &u.allocation);
    LONG result = S_OK;
    // Without an allocation above 0, acre-feet cannot be turned into shares. S_FALSE then tells
    // the caller that the minimum was not worked out, while the plain totals are still handed
    // over.
    if (u.allocation > 0.0) {
        u.orderedShares = quillard::dbAcreFtToShares(u.ordered, u.allocation);
        u.transferShares = quillard::dbAcreFtToShares(u.transferred, u.allocation);
        u.minimum = u.leased + u.orderedShares + u.transferShares;
    } else {
        result = S_FALSE;
    }
    put(use, u);
    return result;
}

// S_OK means that the checks ran, not that the category is free; the caller learns that from the
// lines, which are empty when nothing was found.
LONG kestraneCDatabase::WaterTypeUserCategoryInUse(LONG watertypeuserID, CString* lines) {
    const CString id = number(watertypeuserID);
    struct Check {
        CString sql;
        const char* line;
    };
    const Check checks[] = {
        {"select count(*) from WaterOrder where userID = " + id, "* Water Order"},
        {"select count(*) from WaterLease where watertypeuserID = " + id, "* Water Lease"},
        {"select count(*) from waterInventoryTransfer where watertypeuserID = " + id + " or watertypeuserIDto = " + id,
         "* Water Inventory Transfer"},
        {"select count(*) from Inventory where watertypeuserID = " + id + " and Reason not like '%ZVP(IT)%'",
         "* E-Inventory"},
    };
    CString found;
    // The loop goes on after a find, so the user sees every table concerned at once. A check that
    // cannot run ends it, because an unread count must not pass for 0, and the caller's lines then
    // stay untouched.
    for (const Check& check : checks) {
        HRESULT status = S_OK;
        const double count = GetTableDouble(check.sql, &status);
        if (FAILED(status)) {
            plat::diag::log("data: the category check \"%s\" could not run", check.sql.GetString());
            return E_FAIL;
        }
        if (count > 0.0) found += CString(check.line) + "\n";
    }
    put(lines, found);
    return S_OK;
}

LONG kestraneCDatabase::WaterTypeUserAddHolding(LONG userID, LONG watersourcetypeID, LONG watersharecategoryID,
                                                double waterShares, double waterAcreFt, CTime now, LONG* id) {
    LONG key = -1;
    const LONG result = plat::db::inUnit(m_pDatabase, "adding a share holding", [&]() -> LONG {
        const CString sql =
            "insert into WaterTypeUser ( userID, watersourcetypeID, waterShares, waterAcreFt, updt_dt, ActionCD, "
            "watersharecategoryID ) values ( " +
            number(userID) + ", " + number(watersourcetypeID) + ", " + amount(*this, waterShares) + ", " +
            amount(*this, waterAcreFt) + ", " + cdate(now) + ", " + kWritten + ", " + number(watersharecategoryID) +
            " )";
        // The new row's key is needed for the original allocation, so a write without a usable key
        // counts as failed.
        if (write(*this, sql, &key) != S_OK || key <= 0) return E_FAIL;
        // Hist's 1 or 0 becomes an HRESULT here. Returned as it is, a failure of 0 would read as
        // S_OK and the unit would keep a holding without its original allocation.
        return waterTypeUserOriginalAdd(key, now) == 1 ? S_OK : E_FAIL;
    });
    // The key is handed over after the unit has succeeded, so a caller does not receive the key of
    // a row that was rolled back.
    if (result == S_OK) put(id, key);
    return result;
}

LONG kestraneCDatabase::WaterTypeUserSaveHolding(LONG watertypeuserID, LONG storedCategory, LONG userID,
                                                 LONG watersourcetypeID, LONG watersharecategoryID, double waterShares,
                                                 double waterAcreFt, CTime now) {
    // The category the page last read is part of the condition, so a holding moved to another
    // category meanwhile is not overwritten. Having none needs a form of its own, because in SQL
    // null equals nothing.
    const CString where =
        "watertypeuserID = " + number(watertypeuserID) +
        (storedCategory > 0 ? " AND watersharecategoryID = " + number(storedCategory)
                            : CString(" AND ( watersharecategoryID is NULL or watersharecategoryID <= 0 )"));
    HRESULT status = S_OK;
    const double rows = GetTableDouble("select count(*) from WaterTypeUser where " + where, &status);
    if (FAILED(status)) return E_FAIL;
    // Kept apart from E_FAIL: the database answered, but no holding has this key and this category
    // any longer.
    if (rows < 1.0) return E_UNEXPECTED;
    return plat::db::inUnit(m_pDatabase, "saving a share holding", [&]() -> LONG {
        // Must run before the update, since the copy reads the row as it stands.
        if (waterTypeUserHist(watertypeuserID) != 1) return E_FAIL;
        // The count ran before the unit opened, so the same condition is applied again here.
        return write(*this, "update WaterTypeUser set userID = " + number(userID) + ", watersourcetypeID = " +
                                number(watersourcetypeID) + ", waterShares = " + amount(*this, waterShares) +
                                ", waterAcreFt = " + amount(*this, waterAcreFt) + ", updt_dt = " + cdate(now) +
                                ", ActionCD = " + kWritten +
                                ", watersharecategoryID = " + number(watersharecategoryID) + " where " + where);
    });
}

LONG kestraneCDatabase::WaterTypeUserDeleteHolding(LONG watertypeuserID) {
    // Lives outside the unit's function so that the refusal is still known after the unit has
    // returned.
    bool refused = false;
    const LONG result = plat::db::inUnit(m_pDatabase, "deleting a share holding with its certificates", [&]() -> LONG {
        const LONG deleted = WaterTypeUserDelete(watertypeuserID);
        refused = deleted == E_ABORT;
        // A result that is neither 0 nor a failure, for instance S_FALSE, is turned into E_FAIL,
        // so the unit does not go on to the certificates.
        if (deleted != 0) return FAILED(deleted) ? deleted : E_FAIL;
        return CertificateDeleteWaterTypeUser(watertypeuserID);
    });
    // The unit rolls back either way; the page tells a refusal from a failure.
    return refused ? E_ABORT : result;
}
