// Whether the assessments must be made again: the times their rows were
// written against the times of what they were made from. The tests set each
// row's time; the clock stands at 2026-01-07 09:00:00.
#include <string>
#include <vector>

#include "databaseobjecttest.h"

namespace {

// Each string is the updt_dt of one row, inserted in the order given. A vector left out of a
// case's initializer is empty, so that table has no rows for the case.
struct Tables {
    std::vector<const char*> individual, company;
    std::vector<const char*> unpaidBills, paidBills;
    std::vector<const char*> taxes, entities;
};

class Regeneration : public quillardtest::DatabaseObjectTest {
protected:
    // Puts the five tables into exactly the state one case describes. They are emptied first
    // because a test calls this in a loop, and rows left from the case before would change the
    // answer. Only updt_dt varies between the rows of a table; the other columns hold fixed filler
    // values.
    void load(const Tables& t) {
        exec("delete from WaterAssessmentInd");
        exec("delete from WaterAssessment");
        exec("delete from WaterBill");
        exec("delete from WaterTax");
        exec("delete from WaterTaxEntity");
        for (const char* at : t.individual)
            exec(std::string("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment, "
                             "updt_dt) values (3, 1, 10, 25, '") +
                 at + "')");
        for (const char* at : t.company)
            exec(std::string("insert into WaterAssessment (watertaxentityID, waterShares, perShare, bIsGlobal, "
                             "updt_dt) values (1, 10, 2.5, 0, '") +
                 at + "')");
        // An unpaid bill has its whole balance of 25 and a payment of 0, and a paid one the
        // reverse. Both kinds name individual row 1, whether or not the case has such a row.
        for (const char* at : t.unpaidBills)
            exec(std::string("insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, "
                             "updt_dt) values (1, 25, 0.0, '") +
                 at + "')");
        for (const char* at : t.paidBills)
            exec(std::string("insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, "
                             "updt_dt) values (1, 0, 25, '") +
                 at + "')");
        for (const char* at : t.taxes)
            exec(std::string("insert into WaterTax (name, tax, updt_dt) values ('Canal', 1000, '") + at + "')");
        for (const char* at : t.entities)
            exec(std::string("insert into WaterTaxEntity (watertaxID, taxPercent, updt_dt) values (1, 50, '") + at +
                 "')");
    }
};

// Times: D1 .. D9 on the first nine days of December 2025.
#define D(n) "2025-12-0" #n " 08:00:00"

// The mark is the newest of the first five individual rows, or the newest company row when there
// are no individual ones. A company row or unpaid bill on the wrong side of it calls for a new
// run. With individual rows D4 and D5 the mark is D5: an unpaid bill of D4 is older and gives
// TRUE, while bills of D5 and D6 give FALSE, so an equal time counts as up to date. Having no
// company rows, or asking for bills when none is unpaid, gives TRUE as well.
TEST_P(Regeneration, IndividualAssessmentsAgainstCompanyRowsAndBills) {
    const struct {
        const char* name;
        Tables tables;
        // 1 asks for the unpaid bills to be checked too; 0 leaves them out of the decision.
        int withBills;
        int expected;
    } cases[] = {
        {"no company rows", {.individual = {D(5)}, .unpaidBills = {D(6)}}, 1, TRUE},
        {"no rows at all", {}, 0, TRUE},
        {"company rows only", {.company = {D(2), D(3)}}, 0, FALSE},
        {"individual rows newer", {.individual = {D(4), D(5)}, .company = {D(2), D(3)}}, 0, FALSE},
        {"a company row rewritten afterwards", {.individual = {D(4), D(5)}, .company = {D(2), D(6)}}, 0, TRUE},
        {"up to date, no unpaid bill", {.individual = {D(4)}, .company = {D(2)}, .paidBills = {D(1)}}, 1, TRUE},
        {"an unpaid bill older than the assessments",
         {.individual = {D(4), D(5)}, .company = {D(2)}, .unpaidBills = {D(6), D(4), D(7)}},
         1,
         TRUE},
        {"every unpaid bill newer",
         {.individual = {D(4), D(5)}, .company = {D(2)}, .unpaidBills = {D(5), D(6)}},
         1,
         FALSE},
        {"bills not asked for", {.individual = {D(4)}, .company = {D(2)}}, 0, FALSE},
        {"only the first five unpaid bills count",
         {.individual = {D(4)}, .company = {D(2)}, .unpaidBills = {D(5), D(5), D(5), D(5), D(5), D(1)}},
         1,
         FALSE},
        {"company rows alone mark the time for the bills",
         {.company = {D(2), D(6)}, .unpaidBills = {D(7), D(5)}},
         1,
         TRUE},
        // The sixth individual row is the newest; only the first five set the
        // mark, so a company row between them still calls for a new run.
        {"only the first five individual rows mark the time",
         {.individual = {D(1), D(2), D(3), D(4), D(5), D(9)}, .company = {D(7)}},
         0,
         TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.tables);
        EXPECT_EQ(d().WaterAssessmentIndNeedRegenerate(c.withBills), c.expected);
        // Both list slots must be null again after every case, including those decided early,
        // because the counts in rows_test.cpp return 0 while a slot is taken.
        EXPECT_EQ(d().m_pListWaterAssessmentInd, nullptr);
        EXPECT_EQ(d().m_pListWaterAssessment, nullptr);
    }
}

// Here the reference comes from the individual rows, else from the first company row, else from
// the taxes, and anything later that feeds it gives TRUE. With company rows D5 and D7 and a tax of
// D6 the answer is TRUE because D5 is the reference; taking the newest, D7, would give FALSE.
// Unlike the check for individual assessments, empty tables give FALSE.
TEST_P(Regeneration, AssessmentsAgainstTaxesAndTheirEntities) {
    const struct {
        const char* name;
        Tables tables;
        BOOL expected;
    } cases[] = {
        {"no rows at all", {}, FALSE},
        {"a company row after the individual rows", {.individual = {D(4)}, .company = {D(5)}}, TRUE},
        {"everything older than the individual rows",
         {.individual = {D(6)}, .company = {D(5)}, .taxes = {D(2)}, .entities = {D(3)}},
         FALSE},
        {"a tax changed after the individual rows",
         {.individual = {D(6)}, .company = {D(5)}, .taxes = {D(2), D(7)}},
         TRUE},
        {"an entity changed after the individual rows",
         {.individual = {D(6)}, .company = {D(5)}, .taxes = {D(2)}, .entities = {D(8)}},
         TRUE},
        {"company rows only: a later tax", {.company = {D(5), D(3)}, .taxes = {D(6)}}, TRUE},
        {"company rows only: the first row is the reference", {.company = {D(5), D(7)}, .taxes = {D(6)}}, TRUE},
        {"company rows only: taxes older", {.company = {D(5)}, .taxes = {D(4)}, .entities = {D(4)}}, FALSE},
        {"taxes only: a later entity", {.taxes = {D(3)}, .entities = {D(4)}}, TRUE},
        {"taxes only: entities older", {.taxes = {D(3)}, .entities = {D(2)}}, FALSE},
        {"entities alone", {.entities = {D(4)}}, FALSE},
        {"only the first five individual rows set the reference",
         {.individual = {D(1), D(2), D(3), D(4), D(5), D(9)}, .company = {D(7)}},
         TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The return value is the only thing compared, so the case name in the trace is what
        // identifies a failing row of the table.
        load(c.tables);
        EXPECT_EQ(d().WaterAssessmentNeedRegenerate(), c.expected);
    }
}

KESTRANE_ON_EACH_DATABASE(Regeneration);

}  // namespace
