// Writers in other processes (platform_db_writer): two processes doing
// read-then-write units at once lose no update, and a process killed inside
// a unit leaves the database as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dbconnection.h"
#include "testsupport/eachdatabase.h"

using namespace plat::db;
using testsupport::TestDatabase;

namespace {

// The writer program on a database, spoken to in lines through two pipes.
class Writer {
public:
    Writer(const std::string& connectStr, std::vector<std::string> args) {
        args.insert(args.begin(), {KESTRANE_DB_WRITER, connectStr});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int toChild[2], fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        input_ = toChild[1];
        output_ = fdopen(fromChild[0], "r");
    }
    ~Writer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            end();
        }
        if (input_ >= 0) close(input_);
        if (output_) std::fclose(output_);
    }

    // The next line it says, "(ended)" when it says no more.
    std::string line() {
        char buf[1024];
        if (!output_ || !std::fgets(buf, sizeof buf, output_)) return "(ended)";
        std::string text(buf);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    void send(const std::string& text) {
        const std::string l = text + "\n";
        EXPECT_EQ(write(input_, l.data(), l.size()), static_cast<ssize_t>(l.size()));
    }
    // The status waitpid gives when it has ended.
    int end() {
        int status = -1;
        if (pid_ > 0) waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }
    void kill() { ::kill(pid_, SIGKILL); }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    FILE* output_ = nullptr;
};

class Writers : public testsupport::EachDatabase {};

LONG counter(const TestDatabase& db) { return db.scalarLong("select stateID from city where name = 'Counter'"); }

}  // namespace

TEST_P(Writers, TwoProcessesDoingReadThenWriteUnitsAtOnceLoseNoUpdate) {
    TestDatabase db = fresh();
    db.exec("insert into city (name, stateID) values ('Counter', 0)");
    Writer a(db.connectStr(), {"units", "200"});
    Writer b(db.connectStr(), {"units", "200"});
    ASSERT_EQ(a.line(), "ready");
    ASSERT_EQ(b.line(), "ready");
    a.send("go");
    b.send("go");
    EXPECT_EQ(a.line(), "committed 200");
    EXPECT_EQ(b.line(), "committed 200");
    EXPECT_EQ(a.end(), 0);
    EXPECT_EQ(b.end(), 0);
    EXPECT_EQ(counter(db), 400);
}

TEST_P(Writers, AProcessKilledInsideAUnitLeavesTheDatabaseAsBefore) {
    TestDatabase db = fresh();
    db.exec("insert into city (name, stateID) values ('Counter', 7)");
    db.exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    auto everything = [&] {
        return std::make_pair(db.rows("select name, stateID from city order by cityID"),
                              db.rows("select name, abbrv from state order by stateID"));
    };
    const auto before = everything();
    {
        Writer w(db.connectStr(), {"hold"});
        ASSERT_EQ(w.line(), "in unit");  // its rows are written, not committed
        w.kill();
        const int status = w.end();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }
    EXPECT_EQ(everything(), before);
    // Nothing of the dead writer holds the database: a unit here writes at once.
    UnitOfWork unit(db.connectStr());
    unit.connection().execute("update city set stateID = 8 where name = 'Counter'");
    EXPECT_TRUE(unit.commit());
    EXPECT_EQ(counter(db), 8);
}

KESTRANE_ON_EACH_DATABASE(Writers);
