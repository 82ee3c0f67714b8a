// Single values and plain statements through the database object, and
// numbers written as SQL text.
#include <gtest/gtest.h>

#include "databaseobjecttest.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "brastow/brastowappinterface.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "platform/inunit.h"
#include "platform/profile.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/kestranecity.h"
#include "quillard/kestranewaterorder.h"
#include "quillard/quillard.h"
#include "quillard/rows.h"
#include "testsupport/eachdatabase.h"

using testsupport::TestDatabase;

namespace {
class SingleValues : public quillardtest::DatabaseObjectTest {};
}  // namespace

TEST_P(SingleValues, AnswerWithTheValueOrTellNoRowFromFailure) {
    kestraneCDatabase& d = *d_;
    HRESULT status = E_FAIL;
    EXPECT_EQ(d.GetTableID("select max( cityID ) from city", &status), -1);  // one NULL cell
    EXPECT_EQ(status, S_FALSE);
    EXPECT_EQ(d.GetTableDouble("select sum( waterShares ) from WaterTypeUser", &status), 0.0);
    EXPECT_EQ(status, S_FALSE);

    EXPECT_EQ(d.ExecSQLNoQuery("insert into city (name, stateID) values ('Moab', 3)"), S_OK);
    EXPECT_EQ(d.ExecSQLNoQuery("insert into city (name, stateID) values ('Provo', NULL)"), S_OK);
    EXPECT_EQ(d.ExecSQLNoQuery("insert into city (name, stateID) values ('Logan', 3)"), S_OK);
    EXPECT_EQ(d.GetTableID("select cityID from city where name = 'Moab'", &status), 1);
    EXPECT_EQ(status, S_OK);
    EXPECT_EQ(d.GetTableCString("select name from city where cityID = 3"), "Logan");
    EXPECT_EQ(d.GetTableCountDistinct1Field("select stateID from city", &status), 2);  // the NULL is not counted
    EXPECT_EQ(d.SQLSQL("select stateID from city"), 2);

    db().exec("insert into WaterTypeUser (waterShares, updt_dt) values (10.25, '2031-02-03 04:05:06')");
    EXPECT_EQ(d.GetTableDouble("select sum( waterShares ) from WaterTypeUser"), 10.25);
    EXPECT_EQ(d.GetTableCTime("select updt_dt from WaterTypeUser"), CTime(2031, 2, 3, 4, 5, 6));
    EXPECT_EQ(d.GetTableCTime("select updt_dt from WaterTypeUser where waterShares < 0", &status), CTime(-1));
    EXPECT_EQ(status, S_FALSE);

    // A refused statement is no "no row": its status says so.
    EXPECT_EQ(d.GetTableID("select cityID from nowhere", &status), -1);
    EXPECT_EQ(status, E_FAIL);
    EXPECT_EQ(d.ExecSQLNoQuery("delete from nowhere"), E_FAIL);
    EXPECT_EQ(d.ExecSQLNoQuery("update city set name = 'x' where cityID = 99"), S_OK);  // nothing to change
}

// The rows of a select as text and one write, on the pool's connection for
// the connect string: a failure is never read as "no rows".
TEST_P(SingleValues, RowsAsTextAndOneWriteTellAFailureFromNoRows) {
    using quillard::rows::Cells;
    const CString connect = d().m_strConnect;
    exec("insert into city (name, stateID) values ('Moab', 3), ('Provo', NULL)");

    std::vector<Cells> rows;
    EXPECT_EQ(quillard::rows::queryRows(connect, "select name, stateID from city order by cityID", &rows), S_OK);
    EXPECT_EQ(rows, (std::vector<Cells>{{"Moab", "3"}, {"Provo", std::nullopt}}));
    // Streamed, the same rows one at a time: a NULL after a value is a NULL.
    std::vector<Cells> streamed;
    EXPECT_EQ(quillard::rows::eachQueryRow(connect, "select name, stateID from city order by cityID",
                                           [&](const Cells& row) { streamed.push_back(row); }),
              S_OK);
    EXPECT_EQ(streamed, rows);
    EXPECT_EQ(quillard::rows::eachQueryRow(connect, "select name from nowhere", [&](const Cells&) { ADD_FAILURE(); }),
              E_FAIL);

    struct Case {
        const char* what;
        CString connect, sql;
        LONG status;
    };
    for (const Case& c : {Case{"no rows", connect, "select name from city where cityID = 99", S_OK},
                          Case{"a refused select", connect, "select name from nowhere", E_FAIL},
                          Case{"no connect string", CString(), "select name from city", E_UNEXPECTED}}) {
        SCOPED_TRACE(c.what);
        rows.clear();
        EXPECT_EQ(quillard::rows::queryRows(c.connect, c.sql, &rows), c.status);
        EXPECT_TRUE(rows.empty());
    }

    LONG changed = -1;
    EXPECT_EQ(quillard::rows::execute(connect, "update city set stateID = 4", &changed), S_OK);
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(quillard::rows::execute(connect, "delete from nowhere", &changed), E_FAIL);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(quillard::rows::execute(CString(), "delete from city", &changed), E_UNEXPECTED);
    EXPECT_EQ(db().count("city"), 2);

    // Inside a unit both run on the unit's connection: the reader sees the
    // unit's own write, and the write goes when the unit rolls back.
    const LONG unit = plat::db::inUnit(connect.GetString(), "a test", [&]() -> LONG {
        EXPECT_EQ(quillard::rows::execute(connect, "delete from city where name = 'Moab'"), S_OK);
        rows.clear();
        EXPECT_EQ(quillard::rows::queryRows(connect, "select name from city", &rows), S_OK);
        EXPECT_EQ(rows, (std::vector<Cells>{{"Provo"}}));
        return E_FAIL;
    });
    EXPECT_EQ(unit, E_FAIL);
    EXPECT_EQ(db().count("city"), 2);
}

// A record set holds its rows from its open on: a walk of a long one (a
// district's leases) asks the run beat as a read of the driver does, so a
// cancelled run's window is given back within the walk, and a walk the beat
// stopped answers false, never as a whole one.
TEST_P(SingleValues, AWalkOfARecordSetAsksTheRunBeatAndEndsWhenItSaysStop) {
    constexpr int kCities = 300;
    std::string values;
    for (int i = 0; i < kCities; ++i) values += std::string(i ? ", " : "") + "('Town " + std::to_string(i) + "', 3)";
    exec("insert into city (name, stateID) values " + values);
    struct Case {
        const char* name;
        bool beat;   // a run beat is set
        bool stops;  // it says stop once the walk has begun
        bool whole;  // the walk answers whole
    };
    for (const Case& c : {Case{"no run", false, false, true}, Case{"a run going on", true, false, true},
                          Case{"a run cancelled during the walk", true, true, false}}) {
        SCOPED_TRACE(c.name);
        int visited = 0, askedWalking = 0;
        std::optional<plat::db::ScopedRunBeat> beat;
        if (c.beat)
            beat.emplace([&] {
                if (visited == 0) return true;  // the open reads the rows
                ++askedWalking;
                return !c.stops;
            });
        plat::clock::setStepPerRead(10);
        const bool whole = quillard::rows::eachRow<kestraneCity>(d_->GetDatabase(), "select * from city",
                                                                 [&](const kestraneCity&) { ++visited; });
        plat::clock::setStepPerRead(0);
        EXPECT_EQ(whole, c.whole);
        EXPECT_EQ(visited == kCities, c.whole) << visited;
        EXPECT_EQ(askedWalking > 0, c.beat);
    }
}

// A sum over a walk the run's Cancel stopped is no sum at all, never the part
// read before the stop: sumRows answers none, and the database object's totals
// that it makes answer 0.0 as for a select that did not run, while the run's
// beat says the run was stopped.
TEST_P(SingleValues, ASumOverAWalkACancelStoppedIsNoSum) {
    constexpr int kOrders = 300;
    std::string values;
    for (int i = 0; i < kOrders; ++i) values += std::string(i ? ", " : "") + "(7, 2.0)";
    exec("insert into WaterOrder (waterleaseID, waterOrder) values " + values);
    const CString orders = "select * from WaterOrder where waterleaseID = 7";
    int visited = 0;
    const auto weigh = [&](const kestraneWaterOrder& o) {
        ++visited;
        return o.waterOrder;
    };
    struct Case {
        const char* name;
        bool beat, stops;
    };
    for (const Case& c : {Case{"no run", false, false}, Case{"a run going on", true, false},
                          Case{"a run cancelled during the walk", true, true}}) {
        SCOPED_TRACE(c.name);
        visited = 0;
        std::optional<plat::db::ScopedRunBeat> beat;
        // The open reads the rows; the walk's looks at the beat come after.
        if (c.beat) beat.emplace([&] { return visited == 0 || !c.stops; });
        plat::clock::setStepPerRead(10);
        const std::optional<double> sum = quillard::rows::sumRows<kestraneWaterOrder>(d_->GetDatabase(), orders, weigh);
        plat::clock::setStepPerRead(0);
        if (c.stops) {
            EXPECT_GT(visited, 0);
            EXPECT_LT(visited, kOrders) << "the walk was stopped half way";
            EXPECT_FALSE(sum.has_value()) << *sum;
            EXPECT_FALSE(plat::db::runBeat()) << "the run says it was stopped";
            EXPECT_DOUBLE_EQ(d_->GetLeaseOrderTotal(7), 0.0) << "a stopped run's total is no part of it";
        } else {
            ASSERT_TRUE(sum.has_value());
            EXPECT_DOUBLE_EQ(*sum, 2.0 * kOrders);
            EXPECT_DOUBLE_EQ(d_->GetLeaseOrderTotal(7), 2.0 * kOrders);
        }
    }
}

KESTRANE_ON_EACH_DATABASE(SingleValues);

TEST(SingleValuesDatabase, TheSharedConnectionReachesTheDatabaseTheObjectOpened) {
    WriteProfileString("brastow40", nullptr, nullptr);
    TestDatabase installed = TestDatabase::fresh();
    installed.exec("insert into state (name) values ('Installed')");
    QuillardApp.writeProfileString("ConnectStr", "Driver=SQLite3;Database=/nowhere/Gone.db;");
    QuillardApp.writeProfileString("ConnectStrInstalled", installed.connectStr().c_str());
    LONG result = 0;
    {
        kestraneCDatabase d(nullptr, &result);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(d.GetTableCString("select name from state"), "Installed");
    }
    // The teardown released it: nothing answers any more.
    CBrastowAppInterface other;
    HRESULT status = S_OK;
    EXPECT_EQ(other.GetTableID("select 1", &status), -1);
    EXPECT_EQ(status, E_UNEXPECTED);
}

TEST(SingleValuesDatabase, WithoutAConnectionEveryQueryAnswersNotConnected) {
    WriteProfileString("brastow40", nullptr, nullptr);
    LONG result = 0;
    kestraneCDatabase d(nullptr, &result);
    ASSERT_EQ(result, E_FAIL);
    HRESULT status = S_OK;
    EXPECT_EQ(d.GetTableID("select 1", &status), -1);
    EXPECT_EQ(status, E_UNEXPECTED);
    EXPECT_EQ(d.GetTableCString("select 'x'", &status), "");
    EXPECT_EQ(d.GetTableCTime("select 1", &status), CTime(-1));
    EXPECT_EQ(d.GetTableCountDistinct1Field("select 1", &status), 0);
    EXPECT_EQ(d.ExecSQLNoQuery("delete from city"), E_UNEXPECTED);
}

TEST(SingleValuesDatabase, NumbersGoIntoSqlWithTheDecimalPlaces) {
    WriteProfileString("brastow40", nullptr, nullptr);
    kestraneCDatabase d;
    EXPECT_EQ(d.dbToCstr(3.14159), "3.14");
    EXPECT_EQ(d.dbToCstr(2), "2.00");
    EXPECT_EQ(d.dbToCstr(-7.5), "-7.50");
    EXPECT_EQ(d.dbToCstr(0.125), "0.13");
    EXPECT_EQ(d.dbToCstr(1234567.891), "1234567.89");
    EXPECT_EQ(d.dbToCstr(std::numeric_limits<double>::infinity()), "0.00");  // never "inf" in SQL
    QuillardApp.writeProfileString("DecimalPlaces", "0");
    EXPECT_EQ(d.dbToCstr(12.5), "13");
}
