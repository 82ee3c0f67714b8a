// Two desks paying on the same bills at once, each in its own process through
// the User Billing page: every payment a desk was not told had failed is in
// the balance.
#include <string>

#include "billingtest.h"
#include "testsupport/otherdesk.h"

using namespace userbillingtest;

namespace {

constexpr int kPayments = 30;

// Pays 1.00 kPayments times as a clerk does: picks Smith, with Apply-To-All
// off also his Canal bill, types the amount and clicks Save. The payments
// that met no box.
int payOneDollars(testsupport::TestDesktop& desk, const testsupport::TestDatabase& db, const testsupport::Go& go,
                  bool spread) {
    BrastowApp.writeProfileString("billpayApplyToAll", spread ? "1" : "0");
    std::unique_ptr<tamsetttest::ContractBook> book;
    Dialog page = tamsetttest::openOnPage(&book, db, desk, kCaption);
    go();
    int acknowledged = 0;
    for (int i = 0; i < kPayments; ++i) {
        desk.clearBoxes();
        page.type(Page::kUser, "Smith");
        page.choose(Page::kUser, "Smith, John");
        if (!spread) page.select(Page::kWaterBills, "Canal");
        page.type(Page::kPayment, "1.00");
        page.click(Page::kSave);
        if (desk.boxes().empty()) ++acknowledged;
    }
    return acknowledged;
}

int otherDesk(const std::string& connectStr, const testsupport::Go& go, bool spread) {
    testsupport::TestDesktop desk;
    return payOneDollars(desk, testsupport::TestDatabase::existing(connectStr), go, spread);
}
const testsupport::DeskJob oneBill("pay one bill", [](const std::string& db, const testsupport::Go& go) {
    return otherDesk(db, go, false);
});
const testsupport::DeskJob spread("pay apply to all", [](const std::string& db, const testsupport::Go& go) {
    return otherDesk(db, go, true);
});

class TwoDesks : public UserBilling {};

}  // namespace

TEST_P(TwoDesks, PaymentsOnOneBillFromTwoDesksAreAllInItsBalance) {
    const LONG bill = district->assessed(smith, canal, 40, 100, 100);
    const std::string ofBill = "waterbillID = " + std::to_string(bill);
    for (bool spread : {false, true}) {
        SCOPED_TRACE(spread ? "Apply-To-All" : "one bill");
        exec("update WaterBill set waterbillBalance = 100 where " + ofBill);
        exec("delete from WaterBillHist");
        testsupport::OtherDesk other(spread ? "pay apply to all" : "pay one bill", db().connectStr());
        ASSERT_TRUE(other.start());
        const int mine = payOneDollars(
            desk, db(), [] {}, spread);
        const int theirs = other.result();
        EXPECT_EQ(mine, kPayments);
        EXPECT_EQ(theirs, kPayments);
        EXPECT_EQ(waterBalance(bill), std::to_string(100 - mine - theirs) + ".00");
        EXPECT_EQ(db().count("WaterBillHist", ofBill), mine + theirs);
    }
}

KESTRANE_ON_EACH_DATABASE(TwoDesks);
