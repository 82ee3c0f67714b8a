// The UoM Order Billings dialog: the stored billing periods in order, picking
// one for the Create Billing dialog, and deleting one with its history.
#include "orderbillingtest.h"

namespace {

using namespace orderbillingtest;
using Billing = bookpageCreateOrderBilling;
using Periods = bookpageBillingPeriods;

// Each test stores its bills, then reaches the periods dialog through Create Billing, because a
// pick there shows up in the dates, button and regenerate flag of that dialog.
class BillingPeriods : public RatedTest {
protected:
    Dialog openPeriods(int readOnly = 0) {
        // Kept in the fixture so that a test can still read the Create Billing fields once the
        // periods dialog has closed. The read-only flag is handed over only here, yet it also
        // governs the dialog opened from it.
        billing = openCreateBilling(readOnly);
        billing.click(Billing::kBillingPeriods);
        return Dialog(createBilling().billingPeriodsDialog()->GetSafeHwnd());
    }

    Dialog billing;
};

TEST_P(BillingPeriods, ThePeriodsAreListedOnceEachInOrderOfStartAndEnd) {
    bill(rateID, ann, 10, 10, "2024-04-01", "2024-06-30");
    bill(rateID, ann, 10, 10, "2024-01-01", "2024-03-31");
    bill(rateID, bob, 10, 10, "2024-01-01", "2024-03-31");
    // The third bill of January to March, under the rate ID of a minimum bill. The three differ in
    // user or rate but must give one row, since only the dates make a period.
    bill(-2, bob, 10, 10, "2024-01-01", "2024-03-31");
    // Stored last but listed first: it ties with the others on the start, 01/01, and its earlier
    // end, 02/29 against 03/31, decides.
    bill(rateID, bob, 10, 10, "2024-01-01", "2024-02-29");
    openForDialogs();
    Dialog periods = openPeriods();
    EXPECT_EQ(periods.caption(), "UoM Order Billings");
    EXPECT_EQ(periods.items(Periods::kPeriods),
              (Items{"01/01/2024   02/29/2024", "01/01/2024   03/31/2024", "04/01/2024   06/30/2024"}));
    EXPECT_TRUE(periods.visible(Periods::kDelete));
}

TEST_P(BillingPeriods, OnlyOkMakesThePickedPeriodTheCreateBillingPeriod) {
    bill(rateID, ann, 10, 10, "2024-01-01", "2024-03-31");
    openForDialogs();
    Dialog periods = openPeriods();
    const CTime start = createBilling().m_tStart, end = createBilling().m_tEnd;
    periods.select(Periods::kPeriods, "01/01/2024   03/31/2024");
    EXPECT_EQ(createBilling().m_tStart, start);  // a selection alone changes nothing there
    EXPECT_EQ(createBilling().m_tEnd, end);
    EXPECT_EQ(createBilling().m_nRegenerate, 0);
    EXPECT_TRUE(periods.enabled(Periods::kDelete));

    periods.click(IDOK);
    EXPECT_FALSE(periods.shown());
    EXPECT_EQ(createBilling().m_tStart, CTime(2024, 1, 1, 0, 0, 0));
    // The bill is stored with its end at midnight, so the dialog has to stretch it to the last
    // second for 31 March to count as a whole day.
    EXPECT_EQ(createBilling().m_tEnd, CTime(2024, 3, 31, 23, 59, 59));
    EXPECT_EQ(createBilling().m_nRegenerate, 1);
    EXPECT_EQ(billing.text(Billing::kStartText), "01/01/2024");
    EXPECT_EQ(billing.text(Billing::kEndText), "03/31/2024");
    EXPECT_TRUE(billing.enabled(Billing::kCreateBilling));

    // a new start date is no stored period any more
    pick(billing, Billing::kPickStart, 2024, 2, 1);
    EXPECT_EQ(createBilling().m_nRegenerate, 0);

    periods = openPeriods();
    // Raised by hand, because the new start date above has cleared it. Without this the next check
    // would hold even if Cancel left the flag alone.
    createBilling().m_nRegenerate = 1;
    periods.click(IDCANCEL);
    EXPECT_EQ(createBilling().m_nRegenerate, 0);
}

TEST_P(BillingPeriods, WithoutPeriodsOkChangesNothing) {
    openForDialogs();
    Dialog periods = openPeriods();
    EXPECT_TRUE(periods.items(Periods::kPeriods).empty());
    const CTime start = createBilling().m_tStart;
    periods.click(IDOK);
    EXPECT_EQ(createBilling().m_tStart, start);
    EXPECT_EQ(createBilling().m_nRegenerate, 0);
    // No period was picked, so the button stays disabled, unlike after OK on a stored period.
    EXPECT_FALSE(billing.enabled(Billing::kCreateBilling));
}

TEST_P(BillingPeriods, DeleteRemovesThePeriodsBillsAndTheirHistoryAfterYes) {
    const LONG kept = bill(rateID, ann, 10, 10, "2024-04-01", "2024-06-30");
    history(kept);
    // A bill with nothing left to pay and, below, a past due charge of another user: both must go,
    // as the period alone selects what is deleted.
    history(bill(rateID, ann, 10, 0, "2024-01-01", "2024-03-31"));
    history(bill(-3, bob, 1, 1, "2024-01-01", "2024-03-31"));
    openForDialogs();
    Dialog periods = openPeriods();
    periods.select(Periods::kPeriods, "01/01/2024   03/31/2024");

    // The answer is set before the click, so it is ready when the question comes up during it.
    desk.answer(IDNO);
    periods.click(Periods::kDelete);
    // An assertion that ends the test, because the next lines index the first box.
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Delete UoM Order Billing");
    EXPECT_EQ(desk.boxes()[0].text,
              "You are requesting to delete all\nUoM Order Billing records From : 01/01/2024   To : 03/31/2024"
              "\n\nAre you sure you want to continue ?\n\n");
    EXPECT_EQ(db().count("OrderBill"), 3);

    // Set so that the zero checked at the end can only come from the deletion.
    createBilling().m_nRegenerate = 1;
    desk.answer(IDYES);
    periods.click(Periods::kDelete);
    EXPECT_EQ(periods.items(Periods::kPeriods), (Items{"04/01/2024   06/30/2024"}));
    EXPECT_EQ(db().count("OrderBill"), 1);
    // Three history rows were stored; this count and the next together show that the one left
    // belongs to the kept bill.
    EXPECT_EQ(db().count("OrderBillHist"), 1);
    EXPECT_EQ(db().count("OrderBillHist", "orderbillID = " + n(kept)), 1);
    EXPECT_EQ(createBilling().m_nRegenerate, 0);
}

TEST_P(BillingPeriods, ReadOnlyHasNoDeleteButOkStillPicks) {
    bill(rateID, ann, 10, 10, "2024-01-01", "2024-03-31");
    openForDialogs();
    Dialog periods = openPeriods(1);
    EXPECT_FALSE(periods.visible(Periods::kDelete));
    periods.doubleClick(Periods::kPeriods, "01/01/2024   03/31/2024");  // as OK
    EXPECT_EQ(createBilling().m_nRegenerate, 1);
    EXPECT_EQ(billing.text(Billing::kStartText), "01/01/2024");
}

KESTRANE_ON_EACH_DATABASE(BillingPeriods);

}  // namespace
