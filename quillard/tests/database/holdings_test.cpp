// A holder's share holdings as the User Shares page writes them: the shares
// in use, what carries a holding's category, and add, save and delete, each
// whole or not at all.
#include <functional>

#include "platform/clock.h"
#include "testsupport/faults.h"
#include "transferfixture.h"

using namespace quillardtest;
using transfertest::TransferTest;

namespace {

// Dale's holding of 10 shares and 8 acre-feet in the upper category is the one under test; the
// fixture's other holdings serve as partners and as rows that must stay untouched.
class Holdings : public TransferTest {
protected:
    void SetUp() override {
        TransferTest::SetUp();
        if (IsSkipped()) return;
        // With the clock fixed, now() gives the same second throughout a test, so a stored updt_dt
        // can be compared as text with 2026-05-12 09:30:00.
        plat::clock::setFixed(plat::clock::localMillis(2026, 5, 12, 9, 30));
        dale_ = user("Dale");
        daleHolding_ = holding(dale_, sourceType_, 10, 8, upper_);
    }
    // TearDown also runs after a skipped SetUp, so the real clock is restored in either case and
    // the fixed time cannot leak into the next test.
    void TearDown() override {
        plat::clock::useReal();
        TransferTest::TearDown();
    }
    CTime now() { return CTime::GetCurrentTime(); }

    LONG dale_ = -1, daleHolding_ = -1;
};

TEST_P(Holdings, TheMinimumCountsOrdersTransfersAndValidLeasesAsShares) {
    // Orders and transfers are stored as water and count as shares only after division by the
    // allocation: 2.4 / 0.8 = 3.
    order(2.4, daleHolding_, -1, -1);  // 3 shares at 0.8
    _InventoryTransfer out = record(daleHolding_, -1, bellHolding_, -1, 0.8);
    ASSERT_GT(make(out), 0);
    lease(daleHolding_, cole_, 2, 3);
    exec("insert into WaterLease (watertypeuserID, userID, waterShares, bValid) values (" + n(daleHolding_) + ", " +
         n(cole_) + ", 7, 0)");  // not valid: uses nothing
    // The minimum is the sum of the three uses in shares: 3 ordered, 1 transferred (0.8 / 0.8) and
    // 2 leased make 6. Had the invalid lease counted, its 7 shares would make it 13.
    kestraneCDatabase::HoldingUse use;
    EXPECT_EQ(d().WaterTypeUserUse(daleHolding_, sourceType_, &use), S_OK);
    EXPECT_NEAR(use.allocation, 0.8, 1e-9);
    EXPECT_NEAR(use.orderedShares, 3.0, 1e-9);
    EXPECT_NEAR(use.transferShares, 1.0, 1e-9);
    EXPECT_NEAR(use.leased, 2.0, 1e-9);
    EXPECT_NEAR(use.minimum, 6.0, 1e-9);
}

TEST_P(Holdings, WithoutAnAllocationNothingIsDividedByIt) {
    order(2.4, daleHolding_, -1, -1);
    // The allocation is set to 0 in both tables, so neither of them can supply a divisor.
    exec("update WaterType set shareAllocation = 0");
    exec("update WaterSourceType set shareAllocation = 0");
    kestraneCDatabase::HoldingUse use;
    // S_FALSE tells the caller that the share figures could not be worked out. The ordered water
    // is still filled in, but the values that need the division stay at exactly 0.
    EXPECT_EQ(d().WaterTypeUserUse(daleHolding_, sourceType_, &use), S_FALSE);
    EXPECT_NEAR(use.ordered, 2.4, 1e-9);
    EXPECT_EQ(use.orderedShares, 0.0);
    EXPECT_EQ(use.minimum, 0.0);
}

TEST_P(Holdings, EachThingThatCarriesTheCategoryIsNamed) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* lines;
    };
    // The lines come without the box's empty lines or closing sentence. When several things carry
    // the category, each gets a line of its own, in a fixed order.
    const Case cases[] = {
        {"nothing", [] {}, ""},
        {"orders netting to 0",
         [&] {
             order(5, daleHolding_, -1, -1);
             order(-5, daleHolding_, -1, -1);
         },
         "* Water Order\n"},
        {"a lease", [&] { lease(daleHolding_, cole_, 2, 3); }, "* Water Lease\n"},
        {"a transfer it received",
         [&] {
             _InventoryTransfer t = record(bellHolding_, -1, daleHolding_, -1, 0.8);
             make(t);
         },
         "* Water Inventory Transfer\n"},
        {"an extra inventory row", [&] { row(1, daleHolding_, -1, 4); }, "* E-Inventory\n"},
        {"orders and an extra inventory",
         [&] {
             order(1, daleHolding_, -1, -1);
             row(1, daleHolding_, -1, 4);
         },
         "* Water Order\n* E-Inventory\n"},
    };
    for (const Case& c : cases) {
        // Only Dale's leases are removed, and the holding stays, so each case starts from a
        // holding that nothing uses.
        exec("delete from waterInventoryTransfer");
        exec("delete from Inventory");
        exec("delete from WaterOrder");
        exec("delete from WaterLease where watertypeuserID = " + n(daleHolding_));
        c.make();
        // The text starts with a value that no case expects. Without it, the first case could not
        // tell an emptied string from one that was never written.
        CString lines = "not read";
        EXPECT_EQ(d().WaterTypeUserCategoryInUse(daleHolding_, &lines), S_OK) << c.what;
        EXPECT_EQ(std::string(lines.GetString()), c.lines) << c.what;
    }
}

TEST_P(Holdings, ANewHoldingsOriginalRowIsFoundByItsKey) {
    // A twin with the same values and time: a search by values could take it.
    const LONG twin = holding(dale_, sourceType_, 10, 8, upper_);
    // The twin gets the action code and time that the new row will have, which leaves the key as
    // the only difference between them.
    exec("update WaterTypeUser set ActionCD = 'C', updt_dt = '2026-05-12 09:30:00' where watertypeuserID = " + n(twin));
    LONG key = -1;
    ASSERT_EQ(d().WaterTypeUserAddHolding(dale_, sourceType_, upper_, 10, 8, now(), &key), 0);
    EXPECT_GT(key, twin);
    EXPECT_EQ(db().rows("select userID, watersourcetypeID, ActionCD, watersharecategoryID, updt_dt from WaterTypeUser "
                        "where watertypeuserID = " +
                        n(key)),
              (Rows{{n(dale_), n(sourceType_), "C", n(upper_), "2026-05-12 09:30:00"}}));
    EXPECT_DOUBLE_EQ(db().scalarDouble("select waterAcreFt from WaterTypeUser where watertypeuserID = " + n(key)), 8.0);
    // Exactly one original row exists and it carries the new key; had the twin been picked, its
    // key would stand here.
    EXPECT_EQ(db().rows("select watertypeuserID from watertypeuseroriginal"), (Rows{{n(key)}}));
    EXPECT_DOUBLE_EQ(db().scalarDouble("select shareAllocation from watertypeuseroriginal"), 0.8);
}

TEST_P(Holdings, AnAddIsWholeOrNothing) {
    // SetUp has already made holdings, so the count is taken relative to them. Exactly one more at
    // the end means that no failed run left its row behind.
    const LONG before = db().count("WaterTypeUser");
    testsupport::atEachFailurePoint(db(), [&] {
        LONG key = -1;
        d().WaterTypeUserAddHolding(dale_, sourceType_, -1, 4.5, 3.6, now(), &key);
    });
    EXPECT_EQ(db().count("WaterTypeUser"), before + 1);
    EXPECT_EQ(db().count("watertypeuseroriginal"), 1);
}

TEST_P(Holdings, ASaveCopiesTheRowAndFindsItByItsStoredCategory) {
    const LONG none = holding(dale_, sourceType_, 4, 3.2, std::nullopt);
    // Not the row's category: nothing written.
    EXPECT_EQ(d().WaterTypeUserSaveHolding(none, upper_, dale_, sourceType_, upper_, 5, 4, now()), E_UNEXPECTED);
    EXPECT_EQ(db().count("watertypeuserhist"), 0);
    // No category is found as none, and saved with the new one.
    EXPECT_EQ(d().WaterTypeUserSaveHolding(none, -1, dale_, sourceType_, upper_, 5, 4, now()), 0);
    EXPECT_EQ(db().rows("select watertypeuserID, watersharecategoryID, ActionCD from WaterTypeUser where "
                        "watertypeuserID = " +
                        n(none)),
              (Rows{{n(none), n(upper_), "C"}}));
    EXPECT_DOUBLE_EQ(db().scalarDouble("select waterShares from WaterTypeUser where watertypeuserID = " + n(none)), 5);
    // The copy holds the values before.
    EXPECT_EQ(db().rows("select watertypeuserID, watersharecategoryID from watertypeuserhist"),
              (Rows{{n(none), "NULL"}}));
    EXPECT_DOUBLE_EQ(db().scalarDouble("select waterShares from watertypeuserhist"), 4);
}

TEST_P(Holdings, ASaveIsWholeOrNothing) {
    testsupport::atEachFailurePoint(
        db(), [&] { d().WaterTypeUserSaveHolding(daleHolding_, upper_, dale_, sourceType_, upper_, 6, 0, now()); });
    // The copy is written together with the change. If a failed run kept its copy, there would be
    // more than one here.
    EXPECT_EQ(db().count("watertypeuserhist"), 1);
    EXPECT_DOUBLE_EQ(
        db().scalarDouble("select waterShares from WaterTypeUser where watertypeuserID = " + n(daleHolding_)), 6);
}

TEST_P(Holdings, ADeleteTakesTheOriginalRowsAndCertificatesWithIt) {
    // The delete spans the holding, its original row and its certificate. Bell's certificate is
    // the control: it must survive, so the rows have to be chosen by holding.
    exec("insert into watertypeuseroriginal (watertypeuserID, shareAllocation) values (" + n(daleHolding_) + ", 0.8)");
    exec("insert into Certificate (watertypeuserID, name) values (" + n(daleHolding_) + ", 'A-1')");
    exec("insert into Certificate (watertypeuserID, name) values (" + n(bellHolding_) + ", 'B-1')");
    testsupport::atEachFailurePoint(db(), [&] { d().WaterTypeUserDeleteHolding(daleHolding_); });
    EXPECT_EQ(db().count("WaterTypeUser", "watertypeuserID = " + n(daleHolding_)), 0);
    EXPECT_EQ(db().count("watertypeuseroriginal"), 0);
    EXPECT_EQ(db().rows("select name from Certificate"), (Rows{{"B-1"}}));
    EXPECT_EQ(db().rows("select watertypeuserID, ActionCD from watertypeuserhist"), (Rows{{n(daleHolding_), "D"}}));
}

TEST_P(Holdings, AHoldingInUseKeepsEverything) {
    // The certificate alone would go with the holding; it is the order that blocks the delete. The
    // refusal must then leave the certificate in place as well, not just the holding.
    exec("insert into Certificate (watertypeuserID, name) values (" + n(daleHolding_) + ", 'A-1')");
    order(1, daleHolding_, -1, -1);
    EXPECT_EQ(d().WaterTypeUserDeleteHolding(daleHolding_), E_ABORT);
    EXPECT_EQ(shown(desk.boxes()).size(), 1u);
    EXPECT_EQ(shown(desk.boxes())[0].first, "User's Water Exists in other tables");
    EXPECT_EQ(db().count("WaterTypeUser", "watertypeuserID = " + n(daleHolding_)), 1);
    EXPECT_EQ(db().count("Certificate"), 1);
    EXPECT_EQ(db().count("watertypeuserhist"), 0);
}

}  // namespace

KESTRANE_ON_EACH_DATABASE(Holdings);
