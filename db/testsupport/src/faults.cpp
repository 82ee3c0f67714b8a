#include "testsupport/faults.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/dbconnection.h"

namespace testsupport {

namespace {
constexpr int kMostPoints = 1000;  // a change that never ends is a fault of the test

std::string differences(const std::map<std::string, Rows>& before, const std::map<std::string, Rows>& after) {
    std::string out;
    for (const auto& [table, rows] : after) {
        auto was = before.find(table);
        if (was == before.end())
            out += "  table " + table + " is new\n";
        else if (was->second != rows)
            out += "  " + table + ": " + std::to_string(was->second.size()) + " rows before, " +
                   std::to_string(rows.size()) + " after\n";
    }
    for (const auto& [table, rows] : before)
        if (!after.count(table)) out += "  table " + table + " is gone\n";
    return out;
}
}  // namespace

std::map<std::string, Rows> everyRow(const TestDatabase& db) {
    const char* tables = db.dialect() == kdb::Dialect::PostgreSQL
                             ? "select table_name from information_schema.tables where table_schema = "
                               "current_schema() and table_type = 'BASE TABLE'"
                             : "select name from sqlite_master where type = 'table' and name not like 'sqlite_%'";
    // The row counts of all tables in one statement, then the rows of the
    // tables that have any: most tables of a test's database are empty.
    std::string counts;
    for (const auto& row : db.rows(tables))
        counts +=
            (counts.empty() ? "" : " union all ") + std::string("select '") + row[0] + "', count(*) from " + row[0];
    std::map<std::string, Rows> out;
    if (counts.empty()) return out;
    for (const auto& row : db.rows(counts)) {
        Rows rows;
        if (row[1] != "0") {
            rows = db.rows("select * from " + row[0]);
            std::sort(rows.begin(), rows.end());
        }
        out.emplace(row[0], std::move(rows));
    }
    return out;
}

std::function<std::string()> rowsSince(const TestDatabase& db) {
    return [&db, before = everyRow(db)] { return differences(before, everyRow(db)); };
}

int atEachFailurePoint(const TestDatabase& db, const std::function<void()>& change) {
    // A run that met its failure left every row as it was: the rows before
    // the next run are the same.
    const auto before = everyRow(db);
    for (int point = 1; point <= kMostPoints; ++point) {
        plat::db::faults::failStatement(point);
        change();
        const bool fired = plat::db::faults::fired();
        const std::string sql = plat::db::faults::firedSql();
        plat::db::faults::off();
        if (!fired) return point - 1;
        const std::string changed = differences(before, everyRow(db));
        if (!changed.empty()) {
            ADD_FAILURE() << "failing statement " << point << " (" << sql << ") left rows changed:\n" << changed;
            return point;
        }
    }
    ADD_FAILURE() << "the change still ran statements after " << kMostPoints << " failure points";
    return kMostPoints;
}

}  // namespace testsupport
