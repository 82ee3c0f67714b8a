// The statistics of deliveries: what was delivered weighed against what the
// holders ordered, for a source or a source type up to today and delivery by
// delivery for the delivered-volume report, and the counts of the report page.
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

#include "brastow/keyvaluepairlist.h"
#include "brastow/sqlquery.h"
#include "detail.h"
#include "volumeorders.h"
#include "quillard/kestranelistvolumes.h"
#include "quillard/kestranelistwaterorder.h"

using namespace quillard::detail;

namespace {

// What an order draws on, as the orders' select gives it.
struct OrderRow {
    // An id of -1 means that the order does not draw on that kind of water. The amount is kept
    // optional so that a null can be told from an order of 0; the statistics skip orders without
    // one.
    LONG waterorderID = -1;
    LONG holding = -1;
    LONG lease = -1;
    LONG inventory = -1;
    std::optional<double> amount;
};

// The deliveries of a source (their source types' orders) or of one source
// type. The statistics to date count a lease, or an extra inventory on one,
// under the leased water's source type; the report walk under the lease's own
// source type when it names one.
struct Scope {
    // A source type's key when sourceType is true, otherwise a source's; the two must not be
    // mixed, since nothing else tells them apart.
    LONG id;
    bool sourceType;
    bool leaseOwnFirst = false;
};

// The orders that may belong to the scope, in start order; with a day, only
// those active on it. The select is wider than the rule (orderBelongs
// decides).
class SQLvolumesOrders : public SQLQuery {
public:
    SQLvolumesOrders(LONG* phr, const char* connect, const CString& sql, std::function<void(const OrderRow&)> each)
        : SQLQuery(phr, connect, sql, nullptr, static_cast<UINT>(-1), nullptr, 0), each_(std::move(each)) {}

    static CString statement(Scope scope, const CTime* day) {
        return quillard::volumestats::volumeOrdersSql(scope.id, scope.sourceType, scope.leaseOwnFirst, day);
    }

    // Called for one column at a time, so the row is gathered across calls. The first column
    // clears what the previous row left, and the last one hands the finished row on. This relies
    // on the select giving its columns in the order of the enum.
    LONG MfcSQLOutput(char*, STR_BINDING* b, LONG*, LONG column, void*) override {
        namespace order = quillard::reportcolumns::volumeorders;
        if (column == order::Order) row_ = OrderRow{};
        const bool null = b->lIndicator == STR_BINDING_NULL_DATA;
        const LONG id = null ? -1 : static_cast<LONG>(std::atol(b->pBuffer));
        switch (column) {
            case order::Order:
                row_.waterorderID = id;
                break;
            case order::Holding:
                row_.holding = id;
                break;
            case order::Lease:
                row_.lease = id;
                break;
            case order::Inventory:
                row_.inventory = id;
                break;
            case order::Amount:
                if (!null) row_.amount = std::atof(b->pBuffer);
                // Runs for a null amount too, so each row is passed on once. A column placed after
                // Amount would arrive too late for the callback.
                each_(row_);
                break;
            default:
                break;
        }
        return 0;
    }

private:
    std::function<void(const OrderRow&)> each_;
    OrderRow row_;
};

}  // namespace

// One condition on the source type is built first and reused in each branch: for id 7 it is "= 7"
// for a source type, or a subselect of the types whose source is 7.
CString quillard::volumestats::volumeOrdersSql(LONG id, bool sourceType, bool leaseOwnFirst, const CTime* day) {
    const Scope scope{id, sourceType, leaseOwnFirst};
    const CString in =
        scope.sourceType
            ? withNumber("= ", scope.id)
            : withNumber("in ( select b.watersourcetypeID from watersourcetype b where b.watersourceID = ", scope.id) +
                  " )";
    // Chooses whose source type decides for a lease. Take a lease naming type 5 on a holding of
    // type 3: with leaseOwnFirst it is found under 5 only, without it under 3 only. A null or an
    // id of 0 or less counts as naming none.
    const auto ownOrHolding = [&](const char* lease, const char* holding) {
        if (!scope.leaseOwnFirst) return CString(holding) + " " + in;
        return CString("( ( ( ") + lease + " is null or " + lease + " <= 0 ) and " + holding + " " + in + " ) or ( " +
               lease + " > 0 and " + lease + " " + in + " ) )";
    };
    // In this table a.userID is matched with watertypeuser.watertypeuserID, so it is a holding's
    // key and not a person's; OrderRow stores it as the holding.
    CString sql =
        "select a.waterorderID, a.userID, a.waterleaseID, a.inventoryID, a.waterOrder from WaterOrder a where ";
    // An order is active when its period touches the day at any time: one from the 3rd to the 10th
    // is still taken on the 10th, even if it ends at midnight as that day begins.
    if (day)
        sql += "( a.strt_dt <= " + cdate(*day, "%m/%d/%Y 23:59:59") +
               " and a.end_dt >= " + cdate(*day, "%m/%d/%Y 00:00:00") + " ) and ";
    // An order qualifies through its holding, its lease, or an extra inventory on either one. The
    // sort order matters to ReportWalk, which gives the water to the orders as they come; the key
    // at the end settles ties, so that repeated runs share it out alike.
    sql +=
        "( ( a.userID > 0 and a.userID in ( select f.watertypeuserID from watertypeuser f where "
        "f.watersourcetypeID " +
        in +
        " ) )"
        " or ( a.waterleaseID > 0 and a.waterleaseID in ( select g.waterleaseID from waterlease g, "
        "watertypeuser h where h.watertypeuserID = g.watertypeuserID and " +
        ownOrHolding("g.watersourcetypeID", "h.watersourcetypeID") +
        " ) )"
        " or ( a.inventoryID > 0 and a.inventoryID in ( select o.inventoryID from inventory o, watertypeuser p "
        "where p.watertypeuserID = o.watertypeuserID and p.watersourcetypeID " +
        in +
        " ) )"
        " or ( a.inventoryID > 0 and a.inventoryID in ( select q.inventoryID from inventory q, waterlease r, "
        "watertypeuser s where r.waterleaseID = q.waterleaseID and s.watertypeuserID = r.watertypeuserID and " +
        ownOrHolding("r.watersourcetypeID", "s.watersourcetypeID") +
        " ) ) )"
        " order by a.strt_dt ASC, a.end_dt ASC, a.updt_dt ASC, a.waterorderID ASC";
    return sql;
}

namespace {

// Runs the orders' select; S_OK, or the failure (E_UNEXPECTED without a connection).
LONG eachOrder(const CString& connect, Scope scope, const CTime* day, std::function<void(const OrderRow&)> each) {
    // The callback runs while the select is still being read. A failure can therefore come after
    // some rows were already handed on, and callers must drop their sums when this does not
    // succeed.
    if (connect.IsEmpty()) return E_UNEXPECTED;
    LONG hr = S_OK;
    SQLvolumesOrders query(&hr, connect, SQLvolumesOrders::statement(scope, day), std::move(each));
    if (hr == S_OK) hr = query.SQLQueryExec();
    return hr;
}

// Whether a source type is the scope's, or of the scope's source.
bool inScope(kestraneCDatabase& d, Scope scope, LONG watersourcetypeID, LONG watersourceID = -1) {
    if (watersourcetypeID <= 0) return false;
    if (scope.sourceType) return watersourcetypeID == scope.id;
    // The source is looked up only when the caller did not already have it; a scope of one source
    // type never needs it.
    if (watersourceID <= 0) d.GetWaterSourceType(watersourcetypeID, &watersourceID, nullptr);
    return watersourceID == scope.id;
}

// Whether the order draws on water of the scope.
bool orderBelongs(kestraneCDatabase& d, Scope scope, const OrderRow& order) {
    // Tries the holding, the lease and the inventory in turn and stops at the first that fits, so
    // an order naming several is still counted once. The lookups must follow the same lease rule
    // as the select, hence the Deliver variants when leaseOwnFirst is set.
    if (order.waterorderID <= 0) return false;
    if (order.holding > 0) {
        LONG sourceType = -1;
        d.GetWaterTypeUser(order.holding, nullptr, &sourceType, /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr,
                           /*shareAllocation=*/nullptr, /*certificate=*/nullptr, /*categoryName=*/nullptr,
                           /*categoryAbbreviation=*/nullptr,
                           /*watersharecategoryID=*/nullptr);
        if (inScope(d, scope, sourceType)) return true;
    }
    if (order.lease > 0) {
        LONG source = -1;
        const LONG sourceType = scope.leaseOwnFirst
                                    ? d.GetLeaseWaterSourceTypeDeliver(order.lease, nullptr, &source, nullptr, nullptr)
                                    : d.GetLeaseWaterSourceType(order.lease, nullptr, &source, nullptr, nullptr);
        if (inScope(d, scope, sourceType, source)) return true;
    }
    if (order.inventory > 0) {
        LONG sourceType = -1, source = -1;
        if (scope.leaseOwnFirst)
            d.GetInventoryActualDeliver(order.inventory, nullptr, nullptr, &sourceType, nullptr, &source, nullptr);
        else
            d.GetInventoryActual(order.inventory, nullptr, nullptr, &sourceType, nullptr, &source, nullptr);
        if (inScope(d, scope, sourceType, source)) return true;
    }
    return false;
}

// The share of the delivery that the orders left over: 200 delivered and 150 ordered give 25,
// while 250 ordered give -25, so the result can be negative. Without orders everything is unused,
// even for a delivery of 0.
double percentUnused(double delivered, double ordered, const char* what) {
    if (!(ordered > 0.0)) return 100.0;
    // Handled apart because the division below would have 0 as its divisor.
    if (delivered == 0.0) {
        plat::diag::log("deliveries: %s: %g ordered but nothing delivered; percent unused shows 0", what, ordered);
        return 0.0;
    }
    return 100.0 - ordered / delivered * 100.0;
}

void results(double delivered, double ordered, double* unused, double* percent, const char* what) {
    put(unused, delivered - ordered);
    put(percent, percentUnused(delivered, ordered, what));
}

// The deliveries of a source (whole-source ones) or of a source type up to
// the end of today; false when the sum could not be read.
bool deliveredToDate(kestraneCDatabase& d, Scope scope, double* delivered) {
    // A type of -1 selects the deliveries booked on the source as a whole. For a source type, the
    // lookup replaces both values with the pair under which deliveries are stored.
    LONG source = scope.id, type = -1;
    if (scope.sourceType && (d.GetWaterSourceType(scope.id, &source, &type).IsEmpty() || type <= 0)) {
        *delivered = 0.0;
        // A source type that cannot be resolved counts as nothing delivered, not as a failed read.
        return true;
    }
    HRESULT status = S_OK;
    *delivered = d.GetTableDouble(withNumber("select sum( volume ) from volumes where watersourceID = ", source) +
                                      withNumber(" and watertypeID = ", type) +
                                      " and volume_dt <= " + cdate(CTime::GetCurrentTime(), "%m/%d/%Y 23:59:59"),
                                  &status);
    return SUCCEEDED(status);
}

}  // namespace

// Here leaseOwnFirst keeps its default of false. No day is passed, so the select has no date
// condition. The outputs are written only after both the orders and the deliveries were read;
// without a connect string the call returns 0 and leaves them alone.
LONG kestraneCDatabase::volumesStats(LONG id, int sourceType, double* delivered, double* ordered, double* unused,
                                     double* percentUnused) {
    if (m_strConnect.IsEmpty()) return 0;
    const Scope scope{id, sourceType != 0};
    double orders = 0.0;
    const LONG hr = eachOrder(m_strConnect, scope, nullptr, [&](const OrderRow& order) {
        if (order.amount && orderBelongs(*this, scope, order)) orders += *order.amount;
    });
    if (FAILED(hr)) return hr;
    double volume = 0.0;
    if (!deliveredToDate(*this, scope, &volume)) return E_FAIL;
    put(delivered, volume);
    put(ordered, orders);
    results(volume, orders, unused, percentUnused, "statistics");
    return 0;
}

namespace {

// One delivery used up by the orders of its day, in order; what an order
// still lacks is carried to the next delivery.
class ReportWalk {
public:
    // The carried list outlives the walk and links one delivery to the next. An order missing from
    // it has not been met yet, 0 means it is covered, and a positive amount is what it still
    // lacks.
    ReportWalk(double delivered, keyValuePairList& carried) : delivered_(delivered), carried_(carried) {}

    // With 100 delivered and orders of 60 and 70, the first is covered and stored as 0; the second
    // gets 40 and carries 30. If 50 are delivered next, the first order is skipped and the second
    // asks only for its 30, leaving 20 unused.
    void order(LONG waterorderID, double amount) {
        const double before = carried_.GetItLongDouble(waterorderID);
        const bool seen = before != keyValuePairList::NoDouble;
        if (seen && before <= 0.0) return;  // covered by an earlier delivery
        if (seen) {
            // The old remainder is taken out first, because carry() adds back whatever is still
            // lacking. A remainder of 30 met by a delivery of 10 thus changes the carry by -30 +
            // 20 = -10.
            carryChange_ -= before;
            amount = before;
        }
        // Nothing is left, so the whole amount waits for the next delivery. With a delivery of 0
        // this applies from the first order on.
        if (used_ >= delivered_) {
            carry(waterorderID, amount);
        } else if (used_ + amount <= delivered_) {
            // The 0 must be stored, not left out: a missing entry would make the next delivery
            // count the order again in full.
            carried_.SetItLongDouble(waterorderID, 0.0);
            used_ += amount;
            ordered_ += amount;
        } else {
            const double covered = delivered_ - used_;
            carry(waterorderID, amount - covered);
            ordered_ += covered;
            // Set to the exact figure rather than added up, so that rounding cannot leave a tiny
            // rest for the next order.
            used_ = delivered_;
        }
    }
    // The part of the orders met by this delivery, not the sum of what was asked for; the rest
    // shows in carryChange().
    double ordered() const { return ordered_; }
    double carryChange() const { return carryChange_; }

private:
    void carry(LONG waterorderID, double amount) {
        carried_.SetItLongDouble(waterorderID, amount);
        carryChange_ += amount;
    }
    double delivered_;
    keyValuePairList& carried_;
    double used_ = 0.0;
    double ordered_ = 0.0;
    double carryChange_ = 0.0;
};

// Deliveries sharing a carried list must be walked in the order of their days, as each walk starts
// from the remainders the one before left. The list is updated while the rows arrive, the other
// outputs only after the select succeeded.
LONG reportWalk(kestraneCDatabase& d, Scope scope, double delivered, double* ordered, double* unused,
                double* percentUnused, CTime day, keyValuePairList* carried, double* carryChange) {
    if (d.m_strConnect.IsEmpty()) return 0;
    // Used when the caller gives no list: the delivery is then weighed alone and its remainders
    // are dropped on return.
    keyValuePairList own(keyValuePairList::LongDouble);
    ReportWalk walk(delivered, carried ? *carried : own);
    const LONG hr = eachOrder(d.m_strConnect, scope, &day, [&](const OrderRow& order) {
        if (order.amount && orderBelongs(d, scope, order)) walk.order(order.waterorderID, *order.amount);
    });
    if (FAILED(hr)) return hr;
    put(ordered, walk.ordered());
    results(delivered, walk.ordered(), unused, percentUnused, "delivered-volume report");
    put(carryChange, walk.carryChange());
    return 0;
}

}  // namespace

// The two unnamed times play no part; the orders are chosen by `day` alone. The scope is a whole
// source, with a lease's own source type going first.
LONG kestraneCDatabase::volumesStatsReport(LONG watersourceID, CTime, CTime, double delivered, double* ordered,
                                           double* unused, double* percentUnused, CTime day, keyValuePairList* carried,
                                           double* carryChange) {
    return reportWalk(*this, {watersourceID, false, true}, delivered, ordered, unused, percentUnused, day, carried,
                      carryChange);
}

LONG kestraneCDatabase::volumesSourceTypeStatsReport(LONG watersourcetypeID, CTime, CTime, double delivered,
                                                     double* ordered, double* unused, double* percentUnused, CTime day,
                                                     keyValuePairList* carried, double* carryChange) {
    return reportWalk(*this, {watersourcetypeID, true, true}, delivered, ordered, unused, percentUnused, day, carried,
                      carryChange);
}

LONG kestraneCDatabase::volumesSourceTypeStats(LONG watersourcetypeID, double* delivered, double* ordered,
                                               double* unused, double* percentUnused) {
    const CTime now = CTime::GetCurrentTime();
    // Midnight after today, used with a strict "less than" in both selects, so that all of today
    // is included whatever the time of day.
    const CTime tomorrow = CTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0) + CTimeSpan(1, 0, 0, 0);
    const Scope scope{watersourcetypeID, true};
    double allocation = 0.0;
    GetShareAllocation(watersourcetypeID, &allocation);
    double orders = 0.0;
    // The select takes every order that names a lease, whatever its water, and leaves the choice
    // to the callback.
    const bool ordersRead = eachRow<kestraneListWaterOrder>(
        m_pDatabase,
        withNumber("select * from WaterOrder where ( watersourcetypeID = ", watersourcetypeID) +
            " or waterleaseID > 0 ) and strt_dt < " + cdate(tomorrow),
        [&](const kestraneListWaterOrder& order) {
            if (!(order.waterOrder > 0.0)) return;
            // An order that names a source type is judged by that alone. Otherwise its lease
            // decides through orderBelongs, which gets -1 for the holding and the inventory so
            // that only the lease is tested.
            const bool own = order.watersourcetypeID > 0
                                 ? order.watersourcetypeID == watersourcetypeID
                                 : orderBelongs(*this, scope, {order.waterorderID, -1, order.waterleaseID, -1, {}});
            if (!own) return;
            // Without an allocation for the source type there is nothing to convert with, and the
            // ordered amount is taken as it stands.
            const double amount = allocation > 0.0 ? reexpressed(order, allocation) : order.waterOrder;
            if (amount > 0.0) orders += amount;
        });
    LONG source = -1, type = -1;
    GetWaterSourceType(watersourcetypeID, &source, &type);
    double volume = 0.0;
    const bool volumesRead = eachRow<kestraneListVolumes>(
        m_pDatabase,
        "select * from Volumes where volume_dt < " + cdate(tomorrow) + withNumber(" and watersourceID = ", source) +
            withNumber(" and watertypeID = ", type),
        [&](const kestraneListVolumes& row) { volume += row.volume; });
    // A read that did not run or was stopped gives no figure of a part.
    if (!ordersRead || !volumesRead) return E_FAIL;
    put(delivered, volume);
    put(ordered, orders);
    results(volume, orders, unused, percentUnused, "source-type statistics");
    return 0;
}

// Either bound may be null, and those given include their whole day. The counters are raised, not
// set, so the caller must start them at a known value.
LONG kestraneCDatabase::volumesSourceCountReport(const CTime* from, const CTime* to, LONG* sources, LONG* sourceTypes) {
    CString sql = "select * from Volumes";
    if (from || to) sql += " where ";
    if (from) sql += "volume_dt >= " + cdate(*from, "%m/%d/%Y 00:00:00");
    if (from && to) sql += " and ";
    if (to) sql += "volume_dt <= " + cdate(*to, "%m/%d/%Y 23:59:59");
    LONG rows = 0;
    const bool read = eachRow<kestraneListVolumes>(m_pDatabase, sql, [&](const kestraneListVolumes& row) {
        ++rows;
        if (row.watersourceID <= 0) return;
        // Counts deliveries, not distinct sources: -1 marks one for the whole source, an id above
        // 0 one for a source type. A type of 0 goes into neither counter.
        if (row.watertypeID == -1 && sources) ++*sources;
        if (row.watertypeID > 0 && sourceTypes) ++*sourceTypes;
    });
    // An empty period also gives E_FAIL. Rows without a source still count as found, so success
    // does not mean that a counter was raised.
    return read && rows > 0 ? 0 : E_FAIL;
}
