/*
 * Checks how a statement describes its result columns (kind, display size and title) on each
 * database, and which type code belongs to each kind. A shared table of selects runs first on a
 * fresh database and again after rows are added, so that a description may not depend on the data.
 * A select * then checks that the columns follow the table's order.
 */
#include <gtest/gtest.h>

#include "platform/dbconnection.h"
#include "testsupport/columncases.h"
#include "testsupport/eachdatabase.h"

using namespace plat::db;
using testsupport::TestDatabase;

namespace {

// Turns a kind into text so that a failed comparison prints words.
const char* kindName(ColumnKind k) {
    switch (k) {
        case ColumnKind::Long:
            return "long";
        case ColumnKind::Double:
            return "double";
        case ColumnKind::Text:
            return "text";
        case ColumnKind::DateTime:
            return "date-time";
    }
    return "?";
}

// The state goes into the messages to tell the two runs apart. A failed ASSERT leaves this
// function at once, skipping the remaining cases, but the calling test goes on.
void expectCases(const TestDatabase& db, const char* state) {
    Lease lease = Pool::checkout(db.connectStr());
    for (const auto& c : testsupport::columnCases()) {
        Statement st(lease);
        ASSERT_TRUE(st.execute(c.sql)) << c.sql << ": " << st.error().message;
        ASSERT_EQ(st.columns().size(), 1u) << c.sql;
        const ColumnDesc& d = st.columns()[0];
        EXPECT_STREQ(kindName(d.kind), kindName(c.kind)) << state << ": " << c.sql;
        EXPECT_EQ(d.displaySize, c.size) << state << ": " << c.sql;
        EXPECT_EQ(d.title, c.title) << state << ": " << c.sql;
    }
}

class ColumnDescriptions : public testsupport::EachDatabase {};

}  // namespace

TEST_P(ColumnDescriptions, TheTableOfCasesOnAnEmptyAndAFilledDatabase) {
    TestDatabase db = fresh();
    expectCases(db, "empty");
    for (const auto& sql : testsupport::columnCaseRows()) db.exec(sql);
    expectCases(db, "filled");
}

TEST_P(ColumnDescriptions, SelectStarGivesEachColumnOfTheTableInItsOrder) {
    TestDatabase db = fresh();
    Lease lease = Pool::checkout(db.connectStr());
    Statement st(lease);
    st.executeOrThrow("select * from WaterMeterReadings");
    const auto& cols = st.columns();
    ASSERT_EQ(cols.size(), 8u);
    EXPECT_EQ(cols[0].title, "watermeterreadID");
    EXPECT_EQ(cols[0].kind, ColumnKind::Long);
    EXPECT_EQ(cols[2].kind, ColumnKind::Double);
    EXPECT_EQ(cols[2].displaySize, 24);
    EXPECT_EQ(cols[3].title, "waterUoMvolume");
    EXPECT_EQ(cols[4].kind, ColumnKind::DateTime);
    EXPECT_EQ(cols[4].displaySize, 19);
}

KESTRANE_ON_EACH_DATABASE(ColumnDescriptions);

TEST(ColumnTypeCodes, ForCallersThatSwitchOnThem) {
    EXPECT_EQ(odbc2TypeOf(ColumnKind::Long), 4);
    EXPECT_EQ(odbc2TypeOf(ColumnKind::Double), 8);
    // 11 is the ODBC 2 timestamp code; ODBC 3 uses 93 instead.
    EXPECT_EQ(odbc2TypeOf(ColumnKind::DateTime), 11);
    EXPECT_EQ(odbc2TypeOf(ColumnKind::Text), 12);
}
