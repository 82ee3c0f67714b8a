// What the Leases page's sources share: one row or every row of a select
// through a record set of its own, numbers as text, cursors.
#pragma once
#include <string>

#include "brastow/booknumber.h"
#include "platform/cstring.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/recordset.h"
#include "platform/winapi.h"

namespace leasepage {

using brastow::numberText;

// The select of one lease.
inline CString leaseSelect(LONG waterleaseID) {
    return "select * from WaterLease where waterleaseID = " + numberText(waterleaseID);
}

inline void waitCursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }
inline void arrowCursor() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }

// The wait cursor while it lives, the arrow after.
struct WaitCursor {
    WaitCursor() { waitCursor(); }
    ~WaitCursor() { arrowCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Opens the set as a snapshot skipping deleted rows; false when it did not
// open (a database error is logged, never thrown).
inline bool openSet(CRecordset& set, const CString& sql) {
    try {
        return set.Open(CRecordset::snapshot, sql, CRecordset::skipDeletedRecords) != FALSE;
    } catch (const CException& e) {
        plat::diag::log("leases: \"%s\" did not open: %s", sql.GetString(), e.what());
        return false;
    }
}

// Whether the open set stands on a row that is still there.
inline bool onRow(const CRecordset& set) {
    return set.IsOpen() && set.GetRecordCount() > 0 && !set.IsEOF() && !set.IsDeleted();
}

// Each row of a select that is still there; false when it did not open.
template <class Set, class Visit>
bool eachRow(CDatabase* database, const CString& sql, Visit visit) {
    Set set(database);
    if (!database || !openSet(set, sql)) return false;
    for (; set.GetRecordCount() > 0 && !set.IsEOF(); set.MoveNext())
        if (!set.IsDeleted()) visit(set);
    set.Close();
    return true;
}

// Writes the edited row: false when nothing was written or the database refused.
inline bool update(CRecordset& set) {
    try {
        return set.Update() != FALSE;
    } catch (const CException& e) {
        plat::diag::log("leases: a write was refused: %s", e.what());
        if (set.IsUpdatePending()) set.CancelUpdate();
        return false;
    }
}

// One change as one unit of work on the database: `work` gives 0 to commit;
// anything else, a refused statement or a failed commit rolls it back. The
// result of `work`, or E_FAIL when the unit could not begin or commit.
template <class Work>
LONG inUnit(CDatabase* database, Work work) {
    try {
        plat::db::UnitOfWork unit(*database);
        const LONG result = work();
        if (result != 0) {
            unit.fail();
            unit.rollback();
            return result;
        }
        return unit.commit() ? 0 : E_FAIL;
    } catch (const CException& e) {
        plat::diag::log("leases: a unit of work failed: %s", e.what());
        return E_FAIL;
    }
}

}  // namespace leasepage
