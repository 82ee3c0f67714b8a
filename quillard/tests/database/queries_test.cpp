// Single values and plain statements through the database object, and
// numbers written as SQL text.
#include <gtest/gtest.h>

#include "databaseobjecttest.h"

#include <limits>

#include "brastow/brastowappinterface.h"
#include "platform/profile.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "testsupport/eachdatabase.h"

using testsupport::TestDatabase;

namespace {
class SingleValues : public quillardtest::DatabaseObjectTest {};
}  // namespace

TEST_P(SingleValues, AnswerWithTheValueOrTellNoRowFromFailure) {
    kestraneCDatabase& d = *d_;
    HRESULT status = E_FAIL;
    EXPECT_EQ(d.GetTableID("select max( cityID ) from city", &status), -1);  // one NULL cell
    EXPECT_EQ(status, S_FALSE);
    EXPECT_EQ(d.GetTableDouble("select sum( waterShares ) from WaterTypeUser", &status), 0.0);
    EXPECT_EQ(status, S_FALSE);

    EXPECT_EQ(d.ExecSQLNoQuery("insert into city (name, stateID) values ('Moab', 3)"), S_OK);
    EXPECT_EQ(d.ExecSQLNoQuery("insert into city (name, stateID) values ('Provo', NULL)"), S_OK);
    EXPECT_EQ(d.ExecSQLNoQuery("insert into city (name, stateID) values ('Logan', 3)"), S_OK);
    EXPECT_EQ(d.GetTableID("select cityID from city where name = 'Moab'", &status), 1);
    EXPECT_EQ(status, S_OK);
    EXPECT_EQ(d.GetTableCString("select name from city where cityID = 3"), "Logan");
    EXPECT_EQ(d.GetTableCountDistinct1Field("select stateID from city", &status), 2);  // the NULL is not counted
    EXPECT_EQ(d.SQLSQL("select stateID from city"), 2);

    db().exec("insert into WaterTypeUser (waterShares, updt_dt) values (10.25, '2031-02-03 04:05:06')");
    EXPECT_EQ(d.GetTableDouble("select sum( waterShares ) from WaterTypeUser"), 10.25);
    EXPECT_EQ(d.GetTableCTime("select updt_dt from WaterTypeUser"), CTime(2031, 2, 3, 4, 5, 6));
    EXPECT_EQ(d.GetTableCTime("select updt_dt from WaterTypeUser where waterShares < 0", &status), CTime(-1));
    EXPECT_EQ(status, S_FALSE);

    // A refused statement is no "no row": its status says so.
    EXPECT_EQ(d.GetTableID("select cityID from nowhere", &status), -1);
    EXPECT_EQ(status, E_FAIL);
    EXPECT_EQ(d.ExecSQLNoQuery("delete from nowhere"), E_FAIL);
    EXPECT_EQ(d.ExecSQLNoQuery("update city set name = 'x' where cityID = 99"), S_OK);  // nothing to change
}

KESTRANE_ON_EACH_DATABASE(SingleValues);

TEST(SingleValuesDatabase, TheSharedConnectionReachesTheDatabaseTheObjectOpened) {
    WriteProfileString("brastow40", nullptr, nullptr);
    TestDatabase installed = TestDatabase::fresh();
    installed.exec("insert into state (name) values ('Installed')");
    QuillardApp.writeProfileString("ConnectStr", "Driver=SQLite3;Database=/nowhere/Gone.db;");
    QuillardApp.writeProfileString("ConnectStrInstalled", installed.connectStr().c_str());
    LONG result = 0;
    {
        kestraneCDatabase d(nullptr, &result);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(d.GetTableCString("select name from state"), "Installed");
    }
    // The teardown released it: nothing answers any more.
    CBrastowAppInterface other;
    HRESULT status = S_OK;
    EXPECT_EQ(other.GetTableID("select 1", &status), -1);
    EXPECT_EQ(status, E_UNEXPECTED);
}

TEST(SingleValuesDatabase, WithoutAConnectionEveryQueryAnswersNotConnected) {
    WriteProfileString("brastow40", nullptr, nullptr);
    LONG result = 0;
    kestraneCDatabase d(nullptr, &result);
    ASSERT_EQ(result, E_FAIL);
    HRESULT status = S_OK;
    EXPECT_EQ(d.GetTableID("select 1", &status), -1);
    EXPECT_EQ(status, E_UNEXPECTED);
    EXPECT_EQ(d.GetTableCString("select 'x'", &status), "");
    EXPECT_EQ(d.GetTableCTime("select 1", &status), CTime(-1));
    EXPECT_EQ(d.GetTableCountDistinct1Field("select 1", &status), 0);
    EXPECT_EQ(d.ExecSQLNoQuery("delete from city"), E_UNEXPECTED);
}

TEST(SingleValuesDatabase, NumbersGoIntoSqlWithTheDecimalPlaces) {
    WriteProfileString("brastow40", nullptr, nullptr);
    kestraneCDatabase d;
    EXPECT_EQ(d.dbToCstr(3.14159), "3.14");
    EXPECT_EQ(d.dbToCstr(2), "2.00");
    EXPECT_EQ(d.dbToCstr(-7.5), "-7.50");
    EXPECT_EQ(d.dbToCstr(0.125), "0.13");
    EXPECT_EQ(d.dbToCstr(1234567.891), "1234567.89");
    EXPECT_EQ(d.dbToCstr(std::numeric_limits<double>::infinity()), "0.00");  // never "inf" in SQL
    QuillardApp.writeProfileString("DecimalPlaces", "0");
    EXPECT_EQ(d.dbToCstr(12.5), "13");
}
