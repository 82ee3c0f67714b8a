// "Transfer Inventory Management": deleting a transfer with the give-back,
// changing its amount in the first cell, the orders drawn on it, Escape.
// Ames lent Bell 5.00 units at 2.0 units per share and holds 3.00 now.
#include <string>

#include "platform/dbconnection.h"
#include "transfertest.h"

using namespace transfertest;
using Mgmt = invtransferMgmt;

// Every test starts from one stored transfer of 5.00 out of Ames's holding and works the dialog
// the engine opens for the transferor or the receiver. Most checks read the database directly, so
// a figure that changed only on the screen does not pass.
class Management : public TransferTest {
protected:
    void SetUp() override {
        TransferTest::SetUp();
        // A skip or fatal failure in the base only leaves the base's SetUp, so it is tested again
        // here before the holdings and the page are used.
        if (IsSkipped() || HasFatalFailure()) return;
        transferID_ = transferStored(amesHolding_, -1, bellHolding_, "5");
        ASSERT_GT(transferID_, 0);
        // The database is fresh, so this transfer is the only row and the select needs no
        // condition.
        inventoryID_ = db().scalarLong("select inventoryID from waterInventoryTransfer");
        // The transfer left 10.00 - 5.00 = 5.00. With 3.00 instead, a give-back of 5.00 shows as
        // 8.00 and can't be mistaken for the opening balance of 10.00.
        exec("update WaterTypeUser set waterAcreFt = 3.00 where watertypeuserID = " + n(amesHolding_));
    }
    // Each call replaces the dialog opened before it, so a Dialog kept from an earlier call no
    // longer has a live window.
    Dialog transferorDialog() {
        engine().ShowInvHistFrom(ames_);
        return Dialog(engine().dialogFrom()->GetSafeHwnd());
    }
    void ordered(double amount) {
        // The order names only the receiving inventory row; holding, lease and source type stay
        // -1, so it draws on what Bell received and not on Bell's own holding.
        district().order(
            amount, "2026-01-05", "2026-01-06",
            District::Order{
                .holding = -1, .lease = -1, .inventory = inventoryID_, .sourceType = -1, .allocation = 2.0});
    }
    // The source type's allocation, which Ames's holding goes by.
    void allocation(double value) {
        // Neither update has a condition, so every source type and every water type takes the new
        // value.
        exec("update WaterSourceType set shareAllocation = " + District::d(value));
        exec("update WaterType set shareAllocation = " + District::d(value));
    }
    std::string amountCell(Dialog& d) { return d.rows(Mgmt::kListFrom).at(0).at(0); }
    // Reads by transferID_, so a test that stores a new transfer must assign its id there first.
    double stored() {
        return db().scalarDouble(
            "select watertransferinventory from waterInventoryTransfer where "
            "waterinventorytransferID = " +
            n(transferID_));
    }
    LONG transferID_ = -1, inventoryID_ = -1;
};

TEST_P(Management, DeletingGivesTheAmountBackAtTheTransferorsPresentAllocation) {
    struct Case {
        double allocationNow, expected;
    };
    // The 5.00 was lent at 2.0 units per share, which is 2.5 shares. At 2.0 they come back as
    // 5.00, and 3.00 + 5.00 = 8.00; at 1.0 they come back as 2.50, and 3.00 + 2.50 = 5.50.
    for (const Case c : {Case{2.0, 8.00}, Case{1.0, 5.50}}) {
        SCOPED_TRACE(c.allocationNow);
        // The first round deletes the transfer made in SetUp, so the second stores another. The
        // allocation goes back to 2.0 first, because the new transfer must be made at the old
        // value and deleted at the new one.
        if (transferRows() == 0) {
            allocation(2.0);
            transferID_ = transferStored(amesHolding_, -1, bellHolding_, "5");
            exec("update WaterTypeUser set waterAcreFt = 3.00 where watertypeuserID = " + n(amesHolding_));
        }
        allocation(c.allocationNow);
        Dialog d = transferorDialog();
        EXPECT_NE(d.text(Mgmt::kName).find("Ames"), std::string::npos);
        EXPECT_FALSE(d.enabled(Mgmt::kDelete));
        d.selectAt(Mgmt::kListFrom, 0);
        desk.clearBoxes();
        // The question comes up inside the click, so its answer has to be ready beforehand.
        desk.answer(IDYES);
        d.click(Mgmt::kDelete);
        EXPECT_EQ(captions(), std::vector<std::string>{"Transfer Vitals"});
        EXPECT_DOUBLE_EQ(holdingAcreFt(amesHolding_), c.expected);
        EXPECT_EQ(transferRows(), 0);
        EXPECT_EQ(receivingRows(), 0);
        EXPECT_TRUE(d.rows(Mgmt::kListFrom).empty());
    }
}

// At an allocation the transfer row keeps rounded (1.333 stored as 1.33) a
// delete gives back exactly what the transfer took, not the amount scaled
// by 1.333 / 1.33; so does an adjustment's give-back.
TEST_P(Management, ATransferThenItsDeleteOrChangeLeavesTheInventoriesAsTheyWere) {
    allocation(1.333);
    for (const char* what : {"delete", "adjust"}) {
        SCOPED_TRACE(what);
        // Each round needs a transfer made at 1.333. The one from SetUp was made at 2.0, and the
        // adjusting round would otherwise find rows of the round before.
        exec("delete from waterInventoryTransfer");
        exec("delete from Inventory where Reason = 'ZVP(IT)'");
        exec("update WaterTypeUser set waterAcreFt = 10.00 where watertypeuserID = " + n(amesHolding_));
        transferID_ = transferStored(amesHolding_, -1, bellHolding_, "4.00");
        ASSERT_DOUBLE_EQ(holdingAcreFt(amesHolding_), 6.00);
        Dialog d = transferorDialog();
        d.selectAt(Mgmt::kListFrom, 0);
        desk.clearBoxes();
        desk.answer(IDYES);
        if (std::string(what) == "delete") {
            d.click(Mgmt::kDelete);
            EXPECT_EQ(transferRows(), 0);
            EXPECT_EQ(receivingRows(), 0);
            // Scaled by 1.333 / 1.33, the 4.00 would come back as about 4.009 and this comparison
            // would fail.
            EXPECT_DOUBLE_EQ(holdingAcreFt(amesHolding_), 10.00);
        } else {
            d.editLabel(Mgmt::kListFrom, amountCell(d), "1.00");
            EXPECT_DOUBLE_EQ(stored(), 1.00);
            EXPECT_DOUBLE_EQ(holdingAcreFt(amesHolding_), 9.00);  // 6.00 + 4.00 - 1.00
        }
        // Bell's own holding stays at 5.00 in both rounds, because the received amount is kept in
        // a separate Inventory row.
        EXPECT_DOUBLE_EQ(holdingAcreFt(bellHolding_), 5.00);
    }
}

// Another desk renames the transferor while the delete's question names it:
// Yes then deletes nothing and says so.
TEST_P(Management, ADeleteStopsWhenTheHolderItsQuestionNamedChangedMeanwhile) {
    Dialog d = transferorDialog();
    d.selectAt(Mgmt::kListFrom, 0);
    // The rename runs only while no box has been recorded yet, so the notice that follows under
    // the same caption does not set it off again.
    renameAmesWhileAsked();
    desk.answer(IDYES);
    d.click(Mgmt::kDelete);
    desk.whileShown(nullptr);
    ASSERT_EQ(captions(), (std::vector<std::string>{"Transfer Vitals", "Transfer Vitals"}));
    // The first box is the question and the second the notice, both under one caption; only the
    // text tells them apart.
    EXPECT_EQ(desk.boxes()[1].text, kHoldersChanged);
    EXPECT_EQ(transferRows(), 1);
    EXPECT_DOUBLE_EQ(holdingAcreFt(amesHolding_), 3.00);
}

TEST_P(Management, ADeleteIsRefusedWhileOrdersDrawOnItOrOnAnInvalidCertificate) {
    ordered(12.5);
    Dialog d = transferorDialog();
    d.selectAt(Mgmt::kListFrom, 0);
    EXPECT_EQ(d.text(Mgmt::kOrders), "Orders : 12.50");
    d.click(Mgmt::kDelete);
    ASSERT_EQ(captions(), std::vector<std::string>{"Transfer Vitals"});
    EXPECT_NE(desk.boxes()[0].text.find("outstanding orders of : 12.50"), std::string::npos);
    EXPECT_EQ(transferRows(), 1);

    exec("delete from WaterOrder");
    // With the orders gone, this invalid certificate row on Ames's holding is the only thing left
    // to refuse the delete.
    exec("insert into watercertificateinventory (watercertificateID, watertypeuserID, bValid) values (1, " +
         n(amesHolding_) + ", 0)");
    desk.clearBoxes();
    d.click(Mgmt::kDelete);
    EXPECT_EQ(captions(), std::vector<std::string>{"Delete failed"});
    EXPECT_EQ(transferRows(), 1);
    EXPECT_DOUBLE_EQ(holdingAcreFt(amesHolding_), 3.00);
    // A certificate check that cannot be read refuses too, with its reason.
    exec("delete from watercertificateinventory");
    desk.clearBoxes();
    // Statements are counted from this call, so the first one the click runs fails; the check on
    // the fired SQL proves it was the certificate read.
    plat::db::faults::failStatement(1);
    d.click(Mgmt::kDelete);
    EXPECT_NE(plat::db::faults::firedSql().find("watercertificateinventory"), std::string::npos);
    // The faults go off before the checks below run statements of their own.
    plat::db::faults::off();
    ASSERT_EQ(captions(), std::vector<std::string>{"Delete failed"});
    EXPECT_NE(desk.boxes()[0].text.find("could not be read"), std::string::npos);
    EXPECT_EQ(transferRows(), 1);
    EXPECT_DOUBLE_EQ(holdingAcreFt(amesHolding_), 3.00);
}

TEST_P(Management, AnAmountChangedInTheCellIsAdjustedWithinTheTransferorsBalance) {
    Dialog d = transferorDialog();
    d.selectAt(Mgmt::kListFrom, 0);
    desk.answer(IDYES);
    d.editLabel(Mgmt::kListFrom, amountCell(d), "7.00");
    EXPECT_EQ(captions(), std::vector<std::string>{"Inventory Transfer Adjust"});
    // The old amount counts as returned before the new one is taken, so up to 3.00 + 5.00 = 8.00
    // is available and 7.00 fits although Ames holds only 3.00.
    EXPECT_DOUBLE_EQ(stored(), 7.00);
    EXPECT_DOUBLE_EQ(holdingAcreFt(amesHolding_), 1.00);  // 3.00 + 5.00 - 7.00
    EXPECT_DOUBLE_EQ(db().scalarDouble("select inventory from Inventory where inventoryID = " + n(inventoryID_)), 7.00);
    EXPECT_NE(amountCell(d).find("7.00"), std::string::npos);
}

TEST_P(Management, AnAdjustmentBeyondTheBalanceOrBelowTheOrdersIsRefused) {
    struct Case {
        const char* amount;
        double ordered;
    };
    // 9.00 is more than the 8.00 available. 1.00 would fit the balance but is less than the 2.00
    // already ordered from the transfer.
    for (const Case c : {Case{"9.00", 0.0}, Case{"1.00", 2.0}}) {
        SCOPED_TRACE(c.amount);
        exec("delete from WaterOrder");
        if (c.ordered > 0) ordered(c.ordered);
        Dialog d = transferorDialog();
        d.selectAt(Mgmt::kListFrom, 0);
        const std::string before = amountCell(d);
        desk.clearBoxes();
        d.editLabel(Mgmt::kListFrom, before, c.amount);
        ASSERT_EQ(desk.boxes().size(), 1u);
        EXPECT_EQ(desk.boxes()[0].caption, "Inventory Transfer Adjust");
        // A lone OK button shows that this is a refusal and not a question the user could answer
        // with Yes.
        EXPECT_EQ(desk.boxes()[0].buttons, std::vector<int>{IDOK});
        EXPECT_DOUBLE_EQ(stored(), 5.00);
        EXPECT_DOUBLE_EQ(holdingAcreFt(amesHolding_), 3.00);
        EXPECT_EQ(amountCell(d), before);
    }
}

TEST_P(Management, TheCellRefusesTextThatIsNoPositiveAmount) {
    Dialog d = transferorDialog();
    d.selectAt(Mgmt::kListFrom, 0);
    const std::string before = amountCell(d);
    // "1,5" must be refused whole, not read as 1 up to the comma.
    for (const char* refused : {"-3", "1,5", "0", "abc"}) {
        d.editLabel(Mgmt::kListFrom, before, refused);
        EXPECT_EQ(amountCell(d), before) << refused;
        EXPECT_TRUE(desk.boxes().empty()) << refused;
        // Delete needs a chosen row, so its staying enabled shows that the refused edit did not
        // lose the selection.
        EXPECT_TRUE(d.enabled(Mgmt::kDelete)) << refused;
    }
    EXPECT_DOUBLE_EQ(stored(), 5.00);
}

TEST_P(Management, EscapeHidesTheDialogAndDeletesNothing) {
    Dialog d = transferorDialog();
    d.selectAt(Mgmt::kListFrom, 0);
    d.escape();
    EXPECT_FALSE(d.shown());
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(transferRows(), 1);
    EXPECT_DOUBLE_EQ(holdingAcreFt(amesHolding_), 3.00);
}

TEST_P(Management, TheReceiversDialogOnlyShows) {
    engine().ShowInvHistTo(bell_);
    Dialog d(engine().dialogTo()->GetSafeHwnd());
    ASSERT_EQ(d.rows(Mgmt::kListTo).size(), 1u);
    EXPECT_NE(d.text(Mgmt::kName).find("Bell"), std::string::npos);
    EXPECT_FALSE(d.visible(Mgmt::kDelete));
    // Without this style a list view offers no editing in place, so the amount can't be changed
    // from the receiver's side.
    EXPECT_EQ(GetWindowLong(d.control(Mgmt::kListTo), GWL_STYLE) & LVS_EDITLABELS, 0);
    d.selectAt(Mgmt::kListTo, 0);
    d.escape();
    EXPECT_EQ(transferRows(), 1);
}

TEST_P(Management, OpeningASideAgainReplacesItsDialog) {
    engine().ShowInvHistFrom(ames_);
    const invtransferMgmt* first = engine().dialogFrom();
    // The handle is copied before the second call, since the first dialog object may no longer
    // exist after it.
    const HWND firstWindow = first->GetSafeHwnd();
    engine().ShowInvHistFrom(ames_);
    EXPECT_FALSE(IsWindow(firstWindow));
    EXPECT_EQ(Dialog(engine().dialogFrom()->GetSafeHwnd()).rows(Mgmt::kListFrom).size(), 1u);
}

// A failure at any statement of a delete or an adjustment leaves the transfer
// and the transferor either as they were or wholly changed: the rows and the
// transferor's acre-feet go together.
TEST_P(Management, ADeleteOrAnAdjustmentHappensWholeOrNotAtAll) {
    struct Case {
        const char* what;
        double holdingAfter;
    };
    // From 3.00, a delete gives 3.00 + 5.00 = 8.00 and an adjustment to 7.00 gives 8.00 - 7.00 =
    // 1.00.
    for (const Case c : {Case{"delete", 8.00}, Case{"adjust", 1.00}}) {
        const bool deleting = std::string(c.what) == "delete";
        bool fired = true;
        int unchanged = 0;
        // An adjustment's first statement reads the transferor, a delete's
        // first two the certificates of both sides; their failure refuses the
        // change with a box of its own, before any question.
        for (long k = deleting ? 3 : 2; k < 60 && fired; ++k) {
            SCOPED_TRACE(std::string(c.what) + " failing statement " + std::to_string(k));
            exec("delete from waterInventoryTransfer");
            exec("delete from Inventory where Reason = 'ZVP(IT)'");
            exec("update WaterTypeUser set waterAcreFt = 10.00 where watertypeuserID = " + n(amesHolding_));
            transferID_ = transferStored(amesHolding_, -1, bellHolding_, "5");
            exec("update WaterTypeUser set waterAcreFt = 3.00 where watertypeuserID = " + n(amesHolding_));
            Dialog d = transferorDialog();
            d.selectAt(Mgmt::kListFrom, 0);
            desk.clearBoxes();
            desk.answer(IDYES);
            // Armed after the dialog is open and the row chosen, so the count starts with the
            // delete or adjustment itself.
            plat::db::faults::failStatement(k);
            if (deleting)
                d.click(Mgmt::kDelete);
            else
                d.editLabel(Mgmt::kListFrom, amountCell(d), "7.00");
            fired = plat::db::faults::fired();
            const std::string sql = plat::db::faults::firedSql();
            plat::db::faults::off();
            desk.clearBoxes();
            const bool changed = deleting ? transferRows() == 0 : stored() == 7.00;
            // Whichever way the round went, the acre-feet must agree with the transfer row; a mix
            // of old and new is what this catches.
            EXPECT_DOUBLE_EQ(holdingAcreFt(amesHolding_), changed ? c.holdingAfter : 3.00) << sql;
            if (!deleting) {
                EXPECT_EQ(transferRows(), 1) << sql;
            }
            if (!changed) ++unchanged;
            // A round without a failure must have carried the change out, or the loop would prove
            // nothing.
            if (!fired) {
                EXPECT_TRUE(changed);
            }
        }
        EXPECT_FALSE(fired);
        // At least two failures must have left everything as it was, so the test can't pass on
        // runs where the change always went through.
        EXPECT_GE(unchanged, 2) << c.what;
    }
}

KESTRANE_ON_EACH_DATABASE(Management);
