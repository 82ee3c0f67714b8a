// The Access functions of our SQLite extension, through the sqlite3 C API as
// the ODBC driver loads them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>

#include "kdb/schema.h"
#include "testsupport/testhome.h"

namespace {

struct Case {
    const char* expr;
    const char* expected;  // nullptr: NULL
};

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
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
        std::optional<std::string> out;
        if (st && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return out;
    }
    // Each expression selected alone against its expected text.
    void check(const std::initializer_list<Case>& cases) {
        for (const auto& c : cases) {
            auto got = value(std::string("select ") + c.expr);
            if (c.expected) EXPECT_EQ(got.value_or("<NULL>"), c.expected) << c.expr;
            else EXPECT_FALSE(got.has_value()) << c.expr << " gave " << *got;
        }
    }
    void exec(const std::string& sql) {
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << sql << ": " << (err ? err : "");
    }
};

}  // namespace

TEST_F(AccessFunctions, CDateReadsAccessDateTextsIntoTheStoredForm) {
    check({
        {"CDate( '05/03/07 14:05:09' )", "2007-05-03 14:05:09"},
        {"CDate( '5/3/2007' )", "2007-05-03 00:00:00"},
        {"CDate( '12/31/2036 23:59:59' )", "2036-12-31 23:59:59"},
        {"CDate( '01/01/2000 00:00:00' )", "2000-01-01 00:00:00"},
        {"CDate( '03/14/08 00:00:00' )", "2008-03-14 00:00:00"},
        {"CDate( '2/29/2008 9:05' )", "2008-02-29 09:05:00"},
        {"CDate( '05-03-07' )", "2007-05-03 00:00:00"},
        {"CDate( '5/3/07 2:05:09 PM' )", "2007-05-03 14:05:09"},
        {"CDate( '5/3/07 12:00:00 AM' )", "2007-05-03 00:00:00"},
        {"CDate( '2007-05-03' )", "2007-05-03 00:00:00"},
        {"CDate( '2007-05-03 14:05:09' )", "2007-05-03 14:05:09"},
        {"CDate( '2007-05-03T14:05:09.250' )", "2007-05-03 14:05:09"},
        {"CDate( '  5/3/07  ' )", "2007-05-03 00:00:00"},
        {"CDate( '14:05:09' )", "1899-12-30 14:05:09"},
        {"CDate( 39205.5 )", "2007-05-03 12:00:00"},
        {"CDate( 0 )", "1899-12-30 00:00:00"},
        {"CDate( -1.25 )", "1899-12-29 06:00:00"},
        {"CDate( '39205' )", "2007-05-03 00:00:00"},
        // Two-digit years as Access reads them: 00-29 in this century, 30-99 in the last.
        {"CDate( '1/1/00' )", "2000-01-01 00:00:00"},
        {"CDate( '12/31/29 23:59:59' )", "2029-12-31 23:59:59"},
        {"CDate( '1/1/30' )", "1930-01-01 00:00:00"},
        {"CDate( '1/1/99' )", "1999-01-01 00:00:00"},
        {"CDate( '1/1/5' )", "2005-01-01 00:00:00"},
    });
}

TEST_F(AccessFunctions, InvalidDatesGiveNullNotAnError) {
    check({
        {"CDate( '2/30/2008' )", nullptr},
        {"CDate( '2/29/2007' )", nullptr},
        {"CDate( '13/1/2008' )", nullptr},
        {"CDate( '0/1/2008' )", nullptr},
        {"CDate( '1/1/2008 24:00:00' )", nullptr},
        {"CDate( '1/1/2008 10:60' )", nullptr},
        {"CDate( '1/1/2008 13:00 PM' )", nullptr},
        {"CDate( '1/1/2008 junk' )", nullptr},
        {"CDate( 'D' )", nullptr},
        {"CDate( '' )", nullptr},
        {"CDate( NULL )", nullptr},
        {"CDate( '100/1/2008' )", nullptr},
        {"CDate( 1e300 )", nullptr},
        {"Year( 'not a date' )", nullptr},
        {"Month( NULL )", nullptr},
        {"Int( 'abc' )", nullptr},
    });
}

TEST_F(AccessFunctions, DatePartsNumbersAndTexts) {
    check({
        {"Year( '2007-05-03 14:05:09' )", "2007"},
        {"Month( '2007-05-03 14:05:09' )", "5"},
        {"Day( '5/3/07' )", "3"},
        {"Hour( '2007-05-03 14:05:09' )", "14"},
        {"Minute( '2007-05-03 14:05:09' )", "5"},
        {"Second( '2007-05-03 14:05:09' )", "9"},
        {"Year( CDate( '1/1/30' ) )", "1930"},
        {"Weekday( '2026-01-07' )", "4"},  // a Wednesday; 1 = Sunday
        {"Weekday( '2026-01-07', 2 )", "3"},  // weeks starting on Monday
        {"DatePart( 'q', '2007-05-03' )", "2"},
        {"DatePart( 'y', '2008-03-01' )", "61"},
        {"DatePart( 'ww', '2026-01-04' )", "2"},
        {"DateAdd( 'm', 1, '2008-01-31' )", "2008-02-29 00:00:00"},
        {"DateAdd( 'yyyy', -1, '2008-02-29' )", "2007-02-28 00:00:00"},
        {"DateAdd( 'd', 1, '12/31/07 23:00:00' )", "2008-01-01 23:00:00"},
        {"DateAdd( 'n', 90, '2008-01-01 23:00:00' )", "2008-01-02 00:30:00"},
        {"DateAdd( 'x', 1, '2008-01-01' )", nullptr},
        {"DateDiff( 'yyyy', '12/31/07', '1/1/08' )", "1"},
        {"DateDiff( 'd', '2008-01-01 23:00:00', '2008-01-02 01:00:00' )", "1"},
        {"DateDiff( 'm', '2008-03-01', '2008-01-31' )", "-2"},
        {"DateDiff( 'ww', '2026-01-03', '2026-01-04' )", "1"},
        {"DateDiff( 's', '2008-01-01 00:00:00', '2008-01-01 00:01:05' )", "65"},
        {"Int( -2.5 )", "-3"},
        {"Int( 2.5 )", "2"},
        {"Int( -3 )", "-3"},
        {"Int( '7.9' )", "7"},
        {"Int( NULL )", nullptr},
        {"Fix( -2.5 )", "-2"},
        {"Val( ' 1 2.5x' )", "12.5"},
        {"Val( 'abc' )", "0.0"},
        {"Val( '-3e2' )", "-300.0"},
        {"Nz( NULL )", "0"},
        {"Nz( NULL, 'none' )", "none"},
        {"Nz( 5, 'none' )", "5"},
        {"UCase( 'abc' || cast( x'E9' as text ) )", "ABC\xC9"},
        {"LCase( cast( x'C9D7' as text ) )", "\xE9\xD7"},
        {"LCase( 'ABC' )", "abc"},
        {"Len( 'North' )", "5"},
        // LEFT and RIGHT are join keywords to SQLite: the names are quoted to call them.
        {"\"Left\"( 'North Canal', 5 )", "North"},
        {"[Right]( 'North Canal', 5 )", "Canal"},
        {"\"Left\"( 'ab', 9 )", "ab"},
        {"Mid( 'North Canal', 7 )", "Canal"},
        {"Mid( 'North Canal', 7, 3 )", "Can"},
        {"Mid( 'ab', 5 )", ""},
        {"Mid( 'ab', 0 )", nullptr},
    });
}

TEST_F(AccessFunctions, FormatWritesDatesAndNumbersAsAccessDoes) {
    check({
        {"Format( '2007-05-03 14:05:09', 'mm/dd/yyyy' )", "05/03/2007"},
        {"Format( '2007-05-03 14:05:09', 'm/d/yy h:nn' )", "5/3/07 14:05"},
        {"Format( '2007-05-03 14:05:09', 'hh:mm:ss' )", "14:05:09"},
        {"Format( '2007-05-03 14:05:09', 'h:nn AM/PM' )", "2:05 PM"},
        {"Format( '2007-05-03 00:30:00', 'h:nn am/pm' )", "12:30 am"},
        {"Format( '2007-05-03', 'yyyy-mm-dd' )", "2007-05-03"},
        {"Format( '2007-05-03', 'mmm d, yyyy' )", "May 3, 2007"},
        {"Format( '2007-05-03', 'dddd mmmm' )", "Thursday May"},
        {"Format( '2007-05-03', 'ddd' )", "Thu"},
        {"Format( '2007-05-03', 'yyyy\"Q\"q' )", "2007Q2"},
        {"Format( '2007-05-03 14:05:09', 'Short Date' )", "5/3/2007"},
        {"Format( '2007-05-03 14:05:09', 'General Date' )", "5/3/2007 2:05:09 PM"},
        {"Format( '2007-05-03', 'General Date' )", "5/3/2007"},
        {"Format( '2007-05-03 14:05:09', 'Short Time' )", "14:05"},
        {"Format( '2007-05-03 14:05:09', 'Medium Date' )", "03-May-07"},
        {"Format( '2007-05-03 14:05:09' )", "5/3/2007 2:05:09 PM"},
        {"Format( 1234.5, '#,##0.00' )", "1,234.50"},
        {"Format( 0.125, '0.00' )", "0.13"},
        {"Format( 2.675, '0.00' )", "2.67"},
        {"Format( 12.5, '0' )", "13"},
        {"Format( -2.5, '0' )", "-3"},
        {"Format( -0.001, '0.00' )", "0.00"},
        {"Format( 0.5, '#.##' )", ".5"},
        {"Format( 1, '#.##' )", "1."},
        {"Format( 7, '000' )", "007"},
        {"Format( 1234567, 'Standard' )", "1,234,567.00"},
        {"Format( 3.14159, 'Fixed' )", "3.14"},
        {"Format( 0.256, 'Percent' )", "25.60%"},
        {"Format( -1234.5, 'Currency' )", "($1,234.50)"},
        {"Format( 1234.5, 'Currency' )", "$1,234.50"},
        {"Format( 0, '0.0;(0.0);\"zero\"' )", "zero"},
        {"Format( 42 )", "42"},
        {"Format( 'text', '0.00' )", "text"},
        {"Format( NULL, '0.00' )", nullptr},
    });
}

// The comparisons the system's SQL makes: a TIMESTAMP column holding the
// stored form against CDate of an Access date text.
TEST_F(AccessFunctions, ConditionsOnStoredDateTimesMatchAccess) {
    exec("create table WaterLease (waterleaseID INTEGER PRIMARY KEY, end_dt TIMESTAMP, updt_dt TIMESTAMP)");
    exec("insert into WaterLease (end_dt, updt_dt) values "
         "('2026-07-31 23:59:59', '2007-05-03 14:05:09'), "
         "('2026-08-01 00:00:00', '2007-05-03 14:05:10'), "
         "('2030-01-01 00:00:00', '2007-05-03 14:05:09')");
    EXPECT_EQ(value("select count(*) from WaterLease where end_dt >= CDate( '08/01/26 00:00:00' )"), "2");
    EXPECT_EQ(value("select count(*) from WaterLease where end_dt < CDate( '08/01/26 00:00:00' )"), "1");
    EXPECT_EQ(value("select count(*) from WaterLease where updt_dt = CDate( '05/03/07 14:05:09' )"), "2");
    EXPECT_EQ(value("select count(*) from WaterLease where Year( end_dt ) = 2026"), "2");
    EXPECT_EQ(value("select count(*) from WaterLease where end_dt between CDate( '1/1/2026' ) and "
                    "CDate( '12/31/29 23:59:59' )"),
              "2");
    // A condition on an invalid date selects nothing instead of stopping the statement.
    EXPECT_EQ(value("select count(*) from WaterLease where end_dt >= CDate( '02/30/26' )"), "0");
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
