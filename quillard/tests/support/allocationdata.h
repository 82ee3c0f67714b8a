// Water types, sources, source types, holdings and leases for the tests of
// share allocations, and what the tests read back.
#pragma once
#include <optional>
#include <string>

#include "district.h"
#include "platform/files.h"
#include "testsupport/testdatabase.h"

namespace quillardtest {

class AllocationData {
public:
    explicit AllocationData(const testsupport::TestDatabase& db) : db_(db), district_(db, District::kEmpty) {}

    void user(const std::string& last) { district_.user(last, "Ann", std::nullopt); }
    LONG source(const std::string& name) { return district_.source(name); }
    LONG type(const std::string& name, double allocation) { return district_.type(name, allocation); }
    LONG sourceType(LONG source, LONG type, double allocation) {
        return district_.sourceType(source, type, allocation);
    }
    LONG holding(LONG user, LONG sourceType, double shares, double units) {
        return district_.holding(user, sourceType, District::Holding{.shares = shares, .units = units, .action = "C"});
    }
    // A valid lease to the first user.
    LONG lease(LONG holding, double shares, double units, double allocation) {
        return district_.lease(holding, 1, District::Lease{.shares = shares, .units = units, .allocation = allocation});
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
    District district_;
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
