// Figures the report pages share about one user's water.
#pragma once
#include "platform/ctime.h"
#include "platform/types.h"

class kestraneCDatabase;

namespace quillard {

// A user's orders whose period overlaps the days from and to (from 00:00:00
// of the first, to 23:59:59 of the last), each at its stored daily amount
// and counted once, reached through what the order draws on: the user's
// holdings (own water: the order's userID holds the holding's id), the
// leases the user took, and the extra inventories of either. With a source
// type above 0 only the orders of that source type: a lease's by its own
// source type when it names one, else by its lessor holding's. `failed`
// is set when a statement could not run (its part then adds 0, logged).
struct UserOrderTotals {
    double own = 0.0;
    double leases = 0.0;
    double inventories = 0.0;
    bool failed = false;
    double total() const { return own + leases + inventories; }
};
UserOrderTotals userOrderTotals(kestraneCDatabase& database, LONG userID, CTime from, CTime to,
                                LONG watersourcetypeID = -1);

}  // namespace quillard
