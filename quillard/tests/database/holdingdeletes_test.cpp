// The guarded deletes of share holdings and leases, and of a holding's
// certificate rows.
#include <functional>

#include "testsupport/faults.h"
#include "transferfixture.h"

using namespace quillardtest;
using transfertest::TransferTest;

namespace {

using Shown = std::vector<std::pair<std::string, std::string>>;

const char kLeaseCaption[] = "Lease Exists in other tables";
const char kLeaseClosing[] = "You MUST delete the Lease from the above listed tables first.";
const char kHoldingCaption[] = "User's Water Exists in other tables";
const char kHoldingClosing[] = "You MUST delete the User's Water from the above listed tables first.";

// A lease is deleted through the record set that stands on it, a holding by its key alone. The two
// also answer a refusal differently: LeaseDelete returns E_FAIL, WaterTypeUserDelete returns
// E_ABORT.
class HoldingDeletes : public TransferTest {
protected:
    // LeaseDelete works on the current row of the open set, so the set is opened on exactly this
    // lease first. It is closed again whatever the result, so that the helper can be called many
    // times in one test, as the loops below do.
    LONG deleteLease(LONG lease) {
        d().LeaseOpen(("select * from WaterLease where waterleaseID = " + n(lease)).c_str());
        const LONG result = d().LeaseDelete(lease);
        d().LeaseClose();
        return result;
    }
    // The two boxes are laid out differently: the lease's lines run straight into the closing
    // sentence, while the holding's have an empty line before and after them.
    std::string leaseRefusal(const std::string& lines) { return lines + kLeaseClosing; }
    std::string holdingRefusal(const std::string& lines) { return "\n" + lines + "\n" + kHoldingClosing; }
};

TEST_P(HoldingDeletes, ALeaseThatIsUsedIsRefusedWithEveryReason) {
    order(5, -1, coleLease_, -1);
    _InventoryTransfer in = record(bellHolding_, -1, -1, coleLease_, 2);
    // Unless the transfer is really made, its line would be missing from the box for the wrong
    // reason, so the test stops here.
    ASSERT_GT(make(in), 0);
    builder().certificate({.lease = coleLease_});
    EXPECT_EQ(deleteLease(coleLease_), E_FAIL);
    EXPECT_EQ(
        shown(desk.boxes()),
        (Shown{{kLeaseCaption, leaseRefusal("* Water Order\n* Water Inventory Transfer\n * Water Certificate\n")}}));
    EXPECT_EQ(db().count("WaterLease"), 1);
    EXPECT_EQ(db().count("waterleasehist"), 0);
}

TEST_P(HoldingDeletes, EachThingThatNamesALeaseRefusesItsDelete) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* line;
    };
    // Each case gives the lease one single reason. Orders of 5 and -5 sum to 0 and still refuse
    // the delete, so it is the presence of rows that counts and not their total.
    const Case cases[] = {
        {"a transfer it received",
         [&] {
             _InventoryTransfer t = record(bellHolding_, -1, -1, coleLease_, 2);
             make(t);
         },
         "* Water Inventory Transfer\n"},
        {"a transfer it gave",
         [&] {
             _InventoryTransfer t = record(-1, coleLease_, bellHolding_, -1, 2);
             make(t);
         },
         "* Water Inventory Transfer\n"},
        {"orders netting to 0",
         [&] {
             order(5, -1, coleLease_, -1);
             order(-5, -1, coleLease_, -1);
         },
         "* Water Order\n"},
        {"an extra inventory row", [&] { row(1, -1, coleLease_, 0); }, "* E-Inventory\n"},
    };
    for (const Case& c : cases) {
        // What the case before left behind is cleared, or its line would show up in this box too.
        // The lease itself needs no renewal, as each delete is refused.
        exec("delete from waterInventoryTransfer");
        exec("delete from Inventory");
        exec("delete from WaterOrder");
        desk.clearBoxes();
        c.make();
        EXPECT_EQ(deleteLease(coleLease_), E_FAIL) << c.what;
        EXPECT_EQ(shown(desk.boxes()), (Shown{{kLeaseCaption, leaseRefusal(c.line)}})) << c.what;
    }
    EXPECT_EQ(db().count("WaterLease"), 1);
}

TEST_P(HoldingDeletes, AFreeLeaseGoesWithOneHistoryRow) {
    EXPECT_EQ(deleteLease(coleLease_), 0);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().count("WaterLease"), 0);
    EXPECT_EQ(db().rows("select waterleaseID, ActionCD from waterleasehist"), (Rows{{n(coleLease_), "D"}}));
    // One lease delete sleeps once, for 1500 ms; the delete of a holding does not sleep at all.
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500}));
}

TEST_P(HoldingDeletes, ALeaseIsDeletedOnlyWhenTheSetStandsOnIt) {
    const LONG other = lease(bellHolding_, ames_, 1, 1);
    // The set stands on the other lease while the key given is Cole's. The mismatch returns
    // E_FAIL, and neither the row under the set nor the one named by the key is deleted.
    d().LeaseOpen(("select * from WaterLease where waterleaseID = " + n(other)).c_str());
    EXPECT_EQ(d().LeaseDelete(coleLease_), E_FAIL);
    d().LeaseClose();
    // Without a current row nothing is there to delete.
    EXPECT_EQ(d().LeaseDelete(coleLease_), 0);
    EXPECT_EQ(db().count("WaterLease"), 2);
    EXPECT_EQ(db().count("waterleasehist"), 0);
}

TEST_P(HoldingDeletes, ALeaseDeleteIsWholeOrNothing) {
    // The result is ignored on purpose, because the runs with a failure are expected to return an
    // error. The lease may go only in the run that completes.
    testsupport::atEachFailurePoint(db(), [&] { deleteLease(coleLease_); });
    EXPECT_EQ(db().count("WaterLease"), 0);
}

TEST_P(HoldingDeletes, AHoldingThatIsUsedIsRefusedBetweenEmptyLines) {
    // Only the order is made here. The lease line in the box comes from the lease that the fixture
    // already holds on Ames's holding.
    order(5, amesHolding_, -1, -1);
    EXPECT_EQ(d().WaterTypeUserDelete(amesHolding_), E_ABORT);
    EXPECT_EQ(shown(desk.boxes()), (Shown{{kHoldingCaption, holdingRefusal("* Water Lease\n* Water Order\n")}}));
    EXPECT_EQ(db().count("WaterTypeUser"), 2);
    EXPECT_EQ(db().count("watertypeuserhist"), 0);
}

TEST_P(HoldingDeletes, EachThingThatNamesAHoldingRefusesItsDelete) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* line;
    };
    // As with leases, existence decides: a lease with 0 and 0 and orders that cancel out each
    // refuse the delete. The certificate line starts with a space, which belongs to the expected
    // text.
    const Case cases[] = {
        {"a lease without water left", [&] { lease(bellHolding_, cole_, 0, 0); }, "* Water Lease\n"},
        {"a transfer it received",
         [&] {
             _InventoryTransfer t = record(amesHolding_, -1, bellHolding_, -1, 2);
             make(t);
         },
         "* Water Inventory Transfer\n"},
        {"orders netting to 0",
         [&] {
             order(5, bellHolding_, -1, -1);
             order(-5, bellHolding_, -1, -1);
         },
         "* Water Order\n"},
        {"an extra inventory", [&] { row(1, bellHolding_, -1, 4, "Spring run", 5); }, "* E-Inventory\n"},
        {"a certificate", [&] { builder().certificate({.holding = bellHolding_}); }, " * Water Certificate\n"},
    };
    for (const Case& c : cases) {
        // All reasons of the case before are removed. Leases are deleted for Bell's holding alone,
        // since the lease on Ames's holding does not name it and cannot disturb the result.
        for (const char* table : {"waterInventoryTransfer", "Inventory", "WaterOrder", "watercertificate"})
            exec(std::string("delete from ") + table);
        exec("delete from WaterLease where watertypeuserID = " + n(bellHolding_));
        desk.clearBoxes();
        c.make();
        EXPECT_EQ(d().WaterTypeUserDelete(bellHolding_), E_ABORT) << c.what;
        EXPECT_EQ(shown(desk.boxes()), (Shown{{kHoldingCaption, holdingRefusal(c.line)}})) << c.what;
    }
    EXPECT_EQ(db().count("watertypeuserhist"), 0);
}

TEST_P(HoldingDeletes, AFreeHoldingGoesWithItsOriginalRowsAndOneHistoryRow) {
    // The original row is no reason to refuse. It belongs to the holding and has to disappear with
    // it.
    exec("insert into watertypeuseroriginal (watertypeuserID, shareAllocation) values (" + n(bellHolding_) + ", 0.8)");
    // A transfer-made row alone is no extra inventory.
    row(-1, bellHolding_, -1, 3, "ZVP(IT)", 4);
    EXPECT_EQ(d().WaterTypeUserDelete(bellHolding_), 0);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().count("WaterTypeUser", "watertypeuserID = " + n(bellHolding_)), 0);
    EXPECT_EQ(db().count("watertypeuseroriginal"), 0);
    EXPECT_EQ(db().rows("select watertypeuserID, ActionCD from watertypeuserhist"), (Rows{{n(bellHolding_), "D"}}));
    EXPECT_TRUE(desk.sleeps().empty());
}

TEST_P(HoldingDeletes, AHoldingDeleteIsWholeOrNothing) {
    exec("insert into watertypeuseroriginal (watertypeuserID, shareAllocation) values (" + n(bellHolding_) + ", 0.8)");
    testsupport::atEachFailurePoint(db(), [&] { d().WaterTypeUserDelete(bellHolding_); });
    // A history row left by a failed run would raise this count above 1.
    EXPECT_EQ(db().count("watertypeuserhist"), 1);  // the last run, without a failure
}

TEST_P(HoldingDeletes, AHoldingsCertificateRowsGo) {
    // One row for each holding, so that the last check can tell a delete by key from a delete of
    // the whole table.
    exec("insert into Certificate (watertypeuserID) values (" + n(bellHolding_) + ")");
    exec("insert into Certificate (watertypeuserID) values (" + n(amesHolding_) + ")");
    // A key of 0 names no holding and is refused, whereas a real key without rows is a success, as
    // the repeated call below shows.
    EXPECT_EQ(d().CertificateDeleteWaterTypeUser(0), E_FAIL);
    EXPECT_EQ(db().count("Certificate"), 2);
    EXPECT_EQ(d().CertificateDeleteWaterTypeUser(bellHolding_), 0);
    EXPECT_EQ(d().CertificateDeleteWaterTypeUser(bellHolding_), 0);  // none left
    EXPECT_EQ(db().rows("select watertypeuserID from Certificate"), (Rows{{n(amesHolding_)}}));
}

}  // namespace

KESTRANE_ON_EACH_DATABASE(HoldingDeletes);
