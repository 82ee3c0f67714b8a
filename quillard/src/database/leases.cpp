// One lease as its record, the source type its water counts under, its first
// and last use, and the leases waiting for the lease update process.
#include <string>

#include "detail.h"
#include "quillard/kestranewaterlease.h"
#include "quillard/leasewaiting.h"

using namespace quillard::detail;

namespace {

CString leaseSelect(LONG waterleaseID) {
    return withNumber("select * from WaterLease where waterleaseID = ", waterleaseID);
}

// The holding's source type, with its category, source and type (each -1
// when not found), and the lease's acre-feet to the outs.
LONG holdingSide(kestraneCDatabase& d, const kestraneWaterLease& lease, LONG* watersharecategoryID, LONG* watersourceID,
                 LONG* watertypeID, double* waterAcreFt) {
    LONG sourceType = -1, category = -1, source = -1, type = -1;
    d.GetWaterTypeUser(lease.watertypeuserID, nullptr, &sourceType, /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr,
                       /*shareAllocation=*/nullptr, /*holder=*/nullptr, /*sourceType=*/nullptr,
                       /*addr_ln_1=*/nullptr, /*cityStateZip=*/nullptr, &source, &type, nullptr, nullptr, nullptr,
                       &category);
    put(watersharecategoryID, category);
    put(watersourceID, source);
    put(watertypeID, type);
    put(waterAcreFt, lease.waterAcreFt);
    return sourceType;
}

bool realDate(const CTime& t) { return t.GetTime() != -1 && t.GetTime() != 0; }

// The order date, or the transfer date when it is a real date and `before`
// it (or the order date is none).
template <class Before>
CTime firstOf(const CTime& order, const CTime& transfer, Before before) {
    return realDate(transfer) && (!realDate(order) || before(transfer, order)) ? transfer : order;
}

// The count of a list of lease ids, the ids appended to `ids` (", " between).
LONG countLeases(const std::vector<LONG>& found, CString* ids) {
    for (LONG id : found) {
        if (!ids) break;
        if (!ids->IsEmpty()) *ids += ", ";
        *ids += CString(std::to_string(id));
    }
    return static_cast<LONG>(found.size());
}

}  // namespace

LONG kestraneCDatabase::WaterLeaseGetLease(LONG waterleaseID, LONG* watertypeuserID, LONG* userID, CTime* strt_dt,
                                           CTime* end_dt, double* waterShares, double* waterAcreFt,
                                           double* shareAllocation, CString* certificate, LONG* watersourcetypeID,
                                           LONG* watersharecategoryID, BOOL* bValid) {
    OneRow<kestraneWaterLease> lease(m_pDatabase, leaseSelect(waterleaseID));
    if (!lease.found) return E_UNEXPECTED;
    put(watertypeuserID, lease->watertypeuserID);
    put(userID, lease->userID);
    put(strt_dt, lease->strt_dt);
    put(end_dt, lease->end_dt);
    put(waterShares, lease->waterShares);
    put(waterAcreFt, lease->waterAcreFt);
    put(shareAllocation, lease->shareAllocation);
    put(certificate, lease->certificate);
    put(watersourcetypeID, lease->watersourcetypeID);
    put(watersharecategoryID, lease->watersharecategoryID);
    put(bValid, lease->bValid);
    return 0;
}

LONG kestraneCDatabase::GetHolderOrLessee(LONG* watertypeuserID, LONG waterleaseID, HolderFirst first) {
    LONG user = -1;
    const bool holding = *watertypeuserID > 0;
    if (waterleaseID > 0 && (first == HolderFirst::Lease || !holding))
        WaterLeaseGetLease(waterleaseID, watertypeuserID, &user, /*strt_dt=*/nullptr, /*end_dt=*/nullptr,
                           /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr,
                           /*certificate=*/nullptr, /*watersourcetypeID=*/nullptr, /*watersharecategoryID=*/nullptr,
                           /*bValid=*/nullptr);
    else if (holding)
        GetWaterTypeUser(*watertypeuserID, &user, /*watersourcetypeID=*/nullptr, /*waterShares=*/nullptr,
                         /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr, /*certificate=*/nullptr,
                         /*categoryName=*/nullptr, /*categoryAbbreviation=*/nullptr, /*watersharecategoryID=*/nullptr);
    return user;
}

// ---- the source type a lease's water counts under

LONG kestraneCDatabase::GetLeaseWaterSourceType(LONG waterleaseID, LONG* watertypeuserID, double* waterAcreFt) {
    OneRow<kestraneWaterLease> lease(m_pDatabase, leaseSelect(waterleaseID));
    if (!lease.found) return -1;
    put(watertypeuserID, lease->watertypeuserID);
    put(waterAcreFt, lease->waterAcreFt);
    if (lease->watersourcetypeID >= 1) return lease->watersourcetypeID;
    LONG sourceType = -1;
    GetWaterTypeUser(lease->watertypeuserID, nullptr, &sourceType, /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr,
                     /*shareAllocation=*/nullptr, /*certificate=*/nullptr, /*categoryName=*/nullptr,
                     /*categoryAbbreviation=*/nullptr,
                     /*watersharecategoryID=*/nullptr);
    return sourceType;
}

LONG kestraneCDatabase::GetLeaseWaterSourceTypeDeliver(LONG waterleaseID, LONG* watertypeuserID, double* waterAcreFt) {
    return GetLeaseWaterSourceType(waterleaseID, watertypeuserID, waterAcreFt);
}

LONG kestraneCDatabase::GetLeaseWaterSourceType(LONG waterleaseID, LONG* watersharecategoryID, LONG* watersourceID,
                                                LONG* watertypeID, double* waterAcreFt) {
    OneRow<kestraneWaterLease> lease(m_pDatabase, leaseSelect(waterleaseID));
    if (!lease.found) return -1;
    return holdingSide(*this, lease.set, watersharecategoryID, watersourceID, watertypeID, waterAcreFt);
}

LONG kestraneCDatabase::GetLeaseWaterSourceTypeDeliver(LONG waterleaseID, LONG* watersharecategoryID,
                                                       LONG* watersourceID, LONG* watertypeID, double* waterAcreFt) {
    OneRow<kestraneWaterLease> lease(m_pDatabase, leaseSelect(waterleaseID));
    if (!lease.found) return -1;
    if (lease->watersourcetypeID < 1)
        return holdingSide(*this, lease.set, watersharecategoryID, watersourceID, watertypeID, waterAcreFt);
    LONG source = -1, type = -1;
    GetWaterSourceType(lease->watersourcetypeID, &source, &type);
    put(watersharecategoryID, lease->watersharecategoryID);
    put(watersourceID, source);
    put(watertypeID, type);
    put(waterAcreFt, lease->waterAcreFt);
    return lease->watersourcetypeID;
}

// A lease drawn on only by transfers has their dates as its first and last use.
int kestraneCDatabase::GetLeaseDateMaxMin(LONG waterleaseID, CTime* first, CTime* last) {
    if (waterleaseID <= 0) return FALSE;
    const auto date = [&](const char* sql) { return GetTableCTime(withNumber(sql, waterleaseID)); };
    const CTime orderStart = date("select min( strt_dt ) from waterorder where waterleaseID = ");
    const CTime orderEnd = date("select max( end_dt ) from waterorder where waterleaseID = ");
    const CTime transferFirst = date("select min( transfer_dt ) from waterinventorytransfer where waterleaseID = ");
    const CTime transferLast = date("select max( transfer_dt ) from waterinventorytransfer where waterleaseID = ");
    put(first, firstOf(orderStart, transferFirst, [](const CTime& a, const CTime& b) { return a < b; }));
    put(last, firstOf(orderEnd, transferLast, [](const CTime& a, const CTime& b) { return a > b; }));
    return TRUE;
}

// ---- leases waiting for the lease update process (their selection:
// leasewaiting.cpp)

LONG kestraneCDatabase::LeaseUpdateProcessActivateCount(CString* ids) {
    std::vector<LONG> found;
    quillard::leasesWaitingActivation(*this, &found);
    return countLeases(found, ids);
}

LONG kestraneCDatabase::LeaseUpdateProcessDeactivateCount(CString* ids) {
    std::vector<LONG> found;
    quillard::leasesWaitingDeactivation(*this, &found);
    return countLeases(found, ids);
}
