// The "Leases" page of the contract book on the desktop: opened from Books ->
// Contracts, "Activate/Deactivate Lease(s)" clicked and its question answered
// Yes; the waiting lease takes its water from the holding and is listed.
#include <gtest/gtest.h>

#include <optional>

#include "district.h"
#include "platform/dbconnection.h"
#include "support/hostscreen.h"

using hosttest::HostOnScreen;

namespace {

double number(const char* sql) {
    auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
    plat::db::Statement st(lease.connection());
    EXPECT_TRUE(st.execute(sql)) << sql;
    std::string text;
    if (!st.fetch() || !st.text(1, text)) return -1.0;
    return std::stod(text);
}

// Two holders, a source type at 0.5 and the first holder's holding of 80
// shares (40 acre-feet); with a lease, the second holder's lease of it.
void addHolders(const std::optional<quillardtest::District::Lease>& lease = std::nullopt) {
    const auto db = hosttest::programDatabase();
    quillardtest::District d(db, quillardtest::District::kEmpty);
    const LONG holt = d.user("Holt", "Ann", std::nullopt), lamb = d.user("Lamb", "Bo", std::nullopt);
    const LONG canal = d.source("North Canal"), irrigation = d.type("Irrigation", 0.5);
    const LONG holding = d.holding(holt, d.sourceType(canal, irrigation, 0.5), {.shares = 80, .units = 40});
    if (lease) d.lease(holding, lamb, *lease);
}

}  // namespace

TEST(LeasesPageOnScreen, ActivateDeactivateAnsweredYesActivatesTheWaitingLease) {
    HostOnScreen host;
    host.chooseMenu("Books", "Contracts");
    ASSERT_EQ(host.currentTab(), "Leases");
    addHolders(quillardtest::District::Lease{.shares = 10,
                                             .units = 0,
                                             .allocation = 0.5,
                                             .start = "2026-01-05 00:00:00",
                                             .end = "2026-01-31 23:59:59",
                                             .valid = false});
    const desktoptest::ShownBox asked = host.screen.answerBox("Yes", [&] { host.screen.click(host.control(1024)); });
    EXPECT_EQ(asked.title, "Resetting Inventory Warning");
    EXPECT_DOUBLE_EQ(number("select waterAcreFt from WaterTypeUser"), 35.0);
    EXPECT_DOUBLE_EQ(number("select waterAcreFt from WaterLease"), 5.0);
    const QStringList listed = host.screen.items(host.control(1004));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed[0].startsWith("01-05-26 01-31-26  Lamb, Bo")) << listed[0].toStdString();
    EXPECT_EQ(host.screen.text(host.control(1142)), "1");
    host.screen.grab(*host.frame, "leases.png");
}

// A lease written on "Lease Agreement" after the parties are chosen on
// "Leases" (each typed into its box, found and clicked in the box's list),
// then deleted: the holding ends where it began.
TEST(LeaseAgreementOnScreen, ALeaseAddedAfterChoosingThePartiesAndDeletedLeavesTheHoldingAsItWas) {
    HostOnScreen host;
    host.chooseMenu("Books", "Contracts");
    ASSERT_EQ(host.currentTab(), "Leases");
    addHolders();
    host.screen.type(host.control(1000), "Holt");
    host.screen.click(host.control(1001));
    host.pick(host.control(1000), "Holt, Ann");
    host.screen.type(host.control(1002), "Lamb");
    host.screen.click(host.control(1003));
    host.pick(host.control(1002), "Lamb, Bo");

    host.clickTab("Lease Agreement");
    EXPECT_EQ(host.screen.text(host.control(1007)).toStdString(), "Holt, Ann");
    const QStringList holdings = host.screen.items(host.control(1008));
    ASSERT_EQ(holdings.size(), 1);
    host.pick(host.control(1008), holdings[0]);
    EXPECT_EQ(host.screen.text(host.control(1010)), "40.00");
    // The field shows 0.00: a clerk selects it all and types over it.
    host.screen.click(host.control(1013));
    host.screen.key(Qt::Key_A, Qt::ControlModifier);
    for (int key : {Qt::Key_4, Qt::Key_0}) host.screen.key(key);
    EXPECT_EQ(host.screen.text(host.control(1013)), "40");
    EXPECT_EQ(host.screen.text(host.control(1014)), "20.00");

    const desktoptest::ShownBox asked = host.screen.answerBox("Yes", [&] { host.screen.click(host.control(1015)); });
    EXPECT_EQ(asked.title, "Extra-Inventory Out-Of-Sync");
    ASSERT_EQ(number("select count(*) from WaterLease"), 1.0);
    EXPECT_DOUBLE_EQ(number("select waterShares from WaterLease"), 40.0);
    EXPECT_DOUBLE_EQ(number("select userID from WaterLease"), 2.0);
    const double held = number("select waterAcreFt from WaterTypeUser");
    EXPECT_EQ(host.screen.text(host.control(1026)).toStdString(),
              hosttest::firstCell("select waterleaseID from WaterLease"));
    host.screen.grab(*host.frame, "leaseagreement.png");

    host.screen.click(host.control(1016));
    EXPECT_EQ(number("select count(*) from WaterLease"), 0.0);
    EXPECT_DOUBLE_EQ(number("select waterAcreFt from WaterTypeUser"), 40.0);
    EXPECT_DOUBLE_EQ(held, 20.0);  // the Leases page opens on the current water week
}
