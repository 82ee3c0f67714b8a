// What the extra-inventory group operations and the group find list share:
// the first row of a group as they read it, and numbers and categories as
// SQL text.
#pragma once
#include <optional>

#include "detail.h"
#include "quillard/rounding.h"
#include "transfers.h"

namespace quillard::inventorygroups {

// The first row (lowest inventoryID) of a group: what the group shows.
struct GroupRow {
    LONG grpID = -1;
    CTime start, end;
    CString reason;
    double allocation = 0.0;
    bool includeLeases = false;
    LONG holding = -1;  // watertypeuserID
    LONG lease = -1;    // waterleaseID
};

// The first row of each group whose row satisfies `where` (on alias a),
// in the columns groupRow reads.
CString firstRowsSelect(const CString& where);
std::optional<GroupRow> groupRow(const detail::Cells& row);

using quillard::transfers::number;
// Rounded down to the decimal places, no blanks.
CString floorText(double value, int places);
// "column = 3", or for a category id of 0 or less a column without one
// (NULL, 0 or negative).
CString categoryIs(const char* column, LONG category);

}  // namespace quillard::inventorygroups
