// The reports' ids. A report is chosen by its number (the pages hand it to
// the writer, the export files and the Reports folder's files carry it), so
// every name keeps its number; the catalogue, the layouts, the blocks and
// the pages name a report by these.
#pragma once

#include "platform/types.h"

namespace quillard::reportid {

enum Id : LONG {
    None = -1,  // no report: the engine writes its result as it stands
    MasterUserList = 0,
    MailingLabels = 1,
    MasterUserInventory = 2,
    SourceTypeInventory = 4,
    SourceInventory = 5,
    TypeInventory = 6,
    SourceTypeShares = 7,
    SourceShares = 8,
    TypeShares = 9,
    UserMeterReadings = 54,
    InventoryTransfers = 55,
    UserOrders = 100,
    OrderBalances = 102,
    LeasesSummary = 103,
    LeasesInventory = 104,
    UsersGates = 105,
    UserOrdersItemized = 106,
    InvalidLeaseInventory = 107,
    UsersCategory = 108,
    UsersCategoryNone = 109,
    CompanyAssessments = 110,
    UserAssessments = 111,
    AssessmentBilling = 112,
    VolumeDeliveries = 113,
    ExtraInventories = 114,
    SourceTypePrimaryShares = 115,
    SourcePrimaryShares = 116,
    TypePrimaryShares = 117,
    OrderSchedules = 118,
    ChronologicalSchedules = 119,
    OrderBilling = 120,
    SourceTypeUserOrders = 121,
    SourceUserOrders = 122,
    GateOrders = 123,
    AssessmentBillingHistory = 124,
    OrderBillingHistory = 125,
    CurrentLeasesSummary = 126,
    MeterReadings = 127,
    MeterReadingsDated = 128,
    MeterOrders = 129,
    MeterOrdersDated = 130,
    MeterUsers = 131,
    MeterBalance = 132,
    MeterBalanceDated = 133,
    InventoryThreshold = 134,
    SourceTypeOrders = 135,
    SourceOrders = 136,
    TypeOrders = 137,
    Certificates = 138,
    CertificateInventory = 139,
    CertificateOrders = 140,
    CertificateHistory = 141,
    CertificateComments = 142,
    AccountStatus = 144,
    HoldingCertificates = 145,
    LeaseCertificates = 146,
    UsageProjection = 147,
    HoldingsUsage = 148,
    HoldingsNoUsage = 149,
    LeasesUsage = 150,
    LeasesNoUsage = 151,
    HoldingsUsageLabels = 152,
    HoldingsNoUsageLabels = 153,
    LeasesUsageLabels = 154,
    LeasesNoUsageLabels = 155,
    RemoteExport = 1000,
};

// Whether an id lies in [first, last] of the numbering.
constexpr bool within(LONG id, Id first, Id last) { return id >= first && id <= last; }

// The reports over a chain of selection records, with an "As User" form:
// inventories, shares, primary shares and orders by source type, source or type.
constexpr bool isSelection(LONG id) {
    return within(id, SourceTypeInventory, TypeShares) || within(id, SourceTypePrimaryShares, TypePrimaryShares) ||
           within(id, SourceTypeOrders, TypeOrders);
}

// The label sheets.
constexpr bool isLabels(LONG id) { return id == MailingLabels || within(id, HoldingsUsageLabels, LeasesNoUsageLabels); }

}  // namespace quillard::reportid
