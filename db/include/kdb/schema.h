// The database schema, written once as tables of columns, from which the
// SQLite and PostgreSQL statements are made. Steps are numbered: a database
// records the last step applied in `schema_version`, and a connect applies the
// missing ones, so a database made by an earlier build gains later tables.
#pragma once
#include <string>
#include <vector>

#include "platform/dbdialect.h"

namespace kdb {

using Dialect = plat::db::Dialect;

enum class Kind {
    Key,       // long numbered by the database, always the first column
    Long,      // INTEGER
    Double,    // DOUBLE
    Text,      // VARCHAR(size), compared without case
    DateTime,  // TIMESTAMP, stored as text "YYYY-MM-DD HH:MM:SS"
    Bool,      // INTEGER NOT NULL DEFAULT 0
};

struct Column {
    std::string name;
    Kind kind;
    int size = 255;  // texts only
};

struct Table {
    std::string name;
    std::vector<Column> columns;
};

// An index on one column, named <table>_<column>; the columns that the
// system's lookups and reference checks put in their where clauses.
struct Index {
    std::string table;
    std::string column;
};

struct Step {
    int version;
    std::vector<Table> tables;
    std::vector<Index> indexes;
};

const std::vector<Step>& steps();
int latestVersion();
// One table looked up by name (case-insensitive); nullptr when unknown.
const Table* findTable(const std::string& name);

std::string createTableSql(Dialect dialect, const Table& table);
std::string createIndexSql(Dialect dialect, const Index& index);
// Every statement of a step, ending with the update of schema_version.
std::vector<std::string> stepSql(Dialect dialect, const Step& step);
// Every statement that brings a database at `fromVersion` (0: no
// schema_version table yet) to the last of the steps, to be run in one
// transaction.
std::vector<std::string> upgradeSql(Dialect dialect, int fromVersion, const std::vector<Step>& steps = kdb::steps());

// Creates a new SQLite database file with the whole schema. Refuses a file
// that already exists.
bool createFreshSqlite(const std::string& linuxPath, std::string* error = nullptr);

}  // namespace kdb
