// What the water-bill, order-bill and bill-rate operations and the season
// reset share: the cells of a query row as numbers and dates, and adding or
// changing one row through a record set.
#pragma once
#include <cstdlib>
#include <optional>

#include "detail.h"
#include "platform/dbconnection.h"
#include "quillard/datetext.h"

namespace quillard::billing {

using detail::Cells;

using detail::cellNumber;
using detail::cellTime;

// Adds one row through a set of its own on `table`: `fill` sets the members.
// 0; E_FAIL (logged) when the table does not open or the row is not stored.
template <class Set, class Fill>
LONG addRow(CDatabase* db, const char* table, Fill fill) {
    Set set(db);
    if (!detail::openForAdding(set, table)) {
        plat::diag::log("billing: no row added to %s: the table did not open", table);
        return E_FAIL;
    }
    try {
        // The insert and the read of its key are one: a failed read leaves no row.
        plat::db::UnitOfWork unit(*db);
        set.AddNew();
        fill(set);
        if (!set.Update()) unit.fail();
        if (unit.commit()) return 0;
        plat::diag::log("billing: no row added to %s", table);
    } catch (const CException& e) {
        plat::diag::log("billing: adding to %s failed: %s", table, e.what());
    }
    return E_FAIL;
}

// Edits the set's current row: `change` sets the members. 0 (also when
// nothing differed from the stored row); E_FAIL (logged) when the write failed.
template <class Set, class Change>
LONG editCurrent(Set& set, Change change) {
    try {
        set.Edit();
        change(set);
        set.Update();
        return 0;
    } catch (const CException& e) {
        plat::diag::log("billing: a row of %s was not written: %s", set.GetDefaultSQL().GetString(), e.what());
        return E_FAIL;
    }
}

// Changes the first row of `sql` through a set of its own, as editCurrent.
// E_UNEXPECTED without a row; E_FAIL when the select or the write failed.
template <class Set, class Change>
LONG changeRow(CDatabase* db, const CString& sql, Change change) {
    Set set(db);
    if (!detail::openSnapshot(set, sql)) return E_FAIL;
    if (!detail::onLiveRow(set)) return E_UNEXPECTED;
    return editCurrent(set, change);
}

}  // namespace quillard::billing
