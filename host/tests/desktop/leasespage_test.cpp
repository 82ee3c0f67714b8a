// The "Leases" page of the contract book on the desktop: opened from Books ->
// Contracts, "Activate/Deactivate Lease(s)" clicked and its question answered
// Yes; the waiting lease takes its water from the holding and is listed.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <optional>
#include <string>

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

// A thousand leases of the holding that ended before today and still hold
// their water: each waits for its deactivation.
void addEndedLeases() {
    hosttest::addLeaseHolders();
    std::string rows;
    for (int id = 1; id <= 1000; ++id)
        rows += std::string(id > 1 ? ", " : "") + "(" + std::to_string(id) +
                ", 1, 2, 2, 1, 0.5, '2025-12-01 00:00:00', '2026-01-05 23:59:59', 1)";
    hosttest::execute(("insert into WaterLease (waterleaseID, watertypeuserID, userID, waterShares, waterAcreFt, "
                       "shareAllocation, strt_dt, end_dt, bValid) values " +
                       rows)
                          .c_str());
}

}  // namespace

// The box of the leases waiting when the book opens: at a desk that may write
// and at a read-only one, it fits the screen, lists the first ids and how
// many more, closes with a click on OK, and names only a button the desk shows.
TEST(LeasesPageOnScreen, TheBoxOfAThousandWaitingLeasesFitsTheScreenAndNamesOnlyShownButtons) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "may write");
        hosttest::makeProgramDatabase();
        if (!readOnly) addEndedLeases();
        HostOnScreen host(host::libraryBooks(),
                          readOnly ? std::vector<std::string>{"-RO1"} : std::vector<std::string>{});
        const desktoptest::ShownBox box = host.screen.answerBox("OK", [&] { host.chooseMenu("Books", "Contracts"); });
        EXPECT_EQ(box.title, "Activate/Deactivate Lease(s) required");
        EXPECT_TRUE(box.text.endsWith("19, 20 and 980 more")) << box.text.toStdString();
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(box.place));
        EXPECT_LT(box.place.height(), 500);
        const HWND process = hosttest::anyControl(host.window, 1024);
        const bool processShown = process && host.screen.shown(process);
        EXPECT_EQ(processShown, !readOnly);
        EXPECT_EQ(box.text.contains("Activate/Deactivate Lease(s)"), processShown) << box.text.toStdString();
    }
}

TEST(LeasesPageOnScreen, ActivateDeactivateAnsweredYesActivatesTheWaitingLease) {
    HostOnScreen host;
    host.chooseMenu("Books", "Contracts");
    ASSERT_EQ(host.currentTab(), "Leases");
    hosttest::addLeaseHolders(quillardtest::District::Lease{.shares = 10,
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
    hosttest::addLeaseHolders();
    host.chooseLeaseParties();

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
