// The generation of a billing period's order bills: the tiers of the rates,
// the proration of orders to the period, whose order is billed to whom, and
// the pauses of a run.
#include "orderbillingtest.h"

namespace {

using namespace orderbillingtest;
namespace ob = tamsett::orderbilling;

class Generation : public OrderBillingTest {
protected:
    void SetUp() override {
        OrderBillingTest::SetUp();
        if (IsSkipped()) return;
        holders();
        openForDialogs();
    }
    // February 2024, as the dialog holds a period: the first day at
    // midnight, the last at 23:59:59.
    LONG generate(int billLeases = 1, int billExtraInventories = 1, int fromMonth = 2, int toMonth = 2,
                  int lastDay = 29) {
        ob::Run run;
        run.database = &database();
        run.log = &contractBook();
        run.start = CTime(2024, fromMonth, 1, 0, 0, 0);
        run.end = CTime(2024, toMonth, lastDay, 23, 59, 59);
        run.billLeases = billLeases;
        run.billExtraInventories = billExtraInventories;
        return ob::generateRates(run);
    }
};

TEST_P(Generation, EachRateBillsThePartOfAUsersTotalInsideItsRange) {
    struct Tier {
        double price, from, to;
    };
    struct Case {
        std::vector<Tier> tiers;
        double total;
        Rows bills;  // tier index (1 for the first), UoM and bill in cents
    };
    const Case cases[] = {
        {{{2.00, 0, 100}, {1.50, 100, 1000}}, 150, {{"1", "10000", "20000"}, {"2", "5000", "7500"}}},
        {{{1.00, 100, 1000}}, 500, {{"1", "40000", "40000"}}},
        {{{1.00, 100, 1000}}, 1200, {{"1", "90000", "90000"}}},
        {{{1.00, 500, 1000}}, 500, {}},               // the start is not below the total
        {{{1.00, 200, 100}}, 150, {}},                // a range that ends below its start
        {{{0.00, 0, 100}}, 150, {}},                  // no price: the rate is not read
        {{{1.00, 0, 0}}, 150, {}},                    // no end
        {{{0.001, 0, 100}}, 4, {{"1", "400", "0"}}},  // a bill of 0.004 is written as 0.00
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        exec("delete from OrderBill");
        exec("delete from OrderBillRate");
        exec("delete from WaterOrder");
        std::vector<LONG> ids;
        for (const Tier& t : c.tiers) ids.push_back(rate(1, 1, t.price, t.from, t.to));
        // the total in two orders, one of them reaching into March
        order(annHolding, c.total / 2, "2024-02-03", "2024-02-10");
        order(annHolding, c.total, "2024-02-20", "2024-03-10");  // 10 of its 20 days in February
        ASSERT_EQ(generate(), 0);
        Rows expected;
        for (const auto& b : c.bills) expected.push_back({n(ids[std::stoul(b[0]) - 1]), n(ann), b[1], b[2]});
        EXPECT_EQ(bills(), expected);
    }
}

TEST_P(Generation, AnOrderCountsWithItsDaysInsideThePeriod) {
    const LONG id = rate(1, 1, 1.00, 0, 1000);
    order(annHolding, 12, "2024-01-25", "2024-02-05");
    struct Case {
        int fromMonth, toMonth, lastDay;
        const char* uom;
    };
    for (const Case& c : {Case{2, 2, 29, "500"}, Case{1, 1, 31, "700"}, Case{3, 3, 31, nullptr}}) {
        exec("delete from OrderBill");
        ASSERT_EQ(generate(1, 1, c.fromMonth, c.toMonth, c.lastDay), 0);
        const Rows expected = c.uom ? Rows{{n(id), n(ann), c.uom, c.uom}} : Rows{};
        EXPECT_EQ(bills(), expected) << c.fromMonth;
    }
}

TEST_P(Generation, AUsersOrdersAmongOthersGiveOneBillPerRate) {
    const LONG id = rate(1, 1, 1.00, 0, 1000);
    order(annHolding, 10, "2024-02-01", "2024-02-01");
    order(bobHolding, 20, "2024-02-02", "2024-02-02");
    order(annHolding, 30, "2024-02-03", "2024-02-03");
    order(bobHolding, 40, "2024-02-04", "2024-02-04");
    // another pair's holding and rate
    const LONG other = district->holding(ann, 2, 2, 10);
    const LONG otherRate = rate(2, 2, 3.00, 0, 1000);
    order(other, 5, "2024-02-05", "2024-02-05");
    ASSERT_EQ(generate(), 0);
    EXPECT_EQ(bills(), (Rows{{n(id), n(ann), "4000", "4000"},
                             {n(id), n(bob), "6000", "6000"},
                             {n(otherRate), n(ann), "500", "1500"}}));
    EXPECT_EQ(db().count("OrderBill", "ActionCD = 'Creat' and lastpayment = 0 and balance = bill"), 3);
    // one pause per inserted bill, 1.5 s per billed rate
    EXPECT_EQ(desk.sleeps(), (Sleeps{50, 50, 1500, 50, 1500}));
    const std::string log = logText();
    EXPECT_NE(log.find("SOURCETYPE/CATEGORY - ( 1/1 )"), std::string::npos);
    EXPECT_NE(log.find("END SOURCETYPE/CATEGORY - ( 2/2 )"), std::string::npos);
}

// Leased water and extra inventories are billed to whoever owns them, when
// the run says so; an order on a holding is always its holder's.
TEST_P(Generation, LeaseAndExtraInventoryOrdersAreBilledByTheRunsSwitches) {
    const LONG id = rate(1, 1, 1.00, 0, 1000);
    const LONG carl = district->user("Carter", "Carl");
    const LONG dora = district->user("Dunn", "Dora");
    const LONG byHolding = lease(annHolding, carl);      // the pair of its holding
    const LONG ownPair = lease(bobHolding, dora, 1, 1);  // a pair of its own
    order(0, 10, "2024-02-01", "2024-02-01", byHolding);
    order(0, 20, "2024-02-02", "2024-02-02", ownPair);
    order(0, 30, "2024-02-03", "2024-02-03", 0, inventory(bobHolding));
    order(0, 40, "2024-02-04", "2024-02-04", 0, inventory(bobHolding, byHolding));
    struct Case {
        int leases, extra;
        Rows bills;
    };
    for (const Case& c :
         {Case{1,
               1,
               {{n(id), n(carl), "5000", "5000"}, {n(id), n(dora), "2000", "2000"}, {n(id), n(bob), "3000", "3000"}}},
          Case{1, 0, {{n(id), n(carl), "1000", "1000"}, {n(id), n(dora), "2000", "2000"}}},
          Case{0, 1, {{n(id), n(bob), "3000", "3000"}, {n(id), n(carl), "4000", "4000"}}}, Case{0, 0, {}}}) {
        SCOPED_TRACE(std::to_string(c.leases) + std::to_string(c.extra));
        exec("delete from OrderBill");
        ASSERT_EQ(generate(c.leases, c.extra), 0);
        EXPECT_EQ(bills(), c.bills);
    }
}

// A bill the database refuses stops the run with its failure and its
// statement in the error log.
TEST_P(Generation, ARefusedBillIsLoggedAndFailsTheRun) {
    rate(1, 1, 1.00, 0, 1000);
    order(annHolding, 10, "2024-02-01", "2024-02-01");
    exec("drop table OrderBill");  // every insert is refused
    const LONG errors = contractBook().bookLogGetErrorCount();
    EXPECT_NE(generate(), 0);
    EXPECT_EQ(contractBook().bookLogGetErrorCount(), errors + 1);
    EXPECT_NE(logText().find("Billing Rate Add FAILED.\r\ninsert into OrderBill ( orderbillrateID"), std::string::npos);
}

KESTRANE_ON_EACH_DATABASE(Generation);

}  // namespace
