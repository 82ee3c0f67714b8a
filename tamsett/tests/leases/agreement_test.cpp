// The Lease Agreement page as the clerk uses it after choosing the parties
// (and the period, or a lease) on the Leases page: the figures the typed
// shares make, Add, Save and Delete with the holding kept in step, their
// refusals, and what the page shows.
#include "leasetest.h"
#include "brastow/brastowapp.h"
#include "platform/dbconnection.h"
#include "platform/ui.h"
#include "bookpagecontract.h"
#include "testsupport/faults.h"
#include "testsupport/otherdesk.h"

using namespace leasetest;
using C = bookpageContract;

namespace {

// Short names for controls of the Leases page; those of the Lease Agreement page are reached
// through C.
constexpr int kLeasor = bookpageLease::kLeasor, kLeasee = bookpageLease::kLeasee, kList = bookpageLease::kList,
              kStart = bookpageLease::kStartCalendar, kEnd = bookpageLease::kEndCalendar;

}  // namespace

// Each test stores its holdings and leases first, chooses parties or a lease on the Leases page,
// and then acts on the Lease Agreement page, which works on that choice. The result is checked on
// both pages, in the lease and holding rows and partly in the process log. Rows stored after the
// choice would not be in what the pages have already read.
class Agreement : public LeaseTest {
protected:
    void SetUp() override {
        LeaseTest::SetUp();
        // A skip in the base only leaves the base's SetUp, so the seeding must be stopped here
        // too.
        if (IsSkipped()) return;
        holder = user("Holt");
        lessee = user("Lamb");
        // At 0.5 acre-feet per share, 40 shares are worth 20.00; the figures in the tests below
        // rest on this.
        halfAcre = sourceType(0.5);
    }
    // The two parties chosen on the Leases page.
    Dialog chooseParties() {
        Dialog leases = book->page("Leases");
        // The name is chosen from the entries the Find button brings in, so typing, finding and
        // choosing have to stay in this order.
        leases.type(kLeasor, "Holt").click(bookpageLease::kFindLeasor).choose(kLeasor, "Holt, Ann");
        leases.type(kLeasee, "Lamb").click(bookpageLease::kFindLeasee).choose(kLeasee, "Lamb, Ann");
        return leases;
    }
    // A stored lease chosen by its id on the Leases page.
    Dialog chooseLease(LONG id) {
        Dialog leases = book->page("Leases");
        // Finds a lease whatever its period, so it also reaches leases outside the week shown in
        // the list.
        leases.type(bookpageLease::kLeaseID, n(id)).click(bookpageLease::kFindLease);
        return leases;
    }
    // The lease of the week chosen from the Leases list.
    Dialog chooseListed() {
        Dialog leases = book->page("Leases");
        // Takes the first row, so a test using this keeps a single lease in the week of January 4.
        leases.pickDate(kStart, 2026, 1, 4).selectAt(kList, 0);
        return leases;
    }
    Dialog agreement() { return book->page("Lease Agreement"); }
    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        for (const auto& box : desk.boxes()) out.push_back(box.caption);
        return out;
    }
    double leaseShares(LONG id) {
        return db().scalarDouble("select waterShares from WaterLease where waterleaseID = " + n(id));
    }
    // The shares put in at once, as a paste does (typing goes key by key,
    // and each key's figure is checked on its own).
    static void putShares(Dialog& page, const std::string& text) {
        SetWindowText(page.control(C::kShares), text.c_str());
    }
    LONG holder = 0, lessee = 0, halfAcre = 0;
};

TEST_P(Agreement, ANewLeaseInTheWeekTakesItsAcreFeetFromTheHolding) {
    const LONG h = holding(holder, halfAcre, 200, 100.0);
    Dialog leases = chooseParties();
    Dialog page = agreement();
    EXPECT_TRUE(page.enabled(C::kAdd));
    EXPECT_FALSE(page.enabled(C::kSave));
    EXPECT_EQ(page.text(C::kLeaseID), "None");
    page.selectAt(C::kHoldings, 0);
    EXPECT_EQ(page.text(C::kLeasorInventory), "100.00");
    EXPECT_EQ(page.text(C::kLeaseAllocation), "0.50");
    page.type(C::kShares, "40");
    // 40 shares at 0.5 are 20.00, and 100.00 - 20.00 leaves 80.00 before anything is stored.
    EXPECT_EQ(page.text(C::kLeaseInventory), "20.00");
    EXPECT_EQ(page.text(C::kLeasorInventory), "80.00");

    desk.answer(IDYES);
    page.click(C::kAdd);
    ASSERT_EQ(captions(), std::vector<std::string>{"Extra-Inventory Out-Of-Sync"});
    const LONG l = last("WaterLease", "waterleaseID");
    ASSERT_GT(l, 0);
    EXPECT_EQ(leaseRow(l).action, "C");
    EXPECT_TRUE(leaseRow(l).valid);
    EXPECT_DOUBLE_EQ(leaseRow(l).acreFt, 20.0);
    EXPECT_DOUBLE_EQ(leaseShares(l), 40.0);
    EXPECT_DOUBLE_EQ(holdingAcreFt(h), 80.0);
    EXPECT_EQ(holdingAction(h), "Lse");
    // The list on the Leases page shows the new lease without that page being opened again.
    EXPECT_EQ(leases.items(kList).size(), 1u);
    // The page now shows the stored lease.
    EXPECT_EQ(page.text(C::kLeaseID), n(l));
    // Still 80.00: once the lease is stored, its shares must not be taken from the holding a
    // second time.
    EXPECT_EQ(page.text(C::kLeasorInventory), "80.00");
    const std::string frame = logFrame("PROCESS CONTRACT ADD");
    EXPECT_NE(frame.find("Adding Lease for Primary User ID : " + n(h)), std::string::npos) << frame;
    EXPECT_NE(frame.find("New Inventory : 80.00"), std::string::npos) << frame;
    // An add logs only the new balance, unlike a delete, which logs the original one before it.
    EXPECT_EQ(frame.find("Original Inventory : "), std::string::npos) << frame;
}

TEST_P(Agreement, ALeaseForNextMonthLeavesTheHoldingAndNeedsItsAcreFeetLater) {
    const LONG h = holding(holder, halfAcre, 200, 100.0);
    Dialog leases = chooseParties();
    // With the period outside the current week the lease's worth is still worked out, but the
    // holding is not reduced.
    leases.pickDate(kStart, 2026, 2, 1).pickDate(kEnd, 2026, 2, 7);
    Dialog page = agreement();
    page.selectAt(C::kHoldings, 0).type(C::kShares, "40");
    EXPECT_EQ(page.text(C::kLeaseInventory), "20.00");
    EXPECT_EQ(page.text(C::kLeasorInventory), "100.00");
    desk.answer(IDYES);
    page.click(C::kAdd);
    const LONG l = last("WaterLease", "waterleaseID");
    // The lease is stored as not valid and with no acre-feet, so the holding keeps its full 100.0.
    EXPECT_FALSE(leaseRow(l).valid);
    EXPECT_DOUBLE_EQ(leaseRow(l).acreFt, 0.0);
    EXPECT_DOUBLE_EQ(holdingAcreFt(h), 100.0);

    // A holding of 10.0 cannot carry a lease worth 12.0 once it is valid.
    exec("update WaterTypeUser set waterAcreFt = 10.0, ActionCD = 'C' where watertypeuserID = " + n(h));
    // The reset makes the parties be chosen afresh, so that the page reads the holding's new
    // balance.
    book->page("Leases").click(bookpageLease::kReset);
    leases = chooseParties();
    leases.pickDate(kStart, 2026, 2, 1).pickDate(kEnd, 2026, 2, 7);
    page = agreement();
    // 24 shares at 0.5 are the 12.0 that a holding of 10.0 can't cover.
    page.selectAt(C::kHoldings, 0).type(C::kShares, "24");
    desk.clearBoxes();
    page.click(C::kAdd);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Negative Inventory Balance");
    EXPECT_NE(desk.boxes()[0].text.find("when the Lease becomes Valid."), std::string::npos);
    // The newest id is still that of the first lease, so the refused one was not inserted.
    EXPECT_EQ(last("WaterLease", "waterleaseID"), l);
    EXPECT_DOUBLE_EQ(holdingAcreFt(h), 10.0);
    // The update above put the action back to C, so finding C here shows that the refused add did
    // not write the holding.
    EXPECT_EQ(holdingAction(h), "C");
    // The process has its end line and the arrow cursor after the refusal.
    EXPECT_NE(logFrame("PROCESS CONTRACT ADD"), "<no frame>");
    EXPECT_EQ(desk.cursor(), 32512);  // the arrow
}

TEST_P(Agreement, TypedSharesShowWhatIsLeftAfterOrdersAndGoBackBelowThem) {
    const LONG h = holding(holder, halfAcre, 200, 80.0);
    // 40 shares are worth 20.00; with 15.00 ordered, 5 is what the lease has left.
    const LONG l = lease(h, lessee, 40, 5, 0.5, "2026-01-04 00:00:00", "2026-01-10 23:59:59", 1);
    order(l, 15.0, 0.5);
    chooseLease(l);
    Dialog page = agreement();
    EXPECT_EQ(page.text(C::kTotalOrder), "15.00");
    EXPECT_FALSE(page.enabled(C::kSource));
    EXPECT_TRUE(page.enabled(C::kSave));
    EXPECT_FALSE(page.enabled(C::kAdd));
    // 30 shares are worth 15.00, all of it ordered, so the lease shows 0.00. The 10 shares given
    // up return 5.00 to the holding: 80.00 + 5.00 = 85.00. Typed key by key, the "3" alone would
    // be worth 1.50 and fall below the orders.
    putShares(page, "30");
    EXPECT_EQ(page.text(C::kLeaseInventory), "0.00");
    EXPECT_EQ(page.text(C::kLeasorInventory), "85.00");
    putShares(page, "20");
    // 20 shares would be worth 10.00, less than the 15.00 ordered, so the box goes back to the
    // stored 40.00.
    EXPECT_EQ(page.text(C::kShares), "40.00");
}

TEST_P(Agreement, ASaveInTheWeekMovesOnlyTheChangeOfShares) {
    const LONG h = holding(holder, halfAcre, 200, 80.0);
    const LONG l = lease(h, lessee, 40, 20, 0.5, "2026-01-04 00:00:00", "2026-01-10 23:59:59", 1);
    chooseListed();
    Dialog page = agreement();
    page.type(C::kShares, "50");
    desk.answer(IDYES);
    page.click(C::kSave);
    // Only the 10 added shares move: 10 x 0.5 = 5.0, so the holding goes from 80.0 to 75.0 and the
    // lease from 20.0 to 25.0.
    EXPECT_DOUBLE_EQ(holdingAcreFt(h), 75.0);
    EXPECT_DOUBLE_EQ(leaseRow(l).acreFt, 25.0);
    EXPECT_DOUBLE_EQ(leaseShares(l), 50.0);
    // The stored row before the change went to the history.
    EXPECT_EQ(db().scalarLong("select count(*) from waterleasehist where waterleaseID = " + n(l)), 1);
    // Saving again without a change moves nothing.
    page.click(C::kSave);
    EXPECT_DOUBLE_EQ(holdingAcreFt(h), 75.0);
}

TEST_P(Agreement, ASaveOutOfTheWeekGivesTheInventoryBackOnceWhateverWasTriedBefore) {
    const LONG h = holding(holder, halfAcre, 200, 80.0);
    const LONG l = lease(h, lessee, 40, 20, 0.5, "2026-01-04 00:00:00", "2026-01-10 23:59:59", 1);
    Dialog leases = chooseListed();
    leases.pickDate(kStart, 2026, 2, 1).pickDate(kEnd, 2026, 2, 7);
    Dialog page = agreement();
    page.type(C::kShares, "30");
    // Two declined saves come first, because a give-back worked out in a declined try must not add
    // up with that of the save that goes through.
    desk.answers({IDNO, IDNO});
    page.click(C::kSave).click(C::kSave);
    EXPECT_DOUBLE_EQ(holdingAcreFt(h), 80.0);
    EXPECT_DOUBLE_EQ(leaseShares(l), 40.0);
    desk.answer(IDYES);
    page.click(C::kSave);
    // All 20.0 of the lease returns, 80.0 + 20.0 = 100.0, and not just the 5.0 for the 10 shares
    // given up, because the lease leaves the week.
    EXPECT_DOUBLE_EQ(holdingAcreFt(h), 100.0);
    EXPECT_DOUBLE_EQ(leaseShares(l), 30.0);
    // The lease holds nothing until it is activated in its period.
    EXPECT_FALSE(leaseRow(l).valid);
    EXPECT_DOUBLE_EQ(leaseRow(l).acreFt, 0.0);
    EXPECT_EQ(db().scalarText("select strt_dt from WaterLease where waterleaseID = " + n(l)).value_or("").substr(0, 10),
              "2026-02-01");
}

// Each statement of a Save and of a Delete made to fail in turn: the lease,
// its history and the holding change all together or not at all.
TEST_P(Agreement, AFailureAnywhereInASaveOrDeleteLeavesLeaseAndHoldingAsTheyWere) {
    const LONG h = holding(holder, halfAcre, 200, 80.0);
    const LONG l = lease(h, lessee, 40, 20, 0.5, "2026-01-04 00:00:00", "2026-01-10 23:59:59", 1);
    // Puts the rows back by SQL before each round. The lease is inserted with its old id, so l
    // stays good even after a round has deleted it.
    const auto restore = [&] {
        exec("delete from waterleasehist");
        exec("delete from WaterLease");
        exec(
            "insert into WaterLease (waterleaseID, watertypeuserID, userID, waterShares, waterAcreFt, "
            "shareAllocation, strt_dt, end_dt, updt_dt, bValid, ActionCD) values (" +
            n(l) + ", " + n(h) + ", " + n(lessee) +
            ", 40, 20, 0.5, '2026-01-04 00:00:00', '2026-01-10 23:59:59', '2025-12-01 08:00:00', 1, 'C')");
        exec("update WaterTypeUser set waterAcreFt = 80.0, ActionCD = 'C' where watertypeuserID = " + n(h));
    };
    // The state restore() made, field by field, with an empty history. A history copy left behind
    // by a failed save counts as a change.
    const auto untouched = [&] {
        return leaseRow(l).action == "C" && leaseRow(l).acreFt == 20.0 && leaseShares(l) == 40.0 &&
               holdingAcreFt(h) == 80.0 && holdingAction(h) == "C" &&
               db().scalarLong("select count(*) from waterleasehist") == 0;
    };
    const struct {
        const char* what;
        std::function<void()> act;
        std::function<bool()> done;
    } changes[] = {
        {"save",
         [&] {
             Dialog page = agreement();
             putShares(page, "50");
             page.click(C::kSave);
         },
         [&] { return leaseShares(l) == 50.0 && leaseRow(l).acreFt == 25.0 && holdingAcreFt(h) == 75.0; }},
        {"delete", [&] { agreement().click(C::kDelete); },
         [&] { return leaseRow(l).action == "<none>" && holdingAcreFt(h) == 100.0; }},
    };
    // A failed read may refuse before the question: every question is
    // answered Yes, every notice OK.
    plat::ui::headless().setBoxResponder([](const plat::ui::MessageBoxRequest& r) {
        const auto buttons = r.buttons();
        return std::find(buttons.begin(), buttons.end(), IDYES) != buttons.end() ? IDYES : buttons.front();
    });
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        int writesFailed = 0;
        bool finished = false;
        // Each round fails the next statement, and the first round in which nothing fired ends the
        // loop. The limit of 200 only keeps a loop that never gets there from running on.
        for (long point = 1; point < 200 && !finished; ++point) {
            restore();
            // The lease is chosen before the fault is armed, so reads of the Leases page are not
            // counted; those made when the agreement page opens are.
            chooseListed();
            desk.clearBoxes();
            plat::db::faults::failStatement(point);
            change.act();
            const bool fired = plat::db::faults::fired();
            const std::string sql = plat::db::faults::firedSql();
            // The faults go off before untouched() and done() read the database, or those reads
            // could fail instead.
            plat::db::faults::off();
            finished = !fired;
            const bool none = untouched(), all = change.done();
            // One of the two complete states must hold; a lease changed without its holding
            // matches neither.
            EXPECT_TRUE(none || all) << "failing " << sql;
            // rfind with position 0 matches only at the start of the text, so this asks whether
            // the failed statement was a write.
            const bool write = sql.rfind("update", 0) == 0 || sql.rfind("UPDATE", 0) == 0 ||
                               sql.rfind("insert", 0) == 0 || sql.rfind("INSERT", 0) == 0 ||
                               sql.rfind("delete", 0) == 0 || sql.rfind("DELETE", 0) == 0;
            // Failed reads are left out, since one may stop the change before anything is written
            // and so proves nothing about undoing writes.
            if (fired && write && none) ++writesFailed;
        }
        EXPECT_TRUE(finished);
        // The last round ran without a failure, so the change must now be complete.
        EXPECT_TRUE(change.done());
        // The lease's write, its history copy and the holding's write each failed once.
        EXPECT_GE(writesFailed, 3);
    }
}

TEST_P(Agreement, DeletingAValidLeaseGivesItsAcreFeetBackAndResetsBothPages) {
    const LONG h = holding(holder, halfAcre, 200, 80.0);
    // Inserted with a fixed id, so that the log text below can name lease 12.
    exec(
        "insert into WaterLease (waterleaseID, watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, "
        "strt_dt, end_dt, updt_dt, bValid, ActionCD) values (12, " +
        n(h) + ", " + n(lessee) +
        ", 40, 20.0, 0.5, '2026-01-04 00:00:00', '2026-01-10 23:59:59', '2025-12-01 08:00:00', 1, 'C')");
    Dialog leases = chooseListed();
    Dialog page = agreement();
    page.click(C::kDelete);
    EXPECT_EQ(leaseRow(12).action, "<none>");
    EXPECT_DOUBLE_EQ(holdingAcreFt(h), 100.0);
    EXPECT_TRUE(leases.items(kList).empty());
    // this-> is needed because the local Dialog page hides the fixture's method of the same name.
    EXPECT_EQ(this->page().current().waterleaseID, -1);
    EXPECT_EQ(page.text(C::kLeaseID), "None");
    const std::string frame = logFrame("PROCESS CONTRACT DELETE");
    const size_t deleting = frame.find("Deleting Lease ID : 12");
    const size_t adjusting = frame.find("Adjusting Inventory ( Lease ) for Primary User ID : " + n(h));
    const size_t original = frame.find("Original Inventory : 80.00");
    const size_t fresh = frame.find("New Inventory : 100.00");
    ASSERT_NE(deleting, std::string::npos) << frame;
    // npos is the largest size_t, so a missing line makes one of the comparisons fail. Only the
    // last position has nothing after it and needs its own test.
    EXPECT_TRUE(deleting < adjusting && adjusting < original && original < fresh && fresh != std::string::npos)
        << frame;
}

// Each refusal: the lease and the holding as they were, the box said why.
TEST_P(Agreement, RefusalsSayWhyAndChangeNothing) {
    const LONG h = holding(holder, halfAcre, 200, 80.0);
    // 100 shares are worth 50.0: 30 left on the lease and 20.0 for the order below.
    const LONG ordered = lease(h, lessee, 100, 30, 0.5, "2026-01-04 00:00:00", "2026-01-10 23:59:59", 1);
    order(ordered, 40.0, 1.0);  // 20.0 at today's allocation
    const LONG invalid = lease(h, lessee, 10, 0, 0.5, "2026-01-20 00:00:00", "2026-01-31 23:59:59", 0);
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> captions;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"a comma in the shares",
         [&] {
             chooseParties();
             // "12,5" must not be taken as 12; it counts as no valid number of shares.
             agreement().selectAt(C::kHoldings, 0).type(C::kShares, "12,5").click(C::kAdd);
         },
         {"Invalid Entry"},
         "Must set Shares greater than 0.0."},
        {"an end before the start",
         [&] {
             chooseParties().pickDate(kStart, 2026, 1, 8).pickDate(kEnd, 2026, 1, 6);
             // The question comes before the dates are checked, so it needs a Yes for the add to
             // get as far as the date refusal.
             desk.answer(IDYES);
             agreement().selectAt(C::kHoldings, 0).type(C::kShares, "4").click(C::kAdd);
         },
         {"Extra-Inventory Out-Of-Sync", "Invalid Dates"},
         "Must select End Date 'after' Start Date."},
        {"fewer shares than the orders need",
         [&] {
             chooseLease(ordered);
             desk.answer(IDYES);
             Dialog page = agreement();
             // 70 shares are worth 35.00, more than the 20.0 the order counts for at today's
             // allocation, so the box keeps the text. Save then sets the full 40.00 ordered
             // against 0.5 per share, which needs 80 shares, and refuses.
             putShares(page, "70");
             page.click(C::kSave);
         },
         {"Extra-Inventory Out-Of-Sync", "Lease Inventory/Orders Invalid"},
         "Total Orders : 40.00\nTotal Inventory Transfers : 0.00\n\nYou must specify a minimum greater than the\n"
         "Share Amount of : 80.00\n\n"},
        {"a lease not valid",
         [&] { chooseLease(invalid), agreement().click(C::kSave); },
         {"Invalid Lease"},
         "This is an invalid Lease.\n\nCannot continue."},
        {"a lease with an order",
         [&] { chooseLease(ordered), agreement().click(C::kDelete); },
         {"Lease Delete Error"},
         "Total Orders : 40.00\nInventory Transfers : 0.00\n\n"},
        {"an inactive certificate inventory",
         [&] {
             exec(
                 "insert into watercertificateinventory (watercertificateID, watertypeuserID, waterleaseID, bValid) "
                 "values (1, " +
                 n(h) + ", -1, 0)");
             chooseLease(ordered);
             agreement().click(C::kSave);
             // Removed within the case itself, so the inactive certificate can't refuse a case
             // added after this one.
             exec("delete from watercertificateinventory");
         },
         {"Invalid Lease"},
         "This is an invalid Lease or certificate inventory that went inactive.\n\nCannot continue."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the parties, dates and lease chosen by the case before, so each case starts from
        // an empty choice.
        book->page("Leases").click(bookpageLease::kReset);
        desk.clearBoxes();
        c.act();
        EXPECT_EQ(captions(), c.captions);
        if (!desk.boxes().empty()) {
            const std::string& text = desk.boxes().back().text;
            // Compares only the end of the last box's text. The min keeps the start position from
            // wrapping below zero when the box holds less text than expected.
            EXPECT_EQ(text.substr(text.size() - std::min(text.size(), c.text.size())), c.text);
        }
        // Both seeded leases are still there and no third was added.
        EXPECT_EQ(db().scalarLong("select count(*) from WaterLease"), 2);
        EXPECT_DOUBLE_EQ(holdingAcreFt(h), 80.0);
        EXPECT_DOUBLE_EQ(leaseShares(ordered), 100.0);
        EXPECT_EQ(desk.cursor(), 32512);  // the arrow
    }
}

// The refusal of a lease a certificate names is shown once the delete's unit
// has ended: another desk writes while the user reads it.
TEST_P(Agreement, ARefusedDeleteIsShownWhileAnotherDeskCanWrite) {
    const LONG h = holding(holder, halfAcre, 200, 80.0);
    const LONG named = lease(h, lessee, 40, 20.0, 0.5, "2026-01-04 00:00:00", "2026-01-10 23:59:59", 1);
    // This certificate row is what makes the delete refuse; the lease has no orders.
    exec("insert into watercertificate (waterleaseID) values (" + n(named) + ")");
    std::vector<std::string> written;
    desk.whileShown([&](const testsupport::Box& box) {
        // The caption is recorded only if the other connection's write succeeds while the box is
        // up. A box shown with the delete's unit still open would leave the list empty.
        if (testsupport::anotherDeskWrites(db().connectStr())) written.push_back(box.caption);
    });
    chooseLease(named);
    agreement().click(C::kDelete);
    // The hook refers to the local list, so it is removed before that list goes out of scope.
    desk.whileShown(nullptr);
    EXPECT_EQ(written, std::vector<std::string>{"Lease Exists in other tables"});
    // The refusal is the only box, and the other desk's write went through while it was shown.
    EXPECT_EQ(captions(), written);
    EXPECT_EQ(db().count("state", "name = 'Other desk'"), 1);
    EXPECT_EQ(db().scalarLong("select count(*) from WaterLease"), 1);
    EXPECT_DOUBLE_EQ(holdingAcreFt(h), 80.0);
}

TEST_P(Agreement, ShowsThePeriodAndOnAReadOnlyBookNoWritingButtons) {
    const LONG h = holding(holder, halfAcre, 200, 80.0);
    const LONG l = lease(h, lessee, 10, 5, 0.5, "2008-03-01 00:00:00", "2008-03-07 23:59:59", 1);
    // The lease lies in 2008, far from the week listed, so it is reached by its id.
    chooseLease(l);
    Dialog page = agreement();
    EXPECT_EQ(page.text(C::kDates), "Saturday, March 01, 2008  to  Friday, March 07, 2008");
    for (int id : {C::kAdd, C::kDelete, C::kSave, C::kReset}) EXPECT_TRUE(page.visible(id)) << id;
    // Called directly on a book opened for writing, so the same page is seen with and without its
    // writing buttons.
    book->book().m_pPageContract->bookpageButtonProcessReadOnly();
    for (int id : {C::kAdd, C::kDelete, C::kSave}) EXPECT_FALSE(page.visible(id)) << id;
    EXPECT_TRUE(page.visible(C::kReset));
}

TEST_P(Agreement, WithoutBothPartiesThePageIsDisabled) {
    // A holding exists, so the 0.0 shown below comes from no leasor being chosen and not from a
    // lack of inventory.
    holding(holder, halfAcre, 200, 80.0);
    Dialog page = agreement();
    EXPECT_FALSE(IsWindowEnabled(page.hwnd()));
    EXPECT_EQ(page.text(C::kLeaseID), "None");
    EXPECT_EQ(page.text(C::kLeasorInventory), "0.0");
}

KESTRANE_ON_EACH_DATABASE(Agreement);

// Checks the arithmetic alone, without page or database. In the week the holding moves by the
// change in shares times 0.5; outside it the holding stays. The lease is its shares times 0.5 less
// orders and transfers: 40 x 0.5 - 5 - 2.5 = 12.5. It may come out negative, as 20 x 0.5 - 15 =
// -5, and is returned that way.
TEST(AgreementFigures, SharesMoveTheHoldingOnlyInTheWeekAndTheLeaseLosesItsOrders) {
    using tamsett::agreement::shareFigures;
    const struct {
        double holding, stored, shares, orders, transfers;
        bool inWeek;
        double expectHolding, expectLease;
    } cases[] = {
        {100, 0, 40, 0, 0, true, 80, 20},                                   // new lease in the week
        {100, 0, 40, 0, 0, false, 100, 20},                                 // next month
        {80, 40, 30, 15, 0, true, 85, 0},                                   // fewer shares, orders keep the rest
        {80, 40, 20, 15, 0, true, 90, -5},                                  // worth less than its orders
        {80, 40, 40, 5, 2.5, true, 80, 12.5}, {0, 0, 0, 0, 0, true, 0, 0},  // shares of 0
    };
    for (const auto& c : cases) {
        const auto f = shareFigures(c.holding, c.stored, c.shares, 0.5, c.orders, c.transfers, c.inWeek, 2);
        EXPECT_DOUBLE_EQ(f.holding, c.expectHolding) << c.shares;
        EXPECT_DOUBLE_EQ(f.lease, c.expectLease) << c.shares;
    }
}
