// Water bills: what the billing pages store, read back and total, what was
// paid on them, a user's assessment lines, and clearing a billing run.
#include "filltest.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "quillard/quillard.h"
#include "testsupport/faults.h"

namespace {

using quillardtest::Entries;
using quillardtest::kList;
using quillardtest::Rows;

// Runs the billing calls against real rows: the tests seed assessments and bills with plain SQL,
// call through d(), and read the outcome back by SQL, by the getter or from the list box. A bill
// hangs on its assessment by waterassessmentindID, so the assessment goes in first and its key is
// what insert, update and get take. Several literal keys rely on tables that are empty when a test
// begins. Out values often start at odd figures such as -1.0, so that a call that leaves them
// alone can be told from one that writes zero.
class WaterBills : public quillardtest::FillTest {
protected:
    // An individual assessment row of user 3 and the bill on it; its key.
    LONG assessed(LONG tax, const std::string& amount, const std::string& balance = "") {
        exec("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment, updt_dt) values (3, " +
             std::to_string(tax) + ", 10, " + amount + ", '2026-01-02 08:00:00')");
        // The row just added is taken to be the one with the largest key, which holds while rows
        // are added one at a time.
        const LONG row = id("select max(waterassessmentindID) from WaterAssessmentInd");
        // An empty balance leaves the assessment without a bill. The bill's stored payment is 0
        // whatever the balance, so a counted payment of 60 must come from 100 assessed less a
        // balance of 40, not from waterbillPayment.
        if (!balance.empty())
            exec(
                "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID) values "
                "(" +
                std::to_string(row) + ", " + balance + ", 0, " + std::to_string(tax) + ")");
        return row;
    }
    // Hands start in as the running figure and returns what the call left there; with nothing paid
    // that is start itself.
    double paidFrom(double start) {
        double payments = start;
        d().WaterBillGetCountPayments(&payments);
        return payments;
    }
};

TEST_P(WaterBills, PaymentsAreTheAssessedAmountsLessTheBalances) {
    // What the count adds for one bill assessed 100.00, by its balance; a
    // bill paid in full counts its whole payment.
    struct Case {
        const char* balance;
        double added;
    };
    // The payment is not capped at the assessed amount: a balance of -5 gives 100 - (-5) = 105.
    for (const Case c : {Case{"40", 60.0}, Case{"0", 100.0}, Case{"25", 75.0}, Case{"-5", 105.0}}) {
        // Every case needs empty tables, or the bill of the case before would raise the count
        // above 1 and add to the payments.
        exec("delete from WaterBill");
        exec("delete from WaterAssessmentInd");
        assessed(7, "100", c.balance);
        EXPECT_EQ(d().WaterBillGetCount(), 1);
        double payments = 0.0;
        EXPECT_EQ(d().WaterBillGetCountPayments(&payments), 1);
        EXPECT_DOUBLE_EQ(payments, c.added) << c.balance;
        // Set back so that the second call is judged on its own and not by the figure the first
        // one left.
        payments = 0.0;
        EXPECT_EQ(d().WaterBillPaymentsExist(&payments), 1);
        EXPECT_DOUBLE_EQ(payments, c.added) << c.balance;
    }

    // Nothing paid: the caller's figures stay.
    exec("update WaterBill set waterbillBalance = 100");
    assessed(7, "0", "0");  // nothing assessed, nothing paid
    // Bills are counted here, not payments: two bills give 2 although 100 - 100 and 0 - 0 both
    // come to nothing. A null out is accepted when only the count is wanted.
    EXPECT_EQ(d().WaterBillGetCountPayments(nullptr), 2);
    EXPECT_EQ(paidFrom(-1.0), -1.0);
    double payments = 5.0;
    EXPECT_EQ(d().WaterBillPaymentsExist(&payments), 0);
    EXPECT_EQ(payments, 5.0);
}

TEST_P(WaterBills, AUsersBalanceIsTheSumOfTheBalancesOfHisBills) {
    assessed(7, "20", "10");
    assessed(8, "20", "5.5");
    exec("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment) values (4, 7, 1, 9)");
    // The 3 is an assessment key, that of user 4's row just added as the third in the table, not
    // user 3.
    exec("insert into WaterBill (waterassessmentindID, waterbillBalance) values (3, 9)");  // another user's
    double balance = 0.0;
    d().bookpageWaterBillingBalance(nullptr, 3, &balance);
    // 10 + 5.5 = 15.5; with the 9 on user 4's assessment it would be 24.5.
    EXPECT_DOUBLE_EQ(balance, 15.5);
    balance = -1.0;
    d().bookpageWaterBillingBalance(nullptr, 5, &balance);  // no bills
    EXPECT_EQ(balance, -1.0);
}

TEST_P(WaterBills, ANewBillIsStoredWithItsDefaultsAndReadBack) {
    const LONG row = assessed(7, "100");
    EXPECT_EQ(d().WaterBillingInsert(row, 100, 0, 7, nullptr, nullptr, nullptr), 0);
    // A null due date is stored as the end of 2036, and updt_dt is the test clock's time, not the
    // machine's.
    EXPECT_EQ(db().rows("select waterassessmentindID, dateDue, ActionCD, updt_dt, watertaxID from WaterBill"),
              (Rows{{std::to_string(row), "2036-12-31 23:59:59", "Creat", "2026-01-07 09:00:00", "7"}}));
    EXPECT_EQ(db().scalarDouble("select pastduePrcnt from WaterBill"), 0.0);

    // None of these starting values is an expected result, so the zeros and the empty method below
    // must have been written by the call.
    double payment = -1, percent = -1;
    LONG tax = -1;
    CTime due;
    CString method = "x";
    // The balance is the return value; the other fields come back through the pointers.
    EXPECT_EQ(d().WaterBillGet(row, &payment, &tax, &due, &method, &percent), 100.0);
    EXPECT_EQ(payment, 0.0);
    EXPECT_EQ(tax, 7);
    EXPECT_EQ(due, CTime(2036, 12, 31, 23, 59, 59));
    EXPECT_EQ(method, "");
    EXPECT_EQ(percent, 0.0);

    // Given values are stored as given.
    const LONG second = assessed(8, "50");
    CTime dueDate(2026, 3, 31, 0, 0, 0);
    CString cash = "Cash";
    double late = 1.5;
    EXPECT_EQ(d().WaterBillingInsert(second, 50, 0, 8, &dueDate, &cash, &late), 0);
    // Outs that are not wanted may be null, each on its own.
    EXPECT_EQ(d().WaterBillGet(second, nullptr, nullptr, &due, &method, &percent), 50.0);
    EXPECT_EQ(due, dueDate);
    EXPECT_EQ(method, "Cash");
    EXPECT_EQ(percent, 1.5);

    // No bill: 0.0 and the outs as they were.
    payment = -1;
    EXPECT_EQ(d().WaterBillGet(99, &payment, nullptr, nullptr, nullptr, nullptr), 0.0);
    EXPECT_EQ(payment, -1);

    // A store that fails is reported.
    plat::db::faults::failStatement(1);  // the insert
    EXPECT_EQ(d().WaterBillingInsert(second, 50, 0, 8, nullptr, nullptr, nullptr), E_FAIL);
    // Still just the bills of row and second; the refused insert would have made a third.
    EXPECT_EQ(d().WaterBillGetCount(), 2);
}

TEST_P(WaterBills, APaymentChangesTheBillAndAMissingBillIsReported) {
    const LONG row = assessed(7, "100", "100");
    // The clock counts in milliseconds, so this is one minute and the update below is stamped
    // 09:01:00 instead of 09:00:00.
    plat::clock::advance(60000);
    EXPECT_EQ(d().WaterBillingUpdate(row, 40, 60, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(db().rows("select ActionCD, updt_dt from WaterBill"), (Rows{{"Chnge", "2026-01-07 09:01:00"}}));
    double payment = 0;
    EXPECT_EQ(d().WaterBillGet(row, &payment, nullptr, nullptr, nullptr, nullptr), 40.0);
    EXPECT_EQ(payment, 60.0);

    // No bill hangs on the next key. The update reports that and does not create one, so the count
    // stays at 1.
    EXPECT_EQ(d().WaterBillingUpdate(row + 1, 40, 60, nullptr, nullptr, nullptr), E_UNEXPECTED);
    EXPECT_EQ(db().count("WaterBill"), 1);

    plat::db::faults::failStatement(2);  // the update
    // The update is the second statement of the call, so failing the first would test a different
    // step.
    EXPECT_EQ(d().WaterBillingUpdate(row, 10, 90, nullptr, nullptr, nullptr), E_FAIL);
    // The 40 of the first update is still there; the failed call's 10 did not reach the row.
    EXPECT_EQ(d().WaterBillGet(row, /*waterbillPayment=*/nullptr, /*watertaxID=*/nullptr, /*dateDue=*/nullptr,
                               /*paymentMethod=*/nullptr, /*pastduePrcnt=*/nullptr),
              40.0);
}

TEST_P(WaterBills, DeletingABillingRunTakesItsBillsHistoryAndPastDueRowsWhole) {
    assessed(7, "100", "60");
    // This key is kept because the minimum row has to outlast the delete, while the -3 row after
    // it has to go.
    const LONG minimum = assessed(-2, "5", "5");
    assessed(-3, "2.5", "2.5");
    exec("insert into WaterBillHist (waterbillID, waterbillBalance, ActionCD) values (1, 100, 'Creat')");
    // The body may run many times, with a fault planted at a different point. A run in which the
    // fault fired must return E_FAIL, and the checks after the loop need a run that got through.
    testsupport::atEachFailurePoint(db(), [&] {
        const LONG result = d().WaterBillingDelete();
        if (plat::db::faults::fired()) {
            EXPECT_EQ(result, E_FAIL);
        }
    });
    EXPECT_EQ(db().count("WaterBill") + db().count("WaterBillHist"), 0);
    // Of the assessments only the one with tax -3 is deleted; the ordinary tax and the minimum
    // keep their rows and keys.
    EXPECT_EQ(db().rows("select waterassessmentindID, watertaxID from WaterAssessmentInd order by 1"),
              (Rows{{"1", "7"}, {std::to_string(minimum), "-2"}}));
    EXPECT_EQ(d().WaterBillingDelete(), 0);  // nothing left to delete
}

TEST_P(WaterBills, AUsersAssessmentLinesNameTheirTaxOrAdjustment) {
    exec("insert into WaterTax (name, tax) values ('Canal O&M', 100)");
    const LONG tax = id("select max(watertaxID) from WaterTax");
    assessed(tax, "40");
    assessed(-2, "5");
    assessed(-3, "2.5");
    assessed(tax + 1, "7");  // its tax is gone: not listed
    assessed(tax, "-3");     // listed, not totalled
    SendDlgItemMessage(hwnd(), kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("old"));

    double total = 1.0;
    const char* mine = "select * from WaterAssessmentInd where userID = 3 order by waterassessmentindID";
    // The statement counter runs on from the seeding above, so only the difference belongs to the
    // call.
    const long long before = plat::db::statementsRun();
    d().bookpageShowWaterBillingFind(hwnd(), kList, mine, 1, &total);
    EXPECT_EQ(plat::db::statementsRun() - before, 2);  // the lines, then their taxes' names together
    // Each entry carries its assessment key, not its tax key, which is why 4, the row without a
    // tax, is skipped. The "old" entry is gone because the reset flag is 1.
    EXPECT_EQ(entries(kList),
              (Entries{{"Canal O&M", 1}, {"AdjustToMinimum", 2}, {"Past Due Adjust", 3}, {"Canal O&M", 5}}));
    // The total is added to the caller's 1.0 and comes to 48.5; neither the unlisted 7 nor the -3
    // counts.
    EXPECT_DOUBLE_EQ(total, 1.0 + 40 + 5 + 2.5);

    // The minimum's caption is the setting; without reset the lines are appended.
    QuillardApp.writeProfileString("AssessBillMinimum", "Minimum Charge");
    d().bookpageShowWaterBillingFind(hwnd(), kList, "select * from WaterAssessmentInd where watertaxID = -2", 0,
                                     nullptr);
    // Four lines from the first call and one appended; the null total is accepted.
    EXPECT_EQ(entries(kList).size(), 5u);
    EXPECT_EQ(entries(kList).back(), (Entries::value_type{"Minimum Charge", 2}));
}

// TEST_P bodies run only for an instantiated suite, so without this line none of the tests above
// would run.
KESTRANE_ON_EACH_DATABASE(WaterBills);

}  // namespace
