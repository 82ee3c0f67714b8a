#include <gtest/gtest.h>
#include <sqlite3.h>

#include "kdb/schema.h"
#include "testsupport/testhome.h"

TEST(Schema, FreshDatabaseHasEveryTableAndRefusesAnExistingFile) {
    std::string path = testsupport::tempDir() + "/Corlith40.db";
    std::string error;
    ASSERT_TRUE(kdb::createFreshSqlite(path, &error)) << error;
    EXPECT_FALSE(kdb::createFreshSqlite(path, &error));
    EXPECT_NE(error.find("already exists"), std::string::npos);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    for (const auto& step : kdb::steps()) {
        for (const auto& table : step.tables) {
            std::string sql = "select * from " + table.name;
            sqlite3_stmt* st = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << table.name;
            EXPECT_EQ(sqlite3_column_count(st), static_cast<int>(table.columns.size())) << table.name;
            for (size_t i = 0; i < table.columns.size(); ++i)
                EXPECT_STREQ(sqlite3_column_name(st, static_cast<int>(i)), table.columns[i].name.c_str());
            sqlite3_finalize(st);
        }
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select version from schema_version", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), kdb::latestVersion());
    sqlite3_finalize(st);
    sqlite3_close(db);
}
