// The columns of the reports whose blocks read or rewrite cells by position,
// in the order their statements select them. A statement, its layout table
// (layouts.cpp, sized by Count), its blocks' case arms and its sums name a
// column by these; moving a column is one edit here and one in its
// statement, and the report column guard test runs every statement against
// its layout. Where each statement is built is named above its enumeration.
#pragma once

#include "platform/types.h"

namespace quillard::reportcolumns {

// 110, company assessments (reportassessment.cpp: kGlobalAssessments and
// kEntityAssessments, the same columns).
namespace company {
enum Column : LONG {
    Tax,          // AssessEntity: the tax's name
    Amount,       // the tax
    Entity,       // watertaxentityID
    TaxID,        // watertaxID (the entity's again for the global taxes)
    AllocEntity,  // the entity's name, written by the block
    Percent,      // Prcnt
    AllocAmount,  // AllocAmt: percent / 100 of the tax
    Shares,
    PerShare,
    Billable,  // percent / 100 of the tax
    Count
};
}  // namespace company

// 111, holders' assessments (reportassessment.cpp: kUserAssessments).
namespace userassessments {
enum Column : LONG { User, Last, First, Middle, Tax, Shares, Assessment, Count };
}

// 112, assessment billing (reportassessment.cpp: assessmentBilling).
namespace assessmentbilling {
enum Column : LONG { User, Name, Tax, Shares, Assessment, DueDate, LastPayment, Balance, Count };
}

// 120, UoM order billing (reportassessment.cpp: orderBilling; its minimum and
// past-due lines, in these same columns: billinglines.cpp, orderSQL).
namespace orderbilling {
enum Column : LONG { User, SourceType, Category, Name, Source, UoM, Bill, DueDate, LastPayment, Balance, Count };
}

// The minimum and past-due section lines of 111, 112 and 120
// (quillard/src/report/billinglines.cpp: sectionLineSql). 111's statement
// gives the line's assessment, 112's the line's bill; 120's gives a line in
// the report's own columns (orderbilling). The lines they make are laid out
// in their report's columns (userassessments, assessmentbilling).
namespace assessmentline {
enum Column : LONG { Assessment, Count };
}
namespace billline {
enum Column : LONG { Assessment, Balance, Payment, DueDate, Count };
}

// 124 and 125, payment histories (reportassessment.cpp: waterBillHistory,
// orderBillHistory).
namespace billinghistory {
enum Column : LONG {
    History,    // the history row's id
    Bill,       // the bill's id
    TaxOrRate,  // the tax (124) or the bill rate (125); -2 and -3 mark the minimum and past-due lines
    Name,       // the tax's or rate's name, written by the block
    Payment,
    Balance,
    Method,
    Date,
    Count
};
}  // namespace billinghistory

// The meter reports, each grouped by its Meter column, the first.
// 54, 127 and 128, readings (reportmeterruns.cpp: kReadings; reportuserruns.cpp: meterReadings).
namespace meterreadings {
enum Column : LONG {
    Meter,
    Reading,  // watermeterreadID
    MeterReading,
    Volume,
    EndDate,
    Flags,
    Comment,  // the reset marker, written by the block
    Count
};
}  // namespace meterreadings

// 129 and 130, orders (reportmeterruns.cpp: kOrders; reportuserruns.cpp: meterOrders).
namespace meterorders {
enum Column : LONG {
    Meter,
    Lease,      // the order's waterleaseID
    Inventory,  // inventoryID
    Holding,    // userID: the holding
    Reading,    // the reading the order was made from
    Volume,
    ReadDate,  // the order's end
    Order,
    Source,  // written by the block
    User,    // written by the block
    Count
};
}  // namespace meterorders

// 132 and 133, balances (reportmeterruns.cpp: balance).
namespace meterbalance {
enum Column : LONG {
    Meter,
    Reading,  // watermeterreadID
    Flags,
    Type,  // the reset marker, written by the block
    StartDate,
    EndDate,
    MeterReading,
    Volume,
    Disbursed,  // the orders made from the reading
    Balance,    // the volume less what was disbursed
    Count
};
}  // namespace meterbalance

static_assert(meterreadings::Meter == 0 && meterorders::Meter == 0 && meterbalance::Meter == 0);

// Two reports (or two variants of one) keep a column at the same place.
constexpr bool samePlace(LONG a, LONG b) { return a == b; }

// ---- The summary reports of the "Reports" page (summaryblocks.cpp, summarylines.cpp).

// 2, master user inventory (quillard/reports/VantorelListUsersInv.sql).
namespace userinventory {
enum Column : LONG { User, Last, First, Middle, Source, Type, Shares, Inventory, Count };
}

// 4 to 6, inventory (reportselects.cpp: reportInventorySELECTWaterTypeUser and
// reportInventorySELECTLeaseUserOnly, both statements alike); "As User" has
// the Name after the name parts.
namespace inventory {
enum Column : LONG { User, Last, First, Middle, Source, Type, PrimShares, Inventory, Name, Count };
}
namespace inventoryasuser {
enum Column : LONG { User, Last, First, Middle, Name, Source, Type, PrimShares, Inventory, Count };
}

// 7 to 9 and 115 to 117, shares and primary shares (reportselects.cpp:
// kShareListSource; "As User" kShareListUser).
namespace shares {
enum Column : LONG { User, Last, First, Middle, Source, Type, Shares, Name, Count };
}
namespace sharesasuser {
enum Column : LONG { User, Last, First, Middle, Name, Source, Type, Shares, Count };
}

// The columns an order report reads whose the order is and when, one after
// the other from its Holding (the order's userID): its lease, its extra
// inventory, its start and end.
namespace orderowner {
enum Column : LONG { Holding, Lease, ExtraInventory, Start, End, Count };
}
constexpr bool ownerColumnsFrom(LONG holding, LONG lease, LONG extraInventory, LONG start, LONG end) {
    return lease - holding == orderowner::Lease && extraInventory - holding == orderowner::ExtraInventory &&
           start - holding == orderowner::Start && end - holding == orderowner::End;
}

// 100, user orders (reportselects.cpp: reportStatement).
namespace userorders {
enum Column : LONG {
    Holding,
    Lease,
    ExtraInventory,
    Start,
    End,
    Name,
    SourceType,
    Orders,
    PerDay,
    GroupStart,  // the start again: the group line shows its group's first
    Count
};
}  // namespace userorders

// 106, user orders itemized (reportselects.cpp: reportStatement).
namespace itemized {
enum Column : LONG {
    Last,
    First,
    Middle,
    Holding,
    Lease,
    ExtraInventory,
    Source,
    Orders,
    Gate,      // watergateID
    GateName,  // written by the block
    Start,
    Count
};
}  // namespace itemized

// 121 and 122, orders per user within a source type or source
// (reportselects.cpp: reportStatement).
namespace sourceorders {
enum Column : LONG { Holding, Lease, ExtraInventory, Start, End, Source, Name, Orders, PerDay, Count };
}

// 123, gate orders (reportselects.cpp: reportStatement).
namespace gateorders {
enum Column : LONG {
    Gate,  // watergateID
    Holding,
    Lease,
    ExtraInventory,
    Start,
    End,
    GateName,  // written by the block
    Name,
    Orders,
    PerDay,
    Delivered,
    Count
};
}  // namespace gateorders

// 135 to 137, orders per holder and source type (reportselects.cpp:
// reportOrderSELECT); "As User" has the Name before the SourceType.
namespace holderorders {
enum Column : LONG { Holding, Lease, ExtraInventory, Start, End, SourceType, Orders, PerDay, Name, Count };
}
namespace holderordersasuser {
enum Column : LONG { Holding, Lease, ExtraInventory, Start, End, Name, SourceType, Orders, PerDay, Count };
}

static_assert(samePlace(inventory::Last, inventoryasuser::Last) &&
              samePlace(inventory::Middle, inventoryasuser::Middle) && samePlace(shares::Last, inventory::Last) &&
              samePlace(shares::Middle, inventory::Middle) && samePlace(sharesasuser::Middle, inventory::Middle) &&
              samePlace(inventory::Count, inventoryasuser::Count) && samePlace(shares::Count, sharesasuser::Count));
static_assert(ownerColumnsFrom(userorders::Holding, userorders::Lease, userorders::ExtraInventory, userorders::Start,
                               userorders::End));
static_assert(itemized::Lease - itemized::Holding == orderowner::Lease &&
              itemized::ExtraInventory - itemized::Holding == orderowner::ExtraInventory);
static_assert(ownerColumnsFrom(sourceorders::Holding, sourceorders::Lease, sourceorders::ExtraInventory,
                               sourceorders::Start, sourceorders::End));
static_assert(ownerColumnsFrom(gateorders::Holding, gateorders::Lease, gateorders::ExtraInventory, gateorders::Start,
                               gateorders::End));
static_assert(ownerColumnsFrom(holderorders::Holding, holderorders::Lease, holderorders::ExtraInventory,
                               holderorders::Start, holderorders::End) &&
              samePlace(holderorders::Holding, holderordersasuser::Holding) &&
              samePlace(holderorders::End, holderordersasuser::End) &&
              samePlace(holderorders::Count, holderordersasuser::Count));

// ---- The season reports (seasonbalances.cpp, seasonvolumes.cpp,
// seasonschedules.cpp, projection.cpp, volumetotals.cpp).

// 102, order balances (reportselects.cpp: reportStatement).
namespace orderbalances {
enum Column : LONG {
    Holding,
    Lease,
    ExtraInventory,
    Last,
    First,
    Middle,
    Source,
    TypeCategory,
    Orders,
    Inventory,  // written by the block
    Count
};
}  // namespace orderbalances

// 104, leases and their inventory (reportselects.cpp: reportStatement).
namespace leasesinventory {
enum Column : LONG {
    Lease,
    Start,
    End,
    Last,
    First,
    Middle,
    Shares,
    Inventory,
    Allocation,
    Certificate,
    Valid,  // "T" or "F", written by the block
    Count
};
}  // namespace leasesinventory

// 105, users and their gates (quillard/reports/VantorelListUsersGates.sql).
namespace usersgates {
enum Column : LONG { Last, First, Middle, Gate, Count };
}

// 108, users by category (quillard/reports/VantorelListCategory.sql).
namespace userscategory {
enum Column : LONG { Category, Last, First, Source, Type, Abbreviation, Shares, Inventory, Count };
}

// 113, delivered volumes (bookpageSQLReport::reportVolumeSQL, both sections alike).
namespace volumes {
enum Column : LONG {
    SourceID,
    TypeID,
    Delivered,
    Source,  // written by the block
    Comment,
    Volume,
    Orders,  // written by the block, as are the two after it
    Unused,
    PercentUnused,
    Count
};
}  // namespace volumes

// 114, extra inventories (quillard/reports/VantorelInventoryExtra.sql).
namespace extrainventories {
enum Column : LONG { Last, First, Middle, Source, Type, Inventory, Start, End, Count };
}

// 118 and 119, order schedules (reportselects.cpp: kSchedule118, kSchedule119);
// 119 has the times of day before the Name.
namespace schedules {
enum Column : LONG {
    User,
    Schedule,
    SourceType,
    Category,
    Order,
    OrderStart,
    OrderEnd,
    Name,
    Source,
    Orders,
    PerDay,
    StartTime,
    EndTime,
    Scheduled,  // SchedUoM: the schedule's share of the order
    Count
};
}  // namespace schedules
// 119 keeps 118's columns up to its OrderEnd (schedules::User to OrderEnd).
namespace chronologicalschedules {
enum Column : LONG { StartTime = schedules::Name, EndTime, Name, Source, Orders, PerDay, Scheduled, Count };
}

// 134, inventory threshold (reportselects.cpp: reportStatement).
namespace threshold {
enum Column : LONG {
    User,
    SourceType,
    Category,
    Holding,  // watertypeuserID
    Allocation,
    Shares,
    AcreFt,
    Name,  // the columns before it wait for the row's verdict
    Source,
    Inventory100,  // the full inventory, written by the block
    Inventory,
    Count
};
}  // namespace threshold

// 147, usage projection (reportselects.cpp: reportStatement).
namespace projection {
enum Column : LONG { SourceType, Category, Type, Source, AvgPerDay, Minimum, Average, Maximum, Count };
}

// 148 and 149, holdings' usage (reportuserruns.cpp: holdingsList).
namespace holdingsusage {
enum Column : LONG { User, SourceType, Category, Name, Source, Shares, Inventory, Count };
}

// 150 and 151, leases' usage (reportuserruns.cpp: leasesList).
namespace leasesusage {
enum Column : LONG { User, SourceType, Category, Name, Lease, Source, Shares, Inventory, Count };
}

static_assert(samePlace(schedules::Scheduled, chronologicalschedules::Scheduled) &&
              samePlace(schedules::Count, chronologicalschedules::Count));
static_assert(samePlace(holdingsusage::Name, leasesusage::Name));

// ---- The certificate reports, the transfers and the statement's order lines
// (certificateblocks.cpp, userstats.cpp).

// 138, certificates (reportselects.cpp: bookpageSQLReport::certificateList, for both pages). Certificate: the
// certificate's id, holder, source, type and category as numbers apart.
namespace certificates {
enum Column : LONG { Certificate, Name, ID, Source, Shares, Date, Count };
}

// 139, certificate holdings (reportuserruns.cpp: certificateInventory; reportselects.cpp: reportStatement).
namespace certificateinventory {
enum Column : LONG { Holding, Name, ID, Source, Shares, Inventory, Count };  // Holding: watercertificateinventoryID
}

// 140, orders on certificates (reportuserruns.cpp: certificateOrders; reportselects.cpp: reportStatement).
namespace certificateorders {
enum Column : LONG { Holding, Order, Name, ID, Source, Orders, Start, End, Count };  // as 139
}

// 141, certificate history (reportuserruns.cpp: certificateHistory).
namespace certificatehistory {
enum Column : LONG { Certificate, History, Name, ID, Source, Shares, Date, Count };
}

// 142, certificate comments (reportuserruns.cpp: certificateComments).
namespace certificatecomments {
enum Column : LONG { Certificate, Comment, Count };
}

// 145, holdings' certificates (reportuserruns.cpp: holdingCertificates).
namespace holdingcertificates {
enum Column : LONG { User, SourceType, Category, Name, Source, Certificate, Count };
}

// 146, leases' certificates (reportuserruns.cpp: leaseCertificates).
namespace leasecertificates {
enum Column : LONG { User, SourceType, Category, Name, Lease, Source, Certificate, Count };
}

// 55, inventory transfers (reportuserruns.cpp: inventoryTransfers).
namespace transfers {
enum Column : LONG {
    Transfer,
    FromHolding,
    FromLease,
    ToHolding,
    ToLease,
    Transferor,  // written by the block, as are Transferee and Source
    Transferee,
    Volume,
    Source,
    Date,
    Certificate,
    Reason,
    Count
};
}  // namespace transfers

// 144, the statement's order lines (reportuserruns.cpp: accountStatus).
namespace accountstatus {
enum Column : LONG {
    OrderStart,
    OrderEnd,
    Gate,      // watergateID
    GateName,  // written by the block
    Order,
    Reading,  // written by the block
    SourceType,
    Category,
    ExtraInventory,
    Lease,
    Source,  // written by the block
    Orders,
    Allocation,
    SourceTypeID,
    OrderID,
    Count
};
}  // namespace accountstatus

static_assert(samePlace(holdingcertificates::Category, leasecertificates::Category) &&
              samePlace(holdingcertificates::Name, leasecertificates::Name));

// 1000, the remote order export's users (remoteexport.cpp: remoteCreateSQL;
// remoteout.cpp writes each user's lines at its User).
namespace remoteexport {
enum Column : LONG { Last, First, Middle, User, Count };
}

// ---- The mailing labels (labelblocks.cpp).

// 1 and 152 to 155 (quillard/reports/VantorelListUsersLabel.sql;
// reportuserruns.cpp: kLabelColumns).
namespace labels {
enum Column : LONG { User, Last, First, Middle, Address, City, State, Zip, Count };
}

// ---- Statements read by position outside a report's layout.

// The account statement's sections (quillard/src/report/statementqueries.cpp:
// statementInventoriesSql, statementTransfersSql).
namespace statementinventories {
enum Column : LONG {
    Inventory,
    Holding,
    Lease,
    Start,
    End,
    Transferred,  // the amount of the row's first transfer (kInventoryTransferredSql)
    Reason,
    Count
};
}
namespace statementtransfers {
enum Column : LONG {
    Transfer,
    FromHolding,
    FromLease,
    ToHolding,
    ToLease,
    Transferor,  // written from the holding or lease
    Transferee,  // written from the holding or lease
    Amount,
    FromSource,  // written from the holding
    ToSource,    // written from the lease or holding
    Date,
    Certificate,
    Reason,
    Count
};
}  // namespace statementtransfers

// The orders the delivery statistics weigh are the data's own statement and
// name their columns beside it (database/volumeorders.h: volumeorders).

}  // namespace quillard::reportcolumns
