// The fills whose entries name source types: source types, held pairs,
// deliveries, holdings and leases.
#include <algorithm>
#include <iterator>

#include "datatest.h"
#include "testsupport/testhome.h"

using namespace datatest;

class SourceTypeFills : public DataTest {
protected:
    // North Canal delivers Irrigation and Stock, South Fork Stock; a source
    // type whose water type is gone, and a source without source types.
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        north = source("North Canal");
        south = source("South Fork");
        source("Empty Ditch");
        irrigation = type("Irrigation");
        stock = type("Stock");
        northStock = sourceType(north, stock);
        northIrrigation = sourceType(north, irrigation);
        southStock = sourceType(south, stock);
        orphan = sourceType(south, 99);
    }
    LONG north = 0, south = 0, irrigation = 0, stock = 0;
    LONG northStock = 0, northIrrigation = 0, southStock = 0, orphan = 0;
};

TEST_P(SourceTypeFills, SourceTypesOfASelectNameTheirSourceAndType) {
    CString text = "(2)";
    d().bookpageShowWaterSourceType(hwnd(), kCombo, "select * from WaterSourceType where watersourcetypeID = 2", 1,
                                    &text, 5, 17);
    EXPECT_EQ(entries(kCombo), (Entries{{"North Canal  Irrigation (2)", 17}}));

    // Without text or item data each entry carries its own id; the source type
    // without its water type gets no entry. Without the flag the entries are added.
    d().bookpageShowWaterSourceType(hwnd(), kCombo, "select * from WaterSourceType order by watersourcetypeID", 0,
                                    nullptr, 0, -1);
    EXPECT_EQ(entries(kCombo), (Entries{{"North Canal  Irrigation (2)", 17},
                                        {"North Canal  Stock", northStock},
                                        {"North Canal  Irrigation", northIrrigation},
                                        {"South Fork  Stock", southStock}}));
    CString empty;
    d().bookpageShowWaterSourceType(hwnd(), kCombo, "select * from WaterSourceType where watersourcetypeID = 3", 1,
                                    &empty, 0, 0);
    EXPECT_EQ(entries(kCombo), (Entries{{"South Fork  Stock", southStock}}));
    EXPECT_EQ(d().m_pListWaterSourceType, nullptr);
}

TEST_P(SourceTypeFills, EverySourceTypeBySourceNameThenWaterType) {
    d().bookpageShowWaterSourceTypeS(hwnd(), kCombo, 1);
    // Irrigation (type 1) before Stock (type 2) within North Canal; Empty Ditch has none.
    EXPECT_EQ(entries(kCombo), (Entries{{"North Canal  Irrigation", northIrrigation},
                                        {"North Canal  Stock", northStock},
                                        {"South Fork  Stock", southStock}}));
}

TEST_P(SourceTypeFills, HeldPairsShowTheCategorysAbbreviationElseItsName) {
    const LONG a = category("Class A", "A"), b = category("Class B", ""), user = this->user("Ames", "Al");
    holding(user, northIrrigation, 5, a);
    holding(user, northIrrigation, 2, a);  // the same pair once
    holding(user, northStock, 3, b);
    holding(user, northStock, 1, 0);
    exec("insert into WaterTypeUser (userID, watersourcetypeID, waterShares) values (" + n(user) + ", " +
         n(southStock) + ", 4)");  // no category at all

    d().bookpageShowWaterSourceTypeCat(hwnd(), kCombo, 1, 0);
    ASSERT_EQ(dialog().items(kCombo), (Items{"North Canal Irrigation A", "North Canal Stock",
                                             "North Canal Stock Class B", "South Fork Stock"}));
    EXPECT_EQ(record<_InventoryListItemCb>(kCombo, 0), (_InventoryListItemCb{northIrrigation, a}));
    EXPECT_EQ(record<_InventoryListItemCb>(kCombo, 1), (_InventoryListItemCb{northStock, 0}));
    EXPECT_EQ(record<_InventoryListItemCb>(kCombo, 2), (_InventoryListItemCb{northStock, b}));
    EXPECT_EQ(record<_InventoryListItemCb>(kCombo, 3), (_InventoryListItemCb{southStock, -1}));
    _InventoryListItemCb wanted{northStock, b};
    EXPECT_EQ(d().bookpageFindItemDataCombo(control(kCombo), &wanted), 2);

    // A clear on a database without holdings leaves the box and its records as they were.
    exec("delete from WaterTypeUser");
    d().bookpageShowWaterSourceTypeCat(hwnd(), kCombo, 1, 0);
    EXPECT_EQ(dialog().items(kCombo).size(), 4u);
    EXPECT_EQ(d().bookpageFindItemDataCombo(control(kCombo), &wanted), 2);
    EXPECT_EQ(d().bookpageShowInventoryItemDataFree(hwnd(), kCombo), 0);
    EXPECT_EQ(d().bookpageFindItemDataCombo(control(kCombo), &wanted), -1);  // released: no record left
}

TEST_P(SourceTypeFills, DeliveriesListEachSourceTypeThenItsCategories) {
    const LONG domestic = type("Domestic");  // water type 3
    ASSERT_EQ(domestic, 3);
    const LONG southDomestic = sourceType(south, domestic), northDomestic = sourceType(north, domestic);
    // Before any category: the source types alone.
    d().bookpageShowWaterSourceTypeCatDeliver(hwnd(), kCombo, 1, northDomestic, 0);
    EXPECT_EQ(dialog().items(kCombo), (Items{"North Canal Domestic", "South Fork Domestic"}));

    const LONG a = category("A", "a"), b = category("B", "b");
    d().bookpageShowWaterSourceTypeCatDeliver(hwnd(), kCombo, 1, northDomestic, 0);
    ASSERT_EQ(dialog().items(kCombo), (Items{"North Canal Domestic", "North Canal Domestic A", "North Canal Domestic B",
                                             "South Fork Domestic", "South Fork Domestic A", "South Fork Domestic B"}));
    const _WaterSourceTypeListItem expected[] = {{-1, northDomestic, -1}, {-1, northDomestic, a},
                                                 {-1, northDomestic, b},  {-1, southDomestic, -1},
                                                 {-1, southDomestic, a},  {-1, southDomestic, b}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(record<_WaterSourceTypeListItem>(kCombo, i), expected[i]) << i;
    EXPECT_EQ(d().bookpageShowWaterSourceTypeFindItemDataFindDeliver(hwnd(), kCombo, southDomestic, b), 5);
    EXPECT_EQ(d().bookpageShowWaterSourceTypeFindItemDataFindDeliver(hwnd(), kCombo, southDomestic, -1), 3);

    // Without a source type, every source type; the records of the former entries are released.
    d().bookpageShowWaterSourceTypeCatDeliver(hwnd(), kCombo, 1, 0, 0);
    EXPECT_EQ(dialog().items(kCombo).size(), 5u * 3u);
    EXPECT_EQ(dialog().items(kCombo)[0], "North Canal Domestic");
    EXPECT_EQ(d().m_pListWaterShareCategory, nullptr);
    d().bookpageShowWaterSourceTypeFindItemDataFreeCB(hwnd(), kCombo);  // as the page does before it closes
}

TEST_P(SourceTypeFills, HoldingsWithoutAValidCertificateAreLeftOut) {
    const LONG b = category("Class B", "B"), named = category("Class C", ""), user = this->user("Ames", "Al");
    struct Case {
        LONG category;
        std::vector<int> certificates;  // the states of its certificate inventories, in order
        const char* shown;              // nullptr: not listed
    };
    const Case cases[] = {
        {b, {}, "North Canal  Irrigation  B"},
        {named, {}, "North Canal  Irrigation  "},  // the category's name is never shown
        {0, {1}, "North Canal  Irrigation  "},
        {0, {0}, nullptr},
        {0, {2}, nullptr},
        {0, {1, 0}, "North Canal  Irrigation  "},  // the first certificate inventory decides
        {0, {0, 1}, nullptr},
    };
    Entries expected;
    for (const Case& c : cases) {
        const LONG h = holding(user, northIrrigation, 1, c.category);
        for (int state : c.certificates) certificate(h, state);
        if (c.shown) expected.emplace_back(c.shown, h);
    }
    const LONG lost = holding(user, 77, 1);  // its source type is gone
    d().bookpageShowWaterTypeUser(hwnd(), kCombo, "select * from WaterTypeUser order by watertypeuserID");
    EXPECT_EQ(entries(kCombo), expected);
    EXPECT_EQ(d().m_pListWaterTypeUser, nullptr);

    d().bookpageShowWaterTypeUser(hwnd(), kCombo,
                                  ("select * from WaterTypeUser where watertypeuserID = " + n(lost)).c_str());
    EXPECT_EQ(entries(kCombo), Entries{});

    // A certificate that cannot be read hides no holding, and is logged.
    exec("drop table watercertificateinventory");
    d().bookpageShowWaterTypeUser(hwnd(), kCombo, "select * from WaterTypeUser order by watertypeuserID");
    EXPECT_EQ(dialog().items(kCombo).size(), std::size(cases));
    EXPECT_NE(diagnosticLog().find("could not be read"), std::string::npos);
}

TEST_P(SourceTypeFills, LeasesAreNamedByTheirSourceTypeAndId) {
    const LONG a = category("Class A", "A"), b = category("Class B", "B");
    const LONG holder = user("Holt", "Hal"), holding = this->holding(holder, southStock, 10, a);
    exec(
        "insert into WaterLease (waterleaseID, watertypeuserID, userID, bValid, watersourcetypeID, "
        "watersharecategoryID) values (42, " +
        n(holding) + ", 1, 1, " + n(northIrrigation) + ", " + n(b) + ")");
    exec("insert into WaterLease (waterleaseID, watertypeuserID, userID, bValid, watersourcetypeID) values (7, " +
         n(holding) + ", 1, 1, 0)");
    exec("insert into WaterLease (waterleaseID, watertypeuserID, userID, bValid) values (9, " + n(holding) + ", 1, 0)");

    d().bookpageShowWaterLease(hwnd(), kCombo,
                               "select a.waterleaseID, a.watersourcetypeID, a.watersharecategoryID, "
                               "a.watertypeuserID, a.userID, a.waterShares, a.waterAcreFt, a.shareAllocation, "
                               "a.strt_dt, a.end_dt, a.updt_dt, a.bValid, a.certificate, a.ActionCD, "
                               "a.watersourcetypeID, a.watersharecategoryID from WaterLease a where waterleaseID = 42",
                               1, 0);
    EXPECT_EQ(entries(kCombo), (Entries{{"North Canal Irrigation B  - ID :42", 42}}));

    // The built select: valid leases only, or all of them; a lease without its
    // own source type shows its holding's; without the flag they are added.
    d().bookpageShowWaterLease(hwnd(), kCombo, nullptr, 0, 0);
    EXPECT_EQ(dialog().items(kCombo).size(), 3u);
    d().bookpageShowWaterLease(hwnd(), kCombo, nullptr, 1, 1);
    Entries shown = entries(kCombo);
    std::sort(shown.begin(), shown.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
    EXPECT_EQ(shown, (Entries{{"South Fork Stock A  - ID :7", 7},
                              {"<<No Shares>>", 9},
                              {"North Canal Irrigation B  - ID :42", 42}}));

    // A connection that fails adds nothing; with the flag the box is emptied all the same.
    const CString connect = d().m_strConnect;
    d().m_strConnect = ("Driver=SQLite3;Database=" + testsupport::tempDir() + "/no-such-folder/none.db;").c_str();
    d().bookpageShowWaterLease(hwnd(), kCombo, nullptr, 0, 1);
    EXPECT_EQ(dialog().items(kCombo).size(), 3u);
    d().bookpageShowWaterLease(hwnd(), kCombo, nullptr, 1, 1);
    EXPECT_EQ(entries(kCombo), Entries{});
    d().m_strConnect = connect;
}

KESTRANE_ON_EACH_DATABASE(SourceTypeFills);
