// Users, a source type with a share category and schedule windows for the
// tests of the schedules, and the windows as the tests read them back.
#pragma once
#include <string>

#include "allocationdata.h"

namespace quillardtest {

// Writes its basic rows on construction and keeps their ids public for the tests, so a database
// should get just one of these; a second would add the same names again and make the lookups by
// name ambiguous.
class ScheduleData {
public:
    explicit ScheduleData(const testsupport::TestDatabase& db) : db_(db), base_(db) {
        base_.user("Smith");
        base_.user("Jones");
        smith = db_.scalarLong("select userID from users where nameL = 'Smith'");
        jones = db_.scalarLong("select userID from users where nameL = 'Jones'");
        canal = base_.source("North Canal");
        const LONG irrigation = base_.type("Irrigation", 2.5);
        sourceType = base_.sourceType(canal, irrigation, 2.5);
        db_.exec("insert into WaterShareCategory (name, abbrv) values ('Primary', 'PR')");
        category = db_.scalarLong("select max(watersharecategoryID) from WaterShareCategory");
    }

    static std::string s(LONG v) { return std::to_string(v); }

    // One window, its times of day on 2004-01-01 ("08:00:00").
    LONG window(LONG order, LONG user, const std::string& start, const std::string& end, bool turn = false,
                LONG sourceTypeID = 0, LONG categoryID = 0) {
        // A source type or category of 0 means the default one. -1 is passed on as it is, so a
        // categoryID of -1 stores a window without a category. The order id is not checked against
        // any order.
        db_.exec(
            "insert into Schedule (waterorderID, userID, watersourcetypeID, watersharecategoryID, strt_time, "
            "end_time, bIsTurn, updt_dt) values (" +
            s(order) + ", " + s(user) + ", " + s(sourceTypeID ? sourceTypeID : sourceType) + ", " +
            s(categoryID ? categoryID : category) + ", '2004-01-01 " + start + "', '2004-01-01 " + end + "', " +
            (turn ? "1" : "0") + ", '2026-01-01 08:00:00')");
        // The new row has the highest id.
        return db_.scalarLong("select max(scheduleID) from Schedule");
    }

    AllocationData& base() { return base_; }

    LONG smith = 0, jones = 0, canal = 0, sourceType = 0, category = 0;

private:
    // Held by reference: the database has to outlive this object.
    const testsupport::TestDatabase& db_;
    AllocationData base_;
};

}  // namespace quillardtest
