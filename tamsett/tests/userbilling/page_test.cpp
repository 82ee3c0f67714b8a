// The User Billing page as the office uses it: finding a holder, the bill
// lists with their totals, the header of one bill or of everything owed,
// the new balance as a payment is typed, and the holder's lease statistics.
#include "billingtest.h"

using namespace userbillingtest;

namespace {

// A separate name gives these tests their own suite; holder Smith and the two water names come
// from UserBilling. Bills have to be in the database before Smith is picked, since picking him is
// what reads them into the page.
class BillingPage : public UserBilling {};

}  // namespace

// As on every holder box: a last name, then after a comma a first name.
TEST_P(BillingPage, TheDropDownListsTheHoldersOfTheTypedName) {
    // Added out of order, so the sorted list expected below cannot come from the order of
    // insertion. A bare last name matches as a prefix, which is why Smithers is listed too.
    district->user("Smithers", "Amy");
    district->user("Smith", "Zoe");
    district->user("Jones", "Bob");
    district->user("O'Neil", "Ann");
    Dialog p = openPage();
    p.type(Page::kUser, "Smith");
    p.choose(Page::kUser, "Smith, John");
    EXPECT_EQ(p.items(Page::kUser), (Items{"Smith, John", "Smith, Zoe", "Smithers, Amy"}));
    EXPECT_EQ(page().currentUser(), smith);

    // After the comma the text narrows the first name, so J keeps John and drops Zoe and Amy.
    p.type(Page::kUser, "Smith, J");
    p.choose(Page::kUser, "Smith, John");
    EXPECT_EQ(p.items(Page::kUser), (Items{"Smith, John"}));
    EXPECT_EQ(page().currentUser(), smith);

    p.type(Page::kUser, "O'Neil, Ann");
    p.choose(Page::kUser, "O'Neil, Ann");
    EXPECT_EQ(p.items(Page::kUser), (Items{"O'Neil, Ann"}));
}

// A last name with a quote, typed into the focused list as a clerk types it,
// with or without the comma and a first name after it.
TEST_P(BillingPage, ALastNameWithAQuoteFindsItsHolder) {
    const LONG obrien = district->user("O'Brien", "Pat");
    district->user("O'Neil", "Ann");
    Dialog p = openPage();
    for (const char* typed : {"O'Brien", "O'Brien,", "O'Brien, P"}) {
        SCOPED_TRACE(typed);
        p.type(Page::kUser, typed);
        // Filling the list must not take the focus away, or the clerk's next key would land in
        // another field.
        EXPECT_EQ(p.focus(), Page::kUser);
        p.choose(Page::kUser, "O'Brien, Pat");
        EXPECT_EQ(p.items(Page::kUser), (Items{"O'Brien, Pat"}));
        EXPECT_EQ(page().currentUser(), obrien);
    }
}

TEST_P(BillingPage, ApplyToAllFillsTheHeaderFromEveryOwingBill) {
    // Two water bills paid 10 and then 20; an owing order bill of each kind
    // and a paid one, which does not count.
    district->assessed(smith, canal, 40, 100, 90, 10);
    district->assessed(smith, ditch, 10, 50, 30, 20);
    const LONG rate = district->rate(1, 1);
    district->orderBill(smith, rate, 40, 35, 5);
    district->orderBill(smith, -3, 4, 4);
    district->orderBill(smith, -2, 6, 6);
    // This bill is paid up, with balance 0. It still appears among the four listed order bills and
    // in their total, but its amount of 10 and its last payment of 10 stay out of the header.
    district->orderBill(smith, rate, 10, 0, 10);
    Dialog p = openPage();
    EXPECT_TRUE(p.checked(Page::kApplyToAll));
    // With Apply-To-All on no single bill can be picked, so both lists are disabled while the two
    // buttons stay usable.
    EXPECT_FALSE(p.enabled(Page::kWaterBills));
    EXPECT_FALSE(p.enabled(Page::kOrderBills));
    EXPECT_TRUE(p.enabled(Page::kCreateBillRates));
    EXPECT_TRUE(p.enabled(Page::kGenerateOrderBilling));
    pickSmith(p);
    EXPECT_EQ(p.items(Page::kWaterBills), (Items{"Canal", "Ditch"}));
    EXPECT_EQ(p.items(Page::kOrderBills).size(), 4u);
    EXPECT_EQ(p.text(Page::kWaterOutstanding), "120.00");
    EXPECT_EQ(p.text(Page::kOrderOutstanding), "45.00");
    // The total counts paid bills as well: 40 + 4 + 6 + 10 = 60, padded with zeros to ten
    // characters.
    EXPECT_EQ(p.text(Page::kOrderBillingTotal), "0000060.00");
    // Only owing bills count here: 100 + 50 for water and 40 + 4 + 6 for orders make 200. The
    // balance is 120 + 45 = 165.
    EXPECT_EQ(p.text(Page::kBilled), "200.00");
    EXPECT_EQ(p.text(Page::kBalance), "165.00");
    EXPECT_EQ(p.text(Page::kNewBalance), "165.00");
    // Ditch's 20 plus the owing rate bill's 5. Canal's earlier 10 is not added, and neither is the
    // 10 of the paid order bill.
    EXPECT_EQ(p.text(Page::kLastPayment), "25.00");
    EXPECT_EQ(p.text(Page::kShares), "50.00");
    EXPECT_EQ(page().currentBalance(), 165.0);
    EXPECT_TRUE(p.enabled(Page::kSave));
    p.type(Page::kPayment, "15");
    EXPECT_EQ(p.text(Page::kNewBalance), "150.00");
}

TEST_P(BillingPage, LastPaymentSumsTheLastOfEachKind) {
    district->assessed(smith, canal, 40, 100, 90, 10);
    district->assessed(smith, ditch, 10, 50, 30, 20);
    Dialog p = openPage();
    pickSmith(p);
    EXPECT_EQ(p.text(Page::kLastPayment), "20.00");
    district->orderBill(smith, district->rate(1, 1), 40, 35, 5);
    // The new order bill shows only after the holder is picked again. Its 5 then joins the water
    // figure: 20 + 5 = 25.
    p.click(Page::kReset);
    pickSmith(p);
    EXPECT_EQ(p.text(Page::kLastPayment), "25.00");
}

// The bill has 40 shares and a last payment of 100, yet both figures read zero because its balance
// is 0. The text is "0.00", a computed figure, unlike the "0.0" of a header that has no bill
// loaded.
TEST_P(BillingPage, AHolderWhoOwesNothingGetsZeroFiguresThoughTheBillsAreListed) {
    district->assessed(smith, canal, 40, 100, 0, 100);
    Dialog p = openPage();
    pickSmith(p);
    EXPECT_EQ(p.items(Page::kWaterBills), (Items{"Canal"}));
    for (int figure : {Page::kBilled, Page::kBalance, Page::kLastPayment, Page::kShares})
        EXPECT_EQ(p.text(figure), "0.00") << figure;
}

TEST_P(BillingPage, OneBillPickedShowsItsFiguresAndTheNewBalanceFollowsThePayment) {
    applyToAll(false);
    district->assessed(smith, canal, 40, 100, 100);
    // A water bill with a negative tax ID has no water name and is listed under a fixed label
    // instead.
    district->assessed(smith, -3, 0, 15, 15);
    const LONG rate = district->rate(1, 1);
    district->orderBill(smith, rate, 12.5, 12.5);
    Dialog p = openPage();
    EXPECT_FALSE(p.checked(Page::kApplyToAll));
    pickSmith(p);
    EXPECT_EQ(p.items(Page::kWaterBills), (Items{"Canal", "Past Due Adjust"}));
    EXPECT_EQ(p.text(Page::kOrderBillingTotal), "0000012.50");
    EXPECT_EQ(p.text(Page::kBalance), "0.0") << "the header waits for a bill";
    EXPECT_FALSE(p.enabled(Page::kSave));

    p.select(Page::kWaterBills, "Canal");
    EXPECT_EQ(p.text(Page::kBilled), "100.00");
    EXPECT_EQ(p.text(Page::kShares), "40.00");
    EXPECT_EQ(p.text(Page::kBalance), "100.00");
    EXPECT_EQ(p.text(Page::kDueDate), "03/31/2024");
    EXPECT_EQ(p.text(Page::kPastDuePrcnt), "10.00");
    EXPECT_EQ(p.text(Page::kPayment), "0.0");
    EXPECT_TRUE(p.enabled(Page::kSave));
    p.type(Page::kPayment, "12.5");
    EXPECT_EQ(p.text(Page::kNewBalance), "87.50");
    // Typed key by key: "12" still counts, "12," and after it do not.
    p.type(Page::kPayment, "12,50");
    // The figure is 100 - 12, left from the last text that was still a number. Save does not take
    // that 12: the payment tests show "12,50" saving nothing.
    EXPECT_EQ(p.text(Page::kNewBalance), "88.00") << "a comma is no decimal mark";

    p.selectAt(Page::kOrderBills, 0);
    EXPECT_TRUE(page().orderBillSelected());
    // An order bill has no shares, so the field falls back to its cleared text and does not keep
    // Canal's 40.
    EXPECT_EQ(p.text(Page::kShares), "0.0");
    EXPECT_EQ(p.text(Page::kBilled), "12.50");
    // The full balance of the order bill. The 12 typed for the water bill is not carried over, or
    // this would read 0.50.
    EXPECT_EQ(p.text(Page::kNewBalance), "12.50");
    EXPECT_EQ(p.text(Page::kDueDate), "04/30/2024");
}

TEST_P(BillingPage, SwitchingApplyToAllClearsTheFieldsAndIsRemembered) {
    district->assessed(smith, canal, 40, 100, 100);
    Dialog p = openPage();
    pickSmith(p);
    EXPECT_EQ(p.text(Page::kBalance), "100.00");
    p.setChecked(Page::kApplyToAll, false);
    EXPECT_TRUE(p.enabled(Page::kWaterBills));
    EXPECT_FALSE(p.enabled(Page::kSave));
    EXPECT_EQ(p.text(Page::kBalance), "0.0");
    // The default passed in is the opposite of the value expected, here and below, so a setting
    // that was never written fails the check.
    EXPECT_EQ(BrastowApp.getProfileString("billpayApplyToAll", "1"), "0");
    p.setChecked(Page::kApplyToAll, true);
    EXPECT_FALSE(p.enabled(Page::kWaterBills));
    // Save comes back without picking Smith again, because the page kept its holder through both
    // switches.
    EXPECT_TRUE(p.enabled(Page::kSave));
    EXPECT_EQ(p.text(Page::kBalance), "100.00") << "the holder is reloaded";
    EXPECT_EQ(BrastowApp.getProfileString("billpayApplyToAll", "0"), "1");
}

TEST_P(BillingPage, UserStatsOpensTheHoldersLeaseStatistics) {
    Dialog p = openPage();
    pickSmith(p);
    p.click(Page::kUserStats);
    EXPECT_TRUE(desk.find("Stats for : Smith, John"));
}

// A plain TEST with no database or district: the page object never gets a window, and the call
// must still return false so that the message goes on to normal handling.
TEST(BillingPageWithoutWindow, PassesMessagesOn) {
    Page page;
    MSG message{};
    EXPECT_FALSE(page.bookpagePreTranslateMessage(&message));
}

// TEST_P bodies run only through such an instantiation, so a new parameterized fixture needs its
// own line here.
KESTRANE_ON_EACH_DATABASE(BillingPage);
