// The order list's select: its columns, and the condition that keeps one
// holder's orders. The Order page builds its lists on them; the benches
// measure the same list.
#pragma once
#include "platform/cstring.h"
#include "platform/types.h"

namespace quillard {

// The thirteen WaterOrder columns of the order list, in table order, from
// "WaterOrder a": what kestraneCDatabase::bookpageShowOrderFind reads.
inline constexpr const char* kOrderListSelect =
    "select a.waterorderID, a.userID, a.watersourcetypeID, a.waterOrder, a.strt_dt, a.end_dt, "
    "a.shareAllocation, a.updt_dt, a.watergateID, a.waterleaseID, a.ActionCD, a.watersharecategoryID, "
    "a.inventoryID from WaterOrder a ";

// The orders (alias a) of one holder, as the order list tells whose an order
// is: a lease order the lessee's, else an extra-inventory order its owner's
// (the lessee of a leased inventory, else the holder), else the holding's
// holder. NULL ids count as 0, as the list reads them.
CString ordersOfUser(LONG userID);

}  // namespace quillard
