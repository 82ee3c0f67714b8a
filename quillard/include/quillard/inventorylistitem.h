// The records that extra-inventory lists and combo boxes carry as item data:
// a copy per entry, made with the COM task allocator by the database object's
// ItemDataAlloc operations and released by the matching ItemDataFree before
// the control is emptied. A producer zero-fills a record before it sets the
// fields.
#pragma once
#include "platform/ctime.h"
#include "platform/types.h"

// One extra-inventory group, or one Inventory row of it.
struct _InventoryListItem {
    LONG grpID;
    LONG inventoryID;        // the row; -1 or 0 for a whole group
    LONG watersourcetypeID;  // -1 for none
    LONG watersharecategoryID;
    CTime strt_dt;
    CTime end_dt;
    double shareAllocation;  // units of measure per share
    BOOL bIncludeLeases;     // leased shares deducted
    char Reason[52];         // at most 51 characters and the terminator
    double inventory;        // the row's remaining inventory; 0 for a whole group
};

// A source type and share category pair, as the combo boxes of a new extra
// inventory offer them.
struct _InventoryListItemCb {
    LONG watersourcetypeID;
    LONG watersharecategoryID;
};

// One Inventory row id, as InventoryExists hands out a block of them.
struct _InventoryListID {
    LONG inventoryID;
};
