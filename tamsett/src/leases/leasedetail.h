// What the Leases page's sources share: one row or every row of a select
// through a record set of its own, numbers as text, cursors.
#pragma once
#include <string>

#include "brastow/booknumber.h"
#include "platform/cstring.h"
#include "platform/diaglog.h"
#include "platform/recordset.h"
#include "platform/winapi.h"
#include "quillard/rows.h"

namespace leasepage {

using brastow::numberText;
using quillard::rows::eachRow;
using quillard::rows::onLiveRow;
using quillard::rows::openSnapshot;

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
