// The user statistics window: who the user is, the holdings in the order
// they were written, the totals, and what the user can order from.
#include <algorithm>

#include "leasetest.h"

using namespace leasetest;

class Statistics : public LeaseTest {};

TEST_P(Statistics, AUserWithTwoHoldingsAndNoLeaseCanOrderTheirSum) {
    const LONG holt = user("Holt");
    exec("update users set addr_ln_1 = '12 Ditch Rd' where userID = " + n(holt));
    holding(holt, sourceType(0.5), 80, 40.0, "2025-12-01 08:00:00");
    holding(holt, sourceType(0.25, "South Fork", "Stock"), 20, 2.5, "2025-11-01 08:00:00");
    Dialog page = book->page("Leases");
    page.type(bookpageLease::kLeasor, "Holt")
        .click(bookpageLease::kFindLeasor)
        .choose(bookpageLease::kLeasor, "Holt, Ann");
    page.click(bookpageLease::kLeasorStats);
    page.click(bookpageLease::kLeasorStats);  // a second window for the same user

    Dialog stats = desk.find("Stats for : Holt, Ann");
    const testsupport::Items lines = stats.items(bookpageLease::kStatsList);
    const auto at = [&](const std::string& line) {
        return static_cast<long>(std::find(lines.begin(), lines.end(), line) - lines.begin());
    };
    const long end = static_cast<long>(lines.size());
    EXPECT_LT(at("System User ID : " + n(holt)), at("Holt, Ann"));
    EXPECT_LT(at("12 Ditch Rd"), end);
    EXPECT_LT(at("Phone : "), end);
    EXPECT_LT(at("Phone Alternate : "), end);
    // The holding written first comes first.
    EXPECT_LT(at("Source Inventory(s)"), at("11/01/25  South Fork  Stock"));
    EXPECT_LT(at("11/01/25  South Fork  Stock"), at("12/01/25  North Canal  Irrigation"));
    EXPECT_LT(at("          Inventory @100%    : 40.00"), end);
    EXPECT_LT(at("          Current Inventory : 2.50"), end);
    EXPECT_LT(at("Total Shares :100.00"), at("Total Current Inventory :42.50"));
    EXPECT_LT(at("Total Current Extra-Inventory :0.00"), at("Water Leasee :"));
    EXPECT_LT(at("Water Leasee :"), at("Water Leasor :"));
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.rfind("Total Valid Leased", 0) == 0; }));
    EXPECT_EQ(lines[lines.size() - 2], "Total Available Inventory for Ordering : 42.50");

    // Both windows are open; OK closes one.
    stats.click(1);
    EXPECT_TRUE(desk.find("Stats for : Holt, Ann"));
}

KESTRANE_ON_EACH_DATABASE(Statistics);
