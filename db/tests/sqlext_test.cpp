// The Access functions of our SQLite extension, through the sqlite3 C API as
// the ODBC driver loads them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>

#include "access_cases.h"
#include "kdb/schema.h"
#include "testsupport/testhome.h"

namespace {

using access_cases::Case;

class AccessFunctions : public ::testing::Test {
protected:
    sqlite3* db = nullptr;

    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
        char* err = nullptr;
        ASSERT_EQ(sqlite3_load_extension(db, KESTRANE_SQLEXT, nullptr, &err), SQLITE_OK) << (err ? err : "");
    }
    void TearDown() override { sqlite3_close(db); }

    // The first cell of the first row as text; nullopt for NULL.
    std::optional<std::string> value(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(db);
        std::optional<std::string> out;
        if (st && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return out;
    }
    // Each expression (a whole statement when it starts with "select")
    // selected alone against its expected text.
    void check(const std::vector<Case>& cases) {
        for (const auto& c : cases) {
            std::string sql = access_cases::forDialect(kdb::Dialect::SQLite, c.expr);
            auto got = value(sql.rfind("select ", 0) == 0 ? sql : "select " + sql);
            if (c.expected)
                EXPECT_EQ(got.value_or("<NULL>"), c.expected) << c.expr;
            else
                EXPECT_FALSE(got.has_value()) << c.expr << " gave " << *got;
        }
    }
    void exec(const std::string& sql) {
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << sql << ": " << (err ? err : "");
    }
};

}  // namespace

TEST_F(AccessFunctions, CDateReadsAccessDateTextsIntoTheStoredForm) { check(access_cases::kCDate); }

TEST_F(AccessFunctions, InvalidDatesGiveNullNotAnError) { check(access_cases::kInvalid); }

TEST_F(AccessFunctions, DatePartsNumbersAndTexts) {
    check(access_cases::kPartsNumbersTexts);
    // LEFT and RIGHT are join keywords to SQLite: a call quotes the name, in either form.
    check({{"[Right]( 'North Canal', 5 )", "Canal"}});
}

TEST_F(AccessFunctions, FormatWritesDatesAndNumbersAsAccessDoes) { check(access_cases::kFormat); }

TEST_F(AccessFunctions, CountsPlacesAndValuesBeyondRangeGiveNullOrTheWholeAnswer) { check(access_cases::kOutOfRange); }

TEST_F(AccessFunctions, ConditionsOnStoredDateTimesMatchAccess) {
    exec("create table WaterLease (waterleaseID INTEGER PRIMARY KEY, end_dt TIMESTAMP, updt_dt TIMESTAMP)");
    exec(access_cases::kLeaseRows);
    check(access_cases::kConditions);
}

TEST(AccessFunctionsLoad, ExtensionLoadsUnderItsFileNameEntryPoint) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_load_extension(db, KESTRANE_SQLEXT, "sqlite3_kestranesqlext_init", &err), SQLITE_OK)
        << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}
