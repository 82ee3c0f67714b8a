// Tests that run on each database the system runs on: SQLite, and PostgreSQL
// when the tests are given a throw-away cluster (KESTRANE_PG_PORT); there
// they are skipped otherwise.
//
//   class UnitOfWork : public testsupport::EachDatabase {};
//   TEST_P(UnitOfWork, ...) { TestDatabase db = fresh(); ... }
//   KESTRANE_ON_EACH_DATABASE(UnitOfWork);
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "kdb/schema.h"
#include "testsupport/testdatabase.h"

namespace kdb {
inline void PrintTo(Dialect dialect, std::ostream* os) {
    *os << (dialect == Dialect::PostgreSQL ? "PostgreSQL" : "SQLite");
}
}  // namespace kdb

namespace testsupport {

class EachDatabase : public ::testing::TestWithParam<kdb::Dialect> {
protected:
    void SetUp() override {
        if (onPostgres() && !TestDatabase::postgresAvailable())
            GTEST_SKIP() << "no PostgreSQL cluster: scripts/pg-cluster start <dir>, then source <dir>/env";
    }
    TestDatabase fresh() const { return TestDatabase::fresh(GetParam()); }
    bool onPostgres() const { return GetParam() == kdb::Dialect::PostgreSQL; }
    // The SQL of the database in use: the first text on SQLite, the second on PostgreSQL.
    const char* either(const char* sqlite, const char* postgres) const { return onPostgres() ? postgres : sqlite; }
};

inline std::string dialectName(const ::testing::TestParamInfo<kdb::Dialect>& info) {
    return info.param == kdb::Dialect::PostgreSQL ? "PostgreSQL" : "SQLite";
}

}  // namespace testsupport

#define KESTRANE_ON_EACH_DATABASE(suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(On, suite, ::testing::Values(kdb::Dialect::SQLite, kdb::Dialect::PostgreSQL), \
                             testsupport::dialectName)
