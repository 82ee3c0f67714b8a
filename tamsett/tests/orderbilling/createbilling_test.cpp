// The UoM order Create Billing dialog as the office uses it: its settings,
// the refused entries, a run with its minimum adjustments, the overlap guard,
// a regeneration, Generate Past Due, and runs that fail part way.
#include <algorithm>
#include <functional>
#include <optional>

#include "brastow/brastowapp.h"
#include "orderbillingtest.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "createbilling.h"
#include "testsupport/faults.h"

namespace {

using namespace orderbillingtest;
using Billing = bookpageCreateOrderBilling;

std::string setting(const char* key) { return BrastowApp.getProfileString(key, "<none>").str(); }

class CreateOrderBilling : public RatedTest {
protected:
    // Answers every question Yes, for runs whose questions depend on where they fail.
    void answerYes() {
        // Chooses by the buttons a box offers: Yes where there is one, otherwise OK. A run made to
        // fail may show plain notices between its questions, so a fixed list of answers would get
        // out of step.
        plat::ui::headless().setBoxResponder([](const plat::ui::MessageBoxRequest& r) {
            const auto buttons = r.buttons();
            return std::find(buttons.begin(), buttons.end(), IDYES) != buttons.end() ? IDYES : IDOK;
        });
    }
    // A missing box gives a text that no expectation matches, so the check fails with a readable
    // message instead of reading past the end of the list.
    std::string box(size_t i) { return i < desk.boxes().size() ? desk.boxes()[i].text : "<no box>"; }
};

// The first opening finds nothing stored and shows the defaults; the second, after two entries are
// written directly, shows those.
TEST_P(CreateOrderBilling, OpensWithTheStoredSettingsOrTheirDefaults) {
    openForDialogs();
    Dialog dialog = openCreateBilling();
    EXPECT_EQ(dialog.caption(), "Create Billing");
    EXPECT_EQ(dialog.text(Billing::kMinimum), "0.0");
    EXPECT_EQ(dialog.text(Billing::kLabel), "AdjustToMinimum");
    EXPECT_EQ(dialog.text(Billing::kPercent), "0.0");
    // Opening the dialog already stores the default minimum and its label. The percentage is only
    // shown: the test of refused entries below still finds no stored value for it.
    EXPECT_EQ(setting("UomBillMinimumAmount"), "0.0");
    EXPECT_EQ(setting("UomBillMinimum"), "AdjustToMinimum");
    // No period has been picked yet, and the button waits for both of its dates.
    EXPECT_FALSE(dialog.enabled(Billing::kCreateBilling));
    EXPECT_TRUE(dialog.checked(Billing::kBillLeases));
    EXPECT_TRUE(dialog.checked(Billing::kBillExtraInventories));
    // A label of more than 15 characters cannot be typed.
    dialog.type(Billing::kLabel, "Minimum Adjustment");
    // Eighteen characters were typed and the last three are dropped.
    EXPECT_EQ(dialog.text(Billing::kLabel), "Minimum Adjustm");
    // The water bills' Create Billing dialog keeps template 4010.
    bookpageCreateBilling water(&contractBook(), nullptr, &database(), 0);
    // Each dialog is recognised by a control that only the water bills' template has, so this pair
    // of checks shows that neither one loaded the other's template.
    EXPECT_TRUE(Dialog(water.GetSafeHwnd()).exists(bookpageCreateBilling::kDoCreateBilling));
    EXPECT_FALSE(dialog.exists(bookpageCreateBilling::kDoCreateBilling));
    water.DestroyWindow();

    WriteProfileString("brastow40", "UomBillMinimumAmount", "25");
    WriteProfileString("brastow40", "CreateOrderBillingPastDuePrcnt", "2.5");
    dialog = openCreateBilling();  // the page's next press replaces the dialog
    EXPECT_EQ(dialog.text(Billing::kMinimum), "25");
    EXPECT_EQ(dialog.text(Billing::kPercent), "2.5");
    EXPECT_FALSE(Dialog(dialogs().createBilling()->GetSafeHwnd()).exists(bookpageCreateBilling::kDoCreateBilling));
}

// An order and a complete period are in place, so a run would have something to bill. An empty
// OrderBill table therefore means that the entry stopped it.
TEST_P(CreateOrderBilling, AnAmountThatIsNoNumberIsRefusedAndNothingRuns) {
    order(annHolding, 80, "2024-02-01", "2024-02-01");
    openForDialogs();
    Dialog dialog = openCreateBilling();
    period(dialog, 2024, 2, 1, 2024, 2, 29);
    struct Case {
        int field;
        const char* typed;
        const char* message;
    };
    // A letter O in place of a zero, a decimal comma and an empty field: a text that merely begins
    // with a number is refused as well.
    for (const Case& c : {Case{Billing::kMinimum, "1O.00", "Invalid Minimum Billing Amount."},
                          Case{Billing::kPercent, "1,5", "Invalid Past Due Percentage."},
                          Case{Billing::kMinimum, "", "Invalid Minimum Billing Amount."}}) {
        SCOPED_TRACE(c.typed);
        // Both fields are made valid before the one under test is typed, so an entry left from the
        // previous case can't cause the message.
        dialog.type(Billing::kMinimum, "0.0").type(Billing::kPercent, "0.0").type(c.field, c.typed);
        desk.clearBoxes();
        dialog.click(Billing::kCreateBilling);
        ASSERT_EQ(desk.boxes().size(), 1u);
        EXPECT_EQ(desk.boxes()[0].caption, "Invalid Entry");
        EXPECT_EQ(desk.boxes()[0].text, c.message);
        // A refused entry isn't stored either: the settings are still those from the opening, and
        // the status list shows that not even the first line of a run was written.
        EXPECT_EQ(setting("UomBillMinimumAmount"), "0.0");
        EXPECT_EQ(setting("CreateOrderBillingPastDuePrcnt"), "<none>");
        EXPECT_EQ(db().count("OrderBill"), 0);
        EXPECT_TRUE(dialog.items(Billing::kStatus).empty());
    }
}

// The rate is 1.00 a unit, so Ann's 80 units cost 80.00 and Bob's 120 cost 120.00. With a minimum
// of 100 Ann gets an adjustment of 20.00, Bob none, and Carter none because he was billed nothing.
TEST_P(CreateOrderBilling, CreateBillingBillsTheRatesThenRaisesUsersToTheMinimum) {
    order(annHolding, 80, "2024-02-01", "2024-02-01");
    order(bobHolding, 120, "2024-02-02", "2024-02-02");
    district->user("Carter", "Carl");  // billed nothing: no adjustment
    openForDialogs();
    Dialog dialog = openCreateBilling();
    // The due date alone doesn't enable the button, nor does the start alone. Only the complete
    // period does.
    pick(dialog, Billing::kDueDate, 2024, 3, 15);
    EXPECT_FALSE(dialog.enabled(Billing::kCreateBilling));
    pick(dialog, Billing::kPickStart, 2024, 2, 1);
    EXPECT_FALSE(dialog.enabled(Billing::kCreateBilling));
    pick(dialog, Billing::kPickEnd, 2024, 2, 29);
    EXPECT_TRUE(dialog.enabled(Billing::kCreateBilling));
    EXPECT_EQ(dialog.text(Billing::kDueDateText), "03-15-2024");
    EXPECT_EQ(dialog.text(Billing::kStartText), "02-01-2024");
    EXPECT_EQ(dialog.text(Billing::kEndText), "02-29-2024");
    dialog.type(Billing::kMinimum, "100").type(Billing::kLabel, "Top Up").type(Billing::kPercent, "1.5");
    // Leaves only the pauses of the run itself for the comparison below.
    desk.clearSleeps();
    dialog.click(Billing::kCreateBilling);

    EXPECT_TRUE(desk.boxes().empty());
    // Each row holds the rate, the user, the units and the amount, the last two in hundredths. The
    // adjustment carries rate -2 and no units.
    EXPECT_EQ(bills(), (Rows{{n(rateID), n(ann), "8000", "8000"},
                             {n(rateID), n(bob), "12000", "12000"},
                             {"-2", n(ann), "0", "2000"}}));
    // All three rows match, so the adjustment gets the same due date, percentage and period as the
    // rate bills, and its balance also starts at the full amount.
    EXPECT_EQ(db().count("OrderBill",
                         "dateDue = '2024-03-15 00:00:00' and pastduePrcnt = 1.5 and "
                         "strt_dt = '2024-02-01 00:00:00' and end_dt = '2024-02-29 00:00:00' and "
                         "ActionCD = 'Creat' and balance = bill"),
              3);
    EXPECT_EQ(
        dialog.items(Billing::kStatus),
        (Items{"Creating UoM Order Billing records.", "With Due Date : 03/15/2024", "With Past Due Percentage : 1.50 %",
               "Billing Period From : 02/01/2024   To : 02/29/2024", "Deleting existing Billing records, if any...",
               "Billing records created.", "Processing Minimum(s)", "Billing process completed"}));
    EXPECT_EQ(desk.sleeps(), (Sleeps{50, 50, 1500, 50}));
    // The run stores what was typed, so the next opening of the dialog offers it again.
    EXPECT_EQ(setting("UomBillMinimumAmount"), "100");
    EXPECT_EQ(setting("UomBillMinimum"), "Top Up");
    EXPECT_EQ(setting("CreateOrderBillingPastDuePrcnt"), "1.5");
    const std::string log = logText();
    EXPECT_NE(log.find("PROCESS GENERATE ORDER BILLING - START LOGGING"), std::string::npos);
    EXPECT_NE(log.find("PROCESS GENERATE ORDER BILLING MINIMUM - END LOGGING"), std::string::npos);
}

// Without a due date a bill still needs one in its row, and 31 December 2036 stands in for it.
TEST_P(CreateOrderBilling, WithoutAPickedDueDateBillsAreDueOnTheLastDayOf2036) {
    order(annHolding, 10, "2024-02-01", "2024-02-01");
    openForDialogs();
    Dialog dialog = openCreateBilling();
    // Picked first so that the cancelled second pick has something to clear. Cancelling doesn't
    // keep the earlier date.
    pick(dialog, Billing::kDueDate, 2024, 3, 15);
    dialog.click(Billing::kDueDate);  // a second pick, cancelled: no due date
    desk.find("Select a Date").click(IDCANCEL);
    desk.pump();
    EXPECT_EQ(dialog.text(Billing::kDueDateText), "");
    period(dialog, 2024, 2, 1, 2024, 2, 29);
    dialog.click(Billing::kCreateBilling);
    EXPECT_EQ(db().count("OrderBill", "dateDue = '2036-12-31 00:00:00'"), 1);
    // a cancelled end leaves Create Billing disabled
    dialog.click(Billing::kPickEnd);
    desk.find("Select a Date").click(IDCANCEL);
    desk.pump();
    EXPECT_FALSE(dialog.enabled(Billing::kCreateBilling));
}

// Both ends of a period belong to it. The stored one ends on 31 March, so a start on that same day
// overlaps by one day and is refused, while a start on 1 April runs.
TEST_P(CreateOrderBilling, APeriodOverlappingStoredBillsIsRefusedAndTheNextOneRuns) {
    bill(rateID, ann, 40, 40, "2024-01-01", "2024-03-31");
    order(annHolding, 30, "2024-04-02", "2024-04-02");
    openForDialogs();
    Dialog dialog = openCreateBilling();
    period(dialog, 2024, 3, 31, 2024, 6, 30);
    dialog.click(Billing::kCreateBilling);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Billing Periods Overlap");
    EXPECT_EQ(box(0),
              "The following EXISTING Billing Periods Overlap\nthe current Billing Period of :\n\n"
              "03/31/2024 - 06/30/2024\n\nOverlapping Periods...\n\n01/01/2024 - 03/31/2024\n\n\n"
              "If you wish to re-Generate a Billing Period,\npress the UoM Billing Period button, then\n"
              "Delete the Billing Period you wish to re-Generate.\n\nThen try this operation again.\n\n");
    // Only the stored bill is there: the refusal comes before the run touches the table.
    EXPECT_EQ(db().count("OrderBill"), 1);
    EXPECT_EQ(dialog.items(Billing::kStatus).size(), 4u);  // nothing after the period line

    desk.clearBoxes();
    pick(dialog, Billing::kPickStart, 2024, 4, 1);
    dialog.click(Billing::kCreateBilling);
    EXPECT_TRUE(desk.boxes().empty());
    // The stored bill was entered without units, hence the 0 in its row. The new one has 30 units
    // at 1.00.
    EXPECT_EQ(bills(), (Rows{{n(rateID), n(ann), "0", "4000"}, {n(rateID), n(ann), "3000", "3000"}}));
    EXPECT_EQ(dialog.items(Billing::kStatus).back(), "Billing process completed");
}

// A stored period picked in the UoM Order Billings dialog is generated again
// after Yes: its bills, of every kind, and their payment history go first.
TEST_P(CreateOrderBilling, ARegenerationAnsweredYesReplacesThePeriodsBillsAndHistory) {
    // Two bills of the first quarter, one of them a minimum adjustment, and one of the second
    // quarter, each with a payment history. Only the first quarter is generated again, so Bob's
    // bill and its history must survive.
    const LONG old = bill(rateID, ann, 40, 0, "2024-01-01", "2024-03-31");
    history(old);
    history(bill(-2, ann, 5, 5, "2024-01-01", "2024-03-31"));
    const LONG other = bill(rateID, bob, 7, 7, "2024-04-01", "2024-06-30");
    history(other);
    order(annHolding, 50, "2024-02-10", "2024-02-10");
    openForDialogs();
    Dialog dialog = openCreateBilling();
    dialog.click(Billing::kBillingPeriods);
    Dialog periods(createBilling().billingPeriodsDialog()->GetSafeHwnd());
    // Taking over a stored period fills both dates and marks the next run as a regeneration, which
    // is then asked about instead of refused.
    periods.select(bookpageBillingPeriods::kPeriods, "01/01/2024   03/31/2024");
    periods.click(IDOK);
    EXPECT_EQ(dialog.text(Billing::kStartText), "01/01/2024");
    EXPECT_EQ(dialog.text(Billing::kEndText), "03/31/2024");
    EXPECT_TRUE(dialog.enabled(Billing::kCreateBilling));

    desk.answer(IDNO);
    dialog.click(Billing::kCreateBilling);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_NE(box(0).find("01/01/2024 - 03/31/2024\n\n\nIf you select 'Yes' to continue, you\nwill lose all payments"),
              std::string::npos);
    EXPECT_EQ(db().count("OrderBill"), 3);
    // Because the mark outlives a No, the second press asks the same question again and isn't
    // turned away as an overlap.
    EXPECT_EQ(createBilling().m_nRegenerate, 1);  // stopped before the run: still a regeneration

    desk.answer(IDYES);
    dialog.click(Billing::kCreateBilling);
    EXPECT_EQ(bills(), (Rows{{n(rateID), n(bob), "0", "700"}, {n(rateID), n(ann), "5000", "5000"}}));
    // Of the three history rows only the one on the second quarter's bill is left.
    EXPECT_EQ(db().count("OrderBillHist"), 1);
    EXPECT_EQ(db().count("OrderBillHist", "orderbillID = " + n(other)), 1);
    // The finished run ends the regeneration, so the mark doesn't carry over to a later press.
    EXPECT_EQ(createBilling().m_nRegenerate, 0);
}

// While the regeneration's question is up another desk takes a payment on a
// bill of the period, or bills a period overlapping it: Yes then changes
// nothing and says so.
TEST_P(CreateOrderBilling, ARegenerationStopsWhenWhatItsQuestionShowedChangedMeanwhile) {
    // The change is a function, because it has to happen at one precise moment: after the question
    // has been put together and before Yes is taken.
    struct Case {
        const char* name;
        std::function<void(LONG old)> meanwhile;
    };
    // The first change leaves the list of periods alone and alters a balance and the history. The
    // second leaves the bill alone and adds a period from 1 March to 30 April, which the question
    // did not show.
    const Case cases[] = {
        {"a payment on the period's bill",
         [&](LONG old) {
             exec("update OrderBill set balance = 30 where orderbillID = " + n(old));
             history(old);
         }},
        {"another period billed", [&](LONG) { bill(rateID, bob, 7, 7, "2024-03-01", "2024-04-30"); }},
    };
    order(annHolding, 50, "2024-02-10", "2024-02-10");
    openForDialogs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // History rows go before the bills whose orderbillID they carry, and each case then starts
        // from a single unpaid bill.
        exec("delete from OrderBillHist");
        exec("delete from OrderBill");
        const LONG old = bill(rateID, ann, 40, 40, "2024-01-01", "2024-03-31");
        Dialog dialog = openCreateBilling();
        dialog.click(Billing::kBillingPeriods);
        Dialog periods(createBilling().billingPeriodsDialog()->GetSafeHwnd());
        periods.select(bookpageBillingPeriods::kPeriods, "01/01/2024   03/31/2024");
        periods.click(IDOK);
        // The refusal has the same caption as the question, so without this flag the change would
        // be made a second time while the refusal is shown.
        bool done = false;
        desk.whileShown([&](const testsupport::Box& box) {
            if (box.caption != "Billing Periods Overlap" || done) return;
            c.meanwhile(old);
            done = true;
        });
        desk.clearBoxes();
        desk.answer(IDYES);
        dialog.click(Billing::kCreateBilling);
        // The callback refers to variables of this pass and must be gone before they are.
        desk.whileShown(nullptr);
        // The question and the refusal. Asserted, because the next check reads the second entry
        // directly.
        ASSERT_EQ(desk.boxes().size(), 2u);
        EXPECT_EQ(desk.boxes()[1].caption, "Billing Periods Overlap");
        EXPECT_EQ(box(1),
                  "The EXISTING Billing Periods or the payments on their bills changed at another workstation\n"
                  "while this run waited to start.\n\nNothing was changed. Please try this operation again.\n\n");
        // The period's bill and what the other desk did are there as they were left.
        EXPECT_EQ(db().count("OrderBill", "orderbillID = " + n(old) + " and bill = 40"), 1);
        // A run that went through would have billed Ann's order of 50 units, so no row with that
        // number of units may exist.
        EXPECT_EQ(db().count("OrderBill", "userID = " + n(ann) + " and UoM = 50"), 0);  // nothing billed
        EXPECT_EQ(dialog.items(Billing::kStatus).back(),
                  "Billing records were not created: the previous bills are kept.");
        dialog.click(IDCANCEL);
    }
}

// With a minimum of 20 the run deletes the old bill and its history, bills both users and adds an
// adjustment for Bob, 20 - 10 = 10. That puts deletes and both kinds of insert among the
// statements that can fail.
TEST_P(CreateOrderBilling, ARunThatFailsAnywhereLeavesEveryBillAsItWas) {
    history(bill(rateID, ann, 40, 0, "2024-01-01", "2024-03-31"));
    order(annHolding, 50, "2024-02-10", "2024-02-10");
    order(bobHolding, 10, "2024-02-11", "2024-02-11");
    openForDialogs();
    Dialog dialog = openCreateBilling();
    dialog.type(Billing::kMinimum, "20");
    dialog.click(Billing::kBillingPeriods);
    Dialog(createBilling().billingPeriodsDialog()->GetSafeHwnd())
        .select(bookpageBillingPeriods::kPeriods, "01/01/2024   03/31/2024");
    Dialog(createBilling().billingPeriodsDialog()->GetSafeHwnd()).click(IDOK);
    answerYes();
    const int points = testsupport::atEachFailurePoint(db(), [&] {
        // Set before each press, since a finished run clears it. Without the mark the stored first
        // quarter would be refused as an overlap and the run's statements would not be reached.
        createBilling().m_nRegenerate = 1;
        dialog.click(Billing::kCreateBilling);
    });
    // A low count would mean that the press was stopped early and that hardly any of the run was
    // tried.
    EXPECT_GT(points, 5);
    // The state after the final attempt, in which nothing fails: Ann's 50.00, Bob's 10.00 and his
    // adjustment of 10.00.
    EXPECT_EQ(
        bills(),
        (Rows{{n(rateID), n(ann), "5000", "5000"}, {n(rateID), n(bob), "1000", "1000"}, {"-2", n(bob), "0", "1000"}}));
    EXPECT_EQ(db().count("OrderBillHist"), 0);
    EXPECT_NE(logText().find("Billing Rate Add FAILED.\r\ninsert into OrderBill"), std::string::npos);
    // The list keeps its lines over all the attempts, so the failure message is searched for and
    // not expected at the end.
    const Items status = dialog.items(Billing::kStatus);
    EXPECT_NE(std::find(status.begin(), status.end(),
                        std::string("Billing records were not created: the previous bills are kept.")),
              status.end());
}

TEST_P(CreateOrderBilling, GeneratePastDueChargesEachOverdueGroupOnce) {
    // Ann: 50.00 and 30.00 of one period due 1 December 2025 at 1.5 %; a
    // balance due today (7 January 2026) is not past due yet.
    bill(rateID, ann, 50, 50, "2025-10-01", "2025-10-31", "2025-12-01", 1.5);
    bill(rateID, ann, 30, 30, "2025-10-01", "2025-10-31", "2025-12-01", 1.5);
    bill(rateID, bob, 90, 90, "2025-10-01", "2025-10-31", "2026-01-07", 1.5);
    bill(rateID, bob, 10, 0, "2025-10-01", "2025-10-31", "2025-12-01", 1.5);  // paid
    openForDialogs();
    Dialog dialog = openCreateBilling();
    desk.answer(IDYES);
    dialog.click(Billing::kGeneratePastDue);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Generate Past Due Bills");
    EXPECT_EQ(box(0),
              "You have requested to Generate Past Due Amounts.\n\nPast Due Amounts will be processed for all "
              "UoM Order\nBalances with a Due Date before today : 01/07/2026\n\nDo you wish to Continue ?");
    EXPECT_EQ(db().count("OrderBill", "orderbillrateID = -3"), 1);
    // The charge copies the due date, period and percentage of its group and has no units. Only
    // updt_dt shows the day it was made.
    EXPECT_EQ(db().count("OrderBill", "orderbillrateID = -3 and userID = " + n(ann) +
                                          " and bill = 1.2 and balance = 1.2 and UoM = 0 and paymentMethod = 'None' "
                                          "and dateDue = '2025-12-01 00:00:00' and strt_dt = '2025-10-01 00:00:00' "
                                          "and end_dt = '2025-10-31 00:00:00' and pastduePrcnt = 1.5 "
                                          "and updt_dt = '2026-01-07 09:00:00'"),
              1);
    EXPECT_EQ(dialog.items(Billing::kStatus),
              (Items{"PROCESS GENERATE PAST DUE UOM ORDER BILLING", "PROCESS GENERATE PAST DUE UOM ORDER BILLING"}));
    EXPECT_EQ(desk.sleeps(), (Sleeps{50}));

    // The first charge is found again through its group, so pressing twice doesn't double it.
    desk.answer(IDYES);  // the same day again: nothing more
    dialog.click(Billing::kGeneratePastDue);
    EXPECT_EQ(db().count("OrderBill", "orderbillrateID = -3"), 1);

    desk.answer(IDNO);
    dialog.click(Billing::kGeneratePastDue);
    // Two lines from each of the two runs. A No adds none.
    EXPECT_EQ(dialog.items(Billing::kStatus).size(), 4u);
}

// Two users with one overdue bill each, so a failure at the second charge must also take back the
// first.
TEST_P(CreateOrderBilling, APastDueRunThatFailsAnywhereChargesNothing) {
    bill(rateID, ann, 50, 50, "2025-10-01", "2025-10-31", "2025-12-01", 2);
    bill(rateID, bob, 30, 30, "2025-10-01", "2025-10-31", "2025-12-01", 2);
    openForDialogs();
    Dialog dialog = openCreateBilling();
    answerYes();
    const int points = testsupport::atEachFailurePoint(db(), [&] { dialog.click(Billing::kGeneratePastDue); });
    // Makes sure that the failures reached the run's own statements and that the press didn't end
    // at the question.
    EXPECT_GE(points, 3);
    // One charge for each user, from the final attempt in which nothing fails. Had a failed
    // attempt kept a charge of its own, that would show up here or in the helper's count.
    EXPECT_EQ(db().count("OrderBill", "orderbillrateID = -3"), 2);
    const Items status = dialog.items(Billing::kStatus);
    EXPECT_NE(std::find(status.begin(), status.end(), "AddBilling Item for user ID :" + n(ann) + "  FAILED !"),
              status.end());
    dialog.click(Billing::kDone);  // no failed run leaves the dialog busy
    EXPECT_FALSE(dialog.shown());
}

// Bills brought in by hand or by an import may hold NULL cells. A group
// with one is passed over (a NULL start is charged once, its charge keeping
// the NULL start), one without a user is reported and passed over, and
// Bob's ordinary group beside it is charged each time; Done still closes.
TEST_P(CreateOrderBilling, PastDueGroupsWithNullCellsArePassedOverBesideTheOthers) {
    // Each case empties one cell of Ann's bill and tells what two presses must leave. Bob's bill
    // is complete in all of them, so a run that gave up at Ann's group would show.
    struct Case {
        const char* cell;
        // Gets the user as well as the bill, because the user isn't part of District::Bill but is
        // passed beside it when the row is written.
        std::function<void(District::Bill&, std::optional<LONG>&)> nulled;
        int annCharges;  // Ann's -3 rows after two presses
        bool reported;   // "AddBilling Item for user ID :-1  FAILED !"
    };
    const Case cases[] = {
        {"start", [](District::Bill& b, std::optional<LONG>&) { b.start.reset(); }, 1, false},
        {"end", [](District::Bill& b, std::optional<LONG>&) { b.end.reset(); }, 0, false},
        {"percentage", [](District::Bill& b, std::optional<LONG>&) { b.pastduePercent.reset(); }, 0, false},
        {"due date", [](District::Bill& b, std::optional<LONG>&) { b.due.reset(); }, 0, false},
        {"user", [](District::Bill&, std::optional<LONG>& user) { user.reset(); }, 0, true},
    };
    openForDialogs();
    answerYes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        db().exec("delete from OrderBill");
        desk.clearSleeps();
        // Built anew for each case, so that only one cell is empty at a time.
        District::Bill annBill{.bill = 50,
                               .balance = 50,
                               .start = "2025-10-01 00:00:00",
                               .end = "2025-10-31 00:00:00",
                               .due = "2025-12-01 00:00:00",
                               .pastduePercent = 2};
        // Optional so that the last case can store the bill with no user at all.
        std::optional<LONG> annUser = ann;
        c.nulled(annBill, annUser);
        district->orderBill(annUser, rateID, annBill);
        bill(rateID, bob, 40, 40, "2025-10-01", "2025-10-31", "2025-12-01", 2);
        Dialog dialog = openCreateBilling();
        dialog.click(Billing::kGeneratePastDue);
        dialog.click(Billing::kGeneratePastDue);  // a second press charges nothing more

        // Bob's one charge and Ann's. With an empty start that makes 2 even after the second
        // press, so a NULL start is recognised as the same group again.
        EXPECT_EQ(db().count("OrderBill", "orderbillrateID = -3"), 1 + c.annCharges);
        // Bob's 40.00 at 2 % is 0.80, with his own period and due date, untouched by what Ann's
        // row lacks.
        EXPECT_EQ(db().count("OrderBill", "orderbillrateID = -3 and userID = " + n(bob) +
                                              " and bill = 0.8 and strt_dt = '2025-10-01 00:00:00' "
                                              "and end_dt = '2025-10-31 00:00:00' and dateDue = '2025-12-01 00:00:00'"),
                  1);
        // Ann's 50.00 at 2 % is 1.00. In the cases without a charge this count has to be 0.
        EXPECT_EQ(db().count("OrderBill", "orderbillrateID = -3 and userID = " + n(ann) +
                                              " and bill = 1 and strt_dt is null and end_dt = '2025-10-31 00:00:00' "
                                              "and dateDue = '2025-12-01 00:00:00'"),
                  c.annCharges);
        const Items status = dialog.items(Billing::kStatus);
        const auto has = [&](const std::string& line) {
            return std::find(status.begin(), status.end(), line) != status.end();
        };
        // Passing over a group is not a failed run, so the message that everything was kept must
        // not appear, not even when the missing user is reported.
        EXPECT_FALSE(has("Past due bills were not created: the previous bills are kept."));
        EXPECT_EQ(has("AddBilling Item for user ID :-1  FAILED !"), c.reported);
        EXPECT_EQ(logText().find("AddBilling Item for user ID :-1  FAILED !") != std::string::npos, c.reported);
        EXPECT_EQ(desk.sleeps().size(), static_cast<size_t>(1 + c.annCharges));  // one pause a charge
        // Both presses have given the dialog back. A count left standing here would keep Done from
        // closing it.
        EXPECT_EQ(createBilling().busy(), 0);
        dialog.click(Billing::kDone);
        EXPECT_FALSE(dialog.shown());
    }
}

// Opened with 1 the dialog is read-only, and both buttons that write bills are hidden, not merely
// disabled.
TEST_P(CreateOrderBilling, ReadOnlyHasNeitherRunAndTheBookClosesIdleDialogs) {
    openForDialogs();
    Dialog dialog = openCreateBilling(1);
    EXPECT_FALSE(dialog.visible(Billing::kCreateBilling));
    EXPECT_FALSE(dialog.visible(Billing::kGeneratePastDue));
    // Opens the rates dialog too, so that the book has two idle dialogs to close.
    openRates();
    dialog.click(Billing::kDone);  // Done only hides it
    EXPECT_FALSE(dialog.shown());
    // Done leaves the window object in place. Asserted first, since the checks after bookShow
    // would otherwise pass for a dialog that was already gone.
    ASSERT_NE(dialogs().createBilling(), nullptr);
    // Showing the book is what really destroys the idle dialogs, both the hidden one and the one
    // still open.
    contractBook().bookShow(TRUE);
    EXPECT_EQ(dialogs().createBilling(), nullptr);
    EXPECT_EQ(dialogs().rates(), nullptr);
}

KESTRANE_ON_EACH_DATABASE(CreateOrderBilling);

}  // namespace
