// The running program beside another program on the same database file: a
// statement the SQL console runs is stored when it ends, also after the other
// program wrote to the file once the window was up, and between two user
// actions no connection the program keeps is inside a transaction or a read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/dbconnection.h"
#include "platform/paths.h"
#include "support/hostscreen.h"
#include "testsupport/otherdesk.h"

using hosttest::HostOnScreen;

namespace {

// The first cell of a statement on another program's connection, as a number (-1: refused).
int firstNumber(const std::string& connectStr, const char* sql) {
    auto lease = plat::db::Pool::checkout(connectStr);
    plat::db::Statement st(lease);
    std::string cell;
    if (!st.execute(sql) || !st.fetch() || !st.text(1, cell)) return -1;
    return std::atoi(cell.c_str());
}

// Another program on the file: adds a state, counts the states named Zion, or
// writes and then folds the whole WAL back into the file, which it can only
// when no other connection is inside a transaction or a read (its busy flag).
const testsupport::DeskJob addUtah("add Utah", [](const std::string& connectStr, const testsupport::Go& go) {
    go();
    auto lease = plat::db::Pool::checkout(connectStr);
    return plat::db::Statement(lease).execute("insert into state (name, abbrv) values ('Utah', 'UT')") ? 1 : 0;
});
const testsupport::DeskJob countZion("count Zion", [](const std::string& connectStr, const testsupport::Go& go) {
    go();
    return firstNumber(connectStr, "select count(*) from state where name = 'Zion'");
});
const testsupport::DeskJob foldBack("fold back", [](const std::string& connectStr, const testsupport::Go& go) {
    go();
    {
        // A write that changes pages (one that rewrites a row as it was changes none).
        auto lease = plat::db::Pool::checkout(connectStr);
        plat::db::Statement st(lease);
        if (!st.execute("create table probe (x integer)") || !st.execute("drop table probe")) return -1;
    }
    return firstNumber(connectStr, "pragma wal_checkpoint(TRUNCATE)");
});

int inAnotherProgram(const char* job) {
    const std::string file = plat::paths::toLinux("C:\\kestrane40\\Corlith40.db");
    testsupport::OtherDesk other(job, "Driver=SQLite3;Database=" + file + ";");
    return other.start() ? other.result() : -1;
}

void runInConsole(HostOnScreen& host, const QString& sql) {
    host.clickTab("Query");
    host.retype(host.control(2026), sql);
    host.screen.click(host.control(2028));  // Execute
}

}  // namespace

TEST(ConsoleBesideAnotherProgram, AStatementIsStoredWhenItEndsAfterTheOtherProgramWrote) {
    HostOnScreen host;
    ASSERT_EQ(inAnotherProgram("add Utah"), 1);
    host.chooseMenu("Books", "SQL Console");
    runInConsole(host, "insert into state (name, abbrv) values ('Zion', 'ZN');");
    EXPECT_EQ(inAnotherProgram("count Zion"), 1);
}

TEST(ConsoleBesideAnotherProgram, BetweenTwoActionsNoConnectionIsInsideATransactionOrARead) {
    HostOnScreen host;
    EXPECT_EQ(inAnotherProgram("fold back"), 0) << "the data book as it opens";
    host.chooseMenu("Books", "SQL Console");
    runInConsole(host, "insert into state (name, abbrv) values ('Zion', 'ZN'); select name from state;");
    EXPECT_EQ(inAnotherProgram("fold back"), 0) << "after the console's run";
    host.chooseMenu("Books", "Reports");
    host.clickTab("Reports");
    EXPECT_EQ(inAnotherProgram("fold back"), 0) << "with the report book open";
    host.chooseMenu("Books", "Data");
    host.clickTab("States");
    EXPECT_EQ(inAnotherProgram("fold back"), 0) << "back on the data book";
}
