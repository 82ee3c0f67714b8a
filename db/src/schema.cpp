/*
 * Turns the ordered schema steps into table descriptions and into SQL for SQLite or PostgreSQL.
 * tablesOf folds steps into the resulting tables, while stepSql writes the statements of one step,
 * using the steps before it to find which tables a new column reaches. upgradeSql chains the steps
 * above a given version, and createFreshSqlite runs that chain from version 0 on a new file. Steps
 * must be in ascending version order.
 */
#include "kdb/schema.h"

#include "kdb/postgres.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <strings.h>

namespace kdb {

// Reads only the last step, so that one must carry the highest version; with no steps the version
// is 0.
int latestVersion() { return steps().empty() ? 0 : steps().back().version; }

static bool sameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Replays the steps in order. An added column also goes to the end of each copy table already
// present: one added to WaterOrder reaches waterorderhist too, whose copies field names
// WaterOrder. A step's tables come before its columns, so a step can extend a table it creates.
std::vector<Table> tablesOf(const std::vector<Step>& steps) {
    std::vector<Table> out;
    for (const auto& s : steps) {
        for (const auto& t : s.tables) out.push_back(t);
        for (const auto& added : s.columns)
            for (auto& t : out)
                if (sameName(t.name, added.table) || sameName(t.copies, added.table)) t.columns.push_back(added.column);
    }
    return out;
}

const Table* findTable(const std::string& name) {
    // Built once and kept for the life of the program, so the returned pointers stay valid.
    static const std::vector<Table> all = tablesOf(steps());
    for (const auto& t : all)
        if (sameName(t.name, name)) return &t;
    return nullptr;
}

static std::string columnSql(Dialect d, const Column& c) {
    const bool pg = d == Dialect::PostgreSQL;
    // Unquoted on PostgreSQL too: the system's SQL spells one column in
    // several ways (waterTypeID, watertypeID), and unquoted names fold to one.
    const std::string& q = c.name;
    switch (c.kind) {
        case Kind::Key:
            return q + (pg ? " SERIAL PRIMARY KEY" : " INTEGER PRIMARY KEY AUTOINCREMENT");
        case Kind::Long:
            return q + " INTEGER";
        case Kind::Double:
            return q + (pg ? " DOUBLE PRECISION" : " DOUBLE");
        case Kind::Text:
            // CITEXT and NOCASE both make text comparisons ignore case; the size is used only on
            // SQLite.
            return q + (pg ? " CITEXT" : " VARCHAR(" + std::to_string(c.size) + ") COLLATE NOCASE");
        case Kind::DateTime:
            return q + " TIMESTAMP";
        case Kind::Bool:
            return q + " INTEGER NOT NULL DEFAULT 0";
    }
    return q;
}

std::string createTableSql(Dialect d, const Table& t) {
    std::string sql = "create table " + t.name + " (";
    for (size_t i = 0; i < t.columns.size(); ++i) {
        if (i) sql += ", ";
        sql += columnSql(d, t.columns[i]);
    }
    return sql + ")";
}

std::string createIndexSql(Dialect d, const Index& i) {
    return "create index " + i.table + "_" + i.column + " on " + i.table + " (" + i.column +
           (i.then.empty() ? "" : ", " + i.then) + ")";
}

std::string addColumnSql(Dialect d, const std::string& table, const Column& c) {
    if (c.kind == Kind::Key) throw std::logic_error("a key column cannot be added to " + table);
    return "alter table " + table + " add column " + columnSql(d, c);
}

std::vector<std::string> stepSql(Dialect d, const Step& step, const std::vector<Step>& earlier) {
    std::vector<std::string> out;
    // The setup must run first, since the tables below may have CITEXT columns.
    if (step.version == 1 && d == Dialect::PostgreSQL) out = postgresSetupSql();  // citext, the Access functions
    if (step.version == 1) out.push_back("create table schema_version (version INTEGER)");
    for (const auto& t : step.tables) out.push_back(createTableSql(d, t));
    if (!step.columns.empty()) {
        std::vector<Step> upTo = earlier;
        upTo.push_back(Step{step.version, step.tables, {}});
        const std::vector<Table> before = tablesOf(upTo);
        for (const auto& added : step.columns) {
            bool found = false;
            for (const auto& t : before) {
                if (!sameName(t.name, added.table) && !sameName(t.copies, added.table)) continue;
                // A match through copies alone does not count: the column must name a table that
                // exists itself, or the step throws.
                found = found || sameName(t.name, added.table);
                out.push_back(addColumnSql(d, t.name, added.column));
            }
            if (!found) throw std::logic_error("a column added to the unknown table " + added.table);
        }
    }
    // Indexes follow the columns, so they can cover a column added in the same step.
    for (const auto& i : step.indexes) out.push_back(createIndexSql(d, i));
    // Version 1 inserts the single version row; later steps update it.
    if (step.version == 1)
        out.push_back("insert into schema_version (version) values (1)");
    else
        out.push_back("update schema_version set version = " + std::to_string(step.version));
    return out;
}

std::vector<std::string> upgradeSql(Dialect d, int fromVersion, const std::vector<Step>& steps) {
    std::vector<std::string> out;
    std::vector<Step> earlier;
    for (const auto& s : steps) {
        // Skipped steps are still recorded in earlier. From version 1 with steps 1, 2 and 3, only
        // 2 and 3 yield SQL, but step 2 still sees the tables of step 1.
        if (s.version > fromVersion)
            for (auto& stmt : stepSql(d, s, earlier)) out.push_back(std::move(stmt));
        earlier.push_back(s);
    }
    return out;
}

bool createFreshSqlite(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::error_code ec;
    // An existing file is refused up front, because a failure further down removes the file at
    // this path.
    if (std::filesystem::exists(path, ec)) return fail("The database file already exists: " + path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : "cannot open";
        // SQLite can return a handle even when opening fails, and it must still be closed; the
        // message is copied first because the handle owns it.
        sqlite3_close(db);
        return fail(why);
    }
    // The switch to WAL stands before BEGIN because SQLite cannot change into that mode inside a
    // transaction.
    std::string sql = "PRAGMA journal_mode=WAL; BEGIN;";
    for (const auto& stmt : upgradeSql(Dialect::SQLite, 0)) sql += stmt + ";";
    sql += "COMMIT;";
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
    std::string why = msg ? msg : "";
    sqlite3_free(msg);
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        // The connection is already closed here, so the half-made file can be deleted and a retry
        // does not meet the exists check.
        std::filesystem::remove(path, ec);
        return fail(why);
    }
    return true;
}

}  // namespace kdb
