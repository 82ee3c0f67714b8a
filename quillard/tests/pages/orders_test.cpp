// The "Order" page as a clerk uses it: a user's sources, an order typed over
// the water week and added, the checks that refuse an order, an order loaded
// from the list, changed and deleted, and the water it takes and gives back.
// The clock stands on Wednesday 2026-01-07: the current water week (from
// Sunday) is 01-04 to 01-10.
#include "allocationdata.h"
#include "bookpageorder.h"
#include "orderlist.h"
#include "pagetest.h"
#include "quillard/orderlistitem.h"
#include "quillard/quillard.h"
#include "testsupport/faults.h"

using namespace quillardtest;

namespace {

using O = bookpageOrder;
using Shown = std::vector<std::pair<std::string, std::string>>;

// The refusal test compares this whole, line breaks included, with the box that an order beyond
// its holding meets, so a change of wording or of a break in the page has to be made here too.
const char* const kExceedingText =
    "Exceeding available Inventory.\n\nA new Order cannot exceed the Inventory.\nAn existing Order cannot exceed "
    "the initial\nOrder Total, plus Inventory, and must fall\nwithin the appropriate Date Range.\n\nPlease "
    "re-adjust the UoM/Day Order amount and/or Date Range.";

// Each test starts from one holding of Smith's at its full worth: 40 shares at 2.5 are 100 units.
// Jones has no holding until a test gives him one. The ids are read back from the database and
// kept in the members, so the tests never count on a particular number.
class OrderPage : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        // A skip raised in the base class returns from that function alone, so this one has to
        // look for it before it goes on to the database.
        if (IsSkipped()) return;
        AllocationData data(db());
        data.user("Smith");
        data.user("Jones");
        smith = id("select userID from users where nameL = 'Smith'");
        jones = id("select userID from users where nameL = 'Jones'");
        const LONG canal = data.source("North Canal");
        irrigation = data.type("Irrigation", 2.5);
        sourceType = data.sourceType(canal, irrigation, 2.5);
        exec("insert into WaterShareCategory (name, abbrv) values ('Primary', 'PR')");
        // The highest id is taken for the row just inserted. That holds while ids rise and nothing
        // else inserts in between; the gate below and storedOrder rely on the same.
        category = id("select max(watersharecategoryID) from WaterShareCategory");
        holding = data.holding(smith, sourceType, 40, 100);
        // Without a where clause this reaches every holding there is at this point. A holding that
        // a test adds later does not get its category from here.
        exec("update WaterTypeUser set watersharecategoryID = " + s(category));
        exec("insert into WaterGate (name) values ('North Gate')");
        gate = id("select max(watergateID) from WaterGate");
        exec("insert into WaterGateUser (watergateID, userID) values (" + s(gate) + ", " + s(smith) + ")");
    }

    static std::string s(LONG v) { return std::to_string(v); }
    bookpageOrder& order() { return *dynamic_cast<bookpageOrder*>(book().m_pPageOrder); }
    Dialog orderPage() { return page("Order"); }
    void chooseSmith(Dialog& p) { lookUpUser(p, O::kUser, "Smith", "Smith, Ann"); }
    // Smith's holding of the fixture, by its entry's item data.
    void chooseHolding(Dialog& p) {
        // Some tests give Smith more holdings, so the place in the list is not relied on. When no
        // entry carries the id nothing is selected, and the test fails at its later checks.
        const Entries offered = entries(O::kHolding);
        for (size_t i = 0; i < offered.size(); ++i)
            if (offered[i].second == holding) p.selectAt(O::kHolding, static_cast<int>(i));
    }
    // This is the stored figure. O::kLeft is the page's own, which already moves while an amount
    // is typed and nothing has been saved.
    double units(LONG h) { return AllocationData(db()).holdingUnits(h); }
    // The orders' ids and texts, their amounts apart (a whole double reads "70.0" or "70").
    Rows orders() {
        return db().rows(
            "select userID, strt_dt, end_dt, watergateID, waterleaseID, ActionCD from WaterOrder "
            "order by waterorderID");
    }
    // There is no where clause, so use it while the table holds a single order.
    double amount(const char* column = "waterOrder") {
        return db().scalarDouble(std::string("select ") + column + " from WaterOrder");
    }
    // An order stored as the page would have made it.
    LONG storedOrder(LONG on, double total, const std::string& start, const std::string& end, double allocation) {
        // Writes the order's row and nothing else: the holding is not debited. A test that needs
        // order and holding to add up sets waterAcreFt itself, such as 70 left beside an order of
        // 30. The allocation is the one the order was made at and may differ from the type's
        // present one. The end is the last second of its day, so that the day counts whole, and -1
        // stands for no gate, no lease and no inventory.
        exec(
            "insert into WaterOrder (userID, watersourcetypeID, waterOrder, strt_dt, end_dt, shareAllocation, "
            "updt_dt, watergateID, waterleaseID, ActionCD, watersharecategoryID, inventoryID) values (" +
            s(on) + ", " + s(sourceType) + ", " + std::to_string(total) + ", '" + start + " 00:00:00', '" + end +
            " 23:59:59', " + std::to_string(allocation) + ", '2026-01-01 08:00:00', -1, -1, 'C', " + s(category) +
            ", -1)");
        return id("select max(waterorderID) from WaterOrder");
    }
    std::string text(const Dialog& p, int id) { return p.text(id); }

    LONG smith = 0, jones = 0, irrigation = 0, sourceType = 0, category = 0, holding = 0, gate = 0;
};

}  // namespace

TEST_P(OrderPage, ChoosingAUserOffersHisValidHoldingsCurrentLeasesAndGates) {
    AllocationData data(db());
    // With the fixture's holding this makes three states of a certificate: none at all, one with
    // bValid 0 and one with bValid 1. The holding with bValid 0 is the one kept off the list;
    // having no certificate does not bar a holding.
    const LONG invalid = data.holding(smith, sourceType, 5, 10);
    const LONG certified = data.holding(smith, sourceType, 6, 12);
    data.holding(smith, sourceType, 0, 0);  // no shares: never offered
    exec("insert into watercertificateinventory (watertypeuserID, bValid) values (" + s(invalid) + ", 0), (" +
         s(certified) + ", 1)");
    // Leases Smith holds: one ended yesterday, one ends today, one not valid.
    const LONG jonesHolding = data.holding(jones, sourceType, 20, 50);
    exec(
        "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, strt_dt, "
        "end_dt, bValid) values (" +
        s(jonesHolding) + ", " + s(smith) +
        ", 4, 10, 2.5, '2025-12-01 00:00:00', "
        "'2026-01-06 00:00:00', 1), (" +
        s(jonesHolding) + ", " + s(smith) +
        ", 4, 10, 2.5, '2025-12-01 00:00:00', "
        "'2026-01-07 00:00:00', 1), (" +
        s(jonesHolding) + ", " + s(smith) +
        ", 4, 10, 2.5, '2025-12-01 00:00:00', "
        "'2026-02-07 00:00:00', 0)");
    const LONG endsToday = id("select waterleaseID from WaterLease where end_dt = '2026-01-07 00:00:00'");

    Dialog p = orderPage();
    chooseSmith(p);
    std::vector<LONG_PTR> offered;
    for (const auto& [text, data] : entries(O::kHolding)) offered.push_back(data);
    std::sort(offered.begin(), offered.end());
    // The fixture's holding was inserted before the certified one and has the lower id, so the
    // sorted ids can be compared in this order, whatever order the page lists them in.
    EXPECT_EQ(offered, (std::vector<LONG_PTR>{holding, certified}));
    const Entries leases = entries(O::kLease);
    ASSERT_EQ(leases.size(), 1u);
    // A lease's end date counts as a whole day: stored as midnight at the start of the 7th, the
    // day the clock stands on, it still leaves the lease on offer.
    EXPECT_EQ(leases[0].second, endsToday);
    EXPECT_EQ(entries(O::kGate), (Entries{{"North Gate", gate}}));
    // The first flag is Add; the other two are Save and Delete, which go with an order loaded from
    // the list. A user without a source enables none of them.
    EXPECT_EQ(buttons(p), (Buttons{false, false, false}));

    // A holding chosen shows what is left on it and its category, and offers Add.
    chooseHolding(p);
    EXPECT_EQ(p.text(O::kLeft), "100.00");
    EXPECT_EQ(p.text(O::kCategory), "Primary");
    EXPECT_EQ(buttons(p), (Buttons{true, false, false}));
    EXPECT_EQ(p.defaultButton(), kAdd);
}

TEST_P(OrderPage, TenADayOverTheWaterWeekIsSavedAsSeventyAndDebitsTheHolding) {
    Dialog p = orderPage();
    chooseSmith(p);
    chooseHolding(p);
    p.choose(O::kGate, "North Gate");
    p.type(O::kPerDay, "10");
    EXPECT_EQ(p.text(O::kTotal), "70.00");
    // The figure runs ahead of the database: seven days at 10 are 70, and 100 less 70 is shown
    // before Add has written anything.
    EXPECT_EQ(p.text(O::kLeft), "30.00");
    p.click(kAdd);

    EXPECT_TRUE(desk.boxes().empty());
    // The userID column of WaterOrder holds the id of the holding, not that of the user. For an
    // order on a lease or an inventory it is -1.
    EXPECT_EQ(orders(), (Rows{{s(holding), "2026-01-04 00:00:00", "2026-01-10 23:59:59", s(gate), "-1", "C"}}));
    EXPECT_EQ(amount(), 70.0);
    EXPECT_EQ(amount("shareAllocation"), 2.5);
    EXPECT_EQ(units(holding), 30.0);
    EXPECT_EQ(db().rows("select ActionCD from WaterTypeUser"), (Rows{{"C"}}));
    // A new order leaves no history row. Changing or deleting an order writes one, as the later
    // tests show.
    EXPECT_EQ(db().count("waterorderhist"), 0);
    const std::string frame = logFrame(bookLogText(), "PROCESS WATER ORDER UPDATE");
    EXPECT_NE(frame.find("Adding Order for User ID : " + s(smith)), std::string::npos) << frame;
    EXPECT_NE(frame.find("New Order Amount : 70.00"), std::string::npos) << frame;
    EXPECT_NE(frame.find("New Water Order Date range : 01-04-26 - 01-10-26"), std::string::npos) << frame;

    const Items listed = p.items(O::kList);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].substr(0, 9), "01-04-26 ");
    EXPECT_NE(listed[0].find("Smith, Ann"), std::string::npos);
    EXPECT_NE(listed[0].find(" - North Gate"), std::string::npos);
    EXPECT_EQ(p.text(O::kCount), "1");
    EXPECT_EQ(p.text(O::kRangeTotal), "70.00");
    // The item data of a line is a pointer to its _OrderListItem, which other tests read the
    // order's id from, so it must not be null.
    EXPECT_EQ(entries(O::kList)[0].second == 0, false);
    // After an add the page offers nothing until a source or an order is chosen again, so a second
    // click cannot add the same order twice.
    EXPECT_EQ(buttons(p), (Buttons{false, false, false}));
    EXPECT_EQ(desk.sleeps(), Sleeps{1500});
}

TEST_P(OrderPage, AnOrderItsSourceCannotCarryIsRefusedAndWritesNothing) {
    AllocationData data(db());
    const LONG jonesHolding = data.holding(jones, sourceType, 20, 50);
    // Smith's lease of Jones's water runs from the 5th, inside the week but not from its start.
    exec(
        "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, strt_dt, "
        "end_dt, bValid) values (" +
        s(jonesHolding) + ", " + s(smith) + ", 4, 10, 2.5, '2026-01-05 00:00:00', '2026-03-01 00:00:00', 1)");
    struct Case {
        const char* what;
        bool lease;
        const char* perDay;
        Shown boxes;
    };
    // Ninety-nine zeros and a 5: with the last character unread the amount is 0 and is refused
    // like any other nothing. The string has a name because the table keeps a bare pointer into
    // it, which must stay valid for the whole loop.
    const std::string hundredth = std::string(99, '0') + "5";
    // Each case has one reason to be refused. 20 a day is 140 over the week against the 100 left.
    // 1 a day on the lease is 7 of its 10, so the amount would do, and it is the week's start on
    // the 4th, a day before the lease begins, that refuses it.
    const Case cases[] = {
        {"more than is left", false, "20", {{"Order Amount not available", kExceedingText}}},
        {"a lease order outside its lease",
         true,
         "1",
         {{"Invalid Date Range", "The current Lease does not fall within the\nspecified Date Range."}}},
        {"a comma", false, "1,5", {{"Missing entries", "Must select Water User, and UoM Order amount."}}},
        {"letters", false, "ten", {{"Missing entries", "Must select Water User, and UoM Order amount."}}},
        {"nothing a day", false, "0", {{"Missing entries", "Must select Water User, and UoM Order amount."}}},
        {"less than nothing", false, "-2", {{"Missing entries", "Must select Water User, and UoM Order amount."}}},
        // The field is read to 99 characters: the hundredth is not.
        {"five as the hundredth character",
         false,
         hundredth.c_str(),
         {{"Missing entries", "Must select Water User, and UoM Order amount."}}},
    };
    Dialog p = orderPage();
    // One page serves all the cases, so user and source are chosen anew in each. The boxes are
    // cleared after the typing and just before the click, so that what is compared comes from Add
    // alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chooseSmith(p);
        p.selectAt(c.lease ? O::kLease : O::kHolding, 0);
        p.type(O::kPerDay, c.perDay);
        desk.clearBoxes();
        p.click(kAdd);
        EXPECT_EQ(shown(desk.boxes()), c.boxes);
        EXPECT_EQ(db().count("WaterOrder"), 0);
        EXPECT_EQ(units(holding), 100.0);
        EXPECT_EQ(db().scalarDouble("select waterAcreFt from WaterLease"), 10.0);
        EXPECT_EQ(p.text(O::kPerDay), c.perDay) << "the entries stay for correction";
        // A refused order leaves its frame in the log as well: the refusal must not skip the
        // logging.
        EXPECT_NE(logFrame(bookLogText(), "PROCESS WATER ORDER UPDATE"), "<no frame>");
    }
    // 1.5 is an amount, and so is a one as the 99th character.
    p.type(O::kPerDay, "1.5");
    // The last case left Smith's holding chosen with its entries in place, so a new amount is
    // enough: 1.5 over seven days is the 10.5 found below.
    p.click(kAdd);
    EXPECT_EQ(db().count("WaterOrder"), 1);
    chooseSmith(p);
    p.selectAt(O::kHolding, 0);
    // Ninety-eight zeros and a 1 fill the 99 characters exactly, so the 1 is read. Over seven days
    // it makes the 7.0 that is checked as the smaller of the two orders.
    p.type(O::kPerDay, std::string(98, '0') + "1");
    p.click(kAdd);
    EXPECT_EQ(db().scalarDouble("select max(waterOrder) from WaterOrder"), 10.5);
    EXPECT_EQ(db().scalarDouble("select min(waterOrder) from WaterOrder"), 7.0);
}

// The order is 7 of the 100 left and inside the week, so the missing allocation is the one thing
// wrong with it. The box must name the source, since that is where the clerk has to put it right.
TEST_P(OrderPage, ASourceWithoutAnAllocationIsNamedInsteadOfWritingNothing) {
    exec("update WaterType set shareAllocation = 0");
    Dialog p = orderPage();
    chooseSmith(p);
    chooseHolding(p);
    p.type(O::kPerDay, "1");
    p.click(kAdd);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Share Allocation Required");
    EXPECT_NE(desk.boxes()[0].text.find("North Canal Irrigation"), std::string::npos) << desk.boxes()[0].text;
    EXPECT_EQ(db().count("WaterOrder"), 0);
    EXPECT_EQ(units(holding), 100.0);
}

TEST_P(OrderPage, TheInventoryShownFollowsTheAmountTyped) {
    exec("update WaterTypeUser set waterAcreFt = 10");
    Dialog p = orderPage();
    chooseSmith(p);
    chooseHolding(p);
    p.type(O::kPerDay, "1.5");
    EXPECT_EQ(p.text(O::kTotal), "10.50");
    // The figure is not stopped at zero while typing: 10 less 10.5 shows as it is, and the refusal
    // waits for Add.
    EXPECT_EQ(p.text(O::kLeft), "-0.50");

    // An order on view counts its own stored total as still there.
    storedOrder(holding, 7, "2026-01-04", "2026-01-10", 2.5);
    p.click(kReset);
    // The order was inserted behind the page's back, so the list does not have it yet. Two clicks
    // read the list again and leave the box as it was.
    p.click(O::kDateRange).click(O::kDateRange);  // the list again
    p.selectAt(O::kList, 0);
    p.type(O::kPerDay, "1.5");
    EXPECT_EQ(p.text(O::kTotal), "10.50");
    // The holding still has 10 because storedOrder debits nothing. The order's own 7 is added and
    // the new 10.5 taken off: 10 + 7 - 10.5 = 6.50. Without the 7 the clerk would see -0.50 for a
    // change that fits.
    EXPECT_EQ(p.text(O::kLeft), "6.50");
}

TEST_P(OrderPage, AnOrderLoadedShowsItsDailyAmountAndWhatIsLeftAtItsOwnAllocation) {
    // Made at 2.0; the source type is now at 1.5 with 30 left: 30 / 1.5 x 2.0.
    exec("update WaterType set shareAllocation = 1.5");
    exec("update WaterTypeUser set waterAcreFt = 30");
    storedOrder(holding, 25, "2026-01-01", "2026-01-10", 2.0);
    Dialog p = orderPage();
    ASSERT_EQ(p.items(O::kList).size(), 1u);
    p.selectAt(O::kList, 0);
    // The stored total is divided by the order's own days, not by those of the week: 25 over the
    // ten days from the 1st to the 10th.
    EXPECT_EQ(p.text(O::kPerDay), "2.50");
    EXPECT_EQ(p.text(O::kLeft), "40.00");
    EXPECT_EQ(p.text(O::kUser), "Smith, Ann");
    EXPECT_EQ(p.selected(O::kHolding).empty(), false);
    SYSTEMTIME start{}, end{};
    // The calendars are asked directly for their selected day. Loading must move both to the
    // order's dates, because the start here lies before the week the page opened on.
    SendMessage(order().startCalendar(), MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&start));
    SendMessage(order().endCalendar(), MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(std::make_tuple(start.wMonth, start.wDay, end.wMonth, end.wDay), std::make_tuple(1, 1, 1, 10));
    EXPECT_EQ(buttons(p), (Buttons{false, true, true}));
}

// The order begins on the 1st and the current week on the 4th, so water may already have run on it
// and Save asks first. No must leave the row alone. Yes must store the new amount, take the
// difference from the holding and put the former amount into the history.
TEST_P(OrderPage, ChangingAnOrderBegunBeforeTheWeekAsksAndKeepsItsHistory) {
    const LONG on = storedOrder(holding, 30, "2026-01-01", "2026-01-10", 2.5);
    exec("update WaterTypeUser set waterAcreFt = 70");
    Dialog p = orderPage();
    p.selectAt(O::kList, 0);
    p.type(O::kPerDay, "4");  // 40 over the 10 days: 10 more

    // The answer is set before the click because the box comes up while the click is being
    // handled.
    desk.answer(IDNO);
    p.click(kSave);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Invalid Order");
    EXPECT_EQ(desk.boxes()[0].text,
              "You are requesting to Change an Order\n dated : 01/01/26 to 01/10/26\nthat could have Flow on it.\n"
              "The current Water Week is \nfrom 01/04/26 to 01/10/26.\n\nAre you SURE you want to Change this Order ?");
    EXPECT_EQ(db().scalarDouble("select waterOrder from WaterOrder"), 30.0);
    EXPECT_EQ(buttons(p), (Buttons{false, true, true})) << "the order stays on view";

    desk.answer(IDYES);
    // No left the typed 4 in its field, so the same save is simply repeated. The order goes from
    // 30 to 40 and the holding is charged the difference of 10, not the whole 40: 70 becomes 60.
    p.click(kSave);
    EXPECT_EQ(db().scalarDouble("select waterOrder from WaterOrder"), 40.0);
    EXPECT_EQ(units(holding), 60.0);
    EXPECT_EQ(db().rows("select waterorderID from waterorderhist"), (Rows{{s(on)}}));
    EXPECT_EQ(db().scalarDouble("select waterOrder from waterorderhist"), 30.0);
    // The saved line moved to the end of the list with the same order.
    EXPECT_EQ(entries(O::kList).size(), 1u);
}

TEST_P(OrderPage, NoToDeletingAnOrderBegunBeforeTheWeekLeavesThePageAsItWas) {
    storedOrder(holding, 30, "2026-01-01", "2026-01-10", 2.5);
    exec("update WaterTypeUser set waterAcreFt = 70");
    Dialog p = orderPage();
    p.selectAt(O::kList, 0);
    desk.answer(IDNO);
    p.click(kDelete);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Invalid Order");
    // The 38 characters are the first line with its line break, enough to tell the Delete question
    // from the Change one, which has the same caption.
    EXPECT_EQ(desk.boxes()[0].text.substr(0, 38), "You are requesting to Delete an Order\n");
    EXPECT_EQ(db().count("WaterOrder"), 1);
    EXPECT_EQ(db().count("waterorderhist"), 0);
    EXPECT_EQ(units(holding), 70.0);
    EXPECT_EQ(buttons(p), (Buttons{false, true, true}));
    EXPECT_EQ(p.text(O::kPerDay), "3.00");
    EXPECT_EQ(p.selected(O::kList).empty(), false);
    // The order must be chosen again: Save asks nothing and writes nothing.
    desk.clearBoxes();
    p.type(O::kPerDay, "4");
    p.click(kSave);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().scalarDouble("select waterOrder from WaterOrder"), 30.0);
}

TEST_P(OrderPage, DeletingGivesTheWaterBackAtTodaysAllocation) {
    // 10.00 made at 0.5, the type now at 0.4: 20 shares' worth is 8.00 today.
    exec("update WaterType set shareAllocation = 0.4");
    // Emptied, the holding afterwards shows the credit alone: 10 / 0.5 x 0.4 = 8. Its 40 shares
    // are worth 16 at 0.4, so the cap on what goes back does not come into it.
    exec("update WaterTypeUser set waterAcreFt = 0");
    const LONG on = storedOrder(holding, 10, "2026-01-04", "2026-01-10", 0.5);
    Dialog p = orderPage();
    p.selectAt(O::kList, 0);
    p.click(kDelete);
    // The order begins on the first day of the current week, so there is no question about flow to
    // answer.
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().count("WaterOrder"), 0);
    EXPECT_EQ(units(holding), 8.0);
    EXPECT_EQ(db().rows("select waterorderID, ActionCD from waterorderhist"), (Rows{{s(on), "D"}}));
    EXPECT_TRUE(p.items(O::kList).empty());
    EXPECT_EQ(p.text(O::kCount), "0");
}

TEST_P(OrderPage, AGiveBackNeverRaisesAHoldingAboveItsSharesWorth) {
    // 10 shares at 2.5 hold at most 25: 8 back on 20 ends at 25.
    exec("update WaterTypeUser set waterShares = 10, waterAcreFt = 20");
    storedOrder(holding, 8, "2026-01-04", "2026-01-10", 2.5);
    Dialog p = orderPage();
    p.selectAt(O::kList, 0);
    p.click(kDelete);
    // Uncapped, 20 and 8 would make 28.
    EXPECT_EQ(units(holding), 25.0);

    // Without an allocation there is nothing to cap by: the amount goes back whole.
    exec("update WaterType set shareAllocation = 0");
    storedOrder(holding, 8, "2026-01-04", "2026-01-10", 2.5);
    p.click(O::kDateRange).click(O::kDateRange);
    p.selectAt(O::kList, 0);
    p.click(kDelete);
    // The holding stood at 25 after the first delete, and 8 more make 33. With an allocation of 0
    // the shares' worth would be 0 too, and a cap by it would take the clerk's water away; the log
    // records that none was applied.
    EXPECT_EQ(units(holding), 33.0);
    EXPECT_NE(bookLogText().find("not capped"), std::string::npos);
}

TEST_P(OrderPage, AnOrderOfNothingCanBeDeletedAndGivesNothingBack) {
    storedOrder(holding, 0, "2026-01-04", "2026-01-10", 2.5);
    Dialog p = orderPage();
    p.selectAt(O::kList, 0);
    p.click(kDelete);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().count("WaterOrder"), 0);
    EXPECT_EQ(units(holding), 100.0);
    // The unchanged 100 does not prove this by itself, since adding 0 would give the same figure.
    // A write would have stamped updt_dt, which is still null from the fixture.
    EXPECT_EQ(db().count("WaterTypeUser", "updt_dt is null"), 1) << "the holding row not written";
    EXPECT_TRUE(p.items(O::kList).empty());
}

TEST_P(OrderPage, AnOrderWithoutASourceIsRefusedAsAFailure) {
    Dialog p = orderPage();
    chooseSmith(p);
    p.type(O::kPerDay, "1");
    // Add stays disabled until a source is chosen, so the clerk cannot get here by clicking and
    // the update is called directly. The order of calls is open, start a new order, update, close;
    // the close is needed after a failure as well.
    ASSERT_EQ(d().OrderOpen(nullptr), 0);
    ASSERT_EQ(order().WaterOrderInitNew(p.hwnd()), 0);
    LONG made = -1;
    EXPECT_EQ(order().WaterOrderUpdate(p.hwnd(), -1, smith, -1, -1, -1, -1, TRUE, &made), E_FAIL);
    d().OrderClose();
    EXPECT_EQ(shown(desk.boxes()),
              (Shown{{"Missing Order Entries", "Missing Water Source, Lease, or Extra-Inventory."}}));
    // The caller's id is left as it was when nothing is saved.
    EXPECT_EQ(made, -1);
    EXPECT_EQ(db().count("WaterOrder"), 0);
    EXPECT_NE(logFrame(bookLogText(), "PROCESS WATER ORDER UPDATE"), "<no frame>");
}

TEST_P(OrderPage, ANameWithAnApostropheIsLookedUp) {
    exec("insert into users (nameL, nameF) values ('O''Brien', 'Pat')");
    Dialog p = orderPage();
    // The statement above doubles the quote for SQL, while the clerk types it once. Put unescaped
    // into a query, it would end the string early and the lookup would fail.
    lookUpUser(p, O::kUser, "O'Br", "O'Brien, Pat");
    EXPECT_EQ(p.text(O::kUser), "O'Brien, Pat");
    EXPECT_TRUE(desk.boxes().empty());
}

TEST_P(OrderPage, AnOrderSchedulesUseStaysWithItsWater) {
    const LONG on = storedOrder(holding, 10, "2026-01-04", "2026-01-10", 2.5);
    exec("insert into Schedule (waterorderID) values (" + s(on) + ")");
    Dialog p = orderPage();
    p.selectAt(O::kList, 0);
    p.click(kDelete);
    // Two boxes in this order: first the table that still refers to the order, then the failed
    // delete. The order starts with the current week, so no question about flow comes before them.
    EXPECT_EQ(shown(desk.boxes()),
              (Shown{{"Water Order Exists in other tables",
                      "* Schedule\nYou MUST delete the Water Order from the above listed tables first."},
                     {"Update failed", "Unable to delete Water Order."}}));
    EXPECT_EQ(db().count("WaterOrder"), 1);
    EXPECT_EQ(db().count("waterorderhist"), 0);
    EXPECT_EQ(units(holding), 100.0);
    EXPECT_EQ(p.items(O::kList).size(), 1u) << "the order stays listed";
}

TEST_P(OrderPage, AnOrderAndItsDebitAreOneUnitOfWork) {
    Dialog p = orderPage();
    chooseSmith(p);
    chooseHolding(p);
    p.type(O::kPerDay, "10");
    LONG made = -1;
    // The amount is no argument of WaterOrderUpdate but is read from the page, so it is typed
    // beforehand. However often the work is run, one order and one debit of 70 may remain: a
    // failed run that kept its row would raise the count, and one that kept its debit would leave
    // less than 30.
    const int points = testsupport::atEachFailurePoint(db(), [&] {
        if (d().OrderOpen(nullptr) == 0 && order().WaterOrderInitNew(p.hwnd()) == 0)
            order().WaterOrderUpdate(p.hwnd(), holding, smith, sourceType, -1, category, -1, TRUE, &made);
        // Outside the condition, so that a run which failed to open or to start the order is
        // closed too before the next one begins.
        d().OrderClose();
    });
    EXPECT_GT(points, 3);
    EXPECT_EQ(db().count("WaterOrder"), 1);
    EXPECT_EQ(made, id("select waterorderID from WaterOrder"));
    EXPECT_EQ(units(holding), 30.0);

    // Saved bigger: the difference, the history row and the row.
    p.type(O::kPerDay, "12");
    testsupport::atEachFailurePoint(db(), [&] {
        const std::string sql = "select * from WaterOrder where waterorderID = " + s(made);
        // Changing an order opens its own row and uses OrderEdit with FALSE, where a new one uses
        // WaterOrderInitNew with TRUE. 12 a day makes 84, which is 14 more than the 70 stored, and
        // the holding goes from 30 to 16.
        if (d().OrderOpen(sql.c_str()) == 0 && d().OrderEdit() == 0)
            order().WaterOrderUpdate(p.hwnd(), holding, smith, sourceType, -1, category, -1, FALSE, nullptr);
        d().OrderClose();
    });
    EXPECT_EQ(db().scalarDouble("select waterOrder from WaterOrder"), 84.0);
    EXPECT_EQ(units(holding), 16.0);
    EXPECT_EQ(db().count("waterorderhist"), 1);

    // The delete with its history row and its credit.
    testsupport::atEachFailurePoint(db(), [&] { order().WaterOrderDelete(p.hwnd(), made); });
    EXPECT_EQ(db().count("WaterOrder"), 0);
    EXPECT_EQ(units(holding), 100.0);
    // One row for the change and one for the delete: the runs that failed left no history behind,
    // and the add wrote none.
    EXPECT_EQ(db().rows("select ActionCD from waterorderhist order by waterorderhistID"), (Rows{{"C"}, {"D"}}));
}

TEST_P(OrderPage, AnExtraInventoryOrderTakesFromItsRowAndGivesBackOnDelete) {
    exec(
        "insert into Inventory (grpID, watertypeuserID, waterleaseID, inventory, strt_dt, end_dt, shareAllocation, "
        "Reason, watersourcetypeID, waterShares) values (7, " +
        s(holding) + ", -1, 50, '2026-01-01 00:00:00', '2026-01-31 23:59:59', 2.5, 'Drought', " + s(sourceType) +
        ", 20)");
    const LONG row = id("select inventoryID from Inventory");
    const auto left = [&] { return db().scalarDouble("select inventory from Inventory"); };
    Dialog p = orderPage();
    chooseSmith(p);
    ASSERT_EQ(p.items(O::kInventory), Items{"Drought   2.50   North Canal Irrigation PR"});
    p.selectAt(O::kInventory, 0);
    EXPECT_EQ(p.text(O::kLeft), "50.00");
    EXPECT_EQ(p.text(O::kCategory), "");
    EXPECT_EQ(p.selected(O::kHolding), "") << "one source at a time";

    p.type(O::kPerDay, "8");  // 56: more than the row has
    p.click(kAdd);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Order Amount not available");
    EXPECT_EQ(desk.boxes()[0].text.substr(0, 36), "Exceeding available Extra-Inventory.");
    p.type(O::kPerDay, "5");
    p.click(kAdd);
    // An order names one source and has -1 for the others. Here that is the inventory row,
    // although the row itself belongs to Smith's holding.
    EXPECT_EQ(db().rows("select userID, waterleaseID, inventoryID from WaterOrder"), (Rows{{"-1", "-1", s(row)}}));
    // The 5 a day over seven days is 35 of the row's 50.
    EXPECT_EQ(left(), 15.0);
    EXPECT_EQ(units(holding), 100.0) << "the holding itself is not touched";
    EXPECT_NE(p.items(O::kList).at(0).find("(I)Drought:" + s(row)), std::string::npos) << p.items(O::kList).at(0);

    p.selectAt(O::kList, 0);
    EXPECT_EQ(p.selected(O::kInventory), "Drought   2.50   North Canal Irrigation PR");
    EXPECT_EQ(p.text(O::kPerDay), "5.00");
    p.click(kDelete);
    EXPECT_EQ(db().count("WaterOrder"), 0);
    EXPECT_EQ(left(), 50.0);

    // An order outside the row's period.
    exec("update Inventory set strt_dt = '2026-01-05 00:00:00'");
    // The row now begins on the 5th and the week on the 4th. 1 a day is 7 of the 50, so the dates
    // alone can refuse the order.
    chooseSmith(p);
    p.selectAt(O::kInventory, 0);
    p.type(O::kPerDay, "1");
    desk.clearBoxes();
    p.click(kAdd);
    EXPECT_EQ(shown(desk.boxes()),
              (Shown{{"Invalid Date Range", "The current Inventory does not fall within the\nspecified Date Range."}}));
    EXPECT_EQ(db().count("WaterOrder"), 0);
}

// "All User Order" lists one holder's orders, found by the database: those of his
// holdings, of the leases he holds, of his extra inventories and of those of
// the leases he holds; none of anyone else's, whatever they draw on.
TEST_P(OrderPage, AllUserListsOneHoldersOrdersOfEveryKind) {
    AllocationData data(db());
    const LONG jonesHolding = data.holding(jones, sourceType, 20, 50);
    // Each lease runs on the other user's holding, so the owner of the water and the holder of the
    // lease are always different people. The user given to each lease below is the one its orders
    // count for.
    const LONG toSmith = data.lease(jonesHolding, 4, 10, 2.5);
    const LONG toJones = data.lease(holding, 4, 10, 2.5);
    exec("update WaterLease set userID = " + s(smith) + " where waterleaseID = " + s(toSmith));
    exec("update WaterLease set userID = " + s(jones) + " where waterleaseID = " + s(toJones));
    exec("insert into Inventory (watertypeuserID, waterleaseID, watersourcetypeID, Reason) values (" + s(holding) +
         ", -1, " + s(sourceType) + ", 'Drought'), (" + s(jonesHolding) + ", " + s(toSmith) + ", " + s(sourceType) +
         ", 'Flood'), (" + s(jonesHolding) + ", -1, " + s(sourceType) + ", 'Drought'), (" + s(holding) + ", " +
         s(toJones) + ", " + s(sourceType) + ", 'Flood')");
    // The four rows differ in their pair of holding and lease, so the pair finds exactly one. The
    // lease is passed as text, with "-1" for a row that belongs to no lease.
    const auto inventory = [&](const std::string& holdingOf, const std::string& lease) {
        return id("select inventoryID from Inventory where watertypeuserID = " + holdingOf +
                  " and waterleaseID = " + lease);
    };
    // Each order: on a holding, a lease or an inventory, and whether it is Smith's.
    const struct {
        LONG holding, lease, inventory;
        bool smiths;
    } orders[] = {{holding, -1, -1, true},
                  {jonesHolding, -1, -1, false},
                  {-1, toSmith, -1, true},
                  {-1, toJones, -1, false},
                  {-1, -1, inventory(s(holding), "-1"), true},
                  {-1, -1, inventory(s(jonesHolding), s(toSmith)), true},
                  {-1, -1, inventory(s(jonesHolding), "-1"), false},
                  {-1, -1, inventory(s(holding), s(toJones)), false}};
    std::vector<LONG> smiths;
    // Both users get an order of each kind, all dated the 5th, so neither the kind nor the date
    // can account for an order being listed or not. The ids of Smith's are gathered in rising
    // order, ready to compare with the sorted list.
    for (const auto& o : orders) {
        exec(
            "insert into WaterOrder (userID, watersourcetypeID, waterOrder, strt_dt, end_dt, shareAllocation, "
            "watergateID, waterleaseID, ActionCD, watersharecategoryID, inventoryID) values (" +
            s(o.holding) + ", " + s(sourceType) + ", 10, '2026-01-05 00:00:00', '2026-01-05 23:59:59', 2.5, -1, " +
            s(o.lease) + ", 'C', " + s(category) + ", " + s(o.inventory) + ")");
        if (o.smiths) smiths.push_back(id("select max(waterorderID) from WaterOrder"));
    }
    Dialog p = orderPage();
    chooseSmith(p);
    // The box is not shown on the page; its command lists as it would.
    CheckDlgButton(p.hwnd(), O::kAllUser, BST_CHECKED);
    // CheckDlgButton changes the mark without telling the dialog, so the click's notification is
    // sent by hand after it.
    SendMessage(p.hwnd(), WM_COMMAND, MAKEWPARAM(O::kAllUser, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(p.hwnd(), O::kAllUser)));
    std::vector<LONG> listed;
    for (const auto& [line, data] : entries(O::kList))
        listed.push_back(reinterpret_cast<const _OrderListItem*>(data)->waterorderID);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, smiths);
}

TEST_P(OrderPage, TheWaterWeekStartsOnTheChosenDayWhicheverItIs) {
    order();
    // The days count from 1 for Sunday, as CTime does. With the clock on Wednesday the 7th, a week
    // from Wednesday (4) starts that same day, while one from Thursday (5) reaches back to the
    // 1st. The setting is read at each call, so the loop needs no new page.
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE(day);
        QuillardApp.writeProfileString("WaterWeekDay", std::to_string(day).c_str());
        CTime start, end;
        EXPECT_EQ(order().WaterOrderGetCurrentWaterWeek(&start, &end), 0);
        EXPECT_EQ(start.GetDayOfWeek(), day);
        EXPECT_LE(start, CTime::GetCurrentTime());
        EXPECT_GT(end, CTime::GetCurrentTime());
        // The end is the last second of the seventh day, not the midnight after it, so two weeks
        // that follow each other never share a moment.
        EXPECT_EQ((end - start).GetTotalSeconds(), 7 * 86400 - 1);
        // An order from the week's first day has had no flow; one from the day before has.
        EXPECT_FALSE(order().WaterOrderDateHasFlow(start, start));
        EXPECT_TRUE(order().WaterOrderDateHasFlow(start - CTimeSpan(1, 0, 0, 0), start));
    }
    QuillardApp.writeProfileString("WaterWeekDay", "9");
    CTime start, end;
    order().WaterOrderGetCurrentWaterWeek(&start, &end);
    EXPECT_EQ(start.GetDayOfWeek(), 1) << "outside 1 to 7 reads as Sunday";

    Dialog p = orderPage();
    p.choose(O::kStartDay, "Wednesday");
    EXPECT_EQ(std::string(QuillardApp.getProfileString("WaterWeekDay", "")), "4");
}

TEST_P(OrderPage, TheUoMOrderListShowsTheOrdersAndLeadsBackToThem) {
    const LONG first = storedOrder(holding, 14, "2026-01-04", "2026-01-10", 2.5);
    const LONG second = storedOrder(holding, 21, "2026-01-05", "2026-01-10", 2.5);
    // storedOrder gives no gate, and without one the GateOrMeter column would have no name to
    // show.
    exec("update WaterOrder set watergateID = " + s(gate));
    Dialog p = orderPage();
    ASSERT_EQ(p.items(O::kList).size(), 2u);
    book().bookShow(TRUE);  // as the program shows it: the book takes the right clicks
    p.rightClick(O::kList);
    MfcControlSQLOrderList* grid = order().uomOrderList();
    ASSERT_NE(grid, nullptr);
    Dialog frame(grid->GetSafeHwnd());
    const Items columns = frame.columns(MfcControlSQL::kControlID);
    const Rows rows = frame.rows(MfcControlSQL::kControlID);
    ASSERT_GE(rows.size(), 2u);
    const auto column = [&](const std::string& name) {
        // A name that is not there gives columns.size(), which is no valid index. The check below
        // catches that for GateOrMeter before the rows are read with it.
        return static_cast<size_t>(std::find(columns.begin(), columns.end(), name) - columns.begin());
    };
    ASSERT_LT(column("GateOrMeter"), columns.size());
    EXPECT_EQ(rows[0][column("Name")], "Smith, Ann");
    EXPECT_NE(rows[0][column("Source")].find("North Canal Irrigation PR"), std::string::npos)
        << rows[0][column("Source")];
    EXPECT_EQ(rows[0][column("GateOrMeter")], "North Gate");

    // Save the first order: its line moves to the end of the order list.
    p.selectAt(O::kList, 0);
    p.click(kSave);
    EXPECT_EQ(reinterpret_cast<const _OrderListItem*>(entries(O::kList)[1].second)->waterorderID, first);
    // The grid's first row is still the first order; choosing it loads that order.
    p.rightClick(O::kList);
    frame.selectAt(MfcControlSQL::kControlID, 0);
    EXPECT_EQ(reinterpret_cast<const _OrderListItem*>(
                  SendDlgItemMessage(p.hwnd(), O::kList, LB_GETITEMDATA, p.selectedIndex(O::kList), 0))
                  ->waterorderID,
              first);
    EXPECT_NE(second, first);
    EXPECT_EQ(buttons(p), (Buttons{false, true, true}));

    // The book hidden closes it.
    book().bookShow(FALSE);
    // The grid goes with the hidden book, so neither the pointer nor the frame taken from it may
    // be used after this.
    EXPECT_EQ(order().uomOrderList(), nullptr);
}

KESTRANE_ON_EACH_DATABASE(OrderPage);
