// Connections the server ended: the backend terminated from a second
// connection, and the whole server restarted (a throw-away cluster of the
// test's own). The statement that meets the end fails; the next use connects
// again, also for a connection a lease or database object holds, and a unit
// of work starts at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "kdb/postgres.h"
#include "platform/database.h"
#include "platform/dbconnection.h"
#include "testsupport/testdatabase.h"

using namespace plat::db;
using testsupport::TestDatabase;

namespace {

std::string scalar(Lease& lease, const std::string& sql) {
    Statement st(lease);
    std::string text;
    if (!st.execute(sql) || !st.fetch() || !st.text(1, text)) return "failed: " + st.error().sqlState;
    return text;
}

std::string backend(Lease& lease) { return scalar(lease, "select pg_backend_pid()"); }

// From a second connection, waiting until the backend is gone.
void terminate(Lease& second, const std::string& pid) {
    ASSERT_EQ(scalar(second, "select pg_terminate_backend(" + pid + ", 60000)"), "1");
}

bool connectionError(const std::string& sqlState) {
    return sqlState.rfind("08", 0) == 0 || sqlState.rfind("57P", 0) == 0;
}

void expectUnitCommits(const std::string& connectStr, const char* name) {
    UnitOfWork unit(connectStr);
    unit.connection().execute(std::string("insert into state (name) values ('") + name + "')");
    EXPECT_TRUE(unit.commit());
}

class LostConnections : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestDatabase::postgresAvailable()) GTEST_SKIP() << "no PostgreSQL cluster";
    }
};

// A cluster of the test's own (scripts/pg-cluster), so restarting it touches
// no other test.
class OwnCluster {
public:
    OwnCluster() {
        const char* tmp = std::getenv("TMPDIR");
        std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kestrane-restart-XXXXXX";
        if (!mkdtemp(dir.data())) return;
        dir_ = dir;
        if (!run("start")) return;
        std::ifstream env(dir_ + "/env");
        for (std::string line; std::getline(env, line);) {
            const auto eq = line.find('=');
            if (line.rfind("export ", 0) == 0 && eq != std::string::npos)
                vars_[line.substr(7, eq - 7)] = line.substr(eq + 1);
        }
        // libpq reads the password file at each connect.
        if (const char* before = std::getenv("PGPASSFILE")) passFile_ = before;
        setenv("PGPASSFILE", vars_["PGPASSFILE"].c_str(), 1);
        running_ = true;
    }
    ~OwnCluster() {
        Pool::closeAllIdle();
        if (!dir_.empty()) run("stop");
        if (running_) setenv("PGPASSFILE", passFile_.c_str(), 1);
    }
    bool running() const { return running_; }
    bool restart() { return run("restart"); }
    kdb::PostgresServer server() {
        return {"host=127.0.0.1 port=" + vars_["KESTRANE_PG_PORT"] + " user=" + vars_["KESTRANE_PG_USER"]};
    }
    std::string connectStr(const std::string& database) {
        return "Driver=PostgreSQL ANSI;Servername=127.0.0.1;Port=" + vars_["KESTRANE_PG_PORT"] +
               ";Database=" + database + ";Username=" + vars_["KESTRANE_PG_USER"] + ";";
    }

private:
    bool run(const char* command) {
        const std::string line = std::string(KESTRANE_PG_CLUSTER) + " " + command + " " + dir_ + " >/dev/null 2>&1";
        return std::system(line.c_str()) == 0;
    }
    std::string dir_;
    std::map<std::string, std::string> vars_;
    std::string passFile_;
    bool running_ = false;
};

}  // namespace

TEST_F(LostConnections, AHeldConnectionWhoseBackendWasTerminatedFailsOnceThenConnectsAgain) {
    TestDatabase db = TestDatabase::fresh(kdb::Dialect::PostgreSQL);
    CDatabase database;  // holds its connection, as the data book's does
    ASSERT_TRUE(database.OpenEx(db.connectStr().c_str()));
    Lease held = Pool::checkout(db.connectStr());
    const std::string first = backend(held);
    Statement probe(database.connection());
    ASSERT_TRUE(probe.execute("select pg_backend_pid()") && probe.fetch());
    std::string databasePid;
    probe.text(1, databasePid);
    {
        Lease second = Pool::checkout(db.connectStr());
        terminate(second, first);
        terminate(second, databasePid);
    }

    Statement meets(held);
    EXPECT_FALSE(meets.execute("select 1"));
    EXPECT_TRUE(connectionError(meets.error().sqlState)) << meets.error().sqlState << " " << meets.error().message;
    const std::string again = backend(held);
    EXPECT_NE(again, first);
    EXPECT_EQ(again.rfind("failed", 0), std::string::npos) << again;

    EXPECT_THROW(database.ExecuteSQL("insert into state (name) values ('Lost')"), CDBException);
    database.ExecuteSQL("insert into state (name) values ('Utah')");
    EXPECT_EQ(db.count("state"), 1);
}

TEST_F(LostConnections, AfterTheIdleConnectionsWereTerminatedTheNextUseConnectsAgain) {
    TestDatabase db = TestDatabase::fresh(kdb::Dialect::PostgreSQL);
    {
        Lease second = Pool::checkout(db.connectStr());
        Lease a = Pool::checkout(db.connectStr()), b = Pool::checkout(db.connectStr());
        terminate(second, backend(a));
        terminate(second, backend(b));
        second = Lease();  // idle first, so the dead ones are lent first
    }
    ASSERT_EQ(Pool::idleCount(db.connectStr()), 3u);
    {
        Lease dead = Pool::checkout(db.connectStr());
        EXPECT_EQ(scalar(dead, "select 1").rfind("failed", 0), 0u);
    }
    // The other idle ones went with it; the next checkout connects.
    EXPECT_EQ(Pool::idleCount(db.connectStr()), 0u);
    Lease next = Pool::checkout(db.connectStr());
    EXPECT_EQ(scalar(next, "select 1"), "1");

    // A unit of work meeting a dead idle connection starts again on a new one.
    {
        Lease second = Pool::checkout(db.connectStr());
        terminate(second, backend(next));
        second = Lease();
        next = Lease();
    }
    expectUnitCommits(db.connectStr(), "Utah");
    EXPECT_EQ(db.count("state"), 1);
}

TEST_F(LostConnections, AfterTheServerRestartsAUnitStartsAtOnceAndAHeldConnectionAfterOneFailure) {
    OwnCluster cluster;
    ASSERT_TRUE(cluster.running()) << "scripts/pg-cluster could not start a cluster";
    std::string error;
    ASSERT_TRUE(kdb::createFreshPostgres(cluster.server(), "restarted", &error)) << error;
    const std::string cs = cluster.connectStr("restarted");
    Lease held = Pool::checkout(cs);
    ASSERT_EQ(scalar(held, "select 1"), "1");
    {
        Lease idle = Pool::checkout(cs);
        ASSERT_EQ(scalar(idle, "select 2"), "2");
    }

    // The tests' kept maintenance connection, used once before the restart.
    kdb::PostgresAdmin admin(cluster.server());
    ASSERT_TRUE(admin.drop("never_made", &error)) << error;

    ASSERT_TRUE(cluster.restart());
    EXPECT_TRUE(admin.drop("never_made", &error)) << error;  // on a new connection
    expectUnitCommits(cs, "Utah");                           // on the idle connection it met first, then on a new one
    Statement meets(held);
    EXPECT_FALSE(meets.execute("select 1"));
    EXPECT_TRUE(connectionError(meets.error().sqlState)) << meets.error().sqlState << " " << meets.error().message;
    EXPECT_EQ(scalar(held, "select count(*) from state"), "1");
}
