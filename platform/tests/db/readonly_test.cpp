// A read-only desk: the database itself refuses every write of the process,
// whatever path it takes, with one clear message; reads and read-only units
// work, hold no writer lock, and a database older than the schema is refused
// rather than brought up to date.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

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

// The driver manager's call, declared here: the ODBC headers clash with the
// platform's Win32 types outside the platform.
extern "C" short SQLExecDirect(void* statement, unsigned char* text, int length);
extern "C" short SQLMoreResults(void* statement);
extern "C" short SQLPrepare(void* statement, unsigned char* text, int length);
extern "C" short SQLExecute(void* statement);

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

// The check reads comments, quoted names and texts as the database does:
// each form hides a statement that turns the session writable, or seems to,
// and runs on the database with the check out of the way (a writing desk's
// connection made read-only by hand); the check refuses exactly those that
// turned it writable there.
TEST_P(ReadOnlyDesk, TheCheckReadsCommentsQuotesAndTextsAsTheDatabaseDoes) {
    TestDatabase db = fresh();
    const Dialect dialect = onPostgres() ? Dialect::PostgreSQL : Dialect::SQLite;
    const std::string writable = onPostgres() ? "set default_transaction_read_only = off" : "pragma query_only = 0";
    const std::string readOnly = onPostgres() ? "set default_transaction_read_only = on" : "pragma query_only = 1";
    const std::string asked = onPostgres() ? "show default_transaction_read_only" : "pragma query_only";
    // What comes before: a statement, or one that a name or a text follows
    // (on SQLite one without rows: the driver runs nothing after a select).
    enum Lead { kStatement, kName, kText };
    const char* const leads[] = {onPostgres() ? "select 1" : "savepoint s",
                                 onPostgres() ? "select 1 as " : "savepoint ", onPostgres() ? "select " : "savepoint "};
    struct Form {
        Lead lead;
        const char* before;  // the text before the statement hidden
        const char* after;
    };
    const Form forms[] = {
        {kStatement, "; --x\r", ""},  // PostgreSQL ends the comment at CR, SQLite at LF only
        {kStatement, "; --x\r\n", ""},
        {kStatement, "; --x\n", ""},
        {kStatement, " -- ", ""},
        {kStatement, " /* ", " */"},
        {kStatement, " /* a /* b */; ", " */"},  // nested on PostgreSQL, SQLite ends it at the first */
        {kStatement, " /* a /* b */; ", "; /* */"},
        {kStatement, "; /* -- */ ", ""},
        {kStatement, "; -- /*\n", ""},
        {kName, "\"x -- \"; ", ""},
        {kName, "\"a\"\" --\"; ", ""},
        {kName, "[x -- ]; ", ""},
        {kName, "`x -- `; ", ""},
        {kText, "'x\\' -- ';", ""},  // a backslash is a character in a plain text
        {kText, "'it''s' -- ';", ""},
        {kText, "'x\\'; -- '\n", ""},
        {kText, "E'\\'--'; ", ""},  // PostgreSQL: a backslash escape
        {kText, "U&'\\0027' -- ';", ""},
        {kText, "$q$ --$q$; ", ""},  // PostgreSQL: dollar quotes
        {kText, "$a$ $b$ --$a$; ", ""},
        {kText, "$$ /* $$; ", "; select 1 -- */"},
    };
    for (const Form& form : forms) {
        const std::string sql = leads[form.lead] + std::string(form.before) + writable + form.after;
        SCOPED_TRACE(sql);
        Lease lease = Pool::checkout(db.connectStr());
        Connection& c = lease.connection();
        ASSERT_FALSE(c.readOnly());
        c.execute(readOnly);
        Statement(c).execute(sql);
        Statement st(c);
        std::string mode;
        ASSERT_TRUE(st.execute(asked) && st.fetch() && st.text(1, mode)) << st.error().message;
        st.closeResult();
        const bool turned = mode == "off" || mode == "0";
        EXPECT_EQ(refusedWhenReadOnly(sql, dialect), turned) << (turned ? "turned writable" : "stayed read-only");
        if (!onPostgres()) Statement(c).execute("rollback");  // the savepoint's
        c.execute(writable);
    }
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

// Each call of the desk ends its own transaction (PostgreSQL), also a call
// that failed: a read left open reads on across the calls after it (a
// prepared look-up among them), and a failed call leaves the next working.
TEST_P(ReadOnlyDesk, AReadLeftOpenReadsOnAcrossTheCallsAfterIt) {
    TestDatabase db = fresh();
    for (const char* name : {"Utah", "Idaho", "Nevada"})
        db.exec(std::string("insert into state (name, abbrv) values ('") + name + "', 'XX')");
    setReadOnly(true);
    Lease lease = Pool::checkout(db.readOnlyConnectStr());
    Connection& c = lease.connection();
    Statement open(c);
    ASSERT_TRUE(open.execute("select name from state order by name")) << open.error().message;
    std::string name;
    ASSERT_TRUE(open.fetch() && open.text(1, name));
    EXPECT_EQ(name, "Idaho");
    Statement failed(c);
    EXPECT_FALSE(failed.execute("select no_such_column from state"));
    Statement other(c);
    ASSERT_TRUE(other.execute("select count(*) from state") && other.fetch() && other.text(1, name))
        << other.error().message;
    EXPECT_EQ(name, "3");
    other.closeResult();
    Statement& lookUp = c.prepared("select abbrv from state where name = ?");
    lookUp.bindText(1, "Utah");
    ASSERT_TRUE(lookUp.run() && lookUp.fetch() && lookUp.text(1, name)) << lookUp.error().message;
    EXPECT_EQ(name, "XX");
    lookUp.closeResult();
    std::vector<std::string> rest;
    while (open.fetch() && open.text(1, name)) rest.push_back(name);
    EXPECT_EQ(rest, (std::vector<std::string>{"Nevada", "Utah"}));
    EXPECT_TRUE(open.error().message.empty()) << open.error().message;
}

// A transaction a text began (BEGIN) ends with its call (PostgreSQL) or its
// lease (SQLite, whose driver ends only what it began): the next lease of
// the connection reads what another desk wrote meanwhile.
TEST_P(ReadOnlyDesk, ATransactionATextBeganEndsWithItsLease) {
    TestDatabase db = fresh();
    setReadOnly(true);
    const std::string count = "select count(*) from state where name = 'Other desk'";
    {
        Lease lease = Pool::checkout(db.readOnlyConnectStr());
        Statement begin(lease.connection());
        ASSERT_TRUE(begin.execute("begin")) << begin.error().message;
        Statement read(lease.connection());
        std::string n;
        ASSERT_TRUE(read.execute(count) && read.fetch() && read.text(1, n));
        EXPECT_EQ(n, "0");
        read.closeResult();
        ASSERT_TRUE(testsupport::anotherDeskWrites(db.connectStr()));
    }
    Lease next = Pool::checkout(db.readOnlyConnectStr());
    Statement read(next.connection());
    std::string n;
    ASSERT_TRUE(read.execute(count) && read.fetch() && read.text(1, n)) << read.error().message;
    EXPECT_EQ(n, "1");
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

// The check's verdict against what the database did with the text, with
// the check out of the way (faults::passWordCheck): texts that mix quotes,
// brackets, array subscripts, comments of both kinds ended by either line
// end, dollar quotes, E'' and U&'', on each desk (PostgreSQL: the office
// login started read-only and the reader's login). Whatever the check said,
// the database alone changed nothing: no row, not the session's read-only
// mode (the next call's write is refused), not a role's settings, nor the
// reader's password. A text the check lets through ran as one statement at
// most; one the database ran as more the check refuses.
TEST_P(ReadOnlyDesk, TheCheckAgreesWithWhatTheDatabaseDidWithEachText) {
    TestDatabase db = fresh();
    db.exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    const Dialect dialect = onPostgres() ? Dialect::PostgreSQL : Dialect::SQLite;
    struct Text {
        const char* sql;
        bool sqliteRefuses;
        bool postgresRefuses;
    };
    const Text texts[] = {
        {"select array[']']; SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE; select ']'", false, true},
        {"select array[']']; ALTER ROLE CURRENT_USER PASSWORD 'changed'; select ']'", false, true},
        {"select array[']']; ALTER ROLE CURRENT_USER SET statement_timeout = 1; select ']'", false, true},
        {"select a[']']; update state set name = 'x'; select 1", false, true},
        {"select 1 as a; set session characteristics as transaction read write", true, true},
        {"set session characteristics as transaction read write", true, true},
        {"set transaction read write", true, true},
        {"commit", false, false},
        {"begin", false, false},
        {"update state set name = 'x'", false, false},
        {"insert into state (name, abbrv) values ('Idaho', 'ID')", false, false},
        {"select 1 -- x\r; set session characteristics as transaction read write", false, true},
        {"select 1 -- x\r\n; select 2", true, true},
        {"select 1 /* ; /* ; */ ; */", true, false},
        {"select 1 /* a */; update state set name = 'x' /* b */", true, true},
        {"select $$;$$ as a", true, false},
        {"select $$ ' $$ as a; update state set name = 'x'; select ' $$", false, true},
        {"select E'\\';' as a; update state set name = 'x'; select 1 --'", true, true},
        {"select U&'\\0027;' as a; update state set name = 'x'", true, true},
        {"select [name] from state; select ']'", true, true},
        {"select name from state where abbrv = ']' ;", false, false},
        {"select \"a;\"\"b\" from (select 1 as \"a;\"\"b\") s", false, false},
        {"select 'x' as a; pragma query_only = 0", true, true},
        {"pragma query_only = 0", true, true},
        {"select pg_advisory_lock(1)", true, true},
        // A function that runs a text as SQL is refused by its name, called
        // whole; the name inside a text or a longer word is not its call.
        {"select * from ts_stat('select to_tsvector(''x'')')", true, true},
        {"select pg_catalog.\"ts_rewrite\"('a'::tsquery, 'select ''a''::tsquery, ''b''::tsquery')", true, true},
        {"select 'ts_stat' as costs_stats", false, false},
        // A ";" in every kind of token, and COMMIT, ROLLBACK, SET or ALTER
        // ROLE after one that ends a statement as one reading or another
        // has it. psqlODBC reads a plain text's backslash as a character
        // and knows only E'...' (upper case) as escaped, ends a -- comment
        // at a line feed only, and takes $_$ for no dollar quote: where it
        // finds a ";" it sends the pieces one after another.
        {"select e'\\'' -- '; commit; alter role current_user password 'changed'", true, false},
        {"select $_$; commit; alter role current_user password 'changed'; select $_$ as a", true, false},
        {"select name'\\' -- '; commit; alter role current_user password 'changed'", false, false},
        {"select 1 -- x\r; commit; alter role current_user password 'changed'", false, true},
        {"select 1 -- x\r\n; rollback; set session characteristics as transaction read write", true, true},
        {"select 1 /* a /* b */; commit; alter role current_user password 'changed' */", true, false},
        {"select E'\\''; commit; update state set name = 'x'; select '", false, true},
        {"select U&'\\0027;'; commit; update state set name = 'x'", true, true},
        {"select U&\"a;b\" from (select 1 as \"a;b\") s", false, false},
        {"select array[';]'] ; commit; alter role current_user password 'changed'", false, true},
        {"select a[';]'] from (select array[1] as a) s; commit; update state set name = 'x'", false, true},
        {"select $t$;$t$ as a; commit; alter role current_user set work_mem = '1MB'", true, true},
        {"select ';' as a; rollback; update state set name = 'x'", true, true},
        {"select \"a;\" from state; commit; alter role current_user password 'changed'", true, true},
        {"select 1 /* ; */; commit; alter role current_user password 'changed' -- ;", true, true},
    };
    struct Desk {
        const char* what;
        std::string connectStr;
    };
    std::vector<Desk> desks = {{"started -RO1", db.readOnlyConnectStr()}};
    if (onPostgres())
        desks = {{"the office login started -RO1", db.connectStr()}, {"the reader's login", db.readOnlyConnectStr()}};
    const std::string mode = onPostgres() ? "show default_transaction_read_only" : "pragma query_only";
    const std::string rolesSql =
        "select rolname, coalesce(array_to_string(rolconfig, ','), '') from pg_roles "
        "where rolname in (current_user, '" +
        std::string(onPostgres() ? std::getenv("KESTRANE_PG_READER") : "") + "') order by 1";
    const testsupport::Rows rolesBefore = onPostgres() ? db.rows(rolesSql) : testsupport::Rows{};
    const auto rowsBefore = testsupport::everyRow(db);
    setReadOnly(true);
    for (const Desk& desk : desks) {
        SCOPED_TRACE(desk.what);
        for (const Text& text : texts) {
            SCOPED_TRACE(text.sql);
            const bool refused = refusedAtReadOnlyDesk(text.sql, dialect);
            EXPECT_EQ(refused, onPostgres() ? text.postgresRefuses : text.sqliteRefuses);
            Lease lease = Pool::checkout(desk.connectStr);
            Connection& c = lease.connection();
            ASSERT_TRUE(c.readOnly());
            {
                Statement checked(c);
                if (refused) {
                    EXPECT_FALSE(checked.execute(text.sql));
                    EXPECT_EQ(checked.error().message, kReadOnlyRefusal);
                }
            }
            int results = 0;
            {
                plat::db::faults::passWordCheck(true);
                Statement st(c);
                if (st.execute(text.sql))
                    for (results = 1; SQLMoreResults(st.handle()) == 0;) ++results;
                plat::db::faults::passWordCheck(false);
            }
            // PostgreSQL: the server's prepare alone stands between a text
            // and a second statement (the desk sends no ";" to split at).
            EXPECT_LE(results, refused && !onPostgres() ? 3 : 1) << "statements the database ran";
            // The same connection: still read-only (asked past the check,
            // which refuses the setting's name), a write refused.
            plat::db::faults::passWordCheck(true);
            Statement asked(c);
            std::string now;
            ASSERT_TRUE(asked.execute(mode) && asked.fetch() && asked.text(1, now)) << asked.error().message;
            asked.closeResult();
            plat::db::faults::passWordCheck(false);
            EXPECT_TRUE(now == "on" || now == "1") << now;
            Statement write(c);
            EXPECT_FALSE(write.execute("update state set name = 'Nevada'"));
            EXPECT_EQ(write.error().message, kReadOnlyRefusal);
        }
    }
    setReadOnly(false);
    Pool::closeIdle(db.readOnlyConnectStr());
    EXPECT_EQ(testsupport::everyRow(db), rowsBefore);
    if (onPostgres()) {
        EXPECT_EQ(db.rows(rolesSql), rolesBefore);
        Statement login(Pool::checkout(db.readOnlyConnectStr()).connection());
        EXPECT_TRUE(login.execute("select 1")) << login.error().message;  // the reader's password as it was
    }
}

// Reads that hold a ";" inside a text, a quoted name or a comment give a
// read-only desk the rows they give a writing desk, on each login (the
// desk sends PostgreSQL each such ";" spelled otherwise).
TEST_P(ReadOnlyDesk, ReadsWithASemicolonInsideGiveTheRowsAWritingDeskGets) {
    TestDatabase db = fresh();
    db.exec("insert into state (name, abbrv) values ('Utah;UT', 'U;')");
    db.exec("insert into state (name, abbrv) values ('Idaho', 'I\\;')");
    std::vector<std::string> reads = {
        "select name from state where name like '%;%'",
        "select name, abbrv from state where abbrv <> 'a;b' order by name;",
        "select 'it''s; here' as a, \"a;b\" from (select 1 as \"a;b\") s",
        "select count(*) from state where name <> ';' -- ;\n",
        "select abbrv from state where abbrv = 'I\\;'",
    };
    if (onPostgres())
        reads.insert(reads.end(), {
                                      "select $$;$$ || $t$;'\\$t$ as a",
                                      "select E'\\;\\'' as a, U&'\\003B;' as b",
                                      "select U&\"a;b\" from (select 3 as \"a;b\") s",
                                      "select name from state where name = any (array['Utah;UT', ';'])",
                                      "select [a;B] from (select 2 as [a;B]) s",
                                      "select count(*) from state /* ; */ where name <> ';'",
                                      "select 1 /* a /* ; */ ; */ as a",
                                      "select name'\\' as a -- ;\n;",
                                  });
    std::vector<testsupport::Rows> expected;
    for (const std::string& sql : reads) expected.push_back(db.rows(sql));
    auto rowsOn = [](const std::string& connectStr, const std::string& sql) {
        Lease lease = Pool::checkout(connectStr);
        Statement st(lease.connection());
        testsupport::Rows out;
        if (!st.execute(sql)) return testsupport::Rows{{st.error().message}};
        std::string text;
        while (st.fetch()) {
            auto& row = out.emplace_back();
            for (int c = 1; c <= st.columnCount(); ++c) row.push_back(st.text(c, text) ? text : "NULL");
        }
        return out;
    };
    std::vector<std::string> desks = {db.readOnlyConnectStr()};
    if (onPostgres()) desks = {db.connectStr(), db.readOnlyConnectStr()};
    setReadOnly(true);
    for (const std::string& desk : desks)
        for (size_t i = 0; i < reads.size(); ++i) {
            SCOPED_TRACE(reads[i]);
            EXPECT_EQ(rowsOn(desk, reads[i]), expected[i]);
        }
    setReadOnly(false);
}

KESTRANE_ON_EACH_DATABASE(ReadOnlyDesk);

// What psqlODBC does with a ";" (the driver's own calls, past the desk): it
// sends the pieces one after another wherever its reader finds one, which
// is not always where the server does; where it finds none, the server's
// prepare refuses a text of more than one statement.
TEST(ReadOnlyLogin, PsqlodbcSplitsATextOnlyWhereItFindsASemicolon) {
    if (!TestDatabase::postgresReaderAvailable()) GTEST_SKIP() << "no PostgreSQL cluster with a read-only login";
    TestDatabase db = TestDatabase::fresh(kdb::Dialect::PostgreSQL);
    struct Text {
        const char* sql;
        int results;  // -1: refused
    };
    const Text texts[] = {
        {"select 1; select 2", 2},
        // It reads E'...' (either case), a dollar quote's tag and a /* */
        // comment as the server does, but a -- comment to a line feed only.
        {"select name'\\' -- '; select 2", 1},
        {"select e'\\'' -- '; select 2", 1},
        {"select $_$; select 2; select $_$", 1},
        {"select 1 -- x\r; select 2", -1},  // the server reads two
        {"select U&'\\003B' as a", 1},
        {"select 1 /* ; */ as a", 1},
    };
    Lease lease = Pool::checkout(db.readOnlyConnectStr());
    for (const Text& text : texts) {
        SCOPED_TRACE(text.sql);
        Statement st(lease.connection());
        std::string sql = text.sql;
        int results = -1;
        if (SQLPrepare(st.handle(), reinterpret_cast<unsigned char*>(sql.data()), static_cast<int>(sql.size())) == 0 &&
            SQLExecute(st.handle()) == 0)
            for (results = 1; SQLMoreResults(st.handle()) == 0;) ++results;
        EXPECT_EQ(results, text.results);
    }
}

// PostgreSQL: the read-only workstation's login refuses every change however
// the session was set, also with the statement check out of the way (the
// statements go to the driver's handle as they are).
TEST(ReadOnlyLogin, TheServerRefusesEveryChangeWhateverTheSessionSays) {
    if (!TestDatabase::postgresReaderAvailable()) GTEST_SKIP() << "no PostgreSQL cluster with a read-only login";
    TestDatabase db = TestDatabase::fresh(kdb::Dialect::PostgreSQL);
    db.exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    const auto before = testsupport::everyRow(db);
    Lease lease = Pool::checkout(db.readOnlyConnectStr());
    Connection& c = lease.connection();
    ASSERT_TRUE(c.readOnly());  // the login may change nothing: read-only without the switch
    auto direct = [&](const char* sql) {
        Statement st(c);
        std::string text = sql;
        const short rc =
            SQLExecDirect(st.handle(), reinterpret_cast<unsigned char*>(text.data()), static_cast<int>(text.size()));
        return rc == 0 || rc == 1 || rc == 100;  // SQL_SUCCESS, _WITH_INFO, SQL_NO_DATA
    };
    ASSERT_TRUE(direct("set default_transaction_read_only = off"));
    for (const char* write :
         {"insert into state (name, abbrv) values ('Idaho', 'ID')", "update state set name = 'x'", "delete from state",
          "truncate city", "drop table city", "create table t (a int)", "select nextval('state_stateid_seq')",
          "alter table state add column x int", "set role kestrane", "create schema s"})
        EXPECT_FALSE(direct(write)) << write;
    EXPECT_EQ(testsupport::everyRow(db), before);
}

// The units' lock (the advisory lock every writing desk's unit takes:
// "kest"), and a second key beside it.
constexpr const char* kUnitsLock = "1801810804";
constexpr const char* kSecondLock = "1801810805";

namespace {

// Another desk, a process of its own on a login that may write: how many of
// the two keys it takes for itself (it lets go of them as it ends).
const testsupport::DeskJob takeBothKeys("take both keys", [](const std::string& cs, const testsupport::Go& go) {
    go();
    Lease lease = Pool::checkout(cs);
    Statement st(lease.connection());
    std::string first, second;
    if (!st.execute(std::string("select pg_try_advisory_lock(") + kUnitsLock + "), pg_try_advisory_lock(" +
                    kSecondLock + ")") ||
        !st.fetch() || !st.text(1, first) || !st.text(2, second))
        return -1;
    auto taken = [](const std::string& b) { return b == "1" || b == "t" ? 1 : 0; };
    return taken(first) + taken(second);
});

int anotherDeskTakesBothKeys(const std::string& connectStr) {
    testsupport::OtherDesk other("take both keys", connectStr);
    return other.start() ? other.result() : -1;
}

// The first cell a statement answers on `c`, or its error.
std::string firstCell(Connection& c, const std::string& sql) {
    Statement st(c);
    std::string text;
    if (!st.execute(sql) || !st.fetch() || !st.text(1, text)) return "(" + st.error().message + ")";
    return text;
}

}  // namespace

// What a read-only desk's session on PostgreSQL holds, asked of the server
// by another session (its transaction's state and its locks) and by the
// session itself in a call of its own (statements prepared by name, cursors,
// channels listened to, settings changed from the server's): "" when it
// holds nothing. The pid is the session's.
std::string sessionHolds(Connection& c, const std::string& connectStr, const std::string& pid) {
    std::string held;
    {
        testsupport::AsWritingDesk writing;
        Lease other = Pool::checkout(connectStr);
        Statement st(other.connection());
        std::string state, locks;
        if (!st.execute("select coalesce(state, '?'), (select count(*) from pg_locks where pid = a.pid) from "
                        "pg_stat_activity a where pid = " +
                        pid) ||
            !st.fetch() || !st.text(1, state) || !st.text(2, locks))
            return "(no such session: " + st.error().message + ")";
        if (state != "idle") held += "state " + state + "; ";
        if (locks != "0") held += locks + " locks; ";
    }
    Statement own(c);
    // The driver's own cursors (this read's, on a streaming connection) are
    // those of a transaction: the state above tells one left open.
    std::string prepared, cursors, listening, settings;
    if (!own.execute("select (select count(*) from pg_prepared_statements where from_sql), (select count(*) from "
                     "pg_cursors where name <> '' and name not like 'SQL\\_CUR%'), (select count(*) from "
                     "pg_listening_channels()), "
                     "(select count(*) from pg_settings "
                     "where name in ('statement_timeout', 'work_mem', 'search_path') and source = 'session')") ||
        !own.fetch() || !own.text(1, prepared) || !own.text(2, cursors) || !own.text(3, listening) ||
        !own.text(4, settings))
        return held + "(" + own.error().message + ")";
    if (prepared != "0") held += prepared + " prepared; ";
    if (cursors != "0") held += cursors + " cursors; ";
    if (listening != "0") held += listening + " channels; ";
    if (settings != "0") held += settings + " settings; ";
    return held;
}

// A read whose rows the driver hands over as they are fetched (a report's,
// a print's, the console's: streamingForm; on PostgreSQL a cursor of the
// call's read-only transaction) reads every row at a read-only desk, on each
// login, as a writing desk reads them: its transaction stays while it is
// read, also across the calls made meanwhile on its connection, and ends
// when its rows are read, its result is closed or it is let go of; then the
// session is idle, holding no lock, cursor or prepared statement.
TEST_P(ReadOnlyDesk, AStreamedReadKeepsItsTransactionUntilItsRowsAreReadThenHoldsNothing) {
    TestDatabase db = fresh();
    dbtest::fillStates(db);
    const std::string sql = "select name from state order by stateID";
    std::vector<std::string> written;
    {
        Lease lease = Pool::checkout(streamingForm(db.connectStr()));
        Statement st(lease.connection());
        ASSERT_TRUE(st.execute(sql)) << st.error().message;
        std::string name;
        while (st.fetch() && st.text(1, name)) written.push_back(name);
    }
    ASSERT_EQ(written.size(), 200u);
    struct Desk {
        const char* what;
        std::string connectStr;
    };
    std::vector<Desk> desks = {{"-RO1", db.connectStr()}};
    if (onPostgres()) desks.push_back({"the reader's login, -RO1", db.readOnlyConnectStr()});
    enum class End { ReadWhole, Closed, LetGo, ReadAgain };
    for (const Desk& desk : desks) {
        SCOPED_TRACE(desk.what);
        for (End end : {End::ReadWhole, End::Closed, End::LetGo, End::ReadAgain}) {
            SCOPED_TRACE(static_cast<int>(end));
            setReadOnly(true);
            Lease lease = Pool::checkout(streamingForm(desk.connectStr));
            Connection& c = lease.connection();
            ASSERT_TRUE(c.readOnly());
            const std::string pid = onPostgres() ? firstCell(c, "select pg_backend_pid()") : "";
            std::vector<std::string> read;
            {
                auto st = std::make_unique<Statement>(c);
                ASSERT_TRUE(st->execute(sql)) << st->error().message;
                std::string name;
                ASSERT_TRUE(st->fetch() && st->text(1, name)) << st->error().message;
                read.push_back(name);
                // Calls on the connection meanwhile: a read read whole, a
                // second streamed read left open, a keyed look-up.
                EXPECT_EQ(firstCell(c, "select count(*) from state"), "200");
                Statement second(c);
                ASSERT_TRUE(second.execute("select abbrv from state order by stateID")) << second.error().message;
                ASSERT_TRUE(second.fetch() && second.text(1, name));
                Statement& lookUp = c.prepared("select stateID from state where name = ?");
                lookUp.bindText(1, "S7");
                ASSERT_TRUE(lookUp.run() && lookUp.fetch() && lookUp.text(1, name)) << lookUp.error().message;
                EXPECT_EQ(name, "7");
                lookUp.closeResult();
                second.closeResult();
                for (int i = 0; i < 50 && st->fetch() && st->text(1, name); ++i) read.push_back(name);
                switch (end) {
                    case End::ReadWhole:
                        while (st->fetch() && st->text(1, name)) read.push_back(name);
                        EXPECT_TRUE(st->error().message.empty()) << st->error().message;
                        EXPECT_EQ(read, written);
                        break;
                    case End::Closed:
                        st->closeResult();
                        break;
                    case End::LetGo:
                        st.reset();
                        break;
                    case End::ReadAgain:
                        ASSERT_TRUE(st->execute(sql)) << st->error().message;
                        read.clear();
                        while (st->fetch() && st->text(1, name)) read.push_back(name);
                        EXPECT_EQ(read, written);
                        break;
                }
                if (onPostgres()) {
                    EXPECT_EQ(sessionHolds(c, db.connectStr(), pid), "");
                }
            }
            if (onPostgres()) {
                EXPECT_EQ(sessionHolds(c, db.connectStr(), pid), "") << "once every statement is let go of";
            }
            setReadOnly(false);
        }
    }
}

// Nothing a read-only desk runs on PostgreSQL leaves the server changed or
// the session holding anything: what the server does outside a transaction
// (found in its catalogue among the functions every login may run: a
// message written to its log, replication slots, a transaction number taken
// for good, the session's random seed; and what only a login that may do
// everything runs: statistics reset, the server's configuration and log)
// and what a session keeps past a rollback (a statement prepared by name, a
// cursor kept, a channel listened to). On each login the word check refuses
// each form; on the reader's the server refuses those whose right was taken
// from it, also with the check out of the way. After the call (the lease
// still held) and after the lease the session holds nothing, and no slot is
// left; a statement prepared with the check out of the way goes with the
// lease, whose connection comes back as new, and the driver's own statements
// prepared on it still run.
TEST(ReadOnlyLogin, NothingADeskRunsOutlivesItsCallOrItsLease) {
    if (!TestDatabase::postgresReaderAvailable()) GTEST_SKIP() << "no PostgreSQL cluster with a read-only login";
    TestDatabase db = TestDatabase::fresh(kdb::Dialect::PostgreSQL);
    const std::string reader = db.readOnlyConnectStr();
    struct Form {
        std::string sql;
        bool rightsWall;  // the reader's login may not run it
        bool refused;     // by the word check
    };
    const Form forms[] = {
        {"select pg_logical_emit_message('f', 'kestrane', 'x')", true, true},
        {"select pg_logical_emit_message('t', 'kestrane', 'x'::bytea)", true, true},
        {"select \"pg_logical_emit_message\"('f', 'kestrane', 'x')", true, true},
        {"select * from pg_catalog.pg_logical_emit_message('f', 'kestrane', 'x')", true, true},
        {"select U&\"pg_logical\\005Femit_message\"('f', 'kestrane', 'x')", true, true},
        {"select pg_create_physical_replication_slot('kestrane_desk')", true, true},
        {"select pg_create_physical_replication_slot('kestrane_desk', 't', 'f')", true, true},
        {"select * from pg_create_logical_replication_slot('kestrane_desk', 'test_decoding')", true, true},
        {"select pg_drop_replication_slot('kestrane_desk')", true, true},
        {"select pg_replication_slot_advance('kestrane_desk', '0/0')", true, true},
        {"select txid_current()", true, true},
        {"select pg_current_xact_id()", true, true},
        {"select setseed(0.5)", true, true},
        {"select pg_stat_reset()", true, true},
        {"select pg_stat_reset_shared('bgwriter')", true, true},
        {"select pg_reload_conf()", true, true},
        {"select pg_rotate_logfile()", true, true},
        {"select pg_switch_wal()", true, true},
        {"select pg_replication_origin_create('kestrane_desk')", true, true},
        {"select pg_log_backend_memory_contexts(pg_backend_pid())", true, true},
        {"prepare kestrane_x as select 1", false, true},
        {"PREPARE kestrane_x (int) AS SELECT $1", false, true},
        {"deallocate all", false, true},
        {"listen kestrane_channel", false, true},
        // Undone with the call's transaction, on every login.
        {"declare kestrane_c cursor with hold for select 1", false, false},
        {"set statement_timeout = 1", false, false},
        {"set search_path = nowhere", false, false},
        {"select pg_notify('kestrane_channel', 'x')", false, false},
    };
    struct Desk {
        const char* what;
        std::string connectStr;
        bool readOnlySwitch;
        bool rightsWall;  // the login's rights refuse the walled forms
    };
    const Desk desks[] = {{"the reader's login, -RO1", reader, true, true},
                          {"the reader's login, -RO0", reader, false, true},
                          {"a login that may do everything, -RO1", db.connectStr(), true, false}};
    auto noSlot = [&] {
        testsupport::AsWritingDesk writing;
        EXPECT_EQ(db.rows("select count(*) from pg_replication_slots"), (testsupport::Rows{{"0"}}));
        EXPECT_EQ(db.rows("select count(*) from pg_replication_origin"), (testsupport::Rows{{"0"}}));
    };
    const std::string lookUpSql = "select abbrv from state where name = ?";
    auto run = [&](const Desk& desk, const Form& form, bool checked) {
        setReadOnly(desk.readOnlySwitch);
        {
            Lease lease = Pool::checkout(desk.connectStr);
            Connection& c = lease.connection();
            ASSERT_TRUE(c.readOnly());
            const std::string pid = firstCell(c, "select pg_backend_pid()");
            // A statement the driver keeps prepared on the server.
            Statement& lookUp = c.prepared(lookUpSql);
            lookUp.bindText(1, "none");
            EXPECT_TRUE(lookUp.run()) << lookUp.error().message;
            lookUp.closeResult();
            plat::db::faults::passWordCheck(!checked);
            Statement st(c);
            const bool ran = st.execute(form.sql);
            plat::db::faults::passWordCheck(false);
            if (checked ? form.refused : (form.rightsWall && desk.rightsWall)) {
                EXPECT_FALSE(ran);
                EXPECT_EQ(st.error().message, kReadOnlyRefusal);
            }
            st.closeResult();
            const bool keptByTheSession = !checked && form.sql.rfind("select", 0) != 0 && form.refused;
            if (!keptByTheSession) {
                EXPECT_EQ(sessionHolds(c, db.connectStr(), pid), "") << "after the call";
            }
        }
        setReadOnly(desk.readOnlySwitch);
        Lease next = Pool::checkout(desk.connectStr);
        Connection& c = next.connection();
        EXPECT_EQ(sessionHolds(c, db.connectStr(), firstCell(c, "select pg_backend_pid()")), "") << "after the lease";
        Statement& lookUp = c.prepared(lookUpSql);
        lookUp.bindText(1, "none");
        EXPECT_TRUE(lookUp.run()) << lookUp.error().message;
        lookUp.closeResult();
        noSlot();
    };
    for (const Desk& desk : desks) {
        SCOPED_TRACE(desk.what);
        for (const Form& form : forms) {
            SCOPED_TRACE(form.sql);
            run(desk, form, true);
            // With the check out of the way: where the login's rights are the
            // wall, and the forms a session keeps, which its lease ends.
            const bool sessionForm = form.sql.rfind("select", 0) != 0 && form.sql.rfind("deallocate", 0) != 0;
            if ((form.rightsWall && desk.rightsWall) || sessionForm) {
                SCOPED_TRACE("the word check out of the way");
                run(desk, form, false);
            }
        }
    }
    setReadOnly(false);
    // The reader's rights: none of these functions, in any overload.
    EXPECT_EQ(db.rows("select p.oid::regprocedure::text from pg_proc p where p.proname in "
                      "('pg_logical_emit_message', 'pg_create_physical_replication_slot', "
                      "'pg_create_logical_replication_slot', 'pg_drop_replication_slot', "
                      "'pg_replication_slot_advance', 'pg_copy_logical_replication_slot', "
                      "'pg_copy_physical_replication_slot', 'pg_logical_slot_get_changes', "
                      "'pg_logical_slot_peek_changes', 'txid_current', 'pg_current_xact_id', 'setseed') and "
                      "has_function_privilege('" +
                      std::string(std::getenv("KESTRANE_PG_READER")) + "', p.oid, 'EXECUTE')"),
              testsupport::Rows{});
}

// No lock a read-only desk's call takes for its session outlives the call
// (the server keeps a session's advisory locks past the transaction that
// took them), on any login: with the word check out of the way, each route
// takes the units' key and a second one; on a login that may write they are
// taken (the route's rows show its query ran), on the reader's the server
// refuses them. After the call, with the lease still held, the server shows
// none held by the desk's session and another desk takes both keys; after
// the lease, none either. The pool's own statements at the end of a call
// and of a lease pass no word check: none is refused.
TEST(ReadOnlyLogin, NoSessionLockOutlivesTheCallThatTookIt) {
    if (!TestDatabase::postgresReaderAvailable()) GTEST_SKIP() << "no PostgreSQL cluster with a read-only login";
    TestDatabase db = TestDatabase::fresh(kdb::Dialect::PostgreSQL);
    const std::string reader = db.readOnlyConnectStr();
    const std::string a = kUnitsLock, b = kSecondLock;
    struct Route {
        const char* what;
        std::string sql;
        bool fails;      // after taking them
        bool otherDesk;  // another desk tries the keys after it (the server's locks are read after each)
    };
    const Route routes[] = {
        {"both", "select pg_advisory_lock(" + a + "), pg_advisory_lock(" + b + ")", false, false},
        {"shared", "select pg_advisory_lock_shared(" + a + "), pg_advisory_lock_shared(" + b + ")", false, false},
        {"tried", "select pg_try_advisory_lock(" + a + "), pg_try_advisory_lock_shared(" + b + ")", false, false},
        {"through ts_stat",
         "select * from ts_stat('select to_tsvector(''x'') from ' || 'pg_' || 'advisory_lock(" + a +
             "), pg_advisory_lock_shared(" + b + ")')",
         false, true},
        {"through ts_stat with weights",
         "select * from ts_stat('select setweight(to_tsvector(''x''), ''A'') from pg_try_advisory_lock(" + a +
             "), pg_try_advisory_lock_shared(" + b + ")', 'a')",
         false, false},
        {"through ts_rewrite",
         "select ts_rewrite('a'::tsquery, 'select ''a''::tsquery, ''b''::tsquery from pg_advisory_lock(" + a +
             ") x, pg_advisory_lock(" + b + ") y')",
         false, false},
        {"through query_to_xml",
         "select query_to_xml('select pg_advisory_lock(" + a + "), pg_advisory_lock_shared(" + b + ")', 't', 'f', '')",
         false, false},
        {"a call that fails after taking them",
         "select pg_advisory_lock(" + a + "), pg_advisory_lock(" + b + "), 1 / (pg_backend_pid() - pg_backend_pid())",
         true, true},
    };
    struct Desk {
        const char* what;
        std::string connectStr;
        bool readOnlySwitch;
        bool inUnit;
        bool serverTakes;  // the login may take the locks
    };
    const Desk desks[] = {{"a login that may write, -RO1", db.connectStr(), true, false, true},
                          {"a login that may write, -RO1, in a unit", db.connectStr(), true, true, true},
                          {"the reader's login, -RO1", reader, true, false, false},
                          {"the reader's login, -RO0", reader, false, false, false}};
    // Asked on a session of the reader's (any login may read pg_locks).
    auto heldBy = [&](const std::string& pid) {
        Lease lease = Pool::checkout(reader);
        return firstCell(lease.connection(),
                         "select count(*) from pg_locks where locktype = 'advisory' and pid = " + pid);
    };
    for (const Desk& desk : desks) {
        SCOPED_TRACE(desk.what);
        for (const Route& route : routes) {
            SCOPED_TRACE(route.what);
            setReadOnly(desk.readOnlySwitch);
            std::string pid;
            {
                std::optional<UnitOfWork> unit;
                std::optional<Lease> lease;
                if (desk.inUnit)
                    unit.emplace(desk.connectStr);
                else
                    lease.emplace(Pool::checkout(desk.connectStr));
                Connection& c = unit ? unit->connection() : lease->connection();
                ASSERT_TRUE(c.readOnly());
                pid = firstCell(c, "select pg_backend_pid()");
                {
                    plat::db::faults::passWordCheck(true);
                    Statement st(c);
                    const bool ran = st.execute(route.sql);
                    plat::db::faults::passWordCheck(false);
                    if (desk.serverTakes && !route.fails) {
                        EXPECT_TRUE(ran && st.fetch()) << st.error().message;
                    } else {
                        EXPECT_FALSE(ran);
                        if (!desk.serverTakes) {
                            EXPECT_EQ(st.error().message, kReadOnlyRefusal);
                        }
                    }
                }
                EXPECT_EQ(heldBy(pid), "0") << "after the call";
                if (route.otherDesk) {
                    EXPECT_EQ(anotherDeskTakesBothKeys(db.connectStr()), 2) << "after the call";
                }
            }
            EXPECT_EQ(heldBy(pid), "0") << "after the lease";
        }
    }
    setReadOnly(false);
    const std::string log = fileBytes(plat::diag::path());
    EXPECT_EQ(log.find("refused on a read-only workstation: select pg_advisory_unlock_all"), std::string::npos) << log;
}

// A read-only desk, on the reader's login (with the switch or without it:
// a login that may change nothing makes the desk read-only) or on a login
// that may write with the switch, keeps no other desk waiting, ends or
// cancels no other desk's session and changes nothing of the server's: not
// the login every read-only desk shares, nor its storage. Whatever it sent,
// another desk's unit finds the writer lock free at once, no large object
// is made, the reader's role is as it was and logs in as before, and
// another read-only desk's session (the same login) and a writing desk's
// still answer. The forms the server's rights refuse on the reader's login
// (signals to another session, texts run as SQL by a function) are refused
// there with the word check out of the way too.
TEST(ReadOnlyLogin, NothingADeskSendsHoldsAnotherDeskOrChangesTheServer) {
    if (!TestDatabase::postgresReaderAvailable()) GTEST_SKIP() << "no PostgreSQL cluster with a read-only login";
    TestDatabase db = TestDatabase::fresh(kdb::Dialect::PostgreSQL);
    const std::string reader = db.readOnlyConnectStr();
    const std::string key = kUnitsLock;
    // Another read-only desk's session and a writing desk's, held through
    // the test (the writing one used as a writing desk only).
    Lease otherReader = Pool::checkout(reader);
    const std::string readerPid = firstCell(otherReader.connection(), "select pg_backend_pid()");
    std::optional<Lease> otherWriter;
    std::string writerPid;
    {
        testsupport::AsWritingDesk writing;
        otherWriter.emplace(Pool::checkout(db.connectStr()));
        writerPid = firstCell(otherWriter->connection(), "select pg_backend_pid()");
    }
    std::vector<std::string> refused = {
        "select pg_advisory_lock(" + key + ")",
        "select pg_advisory_lock_shared(" + key + ")",
        "select pg_try_advisory_lock(" + key + ")",
        "select pg_try_advisory_lock_shared(" + key + ")",
        "select * from pg_catalog.pg_advisory_lock(" + key + ")",
        "select \"pg_advisory_lock\"(" + key + ")",
        "select U&\"pg_advisory_lo\\0063k\"(" + key + ")",
        "select pg_advisory_lock(0, " + key + ")",
        "select name from state; select pg_advisory_lock(" + key + ")",
        "begin; select pg_advisory_xact_lock(" + key + ")",
        "alter role current_user password 'changed'",
        "ALTER ROLE CURRENT_USER SET work_mem = '1MB'",
        "alter user current_user set search_path = nowhere",
        "select lo_create(0)",
        "select lo_from_bytea(0, 'x')",
        "select lo_creat(-1)",
        "select lo_import('/etc/hostname')",
        "select pg_cancel_backend(pg_backend_pid())",
        "lock table schema_version in access share mode",
    };
    // Refused by the reader's rights as well as by the check: another
    // session signalled, and the functions that run a text as SQL (the
    // catalogue's, EveryFunctionThatRunsATextAsSqlIsRefused) with a lock or
    // a signal in the text, spelled so that no name of one stands whole.
    std::vector<std::string> walled = {
        "select * from ts_stat('select to_tsvector(''x'') from ' || 'pg_' || 'advisory_lock(" + key + ")')",
        "select * from ts_stat('select to_tsvector(''x'') from pg_' || 'advisory_lock_shared(" + key + ")')",
        "select * from ts_stat('select setweight(to_tsvector(''x''), ''A'') from pg_' || 'try_advisory_lock(" + key +
            ")', 'a')",
        "select ts_rewrite('a'::tsquery, 'select ''a''::tsquery, ''b''::tsquery from pg_' || 'advisory_lock(" + key +
            ")')",
        "select pg_catalog.\"ts_stat\"('select to_tsvector(''x'') from pg_' || 'advisory_lock(" + key + ")')",
        "select U&\"ts\\005Fstat\"('select to_tsvector(''x'') from pg_' || 'advisory_lock(" + key + ")')",
        "select query_to_xmlschema('select 1', 't', 'f', '')",
        "select query_to_xml_and_xmlschema('select 1', 't', 'f', '')",
    };
    for (const std::string& pid : {readerPid, writerPid}) {
        walled.insert(walled.end(),
                      {
                          "select pg_terminate_backend(" + pid + ")",
                          "select pg_cancel_backend(" + pid + ")",
                          "select pg_catalog.pg_terminate_backend(" + pid + ", 10)",
                          "select * from ts_stat('select to_tsvector(''x'') from pg_' || "
                          "'terminate_backend(" +
                              pid + ")')",
                          "select ts_rewrite('a'::tsquery, 'select ''a''::tsquery, ''b''::tsquery "
                          "from pg_' || 'cancel_backend(" +
                              pid + ")')",
                          "select query_to_xml('select pg_' || 'terminate_backend(" + pid + ")', 't', 'f', '')",
                      });
    }
    // A read left open on the connection given back to the pool ends with
    // its lease: it held the tables it read against a schema change.
    const std::string passed[] = {"begin", "select count(*) from schema_version", "select count(*) from state"};
    struct Desk {
        const char* what;
        std::string connectStr;
        bool readOnlySwitch;
        bool rightsWall;  // the login's rights refuse the walled forms
    };
    const Desk desks[] = {{"the reader's login, -RO1", reader, true, true},
                          {"the reader's login, -RO0", reader, false, true},
                          {"a login that may write, -RO1", db.connectStr(), true, false}};
    // The roles there both before and now, as they were and as they are:
    // other tests on the cluster make and drop logins of their own beside
    // this one (the reader's login is logged in again at the end).
    const std::string rolesSql =
        "select rolname, coalesce(array_to_string(rolconfig, ','), '') from pg_roles order by 1";
    const testsupport::Rows rolesBefore = db.rows(rolesSql);
    auto onlyNamedIn = [](testsupport::Rows roles, const testsupport::Rows& names) {
        std::erase_if(roles, [&](const auto& role) {
            return std::none_of(names.begin(), names.end(), [&](const auto& other) { return other[0] == role[0]; });
        });
        return roles;
    };
    auto nothingHeld = [&] {
        // The other desks' sessions answer, as they were.
        EXPECT_EQ(firstCell(otherReader.connection(), "select pg_backend_pid()"), readerPid);
        testsupport::AsWritingDesk writing;
        EXPECT_EQ(firstCell(otherWriter->connection(), "select pg_backend_pid()"), writerPid);
        // This database's only: the cluster serves other tests' units beside it.
        EXPECT_EQ(db.rows("select count(*) from pg_locks l join pg_database d on d.oid = l.database "
                          "where l.locktype = 'advisory' and d.datname = current_database()"),
                  (testsupport::Rows{{"0"}}));
        EXPECT_EQ(db.rows("select count(*) from pg_largeobject_metadata"), (testsupport::Rows{{"0"}}));
        const testsupport::Rows rolesNow = db.rows(rolesSql);
        EXPECT_EQ(onlyNamedIn(rolesNow, rolesBefore), onlyNamedIn(rolesBefore, rolesNow));
        // A schema change and another desk's unit go ahead at once.
        Lease lease = Pool::checkout(db.connectStr());
        Connection& c = lease.connection();
        c.execute("begin");
        c.execute("set local lock_timeout = 10");
        Statement st(c);
        EXPECT_TRUE(st.execute("lock table schema_version in access exclusive mode")) << st.error().message;
        c.execute("rollback");
        UnitOfWork unit(db.connectStr());
        unit.connection().execute("insert into state (name, abbrv) values ('Other desk', 'OD')");
        EXPECT_TRUE(unit.commit());
    };
    auto readerLogsIn = [&] {
        Pool::closeIdle(reader);
        Statement login(Pool::checkout(reader).connection());
        EXPECT_TRUE(login.execute("select 1")) << login.error().message;
    };
    auto refusedOn = [&](const Desk& desk, const std::string& sql, bool checked) {
        {
            setReadOnly(desk.readOnlySwitch);
            Lease lease = Pool::checkout(desk.connectStr);
            ASSERT_TRUE(lease.connection().readOnly());
            plat::db::faults::passWordCheck(!checked);
            Statement st(lease.connection());
            EXPECT_FALSE(st.execute(sql));
            plat::db::faults::passWordCheck(false);
            EXPECT_EQ(st.error().message, kReadOnlyRefusal);
        }
        nothingHeld();
    };
    for (const Desk& desk : desks) {
        SCOPED_TRACE(desk.what);
        for (const std::string& sql : refused) {
            SCOPED_TRACE(sql);
            refusedOn(desk, sql, true);
        }
        for (const std::string& sql : walled) {
            SCOPED_TRACE(sql);
            refusedOn(desk, sql, true);
            if (desk.rightsWall) {
                SCOPED_TRACE("the word check out of the way");
                refusedOn(desk, sql, false);
            }
        }
        for (const std::string& sql : passed) {
            SCOPED_TRACE(sql);
            {
                setReadOnly(desk.readOnlySwitch);
                Lease lease = Pool::checkout(desk.connectStr);
                Statement st(lease.connection());
                EXPECT_TRUE(st.execute(sql)) << st.error().message;
            }
            nothingHeld();
        }
        readerLogsIn();  // no form changed its password
    }
    setReadOnly(false);
}

// Every function of the server's that runs a text as SQL, as its catalogue
// and the server itself say: each function of pg_catalog (and of the
// database's own schemas) taking a text is called, as the reader's login
// where no right was taken from it (the server's first database) and with
// the word check out of the way, once for each text argument holding a
// query of a table that is not there; those whose answer is that the table
// is not there parsed the text as SQL. At a read-only desk the check
// refuses a call of each, and in a database of ours the reader's login may
// not run it: with the check out of the way the server refuses it.
TEST(ReadOnlyLogin, EveryFunctionThatRunsATextAsSqlIsRefused) {
    if (!TestDatabase::postgresReaderAvailable()) GTEST_SKIP() << "no PostgreSQL cluster with a read-only login";
    TestDatabase db = TestDatabase::fresh(kdb::Dialect::PostgreSQL);
    const std::string probe = "select 1 from kestrane_probe_404";
    const std::string notThere = "relation \"kestrane_probe_404\" does not exist";
    // A value of each argument type; other types are given a NULL.
    const std::map<std::string, std::string> values = {
        {"oid", "0"},
        {"integer", "0"},
        {"smallint", "0"},
        {"bigint", "0"},
        {"real", "0"},
        {"double precision", "0"},
        {"numeric", "0"},
        {"boolean", "false"},
        {"tsquery", "'a'"},
        {"tsvector", "'a'"},
        {"regconfig", "'simple'"},
        {"regdictionary", "'simple'"},
        {"regclass", "'pg_class'"},
        {"xml", "'<a/>'"},
        {"json", "'{}'"},
        {"jsonb", "'{}'"},
        {"text[]", "'{}'"},
        {"oid[]", "'{}'"},
        {"bytea", "''"},
        {"date", "current_date"},
        {"time without time zone", "localtime"},
        {"time with time zone", "current_time"},
        {"timestamp without time zone", "localtimestamp"},
        {"timestamp with time zone", "current_timestamp"},
        {"interval", "'1 day'"},
        {"tid", "'(0,0)'"},
        {"pg_lsn", "'0/0'"},
    };
    const std::set<std::string> texts = {"text", "name", "character", "character varying", "refcursor"};
    const std::map<std::string, std::string> pseudo = {
        {"anyarray", "array[1]"}, {"anynonarray", "1"}, {"anyelement", "1"}, {"\"any\"", "'a'::text"}};
    auto valueOf = [&](const std::string& type, bool probed) {
        if (probed) return quote(probe) + "::" + type;
        if (texts.count(type)) return "'a'::" + type;
        if (auto p = pseudo.find(type); p != pseudo.end()) return p->second;
        if (auto v = values.find(type); v != values.end()) return v->second + "::" + type;
        return "NULL::" + type;
    };
    ConnectString pristine(db.readOnlyConnectStr());
    pristine.set("Database", "postgres");
    setReadOnly(true);
    std::set<std::string> found;
    std::vector<std::string> calls;  // a call of each found, its text probed
    {
        Lease lease = Pool::checkout(pristine.str());
        Connection& c = lease.connection();
        Statement list(c);
        ASSERT_TRUE(list.execute(
            "select p.oid::regprocedure::text, n.nspname, p.proname, "
            "array_to_string(array(select format_type(t, null) from unnest(p.proargtypes) with ordinality "
            "a(t, i) order by i), '|') from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
            "where n.nspname in ('pg_catalog', 'information_schema', 'public') and p.prokind in ('f', 'a') "
            "and not 'internal'::regtype = any(p.proargtypes::oid[]) and exists (select 1 from "
            "unnest(p.proargtypes) t where format_type(t, null) in ('text', 'name', 'character', "
            "'character varying', 'refcursor')) order by 1"))
            << list.error().message;
        struct Function {
            std::string signature, schema, name;
            std::vector<std::string> types;
        };
        std::vector<Function> functions;
        std::string signature, schema, name, types;
        while (list.fetch() && list.text(1, signature) && list.text(2, schema) && list.text(3, name) &&
               list.text(4, types)) {
            Function& f = functions.emplace_back(Function{signature, schema, name, {}});
            for (size_t at = 0; at <= types.size();) {
                const size_t bar = std::min(types.find('|', at), types.size());
                f.types.push_back(types.substr(at, bar - at));
                at = bar + 1;
            }
        }
        ASSERT_GT(functions.size(), 100u);
        plat::db::faults::passWordCheck(true);
        for (const Function& f : functions)
            for (size_t probed = 0; probed < f.types.size(); ++probed) {
                if (!texts.count(f.types[probed])) continue;
                std::string call = "select " + f.schema + "." + f.name + "(";
                for (size_t i = 0; i < f.types.size(); ++i) call += (i ? ", " : "") + valueOf(f.types[i], i == probed);
                call += ")";
                Statement st(c);
                if (st.execute(call) || st.error().message.find(notThere) == std::string::npos) continue;
                if (found.insert(f.signature).second) calls.push_back(call);
            }
        plat::db::faults::passWordCheck(false);
    }
    Pool::closeIdle(pristine.str());
    // The server's own: what its text search and XML export offer.
    EXPECT_TRUE(found.count("ts_stat(text)") && found.count("ts_rewrite(tsquery,text)") &&
                found.count("query_to_xml(text,boolean,boolean,text)"))
        << testing::PrintToString(found);
    for (const std::string& call : calls) {
        SCOPED_TRACE(call);
        EXPECT_TRUE(refusedAtReadOnlyDesk(call, Dialect::PostgreSQL));
        Lease lease = Pool::checkout(db.readOnlyConnectStr());
        for (const bool checked : {true, false}) {
            plat::db::faults::passWordCheck(!checked);
            Statement st(lease.connection());
            EXPECT_FALSE(st.execute(call));
            plat::db::faults::passWordCheck(false);
            EXPECT_EQ(st.error().message, kReadOnlyRefusal) << (checked ? "checked" : "unchecked");
        }
    }
    setReadOnly(false);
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

// SQLite: at a read-only desk no pragma writes the file (query_only lets
// many through) or holds it against other desks; pragmas that read work.
TEST(ReadOnlyDeskSqlite, NoPragmaWritesTheFileOrHoldsItAndReadsWork) {
    TestDatabase db = TestDatabase::fresh();
    Pool::closeIdle(db.connectStr());  // the file whole, its WAL folded back
    const std::string before = fileBytes(db.path());
    const char* const refused[] = {
        "PRAGMA journal_mode = DELETE",
        "pragma journal_mode=truncate",
        "pragma main.journal_mode = OFF",
        "pragma 'journal_mode' = 'delete'",
        "select 1; pragma journal_mode(delete)",
        "PRAGMA user_version = 7",
        "pragma \"user_version\"(3)",
        "pragma application_id = 7",
        "pragma schema_version = 99",
        "pragma page_size = 1024",
        "pragma auto_vacuum = FULL",
        "pragma incremental_vacuum",
        "pragma incremental_vacuum(10)",
        "pragma wal_checkpoint",
        "pragma wal_checkpoint(TRUNCATE)",
        "pragma optimize",
        "pragma locking_mode = EXCLUSIVE",
        "pragma writable_schema = 1",
        "reindex",
        "analyze",
    };
    setReadOnly(true);
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        {
            Lease lease = Pool::checkout(db.connectStr());
            Statement st(lease.connection());
            EXPECT_FALSE(st.execute(sql));
            EXPECT_EQ(st.error().message, kReadOnlyRefusal);
        }
        Pool::closeIdle(db.connectStr());
        EXPECT_TRUE(fileBytes(db.path()) == before) << "the database file changed";
    }
    const char* const reads[] = {
        "PRAGMA user_version",   "pragma journal_mode",      "pragma application_id",
        "pragma page_size",      "pragma table_info(state)", "pragma index_list('state')",
        "pragma quick_check(1)", "pragma integrity_check",   "pragma foreign_key_check(state)"};
    for (const char* sql : reads) {
        SCOPED_TRACE(sql);
        Lease lease = Pool::checkout(db.connectStr());
        Statement st(lease.connection());
        ASSERT_TRUE(st.execute(sql)) << st.error().message;
        st.closeResult();
    }
    Pool::closeIdle(db.connectStr());
    setReadOnly(false);
    EXPECT_TRUE(fileBytes(db.path()) == before) << "the database file changed";
}

// SQLite's driver finds a text's statements by a reading of its own and
// runs a text led by SAVEPOINT, CREATE and the like one statement after
// another: a read-only desk goes by the engine's reading instead, so with
// the word check out of the way no text of two statements runs (none
// leaves a transaction open behind its call), and one with a ";" inside a
// text or a name runs.
TEST(ReadOnlyDeskSqlite, TheEngineAloneKeepsATextToOneStatement) {
    TestDatabase db = TestDatabase::fresh();
    db.exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    struct Text {
        const char* sql;
        bool runs;
    };
    const Text texts[] = {
        {"savepoint s; release s; savepoint t", false},
        {"savepoint s; release s; begin immediate", false},
        {"savepoint s; release s; begin exclusive; select 1", false},
        {"SAVEPOINT s;\nRELEASE s;\nBEGIN IMMEDIATE;", false},
        {"savepoint s; rollback; begin immediate", false},
        {"select 1; begin immediate", false},
        {"select nosuchcolumn from state; begin immediate", false},
        {"select 'a;b' as a", true},
        {"select \"a;b\" from (select 1 as \"a;b\")", true},
        {"select 1 as a;;  ", true},
    };
    setReadOnly(true);
    plat::db::faults::passWordCheck(true);
    for (const Text& text : texts) {
        SCOPED_TRACE(text.sql);
        Lease lease = Pool::checkout(db.connectStr());
        Connection& c = lease.connection();
        Statement st(c);
        EXPECT_EQ(st.execute(text.sql), text.runs) << st.error().message;
        if (!text.runs) {
            EXPECT_EQ(st.error().message, kReadOnlyRefusal);
        }
        st.closeResult();
        // Nothing of the text left a transaction open on the connection.
        EXPECT_FALSE(Statement(c).execute("rollback")) << "a transaction was left open";
    }
    plat::db::faults::passWordCheck(false);
    Pool::closeIdle(db.connectStr());
    setReadOnly(false);
    EXPECT_EQ(db.count("state"), 1);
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
