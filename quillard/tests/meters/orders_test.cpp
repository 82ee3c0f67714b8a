// Meter orders: creation with its check and debit, the links to the reading,
// and an order made whole or not at all.
#include "meterfixture.h"
#include "platform/dbconnection.h"
#include "platform/files.h"
#include "testsupport/faults.h"

using metertest::MeterBookTest;

namespace {

// The run's time, made once the test main has set the time zone.
CTime runTime() { return CTime(2026, 7, 20, 9, 0, 0); }

// The last "PROCESS METER ORDER UPDATE" frame of the book's log.
std::string lastFrame() {
    // A missing log or frame comes back as readable text instead of a failed assertion, so the
    // caller's find fails and prints that text.
    std::string log;
    if (!plat::files::readAll("C:\\kestrane40\\Log\\Log.log", log)) return "<no log>";
    const std::string start = "PROCESS METER ORDER UPDATE - START LOGGING\r\n";
    const size_t from = log.rfind(start);
    // The end marker is looked for from the last start marker onwards. An end marker of an earlier
    // frame is therefore not taken, and a last frame that was begun but not closed counts as no
    // frame.
    const size_t to = log.find("END - PROCESS METER ORDER UPDATE - END LOGGING", from == std::string::npos ? 0 : from);
    if (from == std::string::npos || to == std::string::npos) return "<no frame>";
    return log.substr(from + start.size(), to - from - start.size());
}

// Built on the book fixture because lastFrame() reads the log that the data book writes.
class MeterOrders : public MeterBookTest {};

// Traces one order from request to row, debit and log: the holding starts at 30, the order takes
// 12.5, and 17.5 must remain.
TEST_P(MeterOrders, AnOrderIsWrittenForTheReadingsPeriodAndDebitsItsHolding) {
    const LONG r = july();
    auto req = request(r, 12.5, holdingId, -1, -1);
    EXPECT_EQ(d().bookpageMeterReadingDisbursementCreateOrders(&req->order, runTime(), &req->entry, 1), 0);
    EXPECT_EQ(req->entry.result, 0);
    const LONG made = req->entry.waterorderID;
    // The order's userID column holds the id of the holding (watertypeuserID), not that of the
    // person. The log frame checked further down does print the person's id, so the two must not
    // be swapped.
    EXPECT_EQ(db().count("WaterOrder", "waterorderID = " + n(made) + " and userID = " + n(holdingId) +
                                           " and watersourcetypeID = " + n(north) +
                                           " and waterOrder = 12.5 and "
                                           "shareAllocation = 3 and watergateID = " +
                                           n(gate7) + " and ActionCD = 'C' and watersharecategoryID = " + n(senior) +
                                           " and waterleaseID = -1 and inventoryID = -1"),
              1);
    // These queries have no where clause and rely on this being the one order in the table. The
    // period comes from the request, while updt_dt is the run time passed in.
    EXPECT_EQ(*db().scalarText("select strt_dt from WaterOrder"), "2026-07-01 00:00:00");
    EXPECT_EQ(*db().scalarText("select end_dt from WaterOrder"), "2026-07-15 23:59:59");
    EXPECT_EQ(*db().scalarText("select updt_dt from WaterOrder"), "2026-07-20 09:00:00");
    EXPECT_EQ(holdingAcreFt(), 17.5);
    EXPECT_EQ(*db().scalarText("select updt_dt from WaterTypeUser where watertypeuserID = " + n(holdingId)),
              "2026-07-20 09:00:00");
    const std::string frame = lastFrame();
    EXPECT_NE(frame.find("Adding Meter Order for User ID : " + n(holder) +
                         "\nNew Order Amount : 12.50\n"
                         "Water Source Type ID : " +
                         n(north) +
                         "\nWater Lease ID : -1\nExtra-Inventory ID : -1\n"
                         "New Water Order Date range : 07-01-26 - 07-15-26\n"),
              std::string::npos)
        << frame;
    EXPECT_EQ(db().count("WaterMeterOrder"), 0);  // linked by the run
}

// An update first returns the old amount and then takes the new one: 30 - 12.5 = 17.5 after
// creation, then 17.5 + 12.5 - 10 = 20. If the old amount were not returned, 7.5 would be left.
TEST_P(MeterOrders, AnOrderChangedInPlaceGivesBackWhatItHadTaken) {
    const LONG r = july();
    auto req = request(r, 12.5, holdingId, -1, -1);
    ASSERT_EQ(d().bookpageMeterReadingDisbursementCreateOrders(&req->order, runTime(), &req->entry, 1), 0);
    const LONG made = req->entry.waterorderID;
    // WaterMeterOrderUpdate gets no order id as an argument here. The order to change is the one
    // opened on the database object, so it is opened before the call and closed after it.
    ASSERT_EQ(d().OrderOpen(("select * from WaterOrder where waterorderID = " + n(made)).c_str()), 0);
    // The request is reused with just the amount changed, so holding, period and allocation stay
    // equal to those of the stored order.
    req->item.disbursed = 10;
    EXPECT_EQ(d().WaterMeterOrderUpdate(&req->order, runTime(), &req->entry, 0, 0), 0);
    d().OrderClose();
    EXPECT_EQ(db().count("WaterOrder"), 1);
    EXPECT_EQ(db().scalarDouble("select waterOrder from WaterOrder where waterorderID = " + n(made)), 10);
    EXPECT_EQ(holdingAcreFt(), 20);
    EXPECT_NE(lastFrame().find("Updating Meter Order for User ID : " + n(holder) + "\nOrder ID : " + n(made) +
                               "\nOriginal Order : 12.50\nNew Order Amount : 10.00\n"),
              std::string::npos)
        << lastFrame();
}

// The last argument of both calls is the over-draw flag. With 0 an order larger than the balance
// is refused, with 0x8000 for a holding and 0x8001 for a lease; with 1 the balance may go
// negative.
TEST_P(MeterOrders, OverDrawTakesAHoldingOrLeaseBelowZeroAndLogsIt) {
    struct Case {
        LONG holding, lease;
        std::string table, key, logged;
        double before, order, after;
    };
    // Each case ends at before - order: 10 - 25 = -15 for the holding and 12 - 20 = -8 for the
    // lease.
    const Case cases[] = {
        {holdingId, -1, "WaterTypeUser", "watertypeuserID", "WaterTypeUser ID : " + n(holdingId), 10, 25, -15},
        {-1, leaseId, "WaterLease", "waterleaseID", "WaterLease ID : " + n(leaseId), 12, 20, -8},
    };
    const LONG r = july();
    for (const Case& c : cases) {
        const LONG id = c.holding > 0 ? c.holding : c.lease;
        // Sets the balance on every row of the table, which gives the case its starting amount
        // whatever the fixture put there.
        exec("update " + c.table + " set waterAcreFt = " + num(c.before));
        // Without the flag the order is refused and nothing moves.
        auto refused = request(r, c.order, c.holding, c.lease, -1);
        EXPECT_EQ(d().WaterMeterOrderQuantityCheck(&refused->order, 1, -1, runTime(), &refused->entry, 0),
                  c.holding > 0 ? 0x8000 : 0x8001);
        EXPECT_STREQ(refused->entry.message, c.holding > 0 ? "QuantityCheck - dbTotalAcreFt < dbOrder "
                                                           : "QuantityCheck - Lease dbTotalAcreFt < dbOrder");
        // Creation hands on the result code of the check but writes its own message over the
        // detailed one. The exact reason can therefore be read from the message only when the
        // check is called directly, as above.
        EXPECT_EQ(d().bookpageMeterReadingDisbursementCreateOrders(&refused->order, runTime(), &refused->entry, 0),
                  c.holding > 0 ? 0x8000 : 0x8001);
        EXPECT_STREQ(refused->entry.message, "MeterReadingDisbursementCreateOrders - WaterMeterOrderUpdate() failed");
        EXPECT_EQ(acreFt(c.table, c.key, id), c.before);
        EXPECT_EQ(db().count("WaterOrder"), 0);

        // A new request gives the accepted order a blank entry, free of the result and message
        // that the refusal left behind.
        auto taken = request(r, c.order, c.holding, c.lease, -1);
        EXPECT_EQ(d().bookpageMeterReadingDisbursementCreateOrders(&taken->order, runTime(), &taken->entry, 1), 0);
        EXPECT_EQ(acreFt(c.table, c.key, id), c.after);
        EXPECT_NE(lastFrame().find("Over-drawn by a meter order: " + c.logged +
                                   ", new inventory : " + (c.after == -15 ? "-15.00" : "-8.00")),
                  std::string::npos)
            << lastFrame();
        // The next case expects an empty WaterOrder table after its refusal, so the order just
        // made has to go.
        exec("delete from WaterOrder");
    }
}

// Covers three refusals that the over-draw flag does not lift, since it is 1 in each call. None of
// them may leave an order or change the holding's 30.
TEST_P(MeterOrders, AnOrderWithoutAllocationOrSourceWritesNothing) {
    const LONG r = july();
    // An allocation of 0.004 is above zero but still counts as none, which gives 0x8003.
    auto noAllocation = request(r, 5, holdingId, -1, -1, 0.004);
    EXPECT_EQ(
        d().bookpageMeterReadingDisbursementCreateOrders(&noAllocation->order, runTime(), &noAllocation->entry, 1),
        0x8003);
    EXPECT_EQ(noAllocation->entry.result, 0x8003);
    EXPECT_STREQ(noAllocation->entry.message, "MeterReadingDisbursementCreateOrders - WaterMeterOrderUpdate() failed");

    // With holding, lease and inventory all -1 there is nothing to draw on. The check has its own
    // code for that, 0x8002.
    auto noSource = request(r, 5, -1, -1, -1);
    EXPECT_NE(d().bookpageMeterReadingDisbursementCreateOrders(&noSource->order, runTime(), &noSource->entry, 1), 0);
    EXPECT_EQ(d().WaterMeterOrderQuantityCheck(&noSource->order, 1, -1, runTime(), &noSource->entry, 1), 0x8002);
    EXPECT_STREQ(noSource->entry.message, "QuantityCheck - Invalid WaterTypeUser, or Lease, or Extra-Inventory");

    // A holding id without a row gives 0x8000, the same code as an over-drawn holding. The message
    // is what tells the two apart.
    auto gone = request(r, 5, 9999, -1, -1);
    EXPECT_EQ(d().WaterMeterOrderQuantityCheck(&gone->order, 1, -1, runTime(), &gone->entry, 1), 0x8000);
    EXPECT_STREQ(gone->entry.message, "QuantityCheck - Could not open WaterTypeUser");

    EXPECT_EQ(db().count("WaterOrder"), 0);
    EXPECT_EQ(holdingAcreFt(), 30);
}

// The rule looks at the two ends of the reading's period, and one of them inside the lease is
// enough. The over-draw flag is 1 throughout, so a refusal here comes from the dates and not from
// the amount.
TEST_P(MeterOrders, ALeaseOrdersReadingMustStartOrEndWithinTheLease) {
    struct Case {
        const char *leaseStart, *leaseEnd;
        CTime start, end;
        LONG result;
    };
    // March 1 to 31 starts before the lease of March 15 but ends within it, so it passes. January
    // to February ends before the lease begins. The whole year encloses the lease of March to
    // June, yet neither of its ends falls inside, so it is refused as well.
    const Case cases[] = {
        {"2026-03-15 00:00:00", "2026-12-31 23:59:59", CTime(2026, 3, 1, 0, 0, 0), CTime(2026, 3, 31, 23, 59, 59), 0},
        {"2026-03-15 00:00:00", "2026-12-31 23:59:59", CTime(2026, 1, 1, 0, 0, 0), CTime(2026, 2, 28, 23, 59, 59),
         0x8001},
        {"2026-03-01 00:00:00", "2026-06-30 23:59:59", CTime(2026, 1, 1, 0, 0, 0), CTime(2026, 12, 31, 23, 59, 59),
         0x8001},
    };
    for (const Case& c : cases) {
        // The balance is put back to 12 for each case because an accepted check takes its 2 from
        // the lease.
        exec(std::string("update WaterLease set waterAcreFt = 12, strt_dt = '") + c.leaseStart + "', end_dt = '" +
             c.leaseEnd + "'");
        auto req = request(july(), 2, -1, leaseId, -1);
        // The dates are changed in the request alone; the stored reading stays at July 1 to 15.
        // The second case is refused although July lies within its lease, so the request's dates
        // are what counts.
        req->order.strt_dt = c.start;
        req->order.end_dt = c.end;
        EXPECT_EQ(d().WaterMeterOrderQuantityCheck(&req->order, 1, -1, runTime(), &req->entry, 1), c.result)
            << c.leaseEnd;
        // The quantity check does more than test: when it succeeds it has already made the debit,
        // 12 - 2 = 10. Calling it on its own therefore changes the balance.
        EXPECT_EQ(leaseAcreFt(), c.result == 0 ? 10 : 12);
        if (c.result) {
            EXPECT_STREQ(req->entry.message, "QuantityCheck - Lease date range check failed");
        }
    }
}

// The flag is 0 here and the order of 8 against 5 still goes through, leaving -3. The same
// shortage on a holding or lease would be refused.
TEST_P(MeterOrders, AnExtraInventoryIsDebitedBelowZeroWithOrWithoutTheFlag) {
    const LONG inventory = row(1, holdingId, -1, 5);
    auto req = request(july(), 8, -1, -1, inventory);
    EXPECT_EQ(d().bookpageMeterReadingDisbursementCreateOrders(&req->order, runTime(), &req->entry, 0), 0);
    EXPECT_EQ(db().scalarDouble("select inventory from Inventory"), -3);
    EXPECT_EQ(db().count("WaterOrder", "inventoryID = " + n(inventory)), 1);
}

TEST_P(MeterOrders, LinksTieExactlyTheEntriesOrdersToTheReading) {
    const LONG r = july();
    auto first = request(r, 12.5, holdingId, -1, -1);
    auto second = request(r, 7.25, -1, leaseId, -1);
    ASSERT_EQ(d().bookpageMeterReadingDisbursementCreateOrders(&first->order, runTime(), &first->entry, 1), 0);
    ASSERT_EQ(d().bookpageMeterReadingDisbursementCreateOrders(&second->order, runTime(), &second->entry, 1), 0);
    // This order carries the same updt_dt as the run's own two, so choosing orders by time stamp
    // would link it too. The links have to follow the order ids in the entries.
    const LONG other = order(1, holdingId, -1, -1);  // another writer's, stamped the same second
    exec("update WaterOrder set updt_dt = '2026-07-20 09:00:00' where waterorderID = " + n(other));

    LONG inserted = -1;
    // A count of 0 is a success that writes nothing and leaves the caller's counter at its old
    // value, here -1.
    EXPECT_EQ(d().WaterMeterOrderInsert(&first->order, runTime(), &first->entry, 0, &inserted), 0);
    EXPECT_EQ(inserted, -1);
    EXPECT_EQ(db().count("WaterMeterOrder"), 0);

    // The entries filled in by two separate creations are put side by side, because the insert
    // takes an array and its length. Both belong to reading r, which the insert gets from the
    // order passed with them.
    _WaterMeterOrderOrderIDs entries[2] = {first->entry, second->entry};
    EXPECT_EQ(d().WaterMeterOrderInsert(&first->order, runTime(), entries, 2, &inserted), 0);
    EXPECT_EQ(inserted, 2);
    EXPECT_EQ(db().count("WaterMeterOrder", "watermeterreadID = " + n(r) + " and updt_dt = '2026-07-20 09:00:00'"), 2);
    EXPECT_EQ(db().count("WaterMeterOrder", "waterorderID = " + n(other)), 0);
    EXPECT_EQ(d().GetWaterMeterOrderCount(r), 2);
    // The total adds the amounts of the linked orders: 12.5 + 7.25 = 19.75.
    EXPECT_EQ(d().GetWaterMeterOrderTotal(r), 19.75);
}

// Creation and linking share one unit of work, so an error between them must undo the order and
// its debit too. The body runs many times, and it builds its request afresh on each run.
TEST_P(MeterOrders, AFailureAnywhereLeavesNoOrderDebitOrLink) {
    const LONG r = july();
    const int points = testsupport::atEachFailurePoint(db(), [&] {
        auto req = request(r, 12.5, holdingId, -1, -1);
        try {
            plat::db::UnitOfWork unit(*d().m_pDatabase);
            if (d().bookpageMeterReadingDisbursementCreateOrders(&req->order, runTime(), &req->entry, 1) != 0 ||
                d().WaterMeterOrderInsert(&req->order, runTime(), &req->entry, 1, nullptr) != 0)
                unit.fail();
            unit.commit();
        } catch (const CException&) {
        }
    });
    // The counts are taken after all the runs together. One order, one link and 30 - 12.5 = 17.5
    // mean that a single run was kept and the failed ones left no trace.
    EXPECT_GT(points, 3);
    EXPECT_EQ(db().count("WaterOrder"), 1);
    EXPECT_EQ(db().count("WaterMeterOrder"), 1);
    EXPECT_EQ(holdingAcreFt(), 17.5);
}

TEST_P(MeterOrders, TheOrderPageCannotDeleteAnOrderLinkedToAReading) {
    const LONG r = july();
    const LONG linked = order(4, holdingId, -1, -1);
    builder().meterOrder(linked, r);
    // The delete is tried on an order opened beforehand, and a row in WaterMeterOrder is enough to
    // block it. The user gets a box naming the table that holds the link.
    ASSERT_EQ(d().OrderOpen(("select * from WaterOrder where waterorderID = " + n(linked)).c_str()), 0);
    EXPECT_EQ(d().OrderDelete(linked), E_FAIL);
    d().OrderClose();
    EXPECT_EQ(quillardtest::shown(desk.boxes()),
              (std::vector<std::pair<std::string, std::string>>{
                  {"Water Order Exists in other tables",
                   "* Water Meter Order\nYou MUST delete the Water Order from the above listed tables first."}}));
    EXPECT_EQ(db().count("WaterOrder"), 1);
}

}  // namespace

KESTRANE_ON_EACH_DATABASE(MeterOrders);
