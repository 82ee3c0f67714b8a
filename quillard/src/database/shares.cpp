// Share allocations of the database object (acre-feet per share): the current
// allocation of a source type, a holding or a lease, and the original one a
// holding was made with, with the original inventory it gives.
//
// An allocation counts only when it is above 0.0; outs are written only with
// one. One that could not be read (its select failed) answers E_FAIL.
// "WaterTypeFlow" (default "1") is read afresh on every call: nonzero, a
// source type has its water type's allocation; "0", its own.
#include <cstdlib>
#include <optional>

#include "detail.h"
#include "quillard/kestranewaterlease.h"
#include "quillard/kestranewatersourcetype.h"
#include "quillard/kestranewatertype.h"
#include "quillard/kestranewatertypeuser.h"
#include "quillard/quillard.h"

using quillard::detail::Cells;
using quillard::detail::firstNumber;
using quillard::detail::onLiveRow;
using quillard::detail::openSnapshot;
using quillard::detail::queryRows;
using quillard::detail::withNumber;

namespace {

bool typeFlows() { return std::atol(QuillardApp.getProfileString("WaterTypeFlow", "1")) != 0; }

// The one row of a select, read by `read` when there is one. False when the
// select did not run.
template <class Set, class Read>
bool readRow(CDatabase* db, const CString& sql, Read read) {
    Set set(db);
    if (!openSnapshot(set, sql)) return false;
    if (onLiveRow(set)) read(set);
    return true;
}

// 0.0 when the water type is missing; none when its select did not run.
std::optional<double> typeAllocation(CDatabase* db, LONG watertypeID) {
    double allocation = 0.0;
    if (!readRow<kestraneWaterType>(db, withNumber("select * from WaterType where waterTypeID = ", watertypeID),
                                    [&](const kestraneWaterType& t) { allocation = t.shareAllocation; }))
        return std::nullopt;
    return allocation;
}

// The allocation of a source type: its water type's or its own; 0.0 when
// either is missing, none when a select did not run.
std::optional<double> sourceTypeAllocation(CDatabase* db, LONG watersourcetypeID) {
    LONG watertypeID = -1;
    double allocation = 0.0;
    if (!readRow<kestraneWaterSourceType>(
            db, withNumber("select * from WaterSourceType where watersourcetypeID = ", watersourcetypeID),
            [&](const kestraneWaterSourceType& st) {
                watertypeID = st.watertypeID;
                allocation = st.shareAllocation;
            }))
        return std::nullopt;
    return typeFlows() ? typeAllocation(db, watertypeID) : allocation;
}

// 0 with the allocation put out when it is above 0.0; E_FAIL when it could
// not be read (a failed select is not a missing row).
LONG putAllocation(double* out, std::optional<double> allocation) {
    if (!allocation) return E_FAIL;
    if (out && *allocation > 0.0) *out = *allocation;
    return 0;
}

double firstValue(const CString& connect, const CString& sql) {
    std::vector<Cells> rows;
    queryRows(connect, sql, &rows);
    return firstNumber(rows).value_or(0.0);
}

}  // namespace

LONG kestraneCDatabase::GetShareAllocation(LONG watersourcetypeID, double* shareAllocation) {
    return putAllocation(shareAllocation, sourceTypeAllocation(m_pDatabase, watersourcetypeID));
}

LONG kestraneCDatabase::GetShareAllocationWaterTypeUser(LONG watertypeuserID, double* shareAllocation) {
    LONG watersourcetypeID = -1;
    readRow<kestraneWaterTypeUser>(m_pDatabase,
                                   withNumber("select * from WaterTypeUser where watertypeuserID = ", watertypeuserID),
                                   [&](const kestraneWaterTypeUser& h) { watersourcetypeID = h.watersourcetypeID; });
    if (watersourcetypeID < 0) return E_FAIL;
    return putAllocation(shareAllocation, sourceTypeAllocation(m_pDatabase, watersourcetypeID));
}

LONG kestraneCDatabase::GetLeaseShareAllocation(LONG waterleaseID, double* shareAllocation) {
    kestraneWaterLease lease(m_pDatabase);
    if (!openSnapshot(lease, withNumber("select * from WaterLease where waterleaseID = ", waterleaseID))) return 0;
    if (lease.GetRecordCount() > 0 && lease.IsDeleted()) return E_FAIL;
    if (onLiveRow(lease)) putAllocation(shareAllocation, lease.shareAllocation);
    return 0;
}

// The earliest allocation recorded for the holding decides when there are
// several records.
double kestraneCDatabase::GetWaterTypeUserOriginalShareAllocation(LONG watertypeuserID) {
    return firstValue(m_strConnect, withNumber("select a.shareAllocation from watertypeuseroriginal a "
                                               "where a.watertypeuserID = ",
                                               watertypeuserID) +
                                        " order by a.watertypeuseroriginalID");
}

double kestraneCDatabase::GetWaterTypeOriginalShareAllocation(LONG watertypeID) {
    const CString id = withNumber("", watertypeID);
    double allocation = firstValue(m_strConnect,
                                   "select a.shareAllocation from watertypeHist a "
                                   "where a.watertypeID = " +
                                       id +
                                       " and a.watertypehistID = ( select min( b.watertypehistID ) "
                                       "from watertypeHist b where b.watertypeID = " +
                                       id + " ) ");
    if (allocation <= 0.0)
        allocation = firstValue(m_strConnect, "select a.shareAllocation from watertype a where a.watertypeID = " + id);
    return allocation;
}

namespace {

// Shares times the holding's original allocation (else its water type's first
// one) for the rows of (holding, source type, shares); the allocation to the out.
double originalInventory(kestraneCDatabase& d, const CString& sql, double* shareAllocation) {
    std::vector<Cells> rows;
    queryRows(d.m_strConnect, sql, &rows);
    double result = 0.0;
    for (const Cells& row : rows) {
        const auto stored = quillard::rows::cellNumber(row, 2);
        if (!stored) continue;
        const LONG holding = quillard::rows::cellId(row, 0).value_or(-1);
        const LONG sourceType = quillard::rows::cellId(row, 1).value_or(-1);
        LONG source = -1, type = -1;
        if (sourceType > 0 && d.GetWaterSourceType(sourceType, &source, &type).IsEmpty()) type = -1;
        if (type <= 0) continue;
        const double shares = *stored;
        double allocation = d.GetWaterTypeUserOriginalShareAllocation(holding);
        if (allocation <= 0.0) allocation = d.GetWaterTypeOriginalShareAllocation(type);
        if (shares > 0.0 && allocation > 0.0) {
            result = shares * allocation;
            if (shareAllocation) *shareAllocation = allocation;
        }
    }
    return result;
}

}  // namespace

double kestraneCDatabase::GetWaterTypeUserOriginalInventory(LONG watertypeuserID, double* shareAllocation) {
    return originalInventory(*this,
                             withNumber("select a.watertypeuserID, a.watersourcetypeID, a.watershares "
                                        "from watertypeuser a where a.watertypeuserID = ",
                                        watertypeuserID),
                             shareAllocation);
}

double kestraneCDatabase::GetWaterLeaseOriginalInventory(LONG waterleaseID, double* shareAllocation) {
    return originalInventory(*this,
                             withNumber("select a.watertypeuserID, b.watersourcetypeID, a.watershares "
                                        "from waterlease a, watertypeuser b where a.waterleaseID = ",
                                        waterleaseID) +
                                 " and b.watertypeuserID = a.watertypeuserID ",
                             shareAllocation);
}
