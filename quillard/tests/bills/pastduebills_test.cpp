// Past-due charges of water bills: the groups of open balances due before
// today, one charge per group, nothing charged twice, and a charge that
// cannot be written whole.
#include "databaseobjecttest.h"
#include "platform/dbconnection.h"
#include "quillard/pastduebills.h"
#include "testsupport/faults.h"

namespace {

using quillardtest::Rows;
using quillardtest::Sleeps;

class PastDue : public quillardtest::DatabaseObjectTest {
protected:
    void TearDown() override {
        plat::db::faults::off();
        DatabaseObjectTest::TearDown();
    }
    // An assessment row of the user with its bill.
    void bill(int user, double balance, const std::string& due, double percent, int tax = 1) {
        exec("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment) values (" +
             std::to_string(user) + ", " + std::to_string(tax) + ", 10, " + std::to_string(balance) + ")");
        exec(
            "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID, ActionCD, "
            "dateDue, pastduePrcnt) values ((select max(waterassessmentindID) from WaterAssessmentInd), " +
            std::to_string(balance) + ", 0, " + std::to_string(tax) + ", 'Creat', '" + due + "', " +
            std::to_string(percent) + ")");
    }
    LONG run() {
        failures.clear();
        LONG result = 0;
        SQLGenPastDueWaterBilling charges(&result, &d(), CTime::GetCurrentTime(),
                                          [&](const CString& line) { failures.push_back(line.str()); });
        if (result == 0) result = charges.SQLQueryExec();
        return result;
    }
    // user, shares, amount in cents of the past-due rows, with their bill:
    // balance in cents, payment, action, due date, method, percent x 10
    Rows charges() {
        return db().rows(
            "select a.userID, cast(a.waterShares as integer), cast(round(a.waterAssessment * 100) as integer), "
            "cast(round(b.waterbillBalance * 100) as integer), cast(b.waterbillPayment as integer), b.ActionCD, "
            "b.dateDue, b.paymentMethod, cast(round(b.pastduePrcnt * 10) as integer) "
            "from WaterAssessmentInd a, WaterBill b where a.watertaxID = -3 and b.watertaxID = -3 and b.ActionCD = "
            "'PSTDU' "
            "and b.waterassessmentindID = a.waterassessmentindID order by a.userID, b.dateDue, b.pastduePrcnt");
    }

    std::vector<std::string> failures;
};

// Today is 7 January 2026, 09:00.
TEST_P(PastDue, OpenBalancesOfAUserDueOnADayAtAPercentageGiveOneCharge) {
    bill(1, 40.0, "2025-03-01 00:00:00", 2.0);
    bill(1, 60.0, "2025-03-01 00:00:00", 2.0);
    bill(2, 100.0, "2025-12-07 00:00:00", 10.0);
    bill(2, 50.0, "2025-12-07 00:00:00", 10.0);

    ASSERT_EQ(run(), 0);

    EXPECT_EQ(charges(), (Rows{{"1", "0", "200", "200", "0", "PSTDU", "2025-03-01 00:00:00", "None", "20"},
                               {"2", "0", "1500", "1500", "0", "PSTDU", "2025-12-07 00:00:00", "None", "100"}}));
    EXPECT_EQ(desk.sleeps(), (Sleeps{50, 50, 50, 50}));
    EXPECT_TRUE(failures.empty());

    // The same day again: every group already has its charge.
    desk.clearSleeps();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(db().count("WaterAssessmentInd", "watertaxID = -3"), 2);
    EXPECT_EQ(db().count("WaterBill"), 6);
    EXPECT_TRUE(desk.sleeps().empty());
}

TEST_P(PastDue, OnlyOpenBalancesDueBeforeTodayAtAPercentageAreCharged) {
    bill(1, 40.0, "2026-01-07 00:00:00", 5.0);       // due today
    bill(2, 40.0, "2026-01-06 23:59:59", 5.0);       // due yesterday
    bill(3, 0.0, "2025-06-01 00:00:00", 5.0);        // paid
    bill(4, 70.0, "2025-06-01 00:00:00", 0.0);       // no percentage
    bill(5, 30.0, "2025-06-01 00:00:00", 50.0, -3);  // a past-due charge itself
    bill(6, 100.0, "2025-06-01 00:00:00", 2.0);      // two percentages, two dates
    bill(6, 100.0, "2025-06-01 00:00:00", 4.0);
    bill(6, 100.0, "2025-07-01 00:00:00", 4.0);

    ASSERT_EQ(run(), 0);

    EXPECT_EQ(charges(), (Rows{{"2", "0", "200", "200", "0", "PSTDU", "2026-01-06 23:59:59", "None", "50"},
                               {"6", "0", "200", "200", "0", "PSTDU", "2025-06-01 00:00:00", "None", "20"},
                               {"6", "0", "400", "400", "0", "PSTDU", "2025-06-01 00:00:00", "None", "40"},
                               {"6", "0", "400", "400", "0", "PSTDU", "2025-07-01 00:00:00", "None", "40"}}));
}

// The bill names the row its own insert made, even where a larger id exists.
TEST_P(PastDue, TheBillNamesTheAssessmentRowItsInsertMade) {
    bill(1, 100.0, "2025-03-01 00:00:00", 3.0);
    exec(
        "insert into WaterAssessmentInd (waterassessmentindID, userID, watertaxID, waterShares, waterAssessment) "
        "values (900, 2, -2, 0, 12)");

    ASSERT_EQ(run(), 0);

    const LONG charge = id("select waterassessmentindID from WaterAssessmentInd where watertaxID = -3");
    EXPECT_NE(charge, 900);
    EXPECT_EQ(id("select waterassessmentindID from WaterBill where watertaxID = -3"), charge);
}

TEST_P(PastDue, AChargeThatCannotBeWrittenWholeLeavesNothingAndIsReported) {
    bill(7, 100.0, "2025-03-01 00:00:00", 3.0);
    testsupport::atEachFailurePoint(db(), [&] { run(); });
    EXPECT_EQ(charges().size(), 1u);

    // The first group's bill fails: its user's line, its row goes with it,
    // and the next group is still charged.
    bill(8, 100.0, "2025-03-01 00:00:00", 3.0);
    bool billFailed = false;
    for (long n = 1; n < 30 && !billFailed; ++n) {
        exec("delete from WaterBill where watertaxID = -3");
        exec("delete from WaterAssessmentInd where watertaxID = -3");
        plat::db::faults::failStatement(n);
        const LONG result = run();
        billFailed = plat::db::faults::firedSql().find("insert into WaterBill") != std::string::npos;
        plat::db::faults::off();
        if (!billFailed) continue;
        EXPECT_NE(result, 0);
        EXPECT_EQ(failures, (std::vector<std::string>{"AddBilling Item for user ID :7  FAILED !"}));
        EXPECT_EQ(charges(), (Rows{{"8", "0", "300", "300", "0", "PSTDU", "2025-03-01 00:00:00", "None", "30"}}));
        EXPECT_EQ(db().count("WaterAssessmentInd", "watertaxID = -3"), 1);
    }
    EXPECT_TRUE(billFailed);
}

KESTRANE_ON_EACH_DATABASE(PastDue);

}  // namespace
