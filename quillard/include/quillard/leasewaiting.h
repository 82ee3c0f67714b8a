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
// Valid leases that ended before today 00:00:00, as the pending box counts
// them, or with `endOfToday` before today 23:59:59, as the deactivation run
// takes them (a lease ending at today's midnight goes on today's run).
LONG leasesWaitingDeactivation(kestraneCDatabase& database, std::vector<LONG>* ids, bool endOfToday = false);

}  // namespace quillard
