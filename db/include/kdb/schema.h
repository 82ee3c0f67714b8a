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
    // For a history table: the table whose rows it copies. A column added to
    // that table is added to the copy too.
    std::string copies = {};
};

// An index on one column, named <table>_<column>; the columns that the
// system's lookups and reference checks put in their where clauses. With
// `then`, on that column after it (a range on the first, then the second).
struct Index {
    std::string table;
    std::string column;
    std::string then = {};
};

// A column added to a table made by an earlier step. It goes at the end of
// the table's columns (where ALTER TABLE puts it on both databases, so a
// fresh database and an upgraded one agree), and at the end of every history
// table that copies it. A Key column cannot be added.
struct AddedColumn {
    std::string table;
    Column column;
};

struct Step {
    int version;
    std::vector<Table> tables;
    std::vector<Index> indexes;
    std::vector<AddedColumn> columns = {};
};

const std::vector<Step>& steps();
int latestVersion();
// Every table as the steps leave it: made by one step, with the columns later
// steps add at its end.
std::vector<Table> tablesOf(const std::vector<Step>& steps);
// One table of the last step, looked up by name (case-insensitive); nullptr
// when unknown.
const Table* findTable(const std::string& name);

std::string createTableSql(Dialect dialect, const Table& table);
std::string createIndexSql(Dialect dialect, const Index& index);
std::string addColumnSql(Dialect dialect, const std::string& table, const Column& column);
// Every statement of a step, ending with the update of schema_version. A step
// that adds columns needs the steps before it (`earlier`) to find the history
// tables that copy the table it changes.
std::vector<std::string> stepSql(Dialect dialect, const Step& step, const std::vector<Step>& earlier = {});
// Every statement that brings a database at `fromVersion` (0: no
// schema_version table yet) to the last of the steps, to be run in one
// transaction.
std::vector<std::string> upgradeSql(Dialect dialect, int fromVersion, const std::vector<Step>& steps = kdb::steps());

// Creates a new SQLite database file with the whole schema. Refuses a file
// that already exists.
bool createFreshSqlite(const std::string& linuxPath, std::string* error = nullptr);

}  // namespace kdb
