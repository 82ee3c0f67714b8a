// Query classes: the local query class pattern of the database operations,
// the row callback, SQLQueryExec's results, connections and units of work.
#include <gtest/gtest.h>

#include "brastow/mfcsqltextsink.h"
#include "brastow/sqlquery.h"
#include "platform/dbconnection.h"
#include "platform/profile.h"
#include "enginetest.h"
#include "testsupport/testdatabase.h"

using testsupport::TestDatabase;

namespace {

// Exercises SQLQuery in two roles: as a base class whose MfcSQLOutput override is called for each
// field, and as a plain object that runs strSQL and reports through lRows and its result code. A
// Cell is the copy one callback keeps of its field, so it can be checked after the query is gone.
// The Queries tests build on two seeded rows, Utah with an abbreviation and Idaho without. The
// QueryConnections tests need no seeded rows and deal with connect strings, and the unit-of-work
// tests show that queries join an open unit on the same connect string.
struct Cell {
    LONG row;
    LONG column;
    std::string text;  // "NULL" for a NULL field
    SHORT type;
    BOOL isChar;
};

// A query class as the database operations declare them: it keeps every
// field it is given in the caller's list.
class CollectCells : public SQLQuery {
public:
    // The base constructor already connects and reports the outcome through phr, so callers check
    // that value before they run the query. The list stays the caller's and must outlive the run.
    CollectCells(LONG* phr, const char* connect, const char* sql, std::vector<Cell>* cells)
        : SQLQuery(phr, connect, sql, nullptr, static_cast<UINT>(-1), nullptr, 0), pCells(cells) {}
    LONG MfcSQLOutput(char* text, STR_BINDING* b, LONG* row, LONG column, void* hstmt) override {
        // Copies the field before the binding is altered below. The indicator is tested first,
        // because the buffer's text alone does not tell a NULL from an empty value.
        pCells->push_back(
            {*row, column, b->lIndicator == STR_BINDING_NULL_DATA ? "NULL" : b->pBuffer, b->siSqlType, b->bIsChar});
        // A callback may retype a cell for itself; the next row sees it as bound.
        b->siSqlType = 0;
        b->bIsChar = TRUE;
        // Zero lets the column index move on to the next field.
        return 0;
    }
    std::vector<Cell>* pCells;
};

class Queries : public enginetest::OnEachDatabase {
protected:
    void SetUp() override {
        OnEachDatabase::SetUp();
        if (IsSkipped()) return;
        db->exec("insert into state (name, abbrv) values ('Utah', 'UT')");
        db->exec("insert into state (name, abbrv) values ('Idaho', NULL)");
    }
    const char* connect() const { return db->connectStr().c_str(); }
};

TEST_P(Queries, ALocalQueryClassReceivesEveryCellOfEveryRowInColumnOrder) {
    std::vector<Cell> cells;
    LONG hr = S_OK;
    auto* q = new CollectCells(&hr, connect(), "select stateID, name, abbrv from state order by stateID", &cells);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(q->SQLQueryExec(), S_OK);
    EXPECT_EQ(q->lRows, 2);
    // The text was given without a semicolon; the run adds it to strSQL itself.
    EXPECT_EQ(q->strSQL, "select stateID, name, abbrv from state order by stateID;");
    // Deleting through this pointer relies on a virtual destructor in SQLQuery. The cells are
    // checked afterwards, which works because they live in the caller's list.
    SQLQuery* base = q;
    delete base;  // through the base, as callers may

    const std::vector<std::tuple<LONG, LONG, std::string>> expected = {{0, 0, "1"}, {0, 1, "Utah"},  {0, 2, "UT"},
                                                                       {1, 0, "2"}, {1, 1, "Idaho"}, {1, 2, "NULL"}};
    ASSERT_EQ(cells.size(), expected.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(std::make_tuple(cells[i].row, cells[i].column, cells[i].text), expected[i]) << i;
        // The callback set the type to 0 and bIsChar to TRUE during the first row, so correct
        // values in the second row show that each row starts from the bound ones.
        EXPECT_EQ(cells[i].type, cells[i].column == 0 ? 4 : 12) << i;
        EXPECT_EQ(cells[i].isChar, cells[i].column == 0 ? FALSE : TRUE) << i;
    }
}

TEST_P(Queries, LongTextsReachTheCallbackWhole) {
    const std::string longName(3000, 'n');
    // The closing x makes the loss of even the last of the 3001 characters visible.
    db->exec("update state set name = '" + longName + "x' where stateID = 1");
    std::vector<Cell> cells;
    LONG hr = S_OK;
    CollectCells q(&hr, connect(), "select name from state where stateID = 1", &cells);
    ASSERT_EQ(q.SQLQueryExec(), S_OK);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].text, longName + "x");
}

TEST_P(Queries, ResultsOfMoreThanFiftyColumnsAreDeliveredWhole) {
    std::string sql = "select 0 as c0";
    for (int i = 1; i < 60; ++i) sql += ", " + std::to_string(i) + " as c" + std::to_string(i);
    std::vector<Cell> cells;
    LONG hr = S_OK;
    CollectCells q(&hr, connect(), sql.c_str(), &cells);
    // Hiding a column does not keep it from the callback: all 60 fields still arrive.
    q.columnSettings[49].bShown = FALSE;
    ASSERT_EQ(q.SQLQueryExec(), S_OK);
    ASSERT_EQ(cells.size(), 60u);
    EXPECT_EQ(cells[59].text, "59");
    EXPECT_FALSE(q.MfcSQLColumnShown(49));
    EXPECT_TRUE(q.MfcSQLColumnShown(55)) << "columns past the table have the defaults";
    EXPECT_TRUE(q.MfcSQLColumnTotal(MFCSQL_COLUMNS));
}

TEST_P(Queries, ACallbackThatReturnsNonZeroGetsTheNextFieldWithTheSameColumnIndex) {
    class SkipFirst : public SQLQuery {
    public:
        using SQLQuery::SQLQuery;
        LONG MfcSQLOutput(char*, STR_BINDING* b, LONG* row, LONG column, void*) override {
            seen.emplace_back(column, b->pBuffer);
            // The first call, for 'a' in column 0, returns 1, so 'b' arrives as column 0 again.
            // That call returns 0, and 'c' arrives as column 1. A callback that returns non-zero
            // can therefore not use the index as the field's position.
            return seen.size() == 1 ? 1 : 0;
        }
        std::vector<std::pair<LONG, std::string>> seen;
    };
    LONG hr = S_OK;
    SkipFirst q(&hr, connect(), "select 'a', 'b', 'c'", nullptr, static_cast<UINT>(-1), nullptr, 0);
    ASSERT_EQ(q.SQLQueryExec(), S_OK);
    EXPECT_EQ(q.seen, (std::vector<std::pair<LONG, std::string>>{{0, "a"}, {0, "b"}, {1, "c"}}));
}

TEST_P(Queries, SQLQueryExecAddsOneSemicolonAndCountsTheLastStatement) {
    LONG hr = S_OK;
    // This text already ends with a semicolon, and the check after the run shows that no second
    // one is added.
    SQLQuery q(&hr, connect(), "update state set abbrv = 'X';", nullptr, static_cast<UINT>(-1), nullptr, 1);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(q.bResetCtl, 0) << "no dialog to empty";
    EXPECT_EQ(q.SQLQueryExec(), S_OK);
    EXPECT_EQ(q.strSQL, "update state set abbrv = 'X';");
    EXPECT_EQ(q.lRows, 2);
    // The update touches one row and the select returns two, so a count of 2 can only come from
    // the last statement.
    q.strSQL = "update state set abbrv = 'Y' where stateID = 1; select name from state";
    EXPECT_EQ(q.SQLQueryExec(), S_OK);
    EXPECT_EQ(q.lRows, 2) << "the rows of the select";
    EXPECT_EQ(q.SQLQueryExec(), S_OK) << "a second run executes the same text again";
    q.strSQL.Empty();
    EXPECT_EQ(q.SQLQueryExec(), E_UNEXPECTED);
}

TEST_P(Queries, AFailingStatementIsReportedAndDeliversNothing) {
    std::vector<Cell> cells;
    LONG hr = S_OK;
    CollectCells q(&hr, connect(), "select nosuchcolumn from state", &cells);
    // The 42 has to survive: a failed run leaves lRows alone, so the count means something only
    // after S_OK.
    q.lRows = 42;
    EXPECT_EQ(q.SQLQueryExec(), E_FAIL);
    EXPECT_TRUE(cells.empty());
    EXPECT_EQ(q.lRows, 42);

    SQLQuery insert(&hr, connect(), "insert into nosuchtable (x) values (1)", nullptr, static_cast<UINT>(-1), nullptr,
                    0);
    EXPECT_EQ(insert.SQLQueryExec(), E_FAIL) << "a refused insert is not reported as done";
}

TEST(QueryConnections, AFailedConnectionIsReportedThroughTheResultCode) {
    LONG hr = S_OK;
    // The folder is missing as well as the file, so the database cannot simply be created on
    // opening.
    SQLQuery q(&hr, "Driver=SQLite3;Database=/nonexistent/Corlith40.db;", "select 1", nullptr, static_cast<UINT>(-1),
               nullptr, 0);
    EXPECT_NE(hr, S_OK);
    EXPECT_FALSE(q.MfcSQLIsConnected());
    // The text is kept although the connection failed, and without a semicolon, since only a run
    // adds one.
    EXPECT_EQ(q.strSQL, "select 1");

    // Set back so that the next check cannot pass on the code left by the first failure.
    hr = S_OK;
    SQLQuery unknown("DSN=Corlith 4.0;DBQ=\\Kestrane40\\Corlith40.mdb;", &hr);
    EXPECT_NE(hr, S_OK) << "a driver the system cannot open";
}

TEST(QueryConnections, TheConnectStringKeptIsTheStoredForm) {
    TestDatabase db = TestDatabase::fresh();
    LONG hr = S_OK;
    const std::string given = db.connectStr() + "JournalMode=DELETE;Timeout=1;";
    SQLQuery q(given.c_str(), &hr);
    ASSERT_EQ(hr, S_OK);
    // Two forms are kept side by side: szConnectStr without the added keys, and strConnect exactly
    // as the caller gave it.
    EXPECT_EQ(q.szConnectStr.str(), db.connectStr()) << "the keys added at connect time are not kept";
    EXPECT_EQ(q.strConnect.str(), given);
}

TEST(QueryConnections, AccessStyleKeysInAConnectStringDoNotStopTheConnection) {
    TestDatabase db = TestDatabase::fresh();
    LONG hr = S_OK;
    // The keys are added to a connect string that works, so only they could make the connection
    // fail.
    const std::string withAccessKeys = db.connectStr() + "DriverId=25;FIL=MS Access;MaxBufferSize=2048;PageTimeout=5;";
    SQLQuery q(withAccessKeys.c_str(), &hr);
    EXPECT_EQ(hr, S_OK);
    EXPECT_TRUE(q.MfcSQLIsConnected());
}

TEST(QueryConnections, TheDriveOfTheDatabaseAConnectStringNames) {
    MfcSQL engine;
    // The drive is taken from the path under Database or DBQ, and its letter keeps the case in
    // which it was written.
    EXPECT_EQ(engine.ConnectCDatabaseGetConnectStrGetDrive("Driver=SQLite3;Database=D:\\kestrane40\\Corlith40.db;"),
              "D:");
    EXPECT_EQ(engine.ConnectCDatabaseGetConnectStrGetDrive("DSN=x;DBQ=e:\\Corlith40.mdb;"), "e:");
    EXPECT_EQ(engine.ConnectCDatabaseGetConnectStrGetDrive("Driver=SQLite3;Database=\\kestrane40\\Corlith40.db;"), "C:")
        << "the current folder's drive";
    // Without a database path the answer is empty; the current drive stands in only for a path
    // that has no drive.
    EXPECT_EQ(engine.ConnectCDatabaseGetConnectStrGetDrive("DSN=Corlith 4.0;"), "");
    EXPECT_EQ(engine.ConnectCDatabaseGetConnectStrGetDrive(""), "");
}

TEST_P(Queries, DeInitGivesTheConnectionBackAndRestoresTheDefaults) {
    LONG hr = S_OK;
    MfcSQL engine(connect(), &hr);
    ASSERT_TRUE(engine.MfcSQLIsConnected());
    MfcSQLTextSink out;
    engine.MfcSQLSetOutput(&out);
    // These settings differ from the defaults, so the checks after the shutdown can tell whether
    // they were restored.
    engine.columnSettings[3].bShown = FALSE;
    engine.MfcSQLSetTitleSeperatorLineChar('=');
    EXPECT_EQ(engine.MfcSQLDeInit(), S_OK);
    // A second call is harmless and also answers S_OK.
    EXPECT_EQ(engine.MfcSQLDeInit(), S_OK);
    EXPECT_FALSE(engine.MfcSQLIsConnected());
    // The output is detached too, so it has to be set again after reconnecting with MfcSQLInit.
    EXPECT_EQ(engine.pOutputEdit, nullptr);
    EXPECT_TRUE(engine.columnSettings[3].bShown) << "a reconnected engine shows its columns";
    EXPECT_EQ(engine.cTitleSeperator, '-');
    EXPECT_TRUE(engine.szConnectStr.IsEmpty());
    EXPECT_EQ(engine.MfcSQLInit(connect()), S_OK);
    EXPECT_TRUE(engine.MfcSQLIsConnected());
}

TEST_P(Queries, TheProfileConnectStringFallsBackToTheInstalledOneWhenItsFileIsMissing) {
    const std::string missing = "Driver=SQLite3;Database=/nonexistent/Corlith40.db;";
    ASSERT_TRUE(WriteProfileString("brastow40", "ConnectStr", missing.c_str()));
    ASSERT_TRUE(WriteProfileString("brastow40", "ConnectStrInstalled", db->connectStr().c_str()));
    LONG hr = S_OK;
    // Without a connect string the constructor takes one from the profile, which is why both
    // entries are written first.
    SQLQuery q(&hr);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(q.strConnect.str(), db->connectStr());

    // Now both entries name a missing file, so there is nothing left to fall back to.
    ASSERT_TRUE(WriteProfileString("brastow40", "ConnectStrInstalled", missing.c_str()));
    SQLQuery none(&hr);
    EXPECT_EQ(hr, E_FAIL) << "neither file exists: no connection is tried";
    EXPECT_TRUE(none.strConnect.IsEmpty());
}

TEST_P(Queries, WritesInsideAnOpenUnitOfWorkRollBackWithIt) {
    LONG hr = S_OK;
    // Made before the unit opens but run inside it: what counts is when a query runs, not when it
    // was constructed.
    SQLQuery before(&hr, connect(), "insert into state (name) values ('made before')", nullptr, static_cast<UINT>(-1),
                    nullptr, 0);
    {
        plat::db::UnitOfWork unit(db->connectStr());
        EXPECT_EQ(before.SQLQueryExec(), S_OK);
        SQLQuery inside(&hr, connect(), "insert into state (name) values ('made inside')", nullptr,
                        static_cast<UINT>(-1), nullptr, 0);
        EXPECT_EQ(inside.SQLQueryExec(), S_OK);
        std::vector<Cell> cells;
        CollectCells count(&hr, connect(), "select count(*) from state", &cells);
        EXPECT_EQ(count.SQLQueryExec(), S_OK);
        // The two seeded rows plus the two inserted ones.
        EXPECT_EQ(cells.at(0).text, "4") << "the unit's own writes are seen inside it";
        unit.rollback();
    }
    // Counted after the unit has ended: both inserts are gone, including that of the query made
    // before it.
    EXPECT_EQ(db->count("state"), 2);
}

TEST_P(Queries, AFailingStatementInsideAUnitOfWorkMakesItRollBack) {
    LONG hr = S_OK;
    plat::db::UnitOfWork unit(db->connectStr());
    SQLQuery good(&hr, connect(), "delete from state", nullptr, static_cast<UINT>(-1), nullptr, 0);
    SQLQuery bad(&hr, connect(), "insert into state (nosuchcolumn) values (1)", nullptr, static_cast<UINT>(-1), nullptr,
                 0);
    EXPECT_EQ(good.SQLQueryExec(), S_OK);
    EXPECT_EQ(bad.SQLQueryExec(), E_FAIL);
    // Nobody tells the unit about the failed insert, yet the commit is refused. The delete that
    // had succeeded is undone with it, so the count goes from 2 to 0 and back to 2.
    EXPECT_FALSE(unit.commit());
    EXPECT_EQ(db->count("state"), 2);
}

KESTRANE_ON_EACH_DATABASE(Queries);

}  // namespace
