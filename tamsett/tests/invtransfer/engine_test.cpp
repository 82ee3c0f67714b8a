// The transfer row's figures and the transfer as one unit of work.
#include <cstring>
#include <string>

#include "platform/dbconnection.h"
#include "transfertest.h"

using namespace transfertest;
using Col = InvTransferCTRCT::Column;

// Exercises the transfer engine in two suites on one fixture: the first checks the figures it
// keeps and shows, the second the rows a transfer writes. A transfer is prepared from a giving
// item, a receiving item and an amount, which the engine holds in its record. Transfer() without
// an argument puts the question to the office first, while Transfer(record) goes ahead without
// asking. Success shows in the transfer row, the receiver's inventory row and the lowered holding
// or lease, and a failure must leave none of these.
class Figures : public TransferTest {};

TEST_P(Figures, RemainingAndTotalAtTheBooksPlacesDecideTheTransfer) {
    struct Case {
        const char *from, *to, *amount;
        const char *left, *total;
        BOOL ok;
    };
    const Case cases[] = {
        {"10.00", "5.00", "4.00", "6.00", "9.00", TRUE},
        {"10.00", "5.00", "10.00", "0.00", "15.00", TRUE},
        {"10.00", "5.00", "10.004", "0.00", "15.00", TRUE},  // -0.004 rounds to nothing
        {"10.00", "5.00", "10.01", "-0.01", "15.01", FALSE},
    };
    for (const Case& c : cases) {
        // After Calculate the getters give the remaining and total figures, not the amounts typed,
        // so each case sets all three again.
        engine().SetValFrom(c.from);
        engine().SetValTo(c.to);
        engine().SetValUoM(c.amount);
        EXPECT_EQ(transferPage().Calculate(), c.ok) << c.amount;
        // Both results come back right-aligned in 22 characters: "6.00" has 18 spaces before it.
        const std::string left = engine().GetValFrom().GetString(), total = engine().GetValTo().GetString();
        EXPECT_EQ(left, std::string(22 - std::strlen(c.left), ' ') + c.left) << c.amount;
        EXPECT_EQ(total, std::string(22 - std::strlen(c.total), ' ') + c.total) << c.amount;
    }
}

TEST_P(Figures, RoundingGoesHalfAwayFromZeroAndCellsShowWhatWasTyped) {
    // 2.345 has no exact binary form, yet it must round as the decimal half it was typed as.
    EXPECT_DOUBLE_EQ(engine().Round(2.346), 2.35);
    EXPECT_DOUBLE_EQ(engine().Round(2.345), 2.35);
    EXPECT_DOUBLE_EQ(tamsett::transfer::roundFigure(2.5, 0, 10), 3.0);
    EXPECT_DOUBLE_EQ(tamsett::transfer::roundFigure(-2.5, 0, 10), -3.0);

    // The setter returns and records the figure rounded to two places, while the cell keeps the
    // text as typed. Reading the cell back is therefore no way to learn what will be used.
    EXPECT_DOUBLE_EQ(engine().SetValShareAllocation("1.23456"), 1.23);
    EXPECT_DOUBLE_EQ(engine().record()->shareAllocation, 1.23);
    EXPECT_EQ(std::string(engine().GetValShareAllocation()), "1.23456");

    EXPECT_DOUBLE_EQ(engine().SetValUoM(""), 0.0);
    EXPECT_EQ(std::string(engine().GetValUoM()), "0.0000");
    EXPECT_DOUBLE_EQ(engine().SetValUoM("1.5"), 1.5);
    EXPECT_EQ(std::string(engine().GetValUoM()), "1.5");
}

TEST_P(Figures, TheSameHoldingOrLeaseMatchesAndAClearedSideHoldsNoNaN) {
    // The arguments are the holder, the holding and the lease, with -1 for none. A match goes by
    // the holding or lease id and not by the holder: lease 7 matches itself under Ames and under
    // Bell.
    const auto holdingRow = item(ames_, 11, -1), leaseRow = item(ames_, -1, 7), otherLeaseRow = item(bell_, -1, 7);
    const auto bare = item(ames_, -1, 0);
    EXPECT_FALSE(engine().IsInvMatch(&holdingRow, &leaseRow));
    EXPECT_TRUE(engine().IsInvMatch(&leaseRow, &otherLeaseRow));
    EXPECT_TRUE(engine().IsInvMatch(&holdingRow, &holdingRow));
    // With holding -1 and lease 0 there is nothing to match on, so the row does not even match
    // itself.
    EXPECT_FALSE(engine().IsInvMatch(&bare, &bare));

    // Both sides are filled first, so that the clearing below has something to remove. r goes on
    // showing the engine's record afterwards.
    _InventoryTransfer* r = prepare(holdingRow, leaseRow, "1.00");
    engine().SetFrom(nullptr, "");
    engine().InitListTo();
    for (LONG id :
         {r->userID, r->watertypeuserID, r->waterleaseID, r->userIDto, r->watertypeuserIDto, r->waterleaseIDto})
        EXPECT_EQ(id, -1);
    // NaN is equal to nothing, so comparing with 0.0 also rules it out.
    EXPECT_EQ(r->shareAllocation, 0.0);
    EXPECT_EQ(r->shareAllocationto, 0.0);
    EXPECT_EQ(std::string(engine().GetValFrom()), "0.0000");
}

TEST_P(Figures, CertificateAndReasonKeepTheirLastTextAndFitTheirFields) {
    engine().SetValCertificate("C-17");
    engine().SetValCertificate("");
    EXPECT_EQ(std::string(engine().GetValCertificate()), "C-17");
    // A reason that is too long is cut and not refused: 80 characters go in and 49 come back.
    engine().SetValReason(std::string(80, 'r').c_str());
    EXPECT_EQ(std::string(engine().GetValReason()), std::string(49, 'r'));
}

KESTRANE_ON_EACH_DATABASE(Figures);

class Transfers : public TransferTest {};

// The receiver's gain is a row in Inventory and not a change of the holding, which is why Bell's
// holding still reads 5.00 while Ames's drops from 10.00 to 7.50.
TEST_P(Transfers, FromAHoldingTheReceiverGainsARowAndTheHoldingFalls) {
    desk.answer(IDYES);
    prepare(item(ames_, amesHolding_, -1), item(bell_, bellHolding_, -1), "2.50");
    EXPECT_TRUE(engine().Transfer());
    EXPECT_EQ(captions(), std::vector<std::string>{"Transfer Vitals"});
    EXPECT_DOUBLE_EQ(
        db().scalarDouble("select inventory from Inventory where Reason = 'ZVP(IT)' and watertypeuserID = " +
                          n(bellHolding_)),
        2.50);
    EXPECT_DOUBLE_EQ(db().scalarDouble("select watertransferinventory from waterInventoryTransfer where "
                                       "watertypeuserID = " +
                                       n(amesHolding_)),
                     2.50);
    EXPECT_DOUBLE_EQ(holdingAcreFt(amesHolding_), 7.50);
    EXPECT_DOUBLE_EQ(holdingAcreFt(bellHolding_), 5.00);
    EXPECT_TRUE(desk.sleeps().empty());
}

// The question names the holders; another desk renames one while it is up:
// Yes then transfers nothing and says so.
TEST_P(Transfers, AHolderRenamedWhileTheQuestionIsUpStopsTheTransfer) {
    prepare(item(ames_, amesHolding_, -1), item(bell_, bellHolding_, -1), "2.50");
    // Set before the call, because the question opens and closes inside Transfer.
    renameAmesWhileAsked();
    desk.answer(IDYES);
    EXPECT_FALSE(engine().Transfer());
    desk.whileShown(nullptr);
    // Both boxes carry the same caption: the first is the question and the second the refusal, so
    // the text is what tells them apart.
    ASSERT_EQ(captions(), (std::vector<std::string>{"Transfer Vitals", "Transfer Vitals"}));
    EXPECT_EQ(desk.boxes()[1].text, kHoldersChanged);
    EXPECT_EQ(transferRows(), 0);
    EXPECT_EQ(receivingRows(), 0);
    EXPECT_DOUBLE_EQ(holdingAcreFt(amesHolding_), 10.00);
}

TEST_P(Transfers, FromALeaseTheLeaseFallsAndNoHoldingChanges) {
    // Holding -1 makes the lease the source. The record is passed in, so no question comes up.
    EXPECT_TRUE(engine().Transfer(prepare(item(cole_, -1, coleLease_), item(bell_, bellHolding_, -1), "2.50")));
    EXPECT_DOUBLE_EQ(leaseAcreFt(coleLease_), 1.50);
    EXPECT_DOUBLE_EQ(holdingAcreFt(amesHolding_), 10.00);
    EXPECT_DOUBLE_EQ(holdingAcreFt(bellHolding_), 5.00);
    EXPECT_TRUE(desk.boxes().empty());
}

TEST_P(Transfers, NothingIsAskedOrWrittenForNoAmountOrARefusal) {
    prepare(item(ames_, amesHolding_, -1), item(bell_, bellHolding_, -1), "0.0000");
    EXPECT_FALSE(engine().Transfer());
    EXPECT_TRUE(desk.boxes().empty());
    // The two sides set by prepare are still in the engine, so a new amount is enough to reach the
    // question.
    engine().SetValUoM("2.00");
    desk.answer(IDNO);
    EXPECT_FALSE(engine().Transfer());
    EXPECT_FALSE(engine().Transfer(nullptr));
    EXPECT_EQ(transferRows(), 0);
    EXPECT_EQ(receivingRows(), 0);
    EXPECT_DOUBLE_EQ(holdingAcreFt(amesHolding_), 10.00);
}

// Each statement of a transfer fails in turn: nothing of the transfer stays,
// the office is told, and only a failure of the transferor's own write names
// the transferor's inventory. Nothing waits on the clock.
TEST_P(Transfers, AFailureAtAnyStatementLeavesNoRowAndShowsTheAnomaly) {
    int failures = 0;
    bool sawTransferorWrite = false;
    for (long n = 1; n < 40; ++n) {
        SCOPED_TRACE("statement " + std::to_string(n));
        desk.clearBoxes();
        _InventoryTransfer* r = prepare(item(ames_, amesHolding_, -1), item(bell_, bellHolding_, -1), "2.50");
        // Armed only after prepare, so that the statement that fails is one of the transfer's. The
        // loop moves the failure one statement further each time until a transfer gets through.
        plat::db::faults::failStatement(n);
        const BOOL stored = engine().Transfer(r);
        const bool fired = plat::db::faults::fired();
        const std::string sql = plat::db::faults::firedSql();
        // Switched off before the checks, since they run queries of their own and a count not yet
        // used up would make one of those fail.
        plat::db::faults::off();
        if (!fired) {
            EXPECT_TRUE(stored);  // past the last statement: the transfer went through
            EXPECT_EQ(transferRows(), 1);
            EXPECT_DOUBLE_EQ(holdingAcreFt(amesHolding_), 7.50);
            break;
        }
        ++failures;
        EXPECT_FALSE(stored) << sql;
        EXPECT_EQ(transferRows(), 0) << sql;
        EXPECT_EQ(receivingRows(), 0) << sql;
        EXPECT_DOUBLE_EQ(holdingAcreFt(amesHolding_), 10.00) << sql;
        // The record must not keep the key of a row that was undone.
        EXPECT_EQ(r->waterinventorytransferID, -1);
        ASSERT_EQ(captions(), std::vector<std::string>{"Transfer anomaly"}) << sql;
        // The search is case-sensitive, so it depends on how the engine spells this statement.
        // Respelling it there would leave sawTransferorWrite false and fail the test at the end.
        const bool transferorWrite = sql.find("update waterTypeUser") != std::string::npos;
        sawTransferorWrite = sawTransferorWrite || transferorWrite;
        EXPECT_EQ(
            desk.boxes()[0].text.find("Problem is occurring with the Transferor's inventory") != std::string::npos,
            transferorWrite)
            << sql;
        EXPECT_NE(desk.boxes()[0].text.find("Please try your transfer again."), std::string::npos);
    }
    // Guards against a loop that ends early and proves little: several statements must have
    // failed, the transferor's update among them.
    EXPECT_GE(failures, 3);
    EXPECT_TRUE(sawTransferorWrite);
    EXPECT_TRUE(desk.sleeps().empty());
}

// An update that matches no row is not an error in SQL, so the missing holding has to be noticed
// without any statement failing.
TEST_P(Transfers, ATransferorWhoseRowIsGoneFailsTheTransfer) {
    exec("delete from WaterTypeUser where watertypeuserID = " + n(amesHolding_));
    EXPECT_FALSE(engine().Transfer(prepare(item(ames_, amesHolding_, -1), item(bell_, bellHolding_, -1), "2.50")));
    EXPECT_EQ(captions(), std::vector<std::string>{"Transfer anomaly"});
    EXPECT_EQ(transferRows(), 0);
    EXPECT_EQ(receivingRows(), 0);
}

// Sharing a fixture is not enough for gtest: Transfers is a suite of its own and needs its own
// instantiation, as Figures does.
KESTRANE_ON_EACH_DATABASE(Transfers);
