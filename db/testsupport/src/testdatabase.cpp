/*
 * Makes test databases by copying a prepared original, and runs SQL on them through the platform's
 * connection pool. The first request for a dialect prepares its original; later ones in the
 * process just copy it under a new number. The resulting object keeps the connect string under
 * which its queries check out a lease, and a database name if it has one to drop. Its destructor
 * closes the idle connections and then drops that database, while a SQLite file stays where it is.
 */
#include "testsupport/testdatabase.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "kdb/postgres.h"
#include "kdb/schema.h"
#include "platform/dbconnection.h"
#include "testsupport/testhome.h"

namespace testsupport {

namespace {

// A variable set to empty counts as unset, so KESTRANE_PG_PORT= gives no cluster and an empty
// KESTRANE_PG_USER falls back to kestrane.
std::string env(const char* name, const char* otherwise = "") {
    const char* v = std::getenv(name);
    return v && *v ? v : otherwise;
}

kdb::PostgresServer postgresServer() {
    return {"host=127.0.0.1 port=" + env("KESTRANE_PG_PORT") + " user=" + env("KESTRANE_PG_USER", "kestrane")};
}

// The cluster's login with read rights only (a read-only workstation's):
// every test database grants it them.
std::string postgresReader() { return env("KESTRANE_PG_READER"); }

// One connection to the cluster's maintenance database for the process's
// copies and drops.
kdb::PostgresAdmin& postgresAdmin() {
    // Built at first use from the environment as it is then; a port or user changed later does not
    // reach it.
    static kdb::PostgresAdmin admin(postgresServer());
    return admin;
}

// The cluster's original of a fresh database for this schema, made once (by
// whichever test gets there first) and copied for every test: applying the
// schema anew took most of a test's time on PostgreSQL.
const std::string& postgresOriginal() {
    // The name carries a hash of what the original is made from, so a changed schema or another
    // reader gets a new original instead of an outdated one on a cluster that lives on.
    static const std::string name = [] {
        std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the schema's text
        // The added semicolon makes the statement borders count: "ab", "c" is hashed as ab;c; and
        // "a", "bc" as a;bc;.
        for (const auto& sql : kdb::upgradeSql(kdb::Dialect::PostgreSQL, 0))
            for (unsigned char c : sql + ";") hash = (hash ^ c) * 1099511628211ull;
        // and the reader with the rights grantReader gives (their third form)
        for (unsigned char c : "reader 3 " + postgresReader()) hash = (hash ^ c) * 1099511628211ull;
        // Sixteen hex digits and the closing null.
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
        return "kt_fresh_" + std::string(text);
    }();
    return name;
}

// A fresh SQLite database made once per process, outside any test's folder,
// and copied for every test: a file copy costs a fraction of applying the
// schema anew.
const std::string& sqliteOriginal() {
    // If making the file throws, the static stays uninitialised and the next call tries again.
    static const std::string path = [] {
        std::filesystem::path dir = std::filesystem::path(tempDir()).parent_path() / "fresh-sqlite";
        std::filesystem::create_directories(dir);
        std::string file = (dir / "Corlith40.db").string();
        std::string error;
        if (!kdb::createFreshSqlite(file, &error)) throw std::runtime_error("fresh test database: " + error);
        return file;
    }();
    return path;
}

}  // namespace

namespace {
std::string postgresConnectStr(const std::string& name, const std::string& user) {
    return "Driver=PostgreSQL ANSI;Servername=127.0.0.1;Port=" + env("KESTRANE_PG_PORT") + ";Database=" + name +
           ";Username=" + user + ";";
}
}  // namespace

// Swaps the login in the connect string and keeps its other keys, so it serves a database from
// existing() as well.
std::string TestDatabase::readOnlyConnectStr() const {
    if (dialect_ != kdb::Dialect::PostgreSQL || !postgresReaderAvailable()) return connectStr_;
    plat::db::ConnectString cs(connectStr_);
    cs.set("Username", postgresReader());
    return cs.str();
}

bool TestDatabase::postgresReaderAvailable() { return postgresAvailable() && !postgresReader().empty(); }

bool TestDatabase::postgresAvailable() { return !env("KESTRANE_PG_PORT").empty(); }

TestDatabase TestDatabase::fresh(kdb::Dialect dialect) {
    // Counted across both dialects, so a SQLite database db-1 may be followed by kt_<pid>_2 on
    // PostgreSQL. The process id keeps test programs sharing one cluster apart.
    static int made = 0;
    ++made;
    std::string error;
    if (dialect == kdb::Dialect::PostgreSQL) {
        if (!postgresAvailable()) throw std::runtime_error("fresh test database: no PostgreSQL cluster given");
        const std::string name = "kt_" + std::to_string(getpid()) + "_" + std::to_string(made);
        static bool originalMade = false;
        if (!originalMade) {
            if (!kdb::ensureFreshPostgres(postgresServer(), postgresOriginal(), &error, postgresReader()))
                throw std::runtime_error("fresh test database: " + error);
            // Set after success alone, so a failed attempt is repeated by the next test.
            originalMade = true;
        }
        if (!postgresAdmin().copy(name, postgresOriginal(), &error))
            throw std::runtime_error("fresh test database: " + error);
        return TestDatabase(dialect, "", name, postgresConnectStr(name, env("KESTRANE_PG_USER", "kestrane")));
    }
    std::filesystem::path dir = std::filesystem::path(tempDir()) / ("db-" + std::to_string(made));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "Corlith40.db").string();
    std::error_code ec;
    if (!std::filesystem::copy_file(sqliteOriginal(), path, ec))
        throw std::runtime_error("fresh test database: cannot copy to " + path + ": " + ec.message());
    return TestDatabase(dialect, path, "", "Driver=SQLite3;Database=" + path + ";");
}

// A text that does not start with exactly this SQLite prefix is taken as PostgreSQL. The path is
// the rest less one closing semicolon, so no other key may follow it. The name stays empty, which
// keeps the destructor from dropping a database that belongs to another process.
TestDatabase TestDatabase::existing(const std::string& connectStr) {
    const std::string sqlite = "Driver=SQLite3;Database=";
    if (connectStr.rfind(sqlite, 0) == 0) {
        std::string path = connectStr.substr(sqlite.size());
        if (!path.empty() && path.back() == ';') path.pop_back();
        return TestDatabase(kdb::Dialect::SQLite, path, "", connectStr);
    }
    return TestDatabase(kdb::Dialect::PostgreSQL, "", "", connectStr);
}

TestDatabase::TestDatabase(kdb::Dialect dialect, std::string path, std::string name, std::string connectStr)
    : dialect_(dialect), path_(std::move(path)), name_(std::move(name)), connectStr_(std::move(connectStr)) {}

TestDatabase::TestDatabase(TestDatabase&& other) noexcept
    : dialect_(other.dialect_),
      path_(std::move(other.path_)),
      name_(std::move(other.name_)),
      connectStr_(std::move(other.connectStr_)) {
    // A moved-from string may still hold its text. Cleared, the old object's destructor does
    // nothing; otherwise it could drop the database its new owner is using.
    other.connectStr_.clear();
    other.name_.clear();
}

TestDatabase::~TestDatabase() {
    // Idle connections go first, because PostgreSQL by default refuses to drop a database that
    // still has sessions.
    if (!connectStr_.empty()) plat::db::Pool::closeIdle(connectStr_);
    if (!name_.empty()) postgresAdmin().drop(name_);
}

void TestDatabase::exec(const std::string& sql) const {
    // Declared before the lease, so the checkout already sees the writable mode, and the former
    // mode returns after the lease has ended.
    AsWritingDesk office;
    plat::db::Lease lease = plat::db::Pool::checkout(connectStr_);
    lease.connection().execute(sql);
}

// The condition comes without its keyword: count("state", "stateID = 1") runs select count(*) from
// state where stateID = 1.
LONG TestDatabase::count(const std::string& table, const std::string& where) const {
    return scalarLong("select count(*) from " + table + (where.empty() ? "" : " where " + where));
}

std::optional<std::string> TestDatabase::scalarText(const std::string& sql) const {
    plat::db::Lease lease = plat::db::Pool::checkout(connectStr_);
    plat::db::Statement st(lease);
    st.executeOrThrow(sql);
    std::string text;
    if (!st.fetch()) {
        // A fetch that gives nothing means either the end of the rows or a failure; the message
        // tells them apart.
        if (!st.error().message.empty()) throw st.error().exception();
        return std::nullopt;
    }
    if (!st.text(1, text)) return std::nullopt;
    return text;
}

// Reads the leading whole number of the text, so "2.5" gives 2, and text without one gives 0 like
// a missing row.
LONG TestDatabase::scalarLong(const std::string& sql) const {
    auto t = scalarText(sql);
    return t ? static_cast<LONG>(std::strtoll(t->c_str(), nullptr, 10)) : 0;
}

double TestDatabase::scalarDouble(const std::string& sql) const {
    auto t = scalarText(sql);
    return t ? std::strtod(t->c_str(), nullptr) : 0.0;
}

Rows TestDatabase::rows(const std::string& sql) const {
    plat::db::Lease lease = plat::db::Pool::checkout(connectStr_);
    plat::db::Statement st(lease);
    st.executeOrThrow(sql);
    Rows out;
    const int n = st.columnCount();
    std::string text;
    while (st.fetch()) {
        auto& row = out.emplace_back();
        // Columns count from 1. A NULL and a stored text NULL look the same in the result.
        for (int c = 1; c <= n; ++c) row.push_back(st.text(c, text) ? text : "NULL");
    }
    // Without this check, a failure halfway through would pass for a shorter result.
    if (!st.error().message.empty()) throw st.error().exception();
    return out;
}

}  // namespace testsupport
