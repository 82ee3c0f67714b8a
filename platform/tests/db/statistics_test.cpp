// The query planner's statistics: refreshed by name or whole, once no unit
// holds the write lock, never by a read-only desk, and after the schema is
// brought up to date.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kdb/register.h"
#include "kdb/schema.h"
#include "platform/dbconnection.h"
#include "platform/dbstatistics.h"
#include "testsupport/eachdatabase.h"
#include "testsupport/testhome.h"

using namespace plat::db;
using testsupport::TestDatabase;

namespace {

class Statistics : public testsupport::EachDatabase {
protected:
    // Orders most of which hold inventoryID -1, and a few users.
    TestDatabase withRows() {
        TestDatabase db = fresh();
        db.exec("insert into users (nameL) values ('Ames')");
        db.exec("insert into users (nameL) values ('Bell')");
        for (int i = 1; i <= 40; ++i)
            db.exec("insert into WaterOrder (userID, inventoryID, waterleaseID, waterOrder) values (" +
                    std::to_string(i % 7 ? i : -1) + ", " + std::to_string(i % 7 ? -1 : i) + ", -1, 1.5)");
        return db;
    }
};

}  // namespace

TEST_P(Statistics, ARefreshAnalysesTheTablesNamedOrTheWholeDatabase) {
    TestDatabase db = withRows();
    EXPECT_FALSE(db.analysed("WaterOrder"));
    refreshStatistics(db.connectStr(), {"WaterOrder"});
    EXPECT_TRUE(db.analysed("WaterOrder"));
    EXPECT_FALSE(db.analysed("users"));
    refreshStatistics(db.connectStr());
    EXPECT_TRUE(db.analysed("users"));
}

TEST_P(Statistics, AnOpenUnitKeepsTheRefreshUntilItHasEnded) {
    TestDatabase db = withRows();
    {
        UnitOfWork unit(db.connectStr());
        refreshStatistics(db.connectStr(), {"WaterOrder"});
        Statement st(unit.connection());
        ASSERT_TRUE(st.execute(either("select count(*) from sqlite_master where name = 'sqlite_stat1'",
                                      "select count(*) from pg_stats where tablename = 'waterorder'")));
        std::string n;
        ASSERT_TRUE(st.fetch() && st.text(1, n));
        EXPECT_EQ(n, "0");
        st.closeResult();
        EXPECT_TRUE(unit.commit());
    }
    EXPECT_TRUE(db.analysed("WaterOrder"));
}

TEST_P(Statistics, AReadOnlyDeskRefreshesNothingAndFailsNothing) {
    TestDatabase db = withRows();
    setReadOnly(true);
    refreshStatistics(db.connectStr());
    refreshStatistics(db.connectStr(), {"NoSuchTable"});
    setReadOnly(false);
    EXPECT_FALSE(db.analysed("WaterOrder"));
    refreshStatistics(db.connectStr(), {"NoSuchTable"});  // logged, not thrown
    EXPECT_FALSE(db.analysed("WaterOrder"));
}

TEST_P(Statistics, BringingTheSchemaUpToDateAnalysesTheDatabase) {
    TestDatabase db = withRows();
    std::vector<kdb::Step> later = kdb::steps();
    later.push_back({kdb::latestVersion() + 1, {{"upgrade_probe", {{"probeID", kdb::Kind::Key}}}}, {}});
    Lease lease = Pool::checkout(db.connectStr());
    EXPECT_TRUE(applyMissingSteps(lease.connection(), kdb::platformSchema(later)));
    EXPECT_TRUE(db.analysed("WaterOrder"));
    EXPECT_TRUE(db.analysed("users"));
}

KESTRANE_ON_EACH_DATABASE(Statistics);

// A database file made before statistics were kept, copied (its journal
// folded back) to a folder of its own, so this process's first connection to
// it is the copy's; `padding` bytes of a blob make it larger.
std::string copyWithoutStatistics(const std::string& name, long padding) {
    TestDatabase db = TestDatabase::fresh();
    db.exec("insert into users (nameL) values ('Ames')");
    db.exec("create table padding (b blob)");
    db.exec("insert into padding values (zeroblob(" + std::to_string(padding) + "))");
    Pool::closeIdle(db.connectStr());
    const std::filesystem::path copy = std::filesystem::path(testsupport::tempDir()) / name / "Corlith40.db";
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(db.path(), copy);
    return "Driver=SQLite3;Database=" + copy.string() + ";";
}

bool hasStatistics(const std::string& connectStr) {
    Lease lease = Pool::checkout(connectStr);
    Statement st(lease);
    std::string n;
    if (!st.execute("select count(*) from sqlite_master where name = 'sqlite_stat1'") || !st.fetch() || !st.text(1, n))
        return false;
    return n != "0";
}

// A large database never analysed is analysed at the first connection of a
// writing desk; a small one, or one a read-only desk opens, is left as it is.
TEST(FirstStatistics, ALargeDatabaseWithoutStatisticsIsAnalysedOnceByAWritingDesk) {
    const std::string large = copyWithoutStatistics("large", 9L * 1024 * 1024);
    const std::string small = copyWithoutStatistics("small", 1024);
    const std::string readOnlyLarge = copyWithoutStatistics("readonly", 9L * 1024 * 1024);
    EXPECT_TRUE(hasStatistics(large));
    EXPECT_FALSE(hasStatistics(small));
    setReadOnly(true);
    const bool readOnlyAnalysed = hasStatistics(readOnlyLarge);
    setReadOnly(false);
    EXPECT_FALSE(readOnlyAnalysed);
}
