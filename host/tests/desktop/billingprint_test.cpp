// The "Assessments/Billing" page in kestrane40: a holder chosen in its user
// box and "Billing Print" print the holder's invoice through the print
// dialog, the assessment bill and then the UoM order bill.
#include <gtest/gtest.h>

#include "platform/dbconnection.h"
#include "support/hostscreen.h"
#include "testsupport/printers.h"

using hosttest::HostOnScreen;

// Two holders are given bills and one is chosen, so the printed text can show both that the chosen
// holder's bills are there and that the other's are not.
TEST(BillingPrintOnScreen, AChosenHoldersBillingPrintPrintsTheBillAndTheOrderBill) {
    // Declared before the host so that it outlives it: locals are destroyed in reverse order.
    testsupport::PrintedJobs printed;
    HostOnScreen host;
    {
        // The lease and its statement end with this block, before the page is driven.
        auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
        plat::db::Statement st(lease.connection());
        // The rows refer to each other by number, counting on fresh tables that number from 1 in
        // insert order: Abbott is user 1 and Baker user 2. Moving an insert can tie a bill to the
        // wrong holder. Baker gets an assessment bill of 60.0 but no order bill.
        for (const char* sql : {
                 "insert into state (name, abbrv) values ('Utah', 'UT')",
                 "insert into city (name, stateID) values ('Moab', 1)",
                 "insert into users (nameL, nameF, nameM, addr_ln_1, zip, cityID, stateID) values "
                 "('Abbott', 'Ann', 'A', '1 Canal Rd', '84532', 1, 1)",
                 "insert into users (nameL, nameF, nameM, addr_ln_1, zip, cityID, stateID) values "
                 "('Baker', 'Ben', 'B', '2 Ditch Ln', '84532', 1, 1)",
                 "insert into WaterSource (name) values ('North Canal')",
                 "insert into WaterType (name, shareAllocation) values ('Class A', 2.0)",
                 "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (1, 1, 2.0)",
                 "insert into WaterShareCategory (name, abbrv) values ('Primary', 'P')",
                 "insert into WaterTax (name, tax, taxMin) values ('Canal Tax', 300.0, 0.0)",
                 "insert into WaterAssessmentInd (userID, waterShares, waterAssessment, watertaxID) values (1, 11.0, "
                 "150.0, 1)",
                 "insert into WaterAssessmentInd (userID, waterShares, waterAssessment, watertaxID) values (2, 4.0, "
                 "60.0, 1)",
                 "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID, "
                 "dateDue) values (1, 150.0, 0.0, 1, '2026-04-01 00:00:00')",
                 "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID, "
                 "dateDue) values (2, 60.0, 0.0, 1, '2026-04-01 00:00:00')",
                 "insert into OrderBillRate (watersourcetypeID, watersharecategoryID, sharebillrate, "
                 "sharebillrateMin, UoMRateStart, UoMRateEnd) values (1, 1, 2.0, 30.0, 0.0, 100.0)",
                 "insert into OrderBill (orderbillrateID, userID, UoM, bill, balance, lastpayment, dateDue) values "
                 "(1, 1, 12.0, 24.0, 24.0, 0.0, '2026-04-15 00:00:00')",
             })
            ASSERT_TRUE(st.execute(sql)) << sql;
    }
    host.chooseMenu("Books", "Reports");
    host.clickTab("Assessments/Billing");
    // Control numbers recur between pages (1020 is also the holder box of Certificates), so the
    // test stops here if another page is up.
    ASSERT_EQ(host.currentTab(), "Assessments/Billing");
    host.lookUp(host.control(1020), "Abb", "Abbott, Ann A");
    host.screen.grab(*host.frame, "billingprint.png");

    // Set up before the click, because the print dialog comes up while the click is still being
    // handled.
    hosttest::okThePrintDialogWhenOpen();
    // "Billing Print"; the desktop then tells where the PDF went.
    host.screen.answerBox("OK", [&] { host.screen.click(host.control(1192)); });

    // Both bills must come as one job.
    ASSERT_EQ(printed.all().size(), 1u);
    const auto& job = printed.last();
    EXPECT_TRUE(job.ok) << job.error;
    // The pages are joined into one string so that positions can be compared across page breaks.
    std::string paper;
    for (const std::string& page : testsupport::pdfPages(job.file)) paper += page;
    const size_t bill = paper.find("Individual Assessment Billing"),
                 orders = paper.find("Individual UoM Order Billing");
    ASSERT_NE(bill, std::string::npos) << paper;
    // Needed before the order check: npos is the largest size_t, so a missing order bill would
    // still pass as coming later.
    ASSERT_NE(orders, std::string::npos) << paper;
    EXPECT_LT(bill, orders);
    EXPECT_NE(paper.find("Canal Tax"), std::string::npos) << paper;
    // The order bill's amount, 12.0 units at 2.0; no other inserted amount is 24.
    EXPECT_NE(paper.find("24.00"), std::string::npos) << paper;
    // Baker has a bill of his own, so his name would appear if the print took in every holder.
    EXPECT_EQ(paper.find("Baker"), std::string::npos) << paper;
}
