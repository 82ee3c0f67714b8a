// The water ordered against the inventories of a source type and category,
// with the second figure of each inventory side.
#include <gtest/gtest.h>

#include "inventoryfixture.h"

namespace {

class InventorySums : public inventorytest::InventoryTest {
protected:
    void transfer(LONG inventoryID) {
        insert("waterInventoryTransfer", "waterinventorytransferID", "inventoryID, watertransferinventory",
               n(inventoryID) + ", 1");
    }
};

// One holding of the pair with orders on every kind of its inventory, and
// rows that must not count: another category, a transfer row without its
// transfer, a holding and a lease without orders. The second figure counts
// the inventory side once for every order drawn on it.
TEST_P(InventorySums, EachMemberSumsItsOrdersAndCountsTheSideOncePerOrder) {
    const LONG north = sourceType("North Canal", "Irrigation");
    const LONG senior = category("Senior", "SR"), junior = category("Junior", "JR");
    const LONG baker = user("Baker"), cole = user("Cole");
    const LONG h = holding(baker, north, 10, 30, senior);
    holding(cole, north, 5, 50, senior);  // no orders: adds nothing
    const LONG other = holding(cole, north, 5, 70, junior);
    const LONG l = lease(h, cole, 4, 12);
    lease(h, cole, 1, 3);  // no orders
    for (int i = 0; i < 3; ++i) order(5, h, -1, -1);
    order(4, -1, l, -1);
    order(4, -1, l, -1);
    order(9, other, -1, -1);
    const LONG extra = row(1, h, -1, 8, "Spring run");
    order(2, -1, -1, extra);
    order(3, -1, -1, extra);
    order(1, -1, -1, row(1, -1, l, 4, "Spring run"));
    const LONG received = row(-1, h, -1, 20, "ZVP(IT)");
    transfer(received);
    order(6, -1, -1, received);
    order(100, -1, -1, row(-1, h, -1, 50, "ZVP(IT)"));  // no transfer points to it
    const LONG leaseReceived = row(-1, -1, l, 7, "ZVP(IT)");
    transfer(leaseReceived);
    order(2, -1, -1, leaseReceived);

    using Member = double (kestraneCDatabase::*)(LONG, LONG, double*);
    struct Case {
        const char* what;
        Member member;
        double orders, second;
    };
    const Case cases[] = {
        {"holdings", &kestraneCDatabase::GetWaterSourceTypeCatOrdersWTU, 15, 90},
        {"leases", &kestraneCDatabase::GetWaterSourceTypeCatOrdersWL, 8, 24},
        {"holdings and leases", &kestraneCDatabase::GetWaterSourceTypeCatOrders, 23, 114},
        {"extra rows of holdings", &kestraneCDatabase::GetWaterSourceTypeCatOrdersIWTU, 5, 60},
        {"extra rows of leases", &kestraneCDatabase::GetWaterSourceTypeCatOrdersIWL, 1, 30},
        {"extra rows", &kestraneCDatabase::GetWaterSourceTypeCatOrdersI, 6, 90},
        {"transfer rows of holdings", &kestraneCDatabase::GetWaterSourceTypeCatOrdersIITWTU, 6, 20},
        {"transfer rows of leases", &kestraneCDatabase::GetWaterSourceTypeCatOrdersIITWL, 2, 7},
        {"transfer rows", &kestraneCDatabase::GetWaterSourceTypeCatOrdersIIT, 8, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double second = 100;  // added to, never reset
        EXPECT_DOUBLE_EQ((d().*c.member)(north, senior, &second), c.orders);
        EXPECT_DOUBLE_EQ(second, 100 + c.second);
        EXPECT_DOUBLE_EQ((d().*c.member)(north, senior, nullptr), c.orders);
    }
}

// A category of 0 or less matches only holdings stored with that id.
TEST_P(InventorySums, ACategoryOfZeroOrLessMatchesOnlyItself) {
    const LONG north = sourceType("North Canal", "Irrigation");
    const LONG senior = category("Senior", "SR");
    const LONG baker = user("Baker");
    order(1, holding(baker, north, 1, 10, std::nullopt), -1, -1);
    order(2, holding(baker, north, 1, 20, 0), -1, -1);
    order(4, holding(baker, north, 1, 40, -1), -1, -1);
    order(8, holding(baker, north, 1, 80, senior), -1, -1);
    for (auto [none, orders] : {std::pair<LONG, double>{0, 2}, {-1, 4}}) {
        double second = 0;
        EXPECT_DOUBLE_EQ(d().GetWaterSourceTypeCatOrdersWTU(north, none, &second), orders);
        EXPECT_DOUBLE_EQ(second, orders * 10);
    }
    double second = 0;
    EXPECT_DOUBLE_EQ(d().GetWaterSourceTypeCatOrders(north, senior, &second), 8);
    EXPECT_DOUBLE_EQ(second, 80);
}

TEST_P(InventorySums, NothingOrderedOrNoSourceTypeLeavesTheFigure) {
    const LONG north = sourceType("North Canal", "Irrigation");
    const LONG baker = user("Baker");
    const LONG h = holding(baker, north, 10, 30);
    row(1, h, -1, 8, "Spring run");
    order(5, h, -1, -1);
    double second = 3;
    for (auto head : {&kestraneCDatabase::GetWaterSourceTypeCatOrders, &kestraneCDatabase::GetWaterSourceTypeCatOrdersI,
                      &kestraneCDatabase::GetWaterSourceTypeCatOrdersIIT})
        for (LONG sourceType : {0, -1}) EXPECT_EQ((d().*head)(sourceType, 0, &second), 0.0);
    EXPECT_EQ(d().GetWaterSourceTypeCatOrdersIWTU(north, 0, &second), 0.0);  // the extra row has no orders
    EXPECT_EQ(d().GetWaterSourceTypeCatOrdersWL(north, 0, &second), 0.0);
    EXPECT_EQ(second, 3);
}

}  // namespace

KESTRANE_ON_EACH_DATABASE(InventorySums);
