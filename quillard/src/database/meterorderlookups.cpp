// The lookups of meter orders: which reading an order came from, what a
// reading has disbursed, the ids and the count of a reading's orders, the
// orders of one run, and the list of a reading's orders.
//
// A run's orders are the reading's own: stamped with the run's time and
// written for the reading's meter and period, so an order another writer
// stamped in the same second is never taken for one of them.
#include <unordered_map>

#include "brastow/booklistsql.h"
#include "meters.h"
#include "quillard/meterrecords.h"
#include "quillard/rounding.h"

using namespace quillard::detail;
using namespace quillard::meters;

namespace {

// As with the fills, these classes add nothing to MeterQuery and serve as type arguments of run.
// SQLWaterMeterOrderIDCount is used twice, for fetching a run's order ids and for counting them.
class SQLWaterMeterOrder : public MeterQuery {
    using MeterQuery::MeterQuery;
};
class SQLWaterMeterOrderDisbursed : public MeterQuery {
    using MeterQuery::MeterQuery;
};
class SQLWaterMeterOrderIDs : public MeterQuery {
    using MeterQuery::MeterQuery;
};
class SQLWaterMeterOrderIDCount : public MeterQuery {
    using MeterQuery::MeterQuery;
};
class SQLWaterMeterOrderCount : public MeterQuery {
    using MeterQuery::MeterQuery;
};
class SQLWaterMeterReadingOrders : public MeterQuery {
    using MeterQuery::MeterQuery;
};

// Stores the first column of each row as the next entry's order id, up to
// the capacity; the number stored.
LONG storeIds(const std::vector<Cells>& rows, _WaterMeterOrderOrderIDs* ids, LONG capacity) {
    LONG count = 0;
    for (const Cells& row : rows) {
        // The return value is what was stored, not what was found: three rows with a capacity of 2
        // give 2, and a null array gives 0.
        if (!ids || count >= capacity) break;
        // A row without an id takes up no entry, so the stored ids stay contiguous from index 0.
        if (const auto id = quillard::rows::cellId(row, 0)) ids[count++].waterorderID = static_cast<int32_t>(*id);
    }
    return count;
}

}  // namespace

namespace quillard::meters {

// The orders of a reading's run: stamped `written`, for the reading's meter
// and period, and linked to no other reading.
CString runOrdersSelect(const _MeterInventoryOrder& order, CTime written) {
    // The stamp, meter and both period ends have to match exactly, so the caller must pass the
    // very time and dates the orders were written with. An order without any link passes the last
    // test, as does one linked to this reading; for reading 15, an order linked to reading 12 is
    // left out. Callers may append an "order by" on alias a.
    return "select a.waterorderID from WaterOrder a where a.updt_dt = " + cdate(written) +
           withNumber(" and a.watergateID = ", order.watergateID) + " and a.strt_dt = " + cdate(order.strt_dt) +
           " and a.end_dt = " + cdate(order.end_dt) +
           withNumber(
               " and not exists ( select b.waterorderID from WaterMeterOrder b where b.waterorderID = "
               "a.waterorderID and b.watermeterreadID <> ",
               order.watermeterreadID) +
           " )";
}

}  // namespace quillard::meters

// Returns -1 when the read fails or the order has no link. With several links, the one with the
// lowest link id counts.
LONG kestraneCDatabase::GetWaterMeterOrder(LONG waterorderID, double* reading) {
    std::vector<Cells> rows;
    if (run<SQLWaterMeterOrder>(
            *this,
            withNumber("select watermeterreadID from WaterMeterOrder a where a.waterorderID = ", waterorderID) +
                " order by a.watermeeterorderID",
            &rows) != S_OK ||
        rows.empty())
        return -1;
    const LONG readingID = idAt(rows.front(), 0);
    // The caller's value is left untouched when the order leads to no reading.
    if (readingID > 0 && reading)
        *reading = GetTableDouble(
            withNumber("select watermeterreading from watermeterreadings where watermeterreadID = ", readingID));
    return readingID;
}

double kestraneCDatabase::GetWaterMeterOrderTotal(LONG readingID, HRESULT* status) {
    std::vector<Cells> rows;
    const LONG read = run<SQLWaterMeterOrderDisbursed>(
        *this,
        withNumber("select sum( b.waterOrder ) from WaterMeterOrder a, WaterOrder b where a.watermeterreadID = ",
                   readingID) +
            " and b.waterorderID = a.waterorderID",
        &rows);
    // A failure code is passed on as it is. Any other result than S_OK becomes E_FAIL, so a total
    // of 0 that was not really read cannot pass for a success.
    if (status) *status = read == S_OK ? S_OK : (FAILED(read) ? read : E_FAIL);
    if (read != S_OK) return 0.0;
    const auto sum = firstNumber(rows);
    // A sum over no orders is null in SQL, so a reading without orders gives 0 with status S_OK.
    if (!sum) return 0.0;
    const double total = rounded(*this, *sum);
    // A negative sum is reported as 0.
    return total > 0.0 ? total : 0.0;
}

// Gathers in one statement what GetWaterMeterOrderTotal reads for one reading. Readings without
// orders get no entry, so a missing key means nothing was disbursed.
bool kestraneCDatabase::WaterMeterOrderTotals(std::unordered_map<LONG, double>* totals) {
    return eachCells(*this,
                     "select a.watermeterreadID, sum( b.waterOrder ) from WaterMeterOrder a, WaterOrder b where "
                     "b.waterorderID = a.waterorderID group by a.watermeterreadID",
                     [&](const Cells& t) {
                         if (t.size() < 2 || !t[1]) return;
                         // Same rounding and same floor at zero as in GetWaterMeterOrderTotal;
                         // change them together, or the two ways of asking will disagree.
                         const double total = rounded(*this, doubleOf(t, 1));
                         // emplace keeps an entry that is already there, so a map filled earlier
                         // would hold on to its old totals.
                         totals->emplace(longOf(t, 0), total > 0.0 ? total : 0.0);
                     });
}

// Finds the orders by stamp, meter and period instead of by link, so it also finds orders not yet
// linked to the reading. A failed read gives 0, the same as no orders.
LONG kestraneCDatabase::GetWaterMeterOrderIDs(_MeterInventoryOrder* order, CTime written, _WaterMeterOrderOrderIDs* ids,
                                              LONG capacity) {
    if (!order) return 0;
    std::vector<Cells> rows;
    if (run<SQLWaterMeterOrderIDCount>(*this, runOrdersSelect(*order, written) + " order by a.waterorderID", &rows) !=
        S_OK)
        return 0;
    return storeIds(rows, ids, capacity);
}

// Goes by the links alone and returns the ids in the order the links were made, whereas the
// overload above sorts by order id.
LONG kestraneCDatabase::GetWaterMeterOrderIDs(LONG readingID, _WaterMeterOrderOrderIDs* ids, LONG capacity) {
    std::vector<Cells> rows;
    if (run<SQLWaterMeterOrderIDs>(
            *this,
            withNumber("select waterorderID from WaterMeterOrder where watermeterreadID = ", readingID) +
                " order by watermeeterorderID",
            &rows) != S_OK)
        return 0;
    return storeIds(rows, ids, capacity);
}

// Counts with the same select that fetches a run's ids, so the result can serve as the capacity
// for that call.
LONG kestraneCDatabase::GetWaterMeterOrderIDCount(_MeterInventoryOrder* order, CTime written) {
    if (!order) return 0;
    std::vector<Cells> rows;
    if (run<SQLWaterMeterOrderIDCount>(*this, runOrdersSelect(*order, written), &rows) != S_OK) return 0;
    return static_cast<LONG>(rows.size());
}

LONG kestraneCDatabase::GetWaterMeterOrderCount(LONG readingID) {
    std::vector<Cells> rows;
    if (run<SQLWaterMeterOrderCount>(
            *this, withNumber("select count(*) from WaterMeterOrder where watermeterreadID = ", readingID), &rows) !=
        S_OK)
        return 0;
    const auto count = firstNumber(rows);
    return count ? static_cast<LONG>(*count) : 0;
}

// Appends one disbursement row per order, built by the fills for holdings, leases and extra
// inventories, then puts the order's amount in it. The total is added to and not reset, so the
// caller must set it beforehand.
LONG kestraneCDatabase::bookpageShowWaterMeterReadingOrders(bookListSQL* list, LONG readingID, double* total) {
    std::vector<Cells> rows;
    if (run<SQLWaterMeterReadingOrders>(*this,
                                        withNumber("select a.waterorderID, b.waterOrder from WaterMeterOrder a, "
                                                   "WaterOrder b where a.watermeterreadID = ",
                                                   readingID) +
                                            " and b.waterorderID = a.waterorderID order by a.watermeeterorderID",
                                        &rows) != S_OK)
        return 0;
    LONG count = 0;
    for (const Cells& row : rows) {
        const LONG orderID = idAt(row, 0);
        if (orderID <= 0 || !quillard::rows::cellAt(row, 1)) continue;
        // Counted before the order is looked up, so the result can exceed the number of rows
        // appended.
        ++count;
        LONG holding = -1, lease = -1, inventory = -1;
        double amount = 0.0;
        if (OrderGet(orderID, &holding, nullptr, &amount, nullptr, nullptr, nullptr, nullptr, &lease, nullptr,
                     &inventory) != 0)
            continue;
        LONG line = -1;
        // The first real id decides the kind of row: holding, then lease, then extra inventory.
        // Position -1 appends at the end.
        if (holding > 0)
            line = bookpageShowWaterTypeMeterInventoriesList(list, holding, 0, -1);
        else if (lease > 0)
            line = bookpageShowWaterLeaseMeterInventoriesList(list, lease, 0, -1);
        else if (inventory > 0)
            line = bookpageShowWaterInventoryMeterInventoriesList(list, inventory, 0, -1);
        // No row comes back when, for example, the lease is no longer marked valid. Such an order
        // stays in the count but adds nothing to the total.
        if (line < 0 || !list) continue;
        // The same rounded amount is shown and added up, so the total matches the rows in the
        // list.
        const double shown = quillard::dbRoundDoubleRoundFloor(amount, DecimalPlaces(), nullptr, 1);
        CString text = floorField(*this, shown);
        list->listSetItemText(line, 0, text.Trim());
        list->listSetItemText(line, 1, "n/a");
        if (total) *total += shown;
    }
    return count;
}
