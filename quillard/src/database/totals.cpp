// Totals and counts of the database object: the shares of holdings, the
// number of water types and holdings, and the acre-feet of leases and orders
// that inventories are weighed against. Each total walks the rows of one
// select through a record set of its own (sumRows), or the few columns it
// needs of every holding (the runs' shares); none is rounded as a whole.
#include "detail.h"
#include "platform/dbconnection.h"
#include "quillard/kestranelistwaterorder.h"
#include "quillard/kestranelistwatertype.h"
#include "quillard/kestranelistwatertypeuser.h"
#include "quillard/kestranewaterlease.h"
#include "quillard/kestranewaterorder.h"
#include "quillard/rounding.h"

using namespace quillard::detail;

namespace {

// A figure that is not a number also gives 0, since its comparison is false; one bad row cannot
// spoil a sum.
double positive(double value) { return value > 0.0 ? value : 0.0; }

// The rows of a select; 0 when it did not run or its walk was stopped.
template <class Set>
LONG countRows(CDatabase* db, const CString& sql) {
    LONG count = 0;
    // The count so far is dropped when the walk stops early, so a caller cannot tell a failed read
    // from a select without rows.
    if (!eachRow<Set>(db, sql, [&](const Set&) { ++count; })) return 0;
    return count;
}

CString leaseOrders(LONG waterleaseID) {
    return withNumber("select * from WaterOrder where waterleaseID = ", waterleaseID);
}
CString holdingLeases(LONG watertypeuserID) {
    return withNumber("select * from WaterLease where watertypeuserID = ", watertypeuserID);
}
CString ordersOf(LONG id) { return withNumber("select * from WaterOrder where userID = ", id); }
// It starts with AND, so it can only follow a select that already has its where, as holdingLeases
// gives.
constexpr const char* kWithShares = " AND waterShares > 0.0";

}  // namespace

// ---- shares and counts

double kestraneCDatabase::WaterTypeUserGetSharesTotal() { return WaterTypeUserGetSharesTotal(0, 0, 0); }

// An id of 0 or less leaves its filter out, which is how the overload without arguments totals all
// holdings: it passes three zeros. The filters can each begin with AND because the share condition
// is already in the where.
double kestraneCDatabase::WaterTypeUserGetSharesTotal(LONG userID, LONG watersourcetypeID, LONG watersharecategoryID) {
    CString sql = "select waterShares from WaterTypeUser where waterShares > 0.0 ";
    if (userID > 0) sql += withNumber(" AND userID = ", userID);
    if (watersourcetypeID > 0) sql += withNumber(" AND watersourcetypeID = ", watersourcetypeID);
    if (watersharecategoryID > 0) sql += withNumber(" AND watersharecategoryID = ", watersharecategoryID);
    double total = 0.0;
    // A walk that fails gives 0 and not the part summed so far.
    if (!eachCells(*this, sql, [&](const Cells& row) { total += positive(doubleOf(row, 0)); })) return 0.0;
    return total;
}

// One figure costs a full tally of the source type, certificates included. For several categories,
// fill one CategoryShares with WaterTypeUserSharesByCategory and ask its count instead.
double kestraneCDatabase::WaterTypeUserSharesCategoryCount(LONG watersourcetypeID, LONG watersharecategoryID) {
    // Needed here because the tally reads an id of 0 or less as no filter and would walk all
    // source types.
    if (watersourcetypeID < 1) return 0.0;
    CategoryShares shares;
    if (!WaterTypeUserSharesByCategory(&shares, watersourcetypeID)) return 0.0;
    return shares.count(watersourcetypeID, watersharecategoryID);
}

namespace {
// A category of 0 or less, or none, counts as none.
LONG categoryOrNone(LONG watersharecategoryID) { return watersharecategoryID > 0 ? watersharecategoryID : 0; }
}  // namespace

// The category goes through categoryOrNone as it does when the sums are filled, so 0 and -1 both
// find the sum kept under 0. A pair that was never added counts as 0.
double kestraneCDatabase::CategoryShares::count(LONG watersourcetypeID, LONG watersharecategoryID) const {
    if (watersourcetypeID < 1) return 0.0;
    const auto it = sums.find({watersourcetypeID, categoryOrNone(watersharecategoryID)});
    return it == sums.end() ? 0.0 : it->second;
}

// The rounding down is applied to the finished sum, at the decimal places noted when the tally was
// made, so the figure shown matches the rounding of its parts.
double kestraneCDatabase::CategoryShares::shown(LONG watersourcetypeID, LONG watersharecategoryID) const {
    return quillard::dbRoundDoubleRoundFloor(count(watersourcetypeID, watersharecategoryID), places, nullptr, 1);
}

// The holdings above 0 shares whose first certificate inventory is valid, or
// who have none, each rounded to the decimal places and added in the order of
// their ids.
bool kestraneCDatabase::WaterTypeUserSharesByCategory(CategoryShares* shares, LONG watersourcetypeID) {
    std::unordered_map<LONG, LONG> states;
    // Without the states a holding with an invalid certificate would look like one with none and
    // be counted, so a failed read ends the tally.
    if (!WaterTypeUserCertificateStates(&states, false, watersourcetypeID)) {
        plat::diag::log("data: the certificates of the holdings could not be read; their shares are not counted");
        return false;
    }
    shares->places = DecimalPlaces();
    std::vector<HoldingShares> holdings;
    if (!WaterTypeUserHoldingShares(&holdings, watersourcetypeID)) return false;
    for (const HoldingShares& h : holdings) {
        // The sums filled up to a cancel stay in shares; the caller has to drop them when this
        // returns false.
        if (!plat::db::runBeat()) return false;  // a long run's Cancel
        if (!(h.waterShares > 0.0)) continue;
        const auto state = states.find(h.watertypeuserID);
        // A holding missing from the map has no certificate and passes; one that is present passes
        // only with state 1.
        if (state != states.end() && state->second != 1) continue;
        // Rounding comes before adding: at 2 places, 1.004 and 1.004 add up to 2.00, where
        // rounding their sum would give 2.01. The sums are added to and not cleared first, so a
        // CategoryShares used twice holds both tallies.
        shares->sums[{h.watersourcetypeID, categoryOrNone(h.watersharecategoryID)}] +=
            quillard::dbRoundDouble(h.waterShares, shares->places, nullptr);
    }
    return true;
}

bool kestraneCDatabase::WaterTypeUserHoldingShares(std::vector<HoldingShares>* holdings, LONG watersourcetypeID) {
    // The columns are read by position below; a change of their order here must be made in the
    // push_back as well.
    CString sql =
        "select watertypeuserID, userID, watersourcetypeID, watersharecategoryID, waterShares, waterAcreFt from "
        "WaterTypeUser ";
    // An id of 0 or less reads all holdings. The count takes its text from this select's "from "
    // onward, so it has the same filter.
    if (watersourcetypeID > 0) sql += withNumber("where watersourcetypeID = ", watersourcetypeID);
    // Room for every holding at once: a large district's list, grown by
    // doubling, would copy itself whole with the run's window waiting.
    eachCells(*this, "select count(*) " + sql.Mid(sql.Find("from ")),
              [&](const Cells& n) { holdings->reserve(holdings->size() + static_cast<size_t>(longOf(n, 0))); });
    // The order is added only now, after the count has used the text. Rows are appended to what
    // the list already holds. The result of the count is ignored: if it fails, only the reserved
    // room is lost.
    return eachCells(*this, sql + " order by watertypeuserID", [&](const Cells& h) {
        holdings->push_back({longOf(h, 0), longOf(h, 1), longOf(h, 2), longOf(h, 3), doubleOf(h, 4), doubleOf(h, 5)});
    });
}

bool kestraneCDatabase::EachRowCells(const CString& sql, const std::function<void(const Cells&)>& visit) {
    return eachCells(*this, sql, visit);
}

// A NULL name part becomes an empty text before displayName sees it. emplace leaves an id that is
// already in the map as it is.
bool kestraneCDatabase::UserNames(std::unordered_map<LONG, CString>* names) {
    const auto text = [](const Cells& row, size_t i) { return cellText(row, i).value_or(CString()); };
    return eachCells(*this, "select userID, nameL, nameF, nameM from users", [&](const Cells& u) {
        names->emplace(longOf(u, 0), displayName(text(u, 1), text(u, 2), text(u, 3)));
    });
}

bool kestraneCDatabase::GateNames(std::unordered_map<LONG, CString>* names) {
    return eachCells(*this, "select watergateID, name from WaterGate",
                     [&](const Cells& g) { names->emplace(longOf(g, 0), cellText(g, 1).value_or(CString())); });
}

// With several rows for one user the lowest userCOID wins, because emplace ignores later ones:
// rows 3 and 9 naming users 12 and 15 give 12. An other user of 0 or less is stored as -1.
bool kestraneCDatabase::UsersCareOf(std::unordered_map<LONG, LONG>* careOf) {
    return eachCells(*this, "select userID, userIDCO from usersCO order by userCOID", [&](const Cells& c) {
        const LONG other = longOf(c, 1);
        careOf->emplace(longOf(c, 0), other > 0 ? other : -1);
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
    return whole(sumRows<kestraneWaterOrder>(m_pDatabase, leaseOrders(waterleaseID),
                                             [](const kestraneWaterOrder& o) { return positive(o.waterOrder); }));
}

// Orders of 0 or less are left out before the conversion; the others are first brought to the
// given allocation by reexpressed, where the overload above adds them as stored.
double kestraneCDatabase::GetLeaseOrderTotal(LONG waterleaseID, double shareAllocation) {
    return whole(sumRows<kestraneWaterOrder>(m_pDatabase, leaseOrders(waterleaseID), [&](const kestraneWaterOrder& o) {
        return o.waterOrder > 0.0 ? positive(reexpressed(o, shareAllocation)) : 0.0;
    }));
}

// The result sums only the leases' acre-feet; runningTotal also takes their orders. Leases of 10
// and 5 acre-feet, the first with orders of 3, return 15 and add 18 to runningTotal. A lease
// without acre-feet adds to neither, not even its orders.
double kestraneCDatabase::GetLeaseWaterTypeUserTotal(LONG watertypeuserID, double* runningTotal) {
    double running = 0.0;
    const std::optional<double> total = sumRows<kestraneWaterLease>(
        m_pDatabase, holdingLeases(watertypeuserID) + kWithShares, [&](const kestraneWaterLease& lease) {
            if (!(lease.waterAcreFt > 0.0)) return 0.0;
            running += lease.waterAcreFt + GetLeaseOrderTotal(lease.waterleaseID);
            return lease.waterAcreFt;
        });
    // Added to the caller's figure, which must hold a value beforehand, and only after a completed
    // walk.
    if (runningTotal && total) *runningTotal += running;
    return whole(total);
}

// With withoutAcreFt set, orders of leases without acre-feet count too; otherwise those leases
// give 0. The condition groups as (acre-feet above 0 or withoutAcreFt).
double kestraneCDatabase::GetLeaseWaterTypeUserOrderTotal(LONG watertypeuserID, BOOL withoutAcreFt) {
    return whole(sumRows<kestraneWaterLease>(
        m_pDatabase, holdingLeases(watertypeuserID) + kWithShares, [&](const kestraneWaterLease& lease) {
            return lease.waterAcreFt > 0.0 || withoutAcreFt ? GetLeaseOrderTotal(lease.waterleaseID) : 0.0;
        }));
}

// Takes just the leases that the total above skips when withoutAcreFt is not set; "invalid" here
// means without acre-feet, whatever bValid says.
double kestraneCDatabase::GetLeaseWaterTypeUserOrderTotalInvalid(LONG watertypeuserID) {
    return whole(sumRows<kestraneWaterLease>(
        m_pDatabase, holdingLeases(watertypeuserID) + kWithShares, [&](const kestraneWaterLease& lease) {
            return lease.waterAcreFt > 0.0 ? 0.0 : GetLeaseOrderTotal(lease.waterleaseID);
        }));
}

// Here the lease's bValid decides, and leases without shares are included. Orders are brought to
// the lease's own share allocation before they join its acre-feet. The second argument is not
// used.
double kestraneCDatabase::GetWaterTypeUserLeaseInvalidOrderTotal(LONG watertypeuserID, double) {
    return whole(
        sumRows<kestraneWaterLease>(m_pDatabase, holdingLeases(watertypeuserID), [&](const kestraneWaterLease& lease) {
            if (lease.bValid) return 0.0;
            return positive(lease.waterAcreFt) +
                   positive(GetLeaseOrderTotal(lease.waterleaseID, lease.shareAllocation));
        }));
}

double kestraneCDatabase::GetLeaseWaterTypeUserTotalShares(LONG watertypeuserID) {
    return whole(sumRows<kestraneWaterLease>(m_pDatabase,
                                             holdingLeases(watertypeuserID) + kWithShares + " AND bValid = TRUE",
                                             [](const kestraneWaterLease& lease) { return lease.waterShares; }));
}

// The id is compared with the userID of the orders. Each order is brought to the allocation looked
// up for its own source type, so orders of different types may use different ones.
double kestraneCDatabase::GetOrdersWaterTypeUserTotal(LONG id) {
    return whole(sumRows<kestraneListWaterOrder>(m_pDatabase, ordersOf(id), [&](const kestraneListWaterOrder& o) {
        if (!(o.waterOrder > 0.0)) return 0.0;
        double allocation = 0.0;
        GetShareAllocation(o.watersourcetypeID, &allocation);
        return reexpressed(o, allocation);
    }));
}

// Adds the orders as stored, without the conversion that GetOrdersWaterTypeUserTotal makes, so the
// two can differ for the same id.
double kestraneCDatabase::WaterTypeUserOrdersTotal(LONG id) {
    return whole(sumRows<kestraneListWaterOrder>(
        m_pDatabase, ordersOf(id), [](const kestraneListWaterOrder& o) { return positive(o.waterOrder); }));
}
