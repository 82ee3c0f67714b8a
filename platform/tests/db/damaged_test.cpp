// A SQLite database file that cannot be opened safely: each kind of damage is
// refused at connect with a message of its own naming the file (one line in
// the diagnostic log), and nothing is written to the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "testsupport/bytesread.h"
#include "testsupport/otherdesk.h"
#include "testsupport/permissions.h"
#include "testsupport/testdatabase.h"
#include "testsupport/testhome.h"

using namespace plat::db;
using testsupport::TestDatabase;
namespace fs = std::filesystem;

namespace {

std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void overwrite(const std::string& file, std::streamoff at, const std::string& bytes) {
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string diagLog() { return bytesOf(plat::diag::path()); }

// Its pages overwritten where the check finds them damaged, the size unchanged.
void overwritePages(const std::string& file) { overwrite(file, 5 * 4096, std::string(3 * 4096, '\xA5')); }

std::array<timespec, 2> timesOf(const std::string& file) {
    struct stat st {};
    stat(file.c_str(), &st);
    return {st.st_atim, st.st_mtim};
}

// A database with rows in it, copied (its journal folded back) to a folder of
// its own: the first connection of the process to that file meets the damage.
std::string copyOfAFilledDatabase(const std::string& name, int rows = 200) {
    TestDatabase db = TestDatabase::fresh();
    db.exec(
        "insert into city (name, stateID) with recursive n(i) as (select 0 union all select i + 1 from n where i < " +
        std::to_string(rows - 1) + ") select 'City ' || i, 1 from n");
    Pool::closeIdle(db.connectStr());
    const fs::path copy = fs::path(testsupport::tempDir()) / name / "Corlith40.db";
    fs::create_directories(copy.parent_path());
    fs::copy_file(db.path(), copy);
    return copy.string();
}

std::string connectStrOf(const std::string& file) { return "Driver=SQLite3;Database=" + file + ";"; }

std::string refusal(const std::string& file) {
    try {
        Pool::checkout(connectStrOf(file));
    } catch (const CDBException& e) {
        return e.m_strError.str();
    }
    return "(opened)";
}

using testsupport::bytesRead;

// The program started again on a file, with the settings of the home given
// ("<XDG_CONFIG_HOME>\t<file>"): 0 when it refuses the file, 1 when it opens
// it after reading it whole, 2 when it opens it without.
const testsupport::DeskJob startAgain("start again on the file", [](const std::string& argument,
                                                                    const testsupport::Go& go) {
    const size_t tab = argument.find('\t');
    setenv("XDG_CONFIG_HOME", argument.substr(0, tab).c_str(), 1);
    const std::string file = argument.substr(tab + 1);
    go();
    const long long before = bytesRead();
    try {
        Lease lease = Pool::checkout(connectStrOf(file));
        Statement st(lease);
        if (!st.execute("select count(*) from city") || !st.fetch()) return -1;
    } catch (const CDBException&) {
        return 0;
    }
    return bytesRead() - before >= static_cast<long long>(fs::file_size(file)) ? 1 : 2;
});

// A desk of ours on the file, with the settings of the home given
// ("<XDG_CONFIG_HOME>\t<file>\t<how it ends>"): it opens the file and adds a
// row, says it is ready and, once let go, ends: "close" closes its
// connections, "fold back and close" first copies the WAL's pages into the
// file (the WAL keeps them), "killed" dies with its connection open. 1 once
// it has written and closed, 0 when the file is refused.
const testsupport::DeskJob aDeskWrites("a desk writes to the file", [](const std::string& argument,
                                                                       const testsupport::Go& go) {
    std::istringstream fields(argument);
    std::string home, file, end;
    std::getline(fields, home, '\t');
    std::getline(fields, file, '\t');
    std::getline(fields, end);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    plat::db::faults::rememberFreshChecks(true);
    try {
        Lease lease = Pool::checkout(connectStrOf(file));
        Statement(lease).executeOrThrow("insert into city (name, stateID) values ('Written by a desk', 1)");
    } catch (const CDBException&) {
        go();
        return 0;
    }
    go();
    if (end == "killed") raise(SIGKILL);
    if (end == "fold back and close") {
        Lease lease = Pool::checkout(connectStrOf(file));
        Statement(lease).executeOrThrow("pragma wal_checkpoint(passive)");
    }
    Pool::closeIdle(connectStrOf(file));
    return 1;
});

int deskSession(const std::string& home, const std::string& file, const std::string& end) {
    testsupport::OtherDesk desk("a desk writes to the file", home + "\t" + file + "\t" + end);
    return desk.start() ? desk.result() : -1;
}

// Another program changes the file ("<how>\t<file>"): "overwrite" its pages,
// its times set back; "copy over" the damaged backup beside it
// (<file>.backup); "shell": the sqlite3 shell points the city table at
// another table's pages. 1 once done.
const testsupport::DeskJob anotherProgram("another program changes the file", [](const std::string& argument,
                                                                                 const testsupport::Go& go) {
    const size_t tab = argument.find('\t');
    const std::string how = argument.substr(0, tab), file = argument.substr(tab + 1);
    go();
    if (how == "overwrite") {
        const auto times = timesOf(file);
        overwritePages(file);
        return utimensat(AT_FDCWD, file.c_str(), times.data(), 0) == 0 ? 1 : 0;
    }
    if (how == "copy over") return fs::copy_file(file + ".backup", file, fs::copy_options::overwrite_existing) ? 1 : 0;
    std::string sql =
        "pragma writable_schema = 1; update sqlite_master set rootpage = (select max(rootpage) from sqlite_master "
        "where tbl_name <> 'city') where name = 'city'";
    std::string program = "sqlite3", path = file;
    char* args[] = {program.data(), path.data(), sql.data(), nullptr};
    pid_t pid = -1;
    int status = 0;
    return posix_spawnp(&pid, "sqlite3", nullptr, nullptr, args, environ) == 0 && waitpid(pid, &status, 0) == pid &&
                   WIFEXITED(status) && WEXITSTATUS(status) == 0
               ? 1
               : 0;
});

// This process a desk that writes to the file, found clean, and goes on
// writing after another program changed it (`how`, none: nothing else did),
// then closes it.
void whileThisDeskWrites(const std::string& file, const std::string& how) {
    plat::db::faults::rememberFreshChecks(true);
    const std::string cs = connectStrOf(file);
    {
        Lease lease = Pool::checkout(cs);
        Statement(lease).executeOrThrow("insert into city (name, stateID) values ('Written here', 1)");
    }
    if (!how.empty()) {
        testsupport::OtherDesk other("another program changes the file", how + "\t" + file);
        ASSERT_TRUE(other.start());
        EXPECT_EQ(other.result(), 1);
    }
    Lease lease = Pool::checkout(cs);
    Statement(lease).execute("insert into city (name, stateID) values ('Written after', 1)");  // may meet the damage
    lease = Lease();
    Pool::closeIdle(cs);
}

}  // namespace

TEST(DamagedDatabase, EachDamageIsRefusedWithItsOwnMessageAndTheFileIsLeftAsItWas) {
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> damage;
        const char* says;
    };
    const Case cases[] = {
        {"pages overwritten in the middle",
         [](const std::string& f) { overwrite(f, 5 * 4096, std::string(3 * 4096, '\xA5')); }, "\" is damaged: "},
        {"a text file under its name",
         [](const std::string& f) { std::ofstream(f, std::ios::trunc) << "Cities\nUtah\n"; },
         "\" is not a database: it does not begin as a SQLite database does"},
        {"its header overwritten", [](const std::string& f) { overwrite(f, 0, std::string(16, '\0')); },
         "\" is not a database"},
        {"cut in the middle", [](const std::string& f) { fs::resize_file(f, fs::file_size(f) / 2 / 4096 * 4096); },
         "\" is cut short: it holds "},
        {"cut inside a page", [](const std::string& f) { fs::resize_file(f, fs::file_size(f) - 1000); },
         "\" is cut short"},
        {"cut inside its header", [](const std::string& f) { fs::resize_file(f, 60); },
         "\" is cut short: it ends inside its header, after 60 bytes."},
        {"cut to nothing", [](const std::string& f) { fs::resize_file(f, 0); },
         "\" is empty: it was cut short to nothing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = copyOfAFilledDatabase(c.name);
        c.damage(file);
        const std::string before = bytesOf(file);
        const std::string said = refusal(file);
        EXPECT_EQ(said.rfind("The database file \"" + file + "\"", 0), 0u) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), std::string::npos) << said;
        EXPECT_NE(diagLog().find(said), std::string::npos);
        EXPECT_EQ(refusal(file), said);  // every time, not only at the first connection
        EXPECT_TRUE(bytesOf(file) == before) << "the damaged file was written to";
    }
}

TEST(DamagedDatabase, AFolderThatCannotBeWrittenIsNamedAndTheFileLeftAsItWas) {
    const std::string file = copyOfAFilledDatabase("read-only");
    const std::string folder = fs::path(file).parent_path().string();
    const std::string before = bytesOf(file);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    {
        testsupport::PermissionsApply asAUser;
        const std::string said = refusal(file);
        EXPECT_EQ(said, "The folder \"" + folder + "\" of the database file \"" + file +
                            "\" is read-only (Permission denied): the database writes its journal beside the file, "
                            "so it cannot be opened there.");
    }
    chmod(folder.c_str(), 0755);
    EXPECT_TRUE(bytesOf(file) == before);
    // Writable again, it opens.
    Lease lease = Pool::checkout("Driver=SQLite3;Database=" + file + ";");
    Statement st(lease);
    EXPECT_TRUE(st.execute("select count(*) from city"));
}

// The whole-file check is not made again at the next start on a file that
// has not changed since its clean check; a file changed since, though its
// size and modification time are as they were, is checked and refused.
TEST(DamagedDatabase, AFileDamagedAfterItsCleanCheckIsRefusedAtTheNextStart) {
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> change;
        int nextStart;
    };
    const Case cases[] = {
        {"left as it was", [](const std::string&) {}, 2},
        {"pages overwritten, its times set back",
         [](const std::string& f) {
             const auto times = timesOf(f);
             overwritePages(f);
             ASSERT_EQ(utimensat(AT_FDCWD, f.c_str(), times.data(), 0), 0);
         },
         0},
        {"a damaged copy with its times moved into its place",
         [](const std::string& f) {
             const std::string copy = f + ".copy";
             fs::copy_file(f, copy);
             overwritePages(copy);
             const auto times = timesOf(f);
             ASSERT_EQ(utimensat(AT_FDCWD, copy.c_str(), times.data(), 0), 0);
             fs::rename(copy, f);
         },
         0},
    };
    const std::string home = std::getenv("XDG_CONFIG_HOME");
    plat::db::faults::rememberFreshChecks(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = copyOfAFilledDatabase(c.name, 20000);
        ASSERT_EQ(refusal(file), "(opened)");
        Pool::closeIdle(connectStrOf(file));
        const auto size = fs::file_size(file);
        const auto modified = fs::last_write_time(file);
        c.change(file);
        ASSERT_EQ(fs::file_size(file), size);
        ASSERT_EQ(fs::last_write_time(file), modified);
        const std::string before = bytesOf(file);
        testsupport::OtherDesk next("start again on the file", home + "\t" + file);
        ASSERT_TRUE(next.start());
        EXPECT_EQ(next.result(), c.nextStart);
        EXPECT_TRUE(bytesOf(file) == before) << "the file was written to";
    }
}

// A file that only one desk of ours wrote to, through SQLite, since it found
// it clean is remembered clean as it closes it, so the next start does not
// read it whole; whatever else may have happened to it since (a write of
// another program, before that desk closed it or after, a desk killed with
// its pages in the WAL, a desk that found it damaged, another desk's
// writes) is checked at the next start.
TEST(DamagedDatabase, AFileOurDesksWroteIsCheckedAtTheNextStartOnlyWhenSomethingElseMayHaveChangedIt) {
    struct Case {
        const char* name;
        std::function<void(const std::string& home, const std::string& file)> meanwhile;
        int nextStart;
    };
    const Case cases[] = {
        {"a desk wrote and closed it",
         [](const std::string& home, const std::string& file) {
             const auto modified = fs::last_write_time(file);
             EXPECT_EQ(deskSession(home, file, "close"), 1);
             EXPECT_NE(fs::last_write_time(file), modified) << "the file was not written";
         },
         2},
        {"a desk wrote and closed it, then its pages were overwritten and its times set back",
         [](const std::string& home, const std::string& file) {
             EXPECT_EQ(deskSession(home, file, "close"), 1);
             const auto times = timesOf(file);
             overwritePages(file);
             ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times.data(), 0), 0);
         },
         0},
        {"a desk was killed with its row in the WAL",
         [](const std::string& home, const std::string& file) {
             EXPECT_EQ(deskSession(home, file, "killed"), -1);
             EXPECT_GT(fs::file_size(file + "-wal"), 0u);
         },
         1},
        {"this desk wrote and closed it",
         [](const std::string&, const std::string& file) { whileThisDeskWrites(file, ""); }, 2},
        {"this desk wrote, another program overwrote its pages and set its times back, this desk wrote and closed it",
         [](const std::string&, const std::string& file) { whileThisDeskWrites(file, "overwrite"); }, 0},
        {"this desk wrote, a damaged backup was copied over it, this desk wrote and closed it",
         [](const std::string&, const std::string& file) {
             fs::copy_file(file, file + ".backup");
             overwritePages(file + ".backup");
             whileThisDeskWrites(file, "copy over");
         },
         0},
        {"this desk wrote, the sqlite3 shell pointed a table at another's pages, this desk wrote and closed it",
         [](const std::string&, const std::string& file) { whileThisDeskWrites(file, "shell"); }, 0},
        {"a desk opened it damaged",
         [](const std::string& home, const std::string& file) {
             overwritePages(file);
             EXPECT_EQ(deskSession(home, file, "close"), 0);
         },
         0},
        {"two desks wrote to it, the one that folded the WAL back closing first",
         [](const std::string& home, const std::string& file) {
             // This process is the desk that closes last.
             plat::db::faults::rememberFreshChecks(true);
             {
                 Lease lease = Pool::checkout(connectStrOf(file));
                 Statement(lease).executeOrThrow("insert into city (name, stateID) values ('Written here', 1)");
             }
             const std::string record = home + "/kestrane40/checked-databases.ini";
             const std::string remembered = bytesOf(record);
             EXPECT_EQ(deskSession(home, file, "fold back and close"), 1);
             EXPECT_EQ(bytesOf(record), remembered) << "remembered while this process had it open";
             Pool::closeIdle(connectStrOf(file));
             EXPECT_EQ(bytesOf(record), remembered) << "remembered though the other desk wrote to it";
         },
         1},
    };
    const std::string home = std::getenv("XDG_CONFIG_HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = copyOfAFilledDatabase(c.name, 20000);
        c.meanwhile(home, file);
        testsupport::OtherDesk next("start again on the file", home + "\t" + file);
        ASSERT_TRUE(next.start());
        EXPECT_EQ(next.result(), c.nextStart);
    }
}

// The whole-file check is the process's first connection's to the file: while
// it is open, a connection of another form (a streaming one, which the SQL
// console's first query makes) reads it no second time, also when the WAL
// holds pages the clean record cannot vouch for. With nothing open, that
// form's first connection checks the file and refuses it damaged.
TEST(DamagedDatabase, AnotherFormOfAnOpenFileIsNotCheckedAgainAndTheFirstConnectionOfAnyFormIs) {
    const std::string file = copyOfAFilledDatabase("open", 20000);
    {
        Lease lease = Pool::checkout(connectStrOf(file));
        Statement(lease).executeOrThrow("insert into city (name, stateID) values ('Written here', 1)");
        ASSERT_GT(fs::file_size(file + "-wal"), 0u);
        const long long before = bytesRead();
        Lease streaming = Pool::checkout(streamingForm(connectStrOf(file)));
        Statement st(streaming);
        ASSERT_TRUE(st.execute("select count(*) from city") && st.fetch());
        EXPECT_LT(bytesRead() - before, static_cast<long long>(fs::file_size(file)) / 2)
            << "the file was read whole again";
    }
    Pool::closeIdle(connectStrOf(file));
    Pool::closeIdle(streamingForm(connectStrOf(file)));

    const std::string damaged = copyOfAFilledDatabase("damaged", 20000);
    overwritePages(damaged);
    try {
        Pool::checkout(streamingForm(connectStrOf(damaged)));
        ADD_FAILURE() << "a damaged file was opened";
    } catch (const CDBException& e) {
        EXPECT_NE(e.m_strError.str().find("is damaged"), std::string::npos) << e.m_strError.str();
    }
}
