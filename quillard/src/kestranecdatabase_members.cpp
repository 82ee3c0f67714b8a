// The member record-set operations of the database object: open, close, add
// and edit for each family, and reading one water order.
#include <memory>

#include "platform/diaglog.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/rounding.h"

namespace {

// Turns a caught exception into a log line and E_FAIL, so the callers here return a code instead
// of throwing. A null set is accepted and logs an empty select.
LONG failed(const char* what, CRecordset* set, const CException& e) {
    plat::diag::log("data: %s %s failed: %s", what, set ? set->GetDefaultSQL().GetString() : "", e.what());
    return E_FAIL;
}

}  // namespace

// A null or already closed set counts as success, so memberOpen can call this without checking
// first.
LONG kestraneCDatabase::memberClose(CRecordset* set) {
    if (!set || !set->IsOpen()) return 0;
    // The member sets are shared by every page: a page that left an addition
    // or change without its Update loses it here; say so.
    if (set->IsUpdatePending())
        plat::diag::log("data: an addition or change to %s was never saved and is dropped",
                        set->GetDefaultSQL().GetString());
    set->Close();
    return 0;
}

LONG kestraneCDatabase::memberOpen(CRecordset* set, const char* sql) {
    // Closing first lets the same set be reopened with another select; an unsaved addition or
    // change is logged and lost at this point, even if the open then fails.
    memberClose(set);
    if (!set) return E_FAIL;
    try {
        if (!set->Open(CRecordset::snapshot, sql, CRecordset::skipDeletedRecords)) return E_FAIL;
        // Puts the cursor on a row when there are any. An empty result still returns 0, so success
        // does not mean that a row was found.
        if (set->GetRecordCount() > 0 && (set->IsBOF() || set->IsEOF())) set->MoveFirst();
    } catch (const CException& e) {
        // An exception may come after the set has opened, from MoveFirst for instance, so it is
        // closed before the failure is reported.
        set->Close();
        return failed("opening", set, e);
    }
    return 0;
}

// Only begins the addition: the caller fills the fields and calls Update, and a memberClose or
// memberOpen before that drops the new row.
LONG kestraneCDatabase::memberAdd(CRecordset* set) {
    if (!set || !set->CanAppend()) return E_UNEXPECTED;
    try {
        set->AddNew();
    } catch (const CException& e) {
        return failed("adding to", set, e);
    }
    return 0;
}

LONG kestraneCDatabase::memberEdit(CRecordset* set) {
    // A null set gives 0 here, whereas memberAdd answers E_UNEXPECTED for one.
    if (!set) return 0;
    try {
        set->Edit();
    } catch (const CException& e) {
        // No current row: the set was opened on a select that found none.
        return failed("editing", set, e);
    }
    return 0;
}

LONG kestraneCDatabase::OrderGet(LONG waterorderID, LONG* userID, LONG* watersourcetypeID, double* waterOrder,
                                 CTime* strt_dt, CTime* end_dt, double* shareAllocation, LONG* watergateID,
                                 LONG* waterleaseID, LONG* watersharecategoryID, LONG* inventoryID) {
    // A set of its own, released on return, leaves the shared member sets and any pending change
    // in them undisturbed.
    auto order = std::make_unique<kestraneListWaterOrder>(m_pDatabase);
    CString sql;
    sql.Format("select * from WaterOrder where waterorderID = %d", waterorderID);
    try {
        // An order that does not exist gives E_UNEXPECTED, while a database exception gives E_FAIL
        // and a log line.
        if (!order->Open(CRecordset::snapshot, sql, CRecordset::skipDeletedRecords) || order->GetRecordCount() <= 0)
            return E_UNEXPECTED;
        // The cursor must stand on the row before IsDeleted and the fields are read.
        if (order->IsBOF() || order->IsEOF()) order->MoveFirst();
        if (order->IsDeleted()) return E_UNEXPECTED;
    } catch (const CException& e) {
        return failed("reading an order from", order.get(), e);
    }
    const int places = DecimalPlaces();
    // Outputs are written only from here on, so a failed call leaves them all untouched. Each
    // pointer may be null, and the two amounts are rounded to the database object's decimal
    // places.
    if (userID) *userID = order->userID;
    if (watersourcetypeID) *watersourcetypeID = order->watersourcetypeID;
    if (waterOrder) *waterOrder = quillard::dbRoundDouble(order->waterOrder, places, nullptr);
    if (strt_dt) *strt_dt = order->strt_dt;
    if (end_dt) *end_dt = order->end_dt;
    if (shareAllocation) *shareAllocation = quillard::dbRoundDouble(order->shareAllocation, places, nullptr);
    if (watergateID) *watergateID = order->watergateID;
    if (waterleaseID) *waterleaseID = order->waterleaseID;
    if (watersharecategoryID) *watersharecategoryID = order->watersharecategoryID;
    if (inventoryID) *inventoryID = order->inventoryID;
    return 0;
}
