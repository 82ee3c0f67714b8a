// Share totals and counts, and the totals of leases and orders.
#include "datatest.h"
#include "quillard/kestranelistwatertype.h"

using namespace datatest;

class Totals : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        st = sourceType(source("North Canal"), type("Irrigation"));
        other = sourceType(source("South Fork"), type("Stock"));
        ann = user("Ames", "Ann");
        bob = user("Bell", "Bob");
    }
    LONG lease(LONG holding, double shares, double acreFt, int valid, double allocation = 2.0) {
        return insert("WaterLease", "waterleaseID",
                      "watertypeuserID, userID, waterShares, waterAcreFt, bValid, "
                      "shareAllocation",
                      n(holding) + ", " + n(bob) + ", " + num(shares) + ", " + num(acreFt) + ", " + n(valid) + ", " +
                          num(allocation));
    }
    // An order on a lease (or, with lease -1, on the holding `userID` names).
    void order(LONG waterleaseID, double amount, double allocation, LONG userID = 0, LONG watersourcetypeID = 0) {
        exec("insert into WaterOrder (waterleaseID, waterOrder, shareAllocation, userID, watersourcetypeID) values (" +
             n(waterleaseID) + ", " + num(amount) + ", " + num(allocation) + ", " + n(userID) + ", " +
             n(watersourcetypeID) + ")");
    }
    LONG st = 0, other = 0, ann = 0, bob = 0;
};

TEST_P(Totals, SharesOfHoldingsAboveZero) {
    holding(ann, st, 10.0, 2);
    holding(ann, other, 2.5);
    holding(bob, st, 0.0, 2);
    holding(bob, st, -3.0);
    EXPECT_DOUBLE_EQ(d().WaterTypeUserGetSharesTotal(), 12.5);
    EXPECT_DOUBLE_EQ(d().WaterTypeUserGetSharesTotal(0, 0, 0), 12.5);
    holding(bob, other, 4.0, 2);
    EXPECT_DOUBLE_EQ(d().WaterTypeUserGetSharesTotal(ann, 0, 0), 12.5);
    EXPECT_DOUBLE_EQ(d().WaterTypeUserGetSharesTotal(0, st, 0), 10.0);
    EXPECT_DOUBLE_EQ(d().WaterTypeUserGetSharesTotal(0, 0, 2), 14.0);
    EXPECT_DOUBLE_EQ(d().WaterTypeUserGetSharesTotal(bob, other, 2), 4.0);
    EXPECT_DOUBLE_EQ(d().WaterTypeUserGetSharesTotal(99, 0, 0), 0.0);
}

TEST_P(Totals, CategoryCountTakesValidOrAbsentCertificatesRounded) {
    holding(ann, st, 3.456);                  // no certificate: 3.46
    certificate(holding(ann, st, 1.0), 1);    // valid
    certificate(holding(ann, st, 100.0), 0);  // not valid
    exec("insert into WaterTypeUser (userID, watersourcetypeID, waterShares) values (" + n(ann) + ", " + n(st) +
         ", 0.25)");  // no category at all
    holding(ann, st, 20.0, -1);
    holding(ann, st, 7.0, 2);
    holding(ann, other, 9.0);
    EXPECT_DOUBLE_EQ(d().WaterTypeUserSharesCategoryCount(st, 0), 3.46 + 1.0 + 0.25 + 20.0);
    EXPECT_DOUBLE_EQ(d().WaterTypeUserSharesCategoryCount(st, 2), 7.0);
    EXPECT_DOUBLE_EQ(d().WaterTypeUserSharesCategoryCount(0, 2), 0.0);

    // A certificate that cannot be read counts nothing, and is logged.
    exec("drop table watercertificateinventory");
    EXPECT_DOUBLE_EQ(d().WaterTypeUserSharesCategoryCount(st, 2), 0.0);
    EXPECT_NE(diagnosticLog().find("could not be read"), std::string::npos);
}

TEST_P(Totals, CountsUseTheirOwnRecordSets) {
    type("Domestic");
    EXPECT_EQ(d().WaterTypeGetCount(), 3);
    // Another fill holding the water types' list slot does not change the count.
    kestraneListWaterType held(d().m_pDatabase);
    d().m_pListWaterType = &held;
    EXPECT_EQ(d().WaterTypeGetCount(), 3);
    EXPECT_EQ(d().m_pListWaterType, &held);
    d().m_pListWaterType = nullptr;

    holding(ann, st, 1.0);
    holding(ann, other, 0.0);
    EXPECT_EQ(d().WaterTypeUserGetCount(ann), 2);
    EXPECT_EQ(d().WaterTypeUserGetCount(bob), 0);
}

TEST_P(Totals, LeaseOrdersCountPositiveAmounts) {
    const LONG h = holding(ann, st, 10.0);
    const LONG l = lease(h, 3.0, 4.0, 1);
    order(l, 5.0, 2.0);
    order(l, -2.0, 2.0);
    order(l, 3.0, 2.0);
    EXPECT_DOUBLE_EQ(d().GetLeaseOrderTotal(l), 8.0);
    EXPECT_DOUBLE_EQ(d().GetLeaseOrderTotal(l + 1), 0.0);

    // 8 acre-feet at 2.0 are 4 shares, 6 acre-feet at 1.5.
    EXPECT_DOUBLE_EQ(d().GetLeaseOrderTotal(l, 1.5), 6.0);
    const LONG single = lease(h, 1.0, 1.0, 1);
    order(single, 6.0, 2.0);
    EXPECT_DOUBLE_EQ(d().GetLeaseOrderTotal(single, 1.5), 4.5);
    // An order stored without an allocation counts as stored, and is logged.
    order(single, 1.0, 0.0);
    EXPECT_DOUBLE_EQ(d().GetLeaseOrderTotal(single, 1.5), 5.5);
    EXPECT_NE(diagnosticLog().find("has no share allocation"), std::string::npos);
}

TEST_P(Totals, HoldingTotalsOverItsLeases) {
    const LONG h = holding(ann, st, 10.0);
    const LONG withWater = lease(h, 2.0, 4.0, 1);
    const LONG withoutWater = lease(h, 1.0, 0.0, 1);
    const LONG invalid = lease(h, 3.0, 2.5, 0, 1.0);
    lease(h, 0.0, 9.0, 1);  // no shares: left out by the share conditions
    order(withWater, 1.5, 2.0);
    order(withoutWater, 0.75, 2.0);
    order(invalid, 2.0, 2.0);

    double running = 10.0;
    EXPECT_DOUBLE_EQ(d().GetLeaseWaterTypeUserTotal(h, &running), 4.0 + 2.5);
    EXPECT_DOUBLE_EQ(running, 10.0 + 4.0 + 1.5 + 2.5 + 2.0);
    EXPECT_DOUBLE_EQ(d().GetLeaseWaterTypeUserTotal(h, nullptr), 6.5);
    EXPECT_DOUBLE_EQ(d().GetLeaseWaterTypeUserOrderTotal(h, FALSE), 1.5 + 2.0);
    EXPECT_DOUBLE_EQ(d().GetLeaseWaterTypeUserOrderTotal(h, TRUE), 1.5 + 0.75 + 2.0);
    EXPECT_DOUBLE_EQ(d().GetLeaseWaterTypeUserOrderTotalInvalid(h), 0.75);
    EXPECT_DOUBLE_EQ(d().GetLeaseWaterTypeUserTotalShares(h), 3.0);
    // The invalid lease: its acre-feet and its orders at its own allocation
    // (2 acre-feet at 2.0 are 1 share, 1 acre-foot at 1.0).
    EXPECT_DOUBLE_EQ(d().GetWaterTypeUserLeaseInvalidOrderTotal(h, 7.0), 2.5 + 1.0);
}

TEST_P(Totals, OrdersOnAHoldingAtTodaysAllocation) {
    exec("update WaterType set shareAllocation = 1.5");
    const LONG h = holding(ann, st, 10.0);
    order(-1, 6.0, 2.0, h, st);       // 3 shares: 4.5 today
    order(-1, -1.0, 2.0, h, st);      // a return: not counted
    order(-1, 2.0, 0.0, h, st);       // without an allocation: as stored
    order(-1, 5.0, 2.0, h + 50, st);  // another id
    EXPECT_DOUBLE_EQ(d().GetOrdersWaterTypeUserTotal(h), 4.5 + 2.0);
    EXPECT_DOUBLE_EQ(d().WaterTypeUserOrdersTotal(h), 8.0);
    EXPECT_DOUBLE_EQ(d().WaterTypeUserOrdersTotal(bob), 0.0);
}

KESTRANE_ON_EACH_DATABASE(Totals);
