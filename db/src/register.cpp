// The schema handed to the platform's database layer.
#include "kdb/register.h"

#include <algorithm>

#include "kdb/postgres.h"

namespace kdb {

namespace {

// Key and Bool share Long because columnSql in schema.cpp stores both as integers; a Bool column
// is an INTEGER that defaults to 0.
plat::db::ColumnKind kindOf(Kind k) {
    switch (k) {
        case Kind::Double:
            return plat::db::ColumnKind::Double;
        case Kind::Text:
            return plat::db::ColumnKind::Text;
        case Kind::DateTime:
            return plat::db::ColumnKind::DateTime;
        case Kind::Key:
        case Kind::Long:
        case Kind::Bool:
            break;
    }
    return plat::db::ColumnKind::Long;
}

}  // namespace

plat::db::Schema platformSchema(const std::vector<Step>& steps) {
    plat::db::Schema out;
    // Taking the maximum makes the result independent of the order of the steps.
    for (const auto& step : steps) out.latestVersion = std::max(out.latestVersion, step.version);
    for (const auto& table : tablesOf(steps)) {
        plat::db::SchemaTable& t = out.tables.emplace_back();
        t.name = table.name;
        // Only text carries a size; the other kinds pass 0.
        for (const auto& c : table.columns)
            t.columns.push_back({c.name, kindOf(c.kind), c.kind == Kind::Text ? c.size : 0});
    }
    // The steps are captured by value because the function outlives this call, while the parameter
    // is only a reference to the caller's list.
    out.upgradeSql = [steps](Dialect dialect, int fromVersion) { return upgradeSql(dialect, fromVersion, steps); };
    out.postgresCalls = renamedCalls(Dialect::PostgreSQL);
    return out;
}

void registerSchema() { plat::db::registerSchema(platformSchema(steps())); }

}  // namespace kdb
