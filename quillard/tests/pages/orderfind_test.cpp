// The order find list of the database object: the line of each order and
// what it says of the water the order draws on, the filters, the total.
#include "pagetest.h"
#include "platform/dbconnection.h"
#include "quillard/orderlistitem.h"

using namespace quillardtest;

namespace {

constexpr const char* kAll =
    "select a.waterorderID, a.userID, a.watersourcetypeID, a.waterOrder, a.strt_dt, a.end_dt, a.shareAllocation, "
    "a.updt_dt, a.watergateID, a.waterleaseID, a.ActionCD, a.watersharecategoryID, a.inventoryID from WaterOrder a "
    "order by a.waterorderID";

class OrderFind : public FillTest {
protected:
    void SetUp() override {
        FillTest::SetUp();
        if (IsSkipped()) return;
        District district = builder();
        district.user("Smith", "Ann", std::nullopt);
        district.user("Jones", "Bob", std::nullopt);
        district.user("Featherstonehaugh-Cholmondeley", "Algernon", std::nullopt);
        district.source("North Canal");
        district.type("Irrigation", 2.5);
        district.sourceType(1, 1, 2.5);
        district.category("Primary", "PR");
        // Holdings: Smith's (1), Jones's (2), the long name's (3).
        for (LONG user : {1, 2, 3}) district.holding(user, 1, {.shares = 10, .units = 25, .category = 1});
        // Smith leases Jones's water (lease 1).
        district.lease(2, 1, {.shares = 4, .allocation = 2.5});
        // Extra inventories: transferred (1), transferred of a lease (2), granted (3), granted of a lease (4).
        exec(
            "insert into Inventory (watertypeuserID, waterleaseID, watersourcetypeID, Reason) values "
            "(1, -1, 1, 'ZVP(IT)'), (2, 1, 1, 'ZVP(IT) 12'), (1, -1, 1, 'Drought'), (2, 1, 1, 'Flood')");
        district.gate("Headgate12");
        district.gate("Headgate North");
    }
    void order(LONG holding, LONG lease, LONG inventory, double total, LONG gate = -1) {
        const LONG pair = holding > 0 ? 1 : -1;  // the holding's source type and category
        builder().order(total, "2026-01-04", "2026-01-10",
                        {.holding = holding,
                         .lease = lease,
                         .inventory = inventory,
                         .sourceType = pair,
                         .category = pair,
                         .gate = gate});
    }
    // The list's records are the caller's to free, as the page does when it closes.
    void TearDown() override {
        if (!IsSkipped()) d().bookpageShowOrderFindItemDataFree(hwnd(), kList);
        FillTest::TearDown();
    }
    double find(int oneUser = 0, LONG user = -1, int byGate = 0) {
        return d().bookpageShowOrderFind(hwnd(), kList, kAll, 1, 0, CTime(), CTime(), oneUser, 0, user, byGate, 0);
    }
    // The part of a line after the holder's column.
    static std::string water(const std::string& line) { return line.substr(line.find(" - ") + 3); }
};

}  // namespace

TEST_P(OrderFind, EachLineTellsTheWaterItsOrderDrawsOn) {
    order(1, -1, -1, 70);
    order(-1, 1, -1, 14);
    for (LONG inventory = 1; inventory <= 4; ++inventory) order(-1, -1, inventory, 7);
    EXPECT_EQ(find(), 70.0 + 14 + 4 * 7);
    const Entries lines = entries(kList);
    ASSERT_EQ(lines.size(), 6u);
    const std::string pad(25, ' ');
    const auto padded = [&](std::string text) { return text + pad.substr(std::min(text.size(), pad.size())); };
    // The amount right-aligned in ten characters between two blanks.
    EXPECT_EQ(lines[0].first,
              "01-04-26       70.00 " + padded("Smith, Ann") + " - " + padded("North Canal Irrigation PR"));
    EXPECT_EQ(water(lines[1].first), padded("(L)North Canal Irrigation PR:1"));
    EXPECT_EQ(water(lines[2].first), padded("(IT)North Canal Irrigation PR:1"));
    EXPECT_EQ(water(lines[3].first), padded("(LIT)North Canal Irrigation PR:2"));
    EXPECT_EQ(water(lines[4].first), padded("(I)Drought:3"));
    EXPECT_EQ(water(lines[5].first), padded("(LI)Flood:4"));
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(reinterpret_cast<const _OrderListItem*>(lines[i].second)->waterorderID, static_cast<LONG>(i + 1));
    EXPECT_EQ(d().bookpageShowOrderFindItemDataFree(hwnd(), kList), 0);
    for (const auto& [line, data] : entries(kList)) EXPECT_EQ(data, 0);
}

TEST_P(OrderFind, OneUsersListHoldsHisLeaseOrdersAndAGateListOnlyOrdersWithAGate) {
    order(1, -1, -1, 70, 1);
    order(-1, 1, -1, 14);  // Smith's lease of Jones's water
    order(2, -1, -1, 5, 2);
    EXPECT_EQ(find(1, 1), 84.0);
    EXPECT_EQ(entries(kList).size(), 2u);
    EXPECT_EQ(find(1, 2), 5.0) << "the holder of leased shares does not see the lessee's order";

    EXPECT_EQ(find(0, -1, 1), 75.0) << "an order without a gate is left out, with its amount";
    const Entries lines = entries(kList);
    ASSERT_EQ(lines.size(), 2u);
    // Exactly ten characters shown whole; twelve cut to ten.
    EXPECT_EQ(lines[0].first.substr(9, 11), " Headgate12");
    EXPECT_EQ(lines[1].first.substr(9, 11), " Headgate N");
    EXPECT_EQ(lines[1].first.substr(20, 12), "       5.00 ");
}

TEST_P(OrderFind, ALongHolderNameIsNotCut) {
    order(3, -1, -1, 1);
    find();
    const std::string line = entries(kList).at(0).first;
    EXPECT_NE(line.find("Featherstonehaugh-Cholmondeley, Algernon - North Canal"), std::string::npos) << line;
}

// A fill reads each line's water once and each name once: at most four
// statements a line, whatever the order draws on.
TEST_P(OrderFind, ALineTakesAtMostFourStatementsWhateverItDrawsOn) {
    builder().gate("Headgate South");
    const struct {
        const char* kind;
        LONG holding, lease, inventory;
    } kinds[] = {{"holding", 1, -1, -1},
                 {"lease", -1, 1, -1},
                 {"transferred inventory", -1, -1, 1},
                 {"inventory of a lease", -1, -1, 2},
                 {"granted inventory", -1, -1, 3}};
    for (const auto& k : kinds) {
        exec("delete from WaterOrder");
        for (LONG i = 0; i < 12; ++i) order(k.holding > 0 ? 1 + i % 3 : -1, k.lease, k.inventory, 5 + i, 1 + i % 3);
        const long long before = plat::db::statementsRun();
        find();
        const long long run = plat::db::statementsRun() - before;
        ASSERT_EQ(entries(kList).size(), 12u) << k.kind;
        EXPECT_LE(run, 4 * 12) << k.kind << ": " << run << " statements for 12 lines";
    }
}

KESTRANE_ON_EACH_DATABASE(OrderFind);
