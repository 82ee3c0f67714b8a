// The User Billing page of the contract book on the desktop: a payment on
// one water bill, an Apply-To-All payment and the payment history grid,
// with the mouse and keys.
#include <gtest/gtest.h>

#include "support/hostscreen.h"

using hosttest::execute;
using hosttest::HostOnScreen;

namespace {

// The shown top-level window with this caption, or null.
HWND windowNamed(const char* caption) {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char text[128] = {};
        GetWindowText(w, text, sizeof text);
        if (IsWindowVisible(w) && std::string(text) == caption) return w;
    }
    return nullptr;
}

std::string cents(const char* sql) {
    return hosttest::firstCell((std::string("select cast(round(") + sql +
                                " * 100) as integer) from WaterBill "
                                "order by waterbillID")
                                   .c_str());
}

}  // namespace

TEST(UserBillingOnScreen, OneBillThenApplyToAllThenTheHistory) {
    HostOnScreen host;
    // John Smith owes 100.00 of Canal and 50.00 of Ditch.
    execute("insert into users (nameL, nameF) values ('Smith', 'John')");
    execute("insert into WaterTax (name, tax, taxMin) values ('Canal', 1000, 0), ('Ditch', 500, 0)");
    execute(
        "insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment) values "
        "(1, 1, 40, 100), (1, 2, 10, 50)");
    execute(
        "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID, ActionCD, "
        "dateDue, paymentMethod, pastduePrcnt) values (1, 100, 0, 1, 'Creat', '2024-03-31 00:00:00', '', 0), "
        "(2, 50, 0, 2, 'Creat', '2024-03-31 00:00:00', '', 0)");

    host.chooseMenu("Books", "Contracts");
    host.clickTab("User Billing");
    const HWND applyToAll = host.control(1126);
    ASSERT_TRUE(host.screen.checked(applyToAll));
    host.screen.click(applyToAll);  // off: one bill at a time
    host.lookUp(host.control(1000), "Smith", "Smith, John");
    EXPECT_EQ(host.screen.items(host.control(1067)), (QStringList{"Canal", "Ditch"}));
    EXPECT_EQ(host.screen.text(host.control(1111)), "150.00");

    // 12.50 by check on Canal.
    host.clickEntry(host.control(1067), 0);
    EXPECT_EQ(host.screen.text(host.control(1072)), "100.00");
    host.retype(host.control(1074), "12.5");
    EXPECT_EQ(host.screen.text(host.control(1078)), "87.50");
    host.screen.type(host.control(1124), "Check 101");
    host.screen.click(host.control(1017));
    EXPECT_EQ(hosttest::firstCell("select cast(round(waterbillBalance * 100) as integer) from WaterBill "
                                  "where waterbillID = 1"),
              "8750");
    EXPECT_EQ(host.screen.text(host.control(1111)), "137.50");

    // 100.00 over everything owed: Canal first, then Ditch in part.
    host.screen.click(applyToAll);
    EXPECT_EQ(host.screen.text(host.control(1072)), "137.50");
    host.retype(host.control(1074), "100");
    host.screen.click(host.control(1017));
    EXPECT_EQ(cents("waterbillBalance"), "0");
    EXPECT_EQ(hosttest::firstCell("select cast(round(waterbillBalance * 100) as integer) from WaterBill "
                                  "where waterbillID = 2"),
              "3750");
    EXPECT_EQ(host.screen.text(host.control(1111)), "37.50");

    // The history of the water bills under their list.
    host.screen.click(applyToAll);
    host.clickEntry(host.control(1067), 0, true);
    const HWND history = windowNamed("Assessments Billing Payment History");
    ASSERT_NE(history, nullptr);
    const auto rows = host.screen.rows(GetDlgItem(history, 256));
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0].value(4), "Canal");
    EXPECT_EQ(rows[0].value(7), "Check 101");
    EXPECT_EQ(rows[1].value(7), "None");
    host.screen.grab(history, "userbillinghistory.png");
}

// A holder found by "Last, First" and picked with the keys puts the focus in
// Payment with its text selected, so the amount typed replaces the "0.0"
// shown there.
TEST(UserBillingOnScreen, AnAmountTypedAfterAHolderPickedByKeysReplacesTheZero) {
    HostOnScreen host;
    execute("insert into users (nameL, nameF) values ('Smith', 'John'), ('Smith', 'Zoe')");
    execute("insert into WaterTax (name, tax, taxMin) values ('Canal', 1000, 0)");
    execute("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment) values (1, 1, 40, 150)");
    execute(
        "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID, ActionCD, "
        "dateDue, paymentMethod, pastduePrcnt) values (1, 150, 0, 1, 'Creat', '2024-03-31 00:00:00', '', 0)");

    host.chooseMenu("Books", "Contracts");
    host.clickTab("User Billing");
    ASSERT_TRUE(host.screen.checked(host.control(1126)));  // Apply-to-All: the whole 150.00 owed
    const HWND users = host.control(1000), payment = host.control(1074);
    host.screen.type(users, "Smith, J");
    host.screen.key(Qt::Key_F4);  // the list opens, narrowed to the Smiths named J...
    ASSERT_TRUE(SendMessage(users, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(host.screen.items(users), QStringList{"Smith, John"});
    host.screen.key(Qt::Key_Down);  // onto the first
    host.screen.key(Qt::Key_Return);
    ASSERT_EQ(GetFocus(), payment);
    EXPECT_EQ(host.screen.text(payment), "0.0");
    for (Qt::Key digit : {Qt::Key_1, Qt::Key_0, Qt::Key_0}) host.screen.key(digit);
    EXPECT_EQ(host.screen.text(payment), "100");
    EXPECT_EQ(host.screen.text(host.control(1078)), "50.00");

    // Tab on and back: the field entered by the keys is selected again.
    host.screen.key(Qt::Key_Tab);
    host.screen.key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(GetFocus(), payment);
    for (Qt::Key digit : {Qt::Key_2, Qt::Key_5}) host.screen.key(digit);
    EXPECT_EQ(host.screen.text(payment), "25");
    EXPECT_EQ(host.screen.text(host.control(1078)), "125.00");
}
