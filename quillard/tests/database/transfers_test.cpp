// Inventory transfers on the database object: making one in the transfer
// procedure's order, changing and deleting it, and the reads behind the
// transfer pages.
#include <cmath>
#include <cstring>

#include "testsupport/faults.h"
#include "transferfixture.h"

using namespace quillardtest;
using transfertest::TransferTest;

namespace {

// Runs transfers through the database object and reads the tables back to see what was written.
// make fills a record with the rounded amount and the new keys, and the same record is then handed
// to the calls that adjust, delete or describe the transfer, so its ids decide which rows they
// touch. Transfers starts with no transfer in the tables, while TransferChanges starts from one of
// 100 with 30 ordered. Failing runs are repeated at successive points to show that a making, a
// change or a deletion is one unit.
class Transfers : public TransferTest {
protected:
    // A missing value becomes the text NULL, so a comparison never reads an empty optional.
    std::string one(const std::string& sql) { return db().scalarText(sql).value_or("NULL"); }
    double figure(const std::string& sql) { return db().scalarDouble(sql); }
};

TEST_P(Transfers, ATransferWritesTheReceivingRowTheTransferRowAndLowersTheTransferor) {
    // Three decimal places make the rounding visible: 10.237 has to become 10.24 in the record and
    // in both tables.
    _InventoryTransfer t = record(amesHolding_, -1, bellHolding_, -1, 10.237);
    CString whereInventory, whereTransfer;
    const LONG id = make(t, &whereInventory, &whereTransfer);
    ASSERT_GT(id, 0);
    EXPECT_EQ(t.watertransferinventory, 10.24);  // rounded into the record

    const std::string inv = "select %s from Inventory where inventoryID = " + std::to_string(t.inventoryID);
    // Only the two characters of the placeholder are replaced, so a whole list of columns can be
    // put in as well as a single one.
    auto at = [&](const char* column) {
        std::string sql = inv;
        return sql.replace(sql.find("%s"), 2, column);
    };
    EXPECT_EQ(figure(at("inventory")), 10.24);
    // 10.24 / 0.8 = 12.8, counted from the rounded amount.
    EXPECT_EQ(figure(at("waterShares")), 12.8);
    EXPECT_EQ(figure(at("shareAllocation")), 0.8);
    EXPECT_EQ(db().rows(at("watertypeuserID, waterleaseID, strt_dt, end_dt, updt_dt, Reason, watersourcetypeID, "
                           "bIncludeLeases")),
              (Rows{{std::to_string(bellHolding_), "-1", "2000-01-01 00:00:00", "2036-12-31 23:59:59",
                     "2031-03-02 14:05:09", "ZVP(IT)", "-1", "0"}}));

    // There is no where clause, so this also shows that exactly one transfer row was written.
    EXPECT_EQ(db().rows("select watertypeuserID, waterleaseID, watertypeuserIDto, waterleaseIDto, ActionCD, "
                        "inventoryID, transfer_dt, updt_dt, certificate, reason from waterInventoryTransfer"),
              (Rows{{std::to_string(amesHolding_), "-1", std::to_string(bellHolding_), "-1", "1",
                     std::to_string(t.inventoryID), "2031-03-02 14:05:09", "2031-03-02 14:05:09", "O'Brien; lot 7",
                     "Dry spell"}}));
    // Both sides as they stood: Ames 80 before the amount came off, Bell 8.
    EXPECT_EQ(figure("select watertransferinventory from waterInventoryTransfer"), 10.24);
    // Both allocations are 0.8, and the sum checks the two columns at once.
    EXPECT_EQ(figure("select shareAllocation + shareAllocationto from waterInventoryTransfer"), 1.6);
    EXPECT_EQ(figure("select waterAcreFt from waterInventoryTransfer"), 80);
    EXPECT_EQ(figure("select waterAcreFtto from waterInventoryTransfer"), 8);

    // 80 - 10.24 = 69.76. Bell's holding stays at 8, because what it received is kept in the
    // Inventory row and not added to the holding.
    EXPECT_EQ(figure("select waterAcreFt from WaterTypeUser where watertypeuserID = " + n(amesHolding_)), 69.76);
    EXPECT_EQ(figure("select waterAcreFt from WaterTypeUser where watertypeuserID = " + n(bellHolding_)), 8);

    // The where texts name the new rows' keys, nothing else.
    EXPECT_EQ(std::string(whereInventory.GetString()), "inventoryID = " + std::to_string(t.inventoryID));
    EXPECT_EQ(std::string(whereTransfer.GetString()), "waterinventorytransferID = " + std::to_string(id));
    EXPECT_TRUE(desk.sleeps().empty());
}

TEST_P(Transfers, AHalfMadeTransferLeavesNothing) {
    const int points = testsupport::atEachFailurePoint(db(), [&] {
        // The record is built anew in each run, since make writes the rounded amount and new keys
        // into it.
        _InventoryTransfer t = record(amesHolding_, -1, bellHolding_, -1, 10.237);
        make(t);
    });
    // A transfer takes at least three writes: the receiving row, the transfer row and the lowered
    // transferor. The bound also keeps the test from passing without a failure having been tried.
    EXPECT_GE(points, 3);
    // A single row in each table after all the runs means that none of the failed ones left its
    // rows behind.
    EXPECT_EQ(db().count("waterInventoryTransfer"), 1);  // the last run, without a failure
    EXPECT_EQ(db().count("Inventory"), 1);
}

TEST_P(Transfers, TheShareCountIsTheAmountOverTheTransferorsAllocation) {
    // 0.5 / 0.8 = 0.625, which is kept as 0.63.
    _InventoryTransfer t = record(amesHolding_, -1, bellHolding_, -1, 0.5);
    ASSERT_GT(make(t), 0);
    EXPECT_EQ(figure("select waterShares from Inventory"), 0.63);  // 0.625 at two decimal places

    // None of these can divide an amount into shares. NaN needs its own case because it compares
    // false with everything, so a test for zero or less would let it pass.
    for (double allocation : {0.0, -0.8, std::nan("")}) {
        // Without clearing, the boxes of earlier allocations would add up and the count of one
        // would fail.
        desk.clearBoxes();
        _InventoryTransfer refused = record(amesHolding_, -1, bellHolding_, -1, 5, allocation);
        EXPECT_EQ(make(refused), -1) << allocation;
        ASSERT_EQ(desk.boxes().size(), 1u) << allocation;
        EXPECT_EQ(desk.boxes()[0].caption, "Inventory Transfer");
    }
    // The one row in each table is that of the 0.5 transfer above; the refusals wrote nothing.
    EXPECT_EQ(db().count("Inventory"), 1);
    EXPECT_EQ(db().count("waterInventoryTransfer"), 1);

    // The allocation as stored, not as shown: 10 at 1.333 is 7.50 shares
    // (7.52 at 1.33), made and adjusted alike; the receiving row and the
    // orders on it keep the 1.333 their shares are counted at.
    exec("update WaterType set shareAllocation = 1.333");
    // Both type tables carry an allocation, so they are set alike and the result does not hang on
    // which one is read.
    exec("update WaterSourceType set shareAllocation = 1.333");
    _InventoryTransfer fine = record(amesHolding_, -1, bellHolding_, -1, 10, 1.333);
    ASSERT_GT(make(fine), 0);
    const std::string where = " from Inventory where inventoryID = " + std::to_string(fine.inventoryID);
    EXPECT_EQ(figure("select waterShares" + where), 7.5);
    EXPECT_EQ(figure("select shareAllocation" + where), 1.333);
    // The order starts with an allocation of 9, which nothing else here uses, so finding 1.333 on
    // it later proves that the adjustment rewrote it.
    exec("insert into WaterOrder (userID, waterOrder, inventoryID, shareAllocation) values (-1, 2, " +
         std::to_string(fine.inventoryID) + ", 9)");
    // Adjusting to the amount it already has must give the same share count as making it did.
    double same = 10;
    EXPECT_EQ(d().AdjustInventoryTransfer(&fine, &same), 0);
    // The 2 already ordered do not lower the shares, which are counted from the whole 10.
    EXPECT_EQ(figure("select waterShares" + where), 7.5);
    EXPECT_EQ(figure("select shareAllocation" + where), 1.333);
    EXPECT_EQ(figure("select shareAllocation from WaterOrder"), 1.333);
}

TEST_P(Transfers, ALeaseSideIsWrittenAsALeaseAndTheOtherIdsStayMinusOne) {
    // 12.349 is rounded to 12.35, which leaves the lease at 30 - 12.35 = 17.65.
    _InventoryTransfer t = record(-1, coleLease_, bellHolding_, -1, 12.349);
    ASSERT_GT(make(t), 0);
    EXPECT_EQ(db().rows("select watertypeuserID, waterleaseID, watertypeuserIDto, waterleaseIDto "
                        "from waterInventoryTransfer"),
              (Rows{{"-1", std::to_string(coleLease_), std::to_string(bellHolding_), "-1"}}));
    EXPECT_EQ(figure("select shareAllocation from waterInventoryTransfer"), 1.5);  // the lease's own
    EXPECT_EQ(figure("select waterAcreFt from waterInventoryTransfer"), 30);
    // The lease is lowered, its holding not.
    EXPECT_EQ(figure("select waterAcreFt from WaterLease"), 17.65);
    EXPECT_EQ(figure("select waterAcreFt from WaterTypeUser where watertypeuserID = " + n(amesHolding_)), 80);
}

TEST_P(Transfers, UserTextsAreStoredAsTypedAndCutToTheRecordsFields) {
    _InventoryTransfer t = record(amesHolding_, -1, bellHolding_, -1, 1);
    // With the whole array filled, only the size of the field can end the text. The stored text
    // has to stop there, at 29 characters for the certificate and 49 for the reason, and not run
    // on into the next field.
    std::memset(t.certificate, 'c', sizeof t.certificate);  // no terminator
    std::memset(t.reason, 'r', sizeof t.reason);
    // CreateInventoryTransfer is called here without making a receiving row first. It refuses an
    // inventoryID of 0, so a positive number is put in.
    t.inventoryID = 7;
    ASSERT_GT(d().CreateInventoryTransfer(&t, nullptr), 0);
    EXPECT_EQ(one("select certificate from waterInventoryTransfer"), std::string(29, 'c'));
    EXPECT_EQ(one("select reason from waterInventoryTransfer"), std::string(49, 'r'));
}

TEST_P(Transfers, WhatCannotBeATransferWritesNothing) {
    // A preset text shows that a refused call leaves the caller's where text alone.
    CString where = "untouched";
    _InventoryTransfer t = record(amesHolding_, -1, bellHolding_, -1, 1);
    t.inventoryID = 0;
    EXPECT_EQ(d().CreateInventoryTransfer(&t, &where), -1);
    EXPECT_EQ(d().CreateInventoryTransfer(nullptr, &where), -1);
    EXPECT_EQ(d().CreateInventoryTransferInventory(nullptr, &where), -1);
    EXPECT_EQ(std::string(where.GetString()), "untouched");
    // Unlike the creating calls, which answer -1, lowering the transferor without a record counts
    // as nothing to do and returns 0.
    EXPECT_EQ(d().AdjustInventoryTransferUser(nullptr, 1.0), 0);
    // Counts cannot be negative, so a sum of 0 means that both tables are empty.
    EXPECT_EQ(db().count("waterInventoryTransfer") + db().count("Inventory"), 0);
}

TEST_P(Transfers, TheTransferorIsLoweredOnItsLeaseElseItsHolding) {
    // Both giving ids are set on purpose, to show that the lease takes precedence over the
    // holding.
    _InventoryTransfer t = record(bellHolding_, coleLease_, -1, -1, 1);
    // The figure passed is the new balance, not the amount to take off. It is rounded down, 10.567
    // to 10.56, where a transferred amount is rounded to the nearest.
    EXPECT_EQ(d().AdjustInventoryTransferUser(&t, 10.567), 0);
    EXPECT_EQ(figure("select waterAcreFt from WaterLease"), 10.56);
    EXPECT_EQ(figure("select waterAcreFt from WaterTypeUser where watertypeuserID = " + n(bellHolding_)), 8);
    t.waterleaseID = -1;
    EXPECT_EQ(d().AdjustInventoryTransferUser(&t, 7.5), 0);
    EXPECT_EQ(figure("select waterAcreFt from WaterTypeUser where watertypeuserID = " + n(bellHolding_)), 7.5);
}

class TransferChanges : public TransferTest {
protected:
    // A transfer of 100 from Ames to Bell, 30 of it already ordered.
    void SetUp() override {
        TransferTest::SetUp();
        if (IsSkipped()) return;
        t_ = record(amesHolding_, -1, bellHolding_, -1, 100);
        ASSERT_GT(make(t_), 0);
        // The order needs the receiving row's key, which make has just put into t_.
        order(30, bellHolding_, -1, t_.inventoryID);
    }
    double figure(const std::string& sql) { return db().scalarDouble(sql); }
    std::string inventoryRow() { return " from Inventory where inventoryID = " + std::to_string(t_.inventoryID); }
    _InventoryTransfer t_{};
};

TEST_P(TransferChanges, AChangeRewritesTheTransferAndItsRowLessWhatIsOrdered) {
    // The amount works both ways: it brings in the new total of 80 and takes back what is left
    // after the orders, 80 - 30 = 50.
    double amount = 80;
    EXPECT_EQ(d().AdjustInventoryTransfer(&t_, &amount), 0);
    EXPECT_EQ(amount, 50);
    EXPECT_EQ(figure("select watertransferinventory from waterInventoryTransfer"), 80);
    // The code was 1 when the transfer was made; a change sets it to 2, and the history row below
    // keeps the 1.
    EXPECT_EQ(figure("select ActionCD from waterInventoryTransfer"), 2);
    EXPECT_EQ(figure("select inventory" + inventoryRow()), 50);
    // The shares cover the full 80, ordered or not, while the inventory beside them holds only the
    // remaining 50.
    EXPECT_EQ(figure("select waterShares" + inventoryRow()), 100);  // 80 at 0.8
    EXPECT_EQ(figure("select shareAllocation from WaterOrder"), 0.8);
    // One history row, with the transfer as it was before.
    EXPECT_EQ(db().count("waterInventoryTransferHist"), 1);
    EXPECT_EQ(db().rows("select waterinventorytransferID, ActionCD, inventoryID, certificate, transfer_dt "
                        "from waterInventoryTransferHist"),
              (Rows{{std::to_string(t_.waterinventorytransferID), "1", std::to_string(t_.inventoryID), "O'Brien; lot 7",
                     "2031-03-02 14:05:09"}}));
    EXPECT_EQ(figure("select watertransferinventory from waterInventoryTransferHist"), 100);
}

TEST_P(TransferChanges, AChangeIsWholeOrNothing) {
    testsupport::atEachFailurePoint(db(), [&] {
        // The amount has to be set again in each run, because the call writes the remainder back.
        // Starting from 50 would leave 50 - 30 = 20.
        double amount = 80;
        d().AdjustInventoryTransfer(&t_, &amount);
    });
    EXPECT_EQ(figure("select inventory" + inventoryRow()), 50);  // the last run, without a failure
}

TEST_P(TransferChanges, AChangeAtAnAllocationOfZeroIsRefused) {
    // t_ was made at a usable allocation, so the refusal can only come from what the tables hold
    // at the time of the change.
    exec("update WaterType set shareAllocation = 0");
    exec("update WaterSourceType set shareAllocation = 0");
    double amount = 80;
    EXPECT_EQ(d().AdjustInventoryTransfer(&t_, &amount), E_FAIL);
    // A refused change does not write the remainder back, and the caller keeps its 80.
    EXPECT_EQ(amount, 80);
    EXPECT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(figure("select watertransferinventory from waterInventoryTransfer"), 100);
    EXPECT_EQ(db().count("waterInventoryTransferHist"), 0);
}

TEST_P(TransferChanges, ADeleteTakesTheTransferAndItsRowAndKeepsAHistoryRow) {
    // A second transfer in the opposite direction shows that the delete goes by key and leaves
    // other rows alone.
    _InventoryTransfer other = record(bellHolding_, -1, amesHolding_, -1, 4);
    ASSERT_GT(make(other), 0);
    EXPECT_EQ(d().DeleteInventoryTransfer(&t_), 0);
    EXPECT_EQ(db().count("waterInventoryTransfer"), 1);
    EXPECT_EQ(db().count("Inventory", "inventoryID = " + std::to_string(t_.inventoryID)), 0);
    EXPECT_EQ(db().count("Inventory", "inventoryID = " + std::to_string(other.inventoryID)), 1);
    EXPECT_EQ(db().count("waterInventoryTransferHist"), 1);

    // Without a receiving row only the transfer goes.
    other.inventoryID = -1;
    EXPECT_EQ(d().DeleteInventoryTransfer(&other), 0);
    EXPECT_EQ(db().count("waterInventoryTransfer"), 0);
    EXPECT_EQ(db().count("Inventory"), 1);
    EXPECT_EQ(db().count("waterInventoryTransferHist"), 2);
}

TEST_P(TransferChanges, ADeleteIsWholeOrNothing) {
    testsupport::atEachFailurePoint(db(), [&] { d().DeleteInventoryTransfer(&t_); });
    // The last run meets no failure, so the transfer and its receiving row are both gone in the
    // end.
    EXPECT_EQ(db().count("waterInventoryTransfer") + db().count("Inventory"), 0);
}

TEST_P(TransferChanges, WithoutARecordOrIdNothingChanges) {
    double amount = 1;
    _InventoryTransfer none = t_;
    none.waterinventorytransferID = 0;
    EXPECT_EQ(d().AdjustInventoryTransfer(nullptr, &amount), 0);
    EXPECT_EQ(d().AdjustInventoryTransfer(&none, &amount), 0);
    EXPECT_EQ(d().DeleteInventoryTransfer(&none), 0);
    EXPECT_EQ(d().DeleteInventoryTransfer(nullptr), 0);
    // Adjusting and deleting treat a missing id as nothing to do and return 0, while writing a
    // history row reports -1.
    EXPECT_EQ(d().CreateInventoryTransferHist(&none, nullptr), -1);
    EXPECT_EQ(db().count("waterInventoryTransfer"), 1);
    EXPECT_EQ(db().count("waterInventoryTransferHist"), 0);
}

TEST_P(TransferChanges, TheStoredTransferIsReadBack) {
    LONG ids[4] = {0, 0, 0, 0}, actionCD = 0, inventoryID = 0;
    double figures[5] = {0, 0, 0, 0, 0};
    CTime transferDt, updtDt;
    CString certificate, reason;
    EXPECT_EQ(d().GetWaterInventoryTransfer(t_.waterinventorytransferID, &ids[0], &ids[1], &ids[2], &ids[3],
                                            &figures[0], &figures[1], &figures[2], &figures[3], &figures[4], &actionCD,
                                            &inventoryID, &transferDt, &certificate, &reason, &updtDt, ""),
              0);
    // The ids come as giving holding, giving lease, receiving holding and receiving lease, with -1
    // on the side of a pair not used.
    EXPECT_EQ((std::vector<LONG>{ids[0], ids[1], ids[2], ids[3], actionCD, inventoryID}),
              (std::vector<LONG>{amesHolding_, -1, bellHolding_, -1, 1, t_.inventoryID}));
    // In order: the amount, then the allocation and balance of the giver, then those of the
    // receiver, with the balances as they stood before the transfer.
    EXPECT_EQ((std::vector<double>(figures, figures + 5)), (std::vector<double>{100, 0.8, 80, 0.8, 8}));
    EXPECT_EQ(transferDt, CTime(2031, 3, 2, 14, 5, 9));
    // Nothing has changed the transfer since it was made, so both times are still equal.
    EXPECT_EQ(updtDt, transferDt);
    EXPECT_EQ(std::string(certificate.GetString()), "O'Brien; lot 7");
    EXPECT_EQ(std::string(reason.GetString()), "Dry spell");

    // No row leaves the outs as preset; no id and no select is refused.
    LONG kept = -7;
    EXPECT_EQ(d().GetWaterInventoryTransfer(
                  999, &kept, /*waterleaseID=*/nullptr, /*watertypeuserIDto=*/nullptr, /*waterleaseIDto=*/nullptr,
                  /*watertransferinventory=*/nullptr, /*shareAllocation=*/nullptr, /*waterAcreFt=*/nullptr,
                  /*shareAllocationto=*/nullptr,
                  /*waterAcreFtto=*/nullptr, /*ActionCD=*/nullptr, /*inventoryID=*/nullptr, /*transfer_dt=*/nullptr,
                  /*certificate=*/nullptr, /*reason=*/nullptr, /*updt_dt=*/nullptr, ""),
              0);
    EXPECT_EQ(kept, -7);
    EXPECT_EQ(d().GetWaterInventoryTransfer(
                  0, &kept, /*waterleaseID=*/nullptr, /*watertypeuserIDto=*/nullptr, /*waterleaseIDto=*/nullptr,
                  /*watertransferinventory=*/nullptr, /*shareAllocation=*/nullptr, /*waterAcreFt=*/nullptr,
                  /*shareAllocationto=*/nullptr,
                  /*waterAcreFtto=*/nullptr, /*ActionCD=*/nullptr, /*inventoryID=*/nullptr, /*transfer_dt=*/nullptr,
                  /*certificate=*/nullptr, /*reason=*/nullptr, /*updt_dt=*/nullptr, ""),
              E_FAIL);
}

TEST_P(TransferChanges, TheOrderTotalIsRoundedThenRoundedDown) {
    EXPECT_EQ(d().GetInvTransferOrderTotal(&t_), 30);
    // 30 - 19.001 = 10.999, which is first rounded to 11.00 and then rounded down to 11. Rounding
    // down at once would fall short of 11.
    order(-19.001, bellHolding_, -1, t_.inventoryID);  // 10.999 in all
    EXPECT_EQ(d().GetInvTransferOrderTotal(&t_), 11);
    // A copy is pointed at a row without orders, so t_ keeps its own key.
    _InventoryTransfer unordered = t_;
    unordered.inventoryID = 999;
    EXPECT_EQ(d().GetInvTransferOrderTotal(&unordered), 0);
    EXPECT_EQ(d().GetInvTransferOrderTotal(nullptr), 0);
}

TEST_P(TransferChanges, TheVitalsNameEachSideALeaseWithItsMarker) {
    CString from, to;
    EXPECT_EQ(std::string(d().GetInvTransferVitalsCstr(&t_, &from, &to, 0).GetString()),
              "Ames, Ann River Primary UP\nBell, Ann River Primary UP");
    // This record is never stored; the texts are found through the ids it carries. Only the side
    // that is a lease gets the marker here, whereas the transfer list puts it on both.
    _InventoryTransfer leased = record(-1, coleLease_, bellHolding_, -1, 1);
    d().GetInvTransferVitalsCstr(&leased, &from, &to, 1);
    EXPECT_EQ(std::string(from.GetString()), "Cole, Ann (L)River Primary UP");
    EXPECT_EQ(std::string(to.GetString()), "Bell, Ann River Primary UP");
    leased.waterleaseID = 999;  // gone: an empty line
    // The line break stays even when the giver's line is empty, so the receiver is still on the
    // second line. Both outs may be null.
    EXPECT_EQ(std::string(d().GetInvTransferVitalsCstr(&leased, nullptr, nullptr, 0).GetString()),
              "\nBell, Ann River Primary UP");
    EXPECT_TRUE(d().GetInvTransferVitalsCstr(nullptr, &from, &to, 0).IsEmpty());
}
}  // namespace

KESTRANE_ON_EACH_DATABASE(Transfers);
KESTRANE_ON_EACH_DATABASE(TransferChanges);
