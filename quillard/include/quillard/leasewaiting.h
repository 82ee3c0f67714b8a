// The leases waiting for the lease update process, by id: the one selection
// behind the database object's two counts (the pending box) and the Leases
// page's activation and deactivation.
#pragma once
#include <vector>

#include "platform/types.h"

class kestraneCDatabase;

namespace quillard {

// Invalid leases that start by the end of the current water week and have
// not ended, whose holding's first certificate is active or absent (one that
// cannot be read leaves its lease out). In id order: S_OK, or E_FAIL with
// no id when the leases could not be read.
LONG leasesWaitingActivation(kestraneCDatabase& database, std::vector<LONG>* ids);
// Valid leases that ended before today (a lease is in force through its end day).
LONG leasesWaitingDeactivation(kestraneCDatabase& database, std::vector<LONG>* ids);

}  // namespace quillard
