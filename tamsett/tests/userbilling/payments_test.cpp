// Payments on the User Billing page: one water bill or order bill with its
// history row, and one payment spread over everything a holder owes. Each is
// whole or not at all.
#include <vector>

#include "billingtest.h"
#include "tamsett/tamsettbook.h"
#include "testsupport/faults.h"

using namespace userbillingtest;

namespace {

// Reads the history tables back as text so that whole rows can be compared at once. Both readers
// order by the history ID, which makes the last row the newest one and lets tests check the order
// of writing.
class Payments : public UserBilling {
protected:
    // Amounts are turned into whole cents, so a balance of 87.50 reads "8750" and the comparison
    // does not depend on how a database prints fractions.
    Rows waterHistory() {
        return db().rows(
            "select waterbillID, cast(round(waterbillBalance * 100) as integer), "
            "cast(round(waterbillPayment * 100) as integer), paymentMethod, ActionCD from WaterBillHist "
            "order by waterbillhistID");
    }
    Rows orderHistory() {
        return db().rows(
            "select orderbillID, cast(round(balance * 100) as integer), cast(round(lastpayment * 100) as integer), "
            "paymentMethod, ActionCD from OrderBillHist order by orderbillhistID");
    }
    static std::string s(LONG value) { return std::to_string(value); }
};

// Smith owes two water bills (the older 30, then 20), order bills with a
// rate of South (15) and of North (10), a past-due bill (4) and a minimum
// bill (6): 85 in all.
class ApplyToAll : public Payments {
protected:
    // A skip in the base SetUp only returns from that function, so it has to be checked before the
    // district is used. One test also calls this again by hand for fresh bills, and all the IDs
    // are then replaced.
    void SetUp() override {
        Payments::SetUp();
        if (IsSkipped()) return;
        w1 = district->assessed(smith, canal, 40, 30, 30);
        w2 = district->assessed(smith, ditch, 10, 20, 20);
        // South is created before North but is expected to be paid after it, so a run that
        // followed the order bill IDs would fail.
        south = district->orderBill(smith, district->rate(2, 2), 15, 15);
        north = district->orderBill(smith, district->rate(1, 1), 10, 10);
        pastDue = district->orderBill(smith, -3, 4, 4);
        minimum = district->orderBill(smith, -2, 6, 6);
        // Another holder on the same canal, whose 50 must survive each payment Smith makes.
        other = district->user("Jones", "Bob");
        othersBill = district->assessed(other, canal, 10, 50, 50);
    }
    // Listed in the order a payment is used up, with the other holder's bill last. A partial
    // payment therefore reads as zeros, then at most one reduced balance, then untouched ones.
    std::vector<std::string> balances() {
        return {waterBalance(w1),      waterBalance(w2),      orderBalance(north),     orderBalance(south),
                orderBalance(pastDue), orderBalance(minimum), waterBalance(othersBill)};
    }
    LONG w1 = -1, w2 = -1, south = -1, north = -1, pastDue = -1, minimum = -1, other = -1, othersBill = -1;
};

}  // namespace

TEST_P(Payments, OneWaterBillPaidWithItsHistoryRow) {
    applyToAll(false);
    const LONG bill = district->assessed(smith, canal, 40, 100, 100);
    const LONG untouched = district->assessed(smith, ditch, 10, 50, 50);
    Dialog p = openPage();
    pickSmith(p);
    p.select(Page::kWaterBills, "Canal");
    pay(p, "12.5", "Check 101");
    EXPECT_TRUE(desk.boxes().empty());
    // The bill itself is marked "Chnge" while its history row gets "GChng". The time is compared
    // to the second, so this relies on the clock standing still during the test.
    EXPECT_EQ(db().rows("select cast(round(waterbillBalance * 100) as integer), cast(round(waterbillPayment * 100) as "
                        "integer), paymentMethod, ActionCD, updt_dt from WaterBill where waterbillID = " +
                        s(bill)),
              (Rows{{"8750", "1250", "Check 101", "Chnge", "2026-01-07 09:00:00"}}));
    EXPECT_EQ(waterHistory(), (Rows{{s(bill), "8750", "1250", "Check 101", "GChng"}}));
    EXPECT_EQ(waterBalance(untouched), "50.00");
    // A water payment is also reported to the book's running total, which a single order bill
    // payment is not.
    EXPECT_EQ(book->book().GetPayments(), 12.5);
    // The page is reset and the holder reloaded.
    EXPECT_EQ(p.text(Page::kWaterOutstanding), "137.50");
    EXPECT_EQ(p.text(Page::kPayment), "0.0");
    EXPECT_FALSE(p.enabled(Page::kSave));
}

TEST_P(Payments, TheMethodAsTypedInTheBillAndNoneInItsHistory) {
    applyToAll(false);
    const LONG bill = district->assessed(smith, canal, 40, 100, 100);
    const LONG other = district->assessed(smith, ditch, 10, 50, 50);
    Dialog p = openPage();
    pickSmith(p);
    struct Case {
        const char* method;
        const char* stored;
        const char* history;
    };
    // An empty method stays empty in the bill but becomes "None" in the history. The second method
    // holds a quote and a semicolon, which must reach both tables as plain text.
    for (const Case& c : {Case{"", "", "None"}, Case{"x';", "x';", "x';"}}) {
        SCOPED_TRACE(c.method);
        // Saving resets the page, so the bill has to be selected again for each payment.
        p.select(Page::kWaterBills, "Canal");
        pay(p, "1", c.method);
        // The fallback "NULL" tells a missing value from an empty one. For the other bill below
        // either will do, as long as no method was written to it.
        EXPECT_EQ(
            db().scalarText("select paymentMethod from WaterBill where waterbillID = " + s(bill)).value_or("NULL"),
            c.stored);
        EXPECT_EQ(waterHistory().back().at(3), c.history);
        EXPECT_EQ(waterHistory().back().at(4), "GChng");
        EXPECT_EQ(db().scalarText("select paymentMethod from WaterBill where waterbillID = " + s(other)).value_or(""),
                  "");
    }
    EXPECT_EQ(waterHistory().size(), 2u);
}

TEST_P(Payments, ABillWhoseAssessmentIsZeroStillLeavesItsHistoryRow) {
    applyToAll(false);
    // No shares and no assessment, only a balance of 25, so the history row cannot depend on the
    // assessed amount being above zero.
    const LONG bill = district->assessed(smith, canal, 0, 0, 25);
    Dialog p = openPage();
    pickSmith(p);
    p.select(Page::kWaterBills, "Canal");
    pay(p, "25", "Cash");
    EXPECT_EQ(waterBalance(bill), "0.00");
    EXPECT_EQ(waterHistory(), (Rows{{s(bill), "0", "2500", "Cash", "GChng"}}));
}

// With a single bill these inputs are dropped without a box. Apply-To-All treats zero differently
// and refuses it with a message.
TEST_P(Payments, APaymentThatIsNoNumberOrZeroSavesNothingAndSaysNothing) {
    applyToAll(false);
    const LONG bill = district->assessed(smith, canal, 40, 100, 100);
    Dialog p = openPage();
    pickSmith(p);
    for (const char* typed : {"12,50", "", "0", "abc"}) {
        SCOPED_TRACE(typed);
        p.select(Page::kWaterBills, "Canal");
        pay(p, typed);
        EXPECT_EQ(waterBalance(bill), "100.00");
        EXPECT_TRUE(desk.boxes().empty());
    }
    EXPECT_TRUE(waterHistory().empty());
}

// A single bill has no upper or lower limit: 100 - 120 gives a credit of -20, and a payment of -5
// brings it to -20 + 5 = -15. Apply-To-All refuses both kinds of amount.
TEST_P(Payments, OneBillTakesCreditsAndNegativePayments) {
    applyToAll(false);
    const LONG bill = district->assessed(smith, canal, 40, 100, 100);
    Dialog p = openPage();
    pickSmith(p);
    p.select(Page::kWaterBills, "Canal");
    pay(p, "120");
    EXPECT_EQ(waterBalance(bill), "-20.00");
    p.select(Page::kWaterBills, "Canal");
    pay(p, "-5");
    EXPECT_EQ(waterBalance(bill), "-15.00");
    EXPECT_EQ(waterHistory(),
              (Rows{{s(bill), "-2000", "12000", "None", "GChng"}, {s(bill), "-1500", "-500", "None", "GChng"}}));
}

TEST_P(Payments, AnAssessmentRowWithoutItsBillIsAPaymentError) {
    applyToAll(false);
    // Only the assessment row is inserted, with no WaterBill row. Canal can still be selected, so
    // the gap first shows when the payment is saved.
    exec("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment) values (" + s(smith) +
         ", " + s(canal) + ", 10, 100)");
    Dialog p = openPage();
    pickSmith(p);
    p.select(Page::kWaterBills, "Canal");
    pay(p, "10");
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Payment Error");
    EXPECT_NE(desk.boxes()[0].text.find("There are no Billing Records existing."), std::string::npos);
    EXPECT_EQ(db().count("WaterBillHist"), 0);
}

TEST_P(Payments, AnOrderBillKeepsItsBalanceUnrounded) {
    applyToAll(false);
    const LONG bill = district->orderBill(smith, district->rate(1, 1), 35.555, 35.555, 0);
    Dialog p = openPage();
    pickSmith(p);
    p.selectAt(Page::kOrderBills, 0);
    pay(p, "5", "Cash");
    // The balance is compared as a number because 30.555 has a third decimal that reading it in
    // cents would hide.
    EXPECT_NEAR(db().scalarDouble("select balance from OrderBill where orderbillID = " + s(bill)), 30.555, 1e-9);
    EXPECT_EQ(db().rows("select paymentMethod, ActionCD from OrderBill where orderbillID = " + s(bill)),
              (Rows{{"Cash", "Chnge"}}));
    EXPECT_EQ(orderHistory(), (Rows{{s(bill), "3055", "500", "Cash", "GChng"}}));
    EXPECT_EQ(book->book().GetPayments(), 0.0) << "order bill payments are not told to the book";
}

TEST_P(Payments, AFailingStatementLeavesTheBillAndItsHistoryAsTheyWere) {
    applyToAll(false);
    const LONG bill = district->assessed(smith, canal, 40, 100, 100);
    const LONG order = district->orderBill(smith, district->rate(1, 1), 40, 40);
    Dialog p = openPage();
    pickSmith(p);
    // Typed once for all the runs below. The save methods take the amount from the page's fields
    // and are called directly, so the reset that follows a click on Save does not clear it.
    p.type(Page::kPayment, "12.5");
    p.type(Page::kMethod, "Cash");
    // BillingSave is given the assessment row's ID and not the water bill's, whereas
    // OrderBillingSave further down takes the order bill's own ID.
    const LONG row = district->assessmentOf(bill);
    int failed = 0;
    testsupport::atEachFailurePoint(db(), [&] {
        double payment = 0.0, balance = 0.0;
        CString method;
        // A nonzero result means the payment was not saved.
        if (page().BillingSave(p.hwnd(), row, &payment, &balance, &method) != 0) ++failed;
    });
    EXPECT_GT(failed, 0);
    // Just one run may take effect: 100 - 12.5 = 87.50 with one history row. A failed run that
    // kept its update would lower the balance further, and one that kept its insert would add a
    // row.
    EXPECT_EQ(waterBalance(bill), "87.50");
    EXPECT_EQ(db().count("WaterBillHist"), 1);
    for (const auto& box : desk.boxes()) EXPECT_EQ(box.caption, "Payment Error");

    testsupport::atEachFailurePoint(db(), [&] {
        double payment = 0.0, balance = 0.0;
        CString method;
        page().OrderBillingSave(p.hwnd(), order, &payment, &balance, &method);
    });
    // The same 12.5 is still in the payment field, so the one run that succeeds leaves 40 - 12.5.
    EXPECT_EQ(orderBalance(order), "27.50");
    EXPECT_EQ(db().count("OrderBillHist"), 1);
}

// ---- Apply-To-All

TEST_P(ApplyToAll, PaysTheKindsInOrderAsFarAsThePaymentGoes) {
    struct Case {
        const char* payment;
        std::vector<std::string> balances;  // w1, w2, north, south, past due, minimum, another holder's
        // One row for each bill the payment reaches, including a bill it pays only in part.
        size_t historyRows;
    };
    // Taking 63.5 as the example: 30 + 20 + 10 clears both water bills and North, and the
    // remaining 3.5 lowers South from 15 to 11.50. Four bills are touched, so there are four
    // history rows.
    const Case cases[] = {
        {"85", {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "50.00"}, 6},
        {"25", {"5.00", "20.00", "10.00", "15.00", "4.00", "6.00", "50.00"}, 1},
        {"30", {"0.00", "20.00", "10.00", "15.00", "4.00", "6.00", "50.00"}, 1},
        {"60", {"0.00", "0.00", "0.00", "15.00", "4.00", "6.00", "50.00"}, 3},
        {"63.5", {"0.00", "0.00", "0.00", "11.50", "4.00", "6.00", "50.00"}, 4},
        {"79", {"0.00", "0.00", "0.00", "0.00", "0.00", "6.00", "50.00"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payment);
        SetUp();  // a fresh district for each payment
        Dialog p = openPage();
        pickSmith(p);
        pay(p, c.payment, "Check 7");
        EXPECT_TRUE(desk.boxes().empty());
        EXPECT_EQ(balances(), c.balances);
        EXPECT_EQ(waterHistory().size() + orderHistory().size(), c.historyRows);
        // The whole payment is reported, including what went to order bills, unlike a payment on
        // one order bill. Exact comparison works because whole and half amounts have exact binary
        // values.
        EXPECT_EQ(book->book().GetPayments(), std::atof(c.payment));
        // Closes this round's book before the next SetUp replaces the data it was opened on.
        book.reset();
    }
}

TEST_P(ApplyToAll, TheBillsAreChangedAndTheirHistoryWrittenInOrder) {
    Dialog p = openPage();
    pickSmith(p);
    pay(p, "85");
    EXPECT_EQ(waterHistory(), (Rows{{s(w1), "0", "3000", "None", "GChng"}, {s(w2), "0", "2000", "None", "GChng"}}));
    EXPECT_EQ(orderHistory(), (Rows{{s(north), "0", "1000", "None", "GChng"},
                                    {s(south), "0", "1500", "None", "GChng"},
                                    {s(pastDue), "0", "400", "None", "GChng"},
                                    {s(minimum), "0", "600", "None", "GChng"}}));
    // In this mode the bills carry the same "GChng" and "None" as their history, where a single
    // payment writes "Chnge" and leaves an empty method empty. The count of 2 also shows that the
    // other holder's water bill was not marked.
    EXPECT_EQ(db().count("WaterBill", "ActionCD = 'GChng' and paymentMethod = 'None'"), 2);
    EXPECT_EQ(db().count("OrderBill", "ActionCD = 'GChng' and paymentMethod = 'None'"), 4);
    // Reloaded: nothing is owed any more.
    EXPECT_EQ(p.text(Page::kBalance), "0.00");
}

TEST_P(ApplyToAll, AMethodWithAQuoteChangesOnlyTheBillsPaid) {
    Dialog p = openPage();
    pickSmith(p);
    // 30 covers exactly the first water bill, so the method may appear on that bill alone.
    pay(p, "30", "x';");
    EXPECT_EQ(db().rows("select waterbillID, paymentMethod from WaterBill order by waterbillID"),
              (Rows{{s(w1), "x';"}, {s(w2), ""}, {s(othersBill), ""}}));
    EXPECT_EQ(waterHistory(), (Rows{{s(w1), "0", "3000", "x';", "GChng"}}));
}

TEST_P(ApplyToAll, MoreThanIsOwedOrNothingIsRefusedWithItsReason) {
    Dialog p = openPage();
    pickSmith(p);
    // One cent above the 85 owed, then zero, then a negative amount: each lies just outside or
    // below what may be spread.
    for (const char* payment : {"85.01", "0", "-5"}) {
        SCOPED_TRACE(payment);
        // Each round expects exactly one box, so those of the round before must go first.
        desk.clearBoxes();
        pay(p, payment);
        ASSERT_EQ(desk.boxes().size(), 1u);
        EXPECT_EQ(desk.boxes()[0].caption, kInvalidApplyToAll);
        EXPECT_NE(desk.boxes()[0].text.find("Equal-To-Or-Below the current balance of $85.00\n\n"), std::string::npos);
        EXPECT_EQ(balances(), (std::vector<std::string>{"30.00", "20.00", "10.00", "15.00", "4.00", "6.00", "50.00"}));
    }
    EXPECT_EQ(db().count("WaterBillHist") + db().count("OrderBillHist"), 0);
}

TEST_P(ApplyToAll, ASecondSaveAfterAPaymentHasNothingToTake) {
    Dialog p = openPage();
    pickSmith(p);
    pay(p, "30");
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(p.text(Page::kPayment), "0.0");
    EXPECT_EQ(p.text(Page::kMethod), "");
    EXPECT_EQ(p.text(Page::kBalance), "55.00") << "the holder's bills read again";
    // The reload left the payment at zero, so a repeated click is refused and does not take
    // another 30 from the remaining 55.
    p.click(Page::kSave);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, kInvalidApplyToAll);
    EXPECT_EQ(balances(), (std::vector<std::string>{"0.00", "20.00", "10.00", "15.00", "4.00", "6.00", "50.00"}));
}

TEST_P(ApplyToAll, AFailureAnywhereInTheRunLeavesEveryBillAsItWas) {
    Dialog p = openPage();
    pickSmith(p);
    // This amount reaches four bills and pays the last one only in part, so failures can fall
    // between bills as well as between a bill and its history row.
    p.type(Page::kPayment, "63.5");
    double reported = -1.0;
    const int points = testsupport::atEachFailurePoint(db(), [&] {
        double payment = 0.0;
        CString method;
        // An ID of -1 selects the spread over all bills, and no balance is asked for in this mode.
        page().BillingSave(p.hwnd(), -1, &payment, nullptr, &method);
        reported = payment;
    });
    // Four bills with an update and a history row each already make eight writes, so the failures
    // must have reached past the first few bills.
    EXPECT_GT(points, 8);
    // The amount comes back through the payment argument. It starts at 0.0 in each run, so 63.5
    // shows that the last run filled it in.
    EXPECT_EQ(reported, 63.5);
    EXPECT_EQ(balances(), (std::vector<std::string>{"0.00", "0.00", "0.00", "11.50", "4.00", "6.00", "50.00"}));
    EXPECT_EQ(waterHistory().size() + orderHistory().size(), 4u);
}

// The base fixture and the one derived from it are separate suites, and each needs its own line to
// run on the databases.
KESTRANE_ON_EACH_DATABASE(Payments);
KESTRANE_ON_EACH_DATABASE(ApplyToAll);
