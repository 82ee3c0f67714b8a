// A small district for the individual assessment tests: two source types and
// categories, users by name, holdings, entities, their allocations and the
// company rows (perShare given directly, as the Company Assessments page
// would have written them).
#pragma once
#include <string>

#include "testsupport/testdatabase.h"

namespace userassesstest {

// Fills a test database with rows through plain SQL, so a test can state its data in a few calls.
// The constructor lays down the fixed lookup rows, and the other methods add to them. Methods that
// return an id read it back as the table's highest, and tests pass it on: a user's id to holding,
// a holding's to certificateInventory, an entity's to allocation or global. No state is kept here
// but the database reference, so the database must outlive this object.
class District {
public:
    explicit District(const testsupport::TestDatabase& db) : db_(db) {
        db_.exec("insert into WaterSource (name) values ('North'), ('South')");
        db_.exec("insert into WaterType (name, shareAllocation) values ('Irrigation', 1), ('Stock', 1)");
        // Pairs the rows just inserted by number, which counts on ids starting at 1 in empty
        // tables: source type 1 is North with Irrigation, 2 is South with Stock.
        db_.exec("insert into WaterSourceType (watersourceID, watertypeID) values (1, 1), (2, 2)");
        db_.exec("insert into WaterShareCategory (name, abbrv) values ('Primary', 'PR'), ('Secondary', 'SE')");
    }
    LONG user(const std::string& last, const std::string& first, const std::string& middle = "") {
        db_.exec("insert into users (nameL, nameF, nameM) values ('" + last + "', '" + first + "', '" + middle + "')");
        return db_.scalarLong("select max(userID) from users");
    }
    LONG holding(LONG user, int sourceType, int category, double shares) {
        db_.exec("insert into WaterTypeUser (userID, watersourcetypeID, watersharecategoryID, waterShares) values (" +
                 n(user) + ", " + n(sourceType) + ", " + n(category) + ", " + d(shares) + ")");
        return db_.scalarLong("select max(watertypeuserID) from WaterTypeUser");
    }
    void certificateInventory(LONG holding, bool valid) {
        db_.exec("insert into watercertificateinventory (watertypeuserID, bValid) values (" + n(holding) + ", " +
                 (valid ? "1" : "0") + ")");
    }
    LONG entity(const std::string& name, double tax, double taxMin = 0.0) {
        db_.exec("insert into WaterTax (name, tax, taxMin) values ('" + name + "', " + d(tax) + ", " + d(taxMin) + ")");
        return db_.scalarLong("select max(watertaxID) from WaterTax");
    }
    // An allocation with its company row.
    LONG allocation(LONG entity, int sourceType, int category, double perShare) {
        db_.exec("insert into WaterTaxEntity (watertaxID, watersourcetypeID, watersharecategoryID, taxPercent) "
                 "values (" +
                 n(entity) + ", " + n(sourceType) + ", " + n(category) + ", 50)");
        // Read before the next insert because the company row refers to the allocation by this id.
        const LONG id = db_.scalarLong("select max(watertaxentityID) from WaterTaxEntity");
        db_.exec("insert into WaterAssessment (watertaxentityID, waterShares, perShare, bIsGlobal, updt_dt) values (" +
                 n(id) + ", 0, " + d(perShare) + ", 0, '2026-01-02 08:00:00')");
        return id;
    }
    // The company row of an entity without allocations.
    void global(LONG entity, double perShare) {
        // With bIsGlobal 1, watertaxentityID holds the entity's own id; in allocation's rows,
        // where the flag is 0, it holds the allocation's id.
        db_.exec("insert into WaterAssessment (watertaxentityID, waterShares, perShare, bIsGlobal, updt_dt) values (" +
                 n(entity) + ", 0, " + d(perShare) + ", 1, '2026-01-02 08:00:00')");
    }

    static std::string n(long value) { return std::to_string(value); }
    static std::string d(double value) {
        char text[64];
        // Fixed notation with six decimals, so 0.5 goes into the SQL as 0.500000 and finer digits
        // are rounded away.
        std::snprintf(text, sizeof text, "%.6f", value);
        return text;
    }

private:
    const testsupport::TestDatabase& db_;
};

}  // namespace userassesstest
