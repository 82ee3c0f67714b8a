// A read-only desk: the database itself refuses every write of the process,
// whatever path it takes, with one clear message; reads and read-only units
// work, hold no writer lock, and a database older than the schema is refused
// rather than brought up to date.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "kdb/schema.h"
#include "platform/database.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/inunit.h"
#include "platform/recordset.h"
#include "staterows.h"
#include "testsupport/eachdatabase.h"
#include "testsupport/faults.h"
#include "testsupport/otherdesk.h"
#include "testsupport/testhome.h"

using namespace plat::db;
using dbtest::StateSet;
using testsupport::TestDatabase;

namespace {

std::string fileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a refused write left for the caller: the message a box shows.
std::string refusalOf(const std::function<void()>& write) {
    try {
        write();
    } catch (const CDBException& e) {
        return e.m_strError.str();
    }
    return "(not refused)";
}

class ReadOnlyDesk : public testsupport::EachDatabase {};

}  // namespace

TEST_P(ReadOnlyDesk, EveryWritePathIsRefusedByTheDatabaseWithOneMessageAndNothingChanges) {
    TestDatabase db = fresh();
    db.exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    Pool::closeIdle(db.connectStr());  // the file whole, its WAL folded back
    const auto rowsBefore = testsupport::everyRow(db);
    const std::string fileBefore = onPostgres() ? "" : fileBytes(db.path());

    setReadOnly(true);
    {
        CDatabase database;
        const std::string cs = db.readOnlyConnectStr();
        ASSERT_TRUE(database.OpenEx(cs.c_str()));
        struct Case {
            const char* path;
            std::function<void()> write;
        };
        const Case cases[] = {
            {"record set add",
             [&] {
                 StateSet set(&database);
                 set.Open();
                 set.AddNew();
                 set.name = "Idaho";
                 set.Update();
             }},
            {"record set edit",
             [&] {
                 StateSet set(&database);
                 set.Open();
                 set.Edit();
                 set.name = "Nevada";
                 set.Update();
             }},
            {"record set delete",
             [&] {
                 StateSet set(&database);
                 set.Open();
                 set.Delete();
             }},
            {"a statement", [&] { Statement(database.connection()).executeOrThrow("delete from state"); }},
            {"a prepared statement",
             [&] {
                 Lease lease = Pool::checkout(cs);
                 Statement& st = lease.connection().prepared("update state set name = ? where stateID = 1");
                 st.bindText(1, "Oregon");
                 if (!st.run()) throw st.error().exception();
             }},
            {"a unit of work",
             [&] {
                 UnitOfWork unit(cs);
                 unit.connection().execute("insert into city (name, stateID) values ('Moab', 1)");
             }},
            {"a schema change", [&] { Pool::checkout(cs).connection().execute("drop table city"); }},
            // Turning the session writable is refused before it reaches the database.
            {"query_only off", [&] { Pool::checkout(cs).connection().execute("PRAGMA query_only = 0; -- on SQLite"); }},
            {"read-only transactions off",
             [&] { Pool::checkout(cs).connection().execute("set default_transaction_read_only = off"); }},
            {"a writable transaction", [&] { Pool::checkout(cs).connection().execute("begin read write"); }},
            {"the session's settings put back", [&] { Pool::checkout(cs).connection().execute("RESET ALL"); }},
            {"a setting by function",
             [&] {
                 Pool::checkout(cs).connection().execute(
                     "select set_config('default_transaction_read_only', 'off', false)");
             }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path);
            EXPECT_EQ(refusalOf(c.write), kReadOnlyRefusal);
        }

        // Whatever was tried, the next write is still refused, and reads work.
        Statement st(database.connection());
        EXPECT_FALSE(st.execute("insert into state (name) values ('Wyoming')"));
        EXPECT_EQ(st.error().sqlState, "25006");
        EXPECT_EQ(st.error().message, kReadOnlyRefusal);
        ASSERT_TRUE(st.execute("select name from state"));
        std::string name;
        ASSERT_TRUE(st.fetch());
        st.text(1, name);
        EXPECT_EQ(name, "Utah");
        st.closeResult();

        // A change run as one unit answers a failure and writes nothing.
        EXPECT_EQ(inUnit(&database, "a test change",
                         [&]() -> LONG {
                             StateSet set(&database);
                             set.Open();
                             set.AddNew();
                             set.name = "Idaho";
                             set.Update();
                             return S_OK;
                         }),
                  E_FAIL);
    }
    Pool::closeIdle(db.connectStr());
    setReadOnly(false);
    EXPECT_EQ(testsupport::everyRow(db), rowsBefore);
    if (!onPostgres()) {
        Pool::closeIdle(db.connectStr());
        EXPECT_TRUE(fileBytes(db.path()) == fileBefore) << "the database file changed";
    }
}

// Texts that would make a read-only session writable, each in a form a
// reader of words alone would miss: the check reads them as the database
// does, and whatever passes it, the database's own rights hold (PostgreSQL:
// the desk's login has read rights only).
TEST_P(ReadOnlyDesk, NoTextMakesItsConnectionWritable) {
    TestDatabase db = fresh();
    db.exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    const std::string cs = db.readOnlyConnectStr();
    const char* const forms[] = {
        "SET U&\"default_transaction_read_onl\\0079\" = off",
        "SET U&\"default_transaction_read_onl!0079\" UESCAPE '!' = off",
        "DO 'BEGIN PERFORM set_config(''default_transaction_read_only'', ''off'', false); END'",
        "DO 'BEGIN EXECUTE ''SET default_transaction_'' || ''read_only = off''; END'",
        "DO $x$BEGIN EXECUTE 'SET default_transaction_' || 'read_only = off'; END$x$",
        "select E'\\'' as a; set default_transaction_read_only = off; select 'x'--'",
        "select $$'$$ as a; set default_transaction_read_only = off; select 'x'--'",
        ("select query_to_xml('select set_con' || 'fig(''default_transaction_read_only'', ''off'', false)', true, "
         "false, '')"),
        "set standard_conforming_strings = off",
        "pragma 'query_only' = 0",
        "pragma main.\"query_only\" = false",
    };
    setReadOnly(true);
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        {
            Lease lease = Pool::checkout(cs);
            Statement(lease.connection()).execute(form);
            Statement st(lease.connection());
            EXPECT_FALSE(st.execute("insert into state (name, abbrv) values ('Idaho', 'ID')"));
            EXPECT_EQ(st.error().message, kReadOnlyRefusal);
        }
        Lease next = Pool::checkout(cs);  // the same connection, given back to the pool
        Statement st(next.connection());
        EXPECT_FALSE(st.execute("update state set name = 'Nevada'"));
        EXPECT_EQ(st.error().message, kReadOnlyRefusal);
    }
    Pool::closeIdle(cs);
    setReadOnly(false);
    EXPECT_EQ(db.rows("select name from state"), (testsupport::Rows{{"Utah"}}));
}

// A refused statement leaves no file behind: SQLite makes the file of
// VACUUM INTO, or of a database attached, before anything is written.
TEST_P(ReadOnlyDesk, ARefusedStatementLeavesNoFileBehind) {
    TestDatabase db = fresh();
    const std::string made = testsupport::tempDir() + "/made.db";
    setReadOnly(true);
    Lease lease = Pool::checkout(db.readOnlyConnectStr());
    for (const std::string& sql : {"VACUUM INTO " + quote(made), "vacuum main into " + quote(made),
                                   "attach database " + quote(made) + " as made"}) {
        Statement st(lease.connection());
        EXPECT_FALSE(st.execute(sql)) << sql;
        EXPECT_FALSE(std::filesystem::exists(made)) << sql;
        std::filesystem::remove(made);
    }
}

TEST_P(ReadOnlyDesk, ItsUnitsReadTogetherWithoutHoldingTheWriterLock) {
    TestDatabase db = fresh();
    db.exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    setReadOnly(true);
    {
        UnitOfWork unit(db.readOnlyConnectStr());
        Statement st(unit.connection());
        ASSERT_TRUE(st.execute("select count(*) from state"));
        st.closeResult();
        // Another desk writes meanwhile: a read-only desk never keeps it waiting.
        EXPECT_TRUE(testsupport::anotherDeskWrites(db.connectStr()));
        EXPECT_TRUE(unit.commit());
    }
    // A lease taken read-only writes once the desk may write again (with a
    // login that may).
    Lease lease = Pool::checkout(db.connectStr());
    EXPECT_TRUE(lease.connection().readOnly());
    setReadOnly(false);
    EXPECT_FALSE(lease.connection().readOnly());
    lease.connection().execute("insert into state (name, abbrv) values ('Idaho', 'ID')");
    EXPECT_EQ(db.count("state"), 3);
}

KESTRANE_ON_EACH_DATABASE(ReadOnlyDesk);

// PostgreSQL: the read-only workstation's login refuses every change however
// the session was set, also with the statement check out of the way (the
// connection here is a writing desk's, which checks nothing).
TEST(ReadOnlyLogin, TheServerRefusesEveryChangeWhateverTheSessionSays) {
    if (!TestDatabase::postgresReaderAvailable()) GTEST_SKIP() << "no PostgreSQL cluster with a read-only login";
    TestDatabase db = TestDatabase::fresh(kdb::Dialect::PostgreSQL);
    db.exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    const auto before = testsupport::everyRow(db);
    Lease lease = Pool::checkout(db.readOnlyConnectStr());
    Connection& c = lease.connection();
    ASSERT_FALSE(c.readOnly());
    c.execute("DO 'BEGIN EXECUTE ''SET default_transaction_'' || ''read_only = off''; END'");
    for (const char* write :
         {"insert into state (name, abbrv) values ('Idaho', 'ID')", "update state set name = 'x'", "delete from state",
          "truncate city", "drop table city", "create table t (a int)", "select nextval('state_stateid_seq')",
          "alter table state add column x int", "set role kestrane", "create schema s"}) {
        Statement st(c);
        EXPECT_FALSE(st.execute(write)) << write;
    }
    EXPECT_EQ(testsupport::everyRow(db), before);
}

// A desk started read-only on a login that may write says in the diagnostic
// log that the server will not hold the mode; on the reader's login it says
// nothing of the kind.
TEST(ReadOnlyLogin, ADeskOnALoginThatMayWriteSaysSoInTheLog) {
    if (!TestDatabase::postgresReaderAvailable()) GTEST_SKIP() << "no PostgreSQL cluster with a read-only login";
    TestDatabase db = TestDatabase::fresh(kdb::Dialect::PostgreSQL);
    const std::string warning = "the server will not hold the read-only mode";
    setReadOnly(true);
    Pool::checkout(db.readOnlyConnectStr());
    EXPECT_EQ(fileBytes(plat::diag::path()).find(warning), std::string::npos);
    Pool::checkout(db.connectStr());
    const std::string log = fileBytes(plat::diag::path());
    EXPECT_NE(log.find(warning), std::string::npos) << log;
    EXPECT_NE(log.find("Username=" + std::string(std::getenv("KESTRANE_PG_USER"))), std::string::npos) << log;
}

TEST(ReadOnlyDeskSchema, AnOlderDatabaseIsRefusedAndLeftAsItIs) {
    const std::string path = testsupport::tempDir() + "/older.db";
    {
        TestDatabase made = TestDatabase::fresh();
        made.exec("update schema_version set version = " + std::to_string(kdb::latestVersion() - 1));
        Pool::closeIdle(made.connectStr());
        std::filesystem::copy_file(made.path(), path);
    }
    const std::string before = fileBytes(path);
    const std::string cs = "Driver=SQLite3;Database=" + path + ";";
    setReadOnly(true);
    const std::string refusal = refusalOf([&] { Pool::checkout(cs); });
    EXPECT_NE(refusal.find("is at version " + std::to_string(kdb::latestVersion() - 1)), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("This workstation is read-only and does not bring it up to date"), std::string::npos)
        << refusal;
    Pool::closeIdle(cs);
    EXPECT_TRUE(fileBytes(path) == before) << "the database file changed";
}
