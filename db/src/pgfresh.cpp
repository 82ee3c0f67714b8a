// A fresh PostgreSQL database with the whole schema, over libpq.
#include <libpq-fe.h>

#include <memory>
#include <regex>

#include "kdb/postgres.h"
#include "platform/dbconnection.h"

namespace kdb {

namespace {

using Conn = std::unique_ptr<PGconn, decltype(&PQfinish)>;

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

std::string lastError(PGconn* c) {
    std::string s = PQerrorMessage(c);
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// server.conninfo with dbname = database; texts in Windows-1252 both ways.
Conn connect(const PostgresServer& server, const std::string& database, std::string* error) {
    const char* keys[] = {"dbname", "dbname", "client_encoding", nullptr};
    const char* values[] = {server.conninfo.c_str(), database.c_str(), "WIN1252", nullptr};
    Conn c(PQconnectdbParams(keys, values, 1), &PQfinish);
    if (PQstatus(c.get()) != CONNECTION_OK) {
        std::string why = lastError(c.get());
        if (why.find("password") != std::string::npos) why += "\n" + std::string(plat::db::kPasswordFileHint);
        fail(error, "Cannot connect to the PostgreSQL server: " + why);
        c.reset();
        return c;
    }
    // Notices ("extension exists, skipping") are not errors; keep them off stderr.
    PQsetNoticeProcessor(c.get(), [](void*, const char*) {}, nullptr);
    return c;
}

bool exec(PGconn* c, const std::string& sql, std::string* error) {
    PGresult* r = PQexec(c, sql.c_str());
    ExecStatusType st = PQresultStatus(r);
    PQclear(r);
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return true;
    std::string head = sql.substr(0, 80);
    return fail(error, lastError(c) + " (in: " + head + (sql.size() > 80 ? "..." : "") + ")");
}

std::string identifier(PGconn* c, const std::string& name) {
    char* q = PQescapeIdentifier(c, name.c_str(), name.size());
    std::string out = q ? q : "";
    PQfreemem(q);
    return out;
}

bool plainName(const std::string& name) {
    static const std::regex re("[A-Za-z_][A-Za-z0-9_]{0,62}");
    return std::regex_match(name, re);
}

}  // namespace

bool createFreshPostgres(const PostgresServer& server, const std::string& database, std::string* error) {
    if (!plainName(database))
        return fail(error, "A database name is letters, digits and '_', starting with a letter: " + database);
    Conn admin = connect(server, "postgres", error);
    if (!admin) return false;
    const char* params[] = {database.c_str()};
    PGresult* r = PQexecParams(admin.get(), "select 1 from pg_database where datname = $1", 1, nullptr, params,
                               nullptr, nullptr, 0);
    bool ok = PQresultStatus(r) == PGRES_TUPLES_OK, exists = ok && PQntuples(r) > 0;
    PQclear(r);
    if (!ok) return fail(error, lastError(admin.get()));
    if (exists) return fail(error, "The database already exists: " + database);

    const std::string ident = identifier(admin.get(), database);
    if (!exec(admin.get(),
              "create database " + ident + " with encoding 'WIN1252' lc_collate 'C' lc_ctype 'C' template template0",
              error))
        return false;
    bool done = exec(admin.get(), "alter database " + ident + " set client_encoding = 'WIN1252'", error) &&
                exec(admin.get(), "alter database " + ident + " set datestyle = 'ISO, MDY'", error);
    if (done) {
        Conn db = connect(server, database, error);
        done = db && exec(db.get(), "begin", error);
        for (const auto& sql : upgradeSql(Dialect::PostgreSQL, 0)) done = done && exec(db.get(), sql, error);
        done = done && exec(db.get(), "commit", error);
    }
    if (!done) exec(admin.get(), "drop database if exists " + ident, nullptr);
    return done;
}

bool dropPostgres(const PostgresServer& server, const std::string& database, std::string* error) {
    Conn admin = connect(server, "postgres", error);
    if (!admin) return false;
    return exec(admin.get(), "drop database if exists " + identifier(admin.get(), database) + " with (force)", error);
}

}  // namespace kdb
