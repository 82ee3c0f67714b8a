// The database on PostgreSQL: a fresh database from the schema, texts in
// Windows-1252, and the Access functions as SQL functions giving the answers
// of the SQLite extension. Runs against a throw-away cluster
// (scripts/pg-cluster start <dir>, then source <dir>/env); skipped when
// KESTRANE_PG_PORT is not set.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "access_cases.h"
#include "kdb/postgres.h"
#include "kdb/schema.h"
#include "platform/diaglog.h"
#include "testsupport/testhome.h"

namespace {

using access_cases::Case;
using Cell = std::optional<std::string>;
using Rows = std::vector<std::vector<Cell>>;

kdb::PostgresServer server() {
    const char* port = std::getenv("KESTRANE_PG_PORT");
    const char* user = std::getenv("KESTRANE_PG_USER");
    return {std::string("host=127.0.0.1 port=") + (port ? port : "") + " user=" + (user ? user : "kestrane")};
}

std::string literal(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? "''" : std::string(1, c);
    return out + "'";
}

// A fresh database of its own for each test, dropped at the end.
class Postgres : public ::testing::Test {
protected:
    std::string name;
    PGconn* pg = nullptr;

    void SetUp() override {
        if (!std::getenv("KESTRANE_PG_PORT"))
            GTEST_SKIP() << "no PostgreSQL cluster: scripts/pg-cluster start <dir> and source <dir>/env";
        name = "kt_" + std::to_string(getpid());
        std::string error;
        ASSERT_TRUE(kdb::createFreshPostgres(server(), name, &error)) << error;
        std::string conninfo = server().conninfo;
        const char* keys[] = {"dbname", "dbname", "client_encoding", nullptr};
        const char* values[] = {conninfo.c_str(), name.c_str(), "WIN1252", nullptr};
        pg = PQconnectdbParams(keys, values, 1);
        ASSERT_EQ(PQstatus(pg), CONNECTION_OK) << PQerrorMessage(pg);
    }
    void TearDown() override {
        if (pg) PQfinish(pg);
        if (!name.empty()) kdb::dropPostgres(server(), name);
    }

    // Every row of a statement's result, cells as text; NULL as nullopt.
    Rows rows(const std::string& sql) {
        PGresult* r = PQexec(pg, sql.c_str());
        Rows out;
        EXPECT_TRUE(PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK)
            << sql << "\n"
            << PQerrorMessage(pg);
        for (int i = 0; i < PQntuples(r); ++i) {
            out.emplace_back();
            for (int j = 0; j < PQnfields(r); ++j)
                out.back().push_back(PQgetisnull(r, i, j) ? Cell() : Cell(PQgetvalue(r, i, j)));
        }
        PQclear(r);
        return out;
    }
    void exec(const std::string& sql) { rows(sql); }
    Cell value(const std::string& sql) {
        Rows r = rows(sql);
        return r.empty() || r[0].empty() ? Cell() : r[0][0];
    }
    // Each expression, or whole statement, against its answer on SQLite.
    void check(const std::vector<Case>& cases) {
        for (const auto& c : cases) {
            std::string sql = access_cases::forDialect(kdb::Dialect::PostgreSQL, c.expr);
            Cell got = value(sql.rfind("select ", 0) == 0 ? sql : "select " + sql);
            if (!c.expected)
                EXPECT_FALSE(got.has_value()) << c.expr << " gave " << *got;
            else
                EXPECT_TRUE(got && access_cases::sameAnswer(*got, c.expected))
                    << c.expr << " gave " << got.value_or("NULL");
        }
    }
};

}  // namespace

TEST_F(Postgres, FreshDatabaseHasEveryTableWithItsColumnsInOrder) {
    for (const auto& table : kdb::tablesOf(kdb::steps())) {
        PGresult* r = PQexec(pg, ("select * from " + table.name).c_str());
        ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << table.name << ": " << PQerrorMessage(pg);
        ASSERT_EQ(PQnfields(r), static_cast<int>(table.columns.size())) << table.name;
        for (size_t i = 0; i < table.columns.size(); ++i)  // unquoted names fold to lower case
            EXPECT_STRCASEEQ(PQfname(r, static_cast<int>(i)), table.columns[i].name.c_str()) << table.name;
        PQclear(r);
    }
    EXPECT_EQ(value("select version from schema_version"), std::to_string(kdb::latestVersion()));
    EXPECT_EQ(value("select pg_encoding_to_char(encoding) from pg_database where datname = current_database()"),
              "WIN1252");

    std::string error;
    EXPECT_FALSE(kdb::createFreshPostgres(server(), name, &error));
    EXPECT_NE(error.find("already exists"), std::string::npos) << error;
    EXPECT_FALSE(kdb::createFreshPostgres(server(), "x; drop database postgres", &error));
    EXPECT_NE(error.find("letters, digits"), std::string::npos) << error;
}

// The login of read-only workstations: made when missing, it may read every
// table, also one a later schema step makes, and change nothing; a role that
// could still write after is refused with the reason.
TEST_F(Postgres, AReaderMayReadEveryTableAndChangeNothing) {
    const std::string reader = "kt_reader_" + std::to_string(getpid());
    std::string error;
    ASSERT_TRUE(kdb::grantReader(server(), name, reader, &error)) << error;
    ASSERT_TRUE(kdb::grantReader(server(), name, reader, &error)) << error;  // again: nothing new
    exec("create table later (a int)");
    const std::string may = "select has_table_privilege(" + literal(reader) + ", c.oid, ";
    EXPECT_EQ(value("select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace where "
                    "n.nspname = 'public' and c.relkind = 'r' and not has_table_privilege(" +
                    literal(reader) + ", c.oid, 'SELECT')"),
              Cell("0"));
    EXPECT_EQ(value(may + "'INSERT, UPDATE, DELETE, TRUNCATE') from pg_class c where c.relname = 'later'"), Cell("f"));
    EXPECT_EQ(value("select has_schema_privilege(" + literal(reader) + ", 'public', 'CREATE')"), Cell("f"));
    // Nor large objects made, nor a lock held for its session (the writers'
    // lock), nor another session ended or cancelled, nor a text run as SQL
    // by a function; the database's owner (the writing desks' login) keeps
    // the last two.
    const std::string owner =
        *value("select pg_get_userbyid(datdba) from pg_database where datname = " + literal(name));
    struct Function {
        const char* signature;
        bool ownerKeeps;
    };
    for (const Function& f : {Function{"lo_create(oid)", false},
                              {"lo_from_bytea(oid, bytea)", false},
                              {"lo_creat(integer)", false},
                              {"pg_advisory_lock(bigint)", false},
                              {"pg_advisory_lock_shared(bigint)", false},
                              {"pg_try_advisory_lock(bigint)", false},
                              {"pg_advisory_lock(integer, integer)", false},
                              {"pg_terminate_backend(integer, bigint)", true},
                              {"pg_cancel_backend(integer)", true},
                              {"ts_stat(text)", true},
                              {"ts_stat(text, text)", true},
                              {"ts_rewrite(tsquery, text)", true},
                              {"query_to_xml(text, boolean, boolean, text)", true},
                              {"query_to_xmlschema(text, boolean, boolean, text)", true},
                              {"query_to_xml_and_xmlschema(text, boolean, boolean, text)", true}}) {
        SCOPED_TRACE(f.signature);
        const std::string may = "select has_function_privilege(";
        const std::string what = ", 'pg_catalog." + std::string(f.signature) + "', 'EXECUTE')";
        EXPECT_EQ(value(may + literal(reader) + what), Cell("f"));
        EXPECT_EQ(value(may + "'public'" + what), Cell("f"));
        if (f.ownerKeeps) {
            EXPECT_EQ(value(may + literal(owner) + what), Cell("t"));
        }
    }

    exec("grant insert on state to " + reader);
    EXPECT_FALSE(kdb::grantReader(server(), name, reader, &error));
    EXPECT_NE(error.find("may still change the database"), std::string::npos) << error;
    // The writing login (the cluster's superuser) is never a reader.
    EXPECT_FALSE(kdb::grantReader(server(), name, std::getenv("KESTRANE_PG_USER"), &error));
    EXPECT_FALSE(kdb::grantReader(server(), name, "reader; drop table state", &error));
    EXPECT_NE(error.find("A role name is"), std::string::npos) << error;
    exec("drop owned by " + reader);
    exec("drop role " + reader);
}

// A granting login that is no superuser may not take a right from every
// login (the server refuses its revoke, or only warns): the reader's rights
// are given all the same, and the diagnostic log names each function the
// reader may still run, for the read-only workstations' statement check
// alone refuses them then. A superuser granting a reader in a database of
// such a login takes them from everyone and gives its owner back those a
// writing desk may use.
TEST_F(Postgres, AGrantingLoginThatMayNotTakeARightSaysWhichTheReaderKeeps) {
    const std::string suffix = std::to_string(getpid());
    const std::string owner = "kt_owner_" + suffix, reader = "kt_reader_" + suffix, theirs = "kt_theirs_" + suffix;
    const std::string password = "pw" + suffix;
    exec("create role " + owner + " login createdb createrole password " + literal(password));
    // Its password beside the cluster's, in a password file of the test's own.
    const char* passFile = std::getenv("PGPASSFILE");
    ASSERT_TRUE(passFile);
    std::ifstream in(passFile);
    const std::string ours = testsupport::tempDir() + "/pgpass";
    {
        std::ofstream out(ours);
        out << in.rdbuf() << "127.0.0.1:" << std::getenv("KESTRANE_PG_PORT") << ":*:" << owner << ":" << password
            << "\n";
    }
    std::filesystem::permissions(ours, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    setenv("PGPASSFILE", ours.c_str(), 1);
    const kdb::PostgresServer asOwner{"host=127.0.0.1 port=" + std::string(std::getenv("KESTRANE_PG_PORT")) +
                                      " user=" + owner};
    std::string error;
    ASSERT_TRUE(kdb::createFreshPostgres(asOwner, theirs, &error, reader)) << error;
    std::ifstream logFile(plat::diag::path());
    const std::string log{std::istreambuf_iterator<char>(logFile), std::istreambuf_iterator<char>()};
    for (const char* function : {"pg_terminate_backend(integer,bigint)", "pg_cancel_backend(integer)", "ts_stat(text)",
                                 "ts_rewrite(tsquery,text)", "pg_advisory_lock(bigint)"})
        EXPECT_NE(log.find(function), std::string::npos) << function << "\n" << log;
    EXPECT_NE(log.find("the login " + reader + " may still run them"), std::string::npos) << log;
    // A superuser takes them in that database, and gives the owner back
    // what a writing desk may use.
    ASSERT_TRUE(kdb::grantReader(server(), theirs, reader, &error)) << error;
    PGconn* there = nullptr;
    {
        std::string conninfo = server().conninfo;
        const char* keys[] = {"dbname", "dbname", nullptr};
        const char* values[] = {conninfo.c_str(), theirs.c_str(), nullptr};
        there = PQconnectdbParams(keys, values, 1);
    }
    ASSERT_EQ(PQstatus(there), CONNECTION_OK) << PQerrorMessage(there);
    auto may = [&](const std::string& role, const char* function) {
        const std::string sql =
            "select has_function_privilege(" + literal(role) + ", 'pg_catalog." + function + "', 'EXECUTE')";
        PGresult* r = PQexec(there, sql.c_str());
        const std::string answer = PQresultStatus(r) == PGRES_TUPLES_OK ? PQgetvalue(r, 0, 0) : PQerrorMessage(there);
        PQclear(r);
        return answer;
    };
    for (const char* function :
         {"pg_terminate_backend(integer, bigint)", "ts_stat(text)", "pg_advisory_lock(bigint)"}) {
        SCOPED_TRACE(function);
        EXPECT_EQ(may(reader, function), "f");
        EXPECT_EQ(may("public", function), "f");
    }
    EXPECT_EQ(may(owner, "pg_terminate_backend(integer, bigint)"), "t");
    EXPECT_EQ(may(owner, "ts_stat(text)"), "t");
    EXPECT_EQ(may(owner, "pg_advisory_lock(bigint)"), "f");
    PQfinish(there);
    kdb::dropPostgres(server(), theirs);
    exec("drop role " + reader);
    exec("drop role " + owner);
}

TEST_F(Postgres, KindsKeepTheirStoredForms) {
    // Keys are numbered by the database; a bool left out is 0, never NULL; a
    // date-time reads back in the stored form; other columns take NULL and
    // the -1 "none" markers.
    exec(
        "insert into WaterLease (watertypeuserID, strt_dt, end_dt, updt_dt, certificate) values "
        "(7, '2026-01-01 00:00:00', '2026-12-31 23:59:59', '2026-01-07 09:00:00', 'C-1')");
    exec("insert into WaterLease (watertypeuserID, bValid) values (8, 1)");
    EXPECT_EQ(rows("select waterleaseID, bValid from WaterLease order by 1"), (Rows{{"1", "0"}, {"2", "1"}}));
    EXPECT_EQ(value("select end_dt from WaterLease where waterleaseID = 1"), "2026-12-31 23:59:59");
    EXPECT_EQ(value("select waterleaseID from WaterLease where end_dt = CDate( '12/31/26 23:59:59' )"), "1");
    EXPECT_EQ(value("select waterleaseID from WaterLease where strt_dt <= CDate( '01/07/26 00:00:00' ) "
                    "and end_dt >= CDate( '01/07/26 23:59:59' )"),
              "1");
    EXPECT_EQ(value("select userID from WaterLease where waterleaseID = 1"), Cell());
    exec("insert into WaterOrder (userID, waterleaseID, inventoryID) values (-1, -1, -1)");
    EXPECT_EQ(value("select userID || ' ' || waterleaseID from WaterOrder"), "-1 -1");
}

TEST_F(Postgres, TextsCompareWithoutCaseAndKeepEveryByte) {
    exec("insert into users (nameL, nameF) values ('smith', 'Ann'), ('Adams', 'bob'), ('SMITH', 'Cy')");
    EXPECT_EQ(rows("select nameF from users where nameL = 'Smith' order by nameF"), (Rows{{"Ann"}, {"Cy"}}));
    EXPECT_EQ(rows("select nameL from users order by nameL, nameF"), (Rows{{"Adams"}, {"smith"}, {"SMITH"}}));
    EXPECT_EQ(value("select count(*) from users where nameF in ('ANN', 'BOB')"), "2");
    EXPECT_EQ(value("select count(distinct nameL) from users"), "2");
    EXPECT_EQ(value("select count(*) from users where nameL like 'smi%'"), "2");

    // Windows-1252 end to end: every byte but NUL comes back as written,
    // 0x81 (no character in Windows-1252) and 0xFF (the line break of
    // certificate comments) too.
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    exec("insert into users (nameL, nameF) values (" + literal(all) + ", 'bytes')");
    EXPECT_EQ(value("select nameL from users where nameF = 'bytes'"), all);
    EXPECT_EQ(value("select length(nameL) from users where nameF = 'bytes'"), "255");
}

TEST_F(Postgres, AccessFunctionsGiveTheAnswersOfTheSqliteExtension) {
    check(access_cases::kCDate);
    check(access_cases::kInvalid);
    check(access_cases::kPartsNumbersTexts);
    check(access_cases::kFormat);
    check(access_cases::kOutOfRange);
    exec(access_cases::kLeaseRows);
    check(access_cases::kConditions);
    // Texts and numbers of the system's tables reach the functions as well as literals do.
    exec("insert into users (nameL, zip) values ('Ash', '05/03/07')");
    check({{"select Year( zip ) from users", "2007"}, {"select UCase( nameL ) from users", "ASH"}});
}

namespace {

// Inputs made at random (fixed seed) in the shapes the functions read: dates
// with all separators, one- to four-digit years, times with and without
// seconds and AM/PM, ISO forms, serials, times alone, and junk.
std::vector<std::string> dateTexts(int count) {
    std::mt19937 rng(20260107);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto digits = [&](int v, int width) {
        std::string s = std::to_string(v);
        return std::string(width > static_cast<int>(s.size()) ? width - s.size() : 0, '0') + s;
    };
    auto time = [&] {
        std::string t = digits(pick(0, 25), pick(1, 2)) + ":" + digits(pick(0, 61), pick(1, 2));
        if (pick(0, 1)) t += ":" + digits(pick(0, 61), 2) + (pick(0, 3) ? "" : ".25");
        const char* marks[] = {"", "", " AM", "PM", " pm", " A"};
        return t + marks[pick(0, 5)];
    };
    std::vector<std::string> out;
    const std::string junk = "0123456789/-.: APMTe+";
    for (int i = 0; i < count; ++i) {
        std::string s;
        int form = pick(0, 9);
        if (form <= 4) {
            const char* seps[] = {"/", "/", "-", ".", "/"};
            std::string sep = seps[pick(0, 4)], sep2 = pick(0, 19) ? sep : "-";
            int yd = pick(1, 4);
            s = digits(pick(0, 13), pick(1, 2)) + sep + digits(pick(0, 32), pick(1, 2)) + sep2 +
                digits(pick(0, yd == 1   ? 9
                               : yd == 2 ? 99
                               : yd == 3 ? 999
                                         : 2100),
                       yd);
            if (pick(0, 1)) s += std::string(pick(0, 4) ? " " : "  ") + time();
        } else if (form <= 6) {
            s = digits(pick(1890, 2100), 4) + "-" + digits(pick(0, 13), pick(1, 2)) + "-" +
                digits(pick(0, 32), pick(1, 3));
            int t = pick(0, 3);
            if (t == 1)
                s += " " + time();
            else if (t == 2)
                s += "T" + time();
        } else if (form == 7) {
            char b[40];
            std::snprintf(b, sizeof b, "%.*f", pick(0, 4),
                          std::uniform_real_distribution<double>(-700000, 3100000)(rng));
            s = b;
        } else if (form == 8) {
            s = time();
        } else {
            for (int n = pick(1, 14); n > 0; --n)
                s += junk[static_cast<size_t>(pick(0, static_cast<int>(junk.size()) - 1))];
        }
        const char* spaces[] = {"", " ", "\t", "\n", " \r"};
        if (!pick(0, 4)) s = spaces[pick(0, 4)] + s + spaces[pick(0, 4)];
        out.push_back(s);
    }
    return out;
}

// Doubles where rounding decides: exact and inexact halves, eighths, and
// values of every size.
std::vector<double> numbers(int count) {
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<double> out;
    for (int i = 0; i < count; ++i) {
        switch (pick(0, 3)) {
            case 0:
                out.push_back(pick(-400, 400) / 8.0);
                break;
            case 1:
                out.push_back((pick(-2000000, 2000000) + 0.5) / std::pow(10, pick(0, 4)));
                break;
            case 2:
                out.push_back(pick(-999, 999) * std::pow(10, pick(-9, 12)) / 7.0);
                break;
            default:
                out.push_back(pick(0, 1) ? 0.0 : pick(-5, 5) + 0.005);
                break;
        }
    }
    return out;
}

// The rows of a statement on SQLite, doubles written exactly.
Rows sqliteRows(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
    Rows out;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        out.emplace_back();
        for (int j = 0; j < sqlite3_column_count(st); ++j) {
            int type = sqlite3_column_type(st, j);
            if (type == SQLITE_NULL) {
                out.back().emplace_back();
            } else if (type == SQLITE_FLOAT) {
                char b[40];
                std::snprintf(b, sizeof b, "%.17g", sqlite3_column_double(st, j));
                out.back().emplace_back(b);
            } else {
                out.back().emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, j)));
            }
        }
    }
    sqlite3_finalize(st);
    return out;
}

}  // namespace

// Many generated inputs through both databases' functions, cell by cell.
TEST_F(Postgres, GeneratedInputsGiveTheSameAnswersOnBothDatabases) {
    sqlite3* lite = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &lite), SQLITE_OK);
    sqlite3_db_config(lite, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    ASSERT_EQ(sqlite3_load_extension(lite, KESTRANE_SQLEXT, nullptr, nullptr), SQLITE_OK);

    std::string texts = "insert into inputs (n, x) values ", values = "insert into numbers (n, v) values ";
    const auto inputs = dateTexts(1500);
    for (size_t i = 0; i < inputs.size(); ++i)
        texts += (i ? ", (" : "(") + std::to_string(i) + ", " + literal(inputs[i]) + ")";
    const auto doubles = numbers(800);
    for (size_t i = 0; i < doubles.size(); ++i) {
        char b[40];
        std::snprintf(b, sizeof b, "%.17g", doubles[i]);
        values += (i ? ", (" : "(") + std::to_string(i) + ", " + b + ")";
    }
    const std::string setup[] = {"create temp table inputs (n integer, x text)",
                                 "create temp table numbers (n integer, v double precision)", texts, values};
    for (const auto& sql : setup) {
        exec(sql);
        ASSERT_EQ(sqlite3_exec(lite, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(lite);
    }

    const char* queries[] = {
        "select x, CDate( x ), Year( x ), Second( x ), Weekday( x, 3 ), DatePart( 'ww', x ), DatePart( 'y', x ), "
        "DateAdd( 'm', 13, x ), DateAdd( 'h', -30, x ), DateAdd( 'yyyy', -1, x ), "
        "DateDiff( 'ww', x, '2026-01-07' ), DateDiff( 'h', x, '2026-01-07 09:00:00' ), DateDiff( 'q', '1/1/26', x ) "
        "from inputs order by n",
        "select x, Format( x ), Format( x, 'dddd, mmm d yyyy hh:nn:ss AM/PM' ), Format( x, 'y w q h:m:s a/p' ), "
        "Format( x, 'Medium Date' ), Format( x, '0.00' ), Int( x ), Fix( x ), Val( x ) from inputs order by n",
        "select v, Format( v ), Format( v, '0.00' ), Format( v, '#,##0.000' ), Format( v, '0' ), Format( v, '0.0%' ), "
        "Format( v, '#.##' ), Format( v, '000.0' ), Format( v, '$#,##0.00;($#,##0.00)' ), "
        "Format( v, '0.0;(0.0);\"zero\"' ), Format( v, '0.00000000000000000000' ), Format( v, 'Standard' ), "
        "Format( v, '\"x\"0.0\"y\"' ), Int( v ), Fix( v ), CDate( v ), Format( v, 'm/d/yyyy h:nn' ) "
        "from numbers order by n",
    };
    int mismatches = 0;
    for (const char* q : queries) {
        Rows a = sqliteRows(lite, access_cases::forDialect(kdb::Dialect::SQLite, q));
        Rows b = rows(access_cases::forDialect(kdb::Dialect::PostgreSQL, q));
        ASSERT_EQ(a.size(), b.size()) << q;
        for (size_t i = 0; i < a.size(); ++i)
            for (size_t j = 1; j < a[i].size() && j < b[i].size(); ++j) {
                bool same = a[i][j].has_value() == b[i][j].has_value() &&
                            (!a[i][j] || access_cases::sameAnswer(*a[i][j], *b[i][j]));
                if (!same && ++mismatches <= 25)
                    ADD_FAILURE() << "column " << j << " of [" << a[i][0].value_or("NULL") << "]: SQLite "
                                  << a[i][j].value_or("NULL") << ", PostgreSQL " << b[i][j].value_or("NULL") << "\n"
                                  << q;
            }
    }
    EXPECT_EQ(mismatches, 0);
    sqlite3_close(lite);
}

TEST(PostgresSetup, StatementsKeepTheirBodiesInPlainLiterals) {
    // Function bodies are '...' literals without backslashes or dollar
    // quotes, so every SQL tokenizer on the way (ours, the driver's) passes
    // them whole.
    const auto setup = kdb::postgresSetupSql();
    ASSERT_FALSE(setup.empty());
    EXPECT_EQ(setup.front(), "create extension if not exists citext");
    for (const auto& sql : setup) {
        EXPECT_EQ(sql.find('\\'), std::string::npos) << sql;
        EXPECT_EQ(sql.find("$$"), std::string::npos) << sql;
    }
    const auto first = kdb::stepSql(kdb::Dialect::PostgreSQL, kdb::steps().front());
    EXPECT_EQ(first.front(), setup.front());
}
