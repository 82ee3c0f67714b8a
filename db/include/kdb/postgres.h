// The database on a PostgreSQL server: what the schema's first step installs
// there (citext and the Access functions as SQL functions), the names the
// Access functions are called by on each database, and the fresh database.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kdb/schema.h"

namespace kdb {

// "create extension if not exists citext" and one "create or replace
// function" per Access function and helper, in an order that runs. Function
// bodies are single-quoted literals without backslashes, so any tokenizer
// that knows '' passes them untouched. The schema's first step begins with
// these on PostgreSQL.
std::vector<std::string> postgresSetupSql();

// The name an Access function is called by in SQL sent to the database:
// `Int` is a keyword of PostgreSQL and `Format`, `Left` and `Right` would
// reach PostgreSQL's own functions, so they are called access_int,
// access_format, access_left and access_right there; SQLite takes LEFT and
// RIGHT only as quoted names. Other names (CDate, Year, ...) stay as they are.
// accessName is compared without case.
std::string callName(Dialect dialect, std::string_view accessName);
// The functions called by another name on that database, as {Access name in
// lower case, name called}.
std::vector<std::pair<std::string, std::string>> renamedCalls(Dialect dialect);

// A server to reach with libpq: "host=127.0.0.1 port=5432 user=kestrane"
// (any libpq connection keywords but dbname). The password comes from libpq's
// password file (~/.pgpass or PGPASSFILE), never from this text.
struct PostgresServer {
    std::string conninfo;
};

// The server a stored PostgreSQL connect string names (Servername or
// Server, Port, Username or UID), without its database.
PostgresServer serverOf(const std::string& connectStr);

// The login of read-only workstations on a database, as the setup program
// names it: the database's name in lower case and "_reader".
std::string readerRole(const std::string& database);

// Creates a new database on the server, in Windows-1252 with the "C" locale
// (texts are 8-bit Windows-1252, compared without case only in ASCII, as on
// SQLite), and applies the whole schema in one transaction. Refuses a
// database that already exists or a name that is not a plain identifier;
// drops its half-made database on failure.
// With `reader`, that role is then given read rights only (grantReader).
bool createFreshPostgres(const PostgresServer& server, const std::string& database, std::string* error = nullptr,
                         const std::string& reader = {});

// Makes `role` the login of read-only workstations on `database`: made when
// the server has no role of that name (a login without a password: whoever
// keeps the server gives it one with psql's \password, and the read-only
// workstation's password file holds it), then given read rights only: select
// on every table of the schema, and on every table this login makes there
// later (schema steps). Nobody but the owner may make anything in the schema.
// Refuses a role that may still change the database after (a superuser, a
// member of the owner, one given other rights), saying so.
bool grantReader(const PostgresServer& server, const std::string& database, const std::string& role,
                 std::string* error = nullptr);

// Creates a new database as a file copy of `original` (a database made by
// createFreshPostgres that nobody is connected to), with the same settings;
// the same refusals.
bool copyPostgres(const PostgresServer& server, const std::string& database, const std::string& original,
                  std::string* error = nullptr);

// Makes the fresh database unless it exists; one process at a time makes it
// (tests running side by side share one original to copy).
bool ensureFreshPostgres(const PostgresServer& server, const std::string& database, std::string* error = nullptr,
                         const std::string& reader = {});

// Drops a database made by createFreshPostgres (tests, failed setups).
bool dropPostgres(const PostgresServer& server, const std::string& database, std::string* error = nullptr);

// copyPostgres and dropPostgres over one connection to the server's
// maintenance database, kept open between calls (made on first use, made
// again when the server dropped it): for a caller that makes and drops many
// databases, such as the tests, a connection costs more than a copy.
class PostgresAdmin {
public:
    explicit PostgresAdmin(PostgresServer server);
    ~PostgresAdmin();
    PostgresAdmin(const PostgresAdmin&) = delete;
    PostgresAdmin& operator=(const PostgresAdmin&) = delete;

    bool copy(const std::string& database, const std::string& original, std::string* error = nullptr);
    bool drop(const std::string& database, std::string* error = nullptr);

private:
    struct Open;
    template <class Step>
    bool run(Step step, std::string* error);

    PostgresServer server_;
    std::unique_ptr<Open> open_;
};

}  // namespace kdb
