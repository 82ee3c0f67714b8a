// The transfer list of a shareholder and the transfer totals.
#include <memory>

#include "brastow/booklistsql.h"
#include "platform/memory.h"
#include "transferfixture.h"

using namespace quillardtest;
using transfertest::TransferTest;

namespace {

// Makes a few transfers between holdings and leases, then checks what the database object reports
// about them: the ten-column list shown to a giver or a receiver, and the summed amounts for one
// side. Records pass through make, which writes the rows and leaves the new keys in the record;
// SQL then bends single rows to the case wanted. In the list tests, fill empties the list and asks
// for one user's lines, and each line holds a record as item data that must be freed before the
// item goes. The totals tests need no window and compare sums only.
class TransferList : public TransferTest {
protected:
    // Ames's holding gives 10 to Bell's (A); Cole's lease gives 5 to Bell's
    // (B); Bell's holding gives 2 to Cole's lease (C). Ames's holding has a
    // certificate. D, to Bell, has no updt_dt.
    void SetUp() override {
        TransferTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself.
        if (IsSkipped()) return;
        const LONG certificate = builder().certificate({.name = "Cert 12"});
        builder().certificateInventory({.certificate = certificate, .holding = amesHolding_});
        _InventoryTransfer a = record(amesHolding_, -1, bellHolding_, -1, 10);
        _InventoryTransfer b = record(-1, coleLease_, bellHolding_, -1, 5);
        _InventoryTransfer c = record(bellHolding_, -1, -1, coleLease_, 2);
        _InventoryTransfer dd = record(amesHolding_, -1, bellHolding_, -1, 1);
        // make puts the new keys into the record it is given; the SQL below needs those of dd and
        // a.
        a_ = make(a);
        b_ = make(b);
        c_ = make(c);
        ASSERT_GT(make(dd), 0);
        ASSERT_GT(a_ * b_ * c_, 0);
        exec("update waterInventoryTransfer set updt_dt = NULL where waterinventorytransferID = " +
             n(dd.waterinventorytransferID));
        // With the row lowered from 10 to 7, the amount transferred and the amount left differ in
        // A's line and cannot be mistaken for each other.
        exec("update Inventory set inventory = 7 where inventoryID = " + n(a.inventoryID));  // 3 ordered

        ASSERT_TRUE(frame_.CreateEx(0, "#32770", "Transfers", WS_POPUP, CRect(0, 0, 800, 600), nullptr, 0));
        ASSERT_EQ(list_.bookListSQLCreate(&frame_, 2035, CRect(0, 0, 700, 500)), S_OK);
        // lines reads ten texts from each line, so ten columns must exist before the first fill.
        for (LONG column = 0; column < 10; ++column) list_.listInsertColumn(column, "c", FALSE, 40);
    }
    void TearDown() override {
        // The records are reachable only through the list's items, so they are freed while the
        // list window still exists.
        empty();
        TransferTest::TearDown();
    }
    // Frees the lines' records as the dialog's list does, and empties it.
    void empty() {
        // Records go before items: once an item is deleted, its pointer can no longer be read
        // back.
        for (LONG i = 0; i < list_.listItemCount(); ++i)
            CoTaskMemFree(reinterpret_cast<void*>(list_.GetListCtrl().GetItemData(i)));
        list_.listDeleteAllItems();
    }
    std::vector<std::vector<std::string>> lines() {
        std::vector<std::vector<std::string>> out;
        for (LONG i = 0; i < list_.listItemCount(); ++i) {
            out.emplace_back();
            for (LONG column = 0; column < 10; ++column)
                out.back().push_back(list_.listGetItemText(i, column).GetString());
        }
        return out;
    }
    // The reference points into the record owned by the line, so it is good only until the next
    // fill or empty.
    const _InventoryTransfer& data(LONG line) {
        return *reinterpret_cast<const _InventoryTransfer*>(list_.GetListCtrl().GetItemData(line));
    }
    // A flag of 1 asks for the transfers the user received, 0 for those it gave. The result is the
    // number of transfers listed. Emptying first frees the records of an earlier fill in the same
    // test.
    LONG fill(LONG user, int flag) {
        empty();
        return d().bookpageShowInvTransferList(user, &list_, "", flag);
    }

    CWnd frame_;
    bookListSQL list_;
    LONG a_ = -1, b_ = -1, c_ = -1;
};

const std::string kWhen = "03/02/2031 14:05:09";

TEST_P(TransferList, AReceiverSeesWhatItsHoldingsAndLeasesGot) {
    EXPECT_EQ(fill(bell_, 1), 2);  // A and B; D has no updt_dt
    EXPECT_EQ(lines(), (std::vector<std::vector<std::string>>{
                           {"10.00", "7.00", "Ames, Ann", "River Primary UP", "Bell, Ann", "River Primary UP", kWhen,
                            "Cert 12", "Dry spell", std::to_string(a_)},
                           {"5.00", "5.00", "Cole, Ann", "(L)River Primary UP", "Bell, Ann", "(L)River Primary UP",
                            kWhen, "Cert 12", "Dry spell", std::to_string(b_)}}));
    // The item data carries the transfer as stored, the texts as typed.
    const _InventoryTransfer& b = data(1);
    // The record keeps the ids and the certificate text of the transfer itself, so it differs from
    // the column showing "Cert 12". userID is the lessee, although the giving holding is -1.
    EXPECT_EQ(b.waterinventorytransferID, b_);
    EXPECT_EQ(b.waterleaseID, coleLease_);
    EXPECT_EQ(b.watertypeuserID, -1);
    EXPECT_EQ(b.userID, cole_);
    EXPECT_EQ(b.userIDto, bell_);
    EXPECT_EQ(b.shareAllocation, 1.5);
    EXPECT_EQ(b.watertransferinventory, 5);
    EXPECT_EQ(b.spareID, -1);
    EXPECT_EQ(b.transfer_dt, CTime(2031, 3, 2, 14, 5, 9));
    EXPECT_STREQ(b.certificate, "O'Brien; lot 7");
}

// Seen from the giver, the receiver takes the first name column and Bell, whose list it is, the
// second. The certificate column is empty because Bell's holding has none.
TEST_P(TransferList, AGiverSeesItsTransfersAndALeaseReceiverIsMarkedAtTheEnd) {
    EXPECT_EQ(fill(bell_, 0), 1);
    EXPECT_EQ(lines(), (std::vector<std::vector<std::string>>{{"2.00", "2.00", "Cole, Ann", "River Primary UP (L)",
                                                               "Bell, Ann", "River Primary UP (L)", kWhen, "",
                                                               "Dry spell", std::to_string(c_)}}));
    EXPECT_EQ(fill(cole_, 0), 1);  // B, from the lease
    EXPECT_EQ(lines()[0][9], std::to_string(b_));
    EXPECT_EQ(fill(ames_, 0), 1);  // A; D has no updt_dt
}

// The count follows the same rule as the list, so D stays out here too. User 0 and a user without
// transfers both give 0, not an error.
TEST_P(TransferList, WithoutAListTheTransfersAreCounted) {
    EXPECT_EQ(d().bookpageShowInvTransferList(bell_, nullptr, "", 1), 2);
    EXPECT_EQ(d().bookpageShowInvTransferList(cole_, nullptr, "", 1), 1);
    EXPECT_EQ(d().bookpageShowInvTransferList(0, nullptr, "", 1), 0);
    EXPECT_EQ(d().bookpageShowInvTransferList(999, nullptr, "", 0), 0);
}

// The transfer still counts and still takes a line when its texts cannot be built, so the line can
// be traced to its transfer through the item data.
TEST_P(TransferList, ASideWithoutASourceTypeKeepsAnEmptyLineWithItsData) {
    exec("update WaterTypeUser set watersourcetypeID = -1 where watertypeuserID = " + n(bellHolding_));
    EXPECT_EQ(fill(bell_, 1), 2);
    ASSERT_EQ(list_.listItemCount(), 2);
    EXPECT_EQ(lines()[0], std::vector<std::string>(10, ""));
    EXPECT_EQ(data(0).waterinventorytransferID, a_);
}

// The amounts are chosen so that 10 transferred, 7 left and 3 ordered cannot stand in for one
// another in a sum.
class TransferTotals : public TransferTest {
protected:
    // Ames's holding gives 10 to Bell's, 3 of it ordered (its row keeps 7);
    // Cole's lease (1.5 a share) gives 6 to Bell's.
    void SetUp() override {
        TransferTest::SetUp();
        if (IsSkipped()) return;
        _InventoryTransfer a = record(amesHolding_, -1, bellHolding_, -1, 10);
        _InventoryTransfer b = record(-1, coleLease_, bellHolding_, -1, 6);
        ASSERT_GT(make(a), 0);
        ASSERT_GT(make(b), 0);
        // The order is tied to A's receiving row by its key, and the row is then set to 10 - 3 = 7
        // to agree with it.
        order(3, bellHolding_, -1, a.inventoryID);
        exec("update Inventory set inventory = 7 where inventoryID = " + n(a.inventoryID));
    }
};

TEST_P(TransferTotals, EachSideCountsATransferOnlyOnItsOwnSide) {
    struct Case {
        const char* what;
        // A pointer to member lets the holding, lease and user totals run through the same checks.
        double (kestraneCDatabase::*total)(LONG, int, double*);
        LONG key;
        int side;
        double result, second;
    };
    // The result sums what the receiving rows hold, 7 + 6 = 13 for Bell. The second figure is the
    // amount as transferred, 10 + 6 = 16, for a single holding or lease, but the amount ordered,
    // 3, for a user's holdings.
    const Case cases[] = {
        {"giving holding, giver side", &kestraneCDatabase::GetInventoryTransferTotalWTU, amesHolding_, 0, 7, 10},
        {"giving holding, receiver side", &kestraneCDatabase::GetInventoryTransferTotalWTU, amesHolding_, 1, 0, 0},
        {"receiving holding, giver side", &kestraneCDatabase::GetInventoryTransferTotalWTU, bellHolding_, 0, 0, 0},
        {"receiving holding, receiver side", &kestraneCDatabase::GetInventoryTransferTotalWTU, bellHolding_, 1, 13, 16},
        {"giving lease", &kestraneCDatabase::GetInventoryTransferTotalWL, coleLease_, 0, 6, 6},
        {"giving lease, receiver side", &kestraneCDatabase::GetInventoryTransferTotalWL, coleLease_, 1, 0, 0},
        {"giving user's holdings, with orders", &kestraneCDatabase::GetInventoryTransferUserTotalWTU, ames_, 0, 7, 3},
        {"receiving user's holdings, with orders", &kestraneCDatabase::GetInventoryTransferUserTotalWTU, bell_, 1, 13,
         3},
        {"receiving user's holdings, giver side", &kestraneCDatabase::GetInventoryTransferUserTotalWTU, bell_, 0, 0, 0},
        {"lessee's leases", &kestraneCDatabase::GetInventoryTransferUserTotalWL, cole_, 0, 6, 0},
    };
    for (const Case& c : cases) {
        double second = 0.5;  // the caller's figure is added to, never cleared
        EXPECT_DOUBLE_EQ((d().*c.total)(c.key, c.side, &second), c.result) << c.what;
        EXPECT_DOUBLE_EQ(second, 0.5 + c.second) << c.what;
        // The second figure is optional, and leaving it out must not change the result.
        EXPECT_DOUBLE_EQ((d().*c.total)(c.key, c.side, nullptr), c.result) << c.what;
    }
}

TEST_P(TransferTotals, ALeaseAtAnotherAllocationReexpressesEachPositiveTransfer) {
    double second = 0.0;
    EXPECT_DOUBLE_EQ(d().GetInventoryTransferTotalWLAsShareAllocation(coleLease_, 3.0, 0, &second), 12);  // 6 / 1.5 x 3
    EXPECT_DOUBLE_EQ(second, 12);
    // At the transfer's own allocation: the plain sums.
    second = 0.0;
    EXPECT_DOUBLE_EQ(d().GetInventoryTransferTotalWLAsShareAllocation(coleLease_, 1.5, 0, &second), 6);
    EXPECT_DOUBLE_EQ(second, 6);
    // A row without an allocation, and a negative amount, add nothing there,
    // while the plain form adds them as they stand.
    exec("update waterInventoryTransfer set shareAllocation = 0 where waterleaseID = " + n(coleLease_));
    second = 0.0;
    // With an allocation of 0 there is no share count to convert, so the transfer is passed over
    // instead of dividing by zero.
    EXPECT_DOUBLE_EQ(d().GetInventoryTransferTotalWLAsShareAllocation(coleLease_, 3.0, 0, &second), 0);
    EXPECT_DOUBLE_EQ(second, 0);
    exec("update waterInventoryTransfer set shareAllocation = 1.5, watertransferinventory = -6 where waterleaseID = " +
         n(coleLease_));
    // The result is read from the receiving row and the second figure from the transfer, so both
    // have to turn negative. SetUp keeps no key for this row, which is why it is found by its
    // amount of 6.
    exec("update Inventory set inventory = -6 where waterleaseID = -1 and watertypeuserID = " + n(bellHolding_) +
         " and inventory = 6");
    second = 0.0;
    EXPECT_DOUBLE_EQ(d().GetInventoryTransferTotalWLAsShareAllocation(coleLease_, 3.0, 0, &second), 0);
    // The call before added nothing to second, so the -6 below comes from this one alone.
    EXPECT_DOUBLE_EQ(d().GetInventoryTransferTotalWL(coleLease_, 0, &second), -6);
    EXPECT_DOUBLE_EQ(second, -6);
}

// The transfer row itself stays, yet neither figure counts it: a transfer enters the totals only
// through its receiving row.
TEST_P(TransferTotals, ATransferWhoseRowIsGoneDropsOut) {
    exec("delete from Inventory where waterleaseID = -1 and inventory = 6");
    double second = 0.0;
    EXPECT_DOUBLE_EQ(d().GetInventoryTransferTotalWL(coleLease_, 0, &second), 0);
    EXPECT_DOUBLE_EQ(second, 0);
}

}  // namespace

// TEST_P defines tests without giving them a parameter to run with, so a new suite needs a line of
// its own here.
KESTRANE_ON_EACH_DATABASE(TransferList);
KESTRANE_ON_EACH_DATABASE(TransferTotals);
