/*
 * Checks the generated water district by its rows. The parameterised tests take a fresh database,
 * run district::generate at one small scale and query the result: row counts against the returned
 * sizes, links between tables, the season report, repeatability, and refusal of a database that
 * already has rows. The last test runs the built program through the shell instead and opens the
 * SQLite file it leaves behind.
 */
#include "district.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "testsupport/eachdatabase.h"
#include "testsupport/testhome.h"

using testsupport::TestDatabase;

namespace {

class District : public testsupport::EachDatabase {};

constexpr double kScale = 0.01;  // 50 holders, 200 holdings, 2,500 orders

// Rows that point at nothing, by what they point at.
LONG dangling(const TestDatabase& db) {
    // Each subquery counts a table's bad rows and the counts are added; none can be negative, so a
    // sum of 0 means that every one is 0. An order's userID holds a watertypeuserID, not a users
    // key, and -1 marks the unused one of userID and inventoryID. An order with both set to real
    // ids is therefore counted as bad too. A certificate must also name the holding's own user in
    // userIDTo.
    return db.scalarLong(
        "select (select count(*) from WaterOrder o where not exists (select 1 from WaterGate g where g.watergateID = "
        "o.watergateID) or not ((o.inventoryID = -1 and exists (select 1 from WaterTypeUser h where "
        "h.watertypeuserID = o.userID)) or (o.userID = -1 and exists (select 1 from Inventory i where i.inventoryID = "
        "o.inventoryID)))) "
        "+ (select count(*) from Inventory i where i.waterleaseID <> -1 or not exists (select 1 from WaterTypeUser h "
        "where h.watertypeuserID = i.watertypeuserID)) "
        "+ (select count(*) from WaterTypeUser h where not exists (select 1 from users u where u.userID = h.userID) "
        "or not exists (select 1 from WaterSourceType s where s.watersourcetypeID = h.watersourcetypeID)) "
        "+ (select count(*) from watercertificate c where not exists (select 1 from WaterTypeUser h where "
        "h.watertypeuserID = c.watertypeuserID and h.userID = c.userIDTo)) "
        "+ (select count(*) from WaterLease l where not exists (select 1 from WaterTypeUser h where "
        "h.watertypeuserID = l.watertypeuserID)) "
        "+ (select count(*) from users u where not exists (select 1 from city c where c.cityID = u.cityID)) "
        "+ (select count(*) from WaterMeterReadings r where not exists (select 1 from WaterGate g where "
        "g.watergateID = r.watergateID))");
}

TEST_P(District, EveryRowPointsAtRowsThatExist) {
    TestDatabase db = fresh();
    const district::Size n = district::generate(db.connectStr(), kScale);
    EXPECT_EQ(db.count("users"), n.holders);
    EXPECT_EQ(db.count("WaterTypeUser"), n.holdings);
    EXPECT_EQ(db.count("watercertificate"), n.holdings);
    EXPECT_EQ(db.count("WaterLease"), n.leases);
    EXPECT_EQ(db.count("Inventory"), n.inventories);
    EXPECT_EQ(db.count("WaterMeterReadings"), n.readings);
    EXPECT_EQ(db.count("WaterOrder"), n.orders);
    EXPECT_EQ(dangling(db), 0);
    // Orders as the Order page writes them: on a holding, or on an extra
    // inventory of a drought grant, never both; a holding has at most one
    // extra inventory of it.
    EXPECT_GT(db.count("WaterOrder", "inventoryID > 0"), 0);
    // With 2,500 orders, more than 2,250 must be on a holding.
    EXPECT_GT(db.count("WaterOrder", "userID > 0"), n.orders * 9 / 10);
    EXPECT_GT(n.inventories, 0);
    // With 200 holdings the limit is 50, so at most 49 extra inventories pass.
    EXPECT_LT(n.inventories, n.holdings / 4);
    EXPECT_EQ(db.count("Inventory i",
                       "exists (select 1 from Inventory j where j.watertypeuserID = i.watertypeuserID "
                       "and j.inventoryID <> i.inventoryID)"),
              0);
    // Every holder has a holding, and a quote in a name goes in whole.
    EXPECT_EQ(db.count("users u", "not exists (select 1 from WaterTypeUser h where h.userID = u.userID)"), 0);
    // The doubled quote is SQL's escape for one, so this matches O'Brien.
    EXPECT_GT(db.count("users", "nameL = 'O''Brien'"), 0);
}

TEST_P(District, TheSeasonReportHoldsTheSeasonsOrdersInOrder) {
    TestDatabase db = fresh();
    district::generate(db.connectStr(), kScale);
    const testsupport::Rows rows = db.rows(district::seasonReportSql());
    // The same bounds as the report, counted straight from the table; orders on an extra inventory
    // have userID -1 and drop out here.
    const LONG inSeason = db.count("WaterOrder", std::string("userID > 0 and strt_dt >= '") + district::kSeasonStart +
                                                     "' and strt_dt <= '" + district::kSeasonEnd + "'");
    EXPECT_EQ(static_cast<LONG>(rows.size()), inSeason);
    // Some orders are winter stock water, outside the season.
    EXPECT_LT(inSeason, db.count("WaterOrder"));
    EXPECT_GT(inSeason, db.count("WaterOrder") * 3 / 4);
    ASSERT_FALSE(rows.empty());
    // Starts at 1 because each row is compared with the one before it. Equal neighbours pass, and
    // ASSERT stops at the first pair out of order.
    for (size_t i = 1; i < rows.size(); ++i) ASSERT_LE(rows[i - 1][1], rows[i][1]) << "row " << i;
}

TEST_P(District, TheSameScaleGivesTheSameRows) {
    TestDatabase a = fresh(), b = fresh();
    district::generate(a.connectStr(), kScale);
    district::generate(b.connectStr(), kScale);
    // A sample spread over the table: ids 1, 98, 195 and so on. The order by matters because the
    // two results are compared row by row.
    const std::string sql =
        "select waterorderID, userID, strt_dt, waterOrder, watergateID from WaterOrder "
        "where waterorderID % 97 = 1 order by waterorderID";
    EXPECT_EQ(a.rows(sql), b.rows(sql));
    EXPECT_EQ(a.rows("select * from users where userID % 7 = 1 order by userID"),
              b.rows("select * from users where userID % 7 = 1 order by userID"));
}

TEST_P(District, ADatabaseWithRowsIsRefusedAndKeepsThem) {
    TestDatabase db = fresh();
    db.exec("insert into users (nameL) values ('Already')");
    EXPECT_THROW(district::generate(db.connectStr(), kScale), std::runtime_error);
    EXPECT_EQ(db.count("users"), 1);
    // The refusal must leave no lookup rows behind either.
    EXPECT_EQ(db.count("state"), 0);
}

KESTRANE_ON_EACH_DATABASE(District);

// The program given a file name alone makes the database in the current
// folder and fills that file, not one of the same name on drive C:.
TEST(DistrictProgram, ARelativeFileIsMadeAndFilledInTheCurrentFolder) {
    const std::string folder = testsupport::tempDir() + "/here";
    std::filesystem::create_directories(folder);
    const std::string out = testsupport::tempDir() + "/district.txt";
    // The redirection order puts error output into the same file, so a failed run can show its
    // message below.
    const std::string run =
        "cd '" + folder + "' && '" KESTRANE_DISTRICT_PROGRAM "' 0.01 district.db > '" + out + "' 2>&1";
    const int status = std::system(run.c_str());
    std::ifstream printed(out);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(printed)), std::istreambuf_iterator<char>());
    ASSERT_EQ(status, 0) << text;
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind(folder + "/district.db: 50 holders", 0), 0u) << text;
    // Opened by its full path, so the check does not depend on the test's own current folder.
    TestDatabase db = TestDatabase::existing("Driver=SQLite3;Database=" + folder + "/district.db;");
    EXPECT_EQ(db.count("users"), 50);
}

}  // namespace
