// _OrderListItem: the item data of an order list's entries. Each entry keeps
// a copy made with the COM task allocator (bookpageShowOrderFindItemDataAlloc)
// until bookpageShowOrderFindItemDataFree releases it.
#pragma once
#include "platform/types.h"

struct _OrderListItem {
    LONG waterorderID;
};
