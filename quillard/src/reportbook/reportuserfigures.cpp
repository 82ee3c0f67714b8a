// The "User Reports" page's figures: inventories from the user's holdings,
// order totals, shares, share allocations and ids by name. Names go into SQL
// through the quoting helper, so "O'Brien" is found like any other.
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bookpagesqlreportuser.h"
#include "brastow/booknumber.h"
#include "platform/diaglog.h"
#include "platform/sqlrewrite.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "quillard/rounding.h"
#include "quillard/rows.h"
#include "reportframe.h"
#include "reportuserorders.h"

using quillard::twoDecimals;
using quillard::rows::Cells;
using quillard::rows::queryRows;

namespace {

using brastow::numberText;
using quillard::reportframe::quoted;

// A null database gives no rows, and the query's result code is not passed on. Callers judge by
// the rows alone.
std::vector<Cells> rowsOf(kestraneCDatabase* d, const CString& sql) {
    std::vector<Cells> rows;
    if (d) queryRows(d->m_strConnect, sql, &rows);
    return rows;
}

// The first row's first cell as a number; nothing without a row or for NULL.
std::optional<double> firstValue(kestraneCDatabase* d, const CString& sql) {
    const std::vector<Cells> rows = rowsOf(d, sql);
    if (rows.empty()) return std::nullopt;
    return quillard::rows::cellNumber(rows.front(), 0);
}

// The first row's id; -1 without one.
LONG firstID(kestraneCDatabase* d, const CString& sql) {
    const std::optional<double> id = firstValue(d, sql);
    // A missing row and a NULL id both end as -1, which the callers' tests for an id of 0 or less
    // catch as not found.
    return id ? static_cast<LONG>(*id) : -1;
}

// An id pointer as a cache: an id above 0 that it holds, else the lookup's
// id, written back when the pointer is given.
LONG cached(LONG* id, const std::function<LONG()>& lookUp) {
    // A held id is returned without comparing it with the names the caller passed. Whoever reuses
    // the variable for another name must set it to 0 first. A failed lookup stores its -1, and as
    // that is not above 0, the next call searches again.
    if (id && *id > 0) return *id;
    const LONG found = lookUp();
    if (id) *id = found;
    return found;
}

// The readers of this query depend on the column order: cell 0 is the acre-feet and cell 1 the
// shares. The sort by watertypeuserID settles which holding comes first where only the first is
// used.
CString holdingsOf(LONG userID, LONG watersourcetypeID) {
    return "select waterAcreFt, waterShares from WaterTypeUser where userID = " + numberText(userID) +
           " AND watersourcetypeID = " + numberText(watersourcetypeID) + " order by watertypeuserID";
}

}  // namespace

namespace quillard {

// Collects a user's orders in the range by three routes: through a holding, where the order's
// userID column is matched against watertypeuserID; through a lease; or through an inventory that
// belongs to a holding or a lease. These are conditions on the order row and not joins, so an
// order that fits two routes still comes back once. The list is emptied first, so it stays empty
// when the call fails.
LONG userOrders(kestraneCDatabase& database, LONG userID, CTime from, CTime to, std::vector<UserOrder>* orders) {
    orders->clear();
    if (database.m_strConnect.IsEmpty()) return E_UNEXPECTED;
    const CString user = numberText(userID);
    const CString sql =
        "select a.waterorderID, a.watersourcetypeID, a.waterOrder, a.shareAllocation from WaterOrder a where " +
        database.GetDateSQLWHEREDateRangeA(from, to) +
        " and ( ( a.userID > 0 and a.userID in ( select m.watertypeuserID from WaterTypeUser m where m.userID = " +
        user +
        " ) ) or ( a.waterleaseID > 0 and a.waterleaseID in ( select g.waterleaseID from WaterLease g where g.userID "
        "= " +
        user +
        " ) ) or ( a.inventoryID > 0 and ( a.inventoryID in ( select o.inventoryID from Inventory o, WaterTypeUser p "
        "where p.watertypeuserID = o.watertypeuserID and p.userID = " +
        user +
        " ) or a.inventoryID in ( select q.inventoryID from Inventory q, WaterLease r where r.waterleaseID = "
        "q.waterleaseID and r.userID = " +
        user + " ) ) ) ) order by a.strt_dt, a.waterorderID";
    std::vector<quillard::rows::Cells> rows;
    const LONG hr = quillard::rows::queryRows(database.m_strConnect, sql, &rows);
    if (hr != S_OK) return hr;
    const auto value = [](const quillard::rows::Cells& row, size_t i) {
        // NULL is read as 0, so an order without a stored share allocation reaches the totals
        // below with an allocation of 0.
        return quillard::rows::cellNumber(row, i).value_or(0.0);
    };
    for (const quillard::rows::Cells& row : rows) {
        UserOrder order;
        order.waterorderID = static_cast<LONG>(value(row, 0));
        order.watersourcetypeID = static_cast<LONG>(value(row, 1));
        order.waterOrder = value(row, 2);
        order.shareAllocation = value(row, 3);
        orders->push_back(order);
    }
    return S_OK;
}

}  // namespace quillard

// ---- ids by name

LONG bookpageSQLReportUser::reportGetUserID(const char* nameL, const char* nameF, const char* nameM) {
    CString sql = "select userID from users where nameL = " + quoted(nameL) + " AND nameF = " + quoted(nameF) + " ";
    // The middle name narrows the search only when one is given. Without it, two people who share
    // last and first name resolve to the lower userID.
    if (nameM && *nameM) sql += "AND nameM = " + quoted(nameM) + " ";
    return firstID(m_pDatabase, sql + "order by userID");
}

LONG bookpageSQLReportUser::reportGetWaterSourceID(const char* name) {
    // If a name occurs twice, the sort makes the lowest id the answer each time.
    return firstID(m_pDatabase,
                   "select watersourceID from WaterSource where name = " + quoted(name) + " order by watersourceID");
}

LONG bookpageSQLReportUser::reportGetWaterTypeID(const char* name) {
    return firstID(m_pDatabase,
                   "select waterTypeID from WaterType where name = " + quoted(name) + " order by waterTypeID");
}

LONG bookpageSQLReportUser::reportGetWaterSourceTypeID(LONG watersourceID, LONG watertypeID) {
    return firstID(m_pDatabase,
                   "select watersourcetypeID from WaterSourceType where watersourceID = " + numberText(watersourceID) +
                       " AND watertypeID = " + numberText(watertypeID) + " order by watersourcetypeID");
}

// ---- inventories of the holdings

CString bookpageSQLReportUser::reportGetInventory(LONG userID, LONG watersourcetypeID, double* total) {
    // Takes the first holding only, where reportUserSourceTypeInventory adds them up: for holdings
    // of 10.5 and 4 this gives 10.5 and the other 14.5. With no holding, or NULL in the first, the
    // text is empty and total is left as it was.
    const std::optional<double> acreFt = firstValue(m_pDatabase, holdingsOf(userID, watersourcetypeID));
    if (!acreFt) return CString();
    if (total) *total = *acreFt;
    return twoDecimals(*acreFt);
}

CString bookpageSQLReportUser::reportUserSourceTypeInventory(LONG userID, LONG watersourcetypeID, double* total) {
    // Ids of 0 or less give an empty text and leave total alone. Valid ids without a holding give
    // a sum of 0, which is written to total.
    if (userID <= 0 || watersourcetypeID <= 0) return CString();
    double sum = 0.0;
    for (const Cells& row : rowsOf(m_pDatabase, holdingsOf(userID, watersourcetypeID)))
        sum += quillard::rows::cellNumber(row, 0).value_or(0.0);
    if (total) *total = sum;
    return twoDecimals(sum);
}

// Adds a user's holdings of one type over the sources that carry it, by summing each source type
// in turn. The user id can be kept by the caller between calls, but the type is looked up by name
// every time.
CString bookpageSQLReportUser::reportUserInventory(const char* nameL, const char* nameF, const char* nameM,
                                                   const char* type, double* total, LONG* userID) {
    const LONG user = cached(userID, [&] { return reportGetUserID(nameL, nameF, nameM); });
    if (user <= 0) return CString();
    const LONG typeID = reportGetWaterTypeID(type);
    if (typeID <= 0) return CString();
    double sum = 0.0;
    for (const Cells& row : rowsOf(m_pDatabase, "select watersourcetypeID from WaterSourceType where watertypeID = " +
                                                    numberText(typeID) + " order by watersourcetypeID")) {
        const auto sourceType = quillard::rows::cellId(row, 0);
        if (!sourceType) continue;
        // Set to 0 on each pass because the call below can return without writing it. A value left
        // from the pass before would then be counted twice.
        double part = 0.0;
        reportUserSourceTypeInventory(user, *sourceType, &part);
        sum += part;
    }
    if (total) *total = sum;
    return twoDecimals(sum);
}

// Resolves names to ids step by step and then leaves the sum to reportUserSourceTypeInventory. The
// source type id depends on the source and the type, so a caller that keeps ids and changes either
// one must clear watersourcetypeID as well, or the old combination is used. If a step fails, the
// text is empty and total is untouched.
CString bookpageSQLReportUser::reportSourceInventory(const char* source, const char* nameL, const char* nameF,
                                                     const char* nameM, const char* type, double* total, LONG* userID,
                                                     LONG* watersourceID, LONG* watertypeID, LONG* watersourcetypeID) {
    // Each id only while the ones before it were found.
    const LONG user = cached(userID, [&] { return reportGetUserID(nameL, nameF, nameM); });
    if (user <= 0) return CString();
    const LONG sourceID = cached(watersourceID, [&] { return reportGetWaterSourceID(source); });
    if (sourceID <= 0) return CString();
    const LONG typeID = cached(watertypeID, [&] { return reportGetWaterTypeID(type); });
    if (typeID <= 0) return CString();
    const LONG sourceType = cached(watersourcetypeID, [&] { return reportGetWaterSourceTypeID(sourceID, typeID); });
    if (sourceType <= 0) return CString();
    return reportUserSourceTypeInventory(user, sourceType, total);
}

CString bookpageSQLReportUser::reportGetShares(LONG userID, LONG watersourcetypeID, double* shares) {
    const std::vector<Cells> rows = rowsOf(m_pDatabase, holdingsOf(userID, watersourcetypeID));
    // Only the first holding counts.
    if (rows.empty() || rows.front().size() < 2) return CString();
    const double value = quillard::rows::cellNumber(rows.front(), 1).value_or(0.0);
    if (shares) *shares = value;
    return twoDecimals(value);
}

// ---- share allocations and orders

double bookpageSQLReportUser::WaterOrderShareAllocation(LONG watersourcetypeID) {
    // The setting counts as on when it is missing, through the default "1". A text that doesn't
    // start with a number reads as 0 and turns it off.
    const bool byType = std::atoi(QuillardApp.getProfileString("WaterTypeFlow", "1")) != 0;
    const std::vector<Cells> rows =
        rowsOf(m_pDatabase, "select watertypeID, shareAllocation from WaterSourceType where watersourcetypeID = " +
                                numberText(watersourcetypeID));
    if (rows.empty() || rows.front().size() < 2) return 0.0;
    double allocation = quillard::rows::cellNumber(rows.front(), 1).value_or(0.0);
    if (byType) {
        const LONG typeID = quillard::rows::cellId(rows.front(), 0).value_or(-1);
        const std::optional<double> ofType =
            firstValue(m_pDatabase, "select shareAllocation from WaterType where waterTypeID = " + numberText(typeID));
        // With the setting on, the type's allocation replaces the source type's completely. If the
        // type has none, the result is 0 and not the source type's own figure.
        allocation = ofType ? *ofType : 0.0;
    }
    // A negative allocation becomes 0, so callers get a value of 0 or more.
    return allocation > 0.0 ? allocation : 0.0;
}

// Totals a user's orders of one source type in acre-feet at today's share allocation. An order
// made under another allocation is turned into shares at its own allocation and back into
// acre-feet at the current one, so the total follows the shares it stood for.
CString bookpageSQLReportUser::reportUserOrderTotal(LONG userID, LONG watersourcetypeID, CTime start, CTime end,
                                                    double* total) {
    if (!m_pDatabase) return CString();
    const double current = WaterOrderShareAllocation(watersourcetypeID);
    std::vector<quillard::UserOrder> orders;
    quillard::userOrders(*m_pDatabase, userID, start, end, &orders);
    double sum = 0.0;
    bool any = false;
    for (const quillard::UserOrder& order : orders) {
        if (order.watersourcetypeID != watersourcetypeID) continue;
        any = true;
        double amount = order.waterOrder;
        // An order stored at 2.5 while the current allocation is 2.5 counts as it stands; if the
        // current one is 3, it goes through the conversion.
        if (order.shareAllocation != current) {
            if (order.shareAllocation > 0.0) {
                amount = quillard::dbSharesToAcreFt(quillard::dbAcreFtToShares(order.waterOrder, order.shareAllocation),
                                                    current);
            } else {
                // An order without a stored allocation has no shares to re-express.
                plat::diag::log("order %ld has a share allocation of %g: it adds 0 to the user's order total",
                                static_cast<long>(order.waterorderID), order.shareAllocation);
                amount = 0.0;
            }
        }
        sum += amount;
    }
    // No matching order gives an empty text and leaves total alone, while orders that add up to 0
    // give a written 0. A failed query leaves the list empty and looks like no orders.
    if (!any) return CString();
    if (total) *total = sum;
    return twoDecimals(sum);
}

CString bookpageSQLReportUser::reportUsersBalOrderTotal(LONG userID, LONG watersourcetypeID, double* total) {
    if (userID <= 0 || watersourcetypeID <= 0) return CString();
    CTime from, to;
    calendarRange(&from, &to);
    // Only the year of the starting date matters. Calendars set from 15 November 2021 to 3
    // February 2022 give the orders of 2021.
    const int year = from.GetYear();
    double value = 0.0;
    // The returned text is ignored. As value starts at 0, a year without orders gives a total of 0
    // here, not the empty text of reportUserOrderTotal.
    reportUserOrderTotal(userID, watersourcetypeID, CTime(year, 1, 1, 0, 0, 0), CTime(year, 12, 31, 23, 0, 0), &value);
    if (total) *total = value;
    return twoDecimals(value);
}

// Sums the orders of one source type over the calendars' range, with the amounts as they were
// stored and no conversion to the current allocation. It can therefore differ from
// reportUserOrderTotal for the same dates. Where an id isn't found it returns "0.00", not an empty
// text, and leaves total as it was.
CString bookpageSQLReportUser::reportSourceOrder(const char* source, const char* nameL, const char* nameF,
                                                 const char* nameM, const char* type, double* total, LONG* userID,
                                                 LONG* watersourceID, LONG* watertypeID, LONG* watersourcetypeID) {
    const CString none = "0.00";
    const LONG user = cached(userID, [&] { return reportGetUserID(nameL, nameF, nameM); });
    if (user <= 0) return none;
    const LONG sourceID = cached(watersourceID, [&] { return reportGetWaterSourceID(source); });
    if (sourceID <= 0) return none;
    const LONG typeID = cached(watertypeID, [&] { return reportGetWaterTypeID(type); });
    if (typeID <= 0) return none;
    const LONG sourceType = cached(watersourcetypeID, [&] { return reportGetWaterSourceTypeID(sourceID, typeID); });
    // The database needs its own test here: when the caller already holds all four ids no lookup
    // runs, so a null pointer would get as far as the dereference below.
    if (sourceType <= 0 || !m_pDatabase) return none;
    CTime from, to;
    calendarRange(&from, &to);
    std::vector<quillard::UserOrder> orders;
    // If this fails the list is empty, so the sum and total come out as 0.
    quillard::userOrders(*m_pDatabase, user, from, to, &orders);
    double sum = 0.0;
    for (const quillard::UserOrder& order : orders)
        if (order.watersourcetypeID == sourceType) sum += order.waterOrder;
    if (total) *total = sum;
    return twoDecimals(sum);
}
