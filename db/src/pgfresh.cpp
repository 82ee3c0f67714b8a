// A fresh PostgreSQL database with the whole schema, over libpq.
#include <libpq-fe.h>

#include <cctype>
#include <initializer_list>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "kdb/postgres.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/lazylibrary.h"

namespace kdb {

namespace {

// libpq's functions, the library opened at the first connection: a program
// that never makes a PostgreSQL database does not load it (nor the TLS,
// LDAP and Kerberos libraries it brings) at its start.
struct PqApi {
    decltype(&PQclear) clear;
    decltype(&PQconnectdbParams) connectdbParams;
    decltype(&PQerrorMessage) errorMessage;
    decltype(&PQescapeIdentifier) escapeIdentifier;
    decltype(&PQescapeLiteral) escapeLiteral;
    decltype(&PQexec) exec;
    decltype(&PQexecParams) execParams;
    decltype(&PQfinish) finish;
    decltype(&PQfreemem) freemem;
    decltype(&PQgetisnull) getisnull;
    decltype(&PQgetvalue) getvalue;
    decltype(&PQntuples) ntuples;
    decltype(&PQresultStatus) resultStatus;
    decltype(&PQsetNoticeProcessor) setNoticeProcessor;
    decltype(&PQstatus) status;
};

const PqApi* pqApi() {
    using plat::lazy::symbol;
    return plat::lazy::load<PqApi>("libpq.so.5", [](void* l, PqApi& a) {
        return symbol(l, "PQclear", a.clear) && symbol(l, "PQconnectdbParams", a.connectdbParams) &&
               symbol(l, "PQerrorMessage", a.errorMessage) && symbol(l, "PQescapeIdentifier", a.escapeIdentifier) &&
               symbol(l, "PQescapeLiteral", a.escapeLiteral) && symbol(l, "PQexec", a.exec) &&
               symbol(l, "PQexecParams", a.execParams) && symbol(l, "PQfinish", a.finish) &&
               symbol(l, "PQfreemem", a.freemem) && symbol(l, "PQgetisnull", a.getisnull) &&
               symbol(l, "PQgetvalue", a.getvalue) && symbol(l, "PQntuples", a.ntuples) &&
               symbol(l, "PQresultStatus", a.resultStatus) && symbol(l, "PQsetNoticeProcessor", a.setNoticeProcessor) &&
               symbol(l, "PQstatus", a.status);
    });
}

// Only once connect() found the library.
const PqApi& pq() { return *pqApi(); }

struct Finish {
    void operator()(PGconn* c) const {
        if (c) pq().finish(c);
    }
};
using Conn = std::unique_ptr<PGconn, Finish>;

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

std::string lastError(PGconn* c) {
    std::string s = pq().errorMessage(c);
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// server.conninfo with dbname = database; texts in Windows-1252 both ways.
Conn connect(const PostgresServer& server, const std::string& database, std::string* error) {
    const char* keys[] = {"dbname", "dbname", "client_encoding", nullptr};
    const char* values[] = {server.conninfo.c_str(), database.c_str(), "WIN1252", nullptr};
    if (!pqApi()) {
        fail(error, "The PostgreSQL client library (libpq.so.5) cannot be loaded.");
        return Conn();
    }
    Conn c(pq().connectdbParams(keys, values, 1));
    if (pq().status(c.get()) != CONNECTION_OK) {
        std::string why = lastError(c.get());
        if (why.find("password") != std::string::npos) why += "\n" + std::string(plat::db::kPasswordFileHint);
        fail(error, "Cannot connect to the PostgreSQL server: " + why);
        c.reset();
        return c;
    }
    // Notices ("extension exists, skipping") are not errors; keep them off stderr.
    pq().setNoticeProcessor(
        c.get(), [](void*, const char*) {}, nullptr);
    return c;
}

bool exec(PGconn* c, const std::string& sql, std::string* error) {
    PGresult* r = pq().exec(c, sql.c_str());
    ExecStatusType st = pq().resultStatus(r);
    pq().clear(r);
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return true;
    std::string head = sql.substr(0, 80);
    return fail(error, lastError(c) + " (in: " + head + (sql.size() > 80 ? "..." : "") + ")");
}

std::string identifier(PGconn* c, const std::string& name) {
    char* q = pq().escapeIdentifier(c, name.c_str(), name.size());
    std::string out = q ? q : "";
    pq().freemem(q);
    return out;
}

std::string quoteLiteral(PGconn* c, const std::string& text) {
    char* q = pq().escapeLiteral(c, text.c_str(), text.size());
    std::string out = q ? q : "''";
    pq().freemem(q);
    return out;
}

// The lines of a text, without empty ones.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

bool plainName(const std::string& name) {
    static const std::regex re("[A-Za-z_][A-Za-z0-9_]{0,62}");
    return std::regex_match(name, re);
}

}  // namespace

namespace {

// Creates the database (refusing a name that is not plain or that exists) as
// a copy of `from`, with the settings every database of ours has.
bool createDatabase(PGconn* admin, const std::string& database, const std::string& from, std::string* error) {
    if (!plainName(database))
        return fail(error, "A database name is letters, digits and '_', starting with a letter: " + database);
    const char* params[] = {database.c_str()};
    PGresult* r =
        pq().execParams(admin, "select 1 from pg_database where datname = $1", 1, nullptr, params, nullptr, nullptr, 0);
    bool ok = pq().resultStatus(r) == PGRES_TUPLES_OK, exists = ok && pq().ntuples(r) > 0;
    pq().clear(r);
    if (!ok) return fail(error, lastError(admin));
    if (exists) return fail(error, "The database already exists: " + database);

    const std::string ident = identifier(admin, database);
    // A copy of a database of ours is copied file by file: the schema comes
    // with it, much faster than applying it again.
    const std::string how =
        from == "template0" ? " template template0" : " template " + identifier(admin, from) + " strategy file_copy";
    if (!exec(admin, "create database " + ident + " with encoding 'WIN1252' lc_collate 'C' lc_ctype 'C'" + how, error))
        return false;
    if (exec(admin, "alter database " + ident + " set client_encoding = 'WIN1252'", error) &&
        exec(admin, "alter database " + ident + " set datestyle = 'ISO, MDY'", error))
        return true;
    exec(admin, "drop database if exists " + ident, nullptr);
    return false;
}

}  // namespace

namespace {

// One answer of a statement with text parameters; nullopt when it failed.
std::optional<std::string> scalar(PGconn* c, const std::string& sql, const std::vector<std::string>& values,
                                  std::string* error) {
    std::vector<const char*> params;
    for (const auto& v : values) params.push_back(v.c_str());
    PGresult* r =
        pq().execParams(c, sql.c_str(), static_cast<int>(params.size()), nullptr, params.data(), nullptr, nullptr, 0);
    std::optional<std::string> out;
    if (pq().resultStatus(r) == PGRES_TUPLES_OK)
        out = pq().ntuples(r) > 0 && !pq().getisnull(r, 0, 0) ? pq().getvalue(r, 0, 0) : "";
    else
        fail(error, lastError(c));
    pq().clear(r);
    return out;
}

// The reader's rights, on a connection to the database.
bool grantReaderOn(PGconn* c, const std::string& role, std::string* error) {
    if (!plainName(role)) return fail(error, "A role name is letters, digits and '_', starting with a letter: " + role);
    const std::optional<std::string> known =
        scalar(c, "select count(*) from pg_roles where rolname = $1", {role}, error);
    if (!known) return false;
    const std::string ident = identifier(c, role);
    std::string why;
    if (*known == "0" && !exec(c, "create role " + ident + " login", &why))
        return fail(error, "The role " + role + " cannot be made by this login (" + why +
                               "): whoever keeps the server makes it (create role " + role + " login).");
    const bool granted = exec(c, "revoke create on schema public from public", error) &&
                         exec(c, "grant usage on schema public to " + ident, error) &&
                         exec(c, "grant select on all tables in schema public to " + ident, error) &&
                         exec(c, "alter default privileges in schema public grant select on tables to " + ident, error);
    if (!granted) return false;
    // What a login with read rights may still do where no read-only setting
    // holds it: make large objects, take advisory locks held for its session
    // (every writing desk's unit waits for the database's one), end or
    // cancel another session of its own login (every read-only workstation
    // shares it; PostgreSQL asks no right for that), and run a text as SQL
    // that no statement check reads (found in the server's catalogue: the
    // functions that parse a text argument as a query), and do what lies
    // outside any transaction (found in the catalogue among those every
    // login may run: a message written to the server's log, up to a
    // gigabyte a call, replication slots, which keep the server's log files,
    // a transaction number taken for good, the session's random seed). No read-only
    // workstation of ours calls these. Only a superuser may take them from
    // everyone: another granting login leaves them (the server refuses its
    // revoke or only warns), says so in the diagnostic log below, and the
    // workstation's statement check still refuses them. Every overload of
    // each, as the server's catalogue lists them.
    auto signatures = [&](std::initializer_list<const char*> names) {
        std::string list;
        for (const char* name : names) list += std::string(list.empty() ? "" : ",") + name;
        return scalar(c,
                      "select coalesce(string_agg(p.oid::regprocedure::text, E'\\n' order by 1), '') from pg_proc p "
                      "where p.pronamespace = 'pg_catalog'::regnamespace and p.proname = any(string_to_array($1, ','))",
                      {list}, error);
    };
    const std::optional<std::string> revoked = signatures({"lo_creat",
                                                           "lo_create",
                                                           "lo_from_bytea",
                                                           "lo_import",
                                                           "lo_put",
                                                           "lo_unlink",
                                                           "lo_truncate",
                                                           "lo_truncate64",
                                                           "lowrite",
                                                           "lo_export",
                                                           "pg_advisory_lock",
                                                           "pg_advisory_lock_shared",
                                                           "pg_try_advisory_lock",
                                                           "pg_try_advisory_lock_shared",
                                                           "pg_logical_emit_message",
                                                           "pg_create_physical_replication_slot",
                                                           "pg_create_logical_replication_slot",
                                                           "pg_drop_replication_slot",
                                                           "pg_copy_physical_replication_slot",
                                                           "pg_copy_logical_replication_slot",
                                                           "pg_replication_slot_advance",
                                                           "pg_logical_slot_get_changes",
                                                           "pg_logical_slot_get_binary_changes",
                                                           "pg_logical_slot_peek_changes",
                                                           "pg_logical_slot_peek_binary_changes",
                                                           "txid_current",
                                                           "pg_current_xact_id",
                                                           "setseed"});
    // Of those, the ones a writing desk may have a use for (its SQL console):
    // the database's owner, which the writing desks log in as, keeps them.
    const std::optional<std::string> keptByOwner =
        signatures({"pg_terminate_backend", "pg_cancel_backend", "query_to_xml", "query_to_xmlschema",
                    "query_to_xml_and_xmlschema", "ts_stat", "ts_rewrite"});
    if (!revoked || !keptByOwner) return false;
    const std::vector<std::string> taken = lines(*revoked), kept = lines(*keptByOwner);
    for (const auto* group : {&taken, &kept})
        for (const std::string& function : *group)
            exec(c, "revoke execute on function " + function + " from public", nullptr);
    const std::optional<std::string> mayWrite = scalar(c, plat::db::postgresRoleMayWriteSql("$1"), {role}, error);
    if (!mayWrite) return false;
    if (*mayWrite != "0")
        return fail(error, "The role " + role +
                               " may still change the database (a superuser, a member of its owner, or given other "
                               "rights): a read-only workstation needs a login with read rights only.");
    const std::optional<std::string> owner =
        scalar(c, "select pg_get_userbyid(datdba) from pg_database where datname = current_database()", {}, error);
    if (!owner) return false;
    for (const std::string& function : kept)
        exec(c, "grant execute on function " + function + " to " + identifier(c, *owner), nullptr);
    std::string every;
    for (const auto* group : {&taken, &kept})
        for (const std::string& function : *group) every += (every.empty() ? "" : "\n") + function;
    const std::optional<std::string> left =
        scalar(c,
               "select coalesce(string_agg(f, '; '), '') from unnest(string_to_array($2, E'\\n')) f "
               "where has_function_privilege($1, f, 'EXECUTE')",
               {role, every}, error);
    if (!left) return false;
    if (!left->empty())
        plat::diag::log(
            "database: this login may not take from every login the functions %s: the login %s may "
            "still run them, and only the read-only workstations' statement check refuses them (a "
            "superuser running kestrane-newdb --reader has the server refuse them too)",
            left->c_str(), role.c_str());
    // Every session of the reader starts read-only on the server's side too.
    // Only a login that may change roles sets it; the workstation's own
    // session setting and its transaction of each call hold without it.
    std::string unset;
    if (!exec(c, "alter role " + ident + " set default_transaction_read_only = on", &unset))
        plat::diag::log("database: the role %s is not set read-only by default: %s", role.c_str(), unset.c_str());
    return true;
}

}  // namespace

PostgresServer serverOf(const std::string& connectStr) {
    const plat::db::ConnectString cs(connectStr);
    auto either = [&](const char* key, const char* other) { return cs.has(key) ? cs.get(key) : cs.get(other); };
    // libpq's keyword=value, each value quoted with its quotes and backslashes escaped.
    std::string conninfo;
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"host", either("Servername", "Server")},
                                     {"port", cs.get("Port")},
                                     {"user", either("Username", "UID")}}) {
        if (value.empty()) continue;
        std::string quoted;
        for (char c : value) quoted += c == '\'' || c == '\\' ? std::string("\\") + c : std::string(1, c);
        conninfo += (conninfo.empty() ? "" : " ") + key + "='" + quoted + "'";
    }
    return {conninfo};
}

std::string readerRole(const std::string& database) {
    std::string role;
    for (char c : database) role += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return role + "_reader";
}

bool grantReader(const PostgresServer& server, const std::string& database, const std::string& role,
                 std::string* error) {
    Conn db = connect(server, database, error);
    return db && grantReaderOn(db.get(), role, error);
}

bool createFreshPostgres(const PostgresServer& server, const std::string& database, std::string* error,
                         const std::string& reader) {
    Conn admin = connect(server, "postgres", error);
    if (!admin) return false;
    if (!createDatabase(admin.get(), database, "template0", error)) return false;
    Conn db = connect(server, database, error);
    bool done = db && exec(db.get(), "begin", error);
    for (const auto& sql : upgradeSql(Dialect::PostgreSQL, 0)) done = done && exec(db.get(), sql, error);
    done = done && exec(db.get(), "commit", error);
    done = done && (reader.empty() || grantReaderOn(db.get(), reader, error));
    db.reset();
    if (!done) exec(admin.get(), "drop database if exists " + identifier(admin.get(), database), nullptr);
    return done;
}

bool copyPostgres(const PostgresServer& server, const std::string& database, const std::string& original,
                  std::string* error) {
    return PostgresAdmin(server).copy(database, original, error);
}

bool ensureFreshPostgres(const PostgresServer& server, const std::string& database, std::string* error,
                         const std::string& reader) {
    Conn admin = connect(server, "postgres", error);
    if (!admin) return false;
    // One maker at a time (a lock of this session, let go when it ends).
    if (!exec(admin.get(), "select pg_advisory_lock(hashtext(" + quoteLiteral(admin.get(), database) + "))", error))
        return false;
    const char* params[] = {database.c_str()};
    PGresult* r = pq().execParams(admin.get(), "select 1 from pg_database where datname = $1", 1, nullptr, params,
                                  nullptr, nullptr, 0);
    bool ok = pq().resultStatus(r) == PGRES_TUPLES_OK, exists = ok && pq().ntuples(r) > 0;
    pq().clear(r);
    if (!ok) return fail(error, lastError(admin.get()));
    return exists || createFreshPostgres(server, database, error, reader);
}

bool dropPostgres(const PostgresServer& server, const std::string& database, std::string* error) {
    return PostgresAdmin(server).drop(database, error);
}

struct PostgresAdmin::Open {
    Conn connection;
};

PostgresAdmin::PostgresAdmin(PostgresServer server) : server_(std::move(server)), open_(std::make_unique<Open>()) {}

PostgresAdmin::~PostgresAdmin() = default;

// Runs step on the kept connection; once more on a new one when the server
// had dropped the old (a restart between two calls).
template <class Step>
bool PostgresAdmin::run(Step step, std::string* error) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        Conn& c = open_->connection;
        const bool kept = c != nullptr;
        if (!c) c = connect(server_, "postgres", error);
        if (!c) return false;
        if (step(c.get())) return true;
        if (!kept || pq().status(c.get()) == CONNECTION_OK) return false;
        c.reset();
    }
    return false;
}

bool PostgresAdmin::copy(const std::string& database, const std::string& original, std::string* error) {
    return run([&](PGconn* admin) { return createDatabase(admin, database, original, error); }, error);
}

bool PostgresAdmin::drop(const std::string& database, std::string* error) {
    return run(
        [&](PGconn* admin) {
            return exec(admin, "drop database if exists " + identifier(admin, database) + " with (force)", error);
        },
        error);
}

}  // namespace kdb
