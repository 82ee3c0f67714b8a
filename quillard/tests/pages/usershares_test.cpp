// The "User Shares" page as a person uses it: a holder's holdings added,
// lowered, moved to another category and deleted against what orders,
// transfers and leases use; the extra inventories of a source type and
// category; and a page that stays disabled while an allocation is 0.
#include <functional>
#include <string>

#include "bookpagewatertypeuser.h"
#include "pagetest.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "quillard/quillard.h"
#include "testsupport/faults.h"

using namespace quillardtest;

namespace {

using Page = bookpageWaterTypeUser;
using Shown = std::vector<std::pair<std::string, std::string>>;

// The holder as the lists write him: last name, comma, first name.
const char kHolder[] = "Dale, Ann";
// The source list writes two blanks between source and type, while the list of holdings writes
// one; see holdingLine. The texts are matched as written, so the two can't be exchanged.
const char kSourceType[] = "North  Irrigation";

// Every test starts with two holders, one source type that gives 0.8 acre feet a share, and two
// categories, but no holdings. The figures in the tests rest on that 0.8: 10 shares are 8 acre
// feet.
class UserSharesPage : public PageTest {
protected:
    void SetUp() override {
        // Fixed before the base SetUp, so that whatever it starts already sees this day. The day
        // lies inside the year the leases run and before the June dates picked below.
        plat::clock::setFixed(plat::clock::localMillis(2026, 5, 12, 9, 30));
        PageTest::SetUp();
        if (IsSkipped()) return;
        District district = builder();
        dale = district.user("Dale", "Ann", std::nullopt);
        ford = district.user("Ford", "Bo", std::nullopt);
        const LONG north = district.source("North");
        const LONG irrigation = district.type("Irrigation", 0.8);
        sourceType = district.sourceType(north, irrigation, 0.8);
        upper = district.category("Upper", "UP");
        lower = district.category("Lower", "LO");
    }
    void TearDown() override {
        PageTest::TearDown();
        // Comes after the base TearDown, so the fixed day holds until the fixture is down, and
        // later tests get the real clock back. TearDown runs for a skipped test too.
        plat::clock::useReal();
    }

    static std::string n(long value) { return std::to_string(value); }
    // Shares and acre feet are given separately, so a test can store an inventory that doesn't
    // agree with the shares and see whether the page recomputes it.
    LONG holding(LONG user, double shares, double acreFt, LONG category) {
        return builder().holding(user, sourceType,
                                 {.shares = shares, .units = acreFt, .category = category, .action = "C"});
    }
    LONG order(LONG holding, double amount) {
        // The amount is in acre feet. Divided by the 0.8 it gives the shares used, so an order of
        // 2.4 takes 3 shares. The order draws on the holding alone; lease and inventory are -1.
        return builder().order(
            amount, "2026-05-01", "2026-05-03",
            {.holding = holding, .lease = -1, .inventory = -1, .sourceType = sourceType, .allocation = 0.8});
    }
    LONG lease(LONG holding, double shares, int valid) {
        // Always let to Ford, for the whole of 2026, so the fixed day falls within it. With valid
        // as 0 the lease is stored but uses none of the holding's shares.
        return builder().lease(holding, ford,
                               {.shares = shares,
                                .units = shares * 0.8,
                                .allocation = 0.8,
                                .start = "2026-01-01 00:00:00",
                                .end = "2026-12-31 23:59:59",
                                .valid = valid != 0,
                                .sourceType = sourceType,
                                .category = -1});
    }
    // What a holding sent out to another: the receiving row and the transfer.
    void transferOut(LONG holding, double amount) {
        // The receiving row names no holding at all; only the transfer row below ties the amount
        // to the holding that sent it.
        const LONG row = insert("Inventory", "inventoryID",
                                "grpID, watertypeuserID, waterleaseID, inventory, shareAllocation, Reason, "
                                "watersourcetypeID, waterShares",
                                "-1, -1, -1, " + std::to_string(amount) + ", 0.8, 'ZVP(IT)', -1, 0");
        exec(
            "insert into waterInventoryTransfer (watertypeuserID, waterleaseID, watertypeuserIDto, waterleaseIDto, "
            "inventoryID, watertransferinventory, shareAllocation) values (" +
            n(holding) + ", -1, -1, -1, " + n(row) + ", " + std::to_string(amount) + ", 0.8)");
    }

    // The page with the holder chosen as a clerk chooses him.
    Dialog holderChosen() {
        // Goes through the lookup by the first letters, so each test that starts here also has the
        // holder's holdings listed.
        Dialog p = page("User Shares");
        lookUpUser(p, Page::kUser, "Dal", kHolder);
        return p;
    }
    double shares(LONG holding) {
        return db().scalarDouble("select waterShares from WaterTypeUser where watertypeuserID = " + n(holding));
    }
    double acreFt(LONG holding) {
        return db().scalarDouble("select waterAcreFt from WaterTypeUser where watertypeuserID = " + n(holding));
    }
    // Takes the category's abbreviation, "UP", while the category field shows its name, "Upper".
    std::string holdingLine(const char* category) { return std::string("North Irrigation ") + category; }

    LONG dale = 0, ford = 0, sourceType = 0, upper = 0, lower = 0;
};

// A last name with a quote, typed into the focused list as a clerk types it,
// with or without the comma and a first name after it.
TEST_P(UserSharesPage, ALastNameWithAQuoteFindsItsHolder) {
    builder().user("O'Brien", "Pat", std::nullopt);
    // A second name with the same start, so the lookup has to go past the apostrophe to leave
    // O'Brien alone in the list.
    builder().user("O'Neil", "Ann", std::nullopt);
    Dialog p = page("User Shares");
    // The text is read as a last name, a comma and the start of a first name; the middle case has
    // the comma with nothing after it.
    for (const char* typed : {"O'Brien", "O'Brien,", "O'Brien, P"}) {
        SCOPED_TRACE(typed);
        p.type(Page::kUser, typed);
        // The focus stays in the list while it is refilled, so a clerk can go on typing.
        EXPECT_EQ(p.focus(), Page::kUser);
        p.choose(Page::kUser, "O'Brien, Pat");
        EXPECT_EQ(p.items(Page::kUser), (Items{"O'Brien, Pat"}));
        EXPECT_EQ(p.selected(Page::kUser), "O'Brien, Pat");
    }
}

TEST_P(UserSharesPage, AddingSharesStoresTheHoldingAndItsOriginalAllocation) {
    Dialog p = holderChosen();
    EXPECT_EQ(p.items(Page::kList), Items{});
    // Even Add is off while no source type is chosen; the choice below turns it on.
    EXPECT_EQ(buttons(p), (Buttons{false, false, false}));
    p.choose(Page::kSource, kSourceType);
    EXPECT_EQ(buttons(p), kNothingInHand);
    p.choose(Page::kCategory, "Upper");
    p.type(Page::kShares, "10");
    // Computed while typing, before anything is stored: 10 shares x 0.8 = 8.00.
    EXPECT_EQ(p.text(Page::kInventory), "8.00");
    p.click(kAdd);

    EXPECT_TRUE(desk.boxes().empty());
    const LONG added = id("select max(watertypeuserID) from WaterTypeUser");
    EXPECT_EQ(db().rows("select userID, watersourcetypeID, ActionCD, watersharecategoryID from WaterTypeUser"),
              (Rows{{n(dale), n(sourceType), "C", n(upper)}}));
    EXPECT_DOUBLE_EQ(shares(added), 10);
    EXPECT_DOUBLE_EQ(acreFt(added), 8);
    // Beside the holding, Add writes a row that records the allocation in force when the shares
    // were entered.
    EXPECT_EQ(db().rows("select watertypeuserID from watertypeuseroriginal"), (Rows{{n(added)}}));
    EXPECT_DOUBLE_EQ(db().scalarDouble("select shareAllocation from watertypeuseroriginal"), 0.8);
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500}));
    // The holder stays chosen with his holdings listed anew.
    EXPECT_EQ(p.text(Page::kUser), kHolder);
    EXPECT_EQ(p.items(Page::kList), Items{holdingLine("UP")});
    // The holder is kept but the source type isn't, so the buttons are off again until the next
    // choice.
    EXPECT_EQ(buttons(p), (Buttons{false, false, false}));
}

TEST_P(UserSharesPage, SharesThatAreNoNumberOrBelowNothingAreRefusedAndKept) {
    struct Case {
        const char* typed;
        const char* caption;
    };
    // "1,5" must not pass as 1. "-1" is a number, so it gets past the first check and fails the
    // second, against the lowest amount allowed.
    const Case cases[] = {
        {"1,5", "Missing entries"},
        {"", "Missing entries"},
        {"ten", "Missing entries"},
        {"-1", "Invalid Share Amount"},
    };
    Dialog p = holderChosen();
    p.choose(Page::kSource, kSourceType);
    for (const Case& c : cases) {
        // Each round must see only its own box, and the check after the loop relies on the last
        // round's box being the one for "-1".
        desk.clearBoxes();
        p.type(Page::kShares, c.typed).click(kAdd);
        ASSERT_EQ(desk.boxes().size(), 1u) << c.typed;
        EXPECT_EQ(desk.boxes()[0].caption, c.caption) << c.typed;
        EXPECT_EQ(p.text(Page::kShares), c.typed);
        EXPECT_EQ(buttons(p), kNothingInHand) << c.typed;
    }
    // Nothing uses a holding that isn't stored yet, so the lowest amount is 0.00.
    EXPECT_NE(desk.boxes()[0].text.find("minumum Share amount of : 0.00"), std::string::npos);
    EXPECT_EQ(db().count("WaterTypeUser"), 0);
    EXPECT_EQ(db().count("watertypeuseroriginal"), 0);
}

TEST_P(UserSharesPage, HoldingsOnCertificateInventoriesAreLeftOutAndASecondClickDeselects) {
    const LONG listed = holding(dale, 10, 8, upper);
    const LONG attached = holding(dale, 4, 3.2, lower);
    // The certificate inventory alone keeps this holding off the list; it belongs to Dale like the
    // other. Ford's holding below is left out because it is another holder's.
    builder().certificateInventory(District::CertificateRow{.holding = attached});
    holding(ford, 7, 5.6, upper);
    Dialog p = holderChosen();
    EXPECT_EQ(p.items(Page::kList), Items{holdingLine("UP")});

    p.select(Page::kList, holdingLine("UP"));
    EXPECT_EQ(p.text(Page::kShares), "10.00");
    EXPECT_EQ(p.text(Page::kInventory), "8.00");
    EXPECT_EQ(p.selected(Page::kSource), kSourceType);
    EXPECT_EQ(p.selected(Page::kCategory), "Upper");
    EXPECT_EQ(buttons(p), kRecordInHand);
    EXPECT_EQ(p.defaultButton(), kSave);

    // The same line once more takes the choice back: the fields are reset, but the holder's list
    // stays as it was.
    p.select(Page::kList, holdingLine("UP"));
    EXPECT_EQ(p.selectedIndex(Page::kList), -1);
    EXPECT_EQ(p.text(Page::kShares), "0.0");
    EXPECT_EQ(p.selected(Page::kSource), "");
    EXPECT_EQ(buttons(p), (Buttons{false, false, false}));
    EXPECT_EQ(p.items(Page::kList), Items{holdingLine("UP")});
    EXPECT_GT(listed, 0);
}

TEST_P(UserSharesPage, SharesNeverGoBelowWhatOrdersTransfersAndLeasesUse) {
    // The stored 3.2 agrees with the use added below: 10 shares less 3 ordered, 1 transferred and
    // 2 leased leave 4, and 4 x 0.8 = 3.2.
    const LONG h = holding(dale, 10, 3.2, upper);
    order(h, 2.4);        // 3 shares
    transferOut(h, 0.8);  // 1 share
    lease(h, 2, 1);
    lease(h, 5, 0);  // not valid: uses nothing
    Dialog p = holderChosen();
    p.select(Page::kList, holdingLine("UP"));

    // No: nothing is written.
    desk.answer(IDNO);
    // 7 would be allowed, so only the answer No keeps the 10 shares as they are.
    p.type(Page::kShares, "7").click(kSave);
    EXPECT_EQ(shown(desk.boxes()).at(0).first, "Extra-Inventory Out-Of-Sync");
    EXPECT_DOUBLE_EQ(shares(h), 10);
    EXPECT_EQ(db().count("watertypeuserhist"), 0);

    desk.clearBoxes();
    // Chosen anew because No put the holding down; choosing a line that is still selected would
    // deselect it and leave nothing to save.
    p.select(Page::kList, holdingLine("UP"));
    desk.answer(IDYES);
    p.type(Page::kShares, "5").click(kSave);
    ASSERT_EQ(desk.boxes().size(), 2u);
    EXPECT_EQ(desk.boxes()[1].caption, "Invalid Share Amount");
    // The minimum is the sum of the three uses, 3 + 1 + 2 = 6. Had the invalid lease counted, it
    // would be 11.
    EXPECT_EQ(desk.boxes()[1].text,
              "There is an existing Order Share usage and/or\nInventory Transfer against this inventory.\n\n"
              "Order Share Amount used : 3.00\nTransfer Share Amount used : 1.00\n\n"
              "There is an existing Leased Share usage.\n\nLeased Share Amount used : 2.00\n\n"
              "You must specify a minumum Share amount of : 6.00");
    EXPECT_DOUBLE_EQ(shares(h), 10);
    EXPECT_EQ(db().count("watertypeuserhist"), 0);
    // The entry stays to be mended.
    EXPECT_EQ(p.text(Page::kShares), "5");

    desk.clearBoxes();
    desk.answer(IDYES);
    // No new choice of the line here, as the refusal kept the holding in hand. Exactly the minimum
    // is accepted.
    p.type(Page::kShares, "6").click(kSave);
    EXPECT_EQ(desk.boxes().size(), 1u);
    EXPECT_DOUBLE_EQ(shares(h), 6);
    // All 6 remaining shares are in use, so (6 - 3 - 1 - 2) x 0.8 leaves no inventory.
    EXPECT_DOUBLE_EQ(acreFt(h), 0);
    // One row for three clicks on Save: only the one that went through is recorded, and it keeps
    // the shares from before the change.
    EXPECT_EQ(db().count("watertypeuserhist"), 1);
    EXPECT_DOUBLE_EQ(db().scalarDouble("select waterShares from watertypeuserhist"), 10);
}

TEST_P(UserSharesPage, SavingTheSameSharesAsksNothingAndRecomputesTheInventory) {
    // 99 is wrong on purpose: only a fresh computation can bring the stored figure to 6.4.
    const LONG h = holding(dale, 10, 99, upper);
    lease(h, 2, 1);
    Dialog p = holderChosen();
    p.select(Page::kList, holdingLine("UP")).click(kSave);
    // The question asked in the test above comes with changed shares; here the shares are the
    // same, so no answer is prepared.
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_DOUBLE_EQ(acreFt(h), 6.4);  // (10 - 2) x 0.8
}

TEST_P(UserSharesPage, ACategoryCarriedElsewhereCannotChange) {
    struct Case {
        const char* what;
        std::function<void(LONG)> make;
        const char* line;
    };
    // Each case adds one kind of use and the line by which the message must name it.
    const Case cases[] = {
        {"orders", [&](LONG h) { order(h, 2.4); }, "* Water Order\n"},
        {"a valid lease", [&](LONG h) { lease(h, 2, 1); }, "* Water Lease\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared in every round, so the use added by one case can't be what blocks the next.
        // Orders and leases go before the holdings they name.
        exec("delete from WaterOrder");
        exec("delete from WaterLease");
        exec("delete from WaterTypeUser");
        const LONG h = holding(dale, 10, 8, upper);
        c.make(h);
        desk.clearBoxes();
        Dialog p = holderChosen();
        p.select(Page::kList, holdingLine("UP"));
        p.choose(Page::kCategory, "Lower").click(kSave);
        ASSERT_EQ(desk.boxes().size(), 1u);
        EXPECT_EQ(desk.boxes()[0].caption, "Update failed");
        // rfind from position 0 tests the beginning only: it gives 0 when the text starts with
        // this line and npos otherwise.
        EXPECT_EQ(desk.boxes()[0].text.rfind("You are attempting to change a Share Category.\n", 0), 0u);
        EXPECT_NE(desk.boxes()[0].text.find(c.line), std::string::npos);
        EXPECT_EQ(db().rows("select watersharecategoryID from WaterTypeUser"), (Rows{{n(upper)}}));
        EXPECT_EQ(db().count("watertypeuserhist"), 0);
        // Leaves the page, so the next round opens it anew and doesn't work on the holding this
        // round leaves behind.
        page("User");
    }
}

TEST_P(UserSharesPage, AFreeHoldingMovesToAnotherCategory) {
    holding(dale, 10, 8, upper);
    Dialog p = holderChosen();
    p.select(Page::kList, holdingLine("UP"));
    p.choose(Page::kCategory, "Lower").click(kSave);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().rows("select watersharecategoryID, ActionCD from WaterTypeUser"), (Rows{{n(lower), "C"}}));
    // The list is filled again after the Save and shows the new abbreviation.
    EXPECT_EQ(p.items(Page::kList), Items{holdingLine("LO")});
}

TEST_P(UserSharesPage, DeleteRefusesAHoldingInUseAndTakesAFreeOneWhole) {
    const LONG used = holding(dale, 10, 8, upper);
    // A single order is enough to hold the row, however small against its 8 acre feet.
    order(used, 1);
    const LONG free = holding(dale, 4, 3.2, lower);
    // The rows that belong to the free holding have to go with it, or they would name a holding
    // that no longer exists.
    exec("insert into watertypeuseroriginal (watertypeuserID, shareAllocation) values (" + n(free) + ", 0.8)");
    exec("insert into Certificate (watertypeuserID, name) values (" + n(free) + ", 'R-1')");
    Dialog p = holderChosen();

    p.select(Page::kList, holdingLine("UP")).click(kDelete);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "User's Water Exists in other tables");
    EXPECT_EQ(db().count("WaterTypeUser"), 2);

    desk.clearBoxes();
    p.select(Page::kList, holdingLine("LO")).click(kDelete);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().rows("select watertypeuserID from WaterTypeUser"), (Rows{{n(used)}}));
    EXPECT_EQ(db().count("watertypeuseroriginal"), 0);
    EXPECT_EQ(db().count("Certificate"), 0);
    // The holding's last state is kept in the history, marked D. The refused Delete of the other
    // one leaves no row there.
    EXPECT_EQ(db().rows("select watertypeuserID, ActionCD from watertypeuserhist"), (Rows{{n(free), "D"}}));
    EXPECT_EQ(p.items(Page::kList), Items{holdingLine("UP")});
}

// A Delete that fails anywhere says so under "Delete failed" and leaves
// every row as it was; one that ran is whole.
TEST_P(UserSharesPage, ADeleteThatFailsSaysSoAndChangesNothing) {
    // Makes each statement of a Delete fail in turn and compares the whole database before and
    // after. The holding's id is kept, so that restore can put the same row back under the same
    // id.
    const LONG free = holding(dale, 4, 3.2, lower);
    const std::string holdingRow = n(free) + ", " + n(dale) + ", " + n(sourceType) + ", 4, 3.2, 'C', " + n(lower);
    // The holding with its original row and certificate, again after a run that deleted it.
    auto restore = [&] {
        // After a round that failed cleanly the rows are still there and are used again; they are
        // rebuilt only when the last round deleted them.
        if (db().count("WaterTypeUser") > 0) return;
        exec(
            "insert into WaterTypeUser (watertypeuserID, userID, watersourcetypeID, waterShares, waterAcreFt, "
            "ActionCD, watersharecategoryID) values (" +
            holdingRow + ")");
        // The check for a finished Delete wants exactly one history row, so the one from the round
        // before has to go.
        exec("delete from watertypeuserhist");
        exec("insert into watertypeuseroriginal (watertypeuserID, shareAllocation) values (" + n(free) + ", 0.8)");
        exec("insert into Certificate (watertypeuserID, name) values (" + n(free) + ", 'R-1')");
    };
    // Removes the bare holding, so that the first restore builds it together with its original row
    // and certificate.
    exec("delete from WaterTypeUser");
    int failures = 0;
    bool finished = false;
    // Round 1 fails the first statement, round 2 the second, and so on until a Delete ends before
    // its count is reached. The limit of 200 only keeps the loop from running on forever.
    for (long point = 1; point < 200 && !finished; ++point) {
        restore();
        SCOPED_TRACE(point);
        // Taken after restore and before the page is used, so any row the failed Delete leaves
        // changed shows as a difference.
        const auto before = testsupport::everyRow(db());
        Dialog p = holderChosen();
        // A failed Delete may leave the line selected, and choosing it again would deselect it;
        // Reset makes each round start alike.
        p.click(kReset).select(Page::kList, holdingLine("LO"));
        desk.clearBoxes();
        // Set right before the click, so that the statements which fill the page aren't the ones
        // counted.
        plat::db::faults::failStatement(point);
        p.click(kDelete);
        const bool fired = plat::db::faults::fired();
        // Both results are read before off() ends the faults, and off() comes before the checks,
        // whose own queries mustn't fail.
        const std::string sql = plat::db::faults::firedSql();
        plat::db::faults::off();
        finished = !fired;
        const bool deleted = db().count("WaterTypeUser") == 0 && db().count("watertypeuseroriginal") == 0 &&
                             db().count("Certificate") == 0 && db().count("watertypeuserhist") == 1;
        const bool untouched = testsupport::everyRow(db()) == before;
        // Either outcome is allowed but nothing between them, such as a holding gone with its
        // certificate left.
        EXPECT_TRUE(deleted || untouched) << "failing " << sql;
        // A fault can also strike after the Delete is complete. Then the rows are gone for good,
        // and the "Delete failed" message isn't asked for.
        if (!fired || !untouched) continue;
        ++failures;
        ASSERT_EQ(desk.boxes().size(), 1u) << "failing " << sql;
        EXPECT_EQ(desk.boxes()[0].caption, "Delete failed") << "failing " << sql;
    }
    // Shows that the loop ended with a Delete no fault reached, not at the limit; the count below
    // makes sure that some rounds did fail.
    EXPECT_TRUE(finished);
    EXPECT_GT(failures, 0);
    // These are the boxes of the last round, which ran without a fault.
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().count("WaterTypeUser"), 0);
}

// ---- extra inventories

class ExtraInventories : public UserSharesPage {
protected:
    void SetUp() override {
        UserSharesPage::SetUp();
        if (IsSkipped()) return;
        // Two holdings of the same source type and category, one of them partly leased: an extra
        // inventory for the pair makes two rows without leases and three with them.
        daleHolding = holding(dale, 10, 8, upper);
        fordHolding = holding(ford, 5, 4, upper);
        daleLease = lease(daleHolding, 2, 1);
    }
    void pick(Dialog& p, int button, int month, int day) {
        p.click(button);
        // The selector is looked up after the click has returned, so it needs no handler set
        // beforehand, unlike "Select User".
        Dialog picker = desk.find("Select a Date");
        picker.pickDate(kCalendar, 2026, month, day);
        picker.click(IDOK);
        // Handles the messages still waiting, so the date has reached the page before a test reads
        // it.
        desk.pump();
    }
    // An extra inventory entered as a clerk enters it, Add not yet clicked.
    Dialog entered(const char* allocation, const char* reason) {
        Dialog p = page("User Shares");
        p.choose(Page::kExtraSource, kPair);
        p.type(Page::kExtraAllocation, allocation);
        pick(p, Page::kExtraPickStart, 6, 1);
        pick(p, Page::kExtraPickEnd, 6, 30);
        p.type(Page::kExtraReason, reason);
        return p;
    }
    Rows groupRows() {
        // Ordered by id, so the rows of the holdings come in the order they were written and ahead
        // of any lease's.
        return db().rows(
            "select watertypeuserID, waterleaseID, strt_dt, end_dt, Reason from Inventory order by inventoryID");
    }

    static constexpr int kCalendar = 1032;
    // Names source, type and category together; an extra inventory goes to every holding that
    // shares all three.
    static constexpr const char* kPair = "North Irrigation UP";
    LONG daleHolding = 0, fordHolding = 0, daleLease = 0;
};

TEST_P(ExtraInventories, AddedForEveryHoldingOfThePairWithAndWithoutLeases) {
    Dialog p = entered("1.5", "Wet spring");
    EXPECT_EQ(p.text(Page::kExtraStart), "06-01-26");
    EXPECT_EQ(p.text(Page::kExtraEnd), "06-30-26");
    EXPECT_NE(p.text(Page::kExtraUoMPerShare), "0.0");
    // The box starts checked, so it has to be cleared here to leave Dale's lease out.
    p.setChecked(Page::kExtraLeases, false);
    desk.answer(IDYES);
    p.click(Page::kExtraAdd);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "New Inventory");
    // The start is the first second of its day and the end the last of its own, so both days
    // picked are included.
    const std::string june = "2026-06-01 00:00:00", end = "2026-06-30 23:59:59";
    // A row belongs either to a holding or to a lease, and the other column is -1.
    EXPECT_EQ(groupRows(),
              (Rows{{n(daleHolding), "-1", june, end, "Wet spring"}, {n(fordHolding), "-1", june, end, "Wet spring"}}));
    // The group's fields are reset and the list and reasons filled anew.
    EXPECT_EQ(p.text(Page::kExtraAllocation), "0.0");
    EXPECT_EQ(p.text(Page::kExtraStart), "");
    EXPECT_TRUE(p.checked(Page::kExtraLeases));
    // The list shows one line for the whole group, not one for each of its two rows.
    EXPECT_EQ(p.items(Page::kExtraList).size(), 1u);
    EXPECT_EQ(p.items(Page::kExtraReason), Items{"Wet spring"});

    desk.clearBoxes();
    p.choose(Page::kExtraSource, kPair);
    p.type(Page::kExtraAllocation, "1.5");
    pick(p, Page::kExtraPickStart, 7, 1);
    // Start and end on the same day are accepted, as the times still span the whole day.
    pick(p, Page::kExtraPickEnd, 7, 1);  // one day
    // The apostrophe and the semicolon must be stored as plain text and not be read as part of the
    // SQL.
    p.type(Page::kExtraReason, "O'Neill; flood");
    desk.answer(IDYES);
    p.click(Page::kExtraAdd);
    EXPECT_EQ(db().rows("select watertypeuserID, waterleaseID, Reason from Inventory where strt_dt = "
                        "'2026-07-01 00:00:00' order by inventoryID"),
              (Rows{{n(daleHolding), "-1", "O'Neill; flood"},
                    {n(fordHolding), "-1", "O'Neill; flood"},
                    {"-1", n(daleLease), "O'Neill; flood"}}));
    EXPECT_EQ(p.items(Page::kExtraList).size(), 2u);
}

TEST_P(ExtraInventories, AdjustedAndDeletedOnlyWhileNoOrderDrawsOnIt) {
    Dialog p = entered("1.5", "Wet spring");
    desk.answer(IDYES);
    p.click(Page::kExtraAdd);
    // Two holdings and one lease; stops the test here if the group isn't complete.
    ASSERT_EQ(db().count("Inventory"), 3);
    const std::string line = p.items(Page::kExtraList).at(0);

    p.select(Page::kExtraList, line);
    EXPECT_EQ(p.text(Page::kExtraAllocation), "1.50");
    EXPECT_EQ(p.text(Page::kExtraStart), "06-01-26");
    EXPECT_EQ(p.selected(Page::kExtraSource), kPair);
    // Whether leases take part is settled when the group is added and can't be altered afterwards.
    EXPECT_FALSE(p.enabled(Page::kExtraLeases));
    EXPECT_EQ((Buttons{p.enabled(Page::kExtraAdd), p.enabled(Page::kExtraSave), p.enabled(Page::kExtraDelete)}),
              kRecordInHand);
    p.type(Page::kExtraAllocation, "2");
    desk.answer(IDYES);
    p.click(Page::kExtraSave);
    // Lowest and highest together show that all three rows were changed, not just one.
    EXPECT_DOUBLE_EQ(db().scalarDouble("select min(shareAllocation) from Inventory"), 2.0);
    EXPECT_DOUBLE_EQ(db().scalarDouble("select max(shareAllocation) from Inventory"), 2.0);

    // An order drawn on it: Save refuses and resets, Delete refuses and keeps.
    const LONG row = id("select min(inventoryID) from Inventory");
    // The order names only one of the three rows, yet it has to block the whole group.
    exec("insert into WaterOrder (userID, waterOrder, waterleaseID, inventoryID) values (-1, 1, -1, " + n(row) + ")");
    desk.clearBoxes();
    p.select(Page::kExtraList, p.items(Page::kExtraList).at(0));
    p.type(Page::kExtraAllocation, "3");
    desk.answer(IDYES);
    p.click(Page::kExtraSave);
    // The first box is the question answered with Yes, the second the refusal, so the orders are
    // looked for only after the clerk has confirmed.
    ASSERT_EQ(desk.boxes().size(), 2u);
    EXPECT_EQ(desk.boxes()[1].caption, "Orders Exist");
    EXPECT_EQ(p.text(Page::kExtraAllocation), "0.0");
    EXPECT_DOUBLE_EQ(db().scalarDouble("select max(shareAllocation) from Inventory"), 2.0);

    desk.clearBoxes();
    // Needed because the refused Save reset the group's fields and put the line down.
    p.select(Page::kExtraList, p.items(Page::kExtraList).at(0));
    desk.answer(IDYES);
    p.click(Page::kExtraDelete);
    ASSERT_EQ(desk.boxes().size(), 2u);
    EXPECT_EQ(desk.boxes()[1].caption, "Orders Exist");
    EXPECT_EQ(p.text(Page::kExtraAllocation), "2.00");
    EXPECT_EQ(db().count("Inventory"), 3);

    exec("delete from WaterOrder");
    desk.clearBoxes();
    desk.answer(IDYES);
    // Clicked without choosing the line again: the refused Delete kept it in hand.
    p.click(Page::kExtraDelete);
    EXPECT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(db().count("Inventory"), 0);
    EXPECT_EQ(p.items(Page::kExtraList), Items{});
}

TEST_P(ExtraInventories, WhatAnAddRefuses) {
    struct Case {
        const char* what;
        const char* allocation;
        int startDay;  // of June; 0: not picked
        int endDay;
        std::vector<std::string> captions;
    };
    const Case cases[] = {
        {"a zero allocation", "0", 1, 30, {"Invalid Share Allocation"}},
        {"a negative allocation", "-1", 1, 30, {"Invalid Share Allocation"}},
        {"two decimal points", "1.2.3", 1, 30, {"Invalid Share Allocation"}},
        {"a comma", "1,5", 1, 30, {"Invalid Share Allocation"}},
        {"no start", "1.5", 0, 30, {"Invalid Start Date"}},
        // The end kept since Reset is today, before the start.
        {"no end", "1.5", 1, 0, {"Invalid End Date", "Invalid Date Range"}},
        {"an end the day before", "1.5", 10, 9, {"Invalid Date Range"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dialog p = page("User Shares");
        // The page keeps its state from one case to the next, so without this a date not picked
        // would be the one from the case before.
        p.click(Page::kExtraReset);
        p.choose(Page::kExtraSource, kPair);
        p.type(Page::kExtraAllocation, c.allocation);
        if (c.startDay) pick(p, Page::kExtraPickStart, 6, c.startDay);
        if (c.endDay) pick(p, Page::kExtraPickEnd, 6, c.endDay);
        p.type(Page::kExtraReason, "Wet spring");
        // Clears what came up while the entries were made, so that the boxes counted below come
        // from Add alone.
        desk.clearBoxes();
        desk.answer(IDYES);
        p.click(Page::kExtraAdd);
        std::vector<std::string> captions;
        // Starts at 1 because box 0 is the question that Add asks first.
        for (size_t i = 1; i < desk.boxes().size(); ++i) captions.push_back(desk.boxes()[i].caption);
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(p.text(Page::kExtraAllocation), c.allocation);
    }
    EXPECT_EQ(db().count("Inventory"), 0);
}

TEST_P(ExtraInventories, ACancelledDateSelectorChangesNothing) {
    Dialog p = entered("1.5", "Wet spring");
    p.click(Page::kExtraPickStart);
    Dialog picker = desk.find("Select a Date");
    // 15 August is after the end on 30 June, so taking it despite Cancel would change the start
    // and make the range invalid too.
    picker.pickDate(kCalendar, 2026, 8, 15);
    picker.click(IDCANCEL);
    desk.pump();
    EXPECT_EQ(p.text(Page::kExtraStart), "06-01-26");
    desk.answer(IDYES);
    p.click(Page::kExtraAdd);
    // A single distinct start shows that each row of the group kept the date picked first.
    EXPECT_EQ(db().rows("select distinct strt_dt from Inventory"), (Rows{{"2026-06-01 00:00:00"}}));
}

TEST_P(ExtraInventories, AddWithoutAPairChosenIsRefused) {
    Dialog p = entered("1.5", "Wet spring");
    // The typed text replaces the pair that entered() chose, leaving a text that is no entry of
    // the list; all other entries remain valid.
    p.type(Page::kExtraSource, "North");  // typed, not chosen
    desk.clearBoxes();
    desk.answer(IDYES);
    p.click(Page::kExtraAdd);
    ASSERT_EQ(desk.boxes().size(), 2u);
    EXPECT_EQ(desk.boxes()[1].caption, "Invalid Water Source Type");
    EXPECT_EQ(db().count("Inventory"), 0);
}

// ---- the page as a whole

TEST_P(UserSharesPage, AWaterTypeWithoutAnAllocationLeavesThePageDisabled) {
    // Changed before the page is opened, because the check is made on opening.
    exec("update WaterType set shareAllocation = 0");
    Dialog p = page("User Shares");
    ASSERT_FALSE(desk.boxes().empty());
    EXPECT_EQ(desk.boxes()[0].caption, "WARNING");
    EXPECT_FALSE(IsWindowEnabled(p.hwnd()));

    exec("update WaterType set shareAllocation = 0.8");
    // The page has to be left and opened again: mending the allocation doesn't enable a page
    // already shown.
    page("User");
    p = page("User Shares");
    EXPECT_TRUE(IsWindowEnabled(p.hwnd()));
}

TEST_P(UserSharesPage, UserStatsOpensTheHoldersOrderStatistics) {
    // The holder has a holding but no orders, and the statistics must have lines all the same.
    holding(dale, 10, 8, upper);
    Dialog p = holderChosen();
    p.click(Page::kUserStats);
    EXPECT_FALSE(desk.find("Stats for : Dale, Ann").items(1134).empty());
}

class ReadOnlyUserSharesPage : public UserSharesPage {
protected:
    void SetUp() override {
        // Set before the base SetUp, since the book and its pages are set up there and have to
        // know it by then.
        readOnly_ = true;
        UserSharesPage::SetUp();
    }
};

TEST_P(ReadOnlyUserSharesPage, HidesEveryWriteButton) {
    Dialog p = page("User Shares");
    // The casts give all the ids one type, without which the list in braces has no common element
    // type.
    for (int id : {kAdd, kSave, kDelete, static_cast<int>(Page::kSystemReset), static_cast<int>(Page::kExtraAdd),
                   static_cast<int>(Page::kExtraSave), static_cast<int>(Page::kExtraDelete)})
        EXPECT_FALSE(p.visible(id)) << id;
    // Stays visible because it only shows figures and writes nothing.
    EXPECT_TRUE(p.visible(Page::kUserStats));
}

}  // namespace

// Each fixture is a suite of its own and needs its own line. The derived ones take over the setup
// and the helpers, but not the tests of UserSharesPage.
KESTRANE_ON_EACH_DATABASE(UserSharesPage);
KESTRANE_ON_EACH_DATABASE(ExtraInventories);
KESTRANE_ON_EACH_DATABASE(ReadOnlyUserSharesPage);
