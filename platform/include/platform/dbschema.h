// What the database layer knows of the system's schema. The platform holds no
// schema of its own: the library that has it registers it at start, before
// the first connection (kdb::registerSchema), so the platform does not change
// when the schema grows.
//
// The database layer uses it to bring a database up to date at its first
// connection (the statements of the missing steps), to type and title result
// columns (every table's columns with their kinds), and to call the Access
// functions that PostgreSQL knows under other names.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dbcolumns.h"
#include "platform/dbdialect.h"

namespace plat::db {

struct SchemaColumn {
    std::string name;  // as declared
    ColumnKind kind = ColumnKind::Long;
    int size = 0;  // texts only
};

struct SchemaTable {
    std::string name;
    std::vector<SchemaColumn> columns;
};

struct Schema {
    int latestVersion = 0;
    // Every table of every version.
    std::vector<SchemaTable> tables;
    // The statements that bring a database at fromVersion to latestVersion,
    // ending with the update of its schema_version.
    std::function<std::vector<std::string>(Dialect, int fromVersion)> upgradeSql;
    // The Access functions called by another name on PostgreSQL, as
    // {name in lower case, name called}: {"int", "access_int"}.
    std::vector<std::pair<std::string, std::string>> postgresCalls;
};

// Makes `schema` the one the database layer uses from now on. Registering
// again replaces it; what was looked up before stays valid.
void registerSchema(Schema schema);
// The registered schema; nullptr before registration.
const Schema* registeredSchema();

// Lookups in the registered schema; nullptr (or the name itself) without one.
// A table by name, without case.
const SchemaTable* schemaTable(std::string_view name);
// The column of that name (without case) when every table that has one
// declares it with the same kind and size; its name is left empty when the
// tables spell it differently.
const SchemaColumn* schemaColumn(std::string_view name);
// The name an Access function is called by on PostgreSQL.
std::string postgresCallName(std::string_view accessName);

}  // namespace plat::db
