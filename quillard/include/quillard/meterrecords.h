// The records the meter lists, a reading's disbursement and the meter orders
// pass between them. Plain records with fixed-width fields: the contract
// library reads _MeterShareHolderInventoryList as the item data of its
// transfer lists, so its layout is part of the library's interface.
#pragma once
#include <cstdint>

#include "platform/ctime.h"

// Item data of one row of a holder's inventory list: one holding, lease or
// extra inventory of the user; the two ids that do not apply are -1.
struct _MeterShareHolderInventoryList {
    int32_t userID;
    int32_t watertypeuserID;
    int32_t waterleaseID;
    int32_t inventoryID;
    int64_t spare;  // 0 from every fill here; other writers may use it
};
static_assert(sizeof(_MeterShareHolderInventoryList) == 24);

// Item data of one row of the disbursement list. Exactly one of holding,
// lease and extra inventory is above 0; weight, disbursed and remaining are
// written only by the disbursement.
struct _MeterInventoryItem {
    int32_t watertypeuserID;       // -1 for a lease or an extra inventory
    int32_t watersharecategoryID;  // -1 for an extra inventory
    int32_t waterleaseID;          // -1 unless a lease
    int32_t inventoryID;           // -1 unless an extra inventory
    int32_t userID;                // the holder (for a lease, the lessee)
    double shareAllocation;        // acre-feet per share for the row
    double waterShares;
    double inventory;  // what the row may give
    double weight;
    double disbursed;  // UoM that becomes the row's order
    double remaining;  // inventory minus disbursed
};
using _MeterInventoryListItem = _MeterInventoryItem;

// The request for one meter order: the reading being disbursed and the row
// turned into an order.
struct _MeterInventoryOrder {
    int32_t watermeterreadID;
    int32_t watergateID;        // the meter
    int32_t watersourcetypeID;  // of the row's holding; -1 when it has none
    double reading;
    double volume;
    double disbursed;  // orders already made from the reading
    double balance;    // volume minus disbursed
    CTime strt_dt;
    CTime end_dt;
    _MeterInventoryItem* item;
};

// One result entry of the meter order operations, in arrays the caller owns.
struct _WaterMeterOrderOrderIDs {
    int32_t waterorderID;
    int32_t result;     // 0 success, else a meter order result code
    char message[256];  // the failing step; empty when nothing was recorded
};
static_assert(sizeof(_WaterMeterOrderOrderIDs) == 264);

// Result codes of the meter order operations: plain numbers, not HRESULT
// failures; callers test for nonzero.
namespace meterorder {
constexpr LONG kHolding = 0x8000;        // own holding: not opened, not enough, or not updated
constexpr LONG kLease = 0x8001;          // lease: not opened, outside its period, not enough, not updated
constexpr LONG kNoSource = 0x8002;       // the item names no holding, lease or extra inventory
constexpr LONG kOrder = 0x8003;          // no share allocation, or the order row was not written
constexpr LONG kCreditHolding = 0x8004;  // crediting an own holding back failed
constexpr LONG kCreditOther = 0x8005;    // crediting a lease or an extra inventory back failed
}  // namespace meterorder
