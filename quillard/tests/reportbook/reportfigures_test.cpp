// The "Reports" page's figures about one holder and one source type, on a
// small district of each database: ids by quoted names, value texts, the
// today bound and date overlaps, leases counted once, and each user's order
// totals against hand sums.
#include <gtest/gtest.h>

#include <string>

#include "reportdistrict.h"
#include "reportfigures.h"
#include "testsupport/testhome.h"

using namespace reporttest;

namespace {

class ReportFiguresTest : public ReportDistrict {
protected:
    void week() {
        setCalendar(page->startCalendar(), 2026, 3, 2);
        setCalendar(page->endCalendar(), 2026, 3, 8);
    }
    void inventory(LONG holding, LONG lease, double amount, const std::string& start, const std::string& end) {
        district->inventory(holding, lease,
                            {.amount = amount, .start = start, .end = end, .allocation = 2.0, .sourceType = -1});
    }
    const CTime from{2026, 3, 2, 0, 0, 0};
    const CTime to{2026, 3, 8, 23, 59, 59};
};

}  // namespace

TEST_P(ReportFiguresTest, NamesWithQuotesFindTheirIdsAndUnknownNamesGiveMinusOne) {
    EXPECT_EQ(page->reportGetWaterSourceID("Smith's Creek"), kSmiths);
    EXPECT_EQ(page->reportGetWaterSourceID("North Canal"), kNorth);
    EXPECT_EQ(page->reportGetWaterSourceID("O'Brien's Ditch"), -1);
    EXPECT_EQ(page->reportGetWaterSourceID(""), -1);
    EXPECT_EQ(page->reportGetWaterTypeID("Class B"), kClassB);
    EXPECT_EQ(page->reportGetWaterTypeID("Class 'C'"), -1);
    EXPECT_EQ(page->reportGetWaterSourceTypeID(kSmiths, kClassA), kSmithsA);
    EXPECT_EQ(page->reportGetWaterSourceTypeID(kSmiths, kClassB), -1);
    // A water type that is not there adds no lease and touches nothing.
    double shares = 1.0, orders = 2.0;
    EXPECT_FALSE(page->reportGetInventoryLeases(kOBrien, "Class 'C'", &shares, nullptr, nullptr, 0));
    EXPECT_FALSE(page->reportGetOrdersLeases(kOBrien, "Class 'C'", &orders, 1));
    EXPECT_EQ(shares, 1.0);
    EXPECT_EQ(orders, 2.0);
}

TEST_P(ReportFiguresTest, TextsHaveTwoDecimalsOfTheStoredValueWhileThePointerGetsItUnrounded) {
    exec("update WaterTypeUser set waterAcreFt = 2.675 where watertypeuserID = 1");
    double total = 0.0;
    EXPECT_EQ(page->reportGetInventory(kAbbott, kNorthA, &total).str(), "2.67");
    EXPECT_DOUBLE_EQ(total, 2.675);
    // Two holdings of one source type add up; none gives 0.00.
    exec(
        "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, watersharecategoryID) "
        "values (1, 1, -3.0, 1.0, 1)");
    EXPECT_EQ(page->reportGetInventory(kAbbott, kNorthA, &total).str(), "3.67");
    EXPECT_EQ(page->reportGetInventory(kBaker, kNorthA, &total).str(), "0.00");
    EXPECT_EQ(total, 0.0);
    // Shares: only positive holdings without an inactive certificate inventory.
    EXPECT_EQ(page->reportGetShares(kAbbott, kNorthA, &total).str(), "10.00");
    exec("insert into watercertificateinventory (watercertificateID, watertypeuserID, bValid) values (1, 1, 1)");
    EXPECT_EQ(page->reportGetShares(kAbbott, kNorthA, &total).str(), "10.00");
    exec("insert into watercertificateinventory (watercertificateID, watertypeuserID, bValid) values (2, 1, 2)");
    EXPECT_EQ(page->reportGetShares(kAbbott, kNorthA, &total).str(), "0.00");
    EXPECT_EQ(total, 0.0);
}

TEST_P(ReportFiguresTest, InventoriesInEffectTodayAndOverARangeCountWholeDays) {
    inventory(kAbbottNorthA, -1, 1.0, "2026-03-01 00:00:00", "2026-03-03 23:59:59");  // ended yesterday
    inventory(kAbbottNorthA, -1, 2.0, "2026-03-04 00:00:00", "2026-03-10 23:59:59");  // starts today
    inventory(kAbbottNorthA, -1, 4.0, "2026-03-04 08:00:00", "2026-03-10 23:59:59");  // starts today at 8
    double total = 0.0;
    testsupport::setNow(2026, 3, 4, 12, 0, 0);
    EXPECT_EQ(page->reportGetInventories(kAbbott, kNorthA, &total, 1).str(), "2.00");
    testsupport::setNow(2026, 3, 5, 0, 0, 0);
    EXPECT_EQ(page->reportGetInventories(kAbbott, kNorthA, &total, 1).str(), "6.00");
    EXPECT_EQ(page->reportGetInventories(kAbbott, kNorthA, &total, 0).str(), "7.00");

    struct Case {
        int firstDay, lastDay;
        double total;
    };
    for (const Case& c : {Case{3, 3, 1.0}, Case{4, 4, 6.0}, Case{1, 2, 1.0}, Case{11, 12, 0.0}}) {
        SCOPED_TRACE(c.firstDay);
        page->reportGetInventories(kAbbott, kNorthA, CTime(2026, 3, c.firstDay, 0, 0, 0),
                                   CTime(2026, 3, c.lastDay, 0, 0, 0), &total, 1);
        EXPECT_DOUBLE_EQ(total, c.total);
    }
    page->reportGetInventories(kAbbott, kNorthA, CTime(2026, 3, 11, 0, 0, 0), CTime(2026, 3, 12, 0, 0, 0), &total, 0);
    EXPECT_DOUBLE_EQ(total, 7.0);
}

TEST_P(ReportFiguresTest, ALeaseCountsOnceForTheSourceTypeItNamesOrElseItsLessorHoldings) {
    // O'Brien's lease 2 names Smith's A and is leased out of Baker's Smith's A.
    inventory(-1, kLeaseNamingSmithsA, 1.25, "2026-03-01 00:00:00", "2026-03-31 23:59:59");
    double total = 0.0;
    page->reportGetInventories(kOBrien, kSmithsA, &total, 0);
    EXPECT_DOUBLE_EQ(total, 1.25);
    page->reportGetInventories(kOBrien, kNorthA, &total, 0);
    EXPECT_DOUBLE_EQ(total, 2.5);  // the extra inventory of the lease of North A
    page->reportGetInventories(kOBrien, -1, &total, 0);
    EXPECT_DOUBLE_EQ(total, 0.0);

    order(-1, kLeaseNamingSmithsA, -1, 5.0, "2026-03-04", "2026-03-04");
    order(-1, kLeaseNamingSmithsA, -1, -1.0, "2026-03-05", "2026-03-05");
    // Today's allocation of Smith's A is 2, the lease's 3: 3 re-expressed is 2.
    exec("update WaterSourceType set shareAllocation = 2.0 where watersourcetypeID = 3");
    struct Case {
        LONG sourceType;
        int reexpress;
        double shares, inventory, orders;
    };
    for (const Case& c : {Case{kSmithsA, 0, 1.0, 3.0, 5.0}, Case{kSmithsA, 1, 1.0, 2.0, 5.0},
                          Case{kNorthA, 0, 2.0, 4.0, 0.0}, Case{kNorthB, 0, 0.0, 0.0, 0.0}}) {
        SCOPED_TRACE(c.sourceType);
        double shares = 0.0, inv = 0.0, orders = 0.0;
        EXPECT_EQ(page->reportGetInventoryLeases(kOBrien, c.sourceType, &shares, &inv, &orders, c.reexpress),
                  c.shares > 0.0 ? TRUE : FALSE);
        EXPECT_DOUBLE_EQ(shares, c.shares);
        EXPECT_DOUBLE_EQ(inv, c.inventory);
        EXPECT_DOUBLE_EQ(orders, c.orders);
    }
    // Every lessee of Smith's A: the active lease once; Baker's inactive lease never.
    double shares = 0.0, inv = 0.0;
    EXPECT_TRUE(page->reportGetInventoryLeases(kSmithsA, &shares, &inv, nullptr, 0));
    EXPECT_DOUBLE_EQ(shares, 1.0);
    shares = inv = 0.0;
    EXPECT_TRUE(page->reportGetInventoryLeases(kOBrien, "Class A", &shares, &inv, nullptr, 0));
    EXPECT_DOUBLE_EQ(shares, 3.0);
    // Re-expressed at today's allocation; a lease stored without one adds no inventory.
    exec("update WaterSourceType set shareAllocation = 4.0 where watersourcetypeID = 1");
    exec("update WaterType set shareAllocation = 4.0 where waterTypeID = 1");
    shares = inv = 0.0;
    page->reportGetInventoryLeases(kOBrien, kNorthA, &shares, &inv, nullptr, 1);
    EXPECT_DOUBLE_EQ(inv, 8.0);
    exec("update WaterLease set shareAllocation = 0.0 where waterleaseID = 1");
    shares = inv = 0.0;
    EXPECT_TRUE(page->reportGetInventoryLeases(kOBrien, kNorthA, &shares, &inv, nullptr, 1));
    EXPECT_DOUBLE_EQ(shares, 2.0);
    EXPECT_DOUBLE_EQ(inv, 0.0);
    // Leased out of Abbott's North A: O'Brien's active lease only.
    shares = inv = 0.0;
    EXPECT_TRUE(page->reportGetInventoryLeased(kAbbott, kNorthA, &shares, &inv));
    EXPECT_DOUBLE_EQ(shares, 2.0);
    EXPECT_DOUBLE_EQ(inv, 4.0);
    EXPECT_FALSE(page->reportGetInventoryLeased(kBaker, kNorthA, &shares, &inv));
}

TEST_P(ReportFiguresTest, EachUsersOrderTotalsEqualHandSums) {
    order(kAbbottNorthA, -1, -1, 10.0, "2026-03-02", "2026-03-06");  // five days, stored as 10
    order(kAbbottSmithsA, -1, -1, 1.5, "2026-03-08", "2026-03-09");  // starts on the last day
    order(kAbbottNorthA, -1, -1, 4.0, "2026-02-27", "2026-03-01");   // ends the day before
    order(kAbbottNorthB, -1, -1, 8.0, "2026-03-02", "2026-03-02");   // holding 2: not Baker's, user 2
    order(kBakerSmithsA, -1, -1, 0.5, "2026-03-07", "2026-03-07");
    order(-1, kInactiveLease, -1, 9.0, "2026-03-05", "2026-03-05");
    order(-1, kLeaseOfNorthA, -1, 3.0, "2026-03-03", "2026-03-03");
    order(-1, kLeaseNamingSmithsA, -1, 5.0, "2026-03-04", "2026-03-04");
    order(-1, -1, 1, 7.0, "2026-03-05", "2026-03-05");  // Baker's extra inventory
    order(-1, -1, 2, 2.0, "2026-03-06", "2026-03-06");  // of O'Brien's lease of North A

    struct Case {
        LONG user, sourceType;
        double own, leases, inventories;
    };
    const Case cases[] = {
        {kAbbott, -1, 19.5, 0.0, 0.0},      {kBaker, -1, 0.5, 9.0, 7.0},        {kOBrien, -1, 0.0, 8.0, 2.0},
        {kAbbott, kNorthA, 10.0, 0.0, 0.0}, {kOBrien, kSmithsA, 0.0, 5.0, 0.0}, {kOBrien, kNorthA, 0.0, 3.0, 2.0},
        {kBaker, kNorthA, 0.0, 9.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.user) + " " + std::to_string(c.sourceType));
        const quillard::UserOrderTotals t = quillard::userOrderTotals(data->database(), c.user, from, to, c.sourceType);
        EXPECT_FALSE(t.failed);
        EXPECT_DOUBLE_EQ(t.own, c.own);
        EXPECT_DOUBLE_EQ(t.leases, c.leases);
        EXPECT_DOUBLE_EQ(t.inventories, c.inventories);
        if (c.sourceType < 0) continue;
        double own = -1.0, leases = -1.0, inventories = -1.0;
        page->reportUserOrderTotal(c.user, c.sourceType, from, to, &own);
        page->reportUserOrderTotalLeases(c.user, c.sourceType, from, to, &leases, 1);
        page->reportUserOrderTotalInventories(c.user, c.sourceType, from, to, &inventories);
        EXPECT_DOUBLE_EQ(own, c.own);
        EXPECT_DOUBLE_EQ(leases, c.leases);
        EXPECT_DOUBLE_EQ(inventories, c.inventories);
    }
    double total = 0.0;
    EXPECT_EQ(page->reportUserOrderTotal(kAbbott, kNorthA, from, to, &total).str(), "10.00");

    // Lease orders of a water type: each source type once, whatever number of
    // active leases reach it.
    exec(
        "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, bValid, "
        "watersourcetypeID, watersharecategoryID) values (1, 3, 1.0, 2.0, 2.0, 1, -1, -1)");
    week();
    total = 0.0;
    EXPECT_TRUE(page->reportGetOrdersLeases(kOBrien, kClassA, &total, 1));
    EXPECT_DOUBLE_EQ(total, 8.0);
    total = 0.0;
    EXPECT_FALSE(page->reportGetOrdersLeases(kOBrien, kClassB, &total, 1));
    EXPECT_FALSE(page->reportGetOrdersLeases(kOBrien, -1L, &total, 1));
    // Lease orders of one source type, with the category of the lease's holding.
    total = 0.0;
    EXPECT_TRUE(page->reportGetOrdersLeasesSourceType(kOBrien, kNorthA, &total, 1));
    EXPECT_DOUBLE_EQ(total, 3.0);
    EXPECT_FALSE(page->reportGetOrdersLeasesSourceType(kAbbott, kNorthA, &total, 1));
    // Every lessee's active lease orders of Smith's A; Baker's inactive lease of North A is left out.
    total = 1.0;
    EXPECT_TRUE(page->reportOrdersTotalLeases(kSmithsA, from, to, &total, 1));
    EXPECT_DOUBLE_EQ(total, 6.0);
    total = 0.0;
    EXPECT_TRUE(page->reportOrdersTotalLeases(kNorthA, from, to, &total, 1));
    EXPECT_DOUBLE_EQ(total, 3.0);
    EXPECT_FALSE(page->reportOrdersTotalLeases(kNorthB, from, to, &total, 1));
}

TEST_P(ReportFiguresTest, TheOrderBalanceAddsSevenCalendarYearsAroundTheFromCalendar) {
    order(kAbbottNorthA, -1, -1, 1.0, "2002-01-01", "2002-01-01");
    order(kAbbottNorthA, -1, -1, 2.0, "2001-12-31", "2001-12-31");
    order(kAbbottNorthA, -1, -1, 4.0, "2008-12-31", "2008-12-31");
    order(kAbbottNorthA, -1, -1, 8.0, "2009-01-01", "2009-01-01");
    order(-1, kLeaseOfNorthA, -1, -16.0, "2005-03-01", "2005-03-01");  // negative lease orders are not added
    order(-1, -1, 2, 32.0, "2005-03-01", "2005-03-01");
    setCalendar(page->startCalendar(), 2005, 6, 1);
    setCalendar(page->endCalendar(), 2026, 6, 1);
    double total = 0.0;
    EXPECT_EQ(page->reportUsersBalOrderTotal(kAbbott, kNorthA, &total).str(), "5.00");
    EXPECT_DOUBLE_EQ(total, 5.0);
    EXPECT_EQ(page->reportUsersBalOrderTotal(kOBrien, kNorthA, &total).str(), "32.00");
    total = -1.0;
    EXPECT_EQ(page->reportUsersBalOrderTotal(0, kNorthA, &total).str(), "");
    EXPECT_EQ(total, -1.0);
}

KESTRANE_ON_EACH_DATABASE(ReportFiguresTest);
