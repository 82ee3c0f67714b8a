// Extra-inventory groups: their creation, change, debit and deletion, the
// counts and the order checks.
//
// A group is made, saved and deleted as one unit of work with its history
// rows: a group half written would grant water to some holders of the pair
// and not to others, with nothing to tell. The unit is the database's one
// writer while it is open, so the new group id read inside it cannot be
// taken by another workstation before the rows are in.
#include "inventorygroups.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "brastow/book.h"
#include "brastow/runprogress.h"
#include "certificates.h"
#include "platform/clock.h"
#include "platform/sqlrewrite.h"
#include "platform/memory.h"
#include "platform/winapi.h"
#include "quillard/inventorylistitem.h"

using namespace quillard::detail;
using namespace quillard::inventorygroups;

namespace quillard::inventorygroups {

// Cuts down instead of rounding to nearest, so 2.567 at two places becomes 2.56 and a written
// amount does not exceed the computed one. Comparisons of stored and new figures use this text as
// well.
CString floorText(double value, int places) {
    CString text;
    quillard::dbRoundDoubleRoundFloor(value, places, &text, 1);
    return text;
}

// A category of 0 or less means none, which rows may hold as null or as a number not above 0; a
// plain "=" would miss the nulls. The parentheses keep the "or" together when callers join this
// with "and".
CString categoryIs(const char* column, LONG category) {
    const CString name(column);
    if (category > 0) return name + " = " + number(category);
    return "( " + name + " is null or " + name + " <= 0 )";
}

// The cell numbers follow the column order of firstRowsSelect, so the two must be changed
// together. A row that is too short or has no group id gives no value.
std::optional<GroupRow> groupRow(const Cells& row) {
    if (row.size() < 8 || !cellAt(row, 0)) return std::nullopt;
    auto text = [&](size_t i) { return cellText(row, i).value_or(CString()); };
    // A null id becomes -1 and so fails the tests for being above 0 that callers make. A null
    // lease flag reads as "no leases" in the same way.
    auto whole = [&](size_t i) { return cellId(row, i).value_or(-1); };
    GroupRow out;
    out.grpID = whole(0);
    out.start = quillard::ctCreateYMDhms(text(1));
    out.end = quillard::ctCreateYMDhms(text(2));
    out.reason = text(3);
    out.allocation = cellNumber(row, 4).value_or(0.0);
    out.includeLeases = whole(5) > 0;
    out.holding = whole(6);
    out.lease = whole(7);
    return out;
}

// Picks the row with the lowest inventoryID of each group: of rows 11, 12 and 13 in one group, row
// 11. The caller's condition is followed by "and", so one with an "or" must bring its own
// parentheses.
CString firstRowsSelect(const CString& where) {
    return "select a.grpID, a.strt_dt, a.end_dt, a.Reason, a.shareAllocation, a.bIncludeLeases, "
           "a.watertypeuserID, a.waterleaseID from inventory a where " +
           where + " and a.inventoryID = ( select min( b.inventoryID ) from inventory b where b.grpID = a.grpID )";
}

}  // namespace quillard::inventorygroups

namespace {

using quillard::certificates::quoted;

// What every row of a group carries; the allocation already rounded down.
struct GroupValues {
    // InventoryAdd starts with 0 here and puts in the real id inside its unit of work.
    LONG grpID;
    double allocation;
    CTime start, end, now;
    // Works in two places: holding rows lose the shares of their valid leases, and InventoryAdd
    // gives those leases rows of their own. Doing one without the other would count leased shares
    // twice or not at all.
    bool includeLeases;
    CString reason;
};

LONG statement(kestraneCDatabase& d, const CString& sql) {
    const LONG hr = d.ExecSQLNoQuery(sql);
    if (FAILED(hr)) plat::diag::log("data: an extra-inventory statement failed: %s", sql.GetString());
    // Any success code becomes S_OK, so callers may test for S_OK or for failure alike.
    return FAILED(hr) ? E_FAIL : S_OK;
}

// The caller passes -1 for whichever of holding and lease the row is not for. Inventory is
// multiplied out first and cut afterwards: 10.5 shares at 2.25 are 23.625, written as 23.62 at two
// places. The source type is written as -1, so readers find the pair through the holding or lease.
LONG insertRow(kestraneCDatabase& d, const GroupValues& g, LONG holding, LONG lease, double shares) {
    const int places = d.DecimalPlaces();
    return statement(d,
                     "insert into inventory ( grpID, watertypeuserID, waterleaseID, inventory, strt_dt, end_dt, "
                     "shareAllocation, updt_dt, bIncludeLeases, Reason, watersourcetypeID, waterShares ) values ( " +
                         number(g.grpID) + ", " + number(holding) + ", " + number(lease) + ", " +
                         floorText(shares * g.allocation, places) + ", " + cdate(g.start) + ", " + cdate(g.end) + ", " +
                         floorText(g.allocation, places) + ", " + cdate(g.now) + ", " + (g.includeLeases ? "1" : "0") +
                         ", " + quoted(g.reason) + ", -1, " + floorText(shares, places) + " )");
}

// Whether a holding may have a row: S_OK yes, S_FALSE its certificate
// inventory says not valid, E_FAIL when that could not be read.
LONG certified(kestraneCDatabase& d, LONG holding) {
    // An unread certificate state must not be taken for "not valid": the holder would silently get
    // no row. As a failure it makes the whole group fail instead.
    switch (d.WaterTypeUserCertificate(holding)) {
        case kestraneCDatabase::Certificate::NotValid:
            return S_FALSE;
        case kestraneCDatabase::Certificate::Unread:
            return E_FAIL;
        default:
            return S_OK;
    }
}

// The shares of a holding's valid leases, which have rows of their own.
LONG validLeaseShares(kestraneCDatabase& d, LONG holding, double* shares) {
    HRESULT status = S_OK;
    *shares = d.GetTableDouble(
        "select sum( waterShares ) from waterlease where watertypeuserID = " + number(holding) + " and bValid = 1",
        &status);
    // Only a failed query is an error here; a holding without valid leases is an ordinary case.
    return FAILED(status) ? E_FAIL : S_OK;
}

// A holding's shares for its row, less its valid leases' with `lessLeases`,
// never below 0. S_FALSE when there is no such holding.
LONG holdingShares(kestraneCDatabase& d, LONG holding, bool lessLeases, double* shares) {
    *shares = 0.0;
    // The shares are still 0 on this path, and recompute relies on that: it treats S_FALSE like a
    // row with no shares to write.
    if (d.GetWaterTypeUser(holding, nullptr, nullptr, shares, /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr,
                           /*certificate=*/nullptr, /*categoryName=*/nullptr, /*categoryAbbreviation=*/nullptr,
                           /*watersharecategoryID=*/nullptr) != 0)
        return S_FALSE;
    // A holding of 10 shares with 3 leased out counts for 7; with 12 leased out it counts for 0.
    if (lessLeases) {
        double leased = 0.0;
        if (FAILED(validLeaseShares(d, holding, &leased))) return E_FAIL;
        *shares -= leased;
    }
    *shares = std::max(*shares, 0.0);
    return S_OK;
}

// Passing over a holding is a success, not a failure: no id, a certificate that is not valid or a
// missing holding all answer S_OK without a row. E_FAIL is kept for what could not be read or
// written.
LONG holdingRow(kestraneCDatabase& d, const GroupValues& g, LONG holding) {
    if (holding <= 0) return S_OK;
    const LONG allowed = certified(d, holding);
    if (allowed != S_OK) return allowed == S_FALSE ? S_OK : E_FAIL;
    double shares = 0.0;
    const LONG read = holdingShares(d, holding, g.includeLeases, &shares);
    if (read != S_OK) return read == S_FALSE ? S_OK : E_FAIL;
    // A holding whose shares are all leased out still gets its row, with 0 shares and 0 inventory.
    return insertRow(d, g, holding, -1, shares);
}

LONG leaseRow(kestraneCDatabase& d, const GroupValues& g, LONG lease) {
    if (lease <= 0) return S_OK;
    LONG holding = -1;
    double shares = 0.0;
    BOOL valid = FALSE;
    // A lease that cannot be read and one no longer valid are both passed over without a row, and
    // the answer is S_OK.
    if (d.WaterLeaseGetLease(lease, &holding, nullptr, nullptr, nullptr, &shares, /*waterAcreFt=*/nullptr,
                             /*shareAllocation=*/nullptr, /*certificate=*/nullptr, /*watersourcetypeID=*/nullptr,
                             /*watersharecategoryID=*/nullptr, &valid) != 0 ||
        !valid)
        return S_OK;
    // The certificate asked about is that of the holding the lease is drawn on, so a holding
    // barred from a row bars its leases too.
    const LONG allowed = certified(d, holding);
    if (allowed != S_OK) return allowed == S_FALSE ? S_OK : E_FAIL;
    // The lease gets its full shares, the same ones holdingShares takes off the holding. For 10
    // shares with 3 leased, the two rows hold 7 and 3.
    return insertRow(d, g, -1, lease, shares);
}

// Runs `row` for the id in the first cell of each row of the select; stops
// at the first failure.
template <class Row>
LONG eachId(kestraneCDatabase& d, const CString& sql, Row row) {
    // All ids are read before the first row is handled, so the inserts do not run while the select
    // is still being fetched. A null id is skipped, and an empty result is a success.
    std::vector<Cells> rows;
    if (queryRows(d.m_strConnect, sql, &rows) != S_OK) return E_FAIL;
    for (const Cells& cells : rows)
        if (const auto id = cellId(cells, 0))
            if (FAILED(row(*id))) return E_FAIL;
    return S_OK;
}

// Expects WaterTypeUser under the alias "a", and ends in a space because the callers append "order
// by" directly.
CString pairHoldings(LONG watersourcetypeID, LONG watersharecategoryID) {
    return "a.watersourcetypeID = " + number(watersourcetypeID) + " and " +
           categoryIs("a.watersharecategoryID", watersharecategoryID) + " and a.waterShares > 0.0 ";
}

LONG holdingRows(kestraneCDatabase& d, const GroupValues& g, LONG watersourcetypeID, LONG watersharecategoryID) {
    return eachId(d,
                  "select a.watertypeuserID from WaterTypeUser a where " +
                      pairHoldings(watersourcetypeID, watersharecategoryID) + "order by a.userID, a.watertypeuserID",
                  [&](LONG holding) { return holdingRow(d, g, holding); });
}

// The pair is that of the holding, reached through the join, since it is the holding's source type
// and category that decide. A lease whose holding has no shares is left out by the shared
// condition.
LONG leaseRows(kestraneCDatabase& d, const GroupValues& g, LONG watersourcetypeID, LONG watersharecategoryID) {
    return eachId(d,
                  "select b.waterleaseID from WaterTypeUser a, waterLease b where a.watertypeuserID = "
                  "b.watertypeuserID and b.bValid = 1 and " +
                      pairHoldings(watersourcetypeID, watersharecategoryID) + "order by a.userID, b.waterleaseID",
                  [&](LONG lease) { return leaseRow(d, g, lease); });
}

bool allocationUsable(double allocation) {
    // An infinite or undefined figure could not be written as a number in SQL. An allocation of 0
    // is allowed and gives rows with no inventory.
    if (std::isfinite(allocation) && allocation >= 0.0) return true;
    plat::diag::log("data: an extra inventory with a share allocation of %g is refused", allocation);
    return false;
}

// The values of a group's rows as a caller gives them; none for an
// allocation that cannot be used.
std::optional<GroupValues> valuesOf(kestraneCDatabase& d, LONG grpID, double allocation, CTime start, CTime end,
                                    CTime now, BOOL includeLeases, const CString& reason) {
    if (!allocationUsable(allocation)) return std::nullopt;
    // The allocation is cut once, before any row is computed, so every row multiplies the figure
    // that is stored. At two places 2.567 becomes 2.56, and 10 shares get 25.6, not 25.67.
    return GroupValues{
        grpID, quillard::dbRoundFloor(allocation, d.DecimalPlaces()), start, end, now, includeLeases != 0, reason};
}

using PairRows = LONG (*)(kestraneCDatabase&, const GroupValues&, LONG, LONG);

// The holding or lease rows of a pair as one unit of work, then the pause.
LONG pairRows(kestraneCDatabase& d, const char* what, PairRows rows, const std::optional<GroupValues>& g,
              LONG watersourcetypeID, LONG watersharecategoryID) {
    // Values that valuesOf refused end here, before a unit is opened and without the pause.
    if (!g) return E_FAIL;
    const LONG result =
        plat::db::inUnit(d.m_pDatabase, what, [&] { return rows(d, *g, watersourcetypeID, watersharecategoryID); });
    // Comes after the unit has closed, so the database's one writer is not held up by the pause.
    // It follows a failed unit as well.
    storedPause(1500, quillard::transfers::bookWindow(d));
    return result;
}

CTime atTime(const CTime& day, int hour, int minute, int second) {
    return CTime(day.GetYear(), day.GetMonth(), day.GetDay(), hour, minute, second);
}

CTime withTimeOf(const CTime& day, const CTime& time) {
    return atTime(day, time.GetHour(), time.GetMinute(), time.GetSecond());
}

// The first row of a group; S_FALSE when it has none.
LONG readGroup(kestraneCDatabase& d, LONG grpID, GroupRow* out) {
    // The three answers matter to InventorySave: S_FALSE means the group is gone, and E_FAIL that
    // it could not be read. The output is filled for S_OK alone.
    std::vector<Cells> rows;
    if (queryRows(d.m_strConnect, firstRowsSelect("a.grpID = " + number(grpID)), &rows) != S_OK) return E_FAIL;
    if (rows.empty()) return S_FALSE;
    const auto row = groupRow(rows.front());
    if (!row) return E_FAIL;
    *out = *row;
    return S_OK;
}

// Every row of the group gets the values; a row whose shares come to more
// than 0 also its shares and inventory, from the holding's or lease's
// shares as they are now.
LONG recompute(kestraneCDatabase& d, const GroupValues& g) {
    // Opens no unit of its own, so callers must wrap it; otherwise a failure halfway would leave
    // some rows with the old values and some with the new. The row ids are read before the first
    // update.
    std::vector<Cells> rows;
    if (queryRows(d.m_strConnect,
                  "select inventoryID, watertypeuserID, waterleaseID from inventory where grpID = " + number(g.grpID) +
                      " order by inventoryID",
                  &rows) != S_OK)
        return E_FAIL;
    const int places = d.DecimalPlaces();
    for (const Cells& cells : rows) {
        auto id = [&](size_t i) { return cellId(cells, i).value_or(-1); };
        const LONG row = id(0), holding = id(1), lease = id(2);
        if (row <= 0) continue;
        double shares = 0.0;
        // The lease is looked at first, and its shares are dropped to 0 when it cannot be read or
        // is no longer valid, which leaves the row's stored amounts in place.
        if (lease > 0) {
            BOOL valid = FALSE;
            if (d.WaterLeaseGetLease(lease, nullptr, nullptr, nullptr, nullptr, &shares, /*waterAcreFt=*/nullptr,
                                     /*shareAllocation=*/nullptr, /*certificate=*/nullptr,
                                     /*watersourcetypeID=*/nullptr, /*watersharecategoryID=*/nullptr, &valid) != 0 ||
                !valid)
                shares = 0.0;
        } else if (holding > 0 && holdingShares(d, holding, g.includeLeases, &shares) == E_FAIL) {
            // S_FALSE, a holding that no longer exists, does not come here: its shares stay 0 and
            // the row just gets the common values.
            return E_FAIL;
        }
        CString set;
        // Inventory is worked out afresh from the shares, so an amount set earlier by
        // InventoryUpdateInventory is replaced. The text ends in a comma because shareAllocation
        // follows in either case.
        if (shares > 0.0)
            set = "inventory = " + floorText(shares * g.allocation, places) +
                  ", waterShares = " + floorText(shares, places) + ", ";
        if (FAILED(statement(d, "update inventory set " + set + "shareAllocation = " + floorText(g.allocation, places) +
                                    ", Reason = " + quoted(g.reason) + ", strt_dt = " + cdate(g.start) +
                                    ", end_dt = " + cdate(g.end) + ", updt_dt = " + cdate(g.now) +
                                    " where inventoryID = " + number(row))))
            return E_FAIL;
    }
    return S_OK;
}

using quillard::transfers::bookWindow;

}  // namespace

// ---- creation

LONG kestraneCDatabase::InventoryAdd(HWND, _InventoryListItemCb* pair, double shareAllocation, CTime start, CTime end,
                                     BOOL includeLeases, CString reason, int, LONG, LONG*) {
    // With no connection there is nothing to write to, and the answer is S_OK. The other writing
    // methods here do the same, so S_OK alone does not prove that rows exist.
    if (m_strConnect.IsEmpty()) return S_OK;
    // The days are widened to run from 00:00:00 to 23:59:59, so an inventory that starts and ends
    // on the same day is valid and passes the check below.
    const auto values = valuesOf(*this, 0, shareAllocation, atTime(start, 0, 0, 0), atTime(end, 23, 59, 59),
                                 CTime::GetCurrentTime(), includeLeases, reason);
    if (!pair || !values) return E_FAIL;
    GroupValues g = *values;
    if (g.end < g.start) {
        plat::diag::log("data: an extra inventory that ends before it starts is refused");
        return E_FAIL;
    }
    const LONG result = plat::db::inUnit(m_pDatabase, "creating an extra inventory", [&]() -> LONG {
        HRESULT rowStatus = S_OK, groupStatus = S_OK;
        const LONG topRow = GetTableID("select max( inventoryID ) from inventory", &rowStatus);
        const LONG topGroup = GetTableID("select max( grpID ) from inventory", &groupStatus);
        if (FAILED(rowStatus) || FAILED(groupStatus)) return E_FAIL;
        // The new id lies above both the highest row key and the highest group id: with rows up to
        // 120 and groups up to 118 it is 121. The 0 makes the first id 1 when the table is empty
        // and no maximum comes back.
        g.grpID = std::max({topRow, topGroup, LONG{0}}) + 1;
        // The holdings go in before the leases, and a failure in either undoes both.
        if (FAILED(holdingRows(*this, g, pair->watersourcetypeID, pair->watersharecategoryID))) return E_FAIL;
        if (g.includeLeases && FAILED(leaseRows(*this, g, pair->watersourcetypeID, pair->watersharecategoryID)))
            return E_FAIL;
        return S_OK;
    });
    storedPause(1500, bookWindow(*this));
    // A second pause for the lease rows, also after the unit, as InventoryApply and
    // InventoryApplyLeases would pause once each.
    if (g.includeLeases) storedPause(1500, bookWindow(*this));
    return result;
}

// Unlike InventoryAdd, this takes the group id and the times exactly as given, with no widening to
// whole days, and writes the holding rows alone. Lease rows need a call of InventoryApplyLeases
// with the same values.
LONG kestraneCDatabase::InventoryApply(LONG grpID, LONG watersourcetypeID, LONG watersharecategoryID,
                                       double shareAllocation, CTime start, CTime end, BOOL includeLeases,
                                       CString reason, CTime now, _InventoryListItem*, LONG, LONG*) {
    if (m_strConnect.IsEmpty()) return S_OK;
    return pairRows(*this, "writing an extra inventory's holding rows", holdingRows,
                    valuesOf(*this, grpID, shareAllocation, start, end, now, includeLeases, reason), watersourcetypeID,
                    watersharecategoryID);
}

LONG kestraneCDatabase::InventoryApplyLeases(LONG grpID, LONG watersourcetypeID, LONG watersharecategoryID,
                                             double shareAllocation, CTime start, CTime end, BOOL includeLeases,
                                             CString reason, CTime now, _InventoryListItem*, LONG) {
    if (m_strConnect.IsEmpty()) return S_OK;
    return pairRows(*this, "writing an extra inventory's lease rows", leaseRows,
                    valuesOf(*this, grpID, shareAllocation, start, end, now, includeLeases, reason), watersourcetypeID,
                    watersharecategoryID);
}

LONG kestraneCDatabase::InventoryApplyWTU(LONG grpID, LONG watertypeuserID, double shareAllocation, CTime start,
                                          CTime end, CTime now, int includeLeases, CString reason,
                                          _InventoryListItem*) {
    if (m_strConnect.IsEmpty()) return S_OK;
    // One insert at most, so no unit of work is opened. S_OK may also mean that the holding was
    // passed over.
    const auto g = valuesOf(*this, grpID, shareAllocation, start, end, now, includeLeases, reason);
    return g ? holdingRow(*this, *g, watertypeuserID) : E_FAIL;
}

LONG kestraneCDatabase::InventoryApplyWL(LONG grpID, LONG waterleaseID, double shareAllocation, CTime start, CTime end,
                                         CTime now, BOOL includeLeases, CString reason, _InventoryListItem*) {
    if (m_strConnect.IsEmpty()) return S_OK;
    // The lease flag is merely stored with the row here; leaseRow writes the lease's full shares
    // whether it is set or not.
    const auto g = valuesOf(*this, grpID, shareAllocation, start, end, now, includeLeases, reason);
    return g ? leaseRow(*this, *g, waterleaseID) : E_FAIL;
}

// ---- change

LONG kestraneCDatabase::InventorySave(HWND, _InventoryListItem* group, double shareAllocation, CTime start, CTime end,
                                      CString reason) {
    if (m_strConnect.IsEmpty()) return S_OK;
    if (!group || group->grpID <= 0 || !allocationUsable(shareAllocation)) return E_FAIL;
    const int places = DecimalPlaces();
    const CTime now = CTime::GetCurrentTime();
    return plat::db::inUnit(m_pDatabase, "saving an extra inventory", [&]() -> LONG {
        GroupRow stored;
        // Read inside the unit, so the values compared and put into the history are those the
        // update replaces. A group deleted meanwhile is answered with S_OK and nothing written.
        const LONG read = readGroup(*this, group->grpID, &stored);
        if (read != S_OK) return read == S_FALSE ? S_OK : E_FAIL;
        // The caller's dates count as days: the stored times of day are put back, so an end kept
        // at 23:59:59 stays there when moved to another day. The lease flag also comes from the
        // stored row and cannot be changed by a save.
        const GroupValues g{group->grpID,
                            quillard::dbRoundFloor(shareAllocation, places),
                            withTimeOf(start, stored.start),
                            withTimeOf(end, stored.end),
                            now,
                            stored.includeLeases,
                            reason};
        // The allocations are compared as cut text, so a difference smaller than the decimal
        // places is no change. Saving unchanged values writes no rows and no history.
        if (floorText(g.allocation, places) == floorText(stored.allocation, places) && g.start == stored.start &&
            g.end == stored.end && g.reason == stored.reason)
            return S_OK;
        if (FAILED(recompute(*this, g))) return E_FAIL;
        // Although it runs after the update, this records the old state, because it takes
        // everything from the copy read at the start. The answer 1 is turned into S_OK so that a
        // missing history row undoes the update.
        return inventoryHist(g.grpID, -1, -1, -1, 0.0, stored.start, stored.end, now, stored.allocation,
                             stored.includeLeases ? 1 : 0, stored.reason, -1, 0.0)
                   ? S_OK
                   : E_FAIL;
    });
}

// Unlike InventorySave, this compares nothing, writes no history row and takes the dates and the
// lease flag from the caller as they are. The amounts are recomputed even when no value differs.
LONG kestraneCDatabase::InventoryUpdate(_InventoryListItem* group, double shareAllocation, CTime start, CTime end,
                                        CString reason, CTime now) {
    if (m_strConnect.IsEmpty()) return S_OK;
    if (!group) return E_FAIL;
    const auto g = valuesOf(*this, group->grpID, shareAllocation, start, end, now, group->bIncludeLeases, reason);
    if (!g) return E_FAIL;
    return plat::db::inUnit(m_pDatabase, "recomputing an extra inventory", [&] { return recompute(*this, *g); });
}

LONG kestraneCDatabase::InventoryUpdateInventory(LONG inventoryID, double inventory) {
    if (m_strConnect.IsEmpty() || inventoryID <= 0) return S_OK;
    if (!std::isfinite(inventory)) {
        plat::diag::log("data: an inventory of %g for row %d is refused", inventory, inventoryID);
        return E_FAIL;
    }
    const int places = DecimalPlaces();
    HRESULT status = S_OK;
    const double stored =
        GetTableDouble("select a.inventory from inventory a where a.inventoryID = " + number(inventoryID), &status);
    if (FAILED(status)) return E_FAIL;
    // A missing row is told apart from a stored 0, since both could come back as the same number.
    if (status == S_FALSE) {
        plat::diag::log("data: inventory row %d to set is not there", inventoryID);
        return E_UNEXPECTED;
    }
    const CString amount = floorText(inventory, places);
    // Amounts that agree once cut are not written, which also leaves updt_dt alone: with 12.34
    // stored and two places, 12.349 changes nothing.
    if (stored == inventory || floorText(stored, places) == amount) return S_OK;
    return statement(*this, "update inventory set inventory = " + amount + ", updt_dt = " +
                                cdate(CTime::GetCurrentTime()) + " where inventoryID = " + number(inventoryID));
}

// ---- deletion

LONG kestraneCDatabase::InventoryDelete(HWND, _InventoryListItem* group, LONG*, LONG) {
    if (!group || group->grpID <= 0) return E_FAIL;
    if (m_strConnect.IsEmpty()) return S_OK;
    const CString grp = number(group->grpID);
    // Set inside the unit and read after it, because the unit's E_FAIL is the same for a refusal
    // and for a failed statement.
    bool ordered = false;
    const LONG result = plat::db::inUnit(m_pDatabase, "deleting an extra inventory", [&]() -> LONG {
        HRESULT status = S_OK;
        // Counted inside the unit: it is the one writer while open, so no order can be placed on
        // the group between this check and the delete.
        const LONG orders = GetTableID(
            "select count(*) from waterOrder a, inventory b where a.inventoryID = b.inventoryID and b.grpID = " + grp,
            &status);
        if (FAILED(status)) return E_FAIL;
        if (orders > 0) {
            ordered = true;
            return E_FAIL;
        }
        if (FAILED(statement(*this, "delete from inventory where grpID = " + grp))) return E_FAIL;
        // The history goes with the group, InventorySave's own rows included, so no earlier state
        // can be looked up afterwards.
        return statement(*this, "delete from inventoryHist where grpID = " + grp);
    });
    // Shown after the unit has ended, so the write lock is not held while the user reads the box.
    if (ordered)
        MessageBox(bookWindow(*this),
                   "\n* Water Order\n\nYou MUST delete the User's Water from the above listed tables first.",
                   "User's Water Exists in other tables", MB_OK);
    return result;
}

// ---- counts and order checks

LONG kestraneCDatabase::InventoryCount(LONG grpID) {
    if (grpID <= 0) return 0;
    HRESULT status = S_OK;
    const LONG count = GetTableID("select count(*) from inventory where grpID = " + number(grpID), &status);
    // An unread count is -1, not 0, so "could not be read" is not mistaken for "no rows".
    return FAILED(status) ? -1 : std::max(count, LONG{0});
}

LONG kestraneCDatabase::InventoryExists(LONG grpID, _InventoryListID** ids, LONG* count) {
    const LONG n = InventoryCount(grpID);
    // With no rows or an unread count, the caller's pointer and count are not touched, so they
    // need a value before the call.
    if (n > 0 && ids) {
        // Room for one entry more than there are rows. The block comes from CoTaskMemAlloc, so the
        // caller owns it and must release it with CoTaskMemFree.
        const size_t size = sizeof(_InventoryListID) * static_cast<size_t>(n + 1);
        *ids = static_cast<_InventoryListID*>(CoTaskMemAlloc(size));
        if (*ids) std::memset(*ids, 0, size);
        if (count) *count = 0;
    }
    return n;
}

LONG kestraneCDatabase::InventoryCount(LONG watersourcetypeID, LONG watersharecategoryID, double shareAllocation,
                                       CTime start, CTime end, BOOL includeLeases, CString reason, BOOL matchReason,
                                       BOOL matchLeases, LONG flags) {
    if (m_strConnect.IsEmpty()) return 0;
    const CString type = number(watersourcetypeID);
    // Rows made by insertRow hold no source type, so the pair is looked up through the holding, or
    // through the lease and its holding. Dates must match to the second, which means an end given
    // as a bare day does not find a group ending at 23:59:59.
    CString sql =
        "select distinct a.inventoryID from inventory a where ( ( a.watertypeuserID > 0 and a.watertypeuserID in ( "
        "select b.watertypeuserID from watertypeuser b where b.watersourcetypeID = " +
        type + " and " + categoryIs("b.watersharecategoryID", watersharecategoryID) +
        " ) ) or ( a.waterleaseID > 0 and a.waterleaseID in ( select c.waterleaseID from waterlease c, "
        "watertypeuser d where d.watertypeuserID = c.watertypeuserID and d.watersourcetypeID = " +
        type + " and " + categoryIs("d.watersharecategoryID", watersharecategoryID) +
        " ) ) ) and a.strt_dt = " + cdate(start) + " and a.end_dt = " + cdate(end) +
        " and a.shareAllocation = " + floorText(shareAllocation, DecimalPlaces());
    // An empty reason is not matched even when matching is asked for, so it finds groups with any
    // reason.
    if (matchReason && !reason.IsEmpty()) sql += " and a.Reason = " + quoted(reason);
    if (matchLeases) sql += CString(" and a.bIncludeLeases = ") + (includeLeases ? "TRUE" : "FALSE");
    // Bit 1 of flags lets the rows with the marked reason count too; without it they are left out.
    if (!(flags & 1)) sql += " and a.Reason not like '%ZVP(IT)%' ";
    std::vector<Cells> rows;
    if (queryRows(m_strConnect, sql, &rows) != S_OK) return -1;
    // Counts rows, not groups: one group covering five holders counts as 5.
    return static_cast<LONG>(
        std::count_if(rows.begin(), rows.end(), [](const Cells& row) { return !row.empty() && row.front(); }));
}

BOOL kestraneCDatabase::InventoryOrdersExist(_InventoryListItem* item) {
    if (m_strConnect.IsEmpty() || !item) return FALSE;
    CString sql;
    // The row id takes precedence over the group. Records from the find list carry -1 as row id
    // and so are checked for the whole group.
    if (item->inventoryID > 0)
        sql = "select count(*) from WaterOrder where inventoryID = " + number(item->inventoryID);
    else if (item->grpID > 0)
        sql = "select count(*) from waterorder a, inventory b where b.inventoryID = a.inventoryID and b.grpID = " +
              number(item->grpID);
    else
        return FALSE;
    HRESULT status = S_OK;
    const LONG orders = GetTableID(sql, &status);
    if (FAILED(status)) {
        plat::diag::log("data: whether orders draw on an extra inventory could not be read: %s", sql.GetString());
        // Answers as if orders existed when the count cannot be read, so a caller does not go
        // ahead on an unknown state.
        return TRUE;
    }
    return orders > 0 ? TRUE : FALSE;
}

double kestraneCDatabase::InventoryOrdersExist(LONG inventoryID) {
    // The total of the ordered amounts, not a count: orders of 5 and -5 give 0 although two exist.
    // To learn whether there are orders at all, use the overload above.
    return GetTableDouble("select sum( waterOrder ) from waterOrder where inventoryID = " + number(inventoryID));
}
