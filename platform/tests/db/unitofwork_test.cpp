#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "platform/inunit.h"
#include "platform/recordset.h"
#include "staterows.h"
#include "testsupport/eachdatabase.h"
#include "testsupport/faults.h"

using namespace plat::db;
using dbtest::StateSet;
using testsupport::TestDatabase;

namespace {

// One step of each kind the system runs inside a unit: a record set insert and
// two statements on connections of the pool.
void writeThreeWays(CDatabase& database, const std::string& connectStr) {
    StateSet set(&database);
    set.Open();
    set.AddNew();
    set.name = "Utah";
    set.Update();
    Lease a = Pool::checkout(connectStr);
    a.connection().execute("insert into city (name, stateID) values ('Moab', 1)");
    Lease b = Pool::checkout(connectStr);
    Statement st(b);
    st.executeOrThrow("insert into WaterGate (name) values ('North')");
}

class UnitsOfWork : public testsupport::EachDatabase {};

}  // namespace

TEST_P(UnitsOfWork, AFailureAfterWritesThroughEveryPathLeavesNoRow) {
    TestDatabase db = fresh();
    CDatabase database;
    database.OpenEx(db.connectStr().c_str());
    {
        UnitOfWork unit(database);
        writeThreeWays(database, db.connectStr());
        Lease c = Pool::checkout(db.connectStr());
        EXPECT_FALSE(Statement(c).execute("insert into nosuchtable values (1)"));
        EXPECT_TRUE(unit.failed());
        EXPECT_FALSE(unit.commit());
    }
    EXPECT_EQ(db.count("state"), 0);
    EXPECT_EQ(db.count("city"), 0);
    EXPECT_EQ(db.count("WaterGate"), 0);
}

TEST_P(UnitsOfWork, AnExceptionUnwindingTheUnitRollsItBack) {
    TestDatabase db = fresh();
    CDatabase database;
    database.OpenEx(db.connectStr().c_str());
    try {
        UnitOfWork unit(db.connectStr());
        writeThreeWays(database, db.connectStr());
        database.ExecuteSQL("update nosuchtable set x = 1");
        unit.commit();
    } catch (const CDBException&) {
    }
    EXPECT_EQ(db.count("state") + db.count("city") + db.count("WaterGate"), 0);
}

TEST_P(UnitsOfWork, CommitKeepsEveryRowAndEveryCheckoutMeanwhileIsTheUnits) {
    TestDatabase db = fresh();
    CDatabase database;
    database.OpenEx(db.connectStr().c_str());
    Lease before = Pool::checkout(db.connectStr());
    {
        UnitOfWork unit(database);
        void* unitConnection = unit.connection().handle();
        EXPECT_EQ(Pool::checkout(db.connectStr()).hdbc(), unitConnection);
        EXPECT_EQ(before.hdbc(), unitConnection);  // a lease taken earlier follows the unit too
        EXPECT_EQ(database.connection().handle(), unitConnection);
        writeThreeWays(database, db.connectStr());
        EXPECT_EQ(db.count("state"), 1);  // seen inside the unit
        EXPECT_TRUE(unit.commit());
    }
    EXPECT_EQ(db.count("state"), 1);
    EXPECT_EQ(db.count("city"), 1);
    EXPECT_EQ(db.count("WaterGate"), 1);
    // After the unit, connections are the pool's own again and commit by themselves.
    db.exec("insert into state (name) values ('Idaho')");
    EXPECT_EQ(db.count("state"), 2);
}

TEST_P(UnitsOfWork, ARefusedStepRollsBack) {
    TestDatabase db = fresh();
    UnitOfWork unit(db.connectStr());
    unit.connection().execute("insert into state (name) values ('Utah')");
    unit.fail();  // e.g. a check found a share count of 0
    EXPECT_FALSE(unit.commit());
    EXPECT_EQ(db.count("state"), 0);
}

TEST_P(UnitsOfWork, AnInnerUnitJoinsTheOuterOne) {
    TestDatabase db = fresh();
    {
        UnitOfWork outer(db.connectStr());
        {
            UnitOfWork inner(db.connectStr());
            EXPECT_EQ(inner.connection().handle(), outer.connection().handle());
            inner.connection().execute("insert into state (name) values ('Utah')");
            EXPECT_TRUE(inner.commit());  // the outer one decides
        }
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(db.count("state"), 1);
    {
        UnitOfWork outer(db.connectStr());
        outer.connection().execute("insert into state (name) values ('Idaho')");
        {
            UnitOfWork inner(db.connectStr());
            inner.connection().execute("insert into city (name) values ('Boise')");
        }  // ended without commit: the whole unit fails
        EXPECT_TRUE(outer.failed());
        EXPECT_FALSE(outer.commit());
    }
    EXPECT_EQ(db.count("state"), 1);
    EXPECT_EQ(db.count("city"), 0);
}

TEST_P(UnitsOfWork, UnitsOnTwoDatabasesAreApart) {
    TestDatabase one = fresh();
    TestDatabase two = fresh();
    UnitOfWork unit(one.connectStr());
    unit.connection().execute("insert into state (name) values ('Utah')");
    two.exec("insert into state (name) values ('Idaho')");
    unit.rollback();
    EXPECT_EQ(one.count("state"), 0);
    EXPECT_EQ(two.count("state"), 1);
}

TEST_P(UnitsOfWork, TheFaultSeamFailsTheNthStatementAsTheDatabaseWould) {
    TestDatabase db = fresh();
    {
        UnitOfWork unit(db.connectStr());
        faults::failStatement(2);
        Lease lease = Pool::checkout(db.connectStr());
        EXPECT_TRUE(Statement(lease).execute("insert into state (name) values ('Utah')"));
        Statement second(lease);
        EXPECT_FALSE(second.execute("insert into state (name) values ('Idaho')"));
        EXPECT_EQ(second.error().sqlState, "HY000");
        EXPECT_TRUE(Statement(lease).execute("insert into state (name) values ('Nevada')"));  // armed once
        EXPECT_TRUE(faults::fired());
        EXPECT_EQ(faults::firedSql(), second.sql());
        EXPECT_TRUE(unit.failed());
        EXPECT_FALSE(unit.commit());
    }
    EXPECT_EQ(db.count("state"), 0);
}

TEST_P(UnitsOfWork, AtEveryFailurePointAUnitLeavesNoRowWhereLoneStepsLeaveSome) {
    TestDatabase db = fresh();
    CDatabase database;
    database.OpenEx(db.connectStr().c_str());
    auto inUnit = [&] {
        try {
            UnitOfWork unit(database);
            writeThreeWays(database, db.connectStr());
            unit.commit();
        } catch (const CDBException&) {
        }
    };
    auto alone = [&] {
        try {
            writeThreeWays(database, db.connectStr());
        } catch (const CDBException&) {
        }
    };
    EXPECT_GE(testsupport::atEachFailurePoint(db, inUnit), 5);  // begin, the three writes, commit
    EXPECT_EQ(db.count("state") + db.count("city") + db.count("WaterGate"), 3);
    // The same steps alone: a failure after the first write leaves that row.
    EXPECT_NONFATAL_FAILURE(testsupport::atEachFailurePoint(db, alone), "left rows changed");
}

TEST_P(UnitsOfWork, AUnitWhoseRollbackFailsDropsItsConnectionAndTheNextUnitWorks) {
    TestDatabase db = fresh();
    {
        UnitOfWork unit(db.connectStr());
        unit.connection().execute("insert into state (name) values ('Utah')");
        faults::failStatement(1);  // the rollback
        unit.rollback();
        EXPECT_TRUE(faults::fired());
    }
    UnitOfWork next(db.connectStr());
    next.connection().execute("insert into state (name) values ('Idaho')");
    EXPECT_TRUE(next.commit());
    EXPECT_EQ(db.count("state"), 1);
}

// What a change answers decides how its unit ends: a failure rolls back and
// comes back as it is; S_OK and S_FALSE commit; a step that failed under a
// success, or a throw, rolls back and answers E_FAIL.
TEST_P(UnitsOfWork, InUnitCommitsOnSuccessAndSFalseAndRollsBackOnFailure) {
    struct Case {
        const char* name;
        std::function<LONG(CDatabase&)> work;
        LONG answer;
        bool kept;
    };
    const auto insert = [](CDatabase& d) { d.ExecuteSQL("insert into state (name) values ('Utah')"); };
    const Case cases[] = {
        {"S_OK",
         [&](CDatabase& d) {
             insert(d);
             return S_OK;
         },
         S_OK, true},
        {"S_FALSE",
         [&](CDatabase& d) {
             insert(d);
             return S_FALSE;
         },
         S_FALSE, true},
        {"E_UNEXPECTED",
         [&](CDatabase& d) {
             insert(d);
             return E_UNEXPECTED;
         },
         E_UNEXPECTED, false},
        {"a code of the caller's own",
         [&](CDatabase& d) {
             insert(d);
             return static_cast<LONG>(0x8000000A);
         },
         static_cast<LONG>(0x8000000A), false},
        {"a failed step under S_OK",
         [&](CDatabase& d) {
             insert(d);
             Lease lease = Pool::checkout(d.GetConnect().str());
             EXPECT_FALSE(Statement(lease).execute("insert into nosuchtable values (1)"));
             return S_OK;
         },
         E_FAIL, false},
        {"a throw",
         [&](CDatabase& d) {
             insert(d);
             d.ExecuteSQL("update nosuchtable set x = 1");
             return S_OK;
         },
         E_FAIL, false},
    };
    for (const Case& c : cases) {
        TestDatabase db = fresh();
        CDatabase database;
        database.OpenEx(db.connectStr().c_str());
        EXPECT_EQ(inUnit(&database, "a test change", [&] { return c.work(database); }), c.answer) << c.name;
        EXPECT_EQ(db.count("state"), c.kept ? 1 : 0) << c.name;
        // The same through the connect string.
        EXPECT_EQ(inUnit(db.connectStr(), "a test change", [&] { return c.work(database); }), c.answer) << c.name;
        EXPECT_EQ(db.count("state"), c.kept ? 2 : 0) << c.name;
    }
    EXPECT_EQ(inUnit(static_cast<CDatabase*>(nullptr), "a test change", [] { return S_OK; }), E_FAIL);
}

KESTRANE_ON_EACH_DATABASE(UnitsOfWork);

TEST(UnitOfWorkOpen, NeedsAnOpenDatabaseWithAFile) {
    CDatabase closed;
    EXPECT_THROW(UnitOfWork{closed}, CDBException);
    EXPECT_THROW(UnitOfWork("Driver=SQLite3;Database=/nowhere/Corlith40.db;"), CDBException);
}

namespace {

// A long run as the programs make them, in one unit under its run beat, in
// phases: a read of every state, a loop of its own work, a keyed look-up
// and a written row per state, the commit. `phase` says where it is.
bool aLongRun(const std::string& connectStr, std::string& phase) {
    UnitOfWork unit(connectStr);
    Lease lease = Pool::checkout(connectStr);
    Connection& c = lease.connection();
    std::vector<std::string> names;
    phase = "read";
    {
        Statement st(c);
        if (!st.execute("select name from state order by name")) unit.fail();
        for (std::string name; st.fetch(); names.push_back(name)) st.text(1, name);
        if (!st.error().message.empty()) unit.fail();
    }
    phase = "compute";
    for (int i = 0; i < 2000; ++i)
        if (!runBeat()) unit.fail();
    phase = "write";
    for (const std::string& name : names) {
        Statement& look = c.prepared("select abbrv from state where name = ?");
        look.bindText(1, name);
        if (!look.run()) unit.fail();
        look.closeResult();
        Statement& write = c.prepared("insert into city (name, stateID) values (?, 1)");
        write.bindText(1, name);
        if (!write.run()) unit.fail();
    }
    phase = "commit";
    return unit.commit();
}

// Past the unit's last look (its decision) the beat is asked only to keep
// the windows answering while the COMMIT stores: those asks stop nothing.
bool pastDecision(const std::string& phase) { return phase == "commit" && !beatDeciding(); }

}  // namespace

// A Cancel seen by the run's beat at any moment of a run, in any phase
// (the first and the last time the beat is asked there), is never lost: the
// run's next statement fails and the unit rolls back, the commit too asking
// the beat. A run the beat never stops commits. The asks while the COMMIT
// stores stop nothing.
TEST_P(UnitsOfWork, ARunStoppedByItsBeatAtAnyMomentChangesNothing) {
    TestDatabase db = fresh();
    dbtest::fillStates(db);
    const dbtest::SteppedClock clock;

    // Where the beat is asked in a run it never stops.
    std::string phase;
    std::vector<std::string> asked;
    {
        const ScopedRunBeat beat([&] {
            if (pastDecision(phase)) return true;
            asked.push_back(phase);
            return true;
        });
        ASSERT_TRUE(aLongRun(db.connectStr(), phase));
    }
    ASSERT_EQ(db.count("city"), 200);
    db.exec("delete from city");
    const auto cities = db.count("city");
    // Counted within each phase: a statement slower than the watch's beat
    // (a loaded machine) is asked more often, so a count over the whole run
    // would move from one run to the next. A phase asked fewer times in a
    // later run is stopped at the first ask after it.
    const std::vector<std::string> phases = {"read", "compute", "write", "commit"};
    for (size_t p = 0; p < phases.size(); ++p) {
        const std::string& where = phases[p];
        const auto inPhase = std::count(asked.begin(), asked.end(), where);
        ASSERT_GT(inPhase, 0) << "the beat is asked in the " << where << " phase";
        for (const long at : {0L, static_cast<long>(inPhase) - 1}) {
            SCOPED_TRACE(where + ", ask " + std::to_string(at) + " of the phase");
            {
                long asks = 0;
                const ScopedRunBeat beat([&] {
                    if (pastDecision(phase)) return true;
                    const size_t now = std::find(phases.begin(), phases.end(), phase) - phases.begin();
                    if (now < p || now == phases.size()) return true;  // not yet in a phase
                    return now == p && asks++ < at;
                });
                phase.clear();
                EXPECT_FALSE(aLongRun(db.connectStr(), phase));
            }
            // Counted once the run's beat is gone: it would stop this read too.
            EXPECT_EQ(db.count("city"), cities);
        }
    }
}

// Past its last look the unit's COMMIT is watched: it asks the run's beat
// while it stores (here once, as it ends), so the run's windows answer
// through a long one, and a "no" then stops nothing: the rows stand.
TEST_P(UnitsOfWork, TheCommitAsksTheBeatWhileItStoresAndNothingStopsIt) {
    TestDatabase db = fresh();
    dbtest::fillStates(db);
    const dbtest::FaultsOffAtEnd faultsOff;
    std::string phase;
    int deciding = 0, storing = 0;
    {
        const ScopedRunBeat beat([&] {
            if (phase != "commit") return true;
            if (beatDeciding()) {
                ++deciding;
                faults::askAfterCall(1);  // the COMMIT, the next watched call
                return true;
            }
            ++storing;
            return false;
        });
        EXPECT_TRUE(aLongRun(db.connectStr(), phase));
    }
    EXPECT_EQ(deciding, 1);
    EXPECT_EQ(storing, 1);
    EXPECT_EQ(db.count("city"), 200);
}
