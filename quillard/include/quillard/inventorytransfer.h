// One inventory transfer: water moved from a holding or a lease (the
// transferor's side, the first five fields) to a holding or a lease (the
// receiver's side, the next five). The transfer pages pass it by pointer; the
// transfer list hands out one per line as item data, made with the COM task
// allocator and zero-filled, for the list to free the same way.
#pragma once
#include "platform/ctime.h"
#include "platform/types.h"

struct _InventoryTransfer {
    LONG userID;             // the transferor; -1 when unset
    LONG watertypeuserID;    // the transferor's holding, or -1
    LONG waterleaseID;       // the transferor's lease, or -1
    LONG spareID;            // carried with the side as its list entry gave it
    double shareAllocation;  // the transferor's units of measure per share
    LONG userIDto;           // the receiver; -1 when unset
    LONG watertypeuserIDto;  // the receiver's holding, or -1
    LONG waterleaseIDto;     // the receiver's lease, or -1
    LONG spareIDto;
    double shareAllocationto;
    double watertransferinventory;  // the amount, in units of measure
    LONG waterinventorytransferID;  // the transfer row; 0 or less before it exists
    LONG inventoryID;               // the receiver's Inventory row carrying the amount
    CTime transfer_dt;
    char certificate[30];  // at most 29 characters and the terminator
    char reason[50];       // at most 49 characters and the terminator
};
