/*
 * Exercises a record set's life on a new database of each dialect: open, move, read, add, edit and
 * delete. The three sets below give the bindings, two from a table of members and one with its
 * exchange spelled out. A database test builds a Fixture, opens a set on the Fixture's CDatabase,
 * and checks the set's members as well as what the TestDatabase handle finds in the tables, so a
 * wrong write and a wrong read show apart. The expected names, counts and keys rest on the rows
 * the Fixture inserts: change those and the expectations change with them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/recordset.h"
#include "platform/sqlrewrite.h"
#include "testsupport/eachdatabase.h"
#include "testsupport/testhome.h"

using plat::db::DateInit;
using testsupport::Rows;
using testsupport::TestDatabase;

namespace {

// Record sets as the system's classes write them: one from a table of members...
class CitySet : public CRecordset {
public:
    LONG cityID;
    CString name;
    LONG stateID;
    // The order matters: "select *" is bound by position, so these entries must follow the columns
    // of city. The same table gives the default statement its column list.
    static constexpr plat::db::Field<CitySet> kFields[] = {
        plat::db::longField("cityID", &CitySet::cityID),
        plat::db::textField("name", &CitySet::name),
        plat::db::longField("stateID", &CitySet::stateID),
    };
    // An empty sort adds no ORDER BY. A null database is allowed at construction; a connection is
    // looked for only when the set is opened.
    explicit CitySet(CDatabase* db = nullptr, const char* sort = "") : CRecordset(db) {
        plat::db::initFields(*this, kFields);
        m_strSort = sort;
    }
    // Needed when no database was passed: Open then tries to make a connection of its own.
    CString GetDefaultConnect() override { return "ODBC;DSN=Corlith 4.0"; }
    CString GetDefaultSQL() override { return "[city]"; }
    void DoFieldExchange(CFieldExchange* fx) override { plat::db::exchangeFields(fx, *this, kFields); }
};

// ...and one with its exchange written out.
class ScheduleSet : public CRecordset {
public:
    // No initFields runs for this class, so the numbers need their own initial values here.
    LONG scheduleID = 0, waterorderID = 0, userID = 0, watersourcetypeID = 0, watersharecategoryID = 0;
    CTime strt_time, end_time;
    BOOL bIsTurn = FALSE;
    CTime updt_dt;
    explicit ScheduleSet(CDatabase* db) : CRecordset(db) {
        // The times start at the current time, not at zero, so a zero seen after Open must have
        // come from the row that was read.
        strt_time = end_time = updt_dt = CTime::GetCurrentTime();
        // Must equal the number of RFX calls below: five longs, three dates and one bool. Open
        // throws when the count and the exchange disagree.
        m_nFields = 9;
        m_nDefaultType = snapshot;
    }
    CString GetDefaultSQL() override { return "[Schedule]"; }
    void DoFieldExchange(CFieldExchange* fx) override {
        // Has to come before the RFX calls, since it says that the fields that follow are output
        // columns.
        fx->SetFieldType(CFieldExchange::outputColumn);
        RFX_Long(fx, "[scheduleID]", scheduleID);
        RFX_Long(fx, "[waterorderID]", waterorderID);
        RFX_Long(fx, "[userID]", userID);
        RFX_Long(fx, "[watersourcetypeID]", watersourcetypeID);
        RFX_Long(fx, "[watersharecategoryID]", watersharecategoryID);
        RFX_Date(fx, "[strt_time]", strt_time);
        RFX_Date(fx, "[end_time]", end_time);
        RFX_Bool(fx, "[bIsTurn]", bIsTurn);
        RFX_Date(fx, "[updt_dt]", updt_dt);
    }
};

// The columns of Inventory bound in another order than the table holds them.
class InventorySet : public CRecordset {
public:
    // These members have no initial values of their own; initFields in the constructor sets them
    // from kFields.
    LONG inventoryID, grpID, inventoryinvID, watertypeuserID, waterleaseID;
    double inventory;
    CTime strt_dt, end_dt;
    double shareAllocation;
    CTime updt_dt;
    BOOL bIncludeLeases;
    CString Reason;
    LONG watersourcetypeID;
    double waterShares;
    // Since this order is not the table's, open this set without a statement, so that the select
    // names the columns. With "select *" the values would land in the wrong members. DateInit
    // picks the starting date: Zero gives time 0, Now gives the clock's time.
    static constexpr plat::db::Field<InventorySet> kFields[] = {
        plat::db::longField("inventoryID", &InventorySet::inventoryID),
        plat::db::longField("grpID", &InventorySet::grpID),
        plat::db::longField("inventoryinvID", &InventorySet::inventoryinvID),
        plat::db::longField("watertypeuserID", &InventorySet::watertypeuserID),
        plat::db::longField("waterleaseID", &InventorySet::waterleaseID),
        plat::db::doubleField("inventory", &InventorySet::inventory),
        plat::db::dateField("strt_dt", &InventorySet::strt_dt, DateInit::Zero),
        plat::db::dateField("end_dt", &InventorySet::end_dt, DateInit::Zero),
        plat::db::doubleField("shareAllocation", &InventorySet::shareAllocation),
        plat::db::dateField("updt_dt", &InventorySet::updt_dt, DateInit::Now),
        plat::db::boolField("bIncludeLeases", &InventorySet::bIncludeLeases),
        plat::db::textField("Reason", &InventorySet::Reason),
        plat::db::longField("watersourcetypeID", &InventorySet::watersourcetypeID),
        plat::db::doubleField("waterShares", &InventorySet::waterShares),
    };
    explicit InventorySet(CDatabase* db) : CRecordset(db) { plat::db::initFields(*this, kFields); }
    CString GetDefaultSQL() override { return "[Inventory]"; }
    void DoFieldExchange(CFieldExchange* fx) override { plat::db::exchangeFields(fx, *this, kFields); }
};

// The order of the members matters: database is destroyed before db, so the connection is gone
// before the test database it points to.
struct Fixture {
    TestDatabase db;
    CDatabase database;
    explicit Fixture(kdb::Dialect dialect) : db(TestDatabase::fresh(dialect)) {
        database.OpenEx(db.connectStr().c_str());
        // In a new database the keys count from 1, so Utah is 1 and Idaho 2, the stateID values
        // used below. The cities get 1 Price, 2 Moab, 3 Vernal and 4 Boise, and tests select by
        // these numbers.
        db.exec("insert into state (name, abbrv) values ('Utah', 'UT')");
        db.exec("insert into state (name, abbrv) values ('Idaho', 'ID')");
        for (const char* c : {"Price", "Moab", "Vernal"})
            db.exec(std::string("insert into city (name, stateID) values ('") + c + "', 1)");
        db.exec("insert into city (name, stateID) values ('Boise', 2)");
    }
};

// Reads from the current row onwards and leaves the set at its end, so call it straight after
// Open; a second call would give an empty list.
std::vector<std::string> names(CitySet& set) {
    std::vector<std::string> out;
    for (; !set.IsEOF(); set.MoveNext()) out.push_back(set.name.str());
    return out;
}

// One empty class for each group of tests, so that each is a parameterized suite whose GetParam()
// is the dialect.
class RecordsetOpen : public testsupport::EachDatabase {};
class RecordsetMoves : public testsupport::EachDatabase {};
class RecordsetRead : public testsupport::EachDatabase {};
class RecordsetAdd : public testsupport::EachDatabase {};
class RecordsetEdit : public testsupport::EachDatabase {};
class RecordsetDelete : public testsupport::EachDatabase {};

}  // namespace

TEST(RecordsetClass, ConstructorValuesFromTheTableOfMembers) {
    // Fixes the clock before the set is built, because updt_dt takes its value in the constructor.
    testsupport::setNow(2026, 1, 7, 9, 0, 0);
    InventorySet set(nullptr);
    EXPECT_EQ(set.m_nFields, 14u);
    EXPECT_EQ(set.m_nDefaultType, static_cast<UINT>(CRecordset::snapshot));
    EXPECT_EQ(set.grpID, 0);
    EXPECT_EQ(set.inventory, 0.0);
    EXPECT_EQ(set.bIncludeLeases, FALSE);
    EXPECT_TRUE(set.Reason.IsEmpty());
    EXPECT_EQ(set.strt_dt.GetTime(), 0);
    EXPECT_EQ(set.updt_dt, CTime(2026, 1, 7, 9, 0, 0));
    EXPECT_FALSE(set.IsOpen());
}

TEST_P(RecordsetOpen, StatementSortFilterAndDefault) {
    Fixture f(GetParam());
    CitySet sorted(&f.database, "name");
    ASSERT_TRUE(
        sorted.Open(CRecordset::snapshot, "select * from city where stateID = 1", CRecordset::skipDeletedRecords));
    // The set's sort is appended to the caller's own statement, which is otherwise kept as
    // written.
    EXPECT_EQ(std::string(sorted.GetSQL()), "select * from city where stateID = 1 ORDER BY name");
    EXPECT_EQ(names(sorted), (std::vector<std::string>{"Moab", "Price", "Vernal"}));

    // A closing ";" does not leave the sort outside the statement.
    ASSERT_TRUE(sorted.Open(CRecordset::snapshot, "select * from city where stateID = 1;"));
    EXPECT_EQ(names(sorted), (std::vector<std::string>{"Moab", "Price", "Vernal"}));

    CitySet plain(&f.database);
    ASSERT_TRUE(plain.Open());  // the default statement: the bound columns by name
    EXPECT_EQ(std::string(plain.GetSQL()), "select [cityID], [name], [stateID] from [city]");
    EXPECT_EQ(plain.GetRecordCount(), 4);
    EXPECT_EQ(names(plain), (std::vector<std::string>{"Price", "Moab", "Vernal", "Boise"}));

    // The filter is used at the next Open. A bare table name is enough as the statement, and of
    // the four cities only Boise has stateID 2.
    plain.m_strFilter = "stateID = 2";
    ASSERT_TRUE(plain.Open(AFX_DB_USE_DEFAULT_TYPE, "city"));
    EXPECT_EQ(names(plain), (std::vector<std::string>{"Boise"}));
}

// The statement brings one ORDER BY and the set's sort would add another. Open throws and leaves
// the set closed.
TEST_P(RecordsetOpen, TwoOrderByClausesAreRefused) {
    Fixture f(GetParam());
    CitySet sorted(&f.database, "name");
    EXPECT_THROW(sorted.Open(CRecordset::snapshot, "select * from city order by cityID"), CDBException);
    EXPECT_FALSE(sorted.IsOpen());
}

TEST_P(RecordsetOpen, WithoutAStatementColumnsAreFoundByName) {
    Fixture f(GetParam());
    f.db.exec(
        "insert into Inventory (watertypeuserID, waterleaseID, inventory, grpID, inventoryinvID, Reason) "
        "values (7, -1, 12.5, 3, 9, 'ZVP(IT)')");
    // The insert gave grpID 3, inventoryinvID 9 and watertypeuserID 7. The values differ, so two
    // columns bound the wrong way round would fail the checks.
    InventorySet set(&f.database);
    ASSERT_TRUE(set.Open());
    EXPECT_EQ(set.grpID, 3);
    EXPECT_EQ(set.inventoryinvID, 9);
    EXPECT_EQ(set.watertypeuserID, 7);
    EXPECT_EQ(set.inventory, 12.5);
    EXPECT_EQ(std::string(set.Reason), "ZVP(IT)");
}

// A set that has to connect for itself reports failure by returning FALSE and writing to the
// diagnostic log. With a database passed in, the failures in the next test throw instead.
TEST(RecordsetOwnDatabase, ASetWithoutDatabaseThatCannotConnectGivesFalse) {
    CitySet set;  // its default data source is no database of ours
    EXPECT_FALSE(set.Open());
    EXPECT_FALSE(set.IsOpen());
    EXPECT_NE(plat::diag::text().find("could not open its own connection"), std::string::npos);
}

TEST_P(RecordsetOpen, DriverAndBindingFailuresThrow) {
    Fixture f(GetParam());
    CitySet set(&f.database);
    EXPECT_THROW(set.Open(CRecordset::snapshot, "select * from nosuchtable"), CDBException);
    EXPECT_THROW(set.Open(CRecordset::snapshot, "select cityID, name from city"), CDBException);  // 2 of 3 columns
    // The exchange still binds three fields, so a count of 4 cannot be met even by the default
    // statement.
    set.m_nFields = 4;
    EXPECT_THROW(set.Open(), CDBException);
}

TEST_P(RecordsetMoves, EndsEmptySetsAndRequery) {
    Fixture f(GetParam());
    CitySet set(&f.database, "name");
    ASSERT_TRUE(set.Open(CRecordset::snapshot, "select * from city where stateID = 1"));
    EXPECT_FALSE(set.IsBOF());
    EXPECT_EQ(std::string(set.name), "Moab");
    set.MoveLast();
    EXPECT_EQ(std::string(set.name), "Vernal");
    // Stepping off the last row is allowed once and gives EOF; one more step throws. MovePrev from
    // there returns to the last row, and the start of the set works the same way.
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF());
    EXPECT_THROW(set.MoveNext(), CDBException);
    set.MovePrev();
    EXPECT_EQ(std::string(set.name), "Vernal");
    set.MoveFirst();
    set.MovePrev();
    EXPECT_TRUE(set.IsBOF());
    EXPECT_FALSE(set.IsEOF());
    EXPECT_THROW(set.MovePrev(), CDBException);

    f.db.exec("insert into city (name, stateID) values ('Escalante', 1)");
    // Requery runs the same statement again and stands on the first row. Escalante sorts before
    // Moab, so it is now the current one, and the count goes from 3 to 4.
    ASSERT_TRUE(set.Requery());
    EXPECT_EQ(std::string(set.name), "Escalante");
    EXPECT_EQ(set.GetRecordCount(), 4);

    // An open set can be opened again without a Close. An empty result is at BOF and EOF together,
    // and anything that needs a current row throws.
    ASSERT_TRUE(set.Open(CRecordset::snapshot, "select * from city where stateID = 99"));
    EXPECT_TRUE(set.IsBOF());
    EXPECT_TRUE(set.IsEOF());
    EXPECT_EQ(set.GetRecordCount(), 0);
    EXPECT_THROW(set.MoveFirst(), CDBException);
    EXPECT_THROW(set.Edit(), CDBException);
    EXPECT_THROW(set.Delete(), CDBException);
}

TEST_P(RecordsetRead, NullReadsAsZeroEmptyAndTheZeroTime) {
    Fixture f(GetParam());
    f.db.exec("insert into Schedule (waterorderID) values (null)");
    ScheduleSet set(&f.database);
    ASSERT_TRUE(set.Open(CRecordset::snapshot, "select * from Schedule"));
    EXPECT_EQ(set.waterorderID, 0);
    EXPECT_EQ(set.userID, 0);
    // The constructor had set this to the current time, so 0 shows that NULL overwrites the member
    // and does not leave the old value.
    EXPECT_EQ(set.strt_time.GetTime(), 0);
    EXPECT_EQ(set.bIsTurn, FALSE);
    EXPECT_GT(set.scheduleID, 0);
}

TEST_P(RecordsetAdd, WritesOnlyTheAssignedMembersAndGivesTheNewKey) {
    Fixture f(GetParam());
    ScheduleSet set(&f.database);
    ASSERT_TRUE(set.Open(CRecordset::snapshot, "select * from Schedule"));
    ASSERT_TRUE(set.CanAppend());
    set.AddNew();
    set.waterorderID = -1;
    set.userID = 0;  // an assigned 0 is written, not left NULL
    set.strt_time = CTime(2026, 5, 1, 6, 30, 0);
    set.bIsTurn = TRUE;
    ASSERT_TRUE(set.Update());
    // Update puts the key the database gave into the member; the first row of a new table gets 1.
    EXPECT_EQ(set.scheduleID, 1);
    // The member reads 0 while the column holds NULL, as the row below shows: a member alone
    // cannot tell the two apart.
    EXPECT_EQ(set.watersourcetypeID, 0);
    // end_time and updt_dt were not assigned, so they stay NULL although the constructor had given
    // them a time.
    EXPECT_EQ(f.db.rows(std::string("select scheduleID, waterorderID, userID, watersourcetypeID, strt_time, ") +
                        either("typeof", "pg_typeof") + "(strt_time), end_time, bIsTurn, updt_dt from Schedule"),
              (Rows{{"1", "-1", "0", "NULL", "2026-05-01 06:30:00", either("text", "timestamp without time zone"),
                     "NULL", "1", "NULL"}}));
    // The stored values answer to the Access spellings as well: TRUE and 1 find the same row, and
    // CDate reads month, day, year, so 05/01/26 is 1 May 2026.
    EXPECT_EQ(f.db.count("Schedule", "bIsTurn = TRUE"), 1);
    EXPECT_EQ(f.db.count("Schedule", "bIsTurn = 1"), 1);
    EXPECT_EQ(f.db.count("Schedule", "strt_time = CDate( '05/01/26 06:30:00' )"), 1);

    // A second row: the key goes on, an unassigned bool takes its default.
    set.AddNew();
    set.userID = 5;
    ASSERT_TRUE(set.Update());
    EXPECT_EQ(set.scheduleID, 2);
    EXPECT_EQ(f.db.scalarText("select bIsTurn from Schedule where scheduleID = 2"), "0");

    // Nothing assigned: nothing written.
    set.AddNew();
    // FALSE here means that no row was added; it is no exception.
    EXPECT_FALSE(set.Update());
    EXPECT_EQ(f.db.count("Schedule"), 2);
}

TEST_P(RecordsetAdd, TextsWithQuotesAndSemicolonsRoundTripWhole) {
    Fixture f(GetParam());
    const CString tricky = "O'Brien's \"farm\"; drop table city; -- \x93yes\x94";
    // 703 characters in all. The different ending shows whether the text was cut on the way.
    std::string longText(700, 'w');
    longText += "end";
    CitySet set(&f.database);
    ASSERT_TRUE(set.Open());
    set.AddNew();
    set.name = tricky;
    set.stateID = 2;
    ASSERT_TRUE(set.Update());
    set.AddNew();
    set.name = longText;
    ASSERT_TRUE(set.Update());
    // Opened again so that the members come from the database and not from what was just assigned.
    ASSERT_TRUE(
        set.Open(CRecordset::snapshot, ("select * from city where name = " + plat::db::quote(tricky.str())).c_str()));
    EXPECT_EQ(set.name, tricky);
    EXPECT_EQ(set.stateID, 2);
    ASSERT_TRUE(set.Open(CRecordset::snapshot, "select * from city where name like 'www%'"));
    EXPECT_EQ(set.name.str(), longText);
    // Four cities from the Fixture and the two added here. The "drop table" inside the text was
    // stored, not run.
    EXPECT_EQ(f.db.count("city"), 6);
}

TEST_P(RecordsetAdd, AmountsComeBackAsWritten) {
    Fixture f(GetParam());
    InventorySet set(&f.database);
    ASSERT_TRUE(set.Open());
    set.AddNew();
    // 12.35 has no exact binary form, yet it must come back as the same double and be found by the
    // equality filter below.
    set.inventory = 12.35;
    set.shareAllocation = 1234567.125;
    set.waterShares = -0.005;
    set.strt_dt = CTime(2026, 3, 8, 2, 30, 0);  // not a local time in Denver: the clock springs forward
    ASSERT_TRUE(set.Update());
    set.m_strFilter = "inventory = 12.35";  // the set binds in its own order: select by name
    ASSERT_TRUE(set.Open());
    ASSERT_EQ(set.GetRecordCount(), 1);
    EXPECT_EQ(set.inventory, 12.35);
    EXPECT_EQ(set.shareAllocation, 1234567.125);
    EXPECT_EQ(set.waterShares, -0.005);
    EXPECT_EQ(set.strt_dt, CTime(2026, 3, 8, 2, 30, 0));
}

// AddNew throws before it touches the members, so the set still shows its current row, Price.
TEST_P(RecordsetAdd, ADeniedAppendChangesNothing) {
    Fixture f(GetParam());
    CitySet set(&f.database);
    ASSERT_TRUE(set.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly));
    EXPECT_FALSE(set.CanAppend());
    EXPECT_THROW(set.AddNew(), CDBException);
    EXPECT_EQ(std::string(set.name), "Price");
}

// A set opened only to add rows sends no select and reads no row; each row
// added is its insert and the read of its key, the same two statements for
// every row.
TEST_P(RecordsetAdd, AnAppendOnlySetReadsNothingAndAddsRows) {
    Fixture f(GetParam());
    const long long before = f.db.count("city");
    CitySet set(&f.database);
    // Read after the count above, so that statement is not in the difference.
    const long long sent = plat::db::statementsRun();
    ASSERT_TRUE(set.Open(CRecordset::snapshot, "select * from city", CRecordset::appendOnly));
    EXPECT_EQ(plat::db::statementsRun(), sent);
    EXPECT_EQ(set.GetRecordCount(), 0);
    EXPECT_TRUE(set.IsEOF());
    EXPECT_TRUE(set.CanAppend());
    EXPECT_FALSE(set.CanUpdate());
    std::vector<LONG> keys;
    for (const char* name : {"Ogden", "Provo"}) {
        set.AddNew();
        set.name = name;
        ASSERT_TRUE(set.Update());
        keys.push_back(set.cityID);
    }
    // Two rows at two statements each. This is checked before the queries below can add to the
    // counter.
    EXPECT_EQ(plat::db::statementsRun(), sent + 4);
    EXPECT_EQ(f.db.count("city"), before + 2);
    EXPECT_EQ(f.db.scalarText("select name from city where cityID = " + std::to_string(keys[0])), "Ogden");
    EXPECT_EQ(f.db.scalarText("select name from city where cityID = " + std::to_string(keys[1])), "Provo");
}

TEST_P(RecordsetEdit, WritesTheChangedMembersOfTheCurrentRowByItsKey) {
    Fixture f(GetParam());
    CitySet set(&f.database);
    ASSERT_TRUE(set.Open(CRecordset::snapshot, "select * from city where cityID = 2"));
    // Someone else changes another column meanwhile: the edit keeps it.
    f.db.exec("update city set stateID = 2 where cityID = 2");
    // The set still holds stateID 1 from its snapshot while the table now has 2. Update sends just
    // the changed name, so the 2 survives.
    set.Edit();
    set.name = "Moab City";
    EXPECT_TRUE(set.Update());
    EXPECT_EQ(f.db.rows("select name, stateID from city where cityID = 2"), (Rows{{"Moab City", "2"}}));

    // Moving away and back shows the edit.
    set.MoveNext();
    set.MovePrev();
    EXPECT_EQ(std::string(set.name), "Moab City");

    set.Edit();
    set.name = "Moab City";
    EXPECT_FALSE(set.Update());  // nothing changed

    f.db.exec("delete from city where cityID = 2");
    set.Edit();
    set.name = "Gone";
    // An update that finds no row by its key returns FALSE, and it does not insert the row anew.
    EXPECT_FALSE(set.Update());  // the row is no longer there
    EXPECT_EQ(f.db.count("city", "name = 'Gone'"), 0);
}

TEST_P(RecordsetEdit, CancelRestoresTheRow) {
    Fixture f(GetParam());
    CitySet set(&f.database);
    ASSERT_TRUE(set.Open(CRecordset::snapshot, "select * from city where cityID = 1"));
    set.Edit();
    set.name = "Changed";
    // Also ends the edit, so the Update that follows has nothing pending and throws.
    set.CancelUpdate();
    EXPECT_EQ(std::string(set.name), "Price");
    EXPECT_THROW(set.Update(), CDBException);
}

TEST_P(RecordsetDelete, RemovesTheRowAtOnceAndSkipsItAfterwards) {
    Fixture f(GetParam());
    CitySet set(&f.database, "name");
    ASSERT_TRUE(set.Open(CRecordset::snapshot, "select * from city where stateID = 1", CRecordset::skipDeletedRecords));
    set.MoveNext();  // Price
    ASSERT_EQ(std::string(set.name), "Price");
    set.Delete();
    // The set stays on the deleted row until it is moved. Deleting or editing that row again
    // throws.
    EXPECT_TRUE(set.IsDeleted());
    EXPECT_EQ(f.db.count("city", "name = 'Price'"), 0);
    EXPECT_THROW(set.Delete(), CDBException);
    EXPECT_THROW(set.Edit(), CDBException);
    set.MoveNext();
    EXPECT_EQ(std::string(set.name), "Vernal");
    set.MovePrev();  // past the deleted row
    EXPECT_EQ(std::string(set.name), "Moab");
    // The deleted row still counts: 3 rows were read and 3 are reported, although moves pass over
    // one.
    EXPECT_EQ(set.GetRecordCount(), 3);

    // A row someone else deleted first.
    f.db.exec("delete from city where name = 'Moab'");
    // Unlike Update, which returns FALSE for a missing row, Delete throws.
    EXPECT_THROW(set.Delete(), CDBException);
}

// Without its line here a suite has no parameters, and its tests do not run on any database.
KESTRANE_ON_EACH_DATABASE(RecordsetOpen);
KESTRANE_ON_EACH_DATABASE(RecordsetMoves);
KESTRANE_ON_EACH_DATABASE(RecordsetRead);
KESTRANE_ON_EACH_DATABASE(RecordsetAdd);
KESTRANE_ON_EACH_DATABASE(RecordsetEdit);
KESTRANE_ON_EACH_DATABASE(RecordsetDelete);
