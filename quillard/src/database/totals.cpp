// Totals and counts of the database object: the shares of holdings, the
// number of water types and holdings, and the acre-feet of leases and orders
// that inventories are weighed against. Each total walks the rows of one
// select through a record set of its own (sumRows); none is rounded as a
// whole.
#include "detail.h"
#include "quillard/kestranelistwaterorder.h"
#include "quillard/kestranelistwatertype.h"
#include "quillard/kestranelistwatertypeuser.h"
#include "quillard/kestranewaterlease.h"
#include "quillard/kestranewaterorder.h"
#include "quillard/rounding.h"

using namespace quillard::detail;

namespace {

double positive(double value) { return value > 0.0 ? value : 0.0; }

template <class Set>
LONG countRows(CDatabase* db, const CString& sql) {
    LONG count = 0;
    eachRow<Set>(db, sql, [&](const Set&) { ++count; });
    return count;
}

CString leaseOrders(LONG waterleaseID) {
    return withNumber("select * from WaterOrder where waterleaseID = ", waterleaseID);
}
CString holdingLeases(LONG watertypeuserID) {
    return withNumber("select * from WaterLease where watertypeuserID = ", watertypeuserID);
}
CString ordersOf(LONG id) { return withNumber("select * from WaterOrder where userID = ", id); }
constexpr const char* kWithShares = " AND waterShares > 0.0";

}  // namespace

// ---- shares and counts

double kestraneCDatabase::WaterTypeUserGetSharesTotal() { return WaterTypeUserGetSharesTotal(0, 0, 0); }

double kestraneCDatabase::WaterTypeUserGetSharesTotal(LONG userID, LONG watersourcetypeID, LONG watersharecategoryID) {
    CString sql = "select * from WaterTypeUser where waterShares > 0.0 ";
    if (userID > 0) sql += withNumber(" AND userID = ", userID);
    if (watersourcetypeID > 0) sql += withNumber(" AND watersourcetypeID = ", watersourcetypeID);
    if (watersharecategoryID > 0) sql += withNumber(" AND watersharecategoryID = ", watersharecategoryID);
    return sumRows<kestraneListWaterTypeUser>(
        m_pDatabase, sql, [](const kestraneListWaterTypeUser& h) { return positive(h.waterShares); });
}

double kestraneCDatabase::WaterTypeUserSharesCategoryCount(LONG watersourcetypeID, LONG watersharecategoryID) {
    if (watersourcetypeID < 1) return 0.0;
    CString sql =
        withNumber("select * from WaterTypeUser where waterShares > 0.0  AND watersourcetypeID = ", watersourcetypeID);
    sql += watersharecategoryID > 0 ? withNumber(" AND watersharecategoryID = ", watersharecategoryID)
                                    : CString(" AND ( watersharecategoryID is NULL  or watersharecategoryID <= 0 )");
    const int places = DecimalPlaces();
    // A certificate that could not be read leaves its holding out.
    return sumRows<kestraneListWaterTypeUser>(m_pDatabase, sql, [&](const kestraneListWaterTypeUser& h) {
        const Certificate certificate = WaterTypeUserCertificate(h.watertypeuserID);
        if (certificate != Certificate::Valid && certificate != Certificate::None) return 0.0;
        return quillard::dbRoundDouble(h.waterShares, places, nullptr);
    });
}

LONG kestraneCDatabase::WaterTypeGetCount() {
    return countRows<kestraneListWaterType>(m_pDatabase, "select * from WaterType");
}

LONG kestraneCDatabase::WaterTypeUserGetCount(LONG userID) {
    return countRows<kestraneListWaterTypeUser>(m_pDatabase,
                                                withNumber("select * from WaterTypeUser where userID = ", userID));
}

// ---- leases and orders

double kestraneCDatabase::GetLeaseOrderTotal(LONG waterleaseID) {
    return sumRows<kestraneWaterOrder>(m_pDatabase, leaseOrders(waterleaseID),
                                       [](const kestraneWaterOrder& o) { return positive(o.waterOrder); });
}

double kestraneCDatabase::GetLeaseOrderTotal(LONG waterleaseID, double shareAllocation) {
    return sumRows<kestraneWaterOrder>(m_pDatabase, leaseOrders(waterleaseID), [&](const kestraneWaterOrder& o) {
        return o.waterOrder > 0.0 ? positive(reexpressed(o, shareAllocation)) : 0.0;
    });
}

double kestraneCDatabase::GetLeaseWaterTypeUserTotal(LONG watertypeuserID, double* runningTotal) {
    return sumRows<kestraneWaterLease>(
        m_pDatabase, holdingLeases(watertypeuserID) + kWithShares, [&](const kestraneWaterLease& lease) {
            if (!(lease.waterAcreFt > 0.0)) return 0.0;
            if (runningTotal) *runningTotal += lease.waterAcreFt + GetLeaseOrderTotal(lease.waterleaseID);
            return lease.waterAcreFt;
        });
}

double kestraneCDatabase::GetLeaseWaterTypeUserOrderTotal(LONG watertypeuserID, BOOL withoutAcreFt) {
    return sumRows<kestraneWaterLease>(
        m_pDatabase, holdingLeases(watertypeuserID) + kWithShares, [&](const kestraneWaterLease& lease) {
            return lease.waterAcreFt > 0.0 || withoutAcreFt ? GetLeaseOrderTotal(lease.waterleaseID) : 0.0;
        });
}

double kestraneCDatabase::GetLeaseWaterTypeUserOrderTotalInvalid(LONG watertypeuserID) {
    return sumRows<kestraneWaterLease>(
        m_pDatabase, holdingLeases(watertypeuserID) + kWithShares, [&](const kestraneWaterLease& lease) {
            return lease.waterAcreFt > 0.0 ? 0.0 : GetLeaseOrderTotal(lease.waterleaseID);
        });
}

double kestraneCDatabase::GetWaterTypeUserLeaseInvalidOrderTotal(LONG watertypeuserID, double) {
    return sumRows<kestraneWaterLease>(
        m_pDatabase, holdingLeases(watertypeuserID), [&](const kestraneWaterLease& lease) {
            if (lease.bValid) return 0.0;
            return positive(lease.waterAcreFt) +
                   positive(GetLeaseOrderTotal(lease.waterleaseID, lease.shareAllocation));
        });
}

double kestraneCDatabase::GetLeaseWaterTypeUserTotalShares(LONG watertypeuserID) {
    return sumRows<kestraneWaterLease>(m_pDatabase, holdingLeases(watertypeuserID) + kWithShares + " AND bValid = TRUE",
                                       [](const kestraneWaterLease& lease) { return lease.waterShares; });
}

double kestraneCDatabase::GetOrdersWaterTypeUserTotal(LONG id) {
    return sumRows<kestraneListWaterOrder>(m_pDatabase, ordersOf(id), [&](const kestraneListWaterOrder& o) {
        if (!(o.waterOrder > 0.0)) return 0.0;
        double allocation = 0.0;
        GetShareAllocation(o.watersourcetypeID, &allocation);
        return reexpressed(o, allocation);
    });
}

double kestraneCDatabase::WaterTypeUserOrdersTotal(LONG id) {
    return sumRows<kestraneListWaterOrder>(m_pDatabase, ordersOf(id),
                                           [](const kestraneListWaterOrder& o) { return positive(o.waterOrder); });
}
