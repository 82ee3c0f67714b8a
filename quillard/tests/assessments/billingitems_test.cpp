// The records billing list entries carry: attached as copies, released once,
// found again, and the place of a new period or rate in its sorted list.
#include <cstdio>

#include "filltest.h"
#include "quillard/billinglistitems.h"

namespace {

using quillardtest::kCombo;
using quillardtest::kList;

CTime day(int d) { return CTime(2026, 1, d, 0, 0, 0); }

class BillingItems : public quillardtest::FillTest {
protected:
    // n entries without item data.
    void entriesOf(int id, int n) {
        const bool list = id == kList;
        for (int i = 0; i < n; ++i)
            SendDlgItemMessage(hwnd(), id, list ? LB_ADDSTRING : CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("entry"));
    }
    LPARAM data(int id, int index) const {
        return SendDlgItemMessage(hwnd(), id, id == kList ? LB_GETITEMDATA : CB_GETITEMDATA, index, 0);
    }
    template <class Record>
    const Record& at(int index) const {
        return *reinterpret_cast<const Record*>(data(kList, index));
    }
    // Periods starting on these days, each entry carrying its record.
    void periods(std::initializer_list<int> starts) {
        int i = 0;
        for (int start : starts) {
            entriesOf(kList, 1);
            _BillingPeriods p{day(start), day(start + 6)};
            ASSERT_EQ(d().bookpageShowBillingPeriodsItemDataAlloc(hwnd(), kList, i++, &p), 0);
        }
    }
    LONG periodPosition(int start) {
        LONG position = -7;
        EXPECT_EQ(d().bookpageBillingPeriodsInsertFind(hwnd(), kList, day(start), day(start + 6), &position), 0);
        return position;
    }
};

TEST_P(BillingItems, EachRecordIsCopiedAndReleasedOnce) {
    entriesOf(kList, 3);
    entriesOf(kCombo, 1);
    _WaterTaxEntityListItem entity{7, 4, 1, 2, 10.5, 0, 25.0};
    _OrderBillRateListItem rate{};
    rate.orderbillrateID = 9;
    rate.entity = entity;
    rate.UoMRateEnd = 100;
    _BillingPeriods period{day(1), day(7)};
    EXPECT_EQ(d().bookpageShowWaterTaxEntityFindItemDataAlloc(hwnd(), kList, 0, &entity), 0);
    EXPECT_EQ(d().billrateShowFindItemDataAlloc(hwnd(), kList, 1, &rate), 0);
    EXPECT_EQ(d().bookpageShowBillingPeriodsItemDataAlloc(hwnd(), kList, 2, &period), 0);
    EXPECT_EQ(d().bookpageShowWaterTaxEntitiesItemDataAlloc(hwnd(), kCombo, 0, &entity), 0);
    entity.taxPercent = 99;  // the entries keep their own copies
    rate.UoMRateEnd = 1;
    EXPECT_EQ(at<_WaterTaxEntityListItem>(0).taxPercent, 25.0);
    EXPECT_EQ(at<_OrderBillRateListItem>(1).UoMRateEnd, 100);
    EXPECT_EQ(at<_OrderBillRateListItem>(1).entity.waterShares, 10.5);
    EXPECT_EQ(at<_BillingPeriods>(2).end_dt, day(7));

    // Every list's free releases whatever copies it holds; a second free
    // finds item data 0 and releases nothing.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(d().bookpageShowBillingPeriodsItemDataFree(hwnd(), kList), 0);
        EXPECT_EQ(d().bookpageShowWaterTaxEntitiesItemDataFree(hwnd(), kCombo), 0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(data(kList, i), 0) << i;
        EXPECT_EQ(data(kCombo, 0), 0);
        EXPECT_EQ(dialog().items(kList).size(), 3u);  // the entries stay
    }
    for (auto freeList :
         {&kestraneCDatabase::bookpageShowWaterTaxEntityFindItemDataFree,
          &kestraneCDatabase::billrateShowFindItemDataFree, &kestraneCDatabase::orderbillShowFindItemDataFree}) {
        EXPECT_EQ((d().*freeList)(hwnd(), kList), 0);
    }
    SendDlgItemMessage(hwnd(), kList, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(d().orderbillShowFindItemDataFree(hwnd(), kList), 0);  // empty
}

TEST_P(BillingItems, AttachRefusesWhatItCannotKeep) {
    entriesOf(kList, 1);
    _BillingPeriods period{day(1), day(7)};
    EXPECT_EQ(d().bookpageShowBillingPeriodsItemDataAlloc(hwnd(), kList, 0, nullptr), E_FAIL);
    EXPECT_EQ(d().bookpageShowBillingPeriodsItemDataAlloc(hwnd(), 0, 0, &period), E_FAIL);
    EXPECT_EQ(d().orderbillShowFindItemDataAlloc(hwnd(), kList, 0, nullptr), E_FAIL);
    EXPECT_EQ(d().bookpageShowBillingPeriodsItemDataAlloc(hwnd(), kList, 5, &period), E_UNEXPECTED);  // no entry 5
    EXPECT_EQ(data(kList, 0), 0);
}

TEST_P(BillingItems, AnOrderBillCopyCarriesItsIdsAmountsAndPeriod) {
    entriesOf(kList, 2);
    _OrderBilling minimum{};
    minimum.orderbillID = 41;
    minimum.orderbillrateID = -2;
    minimum.bill = 12.5;
    minimum.minimumAmount = 12.5;
    std::snprintf(minimum.caption, sizeof minimum.caption, "Minimum charge");
    minimum.balance = 2.5;
    minimum.strt_dt = day(1);
    minimum.end_dt = day(31);
    minimum.dateDue = day(20);
    _OrderBilling other{};
    other.orderbillID = 42;
    EXPECT_EQ(d().orderbillShowFindItemDataAlloc(hwnd(), kList, 0, &minimum), 0);
    EXPECT_EQ(d().orderbillShowFindItemDataAlloc(hwnd(), kList, 1, &other), 0);

    const _OrderBilling& copy = at<_OrderBilling>(0);
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(&copy), 41);  // the first field, which the billing page reads
    EXPECT_EQ(copy.orderbillrateID, -2);
    EXPECT_EQ(copy.bill, 12.5);
    EXPECT_EQ(copy.balance, 2.5);
    EXPECT_EQ(copy.end_dt, day(31));
    EXPECT_EQ(copy.minimumAmount, 0.0);
    EXPECT_STREQ(copy.caption, "");
    EXPECT_EQ(copy.dateDue, CTime(0));

    EXPECT_EQ(d().orderbillFindBillRateItemData(hwnd(), kList, 42), 1);
    EXPECT_EQ(d().orderbillFindBillRateItemData(hwnd(), kList, 43), -1);
    EXPECT_EQ(d().orderbillFindBillRateItemData(hwnd(), 0, 41), -1);
    EXPECT_EQ(d().orderbillFindBillRateItemData(nullptr, kList, 41), -1);
    EXPECT_EQ(d().orderbillShowFindItemDataFree(hwnd(), kList), 0);
}

TEST_P(BillingItems, PeriodsAreFoundAndPlacedByTheirStart) {
    EXPECT_EQ(periodPosition(5), 0);  // empty list
    EXPECT_EQ(d().bookpageFindBillingPeriodsItemData(hwnd(), kList, day(1), day(7)), -1);

    periods({1, 8, 8, 15});
    entriesOf(kList, 1);  // an entry without a record is passed over: nothing goes after it
    const struct {
        int start;
        LONG position;
    } cases[] = {{1, 1}, {5, 1}, {8, 3}, {10, 3}, {15, 4}, {22, 4}};
    for (const auto& c : cases) EXPECT_EQ(periodPosition(c.start), c.position) << c.start;

    EXPECT_EQ(d().bookpageFindBillingPeriodsItemData(hwnd(), kList, day(8), day(14)), 1);
    EXPECT_EQ(d().bookpageFindBillingPeriodsItemData(hwnd(), kList, day(8), day(15)), -1);  // both dates must match

    LONG position = -7;
    EXPECT_EQ(d().bookpageBillingPeriodsInsertFind(hwnd(), 99, day(1), day(7), &position), 0);
    EXPECT_EQ(position, -1);  // a list that cannot count
    EXPECT_EQ(d().bookpageBillingPeriodsInsertFind(hwnd(), kList, day(1), day(7), nullptr), 0);
    EXPECT_EQ(d().bookpageShowBillingPeriodsItemDataFree(hwnd(), kList), 0);
}

TEST_P(BillingItems, RatesArePlacedWithinTheirPair) {
    // Pair 1/1 covers 0-100 and 100-500; a rate of pair 2/1 lies between.
    const struct {
        LONG sourceType, category;
        double start, end;
    } rates[] = {{1, 1, 0, 100}, {2, 1, 0, 50}, {1, 1, 100, 500}};
    LONG i = 0;
    for (const auto& r : rates) {
        entriesOf(kList, 1);
        _OrderBillRateListItem rate{};
        rate.watersourcetypeID = r.sourceType;
        rate.watersharecategoryID = r.category;
        rate.UoMRateStart = r.start;
        rate.UoMRateEnd = r.end;
        ASSERT_EQ(d().billrateShowFindItemDataAlloc(hwnd(), kList, i++, &rate), 0);
    }
    const struct {
        LONG sourceType, category;
        double start;
        LONG position;
    } cases[] = {
        {1, 1, 50, 0},   // within the first range: before it
        {1, 1, 100, 2},  // starting where the first ends: after it, before the second
        {1, 1, 500, 3},  // after every rate of the pair
        {2, 1, 10, 1},   // the other pair's own rate
        {3, 1, 0, 3},    // a pair with no rate: the rates of others never stop the walk
    };
    for (const auto& c : cases) {
        LONG position = -7;
        EXPECT_EQ(d().bookpageOrderBillRateInsertFind(hwnd(), kList, c.start, c.start + 10, c.sourceType, c.category,
                                                      &position),
                  0);
        EXPECT_EQ(position, c.position) << c.sourceType << " from " << c.start;
    }
    EXPECT_EQ(d().billrateShowFindItemDataFree(hwnd(), kList), 0);
}

KESTRANE_ON_EACH_DATABASE(BillingItems);

}  // namespace
