#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kdb/register.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/dbconnection.h"
#include "platform/dbfaults.h"
#include "platform/diaglog.h"
#include "platform/paths.h"
#include "platform/sqlrewrite.h"
#include "platform/worker.h"
#include "staterows.h"
#include "testsupport/eachdatabase.h"
#include "testsupport/testhome.h"

using namespace plat::db;
using testsupport::TestDatabase;

namespace {

std::string pragma(Lease& lease, const char* name) {
    Statement st(lease);
    st.executeOrThrow(std::string("pragma ") + name);
    std::string v;
    EXPECT_TRUE(st.fetch());
    st.text(1, v);
    return v;
}

std::string missingPath() { return testsupport::tempDir() + "/nowhere/Corlith40.db"; }

// 200 states, S1 to S200: a read long enough to be watched along the way.
class Statements : public testsupport::EachDatabase {};
class SchemaSteps : public testsupport::EachDatabase {};

// Lets the held driver calls go once the test's call has answered (after
// `pause`, so a statement that did not wait would run first), or, if it
// never answers, after a long while, which the test asks about: how loaded
// the machine is changes nothing.
class ReleaseOnceAnswered {
public:
    explicit ReleaseOnceAnswered(std::chrono::milliseconds pause = {})
        : thread_([this, pause] {
              {
                  std::unique_lock lock(m_);
                  if (!answeredNow_.wait_for(lock, std::chrono::seconds(60), [this] { return answered_; }))
                      unanswered_ = true;
              }
              std::this_thread::sleep_for(pause);
              released_ = true;
              plat::db::faults::releaseCall();
          }) {}
    ~ReleaseOnceAnswered() { join(); }
    void answered() {
        {
            std::lock_guard lock(m_);
            answered_ = true;
        }
        answeredNow_.notify_one();
    }
    // Answered, and the calls let go.
    void join() {
        answered();
        if (thread_.joinable()) thread_.join();
    }
    bool releasedUnanswered() const { return unanswered_; }
    bool released() const { return released_; }

private:
    std::mutex m_;
    std::condition_variable answeredNow_;
    bool answered_ = false;
    std::atomic<bool> unanswered_{false};
    std::atomic<bool> released_{false};
    std::thread thread_;  // last: it starts once the rest is made
};

// The states' count as `st` reads it ("" when the read failed).
std::string stateCount(Statement& st) {
    std::string n;
    if (st.execute("select count(*) from state") && st.fetch()) st.text(1, n);
    return n;
}

}  // namespace

TEST(ConnectString, ParsesEditsAndWritesBack) {
    ConnectString cs("ODBC;Driver={SQLite3}; Database = /data/Corlith40.db ;PWD=secret;");
    EXPECT_EQ(cs.get("driver"), "SQLite3");
    EXPECT_EQ(cs.get("DATABASE"), "/data/Corlith40.db");
    EXPECT_TRUE(cs.has("pwd"));
    EXPECT_EQ(cs.redacted(), "Driver=SQLite3;Database=/data/Corlith40.db;PWD=***;");
    cs.set("database", "/other/x.db");
    cs.remove("PWD");
    EXPECT_EQ(cs.str(), "Driver=SQLite3;Database=/other/x.db;");
    EXPECT_EQ(ConnectString("Driver=SQLite3;Database={/a;b.db};").get("Database"), "/a;b.db");
}

TEST(ConnectString, BracesInValuesAreDoubledSoTheyReadBackWhole) {
    const std::string values[] = {"C:\\a;b}c;PWD=x", "{x}", "a}}b", " blank ", "line end\n",
                                  "\ttab",           "}",   "{",    "plain"};
    for (const auto& v : values) {
        ConnectString cs;
        cs.set("Database", v);
        cs.set("Driver", "SQLite3");
        ConnectString back(cs.str());
        EXPECT_EQ(back.get("Database"), v) << cs.str();
        EXPECT_EQ(back.items().size(), 2u) << cs.str();  // no key taken from the value
    }
    EXPECT_EQ(ConnectString("Driver=SQLite3;Database={/a}}b.db};").get("Database"), "/a}b.db");
    EXPECT_EQ(storedForm("Driver=SQLite3;Database={C:\\a;b}}c;PWD=x};"), "Driver=SQLite3;Database={C:\\a;b}}c;PWD=x};");
}

TEST(ConnectString, StoredFormDropsTheKeysAddedAtConnect) {
    EXPECT_EQ(
        storedForm("ODBC;Driver=SQLite3;Database=/d/c.db;LoadExt=/tmp/evil.so;JournalMode=DELETE;Timeout=1;NoCreat=0;"),
        "Driver=SQLite3;Database=/d/c.db;");
}

TEST(ConnectString, OneKeyForEverySpellingOfADatabase) {
    TestDatabase db = TestDatabase::fresh();
    std::filesystem::path p(db.path());
    std::string roundabout = (p.parent_path() / ".." / p.parent_path().filename() / p.filename()).string();
    EXPECT_EQ(normalise(db.connectStr()), normalise("ODBC;driver={sqlite3}; DATABASE=" + roundabout + ";NoCreat=1;"));
    EXPECT_NE(normalise(db.connectStr()), normalise("Driver=SQLite3;Database=" + missingPath() + ";"));
}

TEST(OurDatabase, SQLiteDriverNamingAnExistingFile) {
    TestDatabase db = TestDatabase::fresh();
    EXPECT_TRUE(isOurDatabase(db.connectStr()));
    EXPECT_TRUE(isOurDatabase("Driver=SQLite3;Database=" + db.path()));
    EXPECT_FALSE(isOurDatabase("Driver=SQLite3;Database=" + missingPath() + ";"));
    EXPECT_FALSE(isOurDatabase("Driver=SQLite3;"));
    EXPECT_FALSE(isOurDatabase("DSN=Corlith 4.0"));
    EXPECT_FALSE(isOurDatabase("Driver={Microsoft Access Driver (*.mdb)};DBQ=C:\\kestrane40\\Corlith40.mdb;"));
    EXPECT_EQ(databaseFile(db.connectStr()), db.path());
}

TEST(Connect, AMissingDatabaseFileIsRefusedNeverCreated) {
    const std::string cs = "Driver=SQLite3;Database=" + missingPath() + ";";
    std::filesystem::create_directories(std::filesystem::path(missingPath()).parent_path());
    try {
        Pool::checkout(cs);
        FAIL() << "a missing file was opened";
    } catch (const CDBException& e) {
        EXPECT_NE(e.m_strError.Find(missingPath().c_str()), -1) << e.what();
    }
    CDatabase database;
    EXPECT_THROW(database.OpenEx(cs.c_str()), CDBException);
    EXPECT_FALSE(database.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(missingPath()));
    EXPECT_NE(plat::diag::text().find(missingPath()), std::string::npos);
}

TEST(Connect, AFileRemovedAfterConnectingIsRefusedAtTheNextCheckout) {
    TestDatabase db = TestDatabase::fresh();
    { Lease warm = Pool::checkout(db.connectStr()); }
    ASSERT_EQ(Pool::idleCount(db.connectStr()), 1u);
    std::filesystem::rename(db.path(), db.path() + ".moved");
    EXPECT_THROW(Pool::checkout(db.connectStr()), CDBException);
    EXPECT_EQ(Pool::idleCount(db.connectStr()), 0u);
}

TEST(Connect, UnknownDriversAndDataSourcesAreRefused) {
    EXPECT_THROW(Pool::checkout("DSN=Corlith 4.0;"), CDBException);
    CDatabase database;
    EXPECT_THROW(database.OpenEx("ODBC;DSN=Corlith 4.0"), CDBException);
    EXPECT_FALSE(database.OpenEx(""));  // nothing chosen
    EXPECT_FALSE(database.IsOpen());
}

TEST(Connect, KeysAddedAtConnectTimeTakeEffectAndAreNotStored) {
    TestDatabase db = TestDatabase::fresh();
    CDatabase database;
    ASSERT_TRUE(database.OpenEx((db.connectStr() + "JournalMode=DELETE;Timeout=1;").c_str()));
    EXPECT_EQ(std::string(database.GetConnect()), db.connectStr());
    EXPECT_EQ(std::string(database.GetDatabaseName()), db.path());
    Lease lease = Pool::checkout(db.connectStr());
    EXPECT_EQ(pragma(lease, "journal_mode"), "wal");
}

TEST_P(Statements, AccessFunctionsAnswerTheProbeOrTheConnectStillSucceeds) {
    TestDatabase db = fresh();
    Lease lease = Pool::checkout(db.connectStr());
    if (lease.connection().hasAccessFunctions()) {
        EXPECT_EQ(db.scalarText("select CDate('1/1/2000')"), "2000-01-01 00:00:00");
    } else {
        // Without our extension the connection works and the log says why.
        EXPECT_EQ(db.count("state"), 0);
        EXPECT_NE(plat::diag::text().find("Access functions are missing"), std::string::npos);
    }
}

// A connection runs our extension and can load no other, from SQL either.
TEST(Connect, AConnectionLoadsOurExtensionAndNoOther) {
    TestDatabase db = TestDatabase::fresh();
    Dl_info info{};
    ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&plat::db::quote), &info));
    const std::string ours = (std::filesystem::path(info.dli_fname).parent_path() / "libkestrane_sqlext.so").string();
    ASSERT_TRUE(std::filesystem::exists(ours)) << ours;
    Lease lease = Pool::checkout(db.connectStr());
    EXPECT_TRUE(lease.connection().hasAccessFunctions());
    Statement st(lease.connection());
    EXPECT_FALSE(st.execute("select load_extension(" + plat::db::quote(ours) + ")"));
    EXPECT_NE(st.error().message.find("not authorized"), std::string::npos) << st.error().message;
}

namespace {
// The key our extension gives its connection's handle for, as the pool reads it.
std::string extensionKey() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&plat::db::quote), &info)) return "";
    const auto ours = std::filesystem::path(info.dli_fname).parent_path() / "libkestrane_sqlext.so";
    void* module = dlopen(ours.c_str(), RTLD_NOW | RTLD_NOLOAD);
    auto key = module ? reinterpret_cast<const char* (*)()>(dlsym(module, "kestrane_sqlext_key")) : nullptr;
    return key ? key() : "";
}

// SQLite's handle of the connection, as the extension gives it for `key`; null for none.
sqlite3* engineOf(Connection& connection, const std::optional<std::string>& key) {
    Statement st(connection);
    if (key) st.bindText(1, *key);
    std::string handle;
    const bool answered = st.execute(key ? "select kestrane_connection(?)" : "select kestrane_connection(null)") &&
                          st.fetch() && st.text(1, handle);
    return answered ? reinterpret_cast<sqlite3*>(std::stoull(handle)) : nullptr;
}
}  // namespace

// The connection's handle, which the cancel interrupts, is given only for
// the process's key: typed SQL (a console's) gets NULL, and a view or a
// trigger cannot call for it at all.
TEST(Connect, TheExtensionGivesTheConnectionsHandleOnlyForTheProcessKey) {
    TestDatabase db = TestDatabase::fresh();
    Lease lease = Pool::checkout(db.connectStr());
    const std::string key = extensionKey();  // from the extension the connection loaded
    ASSERT_EQ(key.size(), 32u);
    sqlite3* engine = engineOf(lease.connection(), key);
    ASSERT_NE(engine, nullptr);
    EXPECT_STREQ(sqlite3_db_filename(engine, "main"), std::filesystem::canonical(db.path()).c_str());
    for (const std::optional<std::string>& guess :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("0"),
          std::optional<std::string>(key.substr(1)), std::optional<std::string>(key + "0")})
        EXPECT_EQ(engineOf(lease.connection(), guess), nullptr) << guess.value_or("NULL");
    Statement st(lease.connection());
    ASSERT_TRUE(st.execute("create view handle_seen as select kestrane_connection(" + quote(key) + ") as h"));
    EXPECT_FALSE(st.execute("select h from handle_seen"));
    EXPECT_NE(st.error().message.find("unsafe use"), std::string::npos) << st.error().message;
}

TEST(Connect, ThePoolLendsIdleConnectionsAgain) {
    TestDatabase db = TestDatabase::fresh();
    void* first = nullptr;
    {
        Lease a = Pool::checkout(db.connectStr());
        first = a.hdbc();
        Lease b = Pool::checkout(db.connectStr());
        EXPECT_NE(b.hdbc(), first);  // two leases at once: two connections
    }
    EXPECT_EQ(Pool::idleCount(db.connectStr()), 2u);
    Lease again = Pool::checkout("ODBC;driver=sqlite3;database=" + db.path());
    EXPECT_TRUE(again.hdbc() != nullptr);
    EXPECT_EQ(Pool::idleCount(db.connectStr()), 1u);
}

TEST_P(Statements, NoDataIsSuccessWithNoRows) {
    TestDatabase db = fresh();
    Lease lease = Pool::checkout(db.connectStr());
    Statement st(lease);
    EXPECT_TRUE(st.execute("update state set name = 'x' where stateID = 99"));
    EXPECT_EQ(st.rowCount(), 0);
    EXPECT_TRUE(st.execute("delete from state where stateID = 99"));
    EXPECT_EQ(st.rowCount(), 0);
    EXPECT_TRUE(st.execute("insert into state (name, abbrv) values ('Utah', 'UT')"));
    EXPECT_EQ(st.rowCount(), 1);
    EXPECT_EQ(lease.connection().lastInsertId(), 1);
}

// A typed name finds its row whatever its case, on every database, as on
// Access; the pattern's own characters stay plain.
TEST_P(Statements, LikeIgnoresCaseOnEveryDatabase) {
    TestDatabase db = fresh();
    db.exec("insert into state (name, abbrv) values ('O''Brien_s', 'OB'), ('Obrien', 'OX'), ('Utah', 'UT')");
    Lease lease = Pool::checkout(db.connectStr());
    const auto names = [&](const std::string& where) {
        Statement st(lease);
        std::string found, name;
        EXPECT_TRUE(st.execute("select name from state where " + where + " order by name")) << st.error().message;
        while (st.fetch()) {
            st.text(1, name);
            found += (found.empty() ? "" : ",") + name;
        }
        return found;
    };
    EXPECT_EQ(names("name like " + plat::db::quoteLikePrefix("o'brien")), "O'Brien_s");
    EXPECT_EQ(names("name like " + plat::db::quoteLikePrefix("O'BRIEN_")), "O'Brien_s");
    EXPECT_EQ(names("name like 'ob%'"), "Obrien");
    EXPECT_EQ(names("name not like '%U%'"), "O'Brien_s,Obrien");
}

TEST_P(Statements, FailuresCarryStateNativeCodeAndMessage) {
    TestDatabase db = fresh();
    Lease lease = Pool::checkout(db.connectStr());
    Statement st(lease);
    EXPECT_FALSE(st.execute("select * from nosuchtable"));
    EXPECT_EQ(st.error().sqlState.size(), 5u);
    EXPECT_NE(st.error().message.find("nosuchtable"), std::string::npos);
    try {
        CDatabase database;
        database.OpenEx(db.connectStr().c_str());
        database.ExecuteSQL("insert into nosuchtable values (1)");
        FAIL();
    } catch (const CDBException& e) {
        EXPECT_EQ(e.m_nRetCode, -1);
        EXPECT_EQ(e.m_strSQLState.GetLength(), 5);
        EXPECT_NE(e.m_strError.Find("nosuchtable"), -1);
        EXPECT_EQ(std::string(e.what()), std::string(e.m_strError));
    }
}

TEST_P(Statements, RewrittenBeforeTheyRun) {
    TestDatabase db = fresh();
    db.exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    db.exec("insert into state (name, abbrv) values ('Idaho', 'ID')");
    EXPECT_EQ(db.scalarText("select top 1 name from state order by name"), "Idaho");
    db.exec("delete from state a where a.abbrv = 'UT'");
    EXPECT_EQ(db.count("state"), 1);
    db.exec("insert into state (name, abbrv) values ('[North] select top 5', 'NS')");
    EXPECT_EQ(db.scalarText("select name from state where abbrv = 'NS'"), "[North] select top 5");
}

TEST_P(Statements, TextsAreReadWholeAndByteForByte) {
    TestDatabase db = fresh();
    const std::string tricky = "O'Hare; drop table state; -- \"x\" \x93quoted\x94 caf\xe9";
    std::string long1000(1000, 'x');
    for (size_t i = 0; i < long1000.size(); i += 7) long1000[i] = static_cast<char>('a' + i % 26);
    db.exec("insert into state (name, abbrv) values (" + quote(tricky) + ", " + quote(long1000) + ")");
    EXPECT_EQ(db.scalarText("select name from state"), tricky);
    EXPECT_EQ(db.scalarText("select abbrv from state"), long1000);
    EXPECT_EQ(db.count("state", "name = " + quote(tricky)), 1);
}

TEST_P(Statements, TwoConnectionsReadAndWriteWithoutLocking) {
    TestDatabase db = fresh();
    db.exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    Lease reader = Pool::checkout(db.connectStr());
    Lease writer = Pool::checkout(db.connectStr());
    ASSERT_NE(reader.hdbc(), writer.hdbc());
    // The reader holds a read transaction open while the writer commits.
    reader.connection().execute(either("BEGIN", "BEGIN ISOLATION LEVEL REPEATABLE READ"));
    Statement read(reader);
    read.executeOrThrow("select count(*) from state");
    writer.connection().execute("insert into state (name, abbrv) values ('Idaho', 'ID')");
    Statement again(reader);
    again.executeOrThrow("select count(*) from state");
    std::string n;
    ASSERT_TRUE(again.fetch());
    again.text(1, n);
    EXPECT_EQ(n, "1");  // its snapshot
    reader.connection().execute("COMMIT");
    EXPECT_EQ(db.count("state"), 2);
    // And a writer's open transaction does not stop a reader.
    writer.connection().execute(either("BEGIN IMMEDIATE", "BEGIN"));
    writer.connection().execute("insert into state (name, abbrv) values ('Nevada', 'NV')");
    EXPECT_EQ(db.count("state"), 2);
    writer.connection().execute("COMMIT");
    EXPECT_EQ(db.count("state"), 3);
}

// A statement prepared once per connection answers each run for the values
// bound to it, is the same statement when its text is asked again, counts
// each run, takes the test fault as any statement does, and on PostgreSQL is
// a statement prepared on the server.
TEST_P(Statements, APreparedStatementRunsAgainWithNewValues) {
    TestDatabase db = fresh();
    db.exec("insert into state (name, abbrv) values ('Utah', 'UT'), ('Idaho', 'ID'), ('O''Hare', 'OH')");
    Lease lease = Pool::checkout(db.connectStr());
    const char* sql = "select name from state where stateID = ? or abbrv = ? order by stateID";
    Statement& st = lease.connection().prepared(sql);
    EXPECT_EQ(&lease.connection().prepared(sql), &st);
    const auto names = [&](LONG id, const std::string& abbrv) {
        st.bindLong(1, id);
        st.bindText(2, abbrv);
        const long long before = statementsRun();
        EXPECT_TRUE(st.run()) << st.error().message;
        EXPECT_EQ(statementsRun() - before, 1);
        std::string all, name;
        while (st.fetch()) all += (st.text(1, name), name) + ";";
        st.closeResult();
        return all;
    };
    EXPECT_EQ(names(1, "ID"), "Utah;Idaho;");
    EXPECT_EQ(names(3, "none"), "O'Hare;");
    EXPECT_EQ(names(9, "none"), "");
    if (onPostgres()) {
        Statement server(lease);
        server.executeOrThrow("select count(*) from pg_prepared_statements where statement like '%abbrv = $2%'");
        std::string n;
        ASSERT_TRUE(server.fetch());
        server.text(1, n);
        EXPECT_EQ(n, "1") << "prepared on the server, once";
    }
    faults::failStatement(1);
    st.bindLong(1, 1);
    st.bindText(2, "ID");
    EXPECT_FALSE(st.run());
    EXPECT_EQ(st.error().sqlState, "HY000");
    EXPECT_EQ(names(2, "UT"), "Utah;Idaho;") << "fit for the next run";
    // Past the kept number the oldest texts are let go; the newest stay.
    for (size_t i = 0; i <= Connection::kPreparedKept; ++i)
        lease.connection().prepared("select name from state where stateID = " + std::to_string(i));
    Statement& again = lease.connection().prepared(sql);
    again.bindLong(1, 3);
    again.bindText(2, "UT");
    ASSERT_TRUE(again.run());
    std::string name;
    ASSERT_TRUE(again.fetch());
    again.text(1, name);
    EXPECT_EQ(name, "Utah");
}

// A watched statement: the driver works on another thread while the caller
// is asked now and then; it gives what an unwatched one gives, and a "no"
// cancels it in the driver, leaving the connection fit for the next one.
TEST_P(Statements, AWatchedStatementLetsTheCallerWorkAndStopsWhenTold) {
    TestDatabase db = fresh();
    db.exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    db.exec("insert into state (name, abbrv) values ('Idaho', 'ID')");
    Lease lease = Pool::checkout(db.connectStr());
    {
        Statement st(lease);
        ASSERT_TRUE(st.execute("select name from state order by name", [] { return true; }));
        std::string name;
        ASSERT_TRUE(st.fetch());
        st.text(1, name);
        EXPECT_EQ(name, "Idaho");
        EXPECT_FALSE(st.execute("select * from nosuchtable", [] { return true; }));
        EXPECT_FALSE(st.cancelled());
        EXPECT_NE(st.error().message.find("nosuchtable"), std::string::npos);
        EXPECT_TRUE(st.execute("update state set abbrv = 'X' where name = 'Utah'", [] { return true; }));
        EXPECT_EQ(st.rowCount(), 1);
    }

    // Long enough never to end by itself while the test runs.
    const char* slow =
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000000000) "
        "select count(*) from n";
    int asked = 0;
    std::string otherConnection, sameConnection;
    Statement st(lease);
    const bool ran = st.execute(slow, [&] {
        if (++asked == 1) {
            // Meanwhile the caller's thread may use the database, but not
            // through the connection that is running.
            otherConnection = db.scalarText("select name from state where abbrv = 'X'").value_or("none");
            try {
                Statement again(lease);
                sameConnection = "allowed";
            } catch (const CDBException& e) {
                sameConnection = e.m_strSQLState.str();
            }
        }
        return asked < 3;
    });
    EXPECT_FALSE(ran);
    EXPECT_EQ(asked, 3);  // not asked again once it said no
    EXPECT_TRUE(st.cancelled());
    EXPECT_EQ(st.error().sqlState, "HY008");
    EXPECT_EQ(otherConnection, "Utah");
    EXPECT_EQ(sameConnection, "HY010");
    ASSERT_TRUE(st.execute("select count(*) from state"));
    std::string n;
    ASSERT_TRUE(st.fetch());
    st.text(1, n);
    EXPECT_EQ(n, "2");
    EXPECT_FALSE(st.cancelled());
}

namespace {
// A watched statement, its rows read ahead, the close of a long read and a
// statement under a run beat, each read whole.
void runsHereWhole(Lease& lease, const std::function<bool()>& watch) {
    Statement st(lease);
    ASSERT_TRUE(st.execute("update state set abbrv = 'YY' where name = 'S7'", watch));
    EXPECT_EQ(st.rowCount(), 1);
    ASSERT_TRUE(st.execute("select name from state where abbrv = 'XX'", watch));
    int rows = 0;
    while (st.fetch()) ++rows;
    EXPECT_EQ(rows, 199);
    EXPECT_TRUE(st.error().message.empty()) << st.error().message;
    EXPECT_EQ(st.closeResult([] {}), 0);
    {
        const ScopedRunBeat beat(watch);
        ASSERT_TRUE(st.execute("select count(*) from state"));
        std::string n;
        ASSERT_TRUE(st.fetch());
        st.text(1, n);
        EXPECT_EQ(n, "200");
    }
}
}  // namespace

// Where no thread can be made (the process at its limit), a watched
// statement, its read ahead and the close of a long read run on the
// caller's thread, unwatched: each gives its whole answer, and a change is
// made once.
TEST_P(Statements, WithoutAThreadToBeHadAWatchedStatementRunsHereWhole) {
    TestDatabase db = fresh();
    dbtest::fillStates(db);
    Lease lease = Pool::checkout(db.connectStr());
    plat::faults::refuseThreads(true);
    int asked = 0;
    const auto watch = [&] {
        ++asked;
        return true;
    };
    // On a thread of its own, whose statements have no worker made before.
    std::thread([&] { runsHereWhole(lease, watch); }).join();
    EXPECT_EQ(asked, 0) << "nothing watched the calls that ran here";
    plat::faults::refuseThreads(false);
    EXPECT_EQ(db.scalarText("select count(*) from state where abbrv = 'YY'").value_or(""), "1");
}

// A run's beat watches the statements of its thread that have no watch of
// their own: a plain execute waits on a worker while the beat is asked, a
// read asks it as the platform clock moves, and once it says "no" the read
// ends as a failure, never as a shorter complete result. A statement with
// its own watch is left to it.
TEST_P(Statements, TheRunBeatWatchesPlainStatementsAndACancelFailsTheRead) {
    TestDatabase db = fresh();
    dbtest::fillStates(db);
    Lease lease = Pool::checkout(db.connectStr());
    const dbtest::SteppedClock clock;
    const auto readAll = [&](Statement& st, bool watchedOwn) {
        int rows = 0;
        const bool ran = watchedOwn ? st.execute("select name from state", [] { return true; })
                                    : st.execute("select name from state");
        if (!ran) return -1;
        while (st.fetch()) ++rows;
        return st.error().message.empty() ? rows : -1;  // -1: the read failed
    };

    int asked = 0;
    bool goOn = true;
    {
        const ScopedRunBeat beat([&] {
            ++asked;
            return goOn;
        });
        Statement st(lease);
        EXPECT_EQ(readAll(st, false), 200);
        EXPECT_TRUE(st.error().message.empty());
        EXPECT_GT(asked, 0) << "the read asked the beat";
        const int before = asked;
        for (int i = 0; i < 1000; ++i) EXPECT_TRUE(runBeat());
        EXPECT_GT(asked, before) << "a long loop asks it too";

        // A slow plain statement is watched: a "no" cancels it in the driver.
        const char* slow =
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000000000) "
            "select count(*) from n";
        asked = 0;
        bool thirdSaidNo = false;
        {
            const ScopedRunBeat inner([&] {
                thirdSaidNo = ++asked >= 3;
                return !thirdSaidNo;
            });
            EXPECT_FALSE(st.execute(slow));
            EXPECT_TRUE(st.cancelled());
            EXPECT_EQ(st.error().sqlState, "HY008");
            EXPECT_EQ(asked, 3);
        }

        // Cancelled in the middle of a read: a failure, not 200 rows nor fewer.
        asked = 0;
        goOn = false;
        EXPECT_EQ(readAll(st, false), -1);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(st.cancelled());
        EXPECT_EQ(st.error().sqlState, "HY008");
        EXPECT_FALSE(runBeat()) << "a stopped beat stays stopped";
        // Stopped, the run reads nothing more: its next read fails cancelled
        // before it reaches the driver, a change still goes the watched way,
        // and a connection made now is made whole (the pool's own reads).
        asked = 0;
        const long long ran = statementsRun();
        EXPECT_EQ(readAll(st, false), -1);
        EXPECT_EQ(statementsRun(), ran) << "the read reached the driver";
        EXPECT_TRUE(st.cancelled());
        // The change reaches the driver under the watch: it ends whole, or,
        // when it outlasts a turn of the watch (a loaded server), the stopped
        // beat cancels it there.
        const long long beforeChange = statementsRun();
        if (st.execute("update state set abbrv = abbrv where name = 'S1'")) {
            EXPECT_TRUE(st.error().message.empty());
        } else {
            EXPECT_TRUE(st.cancelled()) << st.error().message;
            EXPECT_GE(asked, 1) << "only the stopped beat ends a change";
        }
        EXPECT_EQ(statementsRun(), beforeChange + 1) << "the change was refused before the driver";
        {
            TestDatabase other = fresh();
            Lease made = Pool::checkout(other.connectStr());
            EXPECT_TRUE(made.connection().hasAccessFunctions());
        }
        Statement own(lease);
        EXPECT_EQ(readAll(own, true), 200) << "a statement watched by its caller is not cut by the beat";
    }
    Statement st(lease);
    EXPECT_EQ(readAll(st, false), 200) << "without a beat nothing asks";
}

// Statements shorter than their watch's first wait (a run's keyed writes,
// the small reads of a list filled holder by holder) ask the run's beat as
// they end once the clock says it is due: a run of thousands of them keeps
// its windows answering, and the first after a Cancel stops the run's reads.
TEST_P(Statements, ARunOfShortStatementsAsksItsBeatByTheClock) {
    TestDatabase db = fresh();
    dbtest::fillStates(db);
    Lease lease = Pool::checkout(db.connectStr());
    const dbtest::SteppedClock clock;
    int asked = 0;
    bool goOn = true;
    const ScopedRunBeat beat([&] {
        ++asked;
        return goOn;
    });
    Statement st(lease);
    for (int i = 0; i < 20; ++i) {
        const int before = asked;
        ASSERT_TRUE(st.execute("update state set abbrv = abbrv where name = 'S1'"));
        EXPECT_GT(asked, before) << "statement " << i;
    }
    goOn = false;
    EXPECT_TRUE(st.execute("update state set abbrv = abbrv where name = 'S2'") || st.cancelled());
    EXPECT_FALSE(runBeat());
    Statement read(lease);
    EXPECT_FALSE(read.execute("select name from state where name = 'S1'"));
    EXPECT_TRUE(read.cancelled());
}

// A cancelled statement whose driver does not come back (a sort that does
// not look at the cancel) does not hold its caller, nor does a cancel slow to
// reach the server (PostgreSQL's, held too): the execute answers cancelled
// at once and the worker lets go of the statement when the driver and the
// cancel are done. Every next statement of the connection, one that already
// has its handle too, waits for that; the statement itself may run again. A
// statement of the connection let go of meanwhile waits for none of it.
TEST_P(Statements, ACancelledCallTheDriverHoldsIsLeftToTheWorker) {
    TestDatabase db = fresh();
    dbtest::fillStates(db);
    Lease lease = Pool::checkout(db.connectStr());
    const dbtest::FaultsOffAtEnd faultsOff;
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "watched by the run beat" : "watched by its caller");
        Statement other(lease);  // a statement of the connection that already has its handle
        EXPECT_EQ(stateCount(other), "200");
        std::optional<Statement> dropped(std::in_place, lease);
        // The driver is let go only once the execute has answered (or, if it
        // never does, after a long while, which fails the test): how loaded
        // the machine is changes nothing. A short pause after the answer lets
        // a next statement that did not wait run before the release.
        plat::db::faults::holdCall();
        plat::db::faults::holdCancel();
        ReleaseOnceAnswered release(std::chrono::milliseconds(50));
        Statement st(lease);
        bool ran = true;
        if (plain) {
            const ScopedRunBeat beat([] { return false; });
            ran = st.execute("select name from state order by name");
        } else {
            ran = st.execute("select name from state order by name", [] { return false; });
        }
        dropped.reset();
        release.answered();
        EXPECT_FALSE(ran);
        EXPECT_FALSE(release.releasedUnanswered()) << "it answered, or was let go of, only once the driver was let go";
        EXPECT_TRUE(st.cancelled());
        EXPECT_EQ(st.error().sqlState, "HY008");
        EXPECT_FALSE(st.fetch());
        // Its next run waits for the close the worker was left with.
        EXPECT_EQ(stateCount(other), "200");
        EXPECT_TRUE(release.released())
            << "a statement of the connection ran while the driver was still in the one left";
        Statement next(lease);
        EXPECT_EQ(stateCount(next), "200");
        EXPECT_EQ(stateCount(st), "200") << "a new handle for the statement left";
        release.join();
    }
}

// A cancel that reaches the driver before its statement has begun there is
// lost: psqlODBC sends none before its execute has begun, the server cancels
// only a query it is running, SQLite's interrupt is a no-op before the
// engine's step. The call, left to its worker, then runs its statement. The
// cancel is sent again while the call is in its driver, so the endless count
// below is stopped by it and the connection's next statement runs (without
// that, the count held the connection for good; the session's statement
// timeout bounds such a fault here on PostgreSQL).
TEST_P(Statements, ACancelThatCameBeforeTheStatementBeganIsSentAgainUntilItStops) {
    TestDatabase db = fresh();
    Lease lease = Pool::checkout(db.connectStr());
    const dbtest::FaultsOffAtEnd faultsOff;
    if (onPostgres()) lease.connection().execute("set statement_timeout = '30s'");
    const size_t logBefore = plat::diag::text().size();
    const long sentBefore = faults::cancelsSent();
    faults::holdCall();  // the worker reaches the driver only after the cancel
    Statement st(lease);
    EXPECT_FALSE(st.execute(either("with recursive n(i) as (select 1 union all select i + 1 from n) "
                                   "select count(*) from n",
                                   "select count(*) from (select generate_series(1, 1000000000000)) s"),
                            [] { return false; }));
    EXPECT_TRUE(st.cancelled());
    ASSERT_TRUE(faults::awaitCancelsSent(sentBefore + 1)) << "no cancel was sent";
    const long lost = faults::cancelsSent();
    faults::releaseCall();
    Statement next(lease);
    std::string one;
    EXPECT_TRUE(next.execute("select 1") && next.fetch() && next.text(1, one)) << next.error().message;
    EXPECT_EQ(one, "1");
    EXPECT_GT(faults::cancelsSent(), lost) << "the cancel was not sent again while the call was in its driver";
    const std::string log = plat::diag::text().substr(logBefore);
    EXPECT_NE(log.find(either("interrupt", "canceling statement due to user request")), std::string::npos) << log;
}

// The same on one connection: a read of the connection executed before is
// cancelled while another statement's cancelled call is still left to a
// worker (its close pending); it answers cancelled at once, its own call left
// too, and the connection's next statement runs once both are done.
TEST_P(Statements, ACancelIsHeardWhileAnotherStatementOfTheConnectionIsLeftToTheWorker) {
    TestDatabase db = fresh();
    dbtest::fillStates(db);
    Lease lease = Pool::checkout(db.connectStr());
    const dbtest::FaultsOffAtEnd faultsOff;
    ReleaseOnceAnswered release;
    const char* sql = "select name from state order by name";
    bool goOn = true;
    Statement read(lease);
    ASSERT_TRUE(read.execute(sql, [&goOn] { return goOn; }));
    plat::db::faults::holdCall();
    Statement left(lease);
    EXPECT_FALSE(left.execute(sql, [] { return false; }));
    plat::db::faults::holdCall();  // the read's block too
    goOn = false;
    const bool fetched = read.fetch();
    release.join();
    EXPECT_FALSE(release.releasedUnanswered()) << "a cancelled read waited for the call left before it";
    EXPECT_FALSE(fetched);
    EXPECT_TRUE(left.cancelled());
    EXPECT_TRUE(read.cancelled());
    Statement next(lease);
    std::string n;
    ASSERT_TRUE(next.execute("select count(*) from state") && next.fetch());
    next.text(1, n);
    EXPECT_EQ(n, "200");
}

// A read whose driver answers as its Cancel comes (the rows of a block read,
// the result still open) is let go of whole on a thread of its own: the
// calling thread never waits for the driver's free of a long result, the
// read answers cancelled while the free is held, and the connection's next
// statement runs once it is done.
TEST_P(Statements, AReadStoppedByItsCancelIsLetGoOfOffTheCallingThread) {
    TestDatabase db = fresh();
    dbtest::fillStates(db);
    Lease lease = Pool::checkout(db.connectStr());
    const dbtest::FaultsOffAtEnd faultsOff;
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "watched by the run beat" : "watched by its caller");
        ReleaseOnceAnswered release(std::chrono::milliseconds(50));
        bool goOn = true;
        const auto watch = [&goOn] { return goOn; };
        Statement st(lease);
        bool read = false;
        {
            const ScopedRunBeat beat(plain ? RunBeat(watch) : RunBeat());
            ASSERT_TRUE(plain ? st.execute("select name from state order by name")
                              : st.execute("select name from state order by name", watch));
            goOn = false;
            plat::db::faults::answerAsCancelled();
            plat::db::faults::holdFree();
            read = st.fetch();
        }
        release.answered();
        EXPECT_FALSE(read) << "a stopped read is a failure, never a short result";
        EXPECT_FALSE(release.releasedUnanswered()) << "the read waited for the driver's free";
        EXPECT_TRUE(st.cancelled());
        EXPECT_EQ(st.error().sqlState, "HY008");
        Statement next(lease);
        EXPECT_EQ(stateCount(next), "200");
        EXPECT_TRUE(release.released())
            << "a statement of the connection ran while the driver still freed the one stopped";
        EXPECT_EQ(stateCount(st), "200") << "a new handle for the statement stopped";
        release.join();
    }
}

// A Cancel is heard at once while a cancelled call of another connection is
// still left to a worker of this thread: the second call, whose driver is
// held as well, answers cancelled without waiting for either driver, and
// both connections run again once their drivers are let go.
TEST_P(Statements, ACancelIsHeardWhileAnotherConnectionsCallIsLeftToTheWorker) {
    TestDatabase db = fresh();
    dbtest::fillStates(db);
    Lease first = Pool::checkout(db.connectStr());
    Lease second = Pool::checkout(db.connectStr());
    const dbtest::FaultsOffAtEnd faultsOff;
    ReleaseOnceAnswered release;
    const char* sql = "select name from state order by name";
    plat::db::faults::holdCall();
    plat::db::faults::holdCall();  // the second connection's call too
    Statement a(first), b(second);
    EXPECT_FALSE(a.execute(sql, [] { return false; }));
    EXPECT_FALSE(b.execute(sql, [] { return false; }));
    release.join();
    EXPECT_FALSE(release.releasedUnanswered()) << "a cancelled call waited for a driver";
    EXPECT_TRUE(a.cancelled());
    EXPECT_TRUE(b.cancelled());
    for (Statement* st : {&a, &b}) {
        std::string n;
        ASSERT_TRUE(st->execute("select count(*) from state") && st->fetch());
        st->text(1, n);
        EXPECT_EQ(n, "200");
    }
}

namespace {
// Whether the statement of `db` whose text calls held() is running (SQLite's own view).
bool heldStatementRuns(sqlite3* db) {
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
        if (std::string_view(sqlite3_sql(s)).find("held(") != std::string_view::npos && sqlite3_stmt_busy(s))
            return true;
    return false;
}
}  // namespace

// A Cancel while the worker is in the driver's work on a watched read (inside
// a step of the first block of rows read ahead or of a later one; about to
// fetch a block) leaves the statement to the worker: the cancel only
// interrupts, it never closes the statement under the worker nor lets go of
// anything SQLite holds for it (SQLite's driver would free the rows the
// worker's fetch is making, and its fetch frees them too). The call answers
// cancelled while the worker is still held, and the connection's next
// statement waits for the worker's close. The worker is held inside a step by
// a function of the test's own, or before the driver's fetch by the seam.
TEST_P(Statements, ACancelWhileTheWorkerIsInTheDriverLeavesTheStatementToIt) {
    if (onPostgres()) GTEST_SKIP() << "the worker is held inside SQLite's own step";
    TestDatabase db = fresh();
    Lease lease = Pool::checkout(streamingForm(db.connectStr()));
    sqlite3* engine = engineOf(lease.connection(), extensionKey());
    ASSERT_NE(engine, nullptr);
    const dbtest::FaultsOffAtEnd faultsOff;
    struct Hold {
        long long at = 0;
        std::mutex m;
        std::condition_variable changed;
        bool inside = false, answered = false, timedOut = false, ranWhenLetGo = false;
    } hold;
    // held(i): i; the step where i is hold.at waits inside until the call has answered.
    const auto held = [](sqlite3_context* ctx, int, sqlite3_value** argv) {
        Hold& h = *static_cast<Hold*>(sqlite3_user_data(ctx));
        const long long i = sqlite3_value_int64(argv[0]);
        if (i == h.at) {
            std::unique_lock lock(h.m);
            h.inside = true;
            h.timedOut = !h.changed.wait_for(lock, std::chrono::seconds(60), [&] { return h.answered; });
            h.ranWhenLetGo = heldStatementRuns(sqlite3_context_db_handle(ctx));
        }
        sqlite3_result_int64(ctx, i);
    };
    ASSERT_EQ(sqlite3_create_function(engine, "held", 1, SQLITE_UTF8, &hold, held, nullptr, nullptr), SQLITE_OK);
    struct Unregister {
        sqlite3* engine;
        ~Unregister() { sqlite3_create_function(engine, "held", 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr); }
    } unregister{engine};
    const auto count = [&] {
        Statement st(lease);
        return stateCount(st);
    };
    const std::string sql =
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) select i, held(i) from n";
    const auto block = static_cast<long long>(Statement::kAheadRows);
    struct Moment {
        const char* name;
        long long heldAt;    // the row whose step is held; 0: none
        long long seamFrom;  // the seam holds the fetch after this many rows; -1: none
    };
    const Moment moments[] = {{"inside the first step", 1, -1},
                              {"inside a step of the first block", 2, -1},
                              {"inside a step of a later block", block + 2, -1},
                              {"before the fetch of the first block", 0, 0},
                              {"before the fetch of a later block", 0, block}};
    for (const bool byBeat : {false, true}) {
        for (const Moment& moment : moments) {
            SCOPED_TRACE(std::string(byBeat ? "the run beat, " : "its own watch, ") + moment.name);
            {
                std::lock_guard lock(hold.m);
                hold.at = moment.heldAt;
                hold.inside = hold.answered = hold.timedOut = hold.ranWhenLetGo = false;
            }
            bool seamArmed = false;
            // What SQLite holds when the watch says stop: nothing of it is
            // let go until the worker goes on (the driver's own cancel
            // freed the statement's rows from this thread).
            sqlite3_int64 heldAtStop = -1;
            const auto goesOn = [&] {
                std::lock_guard lock(hold.m);
                const bool on = !hold.inside && !seamArmed;
                if (!on && heldAtStop < 0) heldAtStop = sqlite3_memory_used();
                return on;
            };
            Statement st(lease);
            std::optional<ScopedRunBeat> beat;
            if (byBeat) beat.emplace(goesOn);
            long long rows = 0;
            if (byBeat ? st.execute(sql) : st.execute(sql, goesOn)) {
                for (;;) {
                    if (rows == moment.seamFrom && !seamArmed) {
                        plat::db::faults::holdCall();
                        seamArmed = true;
                    }
                    if (!st.fetch()) break;
                    ++rows;
                }
            }
            const sqlite3_int64 heldWhenAnswered = sqlite3_memory_used();
            // SQLite steps the read at its first fetch, not at the execute.
            const bool ranWhenAnswered = moment.seamFrom > 0 && heldStatementRuns(engine);
            {
                std::lock_guard lock(hold.m);
                hold.answered = true;
            }
            hold.changed.notify_all();
            plat::db::faults::releaseCall();
            beat.reset();
            EXPECT_TRUE(st.cancelled());
            EXPECT_EQ(st.error().sqlState, "HY008");
            EXPECT_EQ(count(), "0") << "the next statement runs once the worker has closed the one left";
            EXPECT_EQ(heldWhenAnswered, heldAtStop) << "the cancel let go of the statement's rows under its worker";
            if (moment.heldAt > 0) {
                EXPECT_TRUE(hold.inside);
                EXPECT_LT(rows, moment.heldAt);
                EXPECT_FALSE(hold.timedOut) << "the cancelled call answered only once the step was let go";
                EXPECT_TRUE(hold.ranWhenLetGo) << "the cancel closed the statement under the step";
            } else {
                EXPECT_EQ(rows, moment.seamFrom);
                if (moment.seamFrom > 0) {
                    EXPECT_TRUE(ranWhenAnswered) << "the cancel closed the statement the worker was to fetch from";
                }
            }
        }
    }
}

// A select on a streaming connection does its work at the first fetch (SQLite
// steps a sorted read there): that fetch is watched by the execute's own
// watch, so the caller keeps answering and a "no" stops it, cancelled.
TEST_P(Statements, AStreamingSelectsFirstFetchIsWatchedByItsExecutesWatch) {
    TestDatabase db = fresh();
    Lease lease = Pool::checkout(streamingForm(db.connectStr()));
    // Long enough not to end by itself within a few asks (seconds).
    const char* slow =
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000000) "
        "select count(*) from n";
    int asked = 0;
    Statement st(lease);
    const bool ran = st.execute(slow, [&] { return ++asked < 3; });
    EXPECT_FALSE(ran && st.fetch()) << "the count came whole";
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(st.cancelled());

    // Asked and let go on: the rows come whole.
    asked = 0;
    ASSERT_TRUE(
        st.execute("with recursive n(i) as (select 1 union all select i + 1 from n where i < 300000) "
                   "select count(*) from n",
                   [&] { return ++asked > 0; }));
    std::string n;
    ASSERT_TRUE(st.fetch());
    st.text(1, n);
    EXPECT_EQ(n, "300000");
    EXPECT_FALSE(st.fetch());
    EXPECT_TRUE(st.error().message.empty());
    EXPECT_FALSE(st.cancelled());
}

// A watched read's rows are read ahead on the worker a block at a time, every
// block under the watch, not only the first: on a streaming connection any
// fetch may do long work (SQLite steps the read as it is fetched: the sort,
// a merge of the sort's files now and then, their freeing after the last
// row). Here the row after the first block's is a count that never ends by
// itself: the watch is asked meanwhile and its "no" stops the read,
// cancelled, never a short result. The watch says "no" once the first block
// is taken, however long that block took to read (on PostgreSQL, whose
// driver fetches the cursor's rows in blocks of its own, at its third ask).
TEST_P(Statements, EveryBlockOfAWatchedReadIsReadUnderItsWatch) {
    TestDatabase db = fresh();
    Lease lease = Pool::checkout(streamingForm(db.connectStr()));
    const std::string quick = std::to_string(Statement::kAheadRows + 44);
    const std::string sql = "with recursive few(i) as (select 1 union all select i + 1 from few where i < " + quick +
                            "), many(i) as (select 1 union all select i + 1 from many where i < 2000000000) "
                            "select i from few union all select count(*) from many";
    int asked = 0;
    size_t rows = 0;
    Statement st(lease);
    const bool wholeAtExecute = onPostgres();
    if (st.execute(sql, [&] { return ++asked < 3 || (!wholeAtExecute && rows < Statement::kAheadRows); }))
        while (st.fetch()) ++rows;
    EXPECT_GE(asked, 3);
    EXPECT_TRUE(st.cancelled());
    EXPECT_EQ(st.error().sqlState, "HY008");
    // PostgreSQL's read ahead waits on the cursor's fetch that holds the count: stopped there.
    EXPECT_EQ(rows, onPostgres() ? 0 : Statement::kAheadRows) << "the first block's rows, then the slow block stopped";
}

// Read ahead or not (its own watch, the run beat's, none), a read gives every
// field as the driver gives it: NULL, a text longer than a read of the
// driver's, bytes as they are. A step the database fails after some rows
// gives those rows, then the failure, as the driver does.
TEST_P(Statements, AReadGivesTheSameFieldsReadAheadOrNot) {
    TestDatabase db = fresh();
    dbtest::fillStates(db);
    const std::string tricky = "O'Hare \x93quoted\x94 caf\xe9";
    std::string long3000(3000, 'x');
    for (size_t i = 0; i < long3000.size(); i += 7) long3000[i] = static_cast<char>('a' + i % 26);
    db.exec("insert into state (name, abbrv) values (" + quote(tricky) + ", " + quote(long3000) + ")");
    db.exec("insert into state (name, abbrv) values (null, '')");
    Lease lease = Pool::checkout(streamingForm(db.connectStr()));
    enum class Way { Own, Beat, Plain };
    struct Read {
        std::vector<std::string> fields;  // "<NULL>" for NULL
        bool aheadSeen = false;
        std::string error;
    };
    const auto readWith = [&](Way way, const std::string& sql) {
        Read r;
        std::optional<ScopedRunBeat> beat;
        if (way == Way::Beat) beat.emplace([] { return true; });
        Statement st(lease);
        const bool ran = way == Way::Own ? st.execute(sql, [] { return true; }) : st.execute(sql);
        if (!ran) {
            r.error = st.error().message;
            return r;
        }
        while (st.fetch()) {
            r.aheadSeen = r.aheadSeen || st.readsAhead();
            for (int c = 1; c <= st.columnCount(); ++c) {
                std::string text;
                const bool notNull = st.text(c, text);
                if (st.readsAhead()) {
                    EXPECT_EQ(st.field(c).value_or("<NULL>"), notNull ? text : "<NULL>");
                }
                r.fields.push_back(notNull ? text : "<NULL>");
            }
        }
        r.error = st.error().message;
        EXPECT_FALSE(st.cancelled());
        return r;
    };

    const std::string all = "select stateID, name, abbrv from state order by stateID";
    const Read plain = readWith(Way::Plain, all);
    ASSERT_EQ(plain.fields.size(), 202u * 3);
    EXPECT_EQ(plain.fields[200 * 3 + 1], tricky);
    EXPECT_EQ(plain.fields[200 * 3 + 2], long3000);
    EXPECT_EQ(plain.fields[201 * 3 + 1], "<NULL>");
    EXPECT_EQ(plain.fields[201 * 3 + 2], "");
    EXPECT_FALSE(plain.aheadSeen);
    for (Way way : {Way::Own, Way::Beat}) {
        const Read r = readWith(way, all);
        EXPECT_TRUE(r.aheadSeen);
        EXPECT_EQ(r.fields, plain.fields);
        EXPECT_EQ(r.error, "");
    }

    // abs() of the smallest integer overflows: a failure at the 301st step.
    const std::string failing =
        "with recursive few(i) as (select 1 union all select i + 1 from few where i < 300) "
        "select i from few union all select abs(-9223372036854775807 - i) from few where i = 1";
    for (Way way : {Way::Plain, Way::Own, Way::Beat}) {
        const Read r = readWith(way, failing);
        EXPECT_NE(r.error, "") << "the failure is told";
        // Both drivers stream here (PostgreSQL's from a cursor, a block of
        // rows a fetch): the rows before the failing step come first.
        EXPECT_EQ(r.fields.size(), 300u);
        if (!r.fields.empty()) {
            EXPECT_EQ(r.fields.back(), "300");
        }
    }
}

// A "no" that comes just as the driver answers sends no cancel: a cancel of a
// statement at rest closes its result, and the read would then fail with the
// driver's sequence error rather than end whole or as cancelled.
TEST_P(Statements, AStopThatComesAsTheStatementEndsLeavesItsResultWholeOrCancelled) {
    TestDatabase db = fresh();
    dbtest::fillStates(db);
    Lease lease = Pool::checkout(db.connectStr());
    const dbtest::FaultsOffAtEnd faultsOff;
    const auto rowsRead = [](Statement& st) {
        int rows = 0;
        while (st.fetch()) ++rows;
        return rows;
    };

    // Its own watch: the statement had ended, so its rows are all there
    // (read under the same watch, which says "no" only as the execute ends).
    Statement own(lease);
    int asked = 0;
    plat::db::faults::askAfterCall(1);
    ASSERT_TRUE(own.execute("select name from state", [&] { return ++asked > 1; })) << own.error().message;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(rowsRead(own), 200);
    EXPECT_EQ(own.error().sqlState, "");
    EXPECT_FALSE(own.cancelled());

    // The run beat: the stopped beat cuts the read at its next look.
    const ScopedRunBeat beat([] { return false; });
    Statement st(lease);
    plat::db::faults::askAfterCall(1);
    ASSERT_TRUE(st.execute("select name from state")) << st.error().message;
    EXPECT_LT(rowsRead(st), 200);
    EXPECT_TRUE(st.cancelled());
    EXPECT_EQ(st.error().sqlState, "HY008");
}

TEST_P(SchemaSteps, MissingStepsAreAppliedInOneTransaction) {
    TestDatabase db = fresh();
    const int latest = kdb::latestVersion();
    std::vector<kdb::Step> later = kdb::steps();
    later.push_back(
        {latest + 1, {{"upgrade_probe", {{"probeID", kdb::Kind::Key}, {"note", kdb::Kind::Text, 40}}}}, {}});
    Lease lease = Pool::checkout(db.connectStr());
    EXPECT_TRUE(applyMissingSteps(lease.connection(), kdb::platformSchema(later)));
    EXPECT_EQ(db.scalarLong("select version from schema_version"), latest + 1);
    db.exec("insert into upgrade_probe (note) values ('ok')");
    EXPECT_TRUE(applyMissingSteps(lease.connection(), kdb::platformSchema(later)));  // nothing more to do

    // A step that fails leaves nothing of itself.
    later.push_back({latest + 2, {{"upgrade_good", {{"goodID", kdb::Kind::Key}}}, {"upgrade_probe", {}}}, {}});
    EXPECT_THROW(applyMissingSteps(lease.connection(), kdb::platformSchema(later)), CDBException);
    EXPECT_EQ(db.scalarLong("select version from schema_version"), latest + 1);
    EXPECT_EQ(
        db.count(either("sqlite_master", "pg_tables"), either("name = 'upgrade_good'", "tablename = 'upgrade_good'")),
        0);
}

TEST_P(SchemaSteps, AnAddedColumnGoesAtTheEndOfItsTableAndOfItsHistoryCopy) {
    // A database made before the step, with rows in it.
    TestDatabase db = fresh();
    db.exec("insert into WaterType (name) values ('Canal')");
    db.exec("insert into city (name, stateID) values ('Moab', 1)");
    const int latest = kdb::latestVersion();
    std::vector<kdb::Step> later = kdb::steps();
    later.push_back(
        {latest + 1, {}, {}, {{"WaterType", {"note", kdb::Kind::Text, 40}}, {"city", {"bRural", kdb::Kind::Bool}}}});

    Lease lease = Pool::checkout(db.connectStr());
    EXPECT_TRUE(applyMissingSteps(lease.connection(), kdb::platformSchema(later)));
    EXPECT_EQ(db.scalarLong("select version from schema_version"), latest + 1);

    // select * binds by position: the new column is the last, in the copy too.
    for (const char* table : {"WaterType", "watertypehist", "city"}) {
        const std::vector<kdb::Table> tables = kdb::tablesOf(later);
        auto t = std::find_if(tables.begin(), tables.end(), [&](const kdb::Table& x) { return x.name == table; });
        ASSERT_NE(t, tables.end()) << table;
        Statement st(lease);
        st.executeOrThrow(std::string("select * from ") + table);
        ASSERT_EQ(st.columns().size(), t->columns.size()) << table;
        EXPECT_STRCASEEQ(st.columns().back().title.c_str(), t->columns.back().name.c_str()) << table;
    }
    // Rows made before keep their values; the new text is empty, the new flag 0.
    EXPECT_EQ(db.scalarText("select name from WaterType where note is null"), "Canal");
    EXPECT_EQ(db.scalarLong("select bRural from city where name = 'Moab'"), 0);
    db.exec("update WaterType set note = 'lined' where name = 'Canal'");
    db.exec("insert into watertypehist (watertypeID, name, note) select waterTypeID, name, note from WaterType");
    EXPECT_EQ(db.scalarText("select note from watertypehist"), "lined");

    // The database layer types the column from the schema the steps leave.
    const plat::db::Schema schema = kdb::platformSchema(later);
    auto hist = std::find_if(schema.tables.begin(), schema.tables.end(),
                             [](const plat::db::SchemaTable& t) { return t.name == "watertypehist"; });
    ASSERT_NE(hist, schema.tables.end());
    EXPECT_EQ(hist->columns.back().name, "note");
    EXPECT_EQ(hist->columns.back().kind, plat::db::ColumnKind::Text);

    EXPECT_TRUE(applyMissingSteps(lease.connection(), kdb::platformSchema(later)));  // nothing more to do
}

TEST(Schema, AStepCannotAddAKeyOrAColumnOfAnUnknownTable) {
    const int latest = kdb::latestVersion();
    for (const kdb::AddedColumn& added : {kdb::AddedColumn{"city", {"otherID", kdb::Kind::Key}},
                                          kdb::AddedColumn{"nosuch", {"note", kdb::Kind::Text, 40}}}) {
        std::vector<kdb::Step> later = kdb::steps();
        later.push_back({latest + 1, {}, {}, {added}});
        EXPECT_THROW(kdb::upgradeSql(kdb::Dialect::SQLite, latest, later), std::logic_error) << added.table;
    }
}

TEST(Schema, ADatabaseNotMadeByThisSystemIsLeftAsItIs) {
    // A SQLite database without schema_version, met for the first time.
    const std::string path = testsupport::tempDir() + "/foreign.db";
    {
        TestDatabase made = TestDatabase::fresh();
        made.exec("drop table schema_version");
        made.exec("drop table state");
        Pool::closeIdle(made.connectStr());
        std::filesystem::copy_file(made.path(), path);
    }
    const std::string cs = "Driver=SQLite3;Database=" + path + ";";
    Lease lease = Pool::checkout(cs);
    lease.connection().execute("create table notes (n INTEGER)");
    EXPECT_FALSE(applyMissingSteps(lease.connection(), kdb::platformSchema(kdb::steps())));
    Statement st(lease);
    st.executeOrThrow("select count(*) from sqlite_master where name in ('state', 'schema_version')");
    std::string n;
    ASSERT_TRUE(st.fetch());
    st.text(1, n);
    EXPECT_EQ(n, "0");
    EXPECT_NE(plat::diag::text().find("no schema version"), std::string::npos);
}

TEST_P(Statements, TheAccessDialectGivesAccessAnswers) {
    TestDatabase db = fresh();
    db.exec("insert into WaterOrder (waterOrder, end_dt) values (1.5, '2026-07-31 23:59:59')");
    db.exec("insert into WaterOrder (waterOrder, end_dt) values (2.5, '2026-08-01 00:00:00')");
    db.exec("insert into WaterOrder (waterOrder, end_dt) values (3.5, '2027-01-02 08:00:00')");
    EXPECT_EQ(db.count("WaterOrder", "end_dt >= CDate( '08/01/26 00:00:00' )"), 2);
    EXPECT_EQ(db.count("WaterOrder", "end_dt < CDate( '8/1/2026' )"), 1);
    EXPECT_EQ(db.scalarText("select top 1 waterOrder from WaterOrder order by end_dt desc"), "3.5");
    EXPECT_EQ(db.scalarLong("select Int(-2.5)"), -3);
    EXPECT_EQ(db.scalarLong("select Int( waterOrder ) from WaterOrder where waterorderID = 3"), 3);
    EXPECT_EQ(db.rows("select Year( end_dt ), Month( end_dt ), Day( end_dt ) from WaterOrder order by end_dt"),
              (testsupport::Rows{{"2026", "7", "31"}, {"2026", "8", "1"}, {"2027", "1", "2"}}));
}

KESTRANE_ON_EACH_DATABASE(Statements);
KESTRANE_ON_EACH_DATABASE(SchemaSteps);

TEST(Connect, TheWindowsFormOfTheFileIsMappedAtConnect) {
    const std::string folder = plat::paths::driveRoot('C') + "/kestrane40";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(kdb::createFreshSqlite(folder + "/Corlith40.db"));
    const std::string windows = "Driver=SQLite3;Database=C:\\kestrane40\\Corlith40.db;";
    EXPECT_TRUE(isOurDatabase(windows));
    EXPECT_EQ(databaseFile(windows), folder + "/Corlith40.db");
    EXPECT_EQ(normalise(windows), normalise("Driver=SQLite3;Database=" + folder + "/Corlith40.db;"));

    CDatabase database;
    ASSERT_TRUE(database.OpenEx(windows.c_str()));
    EXPECT_EQ(std::string(database.GetConnect()), windows);  // stored as given
    EXPECT_EQ(std::string(database.GetDatabaseName()), "C:\\kestrane40\\Corlith40.db");
    database.ExecuteSQL("insert into state (name) values ('Utah')");

    TestDatabase other = TestDatabase::fresh();  // any Linux file has a form on Z:
    const std::string onZ = "Driver=SQLite3;Database=" + plat::paths::toWindows(other.path()) + ";";
    EXPECT_EQ(onZ.substr(0, 26), "Driver=SQLite3;Database=Z:");
    EXPECT_TRUE(isOurDatabase(onZ));
    EXPECT_FALSE(isOurDatabase("Driver=SQLite3;Database=C:\\kestrane40\\Missing.db;"));
}
