// The statistics of deliveries: what was delivered weighed against what the
// holders ordered, for a source or source type to date and delivery by
// delivery for the delivered-volume report; the counts of deliveries.
#include <cmath>

#include "brastow/keyvaluepairlist.h"
#include "datatest.h"

using namespace datatest;

namespace {

struct Stats {
    double delivered, ordered, unused, percent;
};
bool operator==(const Stats& a, const Stats& b) {
    const auto near = [](double x, double y) { return std::fabs(x - y) < 1e-9; };
    return near(a.delivered, b.delivered) && near(a.ordered, b.ordered) && near(a.unused, b.unused) &&
           near(a.percent, b.percent);
}
std::ostream& operator<<(std::ostream& os, const Stats& s) {
    return os << "{" << s.delivered << ", " << s.ordered << ", " << s.unused << ", " << s.percent << "}";
}

// North has Irrigation and Stock, South Irrigation; a holding on each.
class Volumes : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        north = source("North");
        south = source("South");
        irrigation = type("Irrigation");
        stock = type("Stock");
        northIrrigation = sourceType(north, irrigation);
        northStock = sourceType(north, stock);
        southIrrigation = sourceType(south, irrigation);
        const LONG dale = user("Dale", "Ann");
        northIrrigationHolding = holding(dale, northIrrigation, 10);
        northStockHolding = holding(dale, northStock, 10);
        southHolding = holding(dale, southIrrigation, 10);
    }
    void delivery(LONG source, LONG type, double volume, const std::string& when) {
        insert("Volumes", "volumeID", "watersourceID, watertypeID, volume, volume_dt, comment",
               n(source) + ", " + n(type) + ", " + num(volume) + ", '" + when + "', 'Gauge'");
    }
    // An order drawn on a holding, a lease or an extra inventory (-1: none),
    // active from `start` to `end`.
    LONG order(LONG holding, LONG lease, LONG inventory, double amount, const std::string& start = "2026-01-01",
               const std::string& end = "2026-01-31") {
        static int changed = 0;  // each order changed after the one before
        const int second = ++changed % 60;
        return insert(
            "WaterOrder", "waterorderID", "userID, waterleaseID, inventoryID, waterOrder, strt_dt, end_dt, updt_dt",
            n(holding) + ", " + n(lease) + ", " + n(inventory) + ", " + num(amount) + ", '" + start + " 00:00:00', '" +
                end + " 00:00:00', '2026-01-01 08:00:" + (second < 10 ? "0" : "") + n(second) + "'");
    }
    LONG lease(LONG holding, LONG ownSourceType) {
        return insert("WaterLease", "waterleaseID", "watertypeuserID, userID, waterShares, bValid, watersourcetypeID",
                      n(holding) + ", 1, 1, 1, " + n(ownSourceType));
    }
    Stats stats(LONG id, int sourceType) {
        Stats s{-1, -1, -1, -1};
        EXPECT_EQ(d().volumesStats(id, sourceType, &s.delivered, &s.ordered, &s.unused, &s.percent), 0);
        return s;
    }

    // What the statistics to date and the report walk (a delivery of 1000 on
    // the 7th) count as ordered.
    std::pair<double, double> ordered(LONG id, int sourceType) {
        const CTime day(2026, 1, 7, 0, 0, 0);
        double walked = -1;
        keyValuePairList carried(keyValuePairList::LongDouble);
        EXPECT_EQ(sourceType
                      ? d().volumesSourceTypeStatsReport(id, day, day, 1000, &walked, nullptr, nullptr, day, &carried,
                                                         nullptr)
                      : d().volumesStatsReport(id, day, day, 1000, &walked, nullptr, nullptr, day, &carried, nullptr),
                  0);
        return {stats(id, sourceType).ordered, walked};
    }

    LONG north = 0, south = 0, irrigation = 0, stock = 0, northIrrigation = 0, northStock = 0, southIrrigation = 0;
    LONG northIrrigationHolding = 0, northStockHolding = 0, southHolding = 0;
};

// A delivery walked in the report, with what the walk gave.
struct Walked {
    double ordered, unused, percent, carryChange;
    bool operator==(const Walked& o) const {
        return std::fabs(ordered - o.ordered) < 1e-9 && std::fabs(unused - o.unused) < 1e-9 &&
               std::fabs(percent - o.percent) < 1e-9 && std::fabs(carryChange - o.carryChange) < 1e-9;
    }
};
std::ostream& operator<<(std::ostream& os, const Walked& w) {
    return os << "{" << w.ordered << ", " << w.unused << ", " << w.percent << ", " << w.carryChange << "}";
}

}  // namespace

TEST_P(Volumes, ToDateEverySourceAndSourceTypeWeighsItsOwnDeliveriesAgainstItsOrders) {
    delivery(north, -1, 100, "2026-01-02 00:00:00");
    delivery(north, -1, 50, "2026-01-07 15:00:00");   // later today: counted
    delivery(north, -1, 500, "2026-01-08 00:00:00");  // tomorrow: not yet
    delivery(north, irrigation, 30, "2026-01-03 00:00:00");
    order(northIrrigationHolding, -1, -1, 60);
    order(northStockHolding, -1, -1, 30, "2027-01-01", "2027-01-31");  // every order, whatever its dates
    order(-1, -1, -1, 1000);                                           // draws on nothing: nowhere
    struct Case {
        const char* what;
        LONG id;
        int sourceType;
        Stats expected;
    };
    const Case cases[] = {
        {"North, its whole-source deliveries", north, 0, {150, 90, 60, 40}},
        {"North Irrigation, its own delivery", northIrrigation, 1, {30, 60, -30, -100}},
        {"North Stock, orders and no delivery", northStock, 1, {0, 30, -30, 0}},
        {"South, nothing", south, 0, {0, 0, 0, 100}},
    };
    for (const Case& c : cases) EXPECT_EQ(stats(c.id, c.sourceType), c.expected) << c.what;
    EXPECT_NE(diagnosticLog().find("30 ordered but nothing delivered"), std::string::npos);

    // No orders: everything delivered is unused.
    exec("delete from WaterOrder");
    EXPECT_EQ(stats(north, 0), (Stats{150, 0, 150, 100}));
}

// The statistics to date count a lease under the leased water's source type;
// the report walk under the lease's own when it names one.
TEST_P(Volumes, ALeaseCountsByItsLeasedWaterToDateAndByItsOwnSourceTypeInTheReport) {
    const LONG plain = lease(northIrrigationHolding, -1);
    const LONG zero = lease(northIrrigationHolding, 0);
    const LONG own = lease(southHolding, northStock);  // South's water, booked on North Stock
    order(-1, plain, -1, 5);
    order(-1, zero, -1, 4);
    order(-1, own, -1, 10);
    struct Case {
        LONG id;
        int sourceType;
        double toDate, walked;
    };
    const Case cases[] = {
        {northIrrigation, 1, 9, 9}, {northStock, 1, 0, 10}, {southIrrigation, 1, 10, 0},
        {north, 0, 9, 19},          {south, 0, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ordered(c.id, c.sourceType), std::make_pair(c.toDate, c.walked))
            << c.id << (c.sourceType ? " source type" : " source");
}

TEST_P(Volumes, AnExtraInventoryCountsByTheWaterItIsDrawnOn) {
    const auto inventory = [&](LONG holding, LONG lease) {
        return insert("Inventory", "inventoryID", "grpID, watertypeuserID, waterleaseID, inventory, Reason",
                      "1, " + n(holding) + ", " + n(lease) + ", 50, 'Spring run'");
    };
    order(-1, -1, inventory(northStockHolding, -1), 6);
    order(-1, -1, inventory(-1, lease(northStockHolding, -1)), 7);  // the lease's holding's
    // South's water booked on North Irrigation: South's to date, North's in the report.
    order(-1, -1, inventory(-1, lease(southHolding, northIrrigation)), 8);
    order(-1, -1, inventory(-1, lease(northStockHolding, 0)), 9);  // 0 names none
    struct Case {
        LONG id;
        int sourceType;
        double toDate, walked;
    };
    const Case cases[] = {
        {northStock, 1, 22, 22}, {northIrrigation, 1, 0, 8}, {southIrrigation, 1, 8, 0},
        {north, 0, 22, 30},      {south, 0, 8, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ordered(c.id, c.sourceType), std::make_pair(c.toDate, c.walked))
            << c.id << (c.sourceType ? " source type" : " source");
}

TEST_P(Volumes, EachDeliveryOfTheReportIsUsedUpByTheOrdersOfItsDayAndCarriesWhatTheyLack) {
    // Source North: orders of 60, 30 and 40 in start order, active on the 7th.
    const LONG first = order(northIrrigationHolding, -1, -1, 60, "2026-01-01");
    const LONG second = order(northStockHolding, -1, -1, 30, "2026-01-02");
    const LONG third = order(northIrrigationHolding, -1, -1, 40, "2026-01-03");
    order(northIrrigationHolding, -1, -1, 70, "2026-01-08");  // not active on the 7th
    order(southHolding, -1, -1, 80, "2026-01-01");            // another source's
    keyValuePairList carried(keyValuePairList::LongDouble);
    const CTime day(2026, 1, 7, 0, 0, 0);
    const auto walk = [&](double delivered) {
        Walked w{-1, -1, -1, -1};
        EXPECT_EQ(d().volumesStatsReport(north, day, day, delivered, &w.ordered, &w.unused, &w.percent, day, &carried,
                                         &w.carryChange),
                  0);
        return w;
    };
    EXPECT_EQ(walk(100), (Walked{100, 0, 0, 30}));
    EXPECT_EQ(carried.GetItLongDouble(first), 0.0);
    EXPECT_EQ(carried.GetItLongDouble(second), 0.0);
    EXPECT_EQ(carried.GetItLongDouble(third), 30.0);
    // The next delivery of the day: the covered orders are passed over, the
    // third's rest is covered.
    EXPECT_EQ(walk(50), (Walked{30, 20, 40, -30}));
    EXPECT_EQ(carried.GetItLongDouble(third), 0.0);
    // Every order covered: a further delivery is all unused.
    EXPECT_EQ(walk(25), (Walked{0, 25, 100, 0}));

    // Nothing delivered: every order's whole amount is carried.
    keyValuePairList fresh(keyValuePairList::LongDouble);
    Walked w{-1, -1, -1, -1};
    EXPECT_EQ(
        d().volumesStatsReport(north, day, day, 0, &w.ordered, &w.unused, &w.percent, day, &fresh, &w.carryChange), 0);
    EXPECT_EQ(w, (Walked{0, 0, 100, 130}));
}

TEST_P(Volumes, ASourceTypesDeliveryCarriesTheRestOfAnOrderToTheNextDelivery) {
    order(northIrrigationHolding, -1, -1, 30, "2026-01-01", "2026-01-10");
    order(northIrrigationHolding, -1, -1, 50, "2026-01-02", "2026-01-10");
    const LONG third = order(northIrrigationHolding, -1, -1, 40, "2026-01-03", "2026-01-20");
    keyValuePairList carried(keyValuePairList::LongDouble);
    const auto walk = [&](double delivered, CTime day) {
        Walked w{-1, -1, -1, -1};
        EXPECT_EQ(d().volumesSourceTypeStatsReport(northIrrigation, day, day, delivered, &w.ordered, &w.unused,
                                                   &w.percent, day, &carried, &w.carryChange),
                  0);
        return w;
    };
    EXPECT_EQ(walk(100, CTime(2026, 1, 5, 0, 0, 0)), (Walked{100, 0, 0, 20}));
    EXPECT_EQ(carried.GetItLongDouble(third), 20.0);
    // Only the third is still active: 10 of its 20 covered.
    EXPECT_EQ(walk(10, CTime(2026, 1, 15, 0, 0, 0)), (Walked{10, 0, 0, -10}));
    EXPECT_EQ(carried.GetItLongDouble(third), 10.0);
    // The other source type of North has none of these orders.
    Walked other{-1, -1, -1, -1};
    EXPECT_EQ(
        d().volumesSourceTypeStatsReport(northStock, CTime(), CTime(), 10, &other.ordered, &other.unused,
                                         &other.percent, CTime(2026, 1, 5, 0, 0, 0), &carried, &other.carryChange),
        0);
    EXPECT_EQ(other, (Walked{0, 10, 100, 0}));
}

TEST_P(Volumes, ASourceTypesStatisticsToDateReexpressTheOrdersAtTheCurrentAllocation) {
    exec("update WaterType set shareAllocation = 0.8");
    const auto typedOrder = [&](LONG sourceType, LONG lease, double amount, double allocation, const char* start) {
        insert("WaterOrder", "waterorderID",
               "userID, watersourcetypeID, waterleaseID, waterOrder, shareAllocation, strt_dt",
               "-1, " + n(sourceType) + ", " + n(lease) + ", " + num(amount) + ", " + num(allocation) + ", '" + start +
                   "'");
    };
    typedOrder(northIrrigation, -1, 10, 0.5, "2026-01-07 00:00:00");  // 20 shares: 16 today
    typedOrder(northIrrigation, -1, 10, 0.5, "2026-01-08 00:00:00");  // not started
    typedOrder(northStock, -1, 10, 0.5, "2026-01-02 00:00:00");       // another source type
    // North Irrigation's water booked on South: it counts under its leased water.
    typedOrder(-1, lease(northIrrigationHolding, southIrrigation), 4, 0.8, "2026-01-02 00:00:00");
    delivery(north, irrigation, 40, "2026-01-07 00:00:00");
    delivery(north, irrigation, 40, "2026-01-08 00:00:00");
    Stats s{-1, -1, -1, -1};
    EXPECT_EQ(d().volumesSourceTypeStats(northIrrigation, &s.delivered, &s.ordered, &s.unused, &s.percent), 0);
    EXPECT_EQ(s, (Stats{40, 20, 20, 50}));
    // No orders at all: all unused, as the other statistics say.
    EXPECT_EQ(d().volumesSourceTypeStats(southIrrigation, &s.delivered, &s.ordered, &s.unused, &s.percent), 0);
    EXPECT_EQ(s, (Stats{0, 0, 0, 100}));
}

TEST_P(Volumes, CountsTakeTheWholeLastDayAndGrowTheCallersCounters) {
    EXPECT_EQ(d().volumesSourceCountReport(nullptr, nullptr, nullptr, nullptr), E_FAIL);  // none to count
    delivery(north, -1, 10, "2026-01-02 00:00:00");
    delivery(north, irrigation, 10, "2026-01-05 00:00:00");
    delivery(south, -1, 10, "2026-01-07 15:00:00");
    delivery(-1, -1, 10, "2026-01-07 00:00:00");  // no source: not counted
    LONG sources = 2, sourceTypes = 3;
    EXPECT_EQ(d().volumesSourceCountReport(nullptr, nullptr, &sources, &sourceTypes), 0);
    EXPECT_EQ(sources, 4);
    EXPECT_EQ(sourceTypes, 4);
    sources = sourceTypes = 0;
    const CTime from(2026, 1, 5, 0, 0, 0), to(2026, 1, 7, 0, 0, 0);
    EXPECT_EQ(d().volumesSourceCountReport(&from, &to, &sources, &sourceTypes), 0);
    EXPECT_EQ(sources, 1);  // the 15:00 delivery of the last day
    EXPECT_EQ(sourceTypes, 1);
    sources = 0;
    EXPECT_EQ(d().volumesSourceCountReport(nullptr, &from, &sources, nullptr), 0);
    EXPECT_EQ(sources, 1);
}

TEST_P(Volumes, OneDeliveryIsReadByItsId) {
    delivery(north, irrigation, 12.5, "2026-01-02 00:00:00");
    const LONG id = db().scalarLong("select max(volumeID) from Volumes");
    LONG source = -1, type = -1;
    double volume = 0;
    CTime when;
    CString comment;
    EXPECT_EQ(d().volumesGet(id, &source, &type, &volume, &when, &comment), 0);
    EXPECT_EQ(source, north);
    EXPECT_EQ(type, irrigation);
    EXPECT_DOUBLE_EQ(volume, 12.5);
    EXPECT_EQ(when, CTime(2026, 1, 2, 0, 0, 0));
    EXPECT_EQ(comment, "Gauge");
    EXPECT_EQ(d().volumesGet(id + 1, &source, nullptr, nullptr, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(d().volumesGet(0, &source, nullptr, nullptr, nullptr, nullptr), E_UNEXPECTED);
    EXPECT_EQ(source, north);
}

KESTRANE_ON_EACH_DATABASE(Volumes);
