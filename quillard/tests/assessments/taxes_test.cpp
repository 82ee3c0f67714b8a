// Taxes and their entities: names, minimums, captions, the percent allocated,
// whether a tax is company-wide, and the lists of taxes, allocations and held
// pairs with the records their entries carry.
#include "filltest.h"
#include "platform/diaglog.h"
#include "quillard/billinglistitems.h"

// The record entries carry, compared and printed field by field.
inline bool operator==(const _WaterTaxEntityListItem& a, const _WaterTaxEntityListItem& b) {
    return a.watertaxentityID == b.watertaxentityID && a.watertaxID == b.watertaxID &&
           a.watersourcetypeID == b.watersourcetypeID && a.watersharecategoryID == b.watersharecategoryID &&
           a.waterShares == b.waterShares && a.listIndex == b.listIndex && a.taxPercent == b.taxPercent;
}
inline std::ostream& operator<<(std::ostream& os, const _WaterTaxEntityListItem& i) {
    return os << "{" << i.watertaxentityID << ", " << i.watertaxID << ", " << i.watersourcetypeID << ", "
              << i.watersharecategoryID << ", " << i.waterShares << ", " << i.listIndex << ", " << i.taxPercent << "}";
}

namespace {

using quillardtest::Entries;
using quillardtest::kCombo;
using quillardtest::kList;

class Taxes : public quillardtest::FillTest {
protected:
    // Source types 1 "North Irrigation" and 2 "South Stock"; categories 1
    // Primary (PR), 2 Secondary (no abbreviation), 3 Tertiary (TR).
    void pairs() {
        exec("insert into WaterSource (name) values ('North'), ('South')");
        exec("insert into WaterType (name, shareAllocation) values ('Irrigation', 1), ('Stock', 1)");
        exec("insert into WaterSourceType (watersourceID, watertypeID) values (1, 1), (2, 2)");
        exec(
            "insert into WaterShareCategory (name, abbrv) values ('Primary', 'PR'), ('Secondary', ''), "
            "('Tertiary', 'TR')");
    }
    void holding(LONG sourceType, const char* category, const char* shares) {
        exec(std::string("insert into WaterTypeUser (userID, watersourcetypeID, watersharecategoryID, waterShares) "
                         "values (3, ") +
             std::to_string(sourceType) + ", " + category + ", " + shares + ")");
    }
    _WaterTaxEntityListItem item(int id, LONG index) const {
        return *reinterpret_cast<const _WaterTaxEntityListItem*>(entries(id).at(static_cast<size_t>(index)).second);
    }
};

TEST_P(Taxes, NameAmountAndMinimumFollowThePointerRules) {
    exec("insert into WaterTax (name, tax, taxMin) values ('Canal', 0, 15), ('Ditch', 1000, 0), ('Pond', 500, 25)");
    const struct {
        LONG id;
        bool taxGiven, minGiven;
        const char* name;
        double tax, minimum;  // -1: left as they were
    } cases[] = {
        {1, true, true, "Canal", -1, 15},   // a tax of 0 is not reported
        {1, false, true, "Canal", -1, -1},  // without the tax pointer the minimum is not either
        {2, true, true, "Ditch", 1000, -1}, {3, true, false, "Pond", 500, -1}, {9, true, true, "", -1, -1},
    };
    for (const auto& c : cases) {
        double tax = -1, minimum = -1;
        EXPECT_EQ(d().WaterTaxGetName(c.id, c.taxGiven ? &tax : nullptr, c.minGiven ? &minimum : nullptr), c.name);
        EXPECT_EQ(tax, c.tax) << c.id;
        EXPECT_EQ(minimum, c.minimum) << c.id;
    }
}

TEST_P(Taxes, MinimumAsTextRoundsDown) {
    exec(
        "insert into WaterTax (name, tax, taxMin) values ('Canal', 1000, 12.345), ('Ditch', 800, NULL), "
        "('Pond', 500, 0.29)");
    double tax = -1, minimum = -1;
    EXPECT_EQ(d().WaterTaxGetMin(1, &tax, &minimum), "12.34");
    EXPECT_EQ(tax, 1000);
    EXPECT_EQ(minimum, 12.345);
    EXPECT_EQ(d().WaterTaxGetMin(3, nullptr, nullptr), "0.29");  // the decimal 0.29, not its binary product

    tax = minimum = -1;
    EXPECT_EQ(d().WaterTaxGetMin(2, &tax, &minimum), "");
    EXPECT_EQ(tax, 800);
    EXPECT_EQ(minimum, -1);
    tax = -1;
    EXPECT_EQ(d().WaterTaxGetMin(9, &tax, &minimum), "");
    EXPECT_EQ(tax, -1);
}

TEST_P(Taxes, PairCaptions) {
    pairs();
    holding(1, "1", "10.12");
    holding(1, "1", "5");
    const struct {
        LONG sourceType, category;
        int abbreviate;
        const char* caption;
    } cases[] = {
        {1, 1, 0, "North Irrigation Primary"},   {1, 1, 1, "North Irrigation PR"},
        {1, 0, 1, "North Irrigation"},           {0, 3, 1, "TR"},  // no leading blank
        {1, 2, 1, "North Irrigation "},                            // no abbreviation: the caption ends in the blank
        {1, 2, 0, "North Irrigation Secondary"}, {0, 0, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(d().WaterTaxEntityGetName(c.sourceType, c.category, nullptr, c.abbreviate), c.caption)
            << c.sourceType << "/" << c.category;

    double shares = -1;
    d().WaterTaxEntityGetName(1, 1, &shares, 0);
    EXPECT_DOUBLE_EQ(shares, 15.12);
    shares = -1;
    d().WaterTaxEntityGetName(0, 1, &shares, 0);
    EXPECT_EQ(shares, -1);
}

TEST_P(Taxes, EntityCaptionPercentAndTax) {
    pairs();
    holding(1, "1", "10");
    exec(
        "insert into WaterTaxEntity (watertaxID, watersourcetypeID, watersharecategoryID, taxPercent) values "
        "(4, 1, 1, 40), (NULL, 1, 1, 35)");
    double percent = -1, shares = -1;
    LONG tax = -1;
    EXPECT_EQ(d().WaterTaxEntityGetName(1, &percent, &shares, &tax, 1), "North Irrigation PR");
    EXPECT_EQ(percent, 40);
    EXPECT_EQ(shares, 10);
    EXPECT_EQ(tax, 4);

    // Without a tax the entity has no caption; its percent still comes back.
    percent = shares = -1;
    tax = -1;
    EXPECT_EQ(d().WaterTaxEntityGetName(2, &percent, &shares, &tax, 1), "");
    EXPECT_EQ(percent, 35);
    EXPECT_EQ(shares, -1);
    EXPECT_EQ(tax, -1);
    percent = -1;
    EXPECT_EQ(d().WaterTaxEntityGetName(9, &percent, nullptr, nullptr, 0), "");
    EXPECT_EQ(percent, -1);
}

TEST_P(Taxes, PercentAllocated) {
    exec(
        "insert into WaterTaxEntity (watertaxID, watersourcetypeID, watersharecategoryID, taxPercent) values "
        "(4, 1, 1, 40), (4, 1, 1, 35), (4, 1, 2, 0), (4, 2, 1, -5), (5, 1, 1, 20)");
    _WaterTaxEntityListItem entity{0, 4, 1, 1, 0.0, -1, 0.0};
    EXPECT_EQ(d().WaterTaxEntityGetTotal(&entity, TRUE), 75);   // the whole tax; the negative adds nothing
    EXPECT_EQ(d().WaterTaxEntityGetTotal(&entity, FALSE), 75);  // its pair
    entity.watersharecategoryID = 2;
    EXPECT_EQ(d().WaterTaxEntityGetTotal(&entity, FALSE), 0);
    entity.watertaxentityID = 2;
    EXPECT_EQ(d().WaterTaxEntityGetTotal(&entity, FALSE), 35);  // that row alone
    EXPECT_EQ(d().WaterTaxEntityGetTotal(nullptr, TRUE), 0);
}

TEST_P(Taxes, ATaxIsCompanyWideOnlyWhenKnownToHaveNoEntity) {
    exec("insert into WaterTax (name) values ('Canal'), ('Ditch')");
    exec("insert into WaterTaxEntity (watertaxID, taxPercent) values (2, 50)");
    EXPECT_EQ(d().WaterTaxIsGlobal(1), TRUE);
    EXPECT_EQ(d().WaterTaxIsGlobal(2), FALSE);
    exec("drop table WaterTaxEntity");
    EXPECT_EQ(d().WaterTaxIsGlobal(1), FALSE);
    EXPECT_NE(plat::diag::text().find("company-wide could not be read"), std::string::npos);
}

TEST_P(Taxes, TaxListAddsAmountsAndTellsTheSharesAssessed) {
    exec("insert into WaterTax (name, tax) values ('Canal', 1000), ('Ditch', 250.5)");
    exec("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment) values (3, 2, 12, 1)");
    SendDlgItemMessage(hwnd(), kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("old"));
    double total = 5, shares = -1;
    d().bookpageShowWaterTaxFind(hwnd(), kList, "select * from WaterTax where watertaxID > 5", 1, &total, &shares);
    EXPECT_EQ(entries(kList), (Entries{{"old", 0}}));  // nothing selected: the list stays
    d().bookpageShowWaterTaxFind(hwnd(), kList, "select * from WaterTax order by watertaxID", 1, &total, &shares);
    EXPECT_EQ(entries(kList), (Entries{{"Canal", 1}, {"Ditch", 2}}));
    EXPECT_DOUBLE_EQ(total, 1255.5);
    EXPECT_EQ(shares, 12);  // of the last tax listed
    EXPECT_EQ(d().m_pListWaterTax, nullptr);
}

TEST_P(Taxes, AllocationListTotalsThePositivePercents) {
    pairs();
    holding(1, "1", "10");
    exec(
        "insert into WaterTaxEntity (watertaxID, watersourcetypeID, watersharecategoryID, taxPercent) values "
        "(4, 1, 1, 25), (4, 2, 3, 0), (4, 1, 2, -5), (5, 2, 1, 100)");
    const auto allocations = [&](LONG tax) {
        return d().bookpageShowWaterTaxEntityFind(
            hwnd(), kList,
            ("select * from WaterTaxEntity where watertaxID = " + std::to_string(tax) + " order by watertaxentityID")
                .c_str(),
            1, nullptr);
    };
    EXPECT_EQ(allocations(4), 25.0);  // the negative one is listed, not added
    EXPECT_EQ(dialog().items(kList),
              (quillardtest::Items{"  25.00%  North Irrigation Primary", "   0.00%  South Stock Tertiary",
                                   "  -5.00%  North Irrigation Secondary"}));
    EXPECT_EQ(item(kList, 0), (_WaterTaxEntityListItem{1, 4, 1, 1, 10.0, 0, 25.0}));
    EXPECT_EQ(item(kList, 2), (_WaterTaxEntityListItem{3, 4, 1, 2, 0.0, 2, -5.0}));
    EXPECT_EQ(allocations(5), 100.0);  // refilled: the old copies released first
    EXPECT_EQ(entries(kList).size(), 1u);
    EXPECT_EQ(dialog().items(kList), (quillardtest::Items{"100.00%  South Stock Primary"}));
    EXPECT_EQ(item(kList, 0).listIndex, 0);

    // Refilled with reset from a select of no row: empty, every copy released.
    EXPECT_EQ(d().bookpageShowWaterTaxEntityFind(hwnd(), kList, "select * from WaterTaxEntity where watertaxID = 9", 1,
                                                 nullptr),
              0.0);
    EXPECT_TRUE(entries(kList).empty());
    // A select that does not run leaves the list as it was.
    SendDlgItemMessage(hwnd(), kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("kept"));
    EXPECT_EQ(d().bookpageShowWaterTaxEntityFind(hwnd(), kList, "select * from NoSuchTable", 1, nullptr), 0.0);
    EXPECT_EQ(dialog().items(kList), (quillardtest::Items{"kept"}));
    EXPECT_EQ(d().m_pListWaterTaxEntity, nullptr);
}

TEST_P(Taxes, HeldPairsComboOffersEachPairOnce) {
    pairs();
    holding(1, "1", "10");
    holding(1, "1", "4");     // the same pair again
    holding(1, "2", "3");     // no abbreviation: the name
    holding(2, "0", "2");     // no category: source and type alone
    holding(2, "NULL", "8");  // no pair to offer
    d().bookpageShowWaterTaxEntities(hwnd(), kCombo, nullptr, 1);
    EXPECT_EQ(dialog().items(kCombo),
              (quillardtest::Items{"North Irrigation PR", "North Irrigation Secondary", "South Stock"}));
    EXPECT_EQ(item(kCombo, 1), (_WaterTaxEntityListItem{-1, -1, 1, 2, 0.0, -1, 0.0}));

    EXPECT_EQ(d().bookpageFindWaterTaxEntitiesItemData(hwnd(), kCombo, 2, 0), 2);
    EXPECT_EQ(d().bookpageFindWaterTaxEntitiesItemData(hwnd(), kCombo, 1, 3), -1);  // a pair nobody holds
    EXPECT_EQ(d().bookpageFindWaterTaxEntitiesItemData(nullptr, kCombo, 1, 1), -1);

    // Refilled with reset: the old copies released, the entries made anew.
    d().bookpageShowWaterTaxEntities(hwnd(), kCombo, nullptr, 1);
    EXPECT_EQ(entries(kCombo).size(), 3u);
    EXPECT_EQ(d().bookpageShowWaterTaxEntitiesItemDataFree(hwnd(), kCombo), 0);
}

KESTRANE_ON_EACH_DATABASE(Taxes);

}  // namespace
