// The member record-set operations: open, close, add and edit of each family,
// and reading one water order.
#include <gtest/gtest.h>

#include "databaseobjecttest.h"

#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/profile.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/kestranecity.h"
#include "quillard/kestranestate.h"
#include "quillard/kestraneusers.h"
#include "quillard/kestranewatergate.h"
#include "quillard/kestranewatersource.h"
#include "quillard/kestranewatersourcetype.h"
#include "quillard/quillard.h"
#include "testsupport/eachdatabase.h"
#include "testsupport/testdatabase.h"

using testsupport::TestDatabase;

namespace {
// Runs the open, add, edit, update and close cycle of the database object's record sets, then its
// read of a single water order and its teardown. A family call such as StateOpen returns a code
// and leaves its rows in a member set of the object, whose fields hold the current row. The tests
// fill those fields directly, call the set's own Update and read the table back through db(), so
// they check what was stored and not what the set holds. An addition needs an open set and is lost
// unless Update comes before the set is reopened or torn down.
class MemberSets : public quillardtest::DatabaseObjectTest {};
}  // namespace

TEST_P(MemberSets, AddChangeAndReadRowsThroughTheFamilies) {
    kestraneCDatabase& d = *d_;
    // Add: open on any select, add, fill, Update, close.
    ASSERT_EQ(d.StateOpen("select * from state"), 0);
    ASSERT_EQ(d.StateAdd(), 0);
    d.m_pState->name = "Utah";
    d.m_pState->abbrv = "UT";
    ASSERT_TRUE(d.m_pState->Update());
    // The test sets no id: Update has filled stateID by the time it returns. It is taken before
    // the close because the second half finds the row again by it.
    const LONG utah = d.m_pState->stateID;
    EXPECT_EQ(d.StateClose(), 0);
    EXPECT_EQ(db().rows("select name, abbrv from state"), (testsupport::Rows{{"Utah", "UT"}}));

    // Change: open on the row, edit, fill, Update, close.
    ASSERT_EQ(d.StateOpen(("select * from state where stateID = " + std::to_string(utah)).c_str()), 0);
    EXPECT_EQ(d.m_pState->name, "Utah");  // standing on the first row
    ASSERT_EQ(d.StateEdit(), 0);
    d.m_pState->name = "Utah State";
    ASSERT_TRUE(d.m_pState->Update());
    EXPECT_EQ(d.StateClose(), 0);
    EXPECT_EQ(db().scalarText("select name from state"), "Utah State");
}

TEST_P(MemberSets, OpeningAgainReplacesTheRowsAndOpensNoOtherFamilysSet) {
    kestraneCDatabase& d = *d_;
    quillardtest::District district = builder();
    district.gate("North");
    district.gate("South");
    district.gateUser(1, 7);
    district.source("Creek");
    district.sourceType(1, 1);

    ASSERT_EQ(d.WaterGateOpen("select * from WaterGate where name = 'North'"), 0);
    ASSERT_EQ(d.WaterGateOpen("select * from WaterGate where name = 'South'"), 0);
    // No close stands between the two opens, so a count of 1 and not 2 shows that North's row went
    // when South's came in.
    EXPECT_EQ(d.m_pWaterGate->GetRecordCount(), 1);
    EXPECT_EQ(d.m_pWaterGate->name, "South");

    ASSERT_EQ(d.WaterGateUserOpen("select * from WaterGateUser"), 0);
    // Gates and gate users have separate sets. Opening the second leaves the first open and still
    // standing on South, so a caller can work with both at once.
    EXPECT_TRUE(d.m_pWaterGate->IsOpen());
    EXPECT_EQ(d.m_pWaterGate->name, "South");
    ASSERT_EQ(d.WaterSourceOpen("select * from WaterSource"), 0);
    ASSERT_EQ(d.WaterSourceTypeOpen("select * from WaterSourceType"), 0);
    EXPECT_TRUE(d.m_pWaterSource->IsOpen());
    EXPECT_EQ(d.m_pWaterSourceType->watersourceID, 1);
}

// The codes tell the cases apart: closing a set that was never opened is 0, adding to a closed set
// is E_UNEXPECTED, and an edit without a row or a select the database refuses is E_FAIL with a
// line in the log.
TEST_P(MemberSets, EmptySelectsClosedSetsAndRefusedStatementsGiveCodesNotExceptions) {
    kestraneCDatabase& d = *d_;
    EXPECT_EQ(d.CityClose(), 0);           // never opened
    EXPECT_EQ(d.CityAdd(), E_UNEXPECTED);  // a closed set takes no row

    // A select that finds nothing opens the set with no current row.
    ASSERT_EQ(d.CityOpen("select * from city where cityID = 99"), 0);
    EXPECT_TRUE(d.m_pCity->IsOpen());
    EXPECT_EQ(d.m_pCity->GetRecordCount(), 0);
    EXPECT_EQ(d.CityEdit(), E_FAIL);  // nothing to edit: refused, logged
    EXPECT_NE(plat::diag::text().find("editing [city] failed"), std::string::npos);

    // The set is still open here from the select that found nothing. The refused open must not
    // leave it so, or a caller would go on with the earlier select's set.
    EXPECT_EQ(d.CityOpen("select * from nowhere"), E_FAIL);
    EXPECT_FALSE(d.m_pCity->IsOpen());
    EXPECT_NE(plat::diag::text().find("opening [city] failed"), std::string::npos);
}

TEST_P(MemberSets, AnAdditionLeftWithoutItsUpdateIsDroppedAndLogged) {
    kestraneCDatabase& d = *d_;
    ASSERT_EQ(d.UsersOpen("select * from users"), 0);
    ASSERT_EQ(d.UsersAdd(), 0);
    d.m_pUsers->nameL = "Never Saved";
    ASSERT_EQ(d.UsersOpen("select * from users"), 0);  // another page opens the shared set
    EXPECT_EQ(db().count("users"), 0);
    EXPECT_NE(plat::diag::text().find("an addition or change to [users] was never saved"), std::string::npos);
}

TEST_P(MemberSets, OrderGetRoundsTheAmountsAndTellsAMissingOrder) {
    kestraneCDatabase& d = *d_;
    builder().order(12.3456, "2026-05-01", "2026-05-04",
                    {.holding = 4,
                     .lease = -1,
                     .inventory = -1,
                     .sourceType = 5,
                     .allocation = 2.0049,
                     .category = 8,
                     .gate = 6,
                     .action = "C"});
    LONG user = 0, sourceType = 0, gate = 0, lease = 0, category = 0, inventory = 0;
    double amount = 0, allocation = 0;
    CTime start, end;
    EXPECT_EQ(
        d.OrderGet(1, &user, &sourceType, &amount, &start, &end, &allocation, &gate, &lease, &category, &inventory), 0);
    // The 4 stored as the order's holding is what comes back through the user argument.
    EXPECT_EQ(user, 4);
    EXPECT_EQ(sourceType, 5);
    // Amounts come back rounded to two places here: 12.3456 gives 12.35 and 2.0049 gives 2.0.
    EXPECT_EQ(amount, 12.35);
    EXPECT_EQ(allocation, 2.0);
    EXPECT_EQ(start, CTime(2026, 5, 1, 0, 0, 0));
    // The end is the last second of its day, so an order from May 1 to May 4 covers four whole
    // days, while the start stays at midnight.
    EXPECT_EQ(end, CTime(2026, 5, 4, 23, 59, 59));
    EXPECT_EQ(gate, 6);
    EXPECT_EQ(lease, -1);
    EXPECT_EQ(category, 8);
    EXPECT_EQ(inventory, -1);
    EXPECT_EQ(db().scalarDouble("select waterOrder from WaterOrder"), 12.3456);  // the row is not changed

    // The number of places is looked up again on a later call: the same object now gives 12.346
    // for the stored 12.3456.
    QuillardApp.writeProfileString("DecimalPlaces", "3");
    EXPECT_EQ(d.OrderGet(1, nullptr, nullptr, &amount, /*strt_dt=*/nullptr, /*end_dt=*/nullptr,
                         /*shareAllocation=*/nullptr, /*watergateID=*/nullptr, /*waterleaseID=*/nullptr,
                         /*watersharecategoryID=*/nullptr, /*inventoryID=*/nullptr),
              0);
    EXPECT_EQ(amount, 12.346);
    // Every output may be null, which makes the call a plain test of whether the order exists.
    EXPECT_EQ(d.OrderGet(1, /*userID=*/nullptr, /*watersourcetypeID=*/nullptr, /*waterOrder=*/nullptr,
                         /*strt_dt=*/nullptr, /*end_dt=*/nullptr, /*shareAllocation=*/nullptr, /*watergateID=*/nullptr,
                         /*waterleaseID=*/nullptr, /*watersharecategoryID=*/nullptr, /*inventoryID=*/nullptr),
              0);

    // The 77 is a marker. A missing order leaves the output as it was, so a caller has to look at
    // the code and not at the value.
    user = 77;
    EXPECT_EQ(d.OrderGet(2, &user, /*watersourcetypeID=*/nullptr, /*waterOrder=*/nullptr, /*strt_dt=*/nullptr,
                         /*end_dt=*/nullptr, /*shareAllocation=*/nullptr, /*watergateID=*/nullptr,
                         /*waterleaseID=*/nullptr, /*watersharecategoryID=*/nullptr, /*inventoryID=*/nullptr),
              E_UNEXPECTED);
    EXPECT_EQ(user, 77);
}

TEST_P(MemberSets, TeardownClosesTheSetsAndGivesTheConnectionBack) {
    ASSERT_EQ(d().CityOpen("select * from city"), 0);
    ASSERT_EQ(d().CityAdd(), 0);
    d().m_pCity->name = "Moab";
    // Counted while the object still holds its connections, so that the difference after
    // deleteObject is just what the teardown gave back.
    const size_t idle = plat::db::Pool::idleCount(db().connectStr());
    deleteObject();
    // Its own connection and the shared query connection.
    EXPECT_EQ(plat::db::Pool::idleCount(db().connectStr()), idle + 2);
    EXPECT_EQ(db().count("city"), 0);
    EXPECT_NE(plat::diag::text().find("an addition or change to [city] was never saved"), std::string::npos);
}

KESTRANE_ON_EACH_DATABASE(MemberSets);
