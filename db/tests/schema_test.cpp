/*
 * Checks the schema that kdb describes against real SQLite databases and against exact SQL text.
 * The fixture gives a test a new database file and one open connection with the extension loaded;
 * the test then writes through exec and reads back through column. The extension has to be loaded
 * before a statement calls CDate, which SQLite lacks on its own. The plain tests open their own
 * connection or only inspect kdb's tables and generated statements. Most expectations come from
 * the kdb description itself, while table names and column counts are also held here as a separate
 * list.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>

#include "kdb/schema.h"
#include "testsupport/testhome.h"

namespace {

// A fresh database file with the Access functions loaded, as connections see it.
class FreshDatabase : public ::testing::Test {
protected:
    // Stays null if SetUp stops before opening the file. TearDown still runs then, and
    // sqlite3_close accepts null.
    sqlite3* db = nullptr;
    // GoogleTest builds a new fixture object for each test, so this is worked out again each time.
    // createFreshSqlite refuses a path that exists, so the directory must not hold this file yet.
    std::string path = testsupport::tempDir() + "/Corlith40.db";

    void SetUp() override {
        std::string error;
        // A failed ASSERT in SetUp also skips the test body, so no test runs on a half-made
        // database.
        ASSERT_TRUE(kdb::createFreshSqlite(path, &error)) << error;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // SQLite refuses to load extensions until this is switched on for the connection, so it
        // must come before the load. It opens the C call only, not the SQL function
        // load_extension().
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
        char* err = nullptr;
        // With a null entry point SQLite looks for its default init names, including one derived
        // from the library's file name.
        ASSERT_EQ(sqlite3_load_extension(db, KESTRANE_SQLEXT, nullptr, &err), SQLITE_OK) << (err ? err : "");
    }
    void TearDown() override { sqlite3_close(db); }

    // Reports a failure but does not end the test, so later statements still run and may fail as a
    // consequence; the first report is the one to read.
    void exec(const std::string& sql) {
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << sql << "\n" << (err ? err : "");
        // err is null after success, and sqlite3_free ignores null.
        sqlite3_free(err);
    }
    // The cells of the first column, joined by ","; NULL as "NULL".
    std::string column(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        // After a failed prepare st stays null: the loop below is skipped, finalize does nothing,
        // and the result is the empty string, the same as for a query without rows.
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(db);
        std::string out;
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            if (!out.empty()) out += ",";
            // SQLite returns a null pointer for an SQL NULL. The text is valid only until the next
            // step, so it is copied into out at once.
            auto t = sqlite3_column_text(st, 0);
            out += t ? reinterpret_cast<const char*>(t) : "NULL";
        }
        sqlite3_finalize(st);
        return out;
    }
};

}  // namespace

TEST(Schema, FreshDatabaseHasEveryTableAndRefusesAnExistingFile) {
    std::string path = testsupport::tempDir() + "/Corlith40.db";
    std::string error;
    ASSERT_TRUE(kdb::createFreshSqlite(path, &error)) << error;
    // The file made by the first call must make the second one fail with a message, not be
    // overwritten.
    EXPECT_FALSE(kdb::createFreshSqlite(path, &error));
    EXPECT_NE(error.find("already exists"), std::string::npos);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The statements are prepared but never stepped: column counts and names are known after
    // prepare, so empty tables are enough. A missing table fails at the prepare.
    for (const auto& table : kdb::tablesOf(kdb::steps())) {
        std::string sql = "select * from " + table.name;
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << table.name;
        EXPECT_EQ(sqlite3_column_count(st), static_cast<int>(table.columns.size())) << table.name;
        // "select *" gives columns in the order they were created, so this checks order and exact
        // capitals as well as presence.
        for (size_t i = 0; i < table.columns.size(); ++i)
            EXPECT_STREQ(sqlite3_column_name(st, static_cast<int>(i)), table.columns[i].name.c_str());
        sqlite3_finalize(st);
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select version from schema_version", -1, &st, nullptr);
    // A fresh file must already hold its version row, set to the latest version, so that no
    // upgrade step is due on it.
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), kdb::latestVersion());
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(Schema, EveryTableHasItsColumnCountAndItsKeyFirst) {
    // The bound tables with the column counts of their record sets, and the
    // tables reached by SQL text only.
    const std::map<std::string, size_t> counts = {
        {"users", 19},
        {"usersCO", 4},
        {"state", 3},
        {"city", 3},
        {"WaterGate", 3},
        {"WaterGateUser", 4},
        {"WaterSource", 3},
        {"WaterType", 6},
        {"WaterSourceType", 7},
        {"WaterShareCategory", 4},
        {"WaterTypeUser", 9},
        {"Certificate", 28},
        {"Inventory", 14},
        {"WaterOrder", 13},
        {"Schedule", 9},
        {"WaterMeterReadings", 8},
        {"WaterMeterOrder", 4},
        {"Volumes", 7},
        {"WaterLease", 14},
        {"WaterTax", 7},
        {"WaterTaxEntity", 7},
        {"WaterAssessment", 6},
        {"WaterAssessmentInd", 6},
        {"WaterBill", 10},
        {"OrderBillRate", 10},
        {"OrderBill", 14},
        {"waterorderhist", 14},
        {"watermeterreadingshist", 9},
        {"watertypeuserhist", 10},
        {"watersourcetypehist", 8},
        {"watertypehist", 7},
        {"waterleasehist", 15},
        {"Inventoryhist", 14},
        {"watercertificate", 26},
        {"watercertificatehist", 27},
        {"watercertificateinventory", 9},
        {"waterInventoryTransfer", 16},
        {"waterInventoryTransferHist", 17},
        {"watertypeuseroriginal", 4},
        {"WaterBillHist", 7},
        {"OrderBillHist", 7},
        {"watercertificatecomment", 7},
    };
    // The loop below finds listed tables that the schema lacks; this total finds schema tables
    // missing from the list, or one created in two steps. A new table or column therefore needs a
    // change to the list too.
    size_t tables = 0;
    for (const auto& step : kdb::steps()) tables += step.tables.size();
    EXPECT_EQ(tables, counts.size());
    for (const auto& [name, count] : counts) {
        const kdb::Table* t = kdb::findTable(name);
        ASSERT_NE(t, nullptr) << name;
        // findTable ignores case, so the exact spelling needs its own check.
        EXPECT_EQ(t->name, name);
        EXPECT_EQ(t->columns.size(), count) << name;
        // Both sides must agree for each column: the first must be a Key and no later one may be,
        // which gives exactly one key per table.
        for (size_t i = 0; i < t->columns.size(); ++i)
            EXPECT_EQ(t->columns[i].kind == kdb::Kind::Key, i == 0) << name << "." << t->columns[i].name;
    }
    // Compares pointers, so both spellings must reach the same Table object. Two nulls would also
    // be equal, but the loop above has already shown that WaterOrder is found.
    EXPECT_EQ(kdb::findTable("WATERorder"), kdb::findTable("WaterOrder"));
    EXPECT_EQ(kdb::findTable("nosuch"), nullptr);
}

TEST_F(FreshDatabase, KindsKeepTheirStoredForms) {
    // Keys are numbered by the database; a bool left out is 0, never NULL;
    // a date-time keeps exactly the text written.
    exec(
        "insert into WaterLease (watertypeuserID, strt_dt, end_dt, updt_dt, certificate) values "
        "(7, '2026-01-01 00:00:00', '2026-12-31 23:59:59', '2026-01-07 09:00:00', 'C-1')");
    // The first row left out bValid and this one leaves out the dates, so the two rows cover the
    // default 0 and NULL date-times.
    exec("insert into WaterLease (watertypeuserID, bValid) values (8, 1)");
    EXPECT_EQ(column("select waterleaseID from WaterLease order by waterleaseID"), "1,2");
    EXPECT_EQ(column("select bValid from WaterLease order by waterleaseID"), "0,1");
    // SQLite reads FALSE and TRUE as the integers 0 and 1, so these conditions work only because
    // the column holds 0 and never NULL.
    EXPECT_EQ(column("select count(*) from WaterLease where bValid = FALSE"), "1");
    EXPECT_EQ(column("select count(*) from WaterLease where bValid = TRUE"), "1");
    EXPECT_EQ(column("select typeof(end_dt) || ':' || end_dt from WaterLease where waterleaseID = 1"),
              "text:2026-12-31 23:59:59");
    // CDate turns '12/31/26 23:59:59' into '2026-12-31 23:59:59', and the match is then a plain
    // comparison of texts.
    EXPECT_EQ(column("select waterleaseID from WaterLease where end_dt = CDate( '12/31/26 23:59:59' )"), "1");
    // Finds leases that cover the whole of 7 January 2026. Year-first, zero-padded texts sort in
    // date order, so <= and >= work on them. The second row has NULL dates, which make the
    // condition NULL and drop the row.
    EXPECT_EQ(column("select waterleaseID from WaterLease where strt_dt <= CDate( '01/07/26 00:00:00' ) "
                     "and end_dt >= CDate( '01/07/26 23:59:59' )"),
              "1");
    // Columns other than booleans accept NULL and the -1 "none" markers.
    EXPECT_EQ(column("select userID from WaterLease where waterleaseID = 1"), "NULL");
    // The value -1 is stored although no row with that ID exists in the other tables.
    exec("insert into WaterOrder (userID, waterleaseID, inventoryID) values (-1, -1, -1)");
    EXPECT_EQ(column("select userID || ' ' || waterleaseID from WaterOrder"), "-1 -1");
}

TEST_F(FreshDatabase, TextsCompareAndSortWithoutCase) {
    exec("insert into users (nameL, nameF) values ('smith', 'Ann'), ('Adams', 'bob'), ('SMITH', 'Cy')");
    // 'Smith' matches both 'smith' and 'SMITH', whose first names are Ann and Cy.
    EXPECT_EQ(column("select nameF from users where nameL = 'Smith' order by nameF"), "Ann,Cy");
    // The two Smiths tie on nameL, so nameF decides: Ann's 'smith' comes before Cy's 'SMITH'. A
    // byte-wise sort would put the capitals first.
    EXPECT_EQ(column("select nameL from users order by nameL, nameF"), "Adams,smith,SMITH");
    EXPECT_EQ(column("select count(*) from users where nameF in ('ANN', 'BOB')"), "2");
    // Three rows give two names, since 'smith' and 'SMITH' count as one.
    EXPECT_EQ(column("select count(distinct nameL) from users"), "2");
}

// The statements of the history writers and of the other tables' writers run
// against the schema as they are written (names spelled with other capitals).
TEST_F(FreshDatabase, HistoryWritersStatementsFitTheTables) {
    exec(
        "insert into WaterOrder (userID, watersourcetypeID, waterOrder, strt_dt, end_dt, shareAllocation, updt_dt, "
        "watergateID, waterleaseID, ActionCD, watersharecategoryID, inventoryID) values "
        "(3, 4, 2.5, '2007-05-01 00:00:00', '2007-05-04 23:59:59', 1.5, '2007-05-01 08:00:00', 6, -1, 'C', 2, -1)");
    // Gives the only order a recognisable ID, so the history row below can be seen to carry the
    // order's own ID and not its own new key.
    exec("update WaterOrder set waterorderID = 1207");
    // Copies the order as it stands, except that updt_dt becomes the time of the change and
    // ActionCD becomes 'D'. Columns pair up by position, so both lists must keep the same order.
    exec(
        "insert into waterorderhist ( waterorderID, userID, watersourcetypeID, waterOrder, strt_dt, end_dt, "
        "shareAllocation, updt_dt, watergateID, waterleaseID, ActionCD, watersharecategoryID, inventoryID ) select "
        "waterorderID, userID, watersourcetypeID, waterOrder, strt_dt, end_dt, shareAllocation, CDate( '05/03/07 "
        "14:05:09' ), watergateID, waterleaseID, 'D', watersharecategoryID, inventoryID from waterorder where "
        "waterorderID = 1207");
    // The text '05/03/07' is read month first, giving 3 May 2007, while strt_dt passes through
    // unchanged.
    EXPECT_EQ(column("select waterorderID || ' ' || ActionCD || ' ' || updt_dt || ' ' || strt_dt from waterOrderHist"),
              "1207 D 2007-05-03 14:05:09 2007-05-01 00:00:00");

    // The source table is empty here, so nothing is written. The check is that SQLite can prepare
    // the statement, which fails on an unknown table or column name. The next two inserts work the
    // same way.
    exec(
        "insert into watermeterreadingshist ( watermeterreadID, watergateID, watermeterreading, waterUoMVolume, "
        "strt_dt, end_dt, flags, updt_dt ) select watermeterreadID, watergateID, watermeterreading, waterUoMvolume, "
        "strt_dt, end_dt, -1, CDate( '05/03/07 14:05:09' ) from watermeterreadings where watermeterreadID = 1");
    exec(
        "insert into watertypeuserhist ( watertypeuserID, userID, watersourcetypeID, waterShares, waterAcreFt, "
        "updt_dt, certificate, ActionCD, watersharecategoryID ) select watertypeuserID, userID, watersourcetypeID, "
        "waterShares, waterAcreFt, CDate( '05/03/07 14:05:09' ), certificate, 'D', watersharecategoryID from "
        "watertypeuser where watertypeuserID = 1");
    exec(
        "insert into watersourcetypehist ( watersourcetypeID, watersourceID, watertypeID, sharesAcreFt, acreftShare, "
        "shareAllocation, updt_dt ) select watersourcetypeID, watersourceID, watertypeID, sharesAcreFt, acreftShare, "
        "shareAllocation, CDate( '05/03/07 14:05:09' ) from watersourcetype where watersourcetypeID = 1");
    // Unlike the inserts just above, the watertypehist copy is read back, so it needs a source
    // row; this one gets watertypeID 1.
    exec("insert into WaterType (name, shareAllocation, updt_dt) values ('Primary', 2.5, '2007-01-01 00:00:00')");
    exec(
        "insert into watertypehist ( watertypeID, name, sharesAcreFt, acreftShare, shareAllocation, updt_dt ) select "
        "watertypeID, name, sharesAcreFt, acreftShare, shareAllocation, CDate( '05/03/07 14:05:09' ) from watertype "
        "where watertypeID = 1");
    // Picks the oldest history row of the type by its smallest key and expects the share
    // allocation copied from the row above.
    EXPECT_EQ(column("select a.shareAllocation from watertypeHist a where a.watertypehistID = ( select min( "
                     "b.watertypehistID ) from watertypeHist b where b.watertypeID = 1 ) "),
              "2.5");
    // No lease exists in this test, so this checks names only, as does the transfer copy at the
    // end.
    exec(
        "insert into waterleasehist ( waterleaseID, watertypeuserID, userID, waterShares, waterAcreFt, "
        "shareAllocation, strt_dt, end_dt, updt_dt, bValid, certificate, ActionCD, watersourcetypeID, "
        "watersharecategoryID ) select waterleaseID, watertypeuserID, userID, waterShares, waterAcreFt, "
        "shareAllocation, strt_dt, end_dt, CDate( '05/03/07 14:05:09' ), bValid, certificate, 'D', "
        "watersourcetypeID, watersharecategoryID from waterlease where waterleaseID = 1");
    exec(
        "insert into watertypeuseroriginal ( watertypeuserID, shareAllocation, updt_dt ) values ( 5, 2.50, CDate( "
        "'05/03/07 14:05:09' )  ) ");
    exec(
        "insert into Inventoryhist ( grpID, inventoryID, watertypeuserID, waterleaseID, inventory, strt_dt, end_dt, "
        "shareAllocation, updt_dt, bIncludeLeases, Reason, watersourcetypeID, waterShares ) values( 3, 9, 5, -1, "
        "12.50, CDate( '01/01/26 00:00:00' ), CDate( '12/31/26 23:59:59' ), 2.50, CDate( '01/07/26 09:00:00' ), 1, "
        "'Spring', 4, 5.00 ) ");
    // Looks the row up by the values just written: 1 is its new key, and 2.50 is compared as a
    // number. 'Spring' does not contain the excluded pattern, so the last condition lets it
    // through.
    EXPECT_EQ(column("select inventoryhistID from inventoryHist where strt_dt = CDate( '01/01/26 00:00:00' ) and "
                     "end_dt = CDate( '12/31/26 23:59:59' ) and shareAllocation = 2.50 and bIncludeLeases = 1 and "
                     "Reason = 'Spring' and watersourcetypeID = 4 and Reason not like '%ZVP(IT)%' "),
              "1");
    exec(
        "insert into watercertificatehist  ( watercertificateID, watertypeuserID, waterleaseID, inventoryID, "
        "waterinventorytransferID, userIDFrom, dtFrom, userIDTo, dtTo, watertypeID, watersourceID, "
        "watersharecategoryID, certificateName, amtBuy, amtSell, amtShares, amtUoM, amtVal, amtShareAllocation, "
        "certificateType, active, strt_dt, end_dt, updt_dt, watercertificateIDSplitFrom, watercertificateIDCombineTo "
        ") values ( 4, 5, -1, -1, -1, -1, CDate( '01/07/2026' ), 2, CDate( '01/07/2026' ), 1, 1, 1, 'A-100', 0.00, "
        "0.00, 10.00, 25.00, 0.00, 2.50, 'Primary', 0, CDate( '01/01/2026' ), CDate( '12/31/2036' ), CDate( "
        "'01/07/2026 09:00:00' ), -1, -1 ) ");
    // The key column has the same name as its table, so the first value is the row's key, 1. A
    // date without a time becomes midnight, and the four-digit year is accepted like the two-digit
    // one.
    EXPECT_EQ(column("select watercertificatehist || ' ' || certificateName || ' ' || dtFrom from "
                     "watercertificatehist order by updt_dt desc"),
              "1 A-100 2026-01-07 00:00:00");
    exec(
        "insert into WaterBillHist ( waterbillID, waterbillBalance, waterbillPayment, paymentMethod, ActionCD, "
        "updt_dt ) values ( 3, 10.00, 5.00, 'None', 'GChng' , CDate( '01/07/2026 09:00:00' )  )");
    exec(
        "insert into OrderBillHist ( orderbillID, balance, lastpayment, paymentMethod, ActionCD, updt_dt ) values ( "
        "3, 10.00, 5.00, 'Check', 'GChng' , CDate( '01/07/2026 09:00:00' )  )");
    exec(
        "insert into waterInventoryTransferHist ( waterinventorytransferID, watertypeuserID, waterleaseID, "
        "watertypeuserIDto, waterleaseIDto, watertransferinventory, shareAllocation, waterAcreFt, shareAllocationto, "
        "waterAcreFtto, ActionCD, inventoryID, transfer_dt, certificate, reason, updt_dt ) select "
        "waterinventorytransferID, watertypeuserID, waterleaseID, watertypeuserIDto, waterleaseIDto, "
        "watertransferinventory, shareAllocation, waterAcreFt, shareAllocationto, waterAcreFtto, ActionCD, "
        "inventoryID, transfer_dt, certificate, reason, updt_dt from WaterInventoryTransfer");
}

TEST(Schema, UpgradeAppliesTheMissingStepsOnly) {
    // A database already at the latest version gets no statements at all.
    EXPECT_TRUE(kdb::upgradeSql(kdb::Dialect::SQLite, kdb::latestVersion()).empty());

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // The statements from version 0 onward run as one transaction, each closed with its own
    // semicolon.
    std::string sql = "BEGIN;";
    for (const auto& s : kdb::upgradeSql(kdb::Dialect::SQLite, 0)) sql += s + ";";
    sql += "COMMIT;";
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_stmt* st = nullptr;
    // Two scalar subqueries bring the version and the table count back in one row. The name filter
    // leaves out SQLite's internal tables, such as sqlite_sequence.
    sqlite3_prepare_v2(db,
                       "select (select version from schema_version), (select count(*) from sqlite_master where "
                       "type = 'table' and name not like 'sqlite%')",
                       -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), kdb::latestVersion());
    // Starts at 1 because the upgrade also creates schema_version, which the steps do not list
    // among their tables.
    size_t tables = 1;  // schema_version
    for (const auto& step : kdb::steps()) tables += step.tables.size();
    EXPECT_EQ(sqlite3_column_int(st, 1), static_cast<int>(tables));
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(Schema, PostgreSqlStatementsLeaveNamesUnquoted) {
    // Every spelling of a name in the system's SQL reaches the column.
    const kdb::Table* city = kdb::findTable("city");
    ASSERT_NE(city, nullptr);
    // PostgreSQL folds unquoted names to lower case, so cityID and CITYID reach the same column;
    // quotes would make the capitals binding. CITEXT compares without case, matching how texts
    // behave in the SQLite tables.
    EXPECT_EQ(kdb::createTableSql(kdb::Dialect::PostgreSQL, *city),
              "create table city (cityID SERIAL PRIMARY KEY, name CITEXT, stateID INTEGER)");
    EXPECT_EQ(kdb::createIndexSql(kdb::Dialect::PostgreSQL, {"city", "stateID"}),
              "create index city_stateID on city (stateID)");
    EXPECT_EQ(kdb::createIndexSql(kdb::Dialect::SQLite, {"city", "stateID"}),
              "create index city_stateID on city (stateID)");
    // The index is named after the table and its first column only, while both columns are indexed
    // in the order given.
    EXPECT_EQ(kdb::createIndexSql(kdb::Dialect::PostgreSQL, {"WaterOrder", "end_dt", "strt_dt"}),
              "create index WaterOrder_end_dt on WaterOrder (end_dt, strt_dt)");
}

// The orders that overlap a week are read by their end and start, not by a
// scan of every order of the season.
TEST_F(FreshDatabase, AWeeksOrdersAreFoundByTheirDatesNotByAScanOfEveryOrder) {
    // An order overlaps the week if it starts by the week's end and ends no earlier than its
    // start. "explain query plan" reports how SQLite would search without running the query, so no
    // rows are needed.
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "explain query plan select a.waterorderID, a.waterOrder from WaterOrder a where "
                                 "( a.strt_dt <= '2026-07-18 23:59:59' and a.end_dt >= '2026-07-12 00:00:00' )",
                                 -1, &st, nullptr),
              SQLITE_OK);
    // Column 3 of each plan row holds the readable description of that step.
    std::string plan;
    while (sqlite3_step(st) == SQLITE_ROW) plan += reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
    sqlite3_finalize(st);
    // Expects the index by name together with a lower bound on end_dt, its leading column; a full
    // scan would show no such bound. The text is cut after the first "?" so that what follows may
    // vary.
    EXPECT_NE(plan.find("WaterOrder_end_dt (end_dt>?"), std::string::npos) << plan;
}
