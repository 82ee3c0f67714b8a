// Order bill rates and order bills: storing and describing a rate, the rates
// list, the guarded delete of a rate, the lines and lists of a user's order
// bills and his balance.
#include "inventoryfixture.h"
#include "quillard/billinglistitems.h"
#include "quillard/kestranewatersharecategory.h"
#include "testsupport/faults.h"

namespace {

using inventorytest::District;
using quillardtest::kList;
using quillardtest::Rows;
using quillardtest::Sleeps;

// Checks order bill rates and order bills from storage to list box: rows are seeded through rate()
// and bill(), the database object under test reads or changes them, and the results are compared
// with the tables, the entries of kList and what desk recorded of boxes and pauses. List entries
// carry pointers to copies of the records, so a test can get from a displayed line back to its id.
// Those copies live until TearDown() frees them, which must happen while the window and the
// database object still exist. The tests are parameterized and run on each configured database.
class OrderBills : public inventorytest::InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        // A skip in the base SetUp() only ends that function, so this one has to stop by itself
        // before it touches the database.
        if (IsSkipped()) return;
        district();
        south = sourceType("South Ditch", "Stock");
    }
    // Also runs after a skipped SetUp(), when there may be no database object; hence the check of
    // d_ before the list is freed.
    void TearDown() override {
        // The copies the lists attached to their entries.
        if (d_) d().orderbillShowFindItemDataFree(hwnd(), kList);
        // Comes last because freeing the list copies still needs the database object and the
        // window.
        InventoryTest::TearDown();
    }
    // A rate that bills leases, with a minimum of 10.
    LONG rate(LONG sourceType, LONG category, double start, double end, double perUnit = 0.25) {
        // Start and end are the UoM range by which the rates list places its entries. The new
        // row's id is returned.
        return builder().rate(sourceType, category,
                              District::Rate{.perUoM = perUnit,
                                             .minimum = 10,
                                             .from = start,
                                             .to = end,
                                             .includeLeases = true,
                                             .includeExtraInventories = false,
                                             .updated = "2026-01-02 08:00:00"});
    }
    // A bill of 40 UoM in January, without a past due percent or a payment method.
    LONG bill(LONG rateID, LONG user, double amount, double balance, const std::string& due) {
        // Amount and balance are separate, so a paid bill is one with a balance of 0. The rate id
        // is stored without a matching rate being needed: tests pass -3, -2 and an id that no rate
        // has.
        return builder().orderBill(user, rateID,
                                   District::Bill{.uom = 40,
                                                  .bill = amount,
                                                  .balance = balance,
                                                  .start = "2026-01-01 00:00:00",
                                                  .end = "2026-01-31 23:59:59",
                                                  .due = due,
                                                  .pastduePercent = std::nullopt,
                                                  .paymentMethod = std::nullopt});
    }
    // The rows' ids of the rates list, in list order.
    std::vector<LONG> listedRates() {
        std::vector<LONG> ids;
        // An entry without item data gives 0, so a comparison fails on it instead of following a
        // null pointer.
        for (const auto& [text, data] : entries(kList))
            ids.push_back(data ? reinterpret_cast<const _OrderBillRateListItem*>(data)->orderbillrateID : 0);
        return ids;
    }
    // The rate calls take their source type and category inside this struct. The initializers are
    // positional: the third and fourth are the two ids, and the rest are fillers.
    _WaterTaxEntityListItem pair(LONG sourceType, LONG category) {
        _WaterTaxEntityListItem entity{-1, -1, static_cast<int32_t>(sourceType), static_cast<int32_t>(category), 0,
                                       -1, 0};
        return entity;
    }
    // A second source type beside north, so that two rates can share a category and still belong
    // to different pairs.
    LONG south = 0;
};

TEST_P(OrderBills, ARateIsDescribedByItsAmountsSourceTypeAndCategory) {
    _OrderBillRateListItem item{};
    item.watersourcetypeID = north;
    item.watersharecategoryID = senior;
    item.sharebillrate = 0.25;
    item.UoMRateStart = 0;
    item.UoMRateEnd = 500;
    item.sharebillrateMin = 99;  // not shown
    // With 7 and 2 each amount has two decimals and is right-aligned in ten columns. This line
    // uses the category's short name, SR, while OrderBillRateGetName() below gives the long one,
    // Senior.
    EXPECT_EQ(d().billrateBuildName(&item, 7, 2), "      0.25         0.00       500.00   North Canal Irrigation SR");

    const LONG r = rate(north, senior, 0, 500);
    EXPECT_EQ(d().OrderBillRateGetName(r), "North Canal Irrigation Senior");
    EXPECT_EQ(d().OrderBillRateGetName(r + 1), "");
    // No category has the id 99: the source type is still named, followed by the separating blank
    // and nothing more.
    exec("update OrderBillRate set watersharecategoryID = 99");
    EXPECT_EQ(d().OrderBillRateGetName(r), "North Canal Irrigation ");
}

TEST_P(OrderBills, ARateIsStoredChangedAndReadWithItsPause) {
    _WaterTaxEntityListItem entity = pair(north, junior);
    EXPECT_EQ(d().OrderBillRateInsert(nullptr, &entity, FALSE, FALSE, 0.3, 12.5, 0, 250), 0);
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500}));
    const LONG r = id("select max(orderbillrateID) from OrderBillRate");
    // The row is stamped with the tests' fixed current time, which no argument supplies.
    EXPECT_EQ(db().rows("select watersourcetypeID, watersharecategoryID, bIncludeLeases, bIncludeExtraInventories, "
                        "updt_dt from OrderBillRate"),
              (Rows{{n(north), n(junior), "0", "0", "2026-01-07 09:00:00"}}));

    // Every value differs from the inserted one, so a column that the update left out would show
    // in the comparison below.
    _WaterTaxEntityListItem changed = pair(south, senior);
    EXPECT_EQ(d().OrderBillRateUpdate(nullptr, r, &changed, TRUE, TRUE, 0.35, 15, 250, 1000), 0);
    LONG sourceType = 0, category = 0;
    int leases = 0, extras = 0;
    double perUnit = 0, minimum = 0, start = 0, end = 0;
    CTime updated;
    EXPECT_EQ(
        d().GetOrderBillRate(r, &sourceType, &category, &leases, &extras, &perUnit, &minimum, &start, &end, &updated),
        0);
    EXPECT_EQ((std::vector<double>{double(sourceType), double(category), double(leases), double(extras), perUnit,
                                   minimum, start, end}),
              (std::vector<double>{double(south), double(senior), 1, 1, 0.35, 15, 250, 1000}));
    // The -5 ids are markers no row has: they show whether the call wrote to the struct. Null is
    // passed for each value that isn't wanted.
    _WaterTaxEntityListItem read = pair(-5, -5);
    EXPECT_EQ(d().OrderBillRateGet(nullptr, r, &read, nullptr, nullptr, &perUnit, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(read.watersourcetypeID, south);
    EXPECT_EQ(read.watersharecategoryID, senior);

    // A rate that is not there: reported, nothing stored, the outs untouched.
    desk.clearSleeps();
    EXPECT_EQ(d().OrderBillRateUpdate(nullptr, r + 1, &changed, TRUE, TRUE, 1, 1, 1, 1), E_UNEXPECTED);
    // The pause comes even when the update found no row.
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500}));
    EXPECT_EQ(db().count("OrderBillRate"), 1);
    read = pair(-5, -5);
    EXPECT_EQ(d().OrderBillRateGet(nullptr, r + 1, &read, /*bIncludeLeases=*/nullptr,
                                   /*bIncludeExtraInventories=*/nullptr, /*sharebillrate=*/nullptr,
                                   /*sharebillrateMin=*/nullptr, /*UoMRateStart=*/nullptr, /*UoMRateEnd=*/nullptr),
              0);
    EXPECT_EQ(read.watersourcetypeID, -5);

    // Stores that fail are reported.
    plat::db::faults::failStatement(2);
    EXPECT_EQ(d().OrderBillRateInsert(nullptr, &entity, 0, 0, 1, 1, 1, 1), E_FAIL);
    // Armed again for the update, whose own second statement is to fail.
    plat::db::faults::failStatement(2);
    EXPECT_EQ(d().OrderBillRateUpdate(nullptr, r, &entity, 0, 0, 1, 1, 1, 1), E_FAIL);
    EXPECT_EQ(db().count("OrderBillRate"), 1);
    // Still the value of the successful update: the failed insert added no row and the failed
    // update changed nothing.
    EXPECT_EQ(db().scalarDouble("select sharebillrate from OrderBillRate"), 0.35);
}

TEST_P(OrderBills, TheRatesListPlacesEachRateByItsRange) {
    const LONG high = rate(north, senior, 100, 500);
    // The 1 asks for a reset of the list first. The result is the number of rates found for the
    // pair, not the length of the list.
    EXPECT_EQ(d().billrateShowFind(hwnd(), kList, "", 1, north, senior, 7, 2), 1);
    EXPECT_EQ(listedRates(), (std::vector<LONG>{high}));
    EXPECT_EQ(entries(kList)[0].first, "      0.25       100.00       500.00   North Canal Irrigation SR");

    // Another pair's rate goes after every entry; a rate of the pair before
    // the first of the pair whose range ends above its start.
    const LONG other = rate(south, senior, 0, 50);
    const LONG low = rate(north, senior, 0, 100);
    EXPECT_EQ(d().billrateShowFind(hwnd(), kList, "", 0, south, senior, 7, 2), 1);
    // Without a reset nothing is checked for duplicates. From high, other: low starts at 0 and
    // goes before high, which ends at 500. Then high, starting at 100, passes low, whose end of
    // 100 is not above it, and lands before its own earlier entry.
    EXPECT_EQ(d().billrateShowFind(hwnd(), kList, "", 0, north, senior, 7, 2), 2);
    EXPECT_EQ(listedRates(), (std::vector<LONG>{low, high, high, other}));

    EXPECT_EQ(d().billrateFindBillRateItemData(hwnd(), kList, other), 3);
    // Of the two entries for the same rate, at 1 and 2, the first is found.
    EXPECT_EQ(d().billrateFindBillRateItemData(hwnd(), kList, high), 1);
    EXPECT_EQ(d().billrateFindBillRateItemData(hwnd(), kList, 999), -1);

    // With reset the list holds the pair's rates alone, in range order.
    EXPECT_EQ(d().billrateShowFind(hwnd(), kList, "", 1, north, senior, 7, 2), 2);
    EXPECT_EQ(listedRates(), (std::vector<LONG>{low, high}));
    // A pair without rates still resets the list, so low is no longer found below.
    EXPECT_EQ(d().billrateShowFind(hwnd(), kList, "", 1, north, junior, 7, 2), 0);
    EXPECT_EQ(d().billrateFindBillRateItemData(hwnd(), kList, low), -1);
}

TEST_P(OrderBills, ARateThatOrderBillsUseIsNotDeleted) {
    const LONG used = rate(north, senior, 0, 500);
    const LONG unused = rate(north, junior, 0, 500);
    bill(used, holder, 20, 0, "2026-02-15 00:00:00");  // paid: still named

    // The null entity and zero amounts play no part: the delete goes by the id.
    EXPECT_EQ(d().OrderBillRateDelete(nullptr, used, nullptr, 0, 0, 0, 0, 0, 0), E_FAIL);
    EXPECT_EQ(quillardtest::shown(desk.boxes()),
              (std::vector<std::pair<std::string, std::string>>{
                  {"Order Bill Rate Exists in other tables",
                   "* Order Bill\nYou MUST delete the Order Bill Rate from the above listed tables first."}}));
    // A refused delete doesn't pause; the successful one below does.
    EXPECT_TRUE(desk.sleeps().empty());

    EXPECT_EQ(d().OrderBillRateDelete(nullptr, unused, nullptr, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500}));
    EXPECT_EQ(db().rows("select orderbillrateID from OrderBillRate"), (Rows{{n(used)}}));
    // Deleting an id that no longer exists counts as success.
    EXPECT_EQ(d().OrderBillRateDelete(nullptr, unused, nullptr, 0, 0, 0, 0, 0, 0), 0);  // already gone
}

// Each case lets a single table name the category, so the box must list exactly that table.
TEST_P(OrderBills, AShareCategoryThatRatesOrTaxEntitiesNameIsNotDeleted) {
    struct Case {
        std::string naming;  // the row that names the category
        std::string line;
    };
    const LONG extra = category("Temporary", "TMP");
    for (const Case& c :
         {Case{"insert into OrderBillRate (watersourcetypeID, watersharecategoryID) values (1, " + n(extra) + ")",
               "* Order Bill Rate"},
          Case{"insert into WaterTaxEntity (watertaxID, watersourcetypeID, watersharecategoryID, "
               "taxPercent) values (1, 1, " +
                   n(extra) + ", 100)",
               "* Water Tax Entity"}}) {
        // Removes the row of the previous case; otherwise the second box would list both tables.
        exec("delete from OrderBillRate");
        exec("delete from WaterTaxEntity");
        exec(c.naming);
        desk.clearBoxes();
        // The delete works with the category's recordset open on that row, so a failed open ends
        // the test here.
        ASSERT_EQ(d().WaterShareCategoryOpen("select * from WaterShareCategory where watersharecategoryID = " +
                                             CString(n(extra))),
                  0);
        // The refusal is not in the result: this delete returns 0 where OrderBillRateDelete()
        // returns E_FAIL. Only the box and the surviving row tell.
        EXPECT_EQ(d().WaterShareCategoryDelete(extra), 0);
        d().WaterShareCategoryClose();
        ASSERT_EQ(desk.boxes().size(), 1u);
        EXPECT_EQ(desk.boxes()[0].caption, "Share Category Exists in other tables");
        EXPECT_EQ(desk.boxes()[0].text,
                  c.line + "\nYou MUST delete the Share Category from the above listed tables first.");
        EXPECT_EQ(db().count("WaterShareCategory", "watersharecategoryID = " + n(extra)), 1);
    }
}

TEST_P(OrderBills, AnOrderBillsLineShowsItsAmountDueDateAndRate) {
    const LONG r = rate(north, senior, 0, 500);
    _OrderBilling b{};
    b.orderbillrateID = static_cast<int32_t>(r);
    b.bill = 12.349;  // rounded down
    b.dateDue = CTime(2026, 3, 3, 0, 0, 0);
    // Rounding to the nearest cent would give 12.35 here.
    EXPECT_EQ(d().orderbillBuildName(&b), "               12.34   03/03/2026      North Canal Irrigation Senior");
    // The id -3 marks a past-due charge: no rate is looked up and fixed text takes the place of
    // its name.
    b.orderbillrateID = -3;
    EXPECT_EQ(d().orderbillBuildName(&b), "               12.34   03/03/2026      Past Due ");
    EXPECT_EQ(d().orderbillBuildMinName(&b), "");

    // The id -2 marks an adjustment to the minimum. Its line takes the text from the bill's
    // caption and pads the amount with zeros to ten columns.
    b.orderbillrateID = -2;
    b.bill = 12.5;
    std::snprintf(b.caption, sizeof b.caption, "AdjustToMinimum");
    EXPECT_EQ(d().orderbillBuildMinName(&b), "0000012.50   03/03/2026      AdjustToMinimum");
    b.orderbillrateID = static_cast<int32_t>(r);
    // The caption is still set, but a bill with a real rate gets no line from this method.
    EXPECT_EQ(d().orderbillBuildMinName(&b), "");
}

TEST_P(OrderBills, AUsersThreeListsShowEveryBillOnceAndTotalThem) {
    const LONG srRate = rate(north, senior, 0, 500);
    const LONG jrRate = rate(north, junior, 0, 500);
    // Inserted out of list order: this due date lies between the two Senior ones, so the expected
    // lines show that bills are grouped by rate before they are ordered by due date.
    bill(jrRate, holder, 30, 30, "2026-02-15 00:00:00");
    const LONG first = bill(srRate, holder, 20.5, 0, "2026-02-20 00:00:00");
    bill(srRate, holder, 10, 10, "2026-02-10 00:00:00");
    bill(-3, holder, 1.25, 1.25, "2026-03-01 00:00:00");
    bill(-2, holder, 12.5, 12.5, "2026-03-03 00:00:00");
    bill(srRate + 90, holder, 99, 99, "2026-02-01 00:00:00");  // its rate is gone
    bill(srRate, lessee, 7, 7, "2026-02-01 00:00:00");         // another user's
    // A leftover entry that the reset of the first call has to remove.
    SendDlgItemMessage(hwnd(), kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("old"));

    double total = 0.0;
    // This call must come first, as it alone resets the list; the next two append to it. All three
    // add to the same total, which the caller sets to zero.
    d().bookpageShowOrderBillingFind(hwnd(), kList, nullptr, holder, 1, &total);
    d().bookpageShowOrderBillingPastDueFind(hwnd(), kList, nullptr, holder, 0, &total);
    d().bookpageShowOrderBillingMinFind(hwnd(), kList, nullptr, holder, 0, &total);
    std::vector<std::string> lines;
    for (const auto& [text, data] : entries(kList)) lines.push_back(text);
    EXPECT_EQ(lines, (std::vector<std::string>{"               10.00   02/10/2026      North Canal Irrigation Senior",
                                               "               20.50   02/20/2026      North Canal Irrigation Senior",
                                               "               30.00   02/15/2026      North Canal Irrigation Junior",
                                               "                1.25   03/01/2026      Past Due ",
                                               "0000012.50   03/03/2026      AdjustToMinimum"}));
    // The sum is 74.25. It adds billed amounts, not balances, so the paid bill counts with its
    // 20.50, while the 99 of the bill without a rate is in no list and not in the total.
    EXPECT_DOUBLE_EQ(total, 10 + 20.5 + 30 + 1.25 + 12.5);
    const auto* copy = reinterpret_cast<const _OrderBilling*>(entries(kList)[1].second);
    EXPECT_EQ(copy->orderbillID, first);
    EXPECT_EQ(d().orderbillFindBillRateItemData(hwnd(), kList, first), 1);

    // The page reads the bill it selected.
    double amount = 0, balance = -1, late = -1;
    LONG rateID = 0, user = 0;
    CTime due;
    EXPECT_EQ(d().GetOrderBill(first, &rateID, &user, nullptr, &amount, &balance, nullptr, nullptr, nullptr, nullptr,
                               &due, nullptr, &late),
              0);
    EXPECT_EQ((std::vector<double>{double(rateID), double(user), amount, balance}),
              (std::vector<double>{double(srRate), double(holder), 20.5, 0}));
    EXPECT_EQ(due, CTime(2026, 2, 20, 0, 0, 0));
    amount = -1;
    // An unknown id also returns 0, so a caller can only tell by outs that kept their earlier
    // values.
    EXPECT_EQ(d().GetOrderBill(9999, nullptr, nullptr, nullptr, &amount, /*balance=*/nullptr, /*lastpayment=*/nullptr,
                               /*strt_dt=*/nullptr, /*end_dt=*/nullptr, /*updt_dt=*/nullptr,
                               /*dateDue=*/nullptr, /*paymentMethod=*/nullptr, /*pastduePrcnt=*/nullptr),
              0);
    EXPECT_EQ(amount, -1);

    balance = 0;
    d().bookpageOrderBillingBalance(nullptr, holder, &balance);
    // The sum is 152.75. Balances are added here, so the paid bill gives 0, and the 99 counts
    // although none of the lists shows that bill.
    EXPECT_DOUBLE_EQ(balance, 30 + 10 + 1.25 + 12.5 + 99);

    // A user without order bills: the list emptied, the total as passed.
    total = 5;
    balance = -1;
    d().bookpageShowOrderBillingFind(hwnd(), kList, nullptr, lessee + 1, 1, &total);
    d().bookpageOrderBillingBalance(nullptr, lessee + 1, &balance);
    EXPECT_TRUE(entries(kList).empty());
    EXPECT_EQ(total, 5);
    // Neither out is set to zero for a user without bills, so callers must initialize both.
    EXPECT_EQ(balance, -1);
}

// Supplies the databases as parameters; the TEST_P bodies above have nothing to run with until
// this is done.
KESTRANE_ON_EACH_DATABASE(OrderBills);

}  // namespace
