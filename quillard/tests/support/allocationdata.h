// Water types, sources, source types, holdings and leases for the tests of
// share allocations, and what the tests read back.
#pragma once
#include <string>

#include "platform/files.h"
#include "platform/sqlrewrite.h"
#include "testsupport/testdatabase.h"

namespace quillardtest {

class AllocationData {
public:
    explicit AllocationData(const testsupport::TestDatabase& db) : db_(db) {}

    void user(const std::string& last) {
        db_.exec("insert into users (nameL, nameF) values (" + plat::db::quote(last) + ", 'Ann')");
    }
    LONG source(const std::string& name) {
        db_.exec("insert into WaterSource (name) values (" + plat::db::quote(name) + ")");
        return db_.scalarLong("select max(watersourceID) from WaterSource");
    }
    LONG type(const std::string& name, double allocation) {
        db_.exec("insert into WaterType (name, shareAllocation) values (" + plat::db::quote(name) + ", " +
                 std::to_string(allocation) + ")");
        return db_.scalarLong("select max(waterTypeID) from WaterType");
    }
    LONG sourceType(LONG source, LONG type, double allocation) {
        db_.exec("insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (" +
                 std::to_string(source) + ", " + std::to_string(type) + ", " + std::to_string(allocation) + ")");
        return db_.scalarLong("select max(watersourcetypeID) from WaterSourceType");
    }
    LONG holding(LONG user, LONG sourceType, double shares, double units) {
        db_.exec("insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, ActionCD) values (" +
                 std::to_string(user) + ", " + std::to_string(sourceType) + ", " + std::to_string(shares) + ", " +
                 std::to_string(units) + ", 'C')");
        return db_.scalarLong("select max(watertypeuserID) from WaterTypeUser");
    }
    LONG lease(LONG holding, double shares, double units, double allocation) {
        db_.exec(
            "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, bValid) "
            "values (" +
            std::to_string(holding) + ", 1, " + std::to_string(shares) + ", " + std::to_string(units) + ", " +
            std::to_string(allocation) + ", 1)");
        return db_.scalarLong("select max(waterleaseID) from WaterLease");
    }

    double holdingUnits(LONG id) const {
        return db_.scalarDouble("select waterAcreFt from WaterTypeUser where watertypeuserID = " + std::to_string(id));
    }
    double leaseUnits(LONG id) const {
        return db_.scalarDouble("select waterAcreFt from WaterLease where waterleaseID = " + std::to_string(id));
    }
    double typeAllocation(LONG id) const {
        return db_.scalarDouble("select shareAllocation from WaterType where waterTypeID = " + std::to_string(id));
    }
    double sourceTypeAllocation(LONG id) const {
        return db_.scalarDouble("select shareAllocation from WaterSourceType where watersourcetypeID = " +
                                std::to_string(id));
    }

private:
    const testsupport::TestDatabase& db_;
};

// The user's log file as it stands.
inline std::string bookLogText() {
    std::string text;
    return plat::files::readAll("C:\\kestrane40\\Log\\Log.log", text) ? text : std::string();
}

// The part of the log between the start and end lines of the last frame of
// this name, or "<no frame>" when either is missing.
inline std::string logFrame(const std::string& log, const std::string& frame) {
    const std::string start = frame + " - START LOGGING\r\n";
    const size_t from = log.rfind(start);
    const size_t to = log.find("END - " + frame + " - END LOGGING", from == std::string::npos ? 0 : from);
    if (from == std::string::npos || to == std::string::npos || to < from) return "<no frame>";
    return log.substr(from + start.size(), to - from - start.size());
}

}  // namespace quillardtest
