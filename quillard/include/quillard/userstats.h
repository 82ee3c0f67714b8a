// The statistics lines of one user, as the order and lease statistics
// windows list them.
#pragma once
#include "platform/handles.h"
#include "platform/types.h"

class kestraneCDatabase;

namespace quillard {

// Appends to list box listID of dialog: the user's address block, own
// holdings, extra inventories, leases taken in and given out, and the total
// available for ordering; amounts with `places` decimals.
void UserStatsShowItems(kestraneCDatabase* d, HWND dialog, LONG listID, LONG userID, int places);

}  // namespace quillard
