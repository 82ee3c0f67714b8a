// _WaterSourceTypeListItem: the item data of list and combo entries that stand
// for a source type, or for a user's share holding of one. The lists keep a
// copy of it per entry, made with the COM task allocator by the database
// object's ItemDataAlloc operations and released by the matching
// ItemDataFree operations before the control is emptied.
#pragma once
#include "platform/types.h"

struct _WaterSourceTypeListItem {
    LONG watertypeuserID;       // the holding; -1 for a source type alone
    LONG watersourcetypeID;     // the source type
    LONG watersharecategoryID;  // the share category; -1 for every category
};
