// The database schema, written once as tables of columns, from which the
// SQLite and PostgreSQL statements are made. Steps are numbered: a database
// records the last step applied in `schema_version`, and a connect applies the
// missing ones, so a database made by an earlier build gains later tables.
#pragma once
#include <string>
#include <vector>

namespace kdb {

enum class Dialect { SQLite, PostgreSQL };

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

struct Step {
    int version;
    std::vector<Table> tables;
    std::vector<std::string> indexes;  // "create index ..." in a form both databases take
};

const std::vector<Step>& steps();
int latestVersion();
// One table looked up by name (case-insensitive); nullptr when unknown.
const Table* findTable(const std::string& name);

std::string createTableSql(Dialect dialect, const Table& table);
// Every statement of a step, ending with the update of schema_version.
std::vector<std::string> stepSql(Dialect dialect, const Step& step);

// Creates a new SQLite database file with the whole schema. Refuses a file
// that already exists.
bool createFreshSqlite(const std::string& linuxPath, std::string* error = nullptr);

}  // namespace kdb
