// The inventories after a share-allocation change: every holding and lease of
// the source types concerned is turned back into shares at its old
// allocation and into units again at the new one.
//
// Each operation is one unit of work. A conversion left half done would
// leave some holders' inventories at the new allocation and the rest at the
// old one, with nothing to tell which: so a row that cannot be converted or
// stored, a history copy that is refused or a select that does not run rolls
// back every inventory the operation changed, and the log says so.
#include "brastow/book.h"
#include "brastow/runprogress.h"
#include "detail.h"
#include "platform/afterunit.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "platform/winapi.h"
#include "quillard/kestranewaterlease.h"
#include "quillard/kestranewatersourcetype.h"
#include "quillard/kestranewatertypeuser.h"
#include "quillard/rounding.h"
#include "transfers.h"

using quillard::detail::openSnapshot;
using quillard::detail::withNumber;

namespace {

const char kShareAllocationAction[] = "ShAll";

// A figure of a log entry: rounded down to the decimal places, no blanks.
CString floorText(double value, int places) {
    CString text;
    quillard::dbRoundDoubleRoundFloor(value, places, &text, 1);
    text.TrimLeft();
    return text;
}

// The conversion's pause of 1.5 s. A conversion runs inside the unit of the
// change that asked for it (a type's or source type's Save): its pauses wait
// until that unit has ended, so another desk never waits on the write lock
// for them.
void pause(kestraneCDatabase& d) {
    plat::db::afterUnit(d.m_strConnect.GetString(),
                        [window = quillard::transfers::bookWindow(d)] { storedPause(1500, window); });
}

void logError(kestraneCDatabase& d, const CString& entry) {
    if (d.m_pBook) d.m_pBook->bookLogErr(entry.GetString(), entry.GetLength());
}

// "watersourcetypeID in ( 3,4 ) " for the scope; empty for a water type
// without source types. False when the source types could not be read.
bool scopeText(kestraneCDatabase& d, int byType, LONG id, CString* text) {
    text->Empty();
    if (!byType) {
        *text = withNumber("watersourcetypeID in (", id) + " ) ";
        return true;
    }
    kestraneWaterSourceType set(d.m_pDatabase);
    if (!openSnapshot(set, withNumber("select * from WaterSourceType where watertypeID = ", id))) return false;
    CString ids;
    for (; set.GetRecordCount() > 0 && !set.IsEOF(); set.MoveNext()) {
        if (set.IsDeleted()) continue;
        if (!ids.IsEmpty()) ids += ",";
        ids += withNumber("", set.watersourcetypeID);
    }
    set.Close();
    if (!ids.IsEmpty()) *text = "watersourcetypeID in ( " + ids + " ) ";
    return true;
}

CString holdingsSelect(const CString& scope) {
    return "select * from WaterTypeUser where " + scope + " and waterShares > 0.0 order by userID";
}

// "watertypeuserID in ( 1,2 ) " for the holdings with shares of the scope.
bool holdingList(kestraneCDatabase& d, const CString& scope, CString* text) {
    text->Empty();
    kestraneWaterTypeUser set(d.m_pDatabase);
    if (!openSnapshot(set, holdingsSelect(scope))) return false;
    CString ids;
    for (; set.GetRecordCount() > 0 && !set.IsEOF(); set.MoveNext()) {
        if (set.IsDeleted()) continue;
        if (!ids.IsEmpty()) ids += ",";
        ids += withNumber("", set.watertypeuserID);
    }
    set.Close();
    if (!ids.IsEmpty()) *text = "watertypeuserID in ( " + ids + " ) ";
    return true;
}

CString leasesSelect(const CString& holdings, double newAllocation, int places) {
    return "select * from WaterLease where waterShares > 0.0 and bValid = TRUE AND " + holdings +
           "and shareAllocation <> " + floorText(newAllocation, places) + " order by watertypeuserID";
}

// The failure entry of one row: who, which row, from what to what, and that
// nothing of the run stays.
CString failureEntry(kestraneCDatabase& d, LONG userID, const char* what, LONG id, double before, double after,
                     int places) {
    return d.GetName(userID, nullptr, nullptr, nullptr, nullptr) + " - " + what + withNumber("", id) + "\n" +
           " Current Inventory before Update : " + floorText(before, places) + "\n" +
           "Inventory Update failed at : " + floorText(after, places) + "\n" +
           "NO INVENTORY WAS CHANGED: THE UPDATE WAS ROLLED BACK.";
}

// Edits the current row with `change` and stores it; false when the
// database refused it or no row changed.
template <class Set, class Change>
bool storeRow(Set& set, Change change) {
    try {
        set.Edit();
        change(set);
        return set.Update();
    } catch (const CException& e) {
        plat::diag::log("data: an inventory update failed: %s", e.what());
        if (set.IsUpdatePending()) set.CancelUpdate();
        return false;
    }
}

}  // namespace

LONG kestraneCDatabase::bookpageUpdateInventory(HWND, int byType, LONG id, double newAllocation, double oldAllocation) {
    if (!m_pDatabase) return E_FAIL;
    const int places = DecimalPlaces();
    CString scope;
    const bool scoped = scopeText(*this, byType, id, &scope);
    pause(*this);
    LONG result = S_OK;
    if (!scoped) {
        logError(*this, withNumber("Inventory Update failed: the Water Source Types could not be read for ID : ", id));
        result = E_FAIL;
    } else if (!scope.IsEmpty()) {
        result = plat::db::inUnit(m_pDatabase, "an inventory conversion", [&]() -> LONG {
            kestraneWaterTypeUser set(m_pDatabase);
            if (!openSnapshot(set, holdingsSelect(scope))) {
                logError(*this, "Inventory Update failed: the Water Type Users could not be read.");
                return E_FAIL;
            }
            for (; set.GetRecordCount() > 0 && !set.IsEOF(); set.MoveNext()) {
                if (set.IsDeleted() || set.waterAcreFt <= 0.0) continue;
                const double before = set.waterAcreFt;
                double after = 0.0;
                bool stored = false;
                // Without an old allocation there are no shares to convert.
                if (oldAllocation > 0.0) {
                    const double shares = quillard::dbAcreFtToShares(before, oldAllocation);
                    after = quillard::dbRoundDouble(quillard::dbSharesToAcreFt(shares, newAllocation), places, nullptr);
                    if (after == before) continue;
                    stored = waterTypeUserHist(set.watertypeuserID) && storeRow(set, [&](kestraneWaterTypeUser& row) {
                                 row.waterAcreFt = after;
                                 row.updt_dt = CTime::GetCurrentTime();
                                 row.ActionCD = kShareAllocationAction;
                             });
                }
                if (!stored) {
                    logError(*this, failureEntry(*this, set.userID, "Inventory Update failed on Water Type User ID : ",
                                                 set.watertypeuserID, before, after, places));
                    return E_FAIL;
                }
            }
            return S_OK;
        });
    }
    pause(*this);
    return result;
}

LONG kestraneCDatabase::bookpageUpdateInventoryLeases(HWND, int byType, LONG id, double newAllocation) {
    if (!m_pDatabase) return E_FAIL;
    const int places = DecimalPlaces();
    CString scope, holdings;
    bool read = scopeText(*this, byType, id, &scope);
    pause(*this);
    if (read && !scope.IsEmpty()) read = holdingList(*this, scope, &holdings);
    pause(*this);
    LONG result = S_OK;
    if (!read) {
        logError(*this, withNumber("Lease Inventory Update failed: the holdings could not be read for ID : ", id));
        result = E_FAIL;
    } else if (!holdings.IsEmpty()) {
        result = plat::db::inUnit(m_pDatabase, "an inventory conversion", [&]() -> LONG {
            kestraneWaterLease set(m_pDatabase);
            if (!openSnapshot(set, leasesSelect(holdings, newAllocation, places))) {
                logError(*this, "Lease Inventory Update failed: the Water Leases could not be read.");
                return E_FAIL;
            }
            LONG outcome = S_OK;
            for (; set.GetRecordCount() > 0 && !set.IsEOF(); set.MoveNext()) {
                if (set.IsDeleted() || set.waterAcreFt <= 0.0) continue;
                const double before = set.waterAcreFt;
                double after = 0.0;
                bool stored = false;
                if (set.shareAllocation > 0.0) {
                    after = quillard::dbSharesToAcreFt(quillard::dbAcreFtToShares(before, set.shareAllocation),
                                                       newAllocation);
                    if (after == before) continue;
                    stored = waterLeaseHist(set.waterleaseID) && storeRow(set, [&](kestraneWaterLease& row) {
                                 row.waterAcreFt = after;
                                 row.shareAllocation = newAllocation;
                                 row.updt_dt = CTime::GetCurrentTime();
                                 row.ActionCD = kShareAllocationAction;
                             });
                }
                // Every failed lease is logged; none of them stays converted.
                if (!stored) {
                    logError(*this, failureEntry(*this, set.userID, "Lease Inventory Update failed on Lease ID : ",
                                                 set.waterleaseID, before, after, places));
                    outcome = E_FAIL;
                }
            }
            return outcome;
        });
    }
    pause(*this);
    return result;
}

LONG kestraneCDatabase::UpdateInventoryBlocked(int byType, LONG id, double oldAllocation, CString* sourceType) {
    if (sourceType) sourceType->Empty();
    if (!m_pDatabase) return E_FAIL;
    CString scope, holdings;
    if (!scopeText(*this, byType, id, &scope)) return E_FAIL;
    if (scope.IsEmpty()) return S_OK;
    LONG blocked = -1;
    if (oldAllocation <= 0.0 && !quillard::detail::eachRow<kestraneWaterTypeUser>(
                                    m_pDatabase, holdingsSelect(scope), [&](const kestraneWaterTypeUser& row) {
                                        if (blocked < 0 && row.waterAcreFt > 0.0) blocked = row.watersourcetypeID;
                                    }))
        return E_FAIL;
    if (blocked < 0) {
        if (!holdingList(*this, scope, &holdings)) return E_FAIL;
        if (!holdings.IsEmpty() &&
            !quillard::detail::eachRow<kestraneWaterLease>(
                m_pDatabase,
                "select * from WaterLease where waterShares > 0.0 and bValid = TRUE AND " + holdings +
                    "and waterAcreFt > 0.0 and shareAllocation <= 0.0",
                [&](const kestraneWaterLease& row) {
                    if (blocked >= 0) return;
                    // The lease's source type: its own, else its holding's.
                    LONG leased = row.watersourcetypeID;
                    if (leased < 1)
                        GetWaterTypeUser(row.watertypeuserID, nullptr, &leased, /*waterShares=*/nullptr,
                                         /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr, /*certificate=*/nullptr,
                                         /*categoryName=*/nullptr, /*categoryAbbreviation=*/nullptr,
                                         /*watersharecategoryID=*/nullptr);
                    blocked = leased;
                }))
            return E_FAIL;
    }
    if (blocked < 0) return S_OK;
    if (sourceType) *sourceType = GetWaterSourceType(blocked, static_cast<LONG*>(nullptr), static_cast<LONG*>(nullptr));
    return S_FALSE;
}
