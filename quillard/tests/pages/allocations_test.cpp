// The inventories after a share-allocation change: every holding and valid
// lease of the source types concerned is converted, or none is.
#include "databaseobjecttest.h"
#include "platform/dbconnection.h"
#include "testsupport/faults.h"

using namespace quillardtest;

namespace {

class Allocations : public DatabaseObjectTest {
protected:
    void SetUp() override {
        DatabaseObjectTest::SetUp();
        if (IsSkipped()) return;
        exec("insert into users (nameL, nameF) values ('Dale', 'Ann'), ('Fenn', 'Bo'), ('Gray', 'Cy')");
        exec("insert into WaterSource (name) values ('North'), ('South')");
        exec("insert into WaterType (name, shareAllocation) values ('Irrigation', 0.8), ('Stock', 0.5)");
        // Source types 1 and 2 are Irrigation's, 3 is Stock's.
        exec(
            "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values "
            "(1, 1, 0.8), (2, 1, 0.8), (1, 2, 0.5)");
    }
    void holding(LONG user, LONG sourceType, double shares, double units) {
        exec("insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, ActionCD) values (" +
             std::to_string(user) + ", " + std::to_string(sourceType) + ", " + std::to_string(shares) + ", " +
             std::to_string(units) + ", 'C')");
    }
    void lease(LONG holding, double shares, double units, double allocation, bool valid = true) {
        exec(
            "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, bValid) "
            "values (" +
            std::to_string(holding) + ", 2, " + std::to_string(shares) + ", " + std::to_string(units) + ", " +
            std::to_string(allocation) + ", " + (valid ? "1" : "0") + ")");
    }
    double units(const char* table, const char* key, LONG id) {
        return db().scalarDouble(std::string("select waterAcreFt from ") + table + " where " + key + " = " +
                                 std::to_string(id));
    }
    // Irrigation from 0.8 to 1.0: holdings, then leases, as one page run does.
    LONG convertIrrigation() {
        const LONG holdings = d().bookpageUpdateInventory(nullptr, 1, 1, 1.0, 0.8);
        const LONG leases = d().bookpageUpdateInventoryLeases(nullptr, 1, 1, 1.0);
        return FAILED(holdings) ? holdings : leases;
    }
};

}  // namespace

TEST_P(Allocations, EveryHoldingAndValidLeaseOfTheTypeIsConverted) {
    holding(1, 1, 50, 40);        // 1: 50 shares at 0.8
    holding(2, 2, 10, 8);         // 2: the type's other source type
    holding(3, 3, 10, 5);         // 3: another type's: untouched
    lease(1, 10, 8, 0.8);         // 1: converted, takes the new allocation
    lease(1, 10, 8, 0.8, false);  // 2: not valid
    lease(1, 0, 8, 0.8);          // 3: no shares
    lease(1, 10, 10, 1.0);        // 4: already at the new allocation
    EXPECT_EQ(convertIrrigation(), 0);

    EXPECT_DOUBLE_EQ(units("WaterTypeUser", "watertypeuserID", 1), 50.0);
    EXPECT_DOUBLE_EQ(units("WaterTypeUser", "watertypeuserID", 2), 10.0);
    EXPECT_DOUBLE_EQ(units("WaterTypeUser", "watertypeuserID", 3), 5.0);
    EXPECT_EQ(db().rows("select ActionCD from WaterTypeUser order by watertypeuserID"),
              (Rows{{"ShAll"}, {"ShAll"}, {"C"}}));
    // The copies hold the rows as they were before.
    EXPECT_EQ(db().rows("select watertypeuserID, ActionCD from watertypeuserhist order by watertypeuserID"),
              (Rows{{"1", "C"}, {"2", "C"}}));
    EXPECT_DOUBLE_EQ(db().scalarDouble("select waterAcreFt from watertypeuserhist where watertypeuserID = 1"), 40.0);

    EXPECT_DOUBLE_EQ(units("WaterLease", "waterleaseID", 1), 10.0);
    EXPECT_DOUBLE_EQ(db().scalarDouble("select shareAllocation from WaterLease where waterleaseID = 1"), 1.0);
    EXPECT_EQ(db().scalarText("select ActionCD from WaterLease where waterleaseID = 1"), "ShAll");
    for (LONG untouched : {2, 3, 4})
        EXPECT_DOUBLE_EQ(units("WaterLease", "waterleaseID", untouched), untouched == 4 ? 10.0 : 8.0) << untouched;
    EXPECT_EQ(db().rows("select waterleaseID from waterleasehist"), (Rows{{"1"}}));
    // Two pauses for the holdings, three for the leases.
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500, 1500, 1500, 1500, 1500}));
}

TEST_P(Allocations, HoldingsAreRoundedLeasesAreNot) {
    holding(1, 1, 3, 2.4);  // 3 shares at 0.8
    lease(1, 3, 2.4, 0.8);
    ASSERT_EQ(d().bookpageUpdateInventory(nullptr, 0, 1, 0.8333, 0.8), 0);
    ASSERT_EQ(d().bookpageUpdateInventoryLeases(nullptr, 0, 1, 0.8333), 0);
    EXPECT_DOUBLE_EQ(units("WaterTypeUser", "watertypeuserID", 1), 2.50);
    EXPECT_NEAR(units("WaterLease", "waterleaseID", 1), 2.4999, 1e-9);
}

TEST_P(Allocations, RowsThatDoNotChangeAreNeitherCopiedNorTouched) {
    holding(1, 1, 0, 40);   // no shares
    holding(2, 1, 50, 0);   // no inventory
    holding(3, 1, 50, -4);  // over-ordered
    ASSERT_EQ(d().bookpageUpdateInventory(nullptr, 0, 1, 1.0, 0.8), 0);
    // Equal after rounding: 0.8 to 0.801 leaves 40.00 at 40.05, 0.8 to 0.80001 at 40.00.
    holding(1, 2, 50, 40);
    ASSERT_EQ(d().bookpageUpdateInventory(nullptr, 0, 2, 0.80001, 0.8), 0);
    EXPECT_EQ(db().rows("select ActionCD from WaterTypeUser order by watertypeuserID"),
              (Rows{{"C"}, {"C"}, {"C"}, {"C"}}));
    EXPECT_EQ(db().count("watertypeuserhist"), 0);
    // A type without source types converts nothing, after its pauses.
    exec("insert into WaterType (name, shareAllocation) values ('Spare', 0.8)");
    EXPECT_EQ(d().bookpageUpdateInventory(nullptr, 1, 3, 1.0, 0.8), 0);
    EXPECT_EQ(d().bookpageUpdateInventoryLeases(nullptr, 1, 3, 1.0), 0);
}

TEST_P(Allocations, NoInventoryIsConvertedFromAnAllocationOfZero) {
    holding(1, 1, 50, 40);
    holding(2, 1, 10, 8);
    const auto before = testsupport::everyRow(db());
    CString sourceType;
    EXPECT_EQ(d().UpdateInventoryBlocked(0, 1, 0.0, &sourceType), S_FALSE);
    EXPECT_EQ(sourceType, "North Irrigation");
    EXPECT_EQ(d().UpdateInventoryBlocked(1, 1, 0.8, &sourceType), S_OK);
    EXPECT_EQ(sourceType, "");
    EXPECT_EQ(d().bookpageUpdateInventory(nullptr, 0, 1, 1.0, 0.0), E_FAIL);
    EXPECT_EQ(testsupport::everyRow(db()), before);

    // A lease stored without an allocation blocks the run too.
    lease(1, 10, 8, 0.0);
    EXPECT_EQ(d().UpdateInventoryBlocked(0, 1, 0.8, &sourceType), S_FALSE);
    EXPECT_EQ(sourceType, "North Irrigation");
    // A check that cannot run cannot let the conversion through.
    plat::db::faults::failStatement(1);
    EXPECT_EQ(d().UpdateInventoryBlocked(1, 1, 0.8, &sourceType), E_FAIL);
    const auto withLease = testsupport::everyRow(db());
    EXPECT_EQ(d().bookpageUpdateInventoryLeases(nullptr, 0, 1, 1.0), E_FAIL);
    EXPECT_EQ(testsupport::everyRow(db()), withLease);
}

TEST_P(Allocations, AConversionHappensWholeOrNotAtAll) {
    holding(1, 1, 50, 40);
    holding(2, 1, 10, 8);
    holding(3, 2, 20, 16);
    lease(1, 10, 8, 0.8);
    lease(3, 5, 4, 0.8);
    const int points = testsupport::atEachFailurePoint(db(), [&] {
        // Both steps in one unit, as the pages run them.
        try {
            plat::db::UnitOfWork unit(db().connectStr());
            if (FAILED(convertIrrigation())) unit.fail();
            unit.commit();
        } catch (const CException&) {
            // the unit could not begin: nothing ran
        }
    });
    EXPECT_GE(points, 12);
    EXPECT_EQ(db().rows("select ActionCD from WaterTypeUser order by watertypeuserID"),
              (Rows{{"ShAll"}, {"ShAll"}, {"ShAll"}}));
    EXPECT_EQ(db().count("watertypeuserhist"), 3);
    EXPECT_EQ(db().count("waterleasehist"), 2);
}

TEST_P(Allocations, EachStepAloneIsAUnitOfWork) {
    holding(1, 1, 50, 40);
    holding(2, 2, 10, 8);
    lease(2, 5, 4, 0.8);
    lease(1, 10, 8, 0.8);
    testsupport::atEachFailurePoint(db(), [&] { d().bookpageUpdateInventory(nullptr, 1, 1, 1.0, 0.8); });
    testsupport::atEachFailurePoint(db(), [&] { d().bookpageUpdateInventoryLeases(nullptr, 1, 1, 1.0); });
    EXPECT_DOUBLE_EQ(units("WaterLease", "waterleaseID", 2), 10.0);
}

KESTRANE_ON_EACH_DATABASE(Allocations);
