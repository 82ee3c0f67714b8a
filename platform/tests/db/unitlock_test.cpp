// A unit of work is the database's one writer from its first statement to its
// end, also when another program opened the file before it began.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afterunit.h"
#include "platform/dbconnection.h"
#include "testsupport/eachdatabase.h"
#include "testsupport/otherdesk.h"

using namespace plat::db;

namespace {

// Another program: adds a state and ends, closing the file.
const testsupport::DeskJob addAState("add a state", [](const std::string& cs, const testsupport::Go& go) {
    go();
    Lease lease = Pool::checkout(cs);
    return Statement(lease).execute("insert into state (name, abbrv) values ('Passing', 'PA')") ? 1 : 0;
});

// Another program: opens the database and reads from it first; once let go,
// tries to write in a unit of its own. 1 when its write was stored.
const testsupport::DeskJob writeAfterOpening("write after opening", [](const std::string& cs,
                                                                       const testsupport::Go& go) {
    {
        Lease lease = Pool::checkout(cs);
        Statement st(lease);
        st.executeOrThrow("select count(*) from state");
        while (st.fetch()) {
        }
    }
    go();
    try {
        UnitOfWork unit(cs);
        Statement(unit.connection()).executeOrThrow("insert into state (name, abbrv) values ('Other', 'OT')");
        return unit.commit() ? 1 : 0;
    } catch (const CDBException&) {
        return 0;
    }
});

int inAnotherProgram(const char* job, const std::string& cs) {
    testsupport::OtherDesk other(job, cs);
    return other.start() ? other.result() : -1;
}

class UnitLock : public testsupport::EachDatabase {};

}  // namespace

// As a running program does, the test holds two connections, the second
// opened while the first was; another program wrote to the file and ended
// meanwhile, and the writer opened it before the unit began.
TEST_P(UnitLock, AUnitExcludesAWriterThatOpenedTheFileBeforeIt) {
    testsupport::TestDatabase db = fresh();
    Lease book = Pool::checkout(db.connectStr());
    Lease query = Pool::checkout(db.connectStr());
    Statement(book).executeOrThrow("select count(*) from state");
    ASSERT_EQ(inAnotherProgram("add a state", db.connectStr()), 1);
    testsupport::OtherDesk other("write after opening", db.connectStr());
    {
        UnitOfWork unit(db.connectStr());
        Statement(unit.connection()).executeOrThrow("insert into state (name, abbrv) values ('Mine', 'MI')");
        ASSERT_TRUE(other.start());    // it opened the file before this unit began
        EXPECT_EQ(other.result(), 0);  // and waited its busy time in vain
        EXPECT_TRUE(unit.commit());
    }
    EXPECT_EQ(inAnotherProgram("add a state", db.connectStr()), 1) << "free again once the unit ended";
    EXPECT_EQ(db.count("state", "name = 'Other'"), 0);
    EXPECT_EQ(db.count("state", "name = 'Mine'"), 1);
    EXPECT_EQ(db.count("state", "name = 'Passing'"), 2);
}

// What waits for the user waits for the unit: it runs once the unit has
// ended, whether it committed or rolled back, and at once without a unit.
TEST_P(UnitLock, WhatWaitsForTheUserRunsOnceNoUnitHoldsTheLock) {
    testsupport::TestDatabase db = fresh();
    std::vector<std::string> seen;
    afterUnit(db.connectStr(), [&] { seen.push_back("no unit"); });
    EXPECT_EQ(seen, std::vector<std::string>{"no unit"});
    for (bool commit : {true, false}) {
        seen.clear();
        {
            UnitOfWork unit(db.connectStr());
            {
                UnitOfWork inner(db.connectStr());
                afterUnit(db.connectStr(), [&] { seen.push_back("first"); });
                EXPECT_TRUE(inner.commit());
            }
            afterUnit(db.connectStr(), [&] { seen.push_back("second"); });
            EXPECT_TRUE(seen.empty()) << "nothing while the unit is open";
            if (commit)
                EXPECT_TRUE(unit.commit());
            else
                unit.rollback();
            EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
        }
        EXPECT_EQ(seen.size(), 2u) << "run once";
    }
}

KESTRANE_ON_EACH_DATABASE(UnitLock);
