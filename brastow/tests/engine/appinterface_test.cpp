// The shared query connection and its single-value queries.
#include <gtest/gtest.h>

#include <optional>

#include "brastow/brastowappinterface.h"
#include "platform/dbconnection.h"
#include "platform/profile.h"
#include "platform/sqlrewrite.h"
#include "enginetest.h"
#include "testsupport/testdatabase.h"

using testsupport::TestDatabase;

namespace {

class SharedQueries : public enginetest::OnEachDatabase {
protected:
    // Adds to the base's database three states with ids 1 Utah, 2 Idaho and 3 Nevada; Idaho has no
    // abbreviation. The numbers expected in the tests follow from these rows.
    void SetUp() override {
        OnEachDatabase::SetUp();
        // A skip in the base's SetUp only returns from that function, so it has to be checked here
        // before the database is used.
        if (IsSkipped()) return;
        ASSERT_TRUE(app.InitDB(db->connectStr().c_str()));
        db->exec("insert into state (name, abbrv) values ('Utah', 'UT')");
        db->exec("insert into state (name, abbrv) values ('Idaho', NULL)");
        db->exec("insert into state (name, abbrv) values ('Nevada', 'NV')");
    }
    // The connection is shared by the whole process. Left open, it would still be there when the
    // next test expects its InitDB to succeed.
    void TearDown() override { app.DeinitDB(); }

    CBrastowAppInterface app;
};

TEST_P(SharedQueries, EachOperationGivesTheFirstRowsValueOrItsCount) {
    // Starts as a failure, so S_OK can only have been written by the call.
    HRESULT status = E_FAIL;
    EXPECT_EQ(app.GetTableID("select stateID from state where name = 'Idaho'", &status), 2);
    EXPECT_EQ(status, S_OK);
    EXPECT_EQ(app.GetTableID("select name, stateID from state where stateID = 3;"), 3) << "the second column";
    // Several rows: the first in the stated order, never silently the last.
    EXPECT_EQ(app.GetTableID("select stateID from state order by stateID"), 1);
    EXPECT_EQ(app.GetTableID("select stateID from state order by stateID desc"), 3);
    EXPECT_EQ(app.GetTableCString("select abbrv from state order by stateID desc"), "NV");
    EXPECT_EQ(app.GetTableCString("select abbrv from state where stateID > 1 order by stateID"), "NV")
        << "a row with only NULL is passed over";
    // (1 + 2 + 3) * 1.5 = 9.
    EXPECT_DOUBLE_EQ(app.GetTableDouble("select sum( stateID ) * 1.5 from state"), 9.0);
    EXPECT_EQ(app.GetTableCountDistinct1Field("select abbrv from state"), 2) << "rows with a value";
    // One row gives 2 here because both of its columns hold a value: the count is of values, not
    // of rows.
    EXPECT_EQ(app.GetTableCountDistinct1Field("select name, abbrv from state where stateID = 1"), 2);
    EXPECT_EQ(app.SQLSQL("select name from state"), 3);
    // The count(*) query returns a single value, so the answer is 1 although the table has 3 rows.
    // Pass the plain select to get the number of rows.
    EXPECT_EQ(app.GetTableCountDistinct1Field("select count(*) from state"), 1);
}

TEST_P(SharedQueries, NoRowAndOnlyNullsGiveTheNoValueWithStatusFalse) {
    // Three ways to have no value: no row at all, one row with NULL from max over an empty table,
    // and a row whose column is NULL.
    for (const char* sql :
         {"select stateID from state where name = 'Ohio'", "select max( waterOrderID ) from WaterOrder",
          "select abbrv from state where stateID = 2"}) {
        HRESULT id = E_FAIL, amount = E_FAIL, text = E_FAIL, time = E_FAIL, count = E_FAIL;
        EXPECT_EQ(app.GetTableID(sql, &id), -1) << sql;
        EXPECT_EQ(app.GetTableDouble(sql, &amount), 0.0) << sql;
        EXPECT_EQ(app.GetTableCString(sql, &text), "") << sql;
        EXPECT_EQ(app.GetTableCTime(sql, &time), CTime(-1)) << sql;
        EXPECT_EQ(app.GetTableCountDistinct1Field(sql, &count), 0) << sql;
        // The value alone is ambiguous, since 0 or an empty text could also be real data; S_FALSE
        // is what says that nothing was found.
        for (HRESULT s : {id, amount, text, time, count}) EXPECT_EQ(s, S_FALSE) << sql;
    }
}

TEST_P(SharedQueries, AFailingStatementIsToldApartFromNoRow) {
    HRESULT status = S_OK;
    EXPECT_EQ(app.GetTableID("select stateID from nosuchtable", &status), -1);
    // The value -1 is the same as for no row, so a caller that must know the difference has to
    // pass a status and check it.
    EXPECT_EQ(status, E_FAIL);
    EXPECT_EQ(app.GetTableCountDistinct1Field("select nosuchcolumn from state", &status), 0);
    EXPECT_EQ(status, E_FAIL) << "a reference check must not read this as \"nothing refers to it\"";
    EXPECT_EQ(app.GetTableCString("", &status), "");
    // An empty statement is reported as a wrong call, apart from E_FAIL for a statement the
    // database refused.
    EXPECT_EQ(status, E_UNEXPECTED);
    EXPECT_EQ(app.ExecSQLNoQuery("insert into state (nosuchcolumn) values (1)"), E_FAIL);
    EXPECT_EQ(app.ExecSQLNoQuery(""), E_UNEXPECTED);
    EXPECT_EQ(app.ExecSQLNoQuery("update state set abbrv = 'X' where stateID = 2"), S_OK);
    // Read through the test's own database object, which shows that the update reached the
    // database itself.
    EXPECT_EQ(db->scalarText("select abbrv from state where stateID = 2"), "X");
}

TEST_P(SharedQueries, ADateCellIsReadAsLocalTime) {
    db->exec(
        "insert into WaterOrder (userID, strt_dt, end_dt) values (1, '2026-01-07 09:00:00', '2026-07-04 18:30:05')");
    EXPECT_EQ(app.GetTableCTime("select strt_dt from WaterOrder"), CTime(2026, 1, 7, 9, 0, 0));
    const CTime summer = app.GetTableCTime("select end_dt from WaterOrder");
    EXPECT_EQ(summer, CTime(2026, 7, 4, 18, 30, 5));
    EXPECT_EQ(summer.GetHour(), 18) << "daylight saving decided by the platform";
    // The month comes first and the two-digit year 26 becomes 2026, so 5/1/26 is the first of May.
    EXPECT_EQ(app.GetTableCTime("select CDate( '5/1/26' ) from state where stateID = 1"), CTime(2026, 5, 1, 0, 0, 0));
}

TEST_P(SharedQueries, SelectTopAndCDateRunThroughTheSharedConnection) {
    // Users 10, 20, 30 and 40 start on the first to the fourth of May.
    for (int i = 1; i <= 4; ++i)
        db->exec("insert into WaterOrder (userID, strt_dt) values (" + std::to_string(i * 10) + ", '2026-05-0" +
                 std::to_string(i) + " 00:00:00')");
    // Users 20, 30 and 40 match the date; "top 2" has to cut them to 2.
    EXPECT_EQ(app.GetTableCountDistinct1Field(
                  "select top 2 userID from WaterOrder where strt_dt >= CDate( '05/02/2026' ) order by userID"),
              2);
    // Users 10 and 20 start before the third of May, and in descending order the first one is 20.
    EXPECT_EQ(app.GetTableID("select top 1 userID from WaterOrder where strt_dt < CDate( '05/03/2026' ) "
                             "order by userID desc"),
              20);
}

TEST_P(SharedQueries, LongTextsComeBackWhole) {
    const std::string name(2000, 'w');
    db->exec("update state set name = '" + name + "' where stateID = 1");
    EXPECT_EQ(app.GetTableCString("select name from state where stateID = 1").str(), name);
}

TEST_P(SharedQueries, WritesInsideAnOpenUnitOfWorkRollBackWithIt) {
    {
        // The interface object is never told about this unit. Its statements must join it because
        // both use the same database.
        plat::db::UnitOfWork unit(db->connectStr());
        EXPECT_EQ(app.ExecSQLNoQuery("delete from state where stateID = 1"), S_OK);
        EXPECT_EQ(app.GetTableCountDistinct1Field("select stateID from state"), 2) << "the unit's own change is seen";
        unit.rollback();
    }
    // The deleted row is back, seen by the test's own connection and by the shared one.
    EXPECT_EQ(db->count("state"), 3);
    EXPECT_EQ(app.GetTableCountDistinct1Field("select stateID from state"), 3);
}

TEST_P(SharedQueries, TheSharedConnectionFollowsTheDatabaseTheCallerOpened) {
    SQLQueryCommon* first = app.GetDB();
    ASSERT_NE(first, nullptr);
    // FALSE does not mean failure here: nothing new was opened, and the existing query object
    // stays in use.
    EXPECT_FALSE(app.InitDB(db->connectStr().c_str())) << "already on that database";
    EXPECT_EQ(app.GetDB(), first);
    EXPECT_FALSE(app.InitDB()) << "one exists";
    EXPECT_FALSE(app.InitDB(""));
    EXPECT_EQ(app.GetDB(), first);

    // A second database with no states in it, so a count of 0 proves that the connection has
    // moved.
    TestDatabase other = fresh();
    EXPECT_TRUE(app.InitDB(other.connectStr().c_str()));
    EXPECT_EQ(app.GetTableCountDistinct1Field("select stateID from state"), 0) << "now on the other database";

    // The old connection is given up even though the new one cannot be opened, so later queries
    // fail instead of silently running on the wrong database.
    EXPECT_FALSE(app.InitDB("Driver=SQLite3;Database=/nonexistent/Corlith40.db;"));
    EXPECT_EQ(app.GetDB(), nullptr) << "not left on a database the caller did not open";
}

TEST(SharedQueryConnection, InitFromTheProfileDeinitAndNoSharedObject) {
    TestDatabase db = TestDatabase::fresh();
    CBrastowAppInterface app;
    HRESULT status = S_OK;
    // "select 1" needs no table, so only the lack of a connection can make it fail.
    EXPECT_EQ(app.GetTableID("select 1", &status), -1);
    EXPECT_EQ(status, E_UNEXPECTED);
    EXPECT_EQ(app.ExecSQLNoQuery("delete from state"), E_UNEXPECTED) << "nothing ran: not reported as done";

    ASSERT_TRUE(WriteProfileString("brastow40", "ConnectStr", db.connectStr().c_str()));
    // Without an argument the connect string comes from the profile entry written just above.
    EXPECT_TRUE(app.InitDB());
    EXPECT_FALSE(app.InitDB());
    EXPECT_EQ(app.GetTableID("select 7"), 7);
    {
        // A second object sees the same connection, and destroying it leaves the connection open:
        // the DeinitDB below still finds one to close.
        CBrastowAppInterface another;
        EXPECT_EQ(another.GetDB(), app.GetDB()) << "one per process";
    }
    EXPECT_TRUE(app.DeinitDB());
    // A second call finds nothing to close and says so with FALSE.
    EXPECT_FALSE(app.DeinitDB());
    EXPECT_EQ(app.GetDB(), nullptr);

    ASSERT_TRUE(WriteProfileString("brastow40", "ConnectStr", "Driver=SQLite3;Database=/nonexistent/Corlith40.db;"));
    EXPECT_FALSE(app.InitDB());
    EXPECT_EQ(app.GetDB(), nullptr);
}

}  // namespace

namespace {

// A query class whose callback runs further queries for each row, as the
// billing operations do: a lookup on the shared connection and an insert
// through a query object of its own.
class CopyToCities : public SQLQuery {
public:
    CopyToCities(LONG* phr, const char* connect, CBrastowAppInterface* app)
        : SQLQuery(phr, connect, "select stateID from state order by stateID", nullptr, static_cast<UINT>(-1), nullptr,
                   0),
          pApp(app) {}
    // Called for each column of a fetched row. Only the first column is used, and a NULL id is
    // skipped.
    LONG MfcSQLOutput(char*, STR_BINDING* b, LONG*, LONG column, void*) override {
        if (column != 0 || b->lIndicator == STR_BINDING_NULL_DATA) return 0;
        // Runs on the shared connection while the outer select is still in the middle of its rows,
        // which is the situation under test.
        const CString name = pApp->GetTableCString(CString("select name from state where stateID = ") + b->pBuffer);
        LONG hr = S_OK;
        const std::string sql =
            "insert into city (name, stateID) values (" + plat::db::quote(name.str()) + ", " + b->pBuffer + ")";
        SQLQuery insert(&hr, strConnect, sql.c_str(), nullptr, static_cast<UINT>(-1), nullptr, 0);
        // Run only if the query object was built without error; otherwise hr keeps the error from
        // construction.
        if (hr == S_OK) hr = insert.SQLQueryExec();
        // Failures are counted and not returned, so the remaining rows are still tried and the
        // test sees how many went wrong.
        if (hr != S_OK) ++failures;
        return 0;
    }
    CBrastowAppInterface* pApp;
    int failures = 0;
};

TEST_P(SharedQueries, ACallbackMayRunFurtherQueriesWhileItsRowsAreFetched) {
    for (bool inUnit : {false, true}) {
        // Clears the copies of the first pass before a unit is opened, so both passes expect the
        // same three rows.
        db->exec("delete from city");
        std::optional<plat::db::UnitOfWork> unit;
        // The optional lets the same code run with and without a unit, and keeps the unit open
        // until the end of the pass.
        if (inUnit) unit.emplace(db->connectStr());
        LONG hr = S_OK;
        CopyToCities copy(&hr, db->connectStr().c_str(), &app);
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(copy.SQLQueryExec(), S_OK) << inUnit;
        EXPECT_EQ(copy.failures, 0) << inUnit;
        // Committed before the rows are read, since they are checked through the test's own
        // connection.
        if (unit) {
            EXPECT_TRUE(unit->commit());
        }
        // Ordering by cityID shows the order of insertion, which must follow the stateID order of
        // the outer select.
        EXPECT_EQ(db->rows("select name, stateID from city order by cityID"),
                  (testsupport::Rows{{"Utah", "1"}, {"Idaho", "2"}, {"Nevada", "3"}}))
            << inUnit;
    }
}

// Tests written with TEST_P run only once they are instantiated for their parameters, so without
// this line none of the SharedQueries tests would run.
KESTRANE_ON_EACH_DATABASE(SharedQueries);

}  // namespace
