// The order statistics of a user, opened from the "Order" page, the "User"
// page and its "Select User" dialog: who the user is, what he can order
// from, and the total left for ordering.
#include <algorithm>
#include <string>

#include "bookpageorder.h"
#include "bookpageusers.h"
#include "pagetest.h"
#include "scheduledata.h"

using namespace quillardtest;

namespace {

using O = bookpageOrder;
// Control id of the list that holds the report in the statistics window.
constexpr int kStatsList = 1134;

// Compares whole lines, so the blanks and the form of the numbers have to match too; a line that
// merely contains the text does not count.
bool has(const Items& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Two users, of whom only Smith has a holding: 10 shares at an allocation of 0.5 with 3.25 left.
// Jones starts with nothing, so a test can give him a lease and see what that alone adds.
class OrderStats : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        if (IsSkipped()) return;
        // Only needed while the rows are written. The ids that the tests use are kept in the
        // fixture's own members.
        AllocationData data(db());
        data.user("Smith");
        data.user("Jones");
        smith = id("select userID from users where nameL = 'Smith'");
        jones = id("select userID from users where nameL = 'Jones'");
        const LONG canal = data.source("North Canal");
        const LONG irrigation = data.type("Irrigation", 0.5);
        sourceType = data.sourceType(canal, irrigation, 0.5);
        exec("insert into WaterShareCategory (name, abbrv) values ('Primary', 'PR')");
        category = id("select max(watersharecategoryID) from WaterShareCategory");
        holding = data.holding(smith, sourceType, 10, 3.25);
        // Sets the category and a known date on the holding. The date opens the holding's first
        // line in the report, as 11/02/25.
        exec("update WaterTypeUser set watersharecategoryID = " + std::to_string(category) +
             ", updt_dt = '2025-11-02 10:00:00'");
        // No city is given, which is why the report's address line is a blank followed by the zip
        // code. The second phone stays empty too, and its line is still printed.
        exec(
            "update users set addr_ln_1 = '12 Main St', zip = '84532', phoneArea = '435', phone = '555-1234' "
            "where userID = " +
            std::to_string(smith));
    }
    Dialog orderPage() { return page("Order"); }
    // Both users have the first name Ann, so the full entry can be built from the last name.
    void chooseUser(Dialog& p, const std::string& last) { lookUpUser(p, O::kUser, last, last + ", Ann"); }

    LONG smith = 0, jones = 0, sourceType = 0, category = 0, holding = 0;
};

// The share figures come from the holding: 10 shares at 0.50 make 5.00 at 100%, while the current
// inventory of 3.25 is a stored amount. The total for ordering goes by the current one.
TEST_P(OrderStats, AHoldingsFiguresAndTheTotalLeftForOrdering) {
    Dialog p = orderPage();
    EXPECT_FALSE(p.enabled(O::kUserStats));
    chooseUser(p, "Smith");
    // An assertion that ends the test, since a click on a disabled button would open no window to
    // look at.
    ASSERT_TRUE(p.enabled(O::kUserStats));
    p.click(O::kUserStats);

    Dialog stats = desk.find("Stats for : Smith, Ann");
    const Items lines = stats.items(kStatsList);
    const std::string separator(360, '-');
    const Items expectedStart = {
        "",
        "System User ID : " + std::to_string(smith),
        "",
        "Smith, Ann",
        "12 Main St",
        " 84532",
        "",
        "Phone : ( 435 ) 555-1234",
        "Phone Alternate : ",
        "",
        separator,
        "Source Inventory(s)",
        "",
        "11/02/25  North Canal  Irrigation Primary ( PR )",
        "          Category : Primary",
        "          Share Allocation : 0.50",
        "          Shares : 10.00",
        "          Inventory @100%    : 5.00",
        "          Current Inventory : 3.25",
        "",
        "",
        separator,
        "Total Shares :10.00",
        "Total Current Inventory :3.25",
    };
    // Without this check a shorter report would make the range below run past the end of the list.
    ASSERT_GE(lines.size(), expectedStart.size());
    EXPECT_EQ(Items(lines.begin(), lines.begin() + static_cast<long>(expectedStart.size())), expectedStart);
    EXPECT_TRUE(has(lines, "Total Current Extra-Inventory :0.00"));
    EXPECT_TRUE(has(lines, "Water Leasor :"));  // he has holdings, so leases out are looked for
    // Counted from the end because the sections before it vary in length; one more line follows
    // the total.
    EXPECT_EQ(lines[lines.size() - 2], "Total Available Inventory for Ordering : 3.25");
    EXPECT_EQ(stats.focus(), IDOK);
}

// One lease seen from both sides: for the lessee it is all he can order from, for the lessor it is
// listed but leaves his total alone.
TEST_P(OrderStats, ALesseeWithoutHoldingsCountsTheLeaseOnly) {
    // Jones leases 4 shares and 1.75 out of Smith's holding. The lease is marked valid, and the
    // report counts it among the valid ones.
    exec(
        "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, strt_dt, "
        "end_dt, bValid) values (" +
        std::to_string(holding) + ", " + std::to_string(jones) +
        ", 4, 1.75, 0.5, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 1)");
    Dialog p = orderPage();
    chooseUser(p, "Jones");
    p.click(O::kUserStats);
    const Items lines = desk.find("Stats for : Jones, Ann").items(kStatsList);
    EXPECT_TRUE(has(lines, "Total Shares :0.00"));
    // Without a holding the section is left out altogether, while the line with the total of
    // shares still appears with zero.
    EXPECT_FALSE(has(lines, "Source Inventory(s)"));
    EXPECT_TRUE(has(lines, "Water Leasee :"));
    // Leases given out are looked for only when there is a holding to lease from.
    EXPECT_FALSE(has(lines, "Water Leasor :"));
    EXPECT_TRUE(has(lines, "Total Valid Leased Shares :4.00"));
    EXPECT_TRUE(has(lines, "Total Valid Leased Current Inventory :1.75"));
    EXPECT_TRUE(has(lines, "Total Available Inventory for Ordering : 1.75"));
    // The lessor's own figures are not changed by what he leases out.
    p.type(O::kUser, "");
    chooseUser(p, "Smith");
    p.click(O::kUserStats);
    const Items lessor = desk.find("Stats for : Smith, Ann").items(kStatsList);
    EXPECT_TRUE(has(lessor, "Water Leasor :"));
    EXPECT_TRUE(has(lessor, "Total Valid Leased Shares :4.00"));
    // If the lease were deducted, 3.25 - 1.75 would leave 1.50 here.
    EXPECT_TRUE(has(lessor, "Total Available Inventory for Ordering : 3.25"));
}

// The statistics windows are modeless and independent: a second request neither reuses nor closes
// the first, and each is found by the user's name in its title.
TEST_P(OrderStats, EachRequestOpensItsOwnWindowAndOkOrEscapeClosesIt) {
    Dialog p = orderPage();
    chooseUser(p, "Smith");
    p.click(O::kUserStats);
    p.type(O::kUser, "");
    EXPECT_FALSE(p.enabled(O::kUserStats)) << "no user, no statistics";
    chooseUser(p, "Jones");
    p.click(O::kUserStats);
    Dialog first = desk.find("Stats for : Smith, Ann");
    Dialog second = desk.find("Stats for : Jones, Ann");
    EXPECT_NE(first.hwnd(), second.hwnd());
    EXPECT_TRUE(first.shown() && second.shown());
    first.click(IDOK);
    EXPECT_FALSE(IsWindow(first.hwnd()));
    EXPECT_TRUE(IsWindow(second.hwnd()));
    // Escape has to destroy the window just as OK does, not merely hide it.
    second.escape();
    EXPECT_FALSE(IsWindow(second.hwnd()));
}

TEST_P(OrderStats, TheUserPageAndSelectUserOpenThemToo) {
    Dialog users = page("User");
    // Registered before the click on Find, because that click does not return until the modal
    // dialog is closed. The handler does its work while the dialog is open.
    desk.onModal(bookpageUsers::kSelectTemplate, [&](Dialog& select) {
        select.type(bookpageUsers::kSelectUsers, "Smith");
        select.click(bookpageUsers::kFind);
        select.select(bookpageUsers::kSelectUsers, "Smith, Ann");
        select.click(bookpageUsers::kStats);
        Dialog fromSelect = desk.find("Stats for : Smith, Ann");
        // Index 3 is the name line, after an empty line, the user's id and another empty line.
        EXPECT_EQ(fromSelect.items(kStatsList)[3], "Smith, Ann");
        // Closed here so that the search by the same title further down can find only the window
        // opened by the page.
        fromSelect.click(IDOK);
        select.click(IDOK);
    });
    users.click(bookpageUsers::kFind);
    // The page has no user box of its own: the window is named by the user.
    users.click(bookpageUsers::kStats);
    Dialog stats = desk.find("Stats for : Smith, Ann");
    // After Reset no user is in hand, and nothing opens.
    users.click(kReset);
    // The statistics window outlives the page's reset. It is closed before the next click, or the
    // search by title at the end would find this old one and not a newly opened one.
    stats.click(IDOK);
    users.click(bookpageUsers::kStats);
    EXPECT_FALSE(IsWindow(FindWindow(nullptr, "Stats for : Smith, Ann")));
}

}  // namespace

// Without an instantiation the TEST_P bodies above would be compiled but not run.
KESTRANE_ON_EACH_DATABASE(OrderStats);
