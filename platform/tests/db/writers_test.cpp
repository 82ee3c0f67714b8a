// Writers in other processes (platform_db_writer): two processes doing
// read-then-write units at once lose no update, a process killed inside a
// unit leaves the database as it was, and Cancels during reads let go of
// nothing under the worker wherever the program is installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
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
    Writer(const std::string& connectStr, std::vector<std::string> args,
           const std::string& program = KESTRANE_DB_WRITER) {
        args.insert(args.begin(), {program, connectStr});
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

namespace {
// The writer program installed in `folder` (bin/ and lib/, as the build lays
// them out): its own copy, beside links to the build's libraries, our SQLite
// extension among them only `withExtension`.
std::string installedWriter(const std::filesystem::path& folder, bool withExtension) {
    namespace fs = std::filesystem;
    const fs::path built = KESTRANE_DB_WRITER;
    fs::create_directories(folder / "bin");
    fs::create_directories(folder / "lib");
    const fs::path program = folder / "bin" / built.filename();
    fs::copy_file(built, program, fs::copy_options::overwrite_existing);
    for (const auto& entry : fs::directory_iterator(built.parent_path().parent_path() / "lib")) {
        const std::string name = entry.path().filename().string();
        if (name.find("sqlext") != std::string::npos && !withExtension) continue;
        fs::create_symlink(entry.path(), folder / "lib" / name);
    }
    return program.string();
}
}  // namespace

// A Cancel that comes while the worker fetches a read's rows never lets go of
// them under it (SQLite's driver would free them with its own cancel): random
// Cancels during the reads of the program as built, of the program installed
// in a folder whose path holds the characters the driver's connect string
// cannot carry (it reaches the extension all the same, and cancels by the
// engine's interrupt), and of one installed without the extension (no cancel
// reaches the driver: the read stops at its next row, or its step is left to
// the worker). Each read ends whole or cancelled, and the next statement runs.
TEST(CancelledReads, RandomCancelsDuringFetchesLetGoOfNothingUnderTheWorker) {
    const TestDatabase db = TestDatabase::fresh();
    const std::filesystem::path folder = std::filesystem::path(db.path()).parent_path();
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    struct Install {
        const char* name;
        std::string program;
        const char* extension;
    };
    const Install installs[] = {
        {"as built", KESTRANE_DB_WRITER, "1"},
        {"in a folder with , ; { } and blanks", installedWriter(folder / "in,st;al{l} ed", true), "1"},
        {"without the extension", installedWriter(folder / "bare", false), "0"},
    };
    constexpr int kReads = 4;  // on each of the two connections
    for (const Install& install : installs) {
        SCOPED_TRACE(install.name);
        Writer w(db.connectStr(), {"cancels", std::to_string(kReads), std::to_string(seed)}, install.program);
        int whole = -1, cancelled = -1;
        char extension[8] = "";
        const std::string said = w.line();
        ASSERT_EQ(std::sscanf(said.c_str(), "extension %7s whole %d cancelled %d", extension, &whole, &cancelled), 3)
            << said;
        EXPECT_STREQ(extension, install.extension);
        EXPECT_EQ(whole + cancelled, 2 * kReads);
        EXPECT_EQ(w.end(), 0) << "the writer failed (a sanitizer's report ends it so)";
    }
}
