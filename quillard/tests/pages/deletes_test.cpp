// The database object's deletes: each refuses while other tables name its
// row, listing them, and deletes once nothing does.
#include "databaseobjecttest.h"
#include "testsupport/faults.h"

using namespace quillardtest;

namespace {

using Family = LONG (kestraneCDatabase::*)(const char*);
using Delete = LONG (kestraneCDatabase::*)(LONG);

// One delete to be checked. The row under test has key 1 in its table, and open and remove are
// pointers to the database object's methods, so a single loop can drive all the kinds.
struct DeleteCase {
    const char* kind;
    const char* table;
    const char* key;
    Family open;
    Delete remove;
    std::vector<std::string> referring;  // rows that name row 1, at least one per check
    // The lines are compared character for character, including the blank that stands before some
    // of the asterisks, and in the order in which the checks run.
    std::string lines;                   // the refusal's lines
    // Most kinds return 0 for a refusal, the same as for a deletion. For them the return value
    // can't tell the two apart; the box, the row count and the pause do.
    LONG refused = 0;                    // what the refusal returns
};

std::vector<DeleteCase> deleteCases() {
    using K = kestraneCDatabase;
    // A new check in a delete needs an insert and a line here. The two need not match in number:
    // User has nine inserts but eight lines, since userID and userIDCO of usersCO are checked
    // separately and reported as one. In the Volumes rows the column not under test holds 2 or -1,
    // so only the key being checked matches row 1.
    return {
        {"Share Category",
         "WaterShareCategory",
         "watersharecategoryID",
         &K::WaterShareCategoryOpen,
         &K::WaterShareCategoryDelete,
         {"insert into WaterTypeUser (watersharecategoryID) values (1)",
          "insert into watercertificate (watersharecategoryID) values (1)",
          "insert into WaterOrder (watersharecategoryID) values (1)",
          "insert into WaterLease (watersharecategoryID) values (1)",
          "insert into Schedule (watersharecategoryID) values (1)"},
         " * Water Type User\n * Water Certificate\n* Water Order\n* Water Lease\n* Schedule\n"},
        {"Assessment Entity",
         "WaterTax",
         "watertaxID",
         &K::TaxOpen,
         &K::TaxDelete,
         {"insert into WaterAssessmentInd (watertaxID) values (1)", "insert into WaterBill (watertaxID) values (1)"},
         "* Individual Assessments\n* Water Bills\n",
         S_FALSE},
        {"Water Order",
         "WaterOrder",
         "waterorderID",
         &K::OrderOpen,
         &K::OrderDelete,
         {"insert into Schedule (waterorderID) values (1)"},
         "* Schedule\n",
         E_FAIL},
        {"User",
         "users",
         "userID",
         &K::UsersOpen,
         &K::UsersDelete,
         {"insert into usersCO (userID) values (1)", "insert into usersCO (userIDCO) values (1)",
          "insert into WaterTypeUser (userID) values (1)", "insert into WaterLease (userID) values (1)",
          "insert into watercertificate (userIDTo) values (1)", "insert into WaterGateUser (userID) values (1)",
          "insert into Schedule (userID) values (1)", "insert into WaterAssessmentInd (userID) values (1)",
          "insert into OrderBill (userID) values (1)"},
         "* Users in Care Of\n * Water Type User\n* Water Lease\n * Water Certificate\n* User's Gates\n"
         "* Schedule\n* Individual Assessments\n* Order Bills\n"},
        {"Water Type",
         "WaterType",
         "waterTypeID",
         &K::WaterTypeOpen,
         &K::WaterTypeDelete,
         {"insert into WaterSourceType (watertypeID) values (1)",
          "insert into watercertificate (watertypeID) values (1)",
          "insert into Volumes (watersourceID, watertypeID) values (2, 1)"},
         "* Water Source Type\n * Water Certificate\n* Volumes\n"},
        {"Gate",
         "WaterGate",
         "watergateID",
         &K::WaterGateOpen,
         &K::WaterGateDelete,
         {"insert into WaterOrder (watergateID) values (1)", "insert into WaterGateUser (watergateID) values (1)",
          "insert into WaterMeterReadings (watergateID) values (1)"},
         "* Water Orders\n* User's Gates\n* Water Meter Readings\n"},
        {"Water Source",
         "WaterSource",
         "watersourceID",
         &K::WaterSourceOpen,
         &K::WaterSourceDelete,
         {"insert into WaterSourceType (watersourceID) values (1)",
          "insert into watercertificate (watersourceID) values (1)",
          "insert into Volumes (watersourceID, watertypeID) values (1, -1)"},
         "* Water Source Type\n * Water Certificate\n* Volumes\n"},
        {"Water Source/Type",
         "WaterSourceType",
         "watersourcetypeID",
         &K::WaterSourceTypeOpen,
         &K::WaterSourceTypeDelete,
         {"insert into WaterTypeUser (watersourcetypeID) values (1)",
          "insert into WaterOrder (watersourcetypeID) values (1)",
          "insert into WaterLease (watersourcetypeID) values (1)",
          "insert into Schedule (watersourcetypeID) values (1)"},
         "* Water Type User\n* Water Order\n* Water Lease\n* Schedule\n"},
        {"State",
         "state",
         "stateID",
         &K::StateOpen,
         &K::StateDelete,
         {"insert into users (stateID) values (1)", "insert into city (stateID) values (1)"},
         "* Users\n* City\n"},
        {"City",
         "city",
         "cityID",
         &K::CityOpen,
         &K::CityDelete,
         {"insert into users (cityID) values (1)"},
         "* Users\n"},
    };
}

// Cuts the table name out of an insert, so that the row can be removed again without a second list
// of tables. In "insert into users (cityID) ..." the word "into " starts at 7, the name at 12 and
// the next blank is at 17, which gives the five letters "users". It relies on a blank after the
// table name.
std::string tableOf(const std::string& insert) {
    const size_t from = insert.find("into ") + 5;
    return insert.substr(from, insert.find(' ', from) - from);
}

class Deletes : public DatabaseObjectTest {
protected:
    // The set is opened on key 1 whatever id is passed, since the delete works on the row the set
    // stands on and compares the id with it.
    LONG openAndDelete(const DeleteCase& c, LONG id) {
        // An ASSERT can't be used in a function that returns a value, so a failed open is recorded
        // and the delete still runs. The parentheses around the member pointer are needed because
        // a call binds tighter than ".*".
        EXPECT_EQ((d().*c.open)(("select * from " + std::string(c.table) + " where " + c.key + " = 1").c_str()), 0);
        return (d().*c.remove)(id);
    }
};

}  // namespace

TEST_P(Deletes, EachRefusesWhileItsRowIsNamedListingTheTablesThenDeletes) {
    // The cases share one database, and a table that refers in one case is the one under test in
    // another, such as WaterOrder or users. Each case therefore has to leave its tables empty for
    // the next.
    for (const DeleteCase& c : deleteCases()) {
        SCOPED_TRACE(c.kind);
        // The key is given outright, because the referring rows name row 1 by number.
        exec(std::string("insert into ") + c.table + " (" + c.key + ") values (1)");
        // With all the referring rows in place at once, the box must list each table and not stop
        // at the first one found.
        for (const auto& insert : c.referring) exec(insert);

        desk.clearBoxes();
        // Pauses are cleared only here, so the list compared at the end of the case covers all its
        // refusals as well as the final deletion.
        desk.clearSleeps();
        EXPECT_EQ(openAndDelete(c, 1), c.refused);
        ASSERT_EQ(desk.boxes().size(), 1u);
        EXPECT_EQ(desk.boxes()[0].caption, std::string(c.kind) + " Exists in other tables");
        EXPECT_EQ(desk.boxes()[0].text,
                  c.lines + "You MUST delete the " + c.kind + " from the above listed tables first.");
        EXPECT_EQ(desk.boxes()[0].buttons, std::vector<int>{IDOK});
        EXPECT_EQ(db().count(c.table), 1);
        EXPECT_TRUE(desk.sleeps().empty());

        // Each referring table alone is enough to refuse.
        for (const auto& insert : c.referring) exec("delete from " + tableOf(insert));
        // One referring row exists at a time in this loop. A column whose check was left out would
        // pass unnoticed above, where other rows cause the refusal, but here it lets the delete
        // through and no box appears.
        for (const auto& insert : c.referring) {
            exec(insert);
            desk.clearBoxes();
            EXPECT_EQ(openAndDelete(c, 1), c.refused);
            EXPECT_EQ(desk.boxes().size(), 1u) << insert;
            // The row is removed before the next insert, or it would go on causing the refusal in
            // the following rounds.
            exec("delete from " + tableOf(insert));
        }

        desk.clearBoxes();
        EXPECT_EQ(openAndDelete(c, 1), 0);
        EXPECT_TRUE(desk.boxes().empty());
        EXPECT_EQ(db().count(c.table), 0);
        // A single pause for the whole case: the refusals in the loop added none and the deletion
        // added one.
        EXPECT_EQ(desk.sleeps(), Sleeps{1500});
    }
}

TEST_P(Deletes, ACheckThatCannotRunRefusesWithoutABox) {
    builder().source("North Canal");
    exec("drop table watercertificate");  // the value check's table
    ASSERT_EQ(d().WaterSourceOpen("select * from WaterSource"), 0);
    // A check that fails returns E_FAIL, while a refusal for a Water Source returns 0. The object
    // shows nothing itself, so the code is all the caller has to go by.
    EXPECT_EQ(d().WaterSourceDelete(1), E_FAIL);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_TRUE(desk.sleeps().empty());
    EXPECT_EQ(db().count("WaterSource"), 1);
}

TEST_P(Deletes, OnlyTheRowWhoseIdWasCheckedGoes) {
    builder().city("Moab", 1);
    builder().city("Boise", 2);
    exec("insert into users (cityID) values (2)");
    // The set stands on Moab, the caller names Boise (which a user names):
    // nothing is deleted, neither row.
    ASSERT_EQ(d().CityOpen("select * from city where name = 'Moab'"), 0);
    // Boise is named by a user and Moab by nobody. Checking one and deleting the other would
    // either remove a row unchecked or refuse for the wrong reason, so an id that isn't the
    // current row's fails before a box is shown.
    EXPECT_EQ(d().CityDelete(2), E_FAIL);
    EXPECT_EQ(db().count("city"), 2);
    EXPECT_TRUE(desk.boxes().empty());

    // The deletes that check nothing remove the row of the id, or the current
    // row for an id below 1.
    builder().gateUser(1, 1);
    builder().gateUser(1, 2);
    ASSERT_EQ(d().WaterGateUserOpen("select * from WaterGateUser where userID = 1"), 0);
    // The set stands on the row with userID 1, whose own id isn't 2. The call fails although a row
    // with id 2 exists in the table.
    EXPECT_EQ(d().WaterGateUserDelete(2), E_FAIL);
    EXPECT_EQ(db().count("WaterGateUser"), 2);
    // An id below 1 stands for the row the set is on, here the one of user 1, so the row of user 2
    // is left.
    EXPECT_EQ(d().WaterGateUserDelete(-1), 0);
    EXPECT_EQ(db().rows("select userID from WaterGateUser"), (Rows{{"2"}}));
}

TEST_P(Deletes, ASecondDeleteOfTheSameRowNeitherDeletesNorPauses) {
    exec("insert into state (name) values ('Utah')");
    ASSERT_EQ(d().StateOpen("select * from state"), 0);
    EXPECT_EQ(d().StateDelete(1), 0);
    // The set is still open on the row that was just deleted. The repeated call counts as success,
    // but the pause stays at one because nothing was removed.
    EXPECT_EQ(d().StateDelete(1), 0);
    EXPECT_EQ(desk.sleeps(), Sleeps{1500});
    // No row in hand at all: nothing to delete, no pause.
    ASSERT_EQ(d().StateOpen("select * from state"), 0);
    EXPECT_EQ(d().StateDelete(1), 0);
    EXPECT_EQ(desk.sleeps(), Sleeps{1500});
}

TEST_P(Deletes, AWaterTypeIsCopiedToItsHistoryOnlyWhenItGoes) {
    builder().type("Irrigation", 0.8);
    builder().sourceType(1, 1);
    ASSERT_EQ(d().WaterTypeOpen("select * from WaterType"), 0);
    // The source type refers to this water type, so the delete is refused. The result is 0 all the
    // same, and the counts that follow are what show the refusal.
    EXPECT_EQ(d().WaterTypeDelete(1), 0);
    EXPECT_EQ(db().count("watertypehist"), 0);  // refused: nothing happened to it

    exec("delete from WaterSourceType");
    ASSERT_EQ(d().WaterTypeOpen("select * from WaterType"), 0);
    EXPECT_EQ(d().WaterTypeDelete(1), 0);
    EXPECT_EQ(db().count("WaterType"), 0);
    EXPECT_EQ(db().rows("select watertypeID, name, shareAllocation from watertypehist"),
              (Rows{{"1", "Irrigation", "0.8"}}));
}

TEST_P(Deletes, AWaterTypeAndItsHistoryCopyGoTogetherOrNotAtAll) {
    builder().type("Irrigation", 0.8);
    // The body opens the set anew on each run, so a run after a failure doesn't depend on the
    // state the failed one left behind.
    const int points = testsupport::atEachFailurePoint(db(), [&] {
        if (d().WaterTypeOpen("select * from WaterType") == 0) d().WaterTypeDelete(1);
    });
    // This is a lower bound, so further statements in the delete don't break the test, while a
    // count under 7 means that some step was not reached.
    EXPECT_GE(points, 7);  // the open, two checks, begin, the copy, the delete, commit
    EXPECT_EQ(db().count("WaterType"), 0);
    // One history row is the proof. A copy kept from a failed run would make two, and a type
    // deleted without its copy would leave none.
    EXPECT_EQ(db().rows("select watertypeID, name from watertypehist"), (Rows{{"1", "Irrigation"}}));
}

TEST_P(Deletes, ASourceTypeAndItsHistoryCopyGoTogetherOnlyWhenItGoes) {
    builder().sourceType(1, 1, 0.8);
    exec("insert into WaterTypeUser (watersourcetypeID) values (1)");
    ASSERT_EQ(d().WaterSourceTypeOpen("select * from WaterSourceType"), 0);
    // The same 0 as for a deletion: the water type user refers to this source type, and the empty
    // history shows that nothing was done.
    EXPECT_EQ(d().WaterSourceTypeDelete(1), 0);
    EXPECT_EQ(db().count("watersourcetypehist"), 0);  // refused: nothing happened to it

    exec("delete from WaterTypeUser");
    testsupport::atEachFailurePoint(db(), [&] {
        if (d().WaterSourceTypeOpen("select * from WaterSourceType") == 0) d().WaterSourceTypeDelete(1);
    });
    EXPECT_EQ(db().count("WaterSourceType"), 0);
    // The refused attempt and the failed runs must have left no copies, or there would be more
    // than one row here.
    EXPECT_EQ(db().rows("select watersourcetypeID, watertypeID from watersourcetypehist"), (Rows{{"1", "1"}}));
}

TEST_P(Deletes, AnAssessmentEntityTakesItsAllocationsWithItOrKeepsThem) {
    // Two entities are set up, the first with allocations of 60 and 40 and the second with one of
    // 100. The second is there to show that only the deleted entity's allocations go.
    exec("insert into WaterTax (name, tax) values ('Canal upkeep', 1000), ('Weed control', 200)");
    exec(
        "insert into WaterTaxEntity (watertaxID, watersourcetypeID, taxPercent) values (1, 1, 60), (1, 2, 40), "
        "(2, 1, 100)");
    exec("insert into WaterBill (watertaxID) values (1)");
    ASSERT_EQ(d().TaxOpen("select * from WaterTax where watertaxID = 1"), 0);
    // Allocations don't stand in the way of the delete, but they must not be removed before the
    // bill has been found, or a refused entity would lose them.
    EXPECT_EQ(d().TaxDelete(1), S_FALSE);  // a bill names it: refused, allocations kept
    EXPECT_EQ(db().count("WaterTaxEntity"), 3);

    exec("delete from WaterBill");
    // Once the box of the refusal is cleared, the later check shows that neither the failures nor
    // the deletion put one up.
    desk.clearBoxes();
    const int points = testsupport::atEachFailurePoint(db(), [&] {
        if (d().TaxOpen("select * from WaterTax where watertaxID = 1") == 0) d().TaxDelete(1);
    });
    EXPECT_GE(points, 5);  // the open, two checks, the allocations, the row
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().rows("select name from WaterTax"), (Rows{{"Weed control"}}));
    // Of the three allocations only the one of entity 2 is left, and it keeps its source type.
    EXPECT_EQ(db().rows("select watertaxID, watersourcetypeID from WaterTaxEntity"), (Rows{{"2", "1"}}));
}

TEST_P(Deletes, AUserWhoGaveACertificateStays) {
    exec("insert into users (nameL) values ('Dale')");
    // In the table of cases the user is named in userIDTo. Here only the giving side names the
    // user, so the delete has to look at both columns.
    builder().certificate({.from = 1, .to = -1});  // given to nobody
    ASSERT_EQ(d().UsersOpen("select * from users"), 0);
    EXPECT_EQ(d().UsersDelete(1), 0);
    EXPECT_EQ(shown(desk.boxes()), (std::vector<std::pair<std::string, std::string>>{
                                       {"User Exists in other tables",
                                        " * Water Certificate\nYou MUST delete the User from the above listed tables "
                                        "first."}}));
    EXPECT_EQ(db().count("users"), 1);
}

TEST_P(Deletes, AUserWithAPaidOffBillStays) {
    exec("insert into users (nameL) values ('Dale')");
    exec("insert into WaterAssessmentInd (userID, watertaxID, waterAssessment) values (1, -3, 4)");
    // The bill has no user in it; it reaches the user through the assessment inserted just before.
    // Its balance is 0, and a paid bill still has to count.
    exec("insert into WaterBill (waterassessmentindID, waterbillBalance, watertaxID) values (1, 0, -3)");
    ASSERT_EQ(d().UsersOpen("select * from users"), 0);
    EXPECT_EQ(d().UsersDelete(1), 0);
    ASSERT_EQ(desk.boxes().size(), 1u);
    // In the table of cases an assessment alone gives one line. "Water Bills" appears only when a
    // bill hangs on one of the user's assessments.
    EXPECT_EQ(desk.boxes()[0].text,
              "* Individual Assessments\n* Water Bills\nYou MUST delete the User from the above listed tables first.");
    EXPECT_EQ(db().count("users"), 1);
}

KESTRANE_ON_EACH_DATABASE(Deletes);
