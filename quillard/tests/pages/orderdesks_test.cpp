// Two desks changing the same order at once, each in its own process through
// the "Order" page: whatever the order holds, the holding has the rest, so
// every change a desk was told was saved is in the figures.
#include "allocationdata.h"
#include "bookpageorder.h"
#include "pagetest.h"
#include "testsupport/otherdesk.h"

using namespace quillardtest;

namespace {

using O = bookpageOrder;

constexpr int kChanges = 20;

// Loads the order from the list, types an amount a day and saves, kChanges
// times, the two amounts in turn: the saves that met no box.
int changeTheOrder(testsupport::TestDesktop& desk, Dialog p, const testsupport::Go& go, const char* first,
                   const char* second) {
    go();
    int acknowledged = 0;
    for (int i = 0; i < kChanges; ++i) {
        desk.clearBoxes();
        p.selectAt(O::kList, 0);
        p.type(O::kPerDay, i % 2 ? second : first);
        p.click(kSave);
        if (desk.boxes().empty()) ++acknowledged;
    }
    return acknowledged;
}

const testsupport::DeskJob otherDesk("change the order", [](const std::string& db, const testsupport::Go& go) {
    testsupport::TestDesktop desk;
    DataBook book(testsupport::TestDatabase::existing(db));
    return changeTheOrder(desk, book.page("Order"), go, "2", "6");
});

// Places Smith's order of 5 a day over the week through the Order page.
const testsupport::DeskJob placeAnOrder("place an order", [](const std::string& db, const testsupport::Go& go) {
    testsupport::TestDesktop desk;
    DataBook book(testsupport::TestDatabase::existing(db));
    Dialog p = book.page("Order");
    go();
    lookUpUser(p, O::kUser, "Smith", "Smith, Ann");
    p.selectAt(O::kHolding, 0);
    p.type(O::kPerDay, "5");
    p.click(kAdd);
    return static_cast<int>(desk.boxes().size());
});

// Starts as the program does: the lines of the Order page's list once what
// the start posted has run, its tab not chosen; -1 when it takes no input.
const testsupport::DeskJob startJob("start", [](const std::string& db, const testsupport::Go& go) {
    testsupport::TestDesktop desk;
    go();
    DataBook book(testsupport::TestDatabase::existing(db));
    const HWND hidden = dynamic_cast<bookpageOrder&>(*book.book().m_pPageOrder).window();
    if (!IsWindowEnabled(hidden)) return -1;
    return static_cast<int>(SendDlgItemMessage(hidden, O::kList, LB_GETCOUNT, 0, 0));
});

class OrderDesks : public PageTest {};

}  // namespace

TEST_P(OrderDesks, ChangesOfOneOrderFromTwoDesksKeepTheHoldingAndTheOrderWhole) {
    AllocationData data(db());
    data.user("Smith");
    const LONG smith = id("select userID from users where nameL = 'Smith'");
    const LONG type = data.type("Irrigation", 2.5);
    const LONG sourceType = data.sourceType(data.source("North Canal"), type, 2.5);
    const LONG holding = data.holding(smith, sourceType, 40, 72);  // 100 at most, 28 of it ordered
    exec(
        "insert into WaterOrder (userID, watersourcetypeID, waterOrder, strt_dt, end_dt, shareAllocation, updt_dt, "
        "watergateID, waterleaseID, ActionCD, watersharecategoryID, inventoryID) values (" +
        std::to_string(holding) + ", " + std::to_string(sourceType) +
        ", 28, '2026-01-04 00:00:00', '2026-01-10 23:59:59', 2.5, '2026-01-01 08:00:00', -1, -1, 'C', -1, -1)");

    testsupport::OtherDesk other("change the order", db().connectStr());
    ASSERT_TRUE(other.start());
    const int mine = changeTheOrder(
        desk, page("Order"), [] {}, "3", "5");
    const int theirs = other.result();
    EXPECT_EQ(mine, kChanges);
    EXPECT_EQ(theirs, kChanges);
    EXPECT_EQ(data.holdingUnits(holding) + db().scalarDouble("select waterOrder from WaterOrder"), 100.0);
    EXPECT_EQ(db().count("waterorderhist"), mine + theirs);
}

// The book read the week's orders as it opened; an order another desk
// placed since is listed when the clerk first turns to the page.
TEST_P(OrderDesks, TheFirstShowingListsAnOrderAnotherDeskPlacedAfterTheStart) {
    AllocationData data(db());
    data.user("Smith");
    const LONG smith = id("select userID from users where nameL = 'Smith'");
    data.holding(smith, data.sourceType(data.source("North Canal"), data.type("Irrigation", 2.5), 2.5), 40, 100);
    desk.pump();  // what the start posted

    testsupport::OtherDesk other("place an order", db().connectStr());
    ASSERT_TRUE(other.start());
    ASSERT_EQ(other.result(), 0) << "the other desk's order met a box";
    ASSERT_EQ(db().count("WaterOrder"), 1);

    Dialog p = page("Order");
    lookUpUser(p, O::kUser, "Smith", "Smith, Ann");
    const Items listed = p.items(O::kList);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_NE(listed[0].find("Smith, Ann"), std::string::npos) << listed[0];
    EXPECT_EQ(p.text(O::kCount), "1");
    EXPECT_EQ(p.text(O::kRangeTotal), "35.00");
}

// Out of view at start, the page reads no list then (its first showing
// reads it anyway) but takes input; the first showing lists the week.
TEST_P(OrderDesks, TheHiddenPageReadsItsListOnItsFirstShowingNotAtTheStart) {
    AllocationData data(db());
    data.user("Smith");
    const LONG smith = id("select userID from users where nameL = 'Smith'");
    const LONG holding =
        data.holding(smith, data.sourceType(data.source("North Canal"), data.type("Irrigation", 2.5), 2.5), 40, 100);
    builder().order(holding, 35, "2026-01-04", "2026-01-10");

    testsupport::OtherDesk starting("start", db().connectStr());
    ASSERT_TRUE(starting.start());
    EXPECT_EQ(starting.result(), 0) << "lines of the hidden page's list after the start (-1: it takes no input)";

    Dialog p = page("Order");
    const Items listed = p.items(O::kList);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_NE(listed[0].find("Smith, Ann"), std::string::npos) << listed[0];
    EXPECT_EQ(p.text(O::kCount), "1");
    EXPECT_EQ(p.text(O::kRangeTotal), "35.00");
}

KESTRANE_ON_EACH_DATABASE(OrderDesks);
