// The contract book on the desktop, opened from the Books menu with the mouse
// on the program's own database, beside the data book it borrows from.
#include <gtest/gtest.h>

#include "support/hostscreen.h"

using hosttest::HostOnScreen;

TEST(ContractBookOnScreen, BooksContractsOpensItWithLeasesOnViewAndKeepsItsPageWhenComeBackTo) {
    HostOnScreen host;
    host.chooseMenu("Books", "Contracts");
    EXPECT_EQ(host.tabs(), (QStringList{"Leases", "Lease Agreement", "Inventory Transfer", "Assessment Entity(s)",
                                        "Company Assessments", "User Assessments/Billing", "User Billing"}));
    EXPECT_EQ(host.currentTab(), "Leases");
    host.clickTab("User Billing");
    host.chooseMenu("Books", "Data");
    EXPECT_EQ(host.currentTab(), "Meter");
    host.chooseMenu("Books", "Contracts");
    EXPECT_EQ(host.currentTab(), "User Billing");
    EXPECT_TRUE(host.screen.desk().boxes().empty());
    host.screen.grab(*host.frame, "contracts.png");
}
