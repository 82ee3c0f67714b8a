// The connection to a PostgreSQL server: the connect string as stored and
// shown, the password kept in the password file, texts in Windows-1252, and
// titles in the case the SQL writes them on both databases.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/database.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/sqlrewrite.h"
#include "testsupport/eachdatabase.h"
#include "testsupport/otherdesk.h"
#include "testsupport/testhome.h"

using namespace plat::db;
using testsupport::TestDatabase;

namespace {

const char* const kServer = "Driver=PostgreSQL ANSI;Servername=db1;Port=5432;Database=Corlith40;Username=office;";

class Titles : public testsupport::EachDatabase {};

// The log files psqlODBC wrote for a process of this program in the temporary
// folders, with their sizes. The driver names them
// psqlodbc_<program>_<user><pid>.log (mylog_ for its debug log); the whole
// name is matched, as another program's pid can end in this one's.
std::map<std::string, uintmax_t> driverLogs(pid_t pid = getpid()) {
    std::map<std::string, uintmax_t> out;
    const passwd* pw = getpwuid(geteuid());
    const std::string tail =
        std::string("_") + program_invocation_short_name + "_" + (pw ? pw->pw_name : "") + std::to_string(pid) + ".log";
    const char* tmp = std::getenv("TMPDIR");
    for (const std::string& folder : {std::string("/tmp"), std::string(tmp && *tmp ? tmp : "/tmp")}) {
        for (const char* kind : {"psqlodbc", "mylog"}) {
            const std::filesystem::path file = std::filesystem::path(folder) / (kind + tail);
            std::error_code ec;
            const uintmax_t size = std::filesystem::file_size(file, ec);
            if (!ec) out[file.string()] = size;
        }
    }
    return out;
}

testsupport::DeskJob connectAndEnd("connect and end", [](const std::string& connect, const testsupport::Go& go) {
    go();
    Lease lease = Pool::checkout(connect);
    Statement st(lease);
    st.executeOrThrow("select 424242 as marker");
    return 1;
});

// Runs with PGPASSFILE naming another file, then puts it back.
class PasswordFile {
public:
    explicit PasswordFile(const std::string& path) : old_(std::getenv("PGPASSFILE") ? std::getenv("PGPASSFILE") : "") {
        setenv("PGPASSFILE", path.c_str(), 1);
    }
    ~PasswordFile() { old_.empty() ? unsetenv("PGPASSFILE") : setenv("PGPASSFILE", old_.c_str(), 1); }

private:
    std::string old_;
};

}  // namespace

TEST(PostgresConnectString, PasswordsAndConnectKeysAreNeverStored) {
    EXPECT_EQ(storedForm(std::string("ODBC;") + kServer + "PWD=secret;ConnSettings=set role admin;"), kServer);
    EXPECT_EQ(storedForm(std::string(kServer) + "Password={a;b};"), kServer);
    EXPECT_EQ(storedForm("Driver=SQLite3;Database=/d/c.db;PWD=x;"), "Driver=SQLite3;Database=/d/c.db;");
    // Every key the platform adds at connect is dropped from a stored string
    // and leaves the pool's key alone.
    for (const char* key : {"ConnSettings=x", "CommLog=1", "Debug=1", "UseServerSidePrepare=0"}) {
        SCOPED_TRACE(key);
        const std::string given = std::string(kServer) + key + ";";
        EXPECT_EQ(storedForm(given), kServer);
        EXPECT_EQ(normalise(given), normalise(kServer));
    }
    EXPECT_EQ(ConnectString(std::string(kServer) + "PWD=secret;").redacted().find("secret"), std::string::npos);
}

TEST(PostgresConnectString, OurDatabaseAndOneKeyForEverySpelling) {
    EXPECT_TRUE(isOurDatabase(kServer));
    EXPECT_TRUE(isOurDatabase("Driver={PostgreSQL ANSI};Server=db1;Database=Corlith40;"));
    EXPECT_FALSE(isOurDatabase("Driver=PostgreSQL ANSI;Servername=db1;"));                        // no database named
    EXPECT_FALSE(isOurDatabase("Driver=PostgreSQL Unicode;Servername=db1;Database=Corlith40;"));  // not 8-bit texts
    EXPECT_EQ(databaseFile(kServer), "");
    EXPECT_EQ(normalise(kServer), normalise("driver={postgresql ansi}; Server=db1; uid=office; port=5432; "
                                            "DATABASE=Corlith40; PWD=other;"));
    EXPECT_NE(normalise(kServer), normalise("Driver=PostgreSQL ANSI;Servername=db1;Port=5432;Database=corlith40;"
                                            "Username=office;"));  // database names keep their case
}

TEST(PostgresConnect, ThePasswordComesFromThePasswordFileOnly) {
    if (!TestDatabase::postgresAvailable()) GTEST_SKIP() << "no PostgreSQL cluster";
    TestDatabase db = TestDatabase::fresh(kdb::Dialect::PostgreSQL);
    CDatabase database;
    ASSERT_TRUE(database.OpenEx((db.connectStr() + "PWD=typed-in;").c_str()));
    EXPECT_EQ(std::string(database.GetConnect()), db.connectStr());
    EXPECT_NE(plat::diag::text().find("password in the connect string is not used"), std::string::npos);
    EXPECT_EQ(plat::diag::text().find("typed-in"), std::string::npos);
    database.Close();

    // Without the password file the server refuses, and the message says where the password goes.
    Pool::closeIdle(db.connectStr());
    const std::string empty = testsupport::tempDir() + "/no-pgpass";
    std::ofstream(empty).close();
    PasswordFile none(empty);
    try {
        Pool::checkout(db.connectStr());
        FAIL() << "connected without a password";
    } catch (const CDBException& e) {
        EXPECT_NE(e.m_strError.Find("password file"), -1) << e.what();
    }
}

TEST(PostgresConnect, TheDriverKeepsNoLogOfItsOwn) {
    // The driver's logs are world-readable files in /tmp with every statement.
    // The system's driver list (Debian's turns the communication log on) or a
    // stored string could turn them on; the driver writes under the list's
    // switch at a process's last disconnect, so a process of its own
    // connects, works and ends.
    if (!TestDatabase::postgresAvailable()) GTEST_SKIP() << "no PostgreSQL cluster";
    TestDatabase db = TestDatabase::fresh(kdb::Dialect::PostgreSQL);
    const auto before = driverLogs();
    {
        Lease lease = Pool::checkout(db.connectStr() + "CommLog=1;Debug=1;");
        Statement st(lease);
        st.executeOrThrow("select 424242 as marker");
        EXPECT_EQ(driverLogs(), before) << "nothing is written while connected";
    }
    Pool::closeIdle(db.connectStr());
    EXPECT_EQ(driverLogs(), before);
    EXPECT_EQ(storedForm(std::string(kServer) + "CommLog=1;Debug=1;"), kServer);

    testsupport::OtherDesk desk("connect and end", db.connectStr());
    ASSERT_TRUE(desk.start());
    // A file left by an earlier process with the same pid stays as it was.
    const pid_t pid = desk.pid();
    const auto leftover = driverLogs(pid);
    EXPECT_EQ(desk.result(), 1);
    EXPECT_EQ(driverLogs(pid), leftover);
}

TEST(DriverList, TheOwnCopyTurnsOffTheLogsTheDriverReadsFromItsEntry) {
    const std::string machine =
        "[ODBC]\nTrace=No\n\n"
        "[PostgreSQL ANSI]\nDescription=PostgreSQL ODBC driver (ANSI version)\nDriver=psqlodbca.so\n"
        "Debug = 1\ncommlog=1\nUsageCount=1\n\n"
        "[SQLite3]\nDriver=libsqlite3odbc.so\nDebug=1\n";
    EXPECT_EQ(ownDriverList(machine),
              "[ODBC]\nTrace=No\n\n"
              "[PostgreSQL ANSI]\nCommLog=0\nDebug=0\nDescription=PostgreSQL ODBC driver (ANSI version)\n"
              "Driver=psqlodbca.so\nUsageCount=1\n\n"
              "[SQLite3]\nDriver=libsqlite3odbc.so\nDebug=1\n");
}

TEST(DriverList, TheOwnFolderKeepsTheSystemsDataSources) {
    const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "driverfolder";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "etc");
    std::ofstream(root / "etc" / "odbcinst.ini") << "[PostgreSQL ANSI]\nDriver=psqlodbca.so\nCommLog=1\n";
    std::ofstream(root / "etc" / "odbc.ini") << "[office]\nDriver=SQLite3\nDatabase=/srv/office.db\n";
    ASSERT_TRUE(ownDriverFolder((root / "own").string(), (root / "etc").string()));
    auto text = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    EXPECT_EQ(text(root / "own" / "odbcinst.ini"), "[PostgreSQL ANSI]\nCommLog=0\nDebug=0\nDriver=psqlodbca.so\n");
    EXPECT_EQ(text(root / "own" / "odbc.ini"), text(root / "etc" / "odbc.ini"));
    // A data source added to the system later is seen too; made again, the folder is the same.
    std::ofstream(root / "etc" / "odbc.ini", std::ios::app) << "[branch]\nDriver=SQLite3\n";
    ASSERT_TRUE(ownDriverFolder((root / "own").string(), (root / "etc").string()));
    EXPECT_NE(text(root / "own" / "odbc.ini").find("[branch]"), std::string::npos);
    EXPECT_FALSE(ownDriverFolder((root / "none").string(), (root / "missing").string()));
    std::filesystem::remove_all(root);
}

TEST(PostgresConnect, TextsTravelInWindows1252ByteForByte) {
    if (!TestDatabase::postgresAvailable()) GTEST_SKIP() << "no PostgreSQL cluster";
    TestDatabase db = TestDatabase::fresh(kdb::Dialect::PostgreSQL);
    EXPECT_EQ(db.scalarText("show client_encoding"), "WIN1252");
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    db.exec("insert into state (name, abbrv) values (" + quote(all) + ", 'all')");
    EXPECT_EQ(db.scalarText("select name from state where abbrv = 'ALL'"), all);  // and texts compare without case
    EXPECT_EQ(db.scalarText("select UCase( abbrv ) || LCase( 'AbC' ) from state"), "ALLabc");
}

TEST_P(Titles, KeepTheCaseTheSqlWrites) {
    TestDatabase db = fresh();
    db.exec("insert into users (nameL, nameF) values ('Ash', 'Ann'), ('Ash', 'Bo')");
    Lease lease = Pool::checkout(db.connectStr());
    Statement st(lease);
    st.executeOrThrow(
        "select nameL, a.nameF as First, count(*) as Cnt, sum( a.userID ) as Total from users a "
        "group by nameL, a.nameF order by First desc");
    const auto& cols = st.columns();
    ASSERT_EQ(cols.size(), 4u);
    EXPECT_EQ(cols[0].title, "nameL");
    EXPECT_EQ(cols[1].title, "First");
    EXPECT_EQ(cols[2].title, "Cnt");
    EXPECT_EQ(cols[2].kind, ColumnKind::Long);  // count(*) is a long on both (BIGINT on PostgreSQL)
    EXPECT_EQ(cols[3].kind, ColumnKind::Long);
    // The driver's own names of aliases keep their case too.
    EXPECT_EQ(st.driverColumn(2).name, "First");
    EXPECT_EQ(st.driverColumn(3).name, "Cnt");
    std::string first;
    ASSERT_TRUE(st.fetch());
    st.text(2, first);
    EXPECT_EQ(first, "Bo");

    Statement last(lease);
    last.executeOrThrow(
        "select top 1 u.nameL as Last, u.nameF as [First Name] from users u order by Last, [First Name]");
    EXPECT_EQ(last.columns()[0].title, "Last");
    EXPECT_EQ(last.columns()[1].title, "First Name");
    EXPECT_EQ(last.driverColumn(1).name, "Last");
}

KESTRANE_ON_EACH_DATABASE(Titles);
