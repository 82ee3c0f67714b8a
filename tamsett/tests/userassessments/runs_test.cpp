// The individual assessment run and the water bill run on a real database:
// entity rows, global rows and minimum rows, the bills, and runs that cannot
// complete.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "databaseobjecttest.h"
#include "district.h"
#include "bookpageassessmentctrctindruns.h"
#include "testsupport/faults.h"

namespace {

using testsupport::Rows;

// Fixture for runs against a real database. The expected rows name users, entities and rows by
// literal IDs counted from 1 in order of creation, so moving a district->user or district->entity
// call changes the numbers a test must expect.
class IndividualRuns : public quillardtest::DatabaseObjectTest {
protected:
    void SetUp() override {
        DatabaseObjectTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be checked
        // here before db() is used; district then stays null.
        if (IsSkipped()) return;
        district = std::make_unique<quillardtest::District>(db());
    }
    // Returns the run's own result, 0 for a completed run. The lines are cleared first, so
    // afterwards they hold the messages of the latest run only. The default minimum of 0.0 adds no
    // top-up rows.
    LONG assess(const char* minimum = "0.0") {
        lines.clear();
        return tamsett::IndividualAssessmentsCreate(d(), minimum, [&](const CString& l) { lines.push_back(l.str()); });
    }
    // user, entity, shares and amount in cents of every individual row
    Rows individual() {
        // Amounts become whole cents so that the text compares equal on every database: 80.00
        // reads as 8000. Ordering by row ID within a user shows rows in the order they were
        // written, which puts the minimum row (-2) after the entity rows.
        return db().rows(
            "select userID, watertaxID, cast(round(waterShares * 100) as integer), "
            "cast(round(waterAssessment * 100) as integer) from WaterAssessmentInd order by userID, "
            "waterassessmentindID");
    }

    std::unique_ptr<quillardtest::District> district;
    std::vector<std::string> lines;
};

TEST_P(IndividualRuns, AUserBelowTheMinimumIsToppedUp) {
    const LONG ann = district->user("Avery", "Ann");
    district->holding(ann, 1, 1, 80);
    district->global(district->entity("Canal", 1000), 1.0);  // 80 shares x 1.00 = 80.00

    struct Case {
        const char* minimum;
        Rows rows;
    };
    // Every case reruns on the same district, so the exact comparison also shows that a run
    // replaces the earlier rows instead of adding to them. With 100, the 80.00 assessed leaves
    // 20.00 for a -2 row without shares; with 50, the user is already above the minimum.
    for (const Case& c : {Case{"100", {{"1", "1", "8000", "8000"}, {"1", "-2", "0", "2000"}}},
                          Case{"0.0", {{"1", "1", "8000", "8000"}}},
                          Case{" 150", {{"1", "1", "8000", "8000"}}},  // not a figure: no minimum
                          Case{"1e2", {{"1", "1", "8000", "8000"}}},   // read as 1
                          Case{"50", {{"1", "1", "8000", "8000"}}}}) {
        ASSERT_EQ(assess(c.minimum), 0) << c.minimum;
        EXPECT_EQ(individual(), c.rows) << c.minimum;
    }
    // Only the messages of the last case, the minimum of 50, are left to compare.
    EXPECT_EQ(lines, (std::vector<std::string>{"Beginning with Assessment Minimum  : $50", "Assessment Calculations...",
                                               "Global Assessment Calculations..."}));
}

TEST_P(IndividualRuns, AHoldingWithAnInvalidCertificateInventoryGetsNoAllocationRows) {
    const LONG ann = district->user("Avery", "Ann");
    const LONG bob = district->user("Baker", "Bob");
    // The flag belongs to the holding, not the user. Ann's invalid one drops her from Canal's
    // allocation, while Bob's 40 shares at 0.5 give 20.00; the global rate of 0.25 still charges
    // both, 25.00 and 10.00.
    district->certificateInventory(district->holding(ann, 1, 1, 100), false);
    district->certificateInventory(district->holding(bob, 1, 1, 40), true);
    district->allocation(district->entity("Canal", 1000), 1, 1, 0.5);
    district->global(district->entity("Ditch", 500), 0.25);

    ASSERT_EQ(assess(), 0);

    EXPECT_EQ(individual(), (Rows{
                                {"1", "2", "10000", "2500"},  // the global entity assesses all 100 shares
                                {"2", "1", "4000", "2000"},
                                {"2", "2", "4000", "1000"},
                            }));
}

TEST_P(IndividualRuns, AnEntityWithTwoMatchingAllocationsGivesOneRowWithTheSums) {
    const LONG ann = district->user("Avery", "Ann");
    district->user("Cole", "Cy");  // holds nothing: no rows at all
    district->holding(ann, 1, 1, 100);
    district->holding(ann, 2, 2, 50);
    // Canal matches both holdings, so its single row adds up the shares as well as the amounts:
    // 100 + 50 = 150 shares and 50.00 + 10.00 = 60.00.
    const LONG canal = district->entity("Canal", 1000);
    district->allocation(canal, 1, 1, 0.5);  // 50.00
    district->allocation(canal, 2, 2, 0.2);  // 10.00
    const LONG ditch = district->entity("Ditch", 100, 75);
    district->allocation(ditch, 2, 2, 0.1);  // 5.00, raised to the entity's minimum

    ASSERT_EQ(assess("140"), 0);

    // 60.00 + 75.00 counted once each; 5.00 tops them up to 140.00
    EXPECT_EQ(individual(), (Rows{{"1", "1", "15000", "6000"}, {"1", "2", "5000", "7500"}, {"1", "-2", "0", "500"}}));
}

TEST_P(IndividualRuns, TheAssessmentRunRemovesEveryBillAndPastDueCharge) {
    const LONG ann = district->user("Avery", "Ann");
    district->holding(ann, 1, 1, 10);
    district->global(district->entity("Canal", 1000), 1.0);
    // A past-due charge (-3) with its bill and history, written by hand. The bill and the history
    // row refer to ID 1, which relies on these being the first rows in their tables.
    exec("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment) values (1, -3, 0, 4)");
    exec("insert into WaterBill (waterassessmentindID, waterbillBalance, watertaxID) values (1, 4, -3)");
    exec("insert into WaterBillHist (waterbillID, waterbillBalance) values (1, 4)");

    ASSERT_EQ(assess(), 0);

    // The -3 row is gone and only the fresh one is left, 10 shares at 1.00.
    EXPECT_EQ(individual(), (Rows{{"1", "1", "1000", "1000"}}));
    EXPECT_EQ(db().count("WaterBill"), 0);
    EXPECT_EQ(db().count("WaterBillHist"), 0);
}

TEST_P(IndividualRuns, TheBillRunWritesOneBillPerRow) {
    const LONG ann = district->user("Avery", "Ann");
    district->holding(ann, 1, 1, 80);
    district->global(district->entity("Canal", 1000), 1.0);
    ASSERT_EQ(assess("100"), 0);

    // Without a due date and percentage the run stores its defaults, seen below as the end of 2036
    // and 0.
    ASSERT_EQ(tamsett::WaterBillsCreate(d(), nullptr, nullptr), 0);
    // The join sets the bill's entity beside that of its row, so a bill attached to the wrong row
    // would show.
    EXPECT_EQ(db().rows("select b.waterassessmentindID, a.watertaxID, b.watertaxID, "
                        "cast(round(b.waterbillBalance * 100) as integer), cast(b.waterbillPayment as integer), "
                        "b.ActionCD, b.dateDue, cast(b.pastduePrcnt as integer) from WaterBill b, "
                        "WaterAssessmentInd a where a.waterassessmentindID = b.waterassessmentindID "
                        "order by b.waterbillID"),
              (Rows{{"1", "1", "1", "8000", "0", "Creat", "2036-12-31 23:59:59", "0"},
                    {"2", "-2", "-2", "2000", "0", "Creat", "2036-12-31 23:59:59", "0"}}));

    // Again with a due date and a percentage: the bills are replaced.
    const CTime due(2026, 3, 1, 0, 0, 0);
    const double percent = 1.5;
    ASSERT_EQ(tamsett::WaterBillsCreate(d(), &due, &percent), 0);
    // No filter here: a bill left from the first run would appear as an extra row. The percentage
    // is scaled by ten so that 1.5 compares as the integer 15.
    EXPECT_EQ(db().rows("select waterassessmentindID, dateDue, cast(pastduePrcnt * 10 as integer) from WaterBill "
                        "order by waterbillID"),
              (Rows{{"1", "2026-03-01 00:00:00", "15"}, {"2", "2026-03-01 00:00:00", "15"}}));
}

TEST_P(IndividualRuns, ARunThatCannotCompleteLeavesThePreviousRowsAndBills) {
    const LONG ann = district->user("Avery", "Ann");
    const LONG bob = district->user("Baker", "Bob");
    district->holding(ann, 1, 1, 80);
    district->certificateInventory(district->holding(bob, 2, 2, 30), true);
    district->allocation(district->entity("Canal", 1000), 2, 2, 0.5);
    district->global(district->entity("Ditch", 1000), 1.0);
    ASSERT_EQ(assess("100"), 0);
    ASSERT_EQ(tamsett::WaterBillsCreate(d(), nullptr, nullptr), 0);
    // Gives one bill a balance and payment that a newly created bill would not have, so replacing
    // it is noticeable.
    exec("update WaterBill set waterbillBalance = 5, waterbillPayment = 15 where waterassessmentindID = 1");
    // Doubling the global rate makes a completed run produce different rows; with the old rate, a
    // finished run and an untouched table would look the same.
    exec("update WaterAssessment set perShare = 2.0 where bIsGlobal = 1");
    const Rows before = individual();

    // Records that at least one run really returned an error. Without it the test could pass with
    // no failure ever reaching the run.
    bool refused = false;
    testsupport::atEachFailurePoint(db(), [&] {
        if (assess("100") != 0) refused = true;
    });
    EXPECT_TRUE(refused);
    EXPECT_NE(individual(), before);  // the last, whole run
    // The completed assessment run deleted the bills, so the bill run below starts with rows but
    // no bills.
    EXPECT_EQ(db().count("WaterBill"), 0);

    // Reset, because the assessment runs left it true and would hide a bill run that never failed.
    refused = false;
    const CTime due(2026, 3, 1, 0, 0, 0);
    testsupport::atEachFailurePoint(db(), [&] {
        if (tamsett::WaterBillsCreate(d(), &due, nullptr) != 0) refused = true;
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(db().count("WaterBill"), db().count("WaterAssessmentInd"));
}

// Each run stops at the progress call that says so, at its first, a middle
// or its last holder or row: E_ABORT, and every table (rows, bills, their
// history, past-due charges) as it was. Told to go on, it runs whole.
TEST_P(IndividualRuns, ARunCancelledAtAnyHolderOrRowChangesNothing) {
    // Three holders are the fewest that keep the first, middle and last stops apart.
    for (const char* last : {"Avery", "Baker", "Cole"}) district->holding(district->user(last, "A"), 1, 1, 30);
    district->global(district->entity("Canal", 1000), 1.0);
    ASSERT_EQ(assess("100"), 0);
    ASSERT_EQ(tamsett::WaterBillsCreate(d(), nullptr, nullptr), 0);
    exec("update WaterBill set waterbillBalance = 5, waterbillPayment = 25 where waterassessmentindID = 1");
    // The three users have two rows each, 30.00 and a 70.00 top-up, so this past-due row becomes
    // number 7, the ID its bill uses on the next line.
    exec("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment) values (2, -3, 0, 4)");
    exec("insert into WaterBill (waterassessmentindID, waterbillBalance, watertaxID) values (7, 4, -3)");
    exec("insert into WaterBillHist (waterbillID, waterbillBalance) values (1, 5)");
    exec("update WaterAssessment set perShare = 2.0 where bIsGlobal = 1");

    using Run = std::function<LONG(const tamsett::Progress&)>;
    // The bill run has to come first: a completed assessment run deletes the bills and the
    // past-due row that the cancelled bill runs must be seen to preserve.
    const std::pair<const char*, Run> runs[] = {
        {"bills", [&](const tamsett::Progress& p) { return tamsett::WaterBillsCreate(d(), nullptr, nullptr, p); }},
        {"assessments",
         [&](const tamsett::Progress& p) {
             lines.clear();
             return tamsett::IndividualAssessmentsCreate(
                 d(), "100", [&](const CString& l) { lines.push_back(l.str()); }, p);
         }},
    };
    enum Stop { kFirst, kMiddle, kLast, kNever };
    for (const auto& [name, run] : runs)
        for (Stop stop : {kFirst, kMiddle, kLast, kNever}) {
            // Taken anew for each stop, since a whole run changes the tables for those after it.
            const auto before = testsupport::everyRow(db());
            LONG calls = 0, total = 0;
            const LONG result = run([&](LONG done, LONG of) {
                ++calls;
                total = of;
                // For a total of 3 the stops are 1, 3 / 2 + 1 = 2, and 3.
                const LONG at = stop == kFirst ? 1 : stop == kMiddle ? of / 2 + 1 : of;
                // Returning false asks the run to stop.
                return stop == kNever || done != at;
            });
            const std::string what = std::string(name) + " stopped at " + std::to_string(calls);
            if (stop == kNever) {
                EXPECT_EQ(result, 0) << what;
                // Progress is reported exactly once per holder or row.
                EXPECT_EQ(calls, total) << what;
                EXPECT_NE(testsupport::everyRow(db()), before) << what;
                continue;
            }
            // With a total of 2 the middle stop, 2 / 2 + 1, would be the last one again.
            ASSERT_GE(total, 3) << what;
            EXPECT_EQ(result, E_ABORT) << what;
            EXPECT_EQ(calls, stop == kFirst ? 1 : stop == kMiddle ? total / 2 + 1 : total) << what;
            EXPECT_EQ(testsupport::everyRow(db()), before) << what;
            if (std::string(name) == "assessments") {
                EXPECT_EQ(std::count(lines.begin(), lines.end(), "Assessments Creation Completed."), 0) << what;
            }
        }
    // The whole runs: 60.00 a user, topped up to 100.00; a bill each.
    EXPECT_EQ(individual(), (Rows{{"1", "1", "3000", "6000"},
                                  {"1", "-2", "0", "4000"},
                                  {"2", "1", "3000", "6000"},
                                  {"2", "-2", "0", "4000"},
                                  {"3", "1", "3000", "6000"},
                                  {"3", "-2", "0", "4000"}}));
    // Counts cannot be negative, so a zero sum means both tables are empty: the assessment run,
    // being last, removed the bills.
    EXPECT_EQ(db().count("WaterBill") + db().count("WaterBillHist"), 0);
}

// TEST_P cases run only when instantiated with parameters; the plain TEST below needs no database.
KESTRANE_ON_EACH_DATABASE(IndividualRuns);

// The stored minimum counts by its leading digits and decimal points only.
TEST(MinimumAssessment, IsTheLeadingDigitsAndDecimalPoint) {
    // Reading ends at the first character that is neither digit nor point, so a leading space or
    // minus sign gives 0 while 12.5abc still gives 12.5.
    const std::pair<const char*, double> cases[] = {
        {"100", 100.0}, {"12.50", 12.5}, {".5", 0.5}, {"12.5abc", 12.5}, {"1e2", 1.0},
        {" 50", 0.0},   {"-5", 0.0},     {"", 0.0},   {"abc", 0.0},
    };
    // Exact comparison works because binary doubles hold all these values exactly. The quotes make
    // an empty text or a leading space visible in a failure message.
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(tamsett::minimumAssessment(stored), expected) << '"' << stored << '"';
}

}  // namespace
