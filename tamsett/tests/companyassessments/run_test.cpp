// The company assessment run on a real database: the rows of allocations and
// of entities without any, and a run that cannot complete.
#include "databaseobjecttest.h"
#include "district.h"
#include "companyassessments.h"
#include "testsupport/faults.h"

namespace {

// Runs the company assessment creation straight against a database, with no page in between, and
// reads back what it leaves in WaterAssessment. The tests lay down source types, holdings, taxes
// and allocations by SQL, run the creation and compare rows or per-share figures. Later inserts
// and the perShare lookups use literal ids, so they count on fresh tables that number rows from 1
// in insertion order. Where a second run matters, the percentage is changed in between, so that
// old and new figures can be told apart.
class CompanyRun : public quillardtest::DatabaseObjectTest {
protected:
    // Source types 1 and 2, categories 1 and 2.
    void pairs() { quillardtest::District district(db()); }
    // The shares go into the statement as they stand, so the text must be a valid SQL number.
    void holding(int sourceType, int category, const char* shares) {
        exec("insert into WaterTypeUser (userID, watersourcetypeID, watersharecategoryID, waterShares) values (3, " +
             std::to_string(sourceType) + ", " + std::to_string(category) + ", " + shares + ")");
    }
    // watertaxentityID, waterShares, perShare, bIsGlobal of every row, by kind and key.
    testsupport::Rows assessmentRows() {
        return db().rows(
            "select watertaxentityID, waterShares, perShare, bIsGlobal from WaterAssessment "
            "order by bIsGlobal, watertaxentityID");
    }
    // The id alone does not pick a row: allocation rows are keyed by the WaterTaxEntity id and
    // global rows by the WaterTax id, so both kinds can hold a 1. The flag settles which is meant.
    double perShare(LONG key, bool global) {
        return db().scalarDouble("select perShare from WaterAssessment where watertaxentityID = " +
                                 std::to_string(key) + " and bIsGlobal = " + (global ? "1" : "0"));
    }
};

TEST_P(CompanyRun, AllocationsAndEntitiesWithoutThemGetTheirRows) {
    pairs();
    holding(1, 1, "400");
    holding(2, 2, "7600");
    exec("insert into WaterTax (name, tax, taxMin) values ('Canal', 1000, 0), ('Ditch', 1000, 0)");
    // Only Canal, tax 1, gets an allocation, which leaves Ditch, tax 2, to be charged through a
    // global row.
    exec(
        "insert into WaterTaxEntity (watertaxID, watersourcetypeID, watersharecategoryID, taxPercent) "
        "values (1, 1, 1, 25)");

    ASSERT_EQ(tamsett::CompanyAssessmentsCreate(d()), 0);

    EXPECT_EQ(db().count("WaterAssessment"), 2);
    // 25 % of 1000.00 plus the allowance, over the 400 shares of the pair
    EXPECT_DOUBLE_EQ(db().scalarDouble("select waterShares from WaterAssessment where bIsGlobal = 0"), 400.0);
    EXPECT_NEAR(perShare(1, false), 250.05 / 400.0, 1e-12);
    EXPECT_NEAR(perShare(1, false), 0.625125, 1e-12);
    // the entity without allocations: over all 8000 shares, its own id as key
    EXPECT_DOUBLE_EQ(db().scalarDouble("select waterShares from WaterAssessment where bIsGlobal = 1"), 8000.0);
    // The allowance of 0.05 is added here too: 1000.05 / 8000 = 0.12500625.
    EXPECT_NEAR(perShare(2, true), 0.12500625, 1e-12);
}

// No holding is inserted, so both divisors are 0. The run still succeeds: Ditch gets no row at
// all, while Canal's allocation keeps its row with a plain 0 in place of a quotient.
TEST_P(CompanyRun, WithoutSharesTheGlobalRowIsLeftOutAndAllocationsGetZero) {
    pairs();
    exec("insert into WaterTax (name, tax, taxMin) values ('Canal', 1000, 0), ('Ditch', 500, 0)");
    exec(
        "insert into WaterTaxEntity (watertaxID, watersourcetypeID, watersharecategoryID, taxPercent) "
        "values (1, 1, 1, 25)");

    ASSERT_EQ(tamsett::CompanyAssessmentsCreate(d()), 0);

    EXPECT_EQ(db().count("WaterAssessment", "bIsGlobal = 1"), 0);
    ASSERT_EQ(db().count("WaterAssessment", "bIsGlobal = 0"), 1);
    EXPECT_EQ(perShare(1, false), 0.0);
}

TEST_P(CompanyRun, ARunReplacesThePreviousRows) {
    pairs();
    holding(1, 1, "400");
    exec("insert into WaterTax (name, tax, taxMin) values ('Canal', 1000, 0)");
    exec(
        "insert into WaterTaxEntity (watertaxID, watersourcetypeID, watersharecategoryID, taxPercent) "
        "values (1, 1, 1, 50)");
    ASSERT_EQ(tamsett::CompanyAssessmentsCreate(d()), 0);
    exec("update WaterTaxEntity set taxPercent = 25");
    exec("insert into WaterTax (name, tax, taxMin) values ('Ditch', 800, 0)");

    // Had the second run added to the first, there would be three rows, with Canal's old 500.05 /
    // 400 = 1.250125 among them.
    ASSERT_EQ(tamsett::CompanyAssessmentsCreate(d()), 0);

    EXPECT_EQ(db().count("WaterAssessment"), 2);
    EXPECT_NEAR(perShare(1, false), 0.625125, 1e-12);
    // The one holding is also the whole district here, so the global row divides by the same 400
    // shares.
    EXPECT_NEAR(perShare(2, true), 800.05 / 400.0, 1e-12);
}

TEST_P(CompanyRun, ARunThatCannotCompleteLeavesThePreviousRows) {
    pairs();
    holding(1, 1, "400");
    exec("insert into WaterTax (name, tax, taxMin) values ('Canal', 1000, 0), ('Ditch', 800, 0)");
    exec(
        "insert into WaterTaxEntity (watertaxID, watersourcetypeID, watersharecategoryID, taxPercent) "
        "values (1, 1, 1, 50)");
    ASSERT_EQ(tamsett::CompanyAssessmentsCreate(d()), 0);
    exec("update WaterTaxEntity set taxPercent = 25");
    const testsupport::Rows before = assessmentRows();

    bool refused = false;
    testsupport::atEachFailurePoint(db(), [&] {
        // A failed run has to report itself through a nonzero result; one such answer among the
        // attempts is enough for this flag.
        if (tamsett::CompanyAssessmentsCreate(d()) != 0) refused = true;
    });
    EXPECT_TRUE(refused);
    // the last, whole run wrote the new figures
    EXPECT_NE(assessmentRows(), before);
    EXPECT_NEAR(perShare(1, false), 0.625125, 1e-12);
}

// The run hears its progress before each entity: stopped at the first, a
// middle or the last it answers E_ABORT and every table is as it was; told
// to go on, it runs whole.
TEST_P(CompanyRun, ARunCancelledAtAnyEntityChangesNothing) {
    pairs();
    holding(1, 1, "400");
    exec("insert into WaterTax (name, tax, taxMin) values ('Canal', 1000, 0), ('Ditch', 800, 0), ('Weir', 50, 0)");
    exec(
        "insert into WaterTaxEntity (watertaxID, watersourcetypeID, watersharecategoryID, taxPercent) "
        "values (1, 1, 1, 50)");
    ASSERT_EQ(tamsett::CompanyAssessmentsCreate(d()), 0);
    exec("update WaterTaxEntity set taxPercent = 25");

    enum Stop { kFirst, kMiddle, kLast, kNever };
    // The uncancelled pass comes last because it stores the 25 % figures. Until then the rows
    // still hold the 50 % ones, so a cancelled run that wrote anything new would show up in the
    // comparison.
    for (Stop stop : {kFirst, kMiddle, kLast, kNever}) {
        const auto before = testsupport::everyRow(db());
        LONG calls = 0, total = 0;
        const LONG result = tamsett::CompanyAssessmentsCreate(d(), {}, [&](LONG done, LONG of) {
            ++calls;
            total = of;
            // The count passed as done starts at 1 before the first entity, so with three taxes
            // the stops fall at 1, 2 and 3. Returning false asks the run to stop.
            const LONG at = stop == kFirst ? 1 : stop == kMiddle ? 2 : of;
            return stop == kNever || done != at;
        });
        SCOPED_TRACE(calls);
        EXPECT_EQ(total, 3);
        if (stop == kNever) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(calls, 3);
            EXPECT_NE(testsupport::everyRow(db()), before);
            continue;
        }
        EXPECT_EQ(result, E_ABORT);
        EXPECT_EQ(calls, stop == kFirst ? 1 : stop == kMiddle ? 2 : 3);
        EXPECT_EQ(testsupport::everyRow(db()), before);
    }
    EXPECT_NEAR(perShare(1, false), 0.625125, 1e-12);
}

// TEST_P only registers a test pattern; the suite has to be instantiated for the bodies above to
// run.
KESTRANE_ON_EACH_DATABASE(CompanyRun);

}  // namespace
