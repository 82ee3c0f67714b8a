// The engine runs SQL text: splitting into statements, execution through the
// platform's rewrite, the first failure returned, diagnostics as lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "brastow/mfcsql.h"
#include "brastow/mfcsqllistsink.h"
#include "brastow/mfcsqlrunwatch.h"
#include "brastow/mfcsqltextsink.h"
#include "enginetest.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "testsupport/testdatabase.h"

using enginetest::run;
using testsupport::Rows;

namespace {

class Execution : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        engine->MfcSQLSetOutput(&out);
    }
    std::vector<std::string> diagnostics() const { return enginetest::diagnosticLines(out.text().str()); }

    MfcSQLTextSink out;
};

TEST_P(Execution, RunsEveryStatementAndKeepsASemicolonInsideAQuotedValue) {
    LONG rows = -5;
    EXPECT_EQ(run(*engine,
                  "insert into state (name, abbrv) values ('Utah', 'UT');\r\n"
                  "insert into state (name, abbrv) values ('North; South', 'NS');\n"
                  "update state set abbrv = 'U' where name = 'Utah';",
                  &rows),
              S_OK);
    EXPECT_EQ(rows, 1) << "the count of the last statement";
    EXPECT_EQ(db->rows("select name, abbrv from state order by stateID"),
              (Rows{{"Utah", "U"}, {"North; South", "NS"}}));
    EXPECT_EQ(run(*engine, "update state set abbrv = 'X';\tselect name from state;", &rows), S_OK);
    EXPECT_EQ(rows, 2) << "the rows the select delivered";
    EXPECT_TRUE(diagnostics().empty()) << out.text().str();
}

TEST_P(Execution, AFailingMiddleStatementDoesNotStopTheLaterOnesAndItsFailureIsReturned) {
    LONG rows = 7;
    EXPECT_EQ(run(*engine,
                  "insert into state (name) values ('A'); insert into nosuchtable (x) values (1); "
                  "insert into state (name) values ('B'); insert into state (nosuchcolumn) values (2);",
                  &rows),
              E_FAIL);
    EXPECT_EQ(db->rows("select name from state order by stateID"), (Rows{{"A"}, {"B"}}));
    EXPECT_EQ(rows, 1) << "a failing statement leaves the count of the one before";
    std::vector<std::string> lines = diagnostics();
    ASSERT_EQ(lines.size(), 2u) << out.text().str();
    EXPECT_NE(lines[0].find("nosuchtable"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("nosuchcolumn"), std::string::npos) << lines[1];
}

TEST_P(Execution, ASyntaxErrorWritesOneLineWithStateMessageAndNativeCode) {
    EXPECT_EQ(run(*engine, "selec name from state;"), E_FAIL);
    // The driver's own message, e.g. "[HY000] [SQLite]near "selec": syntax error (1) (1)",
    // or "[42601] ERROR: syntax error at or near "selec"; Error while executing the query (1)".
    const std::vector<std::string> lines = diagnostics();
    ASSERT_EQ(lines.size(), 1u) << out.text().str();
    EXPECT_EQ(lines[0], out.text().str());
    EXPECT_TRUE(std::regex_match(
        lines[0],
        std::regex(
            R"(\[(HY000|42601)\] .*syntax error.*"selec".* \(\d+\)\n|\[(HY000|42601)\] .*"selec".*syntax error.* \(\d+\)\n)")))
        << lines[0];
}

TEST_P(Execution, StatementsEndAtSemicolonsOutsideLiteralsNamesAndComments) {
    struct Case {
        const char* sql;
        Rows names;  // the state rows afterwards
    };
    const Case cases[] = {
        // Text after the last ";" does not run.
        {"insert into state (name) values ('kept'); insert into state (name) values ('dropped')", {{"kept"}}},
        // A line break inside a literal is data; outside it is a blank.
        {"insert into state (name)\r\nvalues ('two\r\nlines');", {{"two\r\nlines"}}},
        // ";" inside a quoted name or a comment does not end the statement.
        {"insert into state (\"name\", [abbrv]) -- the name; and the code\n values ('a;b', 'c;d');", {{"a;b"}}},
        {"/* one; */ insert into state (name) values ('x');;  ; insert into state (name) values ('y');",
         {{"x"}, {"y"}}},
        // Doubled quotes stay inside the literal.
        {"insert into state (name) values ('O''Neil; Jr');", {{"O'Neil; Jr"}}},
    };
    for (const Case& c : cases) {
        db->exec("delete from state");
        EXPECT_EQ(run(*engine, c.sql), S_OK) << c.sql << "\n" << out.text().str();
        EXPECT_EQ(db->rows("select name from state order by stateID"), c.names) << c.sql;
    }
}

TEST_P(Execution, AStatementWhoseClosingSemicolonAnUnterminatedLiteralTookInIsRefusedNotDropped) {
    EXPECT_EQ(run(*engine, "insert into state (name) values ('abc);"), E_FAIL);
    EXPECT_EQ(diagnostics().size(), 1u) << out.text().str();
    EXPECT_EQ(db->count("state"), 0);
}

TEST_P(Execution, SelectTopAndCDateConditionsRunThroughTheRewriteAndTheAccessFunctions) {
    for (int i = 1; i <= 4; ++i)
        db->exec("insert into WaterOrder (userID, strt_dt) values (" + std::to_string(i) + ", '2026-05-0" +
                 std::to_string(i) + " 00:00:00')");
    LONG rows = 0;
    EXPECT_EQ(run(*engine,
                  "select top 2 userID from WaterOrder where strt_dt >= CDate( '05/02/2026' ) order by userID;", &rows),
              S_OK)
        << out.text().str();
    EXPECT_EQ(rows, 2);
    EXPECT_NE(out.text().str().find("2 \r\n"), std::string::npos) << out.text().str();
    EXPECT_EQ(out.text().str().find("4 "), std::string::npos) << out.text().str();
}

TEST_P(Execution, AnEngineWithoutAConnectionRunsNothingAndSaysSo) {
    MfcSQL idle;
    MfcSQLTextSink idleOut;
    idle.MfcSQLSetOutput(&idleOut);
    EXPECT_FALSE(idle.MfcSQLIsConnected());
    EXPECT_EQ(run(idle, "insert into state (name) values ('x');"), E_UNEXPECTED);
    EXPECT_EQ(idleOut.text().Left(8), "[08003] ");
    EXPECT_EQ(db->count("state"), 0);
}

TEST_P(Execution, EmptyTextAndMissingBuffersAreRefused) {
    EXPECT_EQ(engine->MfcSQLExecStr("", nullptr, nullptr), E_UNEXPECTED);
    _ODBCItemBuff* small = engine->MfcSQLSetSQLBuff(10);
    EXPECT_EQ(engine->MfcSQLExecStr("insert into state (name) values ('x');", nullptr, small), E_INVALIDARG)
        << "a text longer than its buffer is not cut short";
    engine->MfcSQLFreeSQLBuff(small);
    EXPECT_EQ(engine->MfcSQLSetSQLBuff(0), nullptr);
    EXPECT_EQ(engine->ParceSQL(nullptr, nullptr), E_UNEXPECTED);
    EXPECT_EQ(db->count("state"), 0);
}

TEST_P(Execution, TextFromAnEditControlRunsUpToItsLastSemicolonBetweenTheHooks) {
    LONG rows = 0;
    EXPECT_EQ(engine->MfcSQLExecEditText(nullptr, "insert into state (name) values ('a'); select * from state", &rows),
              S_OK);
    EXPECT_EQ(db->count("state"), 1);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(engine->MfcSQLExecEditText(nullptr, "", &rows), E_UNEXPECTED);
}

KESTRANE_ON_EACH_DATABASE(Execution);

}  // namespace

// A watch over a long run: asked now and then by the clock while rows are
// fetched; stopping the run keeps the rows written so far and runs nothing
// after them.
class StoppingWatch : public MfcSQLRunWatch {
public:
    explicit StoppingWatch(LONG stopAt) : stopAt_(stopAt) {}
    bool runGoesOn(LONG rows) override {
        told.push_back(rows);
        return stopAt_ < 0 || rows < stopAt_;
    }
    std::vector<LONG> told;

private:
    LONG stopAt_;
};

TEST_P(Execution, AWatchStopsALongRunWithTheRowsSoFarKeptAndNoLaterStatementRun) {
    db->exec(
        "insert into state (name, abbrv) with recursive n(i) as (select 1 union all select i + 1 from n "
        "where i < 500) select 'State ' || i, 'S' from n");
    MfcSQLListSink list;
    engine->MfcSQLSetOutput(&list);
    StoppingWatch watch(100);
    engine->MfcSQLSetRunWatch(&watch);
    plat::clock::setStepPerRead(1);  // every read of the clock moves it 1 ms on

    LONG rows = 0;
    EXPECT_EQ(
        run(*engine, "select stateID, name from state order by stateID; insert into state (name) values ('After');",
            &rows),
        E_ABORT);
    EXPECT_TRUE(engine->MfcSQLCancelled());
    // Asked again and again while the rows came, with the count so far, and
    // not at every row.
    ASSERT_GT(watch.told.size(), 3u);
    EXPECT_TRUE(std::is_sorted(watch.told.begin(), watch.told.end()));
    EXPECT_LT(watch.told.size(), 60u);
    const LONG stoppedAt = watch.told.back();
    EXPECT_GE(stoppedAt, 100);
    // Every row fetched before the stop is shown, in both outputs, and no other.
    EXPECT_EQ(rows, stoppedAt);
    ASSERT_EQ(list.rowCount(), static_cast<size_t>(stoppedAt));
    EXPECT_EQ(list.listGetItemText(stoppedAt - 1, 1).Trim().str(), "State " + std::to_string(stoppedAt));
    const std::string text = out.text().str();
    EXPECT_NE(text.find("State " + std::to_string(stoppedAt) + " "), std::string::npos);
    EXPECT_EQ(text.find("State " + std::to_string(stoppedAt + 1) + " "), std::string::npos);
    EXPECT_NE(text.find("Run cancelled after " + std::to_string(stoppedAt) + " rows.\n"), std::string::npos) << text;
    EXPECT_EQ(db->rows("select name from state where name = 'After'"), Rows{});

    // The next run starts afresh and, let go on, delivers every row.
    StoppingWatch patient(-1);
    engine->MfcSQLSetRunWatch(&patient);
    EXPECT_EQ(run(*engine, "select stateID, name from state;", &rows), S_OK);
    EXPECT_FALSE(engine->MfcSQLCancelled());
    EXPECT_EQ(rows, 500);
    EXPECT_EQ(list.rowCount(), 500u);
    EXPECT_FALSE(patient.told.empty());
    plat::clock::setStepPerRead(0);
}

// A driver that buffered a long result frees it row by row once the rows
// are written, which took the window's thread for as long: watched, the
// driver does so on the worker while the watch is asked, and a stop then
// still keeps the later statements from running.
TEST_P(Execution, TheWatchIsAskedWhileTheDriverLetsGoOfAResult) {
    db->exec(
        "insert into state (name, abbrv) with recursive n(i) as (select 1 union all select i + 1 from n "
        "where i < 50) select 'State ' || i, 'S' from n");
    MfcSQLListSink list;
    engine->MfcSQLSetOutput(&list);
    StoppingWatch watch(-1);
    engine->MfcSQLSetRunWatch(&watch);
    plat::db::faults::holdClose(3);
    LONG rows = 0;
    ASSERT_EQ(run(*engine, "select stateID, name from state;", &rows), S_OK);
    EXPECT_EQ(rows, 50);
    EXPECT_EQ(list.rowCount(), 50u);
    EXPECT_GE(std::count(watch.told.begin(), watch.told.end(), 50), 3) << "asked while the result was freed";

    StoppingWatch stopping(50);  // says stop once every row is in
    engine->MfcSQLSetRunWatch(&stopping);
    plat::db::faults::holdClose(2);
    EXPECT_EQ(run(*engine, "select stateID from state; insert into state (name) values ('After');", &rows), E_ABORT);
    EXPECT_EQ(list.rowCount(), 50u) << "every row was written before the stop";
    EXPECT_NE(out.text().str().find("Run cancelled after 50 rows.\n"), std::string::npos) << out.text().str();
    EXPECT_EQ(db->rows("select name from state where name = 'After'"), Rows{});
}

// Stopped while the database is still working on the statement (before its
// first row): the database stops too, and the run ends as any stopped run.
TEST_P(Execution, AWatchStopsAStatementTheDatabaseIsStillWorkingOn) {
    MfcSQLListSink list;
    engine->MfcSQLSetOutput(&list);
    StoppingWatch watch(0);
    engine->MfcSQLSetRunWatch(&watch);
    LONG rows = -1;
    EXPECT_EQ(run(*engine,
                  "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000000000) "
                  "select count(*) from n; insert into state (name) values ('After');",
                  &rows),
              E_ABORT);
    EXPECT_TRUE(engine->MfcSQLCancelled());
    EXPECT_EQ(watch.told, std::vector<LONG>{0});
    EXPECT_EQ(list.rowCount(), 0u);
    const std::string text = out.text().str();
    EXPECT_NE(text.find("Run cancelled after 0 rows.\n"), std::string::npos) << text;
    EXPECT_EQ(db->rows("select name from state where name = 'After'"), Rows{});

    StoppingWatch patient(-1);
    engine->MfcSQLSetRunWatch(&patient);
    EXPECT_EQ(run(*engine, "select count(*) from state;", &rows), S_OK);
    EXPECT_EQ(rows, 1);
}
