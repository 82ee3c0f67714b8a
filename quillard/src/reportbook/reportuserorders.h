// A user's water orders in a date range, reached through what they draw on:
// the user's holdings, the leases the user took, and the extra inventories
// of either. A water order's userID holds the holding it draws on (or -1),
// never the user, so no user id is compared with it.
#pragma once
#include <vector>

#include "platform/ctime.h"
#include "platform/types.h"

class kestraneCDatabase;

namespace quillard {

struct UserOrder {
    LONG waterorderID = -1;
    LONG watersourcetypeID = -1;
    double waterOrder = 0.0;
    double shareAllocation = 0.0;  // the allocation the order was entered with
};

// The user's orders lying within [from, to] (starting on or after the first
// day at 00:00:00, ending on or before the last day at 23:59:59), in start
// order. S_OK, E_UNEXPECTED without a connection, or the query's failure
// (then no order).
LONG userOrders(kestraneCDatabase& database, LONG userID, CTime from, CTime to, std::vector<UserOrder>* orders);

}  // namespace quillard
