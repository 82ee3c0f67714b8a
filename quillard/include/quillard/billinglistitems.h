// The records that assessment and billing lists carry as item data: one
// declaration for this library and the contract library, which read them from
// the entries this library's fills make and hand _WaterTaxEntityListItem back
// into the bill-rate operations. Every field has a fixed width, so both sides
// agree on the layout.
//
// A list entry owns the copy attached to it: the database object's
// ...ItemDataAlloc operation makes it with the COM task allocator and the
// matching ...ItemDataFree releases it before the list is emptied. Callers
// build a record in their own memory; the operations never keep the pointer.
#pragma once
#include <cstdint>
#include <type_traits>

#include "platform/ctime.h"

// One allocation of an assessment (a WaterTax row) to a source type and share
// category (a WaterTaxEntity row), or in the holdings combo a pair alone.
struct _WaterTaxEntityListItem {
    int32_t watertaxentityID;  // -1: the entry is no allocation
    int32_t watertaxID;        // -1: none
    int32_t watersourcetypeID;
    int32_t watersharecategoryID;  // 0 or below: none
    double waterShares;  // shares held in the pair, rounded down to the decimal places; 0.0 in the holdings combo
    int32_t listIndex;   // the entry's index when the list was filled; -1 in the holdings combo
    double taxPercent;   // the allocation's percent of the assessment; 0.0 in the holdings combo
};

// One OrderBillRate row as the rates list shows it.
struct _OrderBillRateListItem {
    int32_t orderbillrateID;
    _WaterTaxEntityListItem entity;  // all zero from the rates list
    int32_t watersourcetypeID;
    int32_t watersharecategoryID;
    int32_t bIncludeLeases;            // 1 or 0
    int32_t bIncludeExtraInventories;  // 1 or 0
    double sharebillrate;              // per unit of measure
    double sharebillrateMin;
    double UoMRateStart;  // the range of units the rate covers
    double UoMRateEnd;
};

// One OrderBill row of a user as the order-bill lists show it.
struct _OrderBilling {
    static constexpr int kCaptionSize = 256;
    int32_t orderbillID;
    int32_t orderbillrateID;  // -2 a minimum-charge row, -3 a past-due row
    double UoM;               // 0.0 in the past-due and minimum lists
    double bill;
    double minimumAmount;        // a minimum-charge row's "UomBillMinimumAmount"; else 0.0
    char caption[kCaptionSize];  // a minimum-charge row's "UomBillMinimum" (cut to fit, terminated); else empty
    double balance;
    CTime strt_dt;  // the billing period
    CTime end_dt;
    CTime dateDue;
};

// One billing period of the unit-of-measure order billing.
struct _BillingPeriods {
    CTime strt_dt;
    CTime end_dt;
};

static_assert(sizeof(CTime) == 8, "date-times cross the libraries as 64-bit seconds");
static_assert(std::is_trivially_copyable_v<_WaterTaxEntityListItem> &&
              std::is_trivially_copyable_v<_OrderBillRateListItem> && std::is_trivially_copyable_v<_OrderBilling> &&
              std::is_trivially_copyable_v<_BillingPeriods>);
