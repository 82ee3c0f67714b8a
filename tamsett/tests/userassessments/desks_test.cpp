// Create Billing while another desk takes payments: the run reads the
// payments again inside its unit and bills nothing when they are no longer
// the ones its question showed, so a payment another clerk was told was
// taken is never deleted uncounted.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "brastow/brastowapp.h"
#include "contractbooktest.h"
#include "district.h"
#include "testsupport/otherdesk.h"
#include "bookpageassessmentctrctind.h"
#include "bookpagebillingctrct.h"
#include "createassessments.h"
#include "createbilling.h"

using Page = bookpageAssessmentCTRCTInd;
using Billing = bookpageCreateBilling;
using testsupport::Dialog;

namespace {

const char* const kAssessmentsPage = "User Assessments/Billing";

std::string changedText(const char* payments) {
    return std::string(
               "The payments on the Billing records changed at another workstation\n"
               "while this run waited to start.\n\n") +
           payments + "\n\nNothing was changed. Please try this operation again.\n\n";
}

// Pays 1.00 on Smith's Canal bill through the User Billing page, as a clerk
// at another desk does: 1 when no box said otherwise.
int payADollar(const std::string& connectStr, const testsupport::Go& go) {
    using BillingPage = bookpageBillingCTRCT;
    testsupport::TestDesktop desk;
    const auto db = testsupport::TestDatabase::existing(connectStr);
    BrastowApp.writeProfileString("billpayApplyToAll", "0");
    std::unique_ptr<tamsetttest::ContractBook> book;
    Dialog page = tamsetttest::openOnPage(&book, db, desk, "User Billing");
    go();
    desk.clearBoxes();
    page.type(BillingPage::kUser, "Smith");
    page.choose(BillingPage::kUser, "Smith, John");
    page.select(BillingPage::kWaterBills, "Canal");
    page.type(BillingPage::kPayment, "1.00");
    page.click(BillingPage::kSave);
    return desk.boxes().empty() ? 1 : 0;
}
const testsupport::DeskJob payingDesk("pay a dollar on the canal bill", payADollar);

class PaymentsMeanwhile : public tamsetttest::ContractBookTest {
protected:
    void SetUp() override {
        ContractBookTest::SetUp();
        if (IsSkipped()) return;
        district = std::make_unique<quillardtest::District>(db());
        const LONG smith = district->user("Smith", "John");
        // 100.00 assessed on the Canal, 1.00 of it paid.
        bill = district->assessed(smith, district->entity("Canal", 1000), 40, 100, 99, 1);
    }
    Page& pageObject() { return *dynamic_cast<Page*>(book->book().m_pPageAssessmentInd); }
    Dialog billingDialog() { return Dialog(pageObject().createBillingDialog()->GetSafeHwnd()); }
    std::string balance() {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f",
                      db().scalarDouble("select sum( waterbillBalance ) from WaterBill where watertaxID <> -3"));
        return text;
    }
    std::unique_ptr<quillardtest::District> district;
    LONG bill = -1;
};

}  // namespace

// The clerk at the other desk pays while "Payments existed" is up: Yes then
// deletes nothing, the box says what the payments are now, and the next
// press asks with them.
TEST_P(PaymentsMeanwhile, APaymentTakenWhileCreateBillingAsksIsNeverLost) {
    Dialog page = openOn(kAssessmentsPage);
    page.click(Page::kCreateBilling);
    Dialog billing = billingDialog();
    int theirs = -1;
    desk.whileShown([&](const testsupport::Box& box) {
        if (box.caption != "Payments existed" || theirs != -1) return;
        testsupport::OtherDesk other("pay a dollar on the canal bill", db().connectStr());
        theirs = other.start() ? other.result() : -2;
    });
    desk.clearBoxes();
    desk.answer(IDYES);
    billing.click(IDOK);
    desk.pump();
    desk.whileShown(nullptr);

    EXPECT_EQ(theirs, 1);  // the other clerk was told the payment was taken
    ASSERT_EQ(desk.boxes().size(), 2u);
    EXPECT_NE(desk.boxes()[0].text.find("\nPayments : $1.00\n"), std::string::npos);
    EXPECT_EQ(desk.boxes()[1].caption, "Payments existed");
    EXPECT_EQ(desk.boxes()[1].text, changedText("Payments : $2.00"));
    EXPECT_EQ(balance(), "98.00");
    EXPECT_EQ(db().count("WaterBill", "waterbillID = " + std::to_string(bill)), 1);
    EXPECT_EQ(db().count("WaterBillHist"), 1);
    EXPECT_EQ(billing.items(Billing::kStatus).back(), "Billing Records were not created: the previous bills are kept.");
    EXPECT_EQ(pageObject().createBillingDialog()->busy(), 0);

    // Asked again, now with both payments: Yes re-creates the bills.
    desk.clearBoxes();
    desk.answer(IDYES);
    billing.click(IDOK);
    desk.pump();
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_NE(desk.boxes()[0].text.find("\nPayments : $2.00\n"), std::string::npos);
    EXPECT_EQ(balance(), "100.00");
    EXPECT_EQ(billing.items(Billing::kStatus).back(), "Billing Records Created.");
}

// A page looked the payments up and found none, and the book told every
// page so; another desk takes one before Create Billing is pressed. Nothing
// is asked, yet the run finds the payment and stops; the next press asks.
TEST_P(PaymentsMeanwhile, APaymentTakenAfterThePaymentsWereLookedUpStopsTheRunThatDidNotAsk) {
    exec("update WaterBill set waterbillBalance = 100");
    Dialog page = openOn(kAssessmentsPage);
    book->book().NotifyPayments(-0.00000001);  // looked up on another page: none
    exec("update WaterBill set waterbillBalance = 75 where waterbillID = " + std::to_string(bill));
    page.click(Page::kCreateBilling);
    Dialog billing = billingDialog();
    desk.clearBoxes();
    billing.click(IDOK);
    desk.pump();
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].text, changedText("Payments : $25.00"));
    EXPECT_EQ(balance(), "75.00");
    EXPECT_EQ(pageObject().payments(), 25.0);

    desk.clearBoxes();
    desk.answer(IDNO);
    billing.click(IDOK);
    desk.pump();
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Payments existed");
    EXPECT_NE(desk.boxes()[0].text.find("\nPayments : $25.00\n"), std::string::npos);
}

// Create Assessments deletes every bill: a payment recorded while its
// question is up stops it in the same way.
TEST_P(PaymentsMeanwhile, APaymentRecordedWhileCreateAssessmentsAsksStopsIt) {
    Dialog page = openOn(kAssessmentsPage);
    page.click(Page::kCreateAssessments);
    Dialog dialog(pageObject().createAssessmentsDialog()->GetSafeHwnd());
    desk.whileShown([&](const testsupport::Box& box) {
        if (box.caption == "Payments exist")
            exec("update WaterBill set waterbillBalance = 90 where waterbillID = " + std::to_string(bill));
    });
    desk.clearBoxes();
    desk.answer(IDYES);
    dialog.click(IDOK);
    desk.pump();
    desk.whileShown(nullptr);
    ASSERT_EQ(desk.boxes().size(), 2u);
    EXPECT_EQ(desk.boxes()[1].caption, "Payments exist");
    EXPECT_EQ(desk.boxes()[1].text, changedText("Payments : $10.00"));
    EXPECT_EQ(balance(), "90.00");
    EXPECT_EQ(db().count("WaterAssessmentInd"), 1);
    EXPECT_EQ(dialog.items(bookpageCreateAssessments::kStatus).back(),
              "Assessments were not created: the previous assessments and bills are kept.");
}

KESTRANE_ON_EACH_DATABASE(PaymentsMeanwhile);
