// A certificate saved with a new holder takes its valid holdings along; one
// saved as it is brings its inventories and today's leases in line with its
// active state. Both are whole or nothing.
#include "certificatefixture.h"
#include "testsupport/faults.h"

using certificatetest::CertificateTest;
using testsupport::Rows;

namespace {

// The certificate has three holdings of Smith's attached: two valid ones and a stale one in state
// 2. The stale one is the control, since it must stay with Smith when the others go to Jones.
class CertificateTransfer : public CertificateTest {
protected:
    void SetUp() override {
        CertificateTest::SetUp();
        if (IsSkipped()) return;
        key = added(smith, "T-1", 10).watercertificateID;
        // The two amounts are shares and acre-feet. Together the holdings use 4 + 2 + 1 = 7 of the
        // certificate's 10 shares.
        first = holding(smith, river, 4, 8, upper);
        second = holding(smith, river, 2, 4, upper);
        stale = holding(smith, river, 1, 2, upper);
        firstRow = attach(key, first);
        secondRow = attach(key, second);
        attach(key, stale, 2);
    }
    // The stored certificate with Jones as its holder, as the page has it before Save.
    std::pair<_WaterCertificate, _WaterCertificate> toJones() {
        // Both records are needed, because wcSaveWhole tells a transfer by comparing the holder as
        // loaded with the holder as changed. The old holder and end date move into the From
        // fields.
        _WaterCertificate loaded = stored(key);
        _WaterCertificate changed = loaded;
        changed.userIDFrom = loaded.userIDTo;
        changed.dtFrom = loaded.dtTo;
        changed.userIDTo = jones;
        return {loaded, changed};
    }
    // The pair is taken by value: wcSaveWhole gets pointers and may write to the records, and a
    // test that repeats the transfer must start each run from the same ones.
    LONG transfer(std::pair<_WaterCertificate, _WaterCertificate> records, CString* messages = nullptr) {
        CString scratch;
        return d().wcSaveWhole(&records.first, &records.second, messages ? messages : &scratch);
    }
    LONG transfer(CString* messages = nullptr) { return transfer(toJones(), messages); }
    // Sorting by key gives the order of creation, so the expected rows read first, second, stale.
    Rows owners() { return db().rows("select watertypeuserID, userID from watertypeuser order by watertypeuserID"); }

    LONG key = 0, first = 0, second = 0, stale = 0, firstRow = 0, secondRow = 0;
};

TEST_P(CertificateTransfer, TheValidHoldingsGoToTheNewHolderWithOneHistoryRowEach) {
    ASSERT_EQ(transfer(), S_OK);
    EXPECT_EQ(owners(), (Rows{{n(first), n(jones)}, {n(second), n(jones)}, {n(stale), n(smith)}}));
    // History rows carry the holder from before the move. The stale holding did not move and has
    // none.
    EXPECT_EQ(db().rows("select watertypeuserID, userID from watertypeuserhist order by watertypeuserID"),
              (Rows{{n(first), n(smith)}, {n(second), n(smith)}}));
    // The certificate itself gets one history row, again with the old holder.
    EXPECT_EQ(db().rows("select userIDTo from watercertificatehist"), (Rows{{n(smith)}}));
    const _WaterCertificate now = stored(key);
    EXPECT_EQ(now.userIDTo, jones);
    EXPECT_EQ(now.userIDFrom, smith);
    EXPECT_EQ(db().rows("select bValid from watercertificateinventory order by watercertificateinventoryID"),
              (Rows{{"1"}, {"1"}, {"2"}}));  // the move leaves the attachments' states
}

TEST_P(CertificateTransfer, TheMoveNamesTheAttachmentsItHandled) {
    _WaterCertificate work;
    d().wcReset(&work);
    // The move by itself needs no more than the certificate's key and the new holder.
    work.watercertificateID = key;
    work.userIDTo = smythe;
    CString moved;
    EXPECT_EQ(d().wcWaterCertificateInventoryMove(&work, &moved), S_OK);
    // The list names the attachment rows and not the holdings, joined with commas. The stale
    // attachment is left out.
    EXPECT_EQ(moved, n(firstRow) + "," + n(secondRow));
    _WaterCertificate previous = stored(key);
    // 8 + 4 = 12; the 2 acre-feet of the stale holding are not in it.
    EXPECT_EQ(d().wcInventoryMove(&previous, &work), 12);  // the acre-feet of the valid holdings
}

TEST_P(CertificateTransfer, ATransferIsWholeOrNothing) {
    // The records are read before the failures begin. Read inside the lambda, they would add
    // statements of their own to the points where a failure is set.
    const auto records = toJones();
    const int points = testsupport::atEachFailurePoint(db(), [&] { transfer(records); });
    // A lower bound, so that the test cannot pass with failures that never reached the several
    // writes of a transfer.
    EXPECT_GE(points, 6);
    EXPECT_EQ(owners(), (Rows{{n(first), n(jones)}, {n(second), n(jones)}, {n(stale), n(smith)}}));
}

TEST_P(CertificateTransfer, ARefusedTransferMovesNothing) {
    // The stale holding would not move anyway, but the check looks at attached holdings in any
    // state, so it is enough to refuse the whole transfer.
    exec("update watertypeuser set watersourcetypeID = " + n(lake) + " where watertypeuserID = " + n(stale));
    CString messages;
    // The result adds up the levels that failed: 1 for source and 2 for type make 3. The category
    // still fits, so its 4 is missing.
    EXPECT_EQ(transfer(&messages), 3);  // the stale holding lies in another source and type
    EXPECT_EQ(owners(), (Rows{{n(first), n(smith)}, {n(second), n(smith)}, {n(stale), n(smith)}}));
    // Counts cannot be negative, so a sum of 0 means that both history tables are empty.
    EXPECT_EQ(db().count("watertypeuserhist") + db().count("watercertificatehist"), 0);
}

// The leases are laid around the clock's day, one on each side of every limit, and all start
// valid. One more lies on a holding whose attachment is to be left alone.
class CertificateValidity : public CertificateTest {
protected:
    void SetUp() override {
        CertificateTest::SetUp();
        if (IsSkipped()) return;
        key = added(smith, "A-1", 10).watercertificateID;
        const LONG used = holding(smith, river, 4, 8, upper);
        const LONG kept = holding(smith, river, 2, 4, upper);
        attach(key, used);
        // State 5 is 4 + 1: valid, with bit 4 on top.
        attach(key, kept, 5);  // bit 4: left alone, with its leases
        // The clock stands at 2026-01-07 09:00.
        inForce = leaseOf(used, "2026-01-01 00:00:00", "2026-12-31 23:59:59");
        endedYesterday = leaseOf(used, "2025-06-01 00:00:00", "2026-01-06 23:59:59");
        endsToday = leaseOf(used, "2026-01-01 00:00:00", "2026-01-07 23:59:59");
        startsTomorrow = leaseOf(used, "2026-01-08 00:00:00", "2026-12-31 23:59:59");
        keptLease = leaseOf(kept, "2026-01-01 00:00:00", "2026-12-31 23:59:59");
    }
    // The same record goes in as loaded and as changed, so the holder is equal on both sides and
    // the save takes the validity path instead of a transfer.
    LONG save(_WaterCertificate c, LONG active) {
        c.active = active;
        CString messages;
        return d().wcSaveWhole(&c, &c, &messages);
    }
    LONG save(LONG active) { return save(stored(key), active); }
    Rows leases() { return db().rows("select waterleaseID, bValid from waterlease order by waterleaseID"); }

    LONG key = 0, inForce = 0, endedYesterday = 0, endsToday = 0, startsTomorrow = 0, keptLease = 0;
};

TEST_P(CertificateValidity, DeactivatingSetsTheInventoriesAndTheLeasesInForceToday) {
    ASSERT_EQ(save(0), S_OK);
    // The plain attachment goes from 1 to 2, while the one with bit 4 keeps its 5.
    EXPECT_EQ(db().rows("select bValid from watercertificateinventory order by watercertificateinventoryID"),
              (Rows{{"2"}, {"5"}}));
    // Of the five leases one changes. A lease whose last moment is tonight counts as not in force
    // any more, just like the one that ended yesterday, and the kept holding's lease stays
    // although its dates fit.
    EXPECT_EQ(leases(), (Rows{{n(inForce), "0"},
                              {n(endedYesterday), "1"},
                              {n(endsToday), "1"},
                              {n(startsTomorrow), "1"},
                              {n(keptLease), "1"}}));
    // The history row shows the lease as it was, still valid.
    EXPECT_EQ(db().rows("select waterleaseID, bValid from waterleasehist"), (Rows{{n(inForce), "1"}}));

    ASSERT_EQ(save(0), S_OK);  // nothing left to change: no more history
    EXPECT_EQ(db().count("waterleasehist"), 1);
    ASSERT_EQ(save(1), S_OK);
    EXPECT_EQ(db().rows("select bValid from watercertificateinventory order by watercertificateinventoryID"),
              (Rows{{"1"}, {"5"}}));
    EXPECT_EQ(db().rows("select bValid from waterlease where waterleaseID = " + n(inForce)), (Rows{{"1"}}));
    // Switching back is a change as well and writes a second row, for the same lease.
    EXPECT_EQ(db().count("waterleasehist"), 2);
}

TEST_P(CertificateValidity, TheValidityPassIsWholeOrNothing) {
    const _WaterCertificate before = stored(key);
    // save takes its record by value, so every run starts from the certificate as it was first
    // read.
    const int points = testsupport::atEachFailurePoint(db(), [&] { save(before, 0); });
    EXPECT_GE(points, 6);
    // The run without a failure is the one that counts in the end: the lease is off.
    EXPECT_EQ(db().rows("select bValid from waterlease where waterleaseID = " + n(inForce)), (Rows{{"0"}}));
}

TEST_P(CertificateValidity, ACertificateWithoutInventoriesChangesNoLease) {
    // Leases are reached through the attached holdings. With no attachment the certificate's state
    // changes and no lease follows, even though the leases themselves are still stored.
    exec("delete from watercertificateinventory");
    ASSERT_EQ(save(0), S_OK);
    EXPECT_EQ(db().count("waterlease", "bValid = 0"), 0);
    EXPECT_EQ(db().count("waterleasehist"), 0);
}

KESTRANE_ON_EACH_DATABASE(CertificateTransfer);
KESTRANE_ON_EACH_DATABASE(CertificateValidity);

}  // namespace
