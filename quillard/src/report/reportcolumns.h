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

// 120, UoM order billing (reportassessment.cpp: orderBilling).
namespace orderbilling {
enum Column : LONG { User, SourceType, Category, Name, Source, UoM, Bill, DueDate, LastPayment, Balance, Count };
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

}  // namespace quillard::reportcolumns
