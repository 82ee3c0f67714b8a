// The lookups of a reading's meter orders, their removal with the credit
// back, and the undo of one run.
#include "meterfixture.h"

using metertest::MeterTest;

namespace {

// The run's time, made once the test main has set the time zone.
CTime runTime() { return CTime(2026, 7, 20, 9, 0, 0); }

// Orders here go through the same operations that take the water out of an inventory, so a test
// can check the credit against a real debit.
class MeterRemoval : public MeterTest {
protected:
    // Makes an order of the reading through the meter operations and links it.
    LONG made(LONG readingID, double amount, LONG holding, LONG lease, LONG inventory, bool link = true,
              double allocation = 3) {
        // The allocation defaults to 3, so an amount of 6 stands for 2 shares. The removal works
        // from those shares, not from the amount alone.
        auto req = request(readingID, amount, holding, lease, inventory, allocation);
        EXPECT_EQ(d().bookpageMeterReadingDisbursementCreateOrders(&req->order, runTime(), &req->entry, 1), 0);
        // Without the link the order is stored and its amount taken, but no reading points to it,
        // as when a run stops between the two steps.
        if (link) {
            EXPECT_EQ(d().WaterMeterOrderInsert(&req->order, runTime(), &req->entry, 1, nullptr), 0);
        }
        return req->entry.waterorderID;
    }
    // Writes only the link row, so no inventory changes.
    void link(LONG order, LONG readingID) { builder().meterOrder(order, readingID, "2026-07-20 09:00:00"); }
};

TEST_P(MeterRemoval, LookupsFindAReadingsOrdersByTheirLinks) {
    const LONG r = july();
    const LONG unlinked = order(2, holdingId, -1, -1);
    double value = -1;
    // With no link to find, the lookup returns -1 and leaves the caller's value as it was.
    EXPECT_EQ(d().GetWaterMeterOrder(unlinked, &value), -1);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(d().GetWaterMeterOrderTotal(r), 0.0);
    EXPECT_EQ(d().GetWaterMeterOrderCount(r), 0);

    std::vector<LONG> orders;
    for (int i = 1; i <= 7; ++i) {
        orders.push_back(order(i, holdingId, -1, -1));
        link(orders.back(), r);
    }
    // A second link of the first order, to another reading: the first by key counts.
    const LONG later = reading(gate7, 600, 10, "2026-07-16 00:00:00", "2026-07-31 23:59:59");
    link(orders[0], later);
    EXPECT_EQ(d().GetWaterMeterOrder(orders[0], &value), r);
    EXPECT_EQ(value, 500);

    _WaterMeterOrderOrderIDs ids[5] = {};
    // Seven orders are linked but the array holds five: the lookup stops at the size it is given
    // and returns the number filled, lowest orders first.
    EXPECT_EQ(d().GetWaterMeterOrderIDs(r, ids, 5), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ids[i].waterorderID, orders[static_cast<size_t>(i)]);
    EXPECT_EQ(d().GetWaterMeterOrderCount(r), 7);
    // 1 + 2 + ... + 7.
    EXPECT_EQ(d().GetWaterMeterOrderTotal(r), 28.0);
}

TEST_P(MeterRemoval, RemovingCreditsEachOrderBackAtTodaysAllocationNeverAboveItsShares) {
    const LONG r = july();
    const LONG inventory = row(1, holdingId, -1, 5);
    made(r, 6, holdingId, -1, -1);  // 30 -> 24
    made(r, 3, -1, leaseId, -1);    // 12 -> 9
    made(r, 2, -1, -1, inventory);  // 5 -> 3
    EXPECT_EQ(holdingAcreFt(), 24);
    // Today a share gives 2: the 6 taken at 3 (2 shares) come back as 4,
    // and the holding may hold no more than its 10 shares give.
    exec("update WaterType set shareAllocation = 2");
    // Chosen to pass the ceiling: 17 + 4 would be 21, while 10 shares at 2 give 20.
    exec("update WaterTypeUser set waterAcreFt = 17");

    EXPECT_EQ(std::string(d().bookpageWaterMeterDeleteOrders(r).GetString()), "");
    EXPECT_EQ(holdingAcreFt(), 20);
    // Lease and extra inventory get back exactly what was taken, 9 + 3 and 3 + 2. Only the
    // holding's credit is converted to today's allocation.
    EXPECT_EQ(leaseAcreFt(), 12);
    EXPECT_EQ(db().scalarDouble("select inventory from Inventory"), 5);
    EXPECT_EQ(db().count("WaterOrder"), 0);
    EXPECT_EQ(db().count("WaterMeterOrder"), 0);
    EXPECT_TRUE(desk.boxes().empty());

    made(r, 6, holdingId, -1, -1, true, 2);  // 20 -> 14, entered at 2 a share
    exec("update WaterType set shareAllocation = 3");
    EXPECT_EQ(std::string(d().bookpageWaterMeterDeleteOrders(r).GetString()), "");
    // 14 + 9, under the ceiling of 10 shares at 3, so nothing is cut off.
    EXPECT_EQ(holdingAcreFt(), 23);  // 6 at 2 is 9 at 3
}

TEST_P(MeterRemoval, AnOrderThatCannotGoKeepsItsLinkAndIsNamed) {
    const LONG r = july();
    const LONG scheduled = made(r, 6, holdingId, -1, -1);
    const LONG plain = made(r, 4, holdingId, -1, -1);
    // A schedule row that refers to the order keeps it from being deleted.
    exec("insert into Schedule (waterorderID, userID) values (" + n(scheduled) + ", " + n(holder) + ")");
    const LONG uncreditable = made(r, 3, -1, leaseId, -1);
    exec("update WaterLease set waterleaseID = 9999 where waterleaseID = " + n(leaseId));  // its lease is gone

    const std::string text = d().bookpageWaterMeterDeleteOrders(r).GetString();
    EXPECT_EQ(text, n(scheduled) + ", " + n(uncreditable) +
                        "\nare the waterorder ID(s) in error.\nThese ID(s) either failed on delete, or inventory\n"
                        "may have been left out of balance.\n\nPlease write this information down, or take a screen "
                        "shot\nand call support.\n\n");
    // The failure comes back as the returned text alone; the operation itself opens no box.
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().count("WaterOrder", "waterorderID = " + n(plain)), 0);
    EXPECT_EQ(db().count("WaterMeterOrder", "waterorderID = " + n(plain)), 0);
    // Order and link stay together, so the reading still leads to what was not removed.
    for (LONG kept : {scheduled, uncreditable}) {
        EXPECT_EQ(db().count("WaterOrder", "waterorderID = " + n(kept)), 1);
        EXPECT_EQ(db().count("WaterMeterOrder", "waterorderID = " + n(kept)), 1);
    }
    // The 6 of the scheduled order stay out: a credit is not kept when its order remains.
    EXPECT_EQ(holdingAcreFt(), 24);  // 30 - 6 - 4 + 4
}

TEST_P(MeterRemoval, TheUndoOfARunTouchesOnlyThatRunsOrders) {
    const LONG r = july();
    const LONG linked = made(r, 6, holdingId, -1, -1);
    // No link leads to this one, so the undo has to find it by the order's own details and the
    // run's time.
    const LONG notYetLinked = made(r, 4, holdingId, -1, -1, false);
    // Another reading's order, written by another workstation in the same second.
    const LONG other = reading(gate("Gate 8"), 50, 5, "2026-07-01 00:00:00", "2026-07-10 23:59:59");
    auto theirs = request(other, 2, holdingId, -1, -1);
    // Gate and end date are changed to the other reading's, leaving the run time as the one thing
    // shared with this run.
    theirs->order.watergateID = id("select max(watergateID) from WaterGate");
    theirs->order.end_dt = CTime(2026, 7, 10, 23, 59, 59);
    ASSERT_EQ(d().bookpageMeterReadingDisbursementCreateOrders(&theirs->order, runTime(), &theirs->entry, 1), 0);
    // 30 - 6 - 4 - 2.
    EXPECT_EQ(holdingAcreFt(), 18);

    // Never stored: it only carries the details the lookups match on, so its amount of 0 does not
    // matter.
    auto mine = request(r, 0, holdingId, -1, -1);
    _WaterMeterOrderOrderIDs ids[3] = {};
    EXPECT_EQ(d().GetWaterMeterOrderIDCount(&mine->order, runTime()), 2);
    // Room for three, so that a wrongly matched third order would show in the count.
    EXPECT_EQ(d().GetWaterMeterOrderIDs(&mine->order, runTime(), ids, 3), 2);
    EXPECT_EQ(ids[0].waterorderID, linked);
    EXPECT_EQ(ids[1].waterorderID, notYetLinked);

    EXPECT_EQ(std::string(d().bookpageWaterMeterDeleteOrders(r, runTime()).GetString()), "");
    EXPECT_EQ(db().count("WaterOrder"), 1);
    EXPECT_EQ(db().count("WaterOrder", "waterorderID = " + n(theirs->entry.waterorderID)), 1);
    // The other reading's order was never linked, so no link is left although its order is.
    EXPECT_EQ(db().count("WaterMeterOrder"), 0);
    // 18 + 6 + 4; the other order's 2 stay taken.
    EXPECT_EQ(holdingAcreFt(), 28);
}

}  // namespace

KESTRANE_ON_EACH_DATABASE(MeterRemoval);
