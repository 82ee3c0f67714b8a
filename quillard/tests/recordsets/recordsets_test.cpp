// The record-set classes of every table: their bindings against the schema,
// the values they start with, a full round trip of one row through each, the
// sorted list twins and the default statement.
#include <gtest/gtest.h>

#include <set>
#include <variant>

#include "kdb/schema.h"
#include "platform/clock.h"
#include "setlist.h"
#include "testsupport/eachdatabase.h"
#include "testsupport/testdatabase.h"

using plat::db::FieldKind;
using testsupport::Rows;
using testsupport::TestDatabase;

namespace {

// Narrows schema kinds to the kinds a record set binds. Key and Long fall together because a key
// is held in a plain LONG member, which keyOf relies on.
FieldKind kindOf(kdb::Kind k) {
    switch (k) {
        case kdb::Kind::Key:
        case kdb::Kind::Long:
            return FieldKind::Long;
        case kdb::Kind::Double:
            return FieldKind::Double;
        case kdb::Kind::Text:
            return FieldKind::Text;
        case kdb::Kind::DateTime:
            return FieldKind::Date;
        case kdb::Kind::Bool:
            return FieldKind::Bool;
    }
    // Reached only when k holds none of the values handled above; it gives the function a result
    // on every path.
    return FieldKind::Long;
}

// Gives every column but the key a value of its own, different in each round;
// texts carry a quote and a ";" so that nothing is spliced into SQL.
template <class Set>
void assign(Set& s, int round) {
    // The key is skipped because the database hands it out. The counter has already moved on when
    // v is computed, so the second column has i = 2 and gets v = 102 in round 1 and 202 in round
    // 2.
    int i = 0;
    for (const auto& f : Set::kFields) {
        if (i++ == 0) continue;
        const int v = i + 100 * round;
        std::visit(
            [&](auto m) {
                using T = std::remove_reference_t<decltype(s.*m)>;
                // Flags share one value per round, TRUE in round 1 and FALSE in round 2, so they
                // flip between rounds. Other numbers are negative when v is odd: 103 is stored as
                // -103, or as -103.375 in a double. The date parts stay in range for any v, with
                // days up to 28 to suit every month; 102 gives 2026-07-19 15:42:54.
                if constexpr (std::is_same_v<T, LONG>)
                    s.*m = f.kind == FieldKind::Bool ? (round % 2 ? TRUE : FALSE) : (v % 2 ? -v : v);
                else if constexpr (std::is_same_v<T, double>)
                    s.*m = v % 2 ? -(v + 0.375) : v + 0.1;
                else if constexpr (std::is_same_v<T, CString>)
                    s.*m = CString(("it's; " + std::string(f.name) + " " + std::to_string(v)).c_str());
                else
                    s.*m = CTime(2026, 1 + v % 12, 1 + v % 28, 9 + v % 12, v % 60, (v * 7) % 60);
            },
            f.member);
    }
}

// The columns whose members differ from what assign(round) gives.
template <class Set>
std::vector<std::string> differences(Set& s, int round) {
    // Needs no database: this set only holds the values that assign produces, so both sides come
    // from the same formula.
    Set expected(nullptr);
    assign(expected, round);
    std::vector<std::string> out;
    int i = 0;
    for (const auto& f : Set::kFields) {
        if (i++ == 0) continue;
        std::visit(
            [&](auto m) {
                // Compares exactly, doubles included, so a value such as 102.1 must come back from
                // the database without losing a digit.
                if (!(s.*m == expected.*m)) out.push_back(f.name);
            },
            f.member);
    }
    return out;
}

// Relies on the key being the first entry of kFields and a LONG member; std::get throws if the
// entry holds another type.
template <class Set>
LONG keyOf(Set& s) {
    return s.*std::get<LONG Set::Table::*>(Set::kFields[0].member);
}

}  // namespace

TEST(RecordSets, EachClassBindsEveryColumnOfItsTableInTheTablesOrder) {
    std::set<std::string> tables;
    // A failed ASSERT returns from the lambda only, so the remaining classes are still checked,
    // and SCOPED_TRACE names the class that failed.
    AllSets::each([&]<class Set>() {
        SCOPED_TRACE(className<Set>());
        Set s(nullptr);
        const kdb::Table* t = kdb::findTable(Set::kTable);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->name, Set::kTable);
        tables.insert(t->name);
        EXPECT_EQ(s.GetDefaultSQL(), CString("[") + t->name.c_str() + "]");
        // Has to hold before the loop below, which pairs bindings and schema columns by index.
        ASSERT_EQ(s.m_nFields, t->columns.size());
        EXPECT_EQ(s.m_nDefaultType, CRecordset::snapshot);
        // Collects member addresses. Two columns bound to one member leave a single address, so
        // the set ends up smaller than the column count.
        std::set<const void*> members;
        for (size_t i = 0; i < t->columns.size(); ++i) {
            EXPECT_EQ(Set::kFields[i].name, t->columns[i].name) << "column " << i + 1;
            EXPECT_EQ(Set::kFields[i].kind, kindOf(t->columns[i].kind)) << t->columns[i].name;
            std::visit([&](auto m) { members.insert(&(s.*m)); }, Set::kFields[i].member);
        }
        EXPECT_EQ(members.size(), t->columns.size()) << "a member is bound twice";
    });
    // There are more classes than tables because several classes can share one, and the set keeps
    // each table name once. Adding a class or a table means changing these numbers.
    EXPECT_EQ(AllSets::size, 48u);
    EXPECT_EQ(tables.size(), 26u);
}

TEST(RecordSets, ConstructorsStartWithZerosAndTheirDatesAtNowOrZero) {
    const CTime now = CTime::GetCurrentTime();
    // CTime(0) is the start of 1970, so it cannot be mistaken for the current time in the checks
    // below.
    const CTime zero(0);

    kestraneWaterOrder order(nullptr);
    EXPECT_EQ(order.waterorderID, 0);
    EXPECT_EQ(order.userID, 0);
    EXPECT_EQ(order.inventoryID, 0);
    EXPECT_EQ(order.waterOrder, 0.0);
    EXPECT_EQ(order.shareAllocation, 0.0);
    EXPECT_TRUE(order.ActionCD.IsEmpty());
    EXPECT_EQ(order.strt_dt, now);
    EXPECT_EQ(order.end_dt, now);
    EXPECT_EQ(order.updt_dt, now);

    kestraneWaterLease lease(nullptr);
    EXPECT_EQ(lease.strt_dt, zero);
    EXPECT_EQ(lease.end_dt, zero);
    EXPECT_EQ(lease.updt_dt, now);
    EXPECT_EQ(lease.bValid, FALSE);

    // Here the period starts at zero, while the due date starts at now together with the update
    // time.
    kestraneListOrderBill bill(nullptr);
    EXPECT_EQ(bill.strt_dt, zero);
    EXPECT_EQ(bill.end_dt, zero);
    EXPECT_EQ(bill.updt_dt, now);
    EXPECT_EQ(bill.dateDue, now);

    kestraneListSchedule slot(nullptr);
    EXPECT_EQ(slot.strt_time, now);
    EXPECT_EQ(slot.end_time, now);
    EXPECT_EQ(slot.updt_dt, now);
    EXPECT_EQ(slot.bIsTurn, FALSE);

    kestraneCertificate cert(nullptr);
    EXPECT_EQ(cert.updt_dt, now);
    EXPECT_EQ(cert.dtFrom, zero);
    EXPECT_EQ(cert.dtTo, zero);
    EXPECT_EQ(cert.strt_dt, zero);
    EXPECT_EQ(cert.end_dt, zero);

    // The inventory pair differs: the plain class starts its period at zero.
    kestraneInventory inv(nullptr);
    kestraneListInventory listInv(nullptr);
    EXPECT_EQ(inv.strt_dt, zero);
    EXPECT_EQ(inv.end_dt, zero);
    EXPECT_EQ(inv.updt_dt, now);
    EXPECT_EQ(listInv.strt_dt, now);
    EXPECT_EQ(listInv.end_dt, now);

    kestraneUsers user(nullptr);
    EXPECT_EQ(user.userID, 0);
    EXPECT_EQ(user.cityID, 0);
    EXPECT_EQ(user.stateID, 0);
    EXPECT_TRUE(user.nameL.IsEmpty());
    EXPECT_EQ(user.updt_dt, now);
}

// On SQLite and on PostgreSQL.
class RecordSetsOn : public testsupport::EachDatabase {};

// One row through every class: written with every column by AddNew/Update,
// read back by "select *", left alone by an Edit that changes nothing,
// changed by Edit/Update and read back again.
TEST_P(RecordSetsOn, EveryClassWritesReadsBackAndChangesARowWithEveryColumn) {
    // Declared before the CDatabase, so the connection is destroyed first and the test database
    // after it.
    TestDatabase db = fresh();
    CDatabase database;
    ASSERT_TRUE(database.OpenEx(db.connectStr().c_str()));
    AllSets::each([&]<class Set>() {
        SCOPED_TRACE(className<Set>());
        const std::string table = Set::kTable;
        const std::string key = Set::kFields[0].name;
        Set set(&database);
        ASSERT_TRUE(set.Open(CRecordset::snapshot, ("select * from " + table).c_str(), CRecordset::skipDeletedRecords));
        ASSERT_TRUE(set.CanAppend());
        set.AddNew();
        // The values go in between AddNew, which prepares an empty record, and Update, which
        // writes it.
        assign(set, 1);
        ASSERT_TRUE(set.Update());
        // Read without a requery, so Update itself must have put the generated key into the
        // member.
        const LONG id = keyOf(set);
        ASSERT_GT(id, 0);
        set.Close();

        // Classes that share a table also share this database, so rows from an earlier class may
        // be present. Selecting by key keeps the record count at 1.
        const std::string one = "select * from " + table + " where " + key + " = " + std::to_string(id);
        Set reader(&database);
        ASSERT_TRUE(reader.Open(CRecordset::snapshot, one.c_str(), CRecordset::skipDeletedRecords));
        ASSERT_EQ(reader.GetRecordCount(), 1);
        EXPECT_EQ(keyOf(reader), id);
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the names of the columns that differ.
        EXPECT_EQ(differences(reader, 1), std::vector<std::string>{});

        reader.Edit();
        EXPECT_FALSE(reader.Update()) << "an edit that changes nothing changes no row";
        // Edit comes before assign so that Update can compare the new values with the old ones.
        // Round 2 differs from round 1 in every column but the key.
        reader.Edit();
        assign(reader, 2);
        EXPECT_TRUE(reader.Update());
        reader.Close();

        // Opens the row again so that the comparison sees what the database stored, not what
        // assign left in the members.
        ASSERT_TRUE(reader.Open(CRecordset::snapshot, one.c_str(), CRecordset::skipDeletedRecords));
        ASSERT_EQ(reader.GetRecordCount(), 1);
        EXPECT_EQ(differences(reader, 2), std::vector<std::string>{});
        reader.Close();
    });
}

TEST_P(RecordSetsOn, ListTwinsOfUsersStatesAndCitiesComeSortedThePlainClassesDoNot) {
    TestDatabase db = fresh();
    db.exec("insert into state (name, abbrv) values ('Utah', 'UT'), ('Idaho', 'ID'), ('Nevada', 'NV')");
    // The state numbers rely on keys counting from 1 in insertion order: Utah is 1 and Idaho 2, so
    // Boise drops out of the queries for state 1.
    db.exec("insert into city (name, stateID) values ('Provo', 1), ('Boise', 2), ('Logan', 1), ('Moab', 1)");
    db.exec("insert into users (nameF, nameL) values ('Ann', 'Young'), ('Bob', 'Adams'), ('Cy', 'Mills')");
    CDatabase database;
    ASSERT_TRUE(database.OpenEx(db.connectStr().c_str()));

    // Walks from the current record to the end, so a set gives its names only once per Open.
    auto names = [](auto& set, auto member) {
        std::vector<std::string> out;
        for (; !set.IsEOF(); set.MoveNext()) out.push_back((set.*member).str());
        return out;
    };

    kestraneListCity cities(&database);
    ASSERT_TRUE(cities.Open(CRecordset::snapshot, "select * from city where stateID = 1"));
    EXPECT_EQ(names(cities, &kestraneListCity::name), (std::vector<std::string>{"Logan", "Moab", "Provo"}));
    kestraneCity plainCities(&database);
    ASSERT_TRUE(plainCities.Open(CRecordset::snapshot, "select * from city where stateID = 1"));
    // The same rows in the order they were inserted, which shows that the sorting comes from the
    // list class and not from the data.
    EXPECT_EQ(names(plainCities, &kestraneCity::name), (std::vector<std::string>{"Provo", "Logan", "Moab"}));

    kestraneListState states(&database);
    ASSERT_TRUE(states.Open(CRecordset::snapshot, "select * from state"));
    EXPECT_EQ(names(states, &kestraneListState::name), (std::vector<std::string>{"Idaho", "Nevada", "Utah"}));

    kestraneListUsers users(&database);
    // The sort must also work after a WHERE clause. Adams and Mills contain a small s and Young
    // has none in either case, so the result is the same whether or not LIKE ignores case.
    ASSERT_TRUE(users.Open(CRecordset::snapshot, "select * from users where nameL like '%s%'"));
    EXPECT_EQ(names(users, &kestraneListUsers::nameL), (std::vector<std::string>{"Adams", "Mills"}));

    // The sort text is appended to every statement, so one with its own
    // ORDER BY is refused by the database.
    kestraneListUsers ordered(&database);
    EXPECT_THROW(ordered.Open(CRecordset::snapshot, "select * from users order by nameF"), CDBException);
}

TEST_P(RecordSetsOn, WithoutAStatementASetSelectsItsColumnsByName) {
    TestDatabase db = fresh();
    db.exec(
        "insert into WaterAssessment (watertaxentityID, waterShares, perShare, bIsGlobal) values (4, 10, 2.5, 1), "
        "(5, 20, 1.5, 0)");
    CDatabase database;
    ASSERT_TRUE(database.OpenEx(db.connectStr().c_str()));
    kestraneListWaterAssessment set(&database);
    // With no arguments, Open builds the statement from the default table name and the bound
    // columns. The set then stands on the first row, and the full count is expected without moving
    // to the end.
    ASSERT_TRUE(set.Open());
    ASSERT_EQ(set.GetRecordCount(), 2);
    EXPECT_EQ(set.watertaxentityID, 4);
    EXPECT_EQ(set.perShare, 2.5);
    EXPECT_EQ(set.bIsGlobal, TRUE);
}

TEST_P(RecordSetsOn, BothInventoryClassesReadTheGroupFromSelectStar) {
    TestDatabase db = fresh();
    // Each column checked below gets a different value, so a mix-up between columns would show.
    // 12.5 is exact in binary and can be compared with ==.
    db.exec(
        "insert into Inventory (watertypeuserID, waterleaseID, inventory, grpID, inventoryinvID) "
        "values (7, -1, 12.5, 3, 0)");
    CDatabase database;
    ASSERT_TRUE(database.OpenEx(db.connectStr().c_str()));
    kestraneListInventory list(&database);
    ASSERT_TRUE(list.Open(CRecordset::snapshot, "select * from Inventory where watertypeuserID = 7"));
    EXPECT_EQ(list.inventory, 12.5);
    EXPECT_EQ(list.grpID, 3);
    EXPECT_EQ(list.waterleaseID, -1);
    kestraneInventory plain(&database);
    ASSERT_TRUE(plain.Open(CRecordset::snapshot, "select * from Inventory where watertypeuserID = 7"));
    EXPECT_EQ(plain.inventory, 12.5);
    EXPECT_EQ(plain.grpID, 3);
    EXPECT_EQ(plain.watertypeuserID, 7);
}

TEST(RecordSets, ASetWithoutADatabaseTriesItsDefaultDataSourceAndReportsFailure) {
    kestraneCity city;
    EXPECT_EQ(city.GetDefaultConnect(), "ODBC;DSN=Corlith 4.0");
    // Failure has to come back as FALSE; an exception leaving Open would fail the test. It also
    // requires that no data source of this name can be opened on the machine.
    EXPECT_FALSE(city.Open());
    kestraneListWaterLease lease;
    EXPECT_EQ(lease.GetDefaultConnect(), "ODBC;DSN=BaseClassVantorel40");
    kestraneListOrderBillRate rate;
    EXPECT_EQ(rate.GetDefaultConnect(), "ODBC;DSN=BaseClassVantorel40");
    EXPECT_FALSE(rate.Open());
}

// The TEST_P cases above do not run until the suite is instantiated, which is done here once for
// each database.
KESTRANE_ON_EACH_DATABASE(RecordSetsOn);
