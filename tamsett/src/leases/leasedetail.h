// What the Leases page's sources share: one row or every row of a select
// through a record set of its own, numbers as text, cursors.
#pragma once
#include <string>

#include "brastow/booknumber.h"
#include "platform/cstring.h"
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

}  // namespace leasepage
