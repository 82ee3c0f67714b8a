// The "Reports" page's figures about one holder and one source type: ids by
// name, inventories, shares, leases and orders. Every figure reads the
// database afresh; a statement that fails adds nothing and is logged, so no
// database error reaches the report being written. Names go into SQL
// through the quoting helper.
#include "reportfigures.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "bookpagesqlreport.h"
#include "brastow/booknumber.h"
#include "platform/diaglog.h"
#include "platform/sqlrewrite.h"
#include "quillard/dateranges.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/kestranewaterlease.h"
#include "quillard/kestranewatersourcetype.h"
#include "quillard/rounding.h"
#include "quillard/rows.h"
#include "quillard/rowsquery.h"
#include "reportframe.h"

using quillard::twoDecimals;
using quillard::rows::eachRow;

namespace {

using brastow::numberText;
using quillard::reportframe::quoted;

// A single sum; 0 (logged, `failed` set) when the statement did not run.
double sumOf(kestraneCDatabase& db, const CString& sql, bool* failed = nullptr) {
    // Success is read from the status, not from the value, because 0 is also a valid sum.
    HRESULT status = S_OK;
    const double value = db.GetTableDouble(sql, &status);
    if (FAILED(status)) {
        plat::diag::log("report figures: a sum could not be read (%ld); it adds 0: %s", static_cast<long>(status),
                        sql.GetString());
        // The flag is raised here but never cleared, so one flag can be handed through several
        // sums and stays true if any of them failed. The caller must start it at false.
        if (failed) *failed = true;
        return 0.0;
    }
    return value;
}

// A single id; -1 (logged) when the statement did not run.
LONG firstId(kestraneCDatabase& db, const CString& sql) {
    // Callers whose condition can match several rows add an "order by" on the id, so that
    // duplicates resolve to the lowest one every time.
    HRESULT status = S_OK;
    const LONG id = db.GetTableID(sql, &status);
    if (FAILED(status)) {
        plat::diag::log("report figures: an id could not be read (%ld): %s", static_cast<long>(status),
                        sql.GetString());
        // A failed read gives the same -1 the callers use for "no such id", so they need only one
        // test for both.
        return -1;
    }
    return id;
}

// The leases (alias g, with its dot) that count for the source type `st`
// (an id or a column): by the lease's own source type when it names one,
// else by its lessor holding's. With a category, the one of whichever
// decides (none, 0 or below matches a category of 0 or below).
CString categoryOf(const CString& column, const LONG* category) {
    // A null pointer means any category. That differs from a category of 0, which asks for rows
    // without one, hence a pointer and not a plain number.
    if (!category) return CString();
    // A category of 5 on the column g.watersharecategoryID gives " and g.watersharecategoryID =
    // 5", while 0 or -1 falls through to the test for NULL or 0 and below.
    if (*category > 0) return " and " + column + " = " + numberText(*category);
    return " and ( " + column + " is NULL or " + column + " <= 0 )";
}
CString leaseCounts(const char* g, const CString& st, const LONG* category = nullptr) {
    // The two branches exclude each other: an own source type above 0 can match only the first,
    // NULL or 0 and below only the second. The outer parentheses keep the "or" inside, so callers
    // can join the text to other conditions with "and". leaseSourceType and kLeaseSourceType
    // express the same rule and have to change together with this one.
    const CString own = CString(g) + "watersourcetypeID";
    return "( ( " + own + " > 0 and " + own + " = " + st + categoryOf(CString(g) + "watersharecategoryID", category) +
           " ) or ( ( " + own + " is NULL or " + own + " <= 0 ) and " + g +
           "watertypeuserID in ( select h.watertypeuserID from WaterTypeUser h where h.watersourcetypeID = " + st +
           categoryOf("h.watersharecategoryID", category) + " ) ) )";
}

// The three kinds of a user's orders; `when` is the date condition on alias a.
double ownOrders(kestraneCDatabase& db, LONG userID, LONG st, const CString& when, bool* failed) {
    // The order's userID is matched with watertypeuserID, so in this table it holds the id of a
    // holding; the user is reached through the holding's own userID.
    CString sql =
        "select sum( a.waterOrder ) from WaterOrder a, WaterTypeUser f where a.userID > 0 and "
        "f.watertypeuserID = a.userID and f.userID = " +
        numberText(userID);
    // A source type of 0 or below drops the condition, and the sum then covers all source types of
    // the user. The lease and inventory sums below do the same.
    if (st > 0) sql += " and f.watersourcetypeID = " + numberText(st);
    // The condition arrives without a leading "and", which is added here. The inventory helpers
    // further down expect it to be included already.
    return sumOf(db, sql + " and " + when, failed);
}
double leaseOrders(kestraneCDatabase& db, LONG userID, LONG st, const LONG* category, const CString& when,
                   bool* failed) {
    // Leases are taken whether or not they are marked bValid; only the lessee, the source type and
    // the dates narrow them.
    CString sql =
        "select sum( a.waterOrder ) from WaterOrder a, WaterLease g where a.waterleaseID > 0 and "
        "g.waterleaseID = a.waterleaseID and g.userID = " +
        numberText(userID);
    // The category takes effect only together with a source type; without one it is ignored.
    if (st > 0) sql += " and " + leaseCounts("g.", numberText(st), category);
    return sumOf(db, sql + " and " + when, failed);
}
double inventoryOrders(kestraneCDatabase& db, LONG userID, LONG st, const CString& when, bool* failed) {
    // Holdings and leases are tested through sub-selects rather than joined, so an inventory that
    // matches on both sides still counts its orders once.
    CString holdings = "select f.watertypeuserID from WaterTypeUser f where f.userID = " + numberText(userID);
    CString leases = "select g.waterleaseID from WaterLease g where g.userID = " + numberText(userID);
    if (st > 0) {
        holdings += " and f.watersourcetypeID = " + numberText(st);
        leases += " and " + leaseCounts("g.", numberText(st));
    }
    // Both sub-selects sit inside one pair of parentheses; without it the date condition would
    // bind to the lease half of the "or" alone.
    const CString sql =
        "select sum( a.waterOrder ) from WaterOrder a, Inventory o where a.inventoryID > 0 and "
        "o.inventoryID = a.inventoryID and ( o.watertypeuserID in ( " +
        holdings + " ) or o.waterleaseID in ( " + leases + " ) ) and " + when;
    return sumOf(db, sql, failed);
}

// The text has no leading "and", and it names its date columns through alias a, so a statement
// that uses it must give the dated table that alias.
CString overlap(CTime from, CTime to) { return quillard::GetDateSQLWHEREDateOverlapA(from, to); }

// Today's midnight within an inventory's period (alias a).
CString inEffectToday() {
    // Both ends are inclusive and compared with midnight, whatever the hour of the run: at 15:00
    // an inventory whose period ended at 00:00 today still counts. The text starts with " AND ",
    // unlike that of overlap, so it can be appended directly.
    const CTime now = CTime::GetCurrentTime();
    const CString d = CTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0).Format("%m/%d/%Y 00:00:00");
    return " AND CDate( '" + d + "' )  >= a.strt_dt AND CDate( '" + d + "' )  <= a.end_dt";
}

// A user's extra inventories of a source type (alias a), `when` their date
// condition: own ones, then those of leases the user took, each lease once.
double inventoriesOf(kestraneCDatabase& db, LONG userID, LONG watersourcetypeID, const CString& when) {
    // `when` must be empty or start with " AND ", since it is glued to the end of both statements.
    // The two sums are read separately, so if one fails the other still counts.
    const CString st = numberText(watersourcetypeID), user = numberText(userID);
    return sumOf(db,
                 "select sum( a.inventory ) from inventory a, watertypeuser b where b.watertypeuserID = "
                 "a.watertypeuserID and b.watersourcetypeID = " +
                     st + " and b.userID = " + user + when) +
           sumOf(db,
                 "select sum( a.inventory ) from inventory a, waterlease g where g.waterleaseID = a.waterleaseID "
                 "and g.userID = " +
                     user + " and " + leaseCounts("g.", st) + when);
}

}  // namespace

namespace quillard {

// The three sums share one date condition and one failure flag. After a failure the part concerned
// is 0 and `failed` is true, but the flag does not tell which part it was.
UserOrderTotals userOrderTotals(kestraneCDatabase& database, LONG userID, CTime from, CTime to,
                                LONG watersourcetypeID) {
    UserOrderTotals t;
    const CString when = overlap(from, to);
    t.own = ownOrders(database, userID, watersourcetypeID, when, &t.failed);
    t.leases = leaseOrders(database, userID, watersourcetypeID, nullptr, when, &t.failed);
    t.inventories = inventoryOrders(database, userID, watersourcetypeID, when, &t.failed);
    return t;
}

}  // namespace quillard

// ---- ids by name

LONG bookpageSQLReport::reportGetWaterSourceID(const char* name) {
    // Without a database the answer is -1, the same as for a failed read. When several sources
    // carry the name, the lowest id is taken.
    if (!m_pDatabase) return -1;
    return firstId(*m_pDatabase,
                   "select watersourceID from WaterSource where name = " + quoted(name) + " order by watersourceID");
}

LONG bookpageSQLReport::reportGetWaterSourceTypeID(LONG watersourceID, LONG waterTypeID) {
    if (!m_pDatabase) return -1;
    return firstId(*m_pDatabase,
                   "select watersourcetypeID from WaterSourceType where watersourceID = " + numberText(watersourceID) +
                       " AND watertypeID = " + numberText(waterTypeID) + " order by watersourcetypeID");
}

// The overloads that take a water type by name rely on the negative answer to stop before they
// touch the caller's totals.
LONG bookpageSQLReport::reportGetWaterTypeID(const char* name) {
    if (!m_pDatabase) return -1;
    return firstId(*m_pDatabase,
                   "select waterTypeID from WaterType where name = " + quoted(name) + " order by waterTypeID");
}

// ---- inventories and shares

CString bookpageSQLReport::reportGetInventories(LONG userID, LONG watersourcetypeID, double* total, int today) {
    // Without a database the text is empty and *total keeps its old value. With one, *total is
    // replaced, not added to, and a failed statement shows up as 0.
    if (!m_pDatabase) return CString();
    const double sum = inventoriesOf(*m_pDatabase, userID, watersourcetypeID, today ? inEffectToday() : CString());
    if (total) *total = sum;
    return twoDecimals(sum);
}

CString bookpageSQLReport::reportGetInventories(LONG userID, LONG watersourcetypeID, CTime from, CTime to,
                                                double* total, int useDates) {
    if (!m_pDatabase) return CString();
    // The " AND " is put in front here because overlap does not supply it. With useDates at 0 the
    // condition is empty and both dates are ignored.
    const double sum =
        inventoriesOf(*m_pDatabase, userID, watersourcetypeID, useDates ? " AND " + overlap(from, to) : CString());
    if (total) *total = sum;
    return twoDecimals(sum);
}

CString bookpageSQLReport::reportGetShares(LONG userID, LONG watersourcetypeID, double* total) {
    // Without a database this still stores 0 and returns it as text, where reportGetInventories
    // returns empty text and stores nothing.
    double sum = 0.0;
    if (m_pDatabase)
        sum = sumOf(*m_pDatabase,
                    "select sum( b.waterShares ) from WaterTypeUser b where b.userID = " + numberText(userID) +
                        " AND b.watersourcetypeID = " + numberText(watersourcetypeID) +
                        " and b.waterShares > 0 and not exists ( select f.watertypeuserID from "
                        "watercertificateinventory f where f.watertypeuserID = b.watertypeuserID and f.bValid <> 1 )");
    // One certificate row with bValid other than 1 removes the whole holding's shares from the
    // sum. A holding with no certificate rows keeps them, and so does a NULL bValid, because NULL
    // <> 1 is not true in SQL.
    if (total) *total = sum;
    return twoDecimals(sum);
}

CString bookpageSQLReport::reportGetInventory(LONG userID, LONG watersourcetypeID, double* inventory) {
    if (!m_pDatabase) return CString();
    // The flag separates a real inventory of 0, which is stored and formatted, from a failed read,
    // which returns empty text and leaves *inventory alone.
    bool failed = false;
    const double sum = sumOf(*m_pDatabase,
                             "select sum( waterAcreFt ) from WaterTypeUser where userID = " + numberText(userID) +
                                 " AND watersourcetypeID = " + numberText(watersourcetypeID),
                             &failed);
    if (failed) return CString();
    if (inventory) *inventory = sum;
    return twoDecimals(sum);
}

namespace {

// What a walk over leases sums for the caller's outs (null: not asked),
// added to them only once the walk has read every row: a walk that did not
// run or that the run's Cancel stopped adds nothing and answers FALSE.
struct LeaseSums {
    // Running sums of the walk, kept apart from the caller's variables until addedWhen is called.
    double shares = 0.0, inventory = 0.0, orders = 0.0;
    // The order is shares, inventory, orders; addedWhen pairs these pointers with its array of
    // sums by index, so both must keep that order.
    double* out[3];
    LeaseSums(double* s, double* i, double* o) : out{s, i, o} {}
    // These three return null for a figure the caller did not ask for, so addLease can skip its
    // work. For orders that saves a database call per lease.
    double* sharesOut() { return out[0] ? &shares : nullptr; }
    double* inventoryOut() { return out[1] ? &inventory : nullptr; }
    double* ordersOut() { return out[2] ? &orders : nullptr; }
    // The sums are added to what the caller already has, so the caller must set its variables
    // first. With 10 in the caller's shares and 5 from the walk the result is 15; after an
    // incomplete walk it stays 10 and the answer is FALSE.
    int addedWhen(bool whole, int any) {
        if (!whole) return FALSE;
        const double sums[3] = {shares, inventory, orders};
        for (int i = 0; i < 3; ++i)
            if (out[i]) *out[i] += sums[i];
        return any;
    }
};

}  // namespace

// This is the lessor's side: the leases are found through the user's own holdings of the source
// type, and a source type named by the lease itself plays no part.
BOOL bookpageSQLReport::reportGetInventoryLeased(LONG userID, LONG watersourcetypeID, double* shares,
                                                 double* inventory) {
    if (!m_pDatabase) return FALSE;
    BOOL any = FALSE;
    LeaseSums sums(shares, inventory, nullptr);
    const bool whole = eachRow<kestraneWaterLease>(
        m_pDatabase->GetDatabase(),
        "select * from WaterLease where watertypeuserID in ( select watertypeuserID from "
        "WaterTypeUser where userID = " +
            numberText(userID) + " AND watersourcetypeID = " + numberText(watersourcetypeID) + " ) AND bValid = TRUE",
        [&](const kestraneWaterLease& lease) {
            // Shares and inventory are added exactly as stored, without the sign test and the
            // conversion that addLease applies on the lessee's side.
            if (shares) sums.shares += lease.waterShares;
            if (inventory) sums.inventory += lease.waterAcreFt;
            any = TRUE;
        });
    return sums.addedWhen(whole, any);
}

// ---- leases

namespace {

// Adds one lease to the outs; `allocation` is today's of the source type it
// counts for. A lease stored without an allocation cannot be re-expressed:
// its inventory adds 0.
void addLease(kestraneCDatabase& db, const kestraneWaterLease& lease, double allocation, double* shares,
              double* inventory, double* orders, int reexpress) {
    // Shares of 0 or below are left out, but the lease's inventory and orders are still added.
    if (lease.waterShares > 0.0 && shares) *shares += lease.waterShares;
    double amount = lease.waterAcreFt;
    if (reexpress) {
        if (lease.shareAllocation == 0.0) {
            plat::diag::log("report figures: lease %ld has no share allocation; its inventory adds 0",
                            static_cast<long>(lease.waterleaseID));
            amount = 0.0;
        } else {
            // The inventory is turned into shares at the allocation stored with the lease, and
            // those shares back into an amount at the allocation passed in, so the result follows
            // today's allocation.
            amount = quillard::dbSharesToAcreFt(quillard::dbAcreFtToShares(amount, lease.shareAllocation), allocation);
        }
    }
    if (inventory) *inventory += amount;
    // This is a call for each lease and it is given no dates, so the report's period does not
    // limit these orders. A null `orders` avoids it.
    if (orders) *orders += db.GetLeaseOrderTotal(lease.waterleaseID);
}

// The value starts at 0, so a read that stores nothing gives 0, and a negative allocation is
// turned into 0 too.
double allocationOf(kestraneCDatabase& db, LONG watersourcetypeID) {
    double a = 0.0;
    db.GetShareAllocation(watersourcetypeID, &a);
    return a > 0.0 ? a : 0.0;
}

// The source type a lease counts for.
LONG leaseSourceType(kestraneCDatabase& db, const kestraneWaterLease& lease) {
    // The code form of the rule in leaseCounts: the lease's own source type wins when above 0, and
    // only otherwise is the holding looked up. The result can be -1, so callers have to test it.
    if (lease.watersourcetypeID > 0) return lease.watersourcetypeID;
    return firstId(
        db, "select watersourcetypeID from WaterTypeUser where watertypeuserID = " + numberText(lease.watertypeuserID));
}

}  // namespace

// The leases the user has taken, as opposed to reportGetInventoryLeased, which sums those given
// out from the user's holdings.
int bookpageSQLReport::reportGetInventoryLeases(LONG userID, LONG watersourcetypeID, double* shares, double* inventory,
                                                double* orders, int reexpress) {
    if (!m_pDatabase) return FALSE;
    // All the leases in this walk count for the same source type, so its allocation is read once
    // before the walk, and only when amounts are to be re-expressed.
    const double a = reexpress ? allocationOf(*m_pDatabase, watersourcetypeID) : 0.0;
    int any = FALSE;
    LeaseSums sums(shares, inventory, orders);
    const bool whole = eachRow<kestraneWaterLease>(
        m_pDatabase->GetDatabase(),
        "select * from WaterLease g where g.userID = " + numberText(userID) + " AND g.bValid = TRUE and " +
            leaseCounts("g.", numberText(watersourcetypeID)),
        [&](const kestraneWaterLease& lease) {
            addLease(*m_pDatabase, lease, a, sums.sharesOut(), sums.inventoryOut(), sums.ordersOut(), reexpress);
            // A matching lease makes the answer TRUE even if its figures are all 0.
            any = TRUE;
        });
    return sums.addedWhen(whole, any);
}

int bookpageSQLReport::reportGetInventoryLeases(LONG userID, const char* waterType, double* shares, double* inventory,
                                                double* orders, int reexpress) {
    if (!m_pDatabase) return FALSE;
    const LONG type = reportGetWaterTypeID(waterType);
    // An unknown water type, or one that could not be read, ends here with the caller's totals
    // untouched.
    if (type < 0) return FALSE;
    int any = FALSE;
    LeaseSums sums(shares, inventory, orders);
    // Each active lease whose source type (its own, else its lessor
    // holding's) is of the water type.
    const bool whole = eachRow<kestraneWaterLease>(
        m_pDatabase->GetDatabase(),
        "select * from WaterLease g where g.userID = " + numberText(userID) + " AND g.bValid = TRUE",
        [&](const kestraneWaterLease& lease) {
            // The source type has to be worked out lease by lease, since the statement selects all
            // the user's active leases and the water type is checked only here.
            const LONG st = leaseSourceType(*m_pDatabase, lease);
            if (st <= 0) return;
            // A failed lookup gives -1, which can never equal the type, already known to be 0 or
            // more, so such a lease is skipped.
            if (firstId(*m_pDatabase,
                        "select watertypeID from WaterSourceType where watersourcetypeID = " + numberText(st)) != type)
                return;
            // The leases may belong to different source types, so the allocation is read for each
            // one, unlike in the overload that is given a single source type.
            addLease(*m_pDatabase, lease, reexpress ? allocationOf(*m_pDatabase, st) : 0.0, sums.sharesOut(),
                     sums.inventoryOut(), sums.ordersOut(), reexpress);
            any = TRUE;
        });
    return sums.addedWhen(whole, any);
}

// Without a user this covers the active leases of all lessees for the source type.
int bookpageSQLReport::reportGetInventoryLeases(LONG watersourcetypeID, double* shares, double* inventory,
                                                double* orders, int reexpress) {
    if (!m_pDatabase) return FALSE;
    const double a = reexpress ? allocationOf(*m_pDatabase, watersourcetypeID) : 0.0;
    int any = FALSE;
    LeaseSums sums(shares, inventory, orders);
    const bool whole = eachRow<kestraneWaterLease>(
        m_pDatabase->GetDatabase(),
        "select * from WaterLease g where g.bValid = TRUE and " + leaseCounts("g.", numberText(watersourcetypeID)),
        [&](const kestraneWaterLease& lease) {
            addLease(*m_pDatabase, lease, a, sums.sharesOut(), sums.inventoryOut(), sums.ordersOut(), reexpress);
            any = TRUE;
        });
    return sums.addedWhen(whole, any);
}

// ---- every holder's figures at once

namespace {

using quillard::rows::Cells;
using quillard::rows::RowsQuery;

// Each row of a select; false (logged) when it did not run.
bool eachOf(kestraneCDatabase& db, const CString& sql, const std::function<void(const Cells&)>& visit) {
    // Each row as it is read: the caller drops every figure on a failure.
    if (!db.EachRowCells(sql, visit)) {
        // Rows visited before the failure are already in the caller's figures, so a false answer
        // means that the figures have to be discarded as a whole.
        plat::diag::log("report figures: the holders' figures could not be read: %s", sql.GetString());
        return false;
    }
    return true;
}

// A cell without a usable id becomes -1, so a row with a NULL source type is kept under the key -1
// instead of being mixed with a real one.
LONG idAt(const Cells& row, size_t column) { return quillard::rows::cellId(row, column).value_or(-1); }
// In SQL a sum over nothing but NULLs is NULL, for instance when no share of a group qualifies; it
// counts as 0 here.
double numberAt(const Cells& row, size_t column) { return quillard::rows::cellNumber(row, column).value_or(0.0); }

// Adds a grouped sum (user, source type, sum) of each row to `field`.
bool addSums(kestraneCDatabase& db, const CString& sql, HolderFigures& figures, double HolderFigures::Of::*field) {
    // The columns are read by position, so each statement must select user, source type and sum in
    // that order. Adding instead of assigning lets two statements fill the same field, as both
    // inventory selects do with `extra`.
    return eachOf(db, sql, [&](const Cells& row) {
        figures.byHolder[HolderFigures::key(idAt(row, 0), idAt(row, 1))].*field += numberAt(row, 2);
    });
}

// The source type a lease counts for (alias g): its own, else its lessor holding's.
constexpr const char* kLeaseSourceType =
    "case when g.watersourcetypeID > 0 then g.watersourcetypeID else ( select h.watersourcetypeID from "
    "WaterTypeUser h where h.watertypeuserID = g.watertypeuserID ) end";

}  // namespace

// Grouped statements and one walk over the leases replace separate queries per holder. The result
// is complete or null: each step runs only if the ones before it succeeded.
std::shared_ptr<const HolderFigures> bookpageSQLReport::reportHolderFigures(bool today, CTime from, CTime to) {
    if (!m_pDatabase) return nullptr;
    kestraneCDatabase& db = *m_pDatabase;
    auto figures = std::make_shared<HolderFigures>();
    // Both choices begin with " AND ", as the statements below append the text directly. With
    // `today` set, from and to are not used.
    const CString when = today ? inEffectToday() : " AND " + overlap(from, to);
    using Of = HolderFigures::Of;
    // Room for a holder and source type per holding at once: grown as the
    // rows come, a large district's figures would be rehashed whole (tens of
    // ms at 320,000 holdings) with the run's window waiting.
    bool read = eachOf(db, "select count(*) from WaterTypeUser", [&](const Cells& row) {
        // A count of 0 or below reserves nothing. A count that fails also ends the whole run with
        // null, since it sets the first value of `read`.
        if (const LONG holdings = idAt(row, 0); holdings > 0) figures->byHolder.reserve(static_cast<size_t>(holdings));
    });
    // The holdings' shares (those of no inactive certificate) and inventory in one pass.
    read =
        read && eachOf(db,
                       "select b.userID, b.watersourcetypeID, sum( case when b.waterShares > 0 and not exists ( select "
                       "f.watertypeuserID from watercertificateinventory f where f.watertypeuserID = "
                       "b.watertypeuserID and f.bValid <> 1 ) then b.waterShares end ), sum( b.waterAcreFt ) from "
                       "WaterTypeUser b group by b.userID, b.watersourcetypeID",
                       [&](const Cells& row) {
                           Of& of = figures->byHolder[HolderFigures::key(idAt(row, 0), idAt(row, 1))];
                           of.shares += numberAt(row, 2);
                           of.inventory += numberAt(row, 3);
                       });
    // The extra inventories: own ones, then those of leases the user took.
    read = read &&
           addSums(db,
                   "select b.userID, b.watersourcetypeID, sum( a.inventory ) from inventory a, watertypeuser b where "
                   "b.watertypeuserID = a.watertypeuserID" +
                       when + " group by b.userID, b.watersourcetypeID",
                   *figures, &Of::extra) &&
           addSums(db,
                   CString("select g.userID, ") + kLeaseSourceType +
                       " as st, sum( a.inventory ) from inventory a, waterlease g where g.waterleaseID = "
                       "a.waterleaseID" +
                       when + " group by g.userID, st",
                   *figures, &Of::extra);
    // The active leases, each under its lessee and the source type it counts
    // for (in), and under its lessor holding's holder and source type (out).
    struct Sides {
        // -1 marks a side that is not known. The left join keeps a lease whose holding is missing,
        // and its lessor then stays at -1.
        LONG st = -1, lessor = -1, lessorSt = -1;
    };
    // Collected before the walk over the full lease rows, so that the walk needs no lookup of
    // source type or lessor for each lease.
    std::unordered_map<LONG, Sides> sides;
    read = read && eachOf(db,
                          CString("select g.waterleaseID, ") + kLeaseSourceType +
                              ", h.userID, h.watersourcetypeID from WaterLease g left join WaterTypeUser h on "
                              "h.watertypeuserID = g.watertypeuserID where g.bValid = TRUE",
                          [&](const Cells& row) {
                              sides[idAt(row, 0)] = {idAt(row, 1), idAt(row, 2), idAt(row, 3)};
                          });
    if (!read) return nullptr;
    // One allocation per source type, read when its first lease turns up and reused for the rest.
    std::unordered_map<LONG, double> allocations;
    read = quillard::rows::eachRow<kestraneWaterLease>(
        db.GetDatabase(), "select * from WaterLease g where g.bValid = TRUE order by g.waterleaseID",
        [&](const kestraneWaterLease& lease) {
            const auto side = sides.find(lease.waterleaseID);
            // The leases are read by two statements, so one that appears only in the second has no
            // sides and is left out.
            if (side == sides.end()) return;
            const auto [st, lessor, lessorSt] = side->second;
            if (st > 0) {
                auto a = allocations.find(st);
                if (a == allocations.end()) a = allocations.emplace(st, allocationOf(db, st)).first;
                Of& in = figures->byHolder[HolderFigures::key(lease.userID, st)];
                // The inventory is re-expressed at today's allocation. The null for the orders
                // keeps addLease from asking the database once per lease.
                addLease(db, lease, a->second, &in.leasedInShares, &in.leasedInAcreFt, nullptr, 1);
                in.leasesIn = TRUE;
            }
            if (lessor > 0) {
                // The lessor's side is filed under the source type of the holding, which may
                // differ from the one the lease names, and adds the stored figures unconverted, as
                // reportGetInventoryLeased does.
                Of& out = figures->byHolder[HolderFigures::key(lessor, lessorSt)];
                out.leasedOutShares += lease.waterShares;
                out.leasedOutAcreFt += lease.waterAcreFt;
                out.leasedOut = TRUE;
            }
        });
    // A walk that stopped early would leave some holders with partial lease figures, so nothing is
    // handed out in that case.
    return read ? figures : nullptr;
}

// ---- orders

CString bookpageSQLReport::reportUserOrderTotal(LONG userID, LONG watersourcetypeID, CTime from, CTime to,
                                                double* total) {
    // A missing database and a failed statement both give 0 here, and *total is replaced, not
    // added to.
    const double sum =
        m_pDatabase ? ownOrders(*m_pDatabase, userID, watersourcetypeID, overlap(from, to), nullptr) : 0.0;
    if (total) *total = sum;
    return twoDecimals(sum);
}

CString bookpageSQLReport::reportUserOrderTotalLeases(LONG userID, LONG watersourcetypeID, CTime from, CTime to,
                                                      double* total, int) {
    const double sum =
        m_pDatabase ? leaseOrders(*m_pDatabase, userID, watersourcetypeID, nullptr, overlap(from, to), nullptr) : 0.0;
    if (total) *total = sum;
    return twoDecimals(sum);
}

// The category is passed on by address, so 0 or below selects leases without a category; the
// overload above passes null, which accepts any category.
CString bookpageSQLReport::reportUserOrderTotalLeases(LONG userID, LONG watersourcetypeID, LONG watersharecategoryID,
                                                      CTime from, CTime to, double* total, int) {
    // Orders that lie inside the period, of leases of the source type and category.
    const double sum = m_pDatabase ? leaseOrders(*m_pDatabase, userID, watersourcetypeID, &watersharecategoryID,
                                                 quillard::GetDateSQLWHEREDateRangeA(from, to), nullptr)
                                   : 0.0;
    if (total) *total = sum;
    return twoDecimals(sum);
}

CString bookpageSQLReport::reportUserOrderTotalInventories(LONG userID, LONG watersourcetypeID, CTime from, CTime to,
                                                           double* total) {
    const double sum =
        m_pDatabase ? inventoryOrders(*m_pDatabase, userID, watersourcetypeID, overlap(from, to), nullptr) : 0.0;
    if (total) *total = sum;
    return twoDecimals(sum);
}

CString bookpageSQLReport::reportUsersBalOrderTotal(LONG userID, LONG watersourcetypeID, double* total) {
    // Ids of 0 or below are refused with empty text, because the sums beneath would read such a
    // source type as all source types.
    if (userID <= 0 || watersourcetypeID <= 0 || !m_pDatabase) return CString();
    CTime from, to;
    calendarRange(&from, &to);
    // Seven calendar years around the from calendar's.
    const int y = from.GetYear();
    // Only the year of `from` is used: for 2010 the span runs from the start of 2007 to the last
    // second of 2013.
    const CTime first(y - 3, 1, 1, 0, 0, 0), last(y + 3, 12, 31, 23, 59, 59);
    const quillard::UserOrderTotals t = quillard::userOrderTotals(*m_pDatabase, userID, first, last, watersourcetypeID);
    double sum = t.own;
    // Lease and inventory sums count only when positive, while the user's own is taken as it is:
    // 40 own, -5 from leases and 10 from inventories make 50.
    if (t.leases > 0.0) sum += t.leases;
    if (t.inventories > 0.0) sum += t.inventories;
    if (total) *total = sum;
    return twoDecimals(sum);
}

int bookpageSQLReport::reportOrdersTotalLeases(LONG watersourcetypeID, CTime from, CTime to, double* total, int) {
    if (!m_pDatabase) return FALSE;
    // The orders of active leases of the source type; the positive ones add.
    HRESULT status = S_OK;
    // The count and the sum share this text, so both look at the same leases, source type and
    // dates.
    const CString orders =
        "from WaterOrder a, WaterLease g where a.waterleaseID > 0 and g.waterleaseID = "
        "a.waterleaseID and g.bValid = TRUE and " +
        leaseCounts("g.", numberText(watersourcetypeID)) + " and " + overlap(from, to);
    const LONG count = m_pDatabase->GetTableID("select count( * ) " + orders, &status);
    if (FAILED(status)) {
        plat::diag::log("report figures: the lease orders could not be counted (%ld)", static_cast<long>(status));
        return FALSE;
    }
    // With no orders at all the answer is FALSE and *total is unchanged. The count includes orders
    // of 0 or below, so TRUE can also come with nothing added.
    if (count <= 0) return FALSE;
    if (total) *total += sumOf(*m_pDatabase, "select sum( a.waterOrder ) " + orders + " and a.waterOrder > 0");
    return TRUE;
}

int bookpageSQLReport::reportGetOrdersLeases(LONG userID, LONG waterTypeID, double* total, int) {
    if (waterTypeID < 0 || !m_pDatabase) return FALSE;
    CTime from, to;
    calendarRange(&from, &to);
    // Each source type of the water type that an active lease of the user
    // counts for, once however many leases reach it.
    int any = FALSE;
    // Only the orders slot is used. The total collects there, so a walk that is cut short leaves
    // the caller's value as it was.
    LeaseSums sums(nullptr, nullptr, total);
    const bool whole = eachRow<kestraneWaterSourceType>(
        m_pDatabase->GetDatabase(),
        "select * from WaterSourceType k where k.watertypeID = " + numberText(waterTypeID) +
            " and exists ( select g.waterleaseID from WaterLease g where g.userID = " + numberText(userID) +
            " and g.bValid = TRUE and " + leaseCounts("g.", "k.watersourcetypeID") + " )",
        [&](const kestraneWaterSourceType& st) {
            double v = 0.0;
            // The figure comes back through v and the formatted text is dropped. The statement
            // yields each source type once, so several leases of one type do not add its orders
            // twice.
            reportUserOrderTotalLeases(userID, st.watersourcetypeID, from, to, &v, 1);
            if (v > 0.0 && total) sums.orders += v;
            // Finding a source type is enough for TRUE, even when its orders come to 0.
            any = TRUE;
        });
    return sums.addedWhen(whole, any);
}

int bookpageSQLReport::reportGetOrdersLeases(LONG userID, const char* waterType, double* total, int flag) {
    const LONG type = reportGetWaterTypeID(waterType);
    if (type < 0) return FALSE;
    return reportGetOrdersLeases(userID, type, total, flag);
}

BOOL bookpageSQLReport::reportGetOrdersLeasesSourceType(LONG userID, LONG watersourcetypeID, double* total, int) {
    if (watersourcetypeID < 0 || !m_pDatabase) return FALSE;
    // The user's first lease that counts for the source type.
    LONG leaseCategory = -2;
    // Together with leaseCategory at -2 this means that no lease has been seen. The category
    // starts at -2 because 0 and -1 can stand for a lease without one.
    LONG holdingID = -1;
    const bool read =
        eachRow<kestraneWaterLease>(m_pDatabase->GetDatabase(),
                                    "select * from WaterLease g where g.userID = " + numberText(userID) + " and " +
                                        leaseCounts("g.", numberText(watersourcetypeID)) + " order by g.waterleaseID",
                                    [&](const kestraneWaterLease& lease) {
                                        // The walk goes on through all rows, so later leases are
                                        // passed over here and the one with the lowest
                                        // waterleaseID decides.
                                        if (leaseCategory != -2 || holdingID != -1) return;
                                        // Whichever names the source type also supplies the
                                        // category, as in leaseCounts: the lease itself, or else
                                        // its lessor's holding, looked up after the walk.
                                        if (lease.watersourcetypeID > 0)
                                            leaseCategory = lease.watersharecategoryID;
                                        else
                                            holdingID = lease.watertypeuserID;
                                    });
    if (!read || (leaseCategory == -2 && holdingID == -1)) return FALSE;
    const LONG category =
        holdingID != -1
            ? firstId(*m_pDatabase,
                      "select watersharecategoryID from WaterTypeUser where watertypeuserID = " + numberText(holdingID))
            : leaseCategory;
    CTime from, to;
    calendarRange(&from, &to);
    double v = 0.0;
    reportUserOrderTotalLeases(userID, watersourcetypeID, category, from, to, &v, 1);
    // Only a positive sum is added to the caller's total, but the answer is TRUE as soon as a
    // matching lease exists.
    if (v > 0.0 && total) *total += v;
    return TRUE;
}
