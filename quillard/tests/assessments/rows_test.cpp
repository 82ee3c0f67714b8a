// Company and individual assessment rows: what the assessment runs store,
// read back, total, change and clear.
#include <limits>

#include "databaseobjecttest.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "quillard/kestranelistwaterassessment.h"
#include "quillard/kestranelistwaterassessmentind.h"
#include "testsupport/faults.h"
#include "testsupport/testhome.h"

namespace {

using quillardtest::Rows;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The helpers read and write the tables by plain SQL, so a test can compare what a method stored
// without relying on the class's own reading.
class AssessmentRows : public quillardtest::DatabaseObjectTest {
protected:
    // Values come back as text in key order. The key itself is not selected, so rows written again
    // after a delete can equal the earlier ones even if their keys differ.
    Rows company() {
        return db().rows(
            "select watertaxentityID, waterShares, perShare, updt_dt, bIsGlobal from WaterAssessment "
            "order by waterassessmentID");
    }
    Rows individual() {
        return db().rows(
            "select userID, watertaxID, waterShares, waterAssessment, updt_dt from WaterAssessmentInd "
            "order by waterassessmentindID");
    }
    // Shares and amount are pasted into the statement as SQL text. The row bypasses
    // WaterAssessmentIndInsert, and its fixed December time lies before the test clock, so a row
    // rewritten later can be told from an untouched one.
    void individualRow(LONG user, LONG tax, const char* shares, const char* amount) {
        exec(std::string("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment, updt_dt) "
                         "values (") +
             std::to_string(user) + ", " + std::to_string(tax) + ", " + shares + ", " + amount +
             ", '2025-12-01 08:00:00')");
    }
};

// The id alone does not identify a company row: entity 4 and tax 4 are both stored under id 4, and
// the bIsGlobal argument picks between them.
TEST_P(AssessmentRows, CompanyRowsAreStoredAndReadByEntityAndKind) {
    EXPECT_EQ(d().WaterAssessmentInsert(4, 40, 125.05 / 40, FALSE), 0);
    EXPECT_EQ(d().WaterAssessmentInsert(4, 300, 2.5, TRUE), 0);  // a tax of id 4 without entities
    EXPECT_EQ(db().count("WaterAssessment"), 2);
    EXPECT_EQ(db().rows("select updt_dt, bIsGlobal from WaterAssessment order by waterassessmentID"),
              (Rows{{"2026-01-07 09:00:00", "0"}, {"2026-01-07 09:00:00", "1"}}));

    // No stored figure here is -1, so a value still at -1 was not written by the call.
    double shares = -1, perShare = -1;
    EXPECT_EQ(d().WaterAssessmentGet(4, &shares, &perShare, FALSE), 0);
    EXPECT_EQ(shares, 40);
    EXPECT_DOUBLE_EQ(perShare, 125.05 / 40);
    EXPECT_EQ(d().WaterAssessmentGet(4, &shares, nullptr, TRUE), 0);
    EXPECT_EQ(shares, 300);

    // A missing row leaves the caller's values.
    shares = perShare = -1;
    // The return is 0 for a missing row too, so a caller can tell only by its own values staying
    // as they were.
    EXPECT_EQ(d().WaterAssessmentGet(9, &shares, &perShare, FALSE), 0);
    EXPECT_EQ(shares, -1);
    EXPECT_EQ(perShare, -1);

    // The same entity twice: the first row by key counts.
    EXPECT_EQ(d().WaterAssessmentInsert(4, 80, 9.0, FALSE), 0);
    // The second insert did not replace the first: the read still gives 40 shares rather than 80,
    // and the count below is 3.
    EXPECT_EQ(d().WaterAssessmentGet(4, &shares, &perShare, FALSE), 0);
    EXPECT_EQ(shares, 40);
    EXPECT_EQ(d().WaterAssessmentGetCount(), 3);
    EXPECT_EQ(d().m_pListWaterAssessment, nullptr);  // the slot is given back
}

TEST_P(AssessmentRows, AssessmentOfSharesUsesTheDistrictRounding) {
    exec(
        "insert into WaterAssessment (watertaxentityID, waterShares, perShare, bIsGlobal) values "
        "(4, 100, 1.2346, 0), (5, 100, 0, 0), (6, 100, 1.2346, 1)");
    // 10 x 1.2346 is 12.346. The part below the last place is at least half a unit, so it goes up
    // to 12.35 and gains half of the 0.05 threshold: 12.375.
    EXPECT_DOUBLE_EQ(d().WaterAssessmentGet(4, 10.0, FALSE), 12.375);  // 12.346 by the district's rule
    EXPECT_EQ(d().WaterAssessmentGet(4, 0.0, FALSE), 0.0);
    EXPECT_EQ(d().WaterAssessmentGet(5, 10.0, FALSE), 0.0);  // nothing per share
    EXPECT_EQ(d().WaterAssessmentGet(6, 10.0, FALSE), 0.0);  // only a company-wide row
    EXPECT_EQ(d().WaterAssessmentGet(7, 10.0, FALSE), 0.0);
}

// Figures that are not finite, statements that fail and tables that are gone must all come back as
// E_FAIL, so that a run cannot take a missing row for a stored one.
TEST_P(AssessmentRows, AnAssessmentThatIsNotStoredIsReported) {
    // No infinite or undefined figure reaches the table.
    EXPECT_EQ(d().WaterAssessmentInsert(4, 0, kNaN, FALSE), E_FAIL);
    EXPECT_EQ(d().WaterAssessmentInsert(4, 0, std::numeric_limits<double>::infinity(), FALSE), E_FAIL);
    EXPECT_EQ(d().WaterAssessmentIndInsert(7, 3, 10, kNaN), E_FAIL);
    EXPECT_EQ(db().count("WaterAssessment") + db().count("WaterAssessmentInd"), 0);

    // A refused store.
    LONG company = 0, individual = 0;
    // The lambda is run again for the different failure points. E_FAIL is demanded only where a
    // fault fired, since a run without one must store the row and return 0, which is what the
    // checks after the loops expect.
    testsupport::atEachFailurePoint(db(), [&] {
        company = d().WaterAssessmentInsert(4, 40, 3.0, FALSE);
        if (plat::db::faults::fired()) {
            EXPECT_EQ(company, E_FAIL) << plat::db::faults::firedSql();
        }
    });
    testsupport::atEachFailurePoint(db(), [&] {
        individual = d().WaterAssessmentIndInsert(7, 3, 10, 25.5);
        if (plat::db::faults::fired()) {
            EXPECT_EQ(individual, E_FAIL) << plat::db::faults::firedSql();
        }
    });
    EXPECT_EQ(company, 0);
    EXPECT_EQ(individual, 0);

    // A table that does not open.
    exec("drop table WaterAssessment");
    exec("drop table WaterAssessmentInd");
    EXPECT_EQ(d().WaterAssessmentInsert(4, 40, 3.0, FALSE), E_FAIL);
    EXPECT_EQ(d().WaterAssessmentIndInsert(7, 3, 10, 25.5), E_FAIL);
    EXPECT_EQ(d().WaterAssessmentIndUpdate(7, 3, 10, 25.5), E_FAIL);
    // A delete on a dropped table is an error, whereas a delete on an empty one returns 0, as
    // DeletesClearEveryRowOrNone shows.
    EXPECT_EQ(d().WaterAssessmentDelete(), E_FAIL);
    EXPECT_EQ(d().WaterAssessmentIndDelete(), E_FAIL);
    EXPECT_NE(plat::diag::text().find("no row added to WaterAssessment"), std::string::npos);
}

// Rows added together are stored as rows added one at a time, in the order
// they came, across the statements that write them and a change of table
// between them; a write that fails says so and its unit keeps none of them.
TEST_P(AssessmentRows, RowsAddedTogetherAreStoredAsRowsAddedOneAtATime) {
    // Makes 231 rows, with the company row coming after individual row 150 so that the table
    // changes midway. The factors 0.5 and 1.25 give values that are exact in binary, which keeps
    // the text comparison exact.
    const auto addAll = [&] {
        for (LONG user = 1; user <= 230; ++user) {
            EXPECT_EQ(d().WaterAssessmentIndInsert(7, user, user * 0.5, user * 1.25), 0);
            if (user == 150) {
                EXPECT_EQ(d().WaterAssessmentInsert(4, 40, 3.0, FALSE), 0);
            }
        }
    };
    // The first pass runs without the collector, and its result is the reference for the second.
    addAll();
    const Rows alone = individual(), companyAlone = company();
    exec("delete from WaterAssessmentInd");
    exec("delete from WaterAssessment");
    // The counter keeps running, so only its difference across the block says anything. Written in
    // order of arrival, the rows form three groups of 150, 1 and 80; one statement per row would
    // need 231.
    const long long before = plat::db::statementsRun();
    {
        // While this object lives, an insert returning 0 means that the row was accepted, and
        // write() is what reports whether the rows were stored.
        kestraneCDatabase::RowsAddedTogether added(d());
        addAll();
        EXPECT_TRUE(added.write());
    }
    EXPECT_LE(plat::db::statementsRun() - before, 4);
    EXPECT_EQ(individual(), alone);
    EXPECT_EQ(company(), companyAlone);

    {
        plat::db::UnitOfWork unit(*d().GetDatabase());
        // Declared after the unit, so it is destroyed before it, while the unit it writes within
        // still exists.
        kestraneCDatabase::RowsAddedTogether added(d());
        EXPECT_EQ(d().WaterAssessmentIndInsert(7, 1, 1, 1), 0);  // kept
        // The insert has already returned 0, so the failure can show only in write(). The unit
        // then refuses to commit, and the table must still equal the earlier rows.
        plat::db::faults::failStatement(1);
        EXPECT_FALSE(added.write());
        EXPECT_FALSE(unit.commit());
    }
    EXPECT_EQ(individual(), alone);
}

// The tax comes before the user in the call, but after it in the table. Both are plain numbers, so
// swapped arguments would compile; the distinct ids 7 and 3 expose a swap.
TEST_P(AssessmentRows, IndividualInsertTakesTheTaxFirst) {
    EXPECT_EQ(d().WaterAssessmentIndInsert(7, 3, 10.5, 25.5), 0);
    EXPECT_EQ(individual(), (Rows{{"3", "7", "10.5", "25.5", "2026-01-07 09:00:00"}}));
}

// A special row, with a negative tax id, returns its amount but leaves user, tax and shares alone.
// An ordinary row fills all three even when its amount is 0 or negative, which is returned as 0. A
// result of 0 therefore does not mean that the row is missing.
TEST_P(AssessmentRows, IndividualRowsReadByIdKeepSpecialRowsApart) {
    individualRow(3, 7, "10", "25.5");
    individualRow(3, -2, "0", "12.50");  // the minimum top-up
    individualRow(4, 7, "5", "0");
    individualRow(5, 7, "5", "-3");
    const struct {
        LONG id;
        double amount;
        LONG user, tax;
        double shares;  // -1: left as they were
    } cases[] = {{1, 25.5, 3, 7, 10}, {2, 12.5, -1, -1, -1}, {3, 0, 4, 7, 5}, {4, 0, 5, 7, 5}, {9, 0, -1, -1, -1}};
    for (const auto& c : cases) {
        LONG user = -1, tax = -1;
        double shares = -1;
        EXPECT_EQ(d().WaterAssessmentIndGet(c.id, &user, &tax, &shares), c.amount) << c.id;
        EXPECT_EQ(user, c.user) << c.id;
        EXPECT_EQ(tax, c.tax) << c.id;
        EXPECT_EQ(shares, c.shares) << c.id;
    }
    double shares = -1;
    // This overload takes the user first and then the tax, the opposite order to the insert and
    // the update.
    EXPECT_EQ(d().WaterAssessmentIndGet(3, 7, &shares), 25.5);
    EXPECT_EQ(shares, 10);
    EXPECT_EQ(d().WaterAssessmentIndGet(3, 8, &shares), 0.0);
}

TEST_P(AssessmentRows, SharesAssessedUnderATax) {
    individualRow(3, 7, "10", "25.5");
    individualRow(4, 7, "5.5", "12");
    individualRow(6, 8, "99", "1");
    individualRow(5, 8, "-1.5", "0");  // counts as it stands
    individualRow(3, -2, "4", "1");    // special rows are never totalled, whatever they hold
    individualRow(3, -3, "4", "1");
    // 10 + 5.5 is 15.5 for tax 7. Tax 8 gives 99 - 1.5 = 97.5, because the negative share is
    // subtracted and not skipped.
    EXPECT_DOUBLE_EQ(d().WaterAssessmentIndGetShares(7), 15.5);
    EXPECT_DOUBLE_EQ(d().WaterAssessmentIndGetShares(8), 97.5);
    for (LONG tax : {0, -2, -3, 9}) EXPECT_EQ(d().WaterAssessmentIndGetShares(tax), 0.0) << tax;
}

TEST_P(AssessmentRows, UpdateChangesTheUsersFirstRowOfTheTax) {
    individualRow(3, 7, "10.5", "25.5");
    individualRow(3, 7, "1.5", "1.5");
    // The clock moves on an hour so that the new updt_dt shows which row was written; the second
    // row of the same user and tax must keep its December time.
    testsupport::setNow(2026, 1, 7, 10, 0, 0);
    EXPECT_EQ(d().WaterAssessmentIndUpdate(7, 3, 15.5, 40.25), 0);
    EXPECT_EQ(individual(), (Rows{{"3", "7", "15.5", "40.25", "2026-01-07 10:00:00"},
                                  {"3", "7", "1.5", "1.5", "2025-12-01 08:00:00"}}));

    // No row of that user and tax: reported, nothing added.
    EXPECT_EQ(d().WaterAssessmentIndUpdate(7, 4, 1, 1), E_FAIL);
    // The stored rows have user 3 and tax 7, while this call asks for tax 3 and user 7, so it
    // finds nothing.
    EXPECT_EQ(d().WaterAssessmentIndUpdate(3, 7, 1, 1), E_FAIL);  // user and tax the other way round
    EXPECT_EQ(d().WaterAssessmentIndUpdate(7, 3, 1, kNaN), E_FAIL);
    EXPECT_EQ(db().count("WaterAssessmentInd"), 2);

    LONG result = 0;
    testsupport::atEachFailurePoint(db(), [&] {
        result = d().WaterAssessmentIndUpdate(7, 3, 20, 50);
        if (plat::db::faults::fired()) {
            EXPECT_EQ(result, E_FAIL) << plat::db::faults::firedSql();
        }
    });
    EXPECT_EQ(result, 0);
    // Key 1 is the first row inserted, the one the update picks. The amount of 50 replaces the
    // 40.25 written earlier in the test.
    EXPECT_EQ(db().scalarDouble("select waterAssessment from WaterAssessmentInd where waterassessmentindID = 1"), 50);
}

TEST_P(AssessmentRows, DeletesClearEveryRowOrNone) {
    EXPECT_EQ(d().WaterAssessmentDelete(), 0);  // empty
    EXPECT_EQ(d().WaterAssessmentIndDelete(), 0);
    for (LONG entity : {4, 5, 6}) d().WaterAssessmentInsert(entity, 10, 1, FALSE);
    individualRow(3, 7, "10", "25.5");
    individualRow(3, -2, "0", "12.50");
    individualRow(3, -3, "0", "4");
    // The results are not checked inside the loops; what counts is that both tables are empty once
    // the deletes have also run without a fault.
    testsupport::atEachFailurePoint(db(), [&] { d().WaterAssessmentDelete(); });
    testsupport::atEachFailurePoint(db(), [&] { d().WaterAssessmentIndDelete(); });
    EXPECT_EQ(db().count("WaterAssessment"), 0);
    EXPECT_EQ(db().count("WaterAssessmentInd"), 0);  // the minimum and past-due rows too
}

// The counts load through the same list slots as other calls. When a slot is taken they return 0
// and leave its list alone, so a count of 0 can also mean busy.
TEST_P(AssessmentRows, CountsStandBackWhileTheirSlotIsInUse) {
    individualRow(3, 7, "10", "25.5");
    individualRow(4, 7, "10", "25.5");
    d().WaterAssessmentInsert(4, 10, 1, FALSE);
    EXPECT_EQ(d().WaterAssessmentIndGetCount(), 2);
    EXPECT_EQ(d().WaterAssessmentGetCount(), 1);

    kestraneListWaterAssessmentInd busyInd(d().GetDatabase());
    kestraneListWaterAssessment busy(d().GetDatabase());
    d().m_pListWaterAssessmentInd = &busyInd;
    d().m_pListWaterAssessment = &busy;
    EXPECT_EQ(d().WaterAssessmentIndGetCount(), 0);
    EXPECT_EQ(d().WaterAssessmentGetCount(), 0);
    // The slots point at local objects, so they must be cleared before those go out of scope, or
    // the database object would keep dangling pointers.
    d().m_pListWaterAssessmentInd = nullptr;
    d().m_pListWaterAssessment = nullptr;
}

// A bill counts as paid on once its balance differs from the assessed amount. At first both
// balances equal their assessments, so the result is 0 and the caller's 5.0 stays.
TEST_P(AssessmentRows, PaymentsAreTheAssessedAmountsLessTheBalancesOfTheBillsPaidOn) {
    individualRow(3, 7, "10", "25.5");
    individualRow(4, 7, "10", "40");
    exec("insert into WaterBill (waterassessmentindID, waterbillBalance, watertaxID) values (1, 25.5, 7), (2, 40, 7)");
    double payments = 5.0;
    EXPECT_EQ(d().WaterBillPaymentsExist(&payments), 0);  // nothing paid yet
    EXPECT_EQ(payments, 5.0);

    exec("update WaterBill set waterbillBalance = 27.651 where waterassessmentindID = 2");
    EXPECT_EQ(d().WaterBillPaymentsExist(&payments), 1);  // added to what the caller holds
    // Bill 2 adds 40 - 27.651 = 12.349 and bill 1 adds nothing, giving 17.349. The subtraction is
    // not exact in binary, hence the tolerance.
    EXPECT_NEAR(payments, 5.0 + 12.349, 1e-9);
}

KESTRANE_ON_EACH_DATABASE(AssessmentRows);

}  // namespace
