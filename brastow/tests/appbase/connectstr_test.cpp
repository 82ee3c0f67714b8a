#include <gtest/gtest.h>

#include "brastow/connectstr.h"

using namespace brastow::connectstr;
using namespace std::string_literals;

namespace {
const std::string kSqlite = "Driver=SQLite3;Database=\\kestrane40\\Corlith40.db;";
const std::string kPostgres = "Driver=PostgreSQL ANSI;Servername=localhost;Database=corlith40;";
const std::string kAccess =
    "DSN=Corlith 4.0;DBQ=\\\\kestrane40\\\\Corlith40.mdb;DefaultDir=\\\\kestrane40;"
    "Driver={Microsoft Access Driver (*.mdb)};DriverId=25;FIL=MS Access;"
    "FILEDSN=\\\\kestrane40\\Corlith40.mdb.dsn;MaxBufferSize=2048;PageTimeout=5;";
}  // namespace

TEST(ConnectTemplates, LinesOfTheTemplateFile) {
    struct Case {
        std::string text;
        int number;
        std::optional<std::string> found;
    } cases[] = {
        {"1 - DSN=A;\n2 - DSN=B;\n", 1, "DSN=A;"},
        {"1 - DSN=A;\n2 - DSN=B;\n", 2, "DSN=B;"},
        {"1 - DSN=A;\n2 - DSN=B;\n", 0, std::nullopt},
        {"1 - DSN=A;\n2 - DSN=B;", 2, std::nullopt},    // a last line without a line feed
        {"12 - DSN=Y;\n", 1, " DSN=Y;"},                // only the first character is the number
        {"x - DSN=L;\n", 0, "DSN=L;"},                  // a non-digit counts as 0
        {"\n0 - DSN=Z;\n", 0, ""},                      // so does an empty line
        {"1 - DSN=\rA;\r\n", 1, "DSN=A;"},              // carriage returns dropped anywhere
        {"3 - DSN=X;\n3 - DSN=Later;\n", 3, "DSN=X;"},  // the first line wins
        {"1 - A;\n\0"s + "2 - B;\n", 2, std::nullopt},  // a null byte ends the text
        {"9 -\n", 9, ""},                               // shorter than its prefix
        {"1 - DSN=A;\n", 12, std::nullopt},             // numbers run from 0 to 9
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(templateInText(c.text, c.number), c.found);
    }
}

TEST(ConnectTemplates, BuiltInTemplatesNameOurDatabases) {
    for (int n : {0, 2, 3, 4, 5}) EXPECT_EQ(builtInTemplate(n), kSqlite) << n;
    for (int n : {1, 6, 9, -1, 12}) EXPECT_EQ(builtInTemplate(n), kPostgres) << n;
    EXPECT_TRUE(isOurDriver(kSqlite));
    EXPECT_TRUE(isOurDriver(kPostgres));
    EXPECT_TRUE(isOurDriver("driver={PostgreSQL Unicode};Database=x;"));
    EXPECT_FALSE(isOurDriver(kAccess));
    EXPECT_FALSE(isOurDriver("DSN=Corlith 4.0;"));
}

TEST(ConnectStringEdits, ForOurDriversOnlyTheDatabaseIsSet) {
    struct Case {
        std::string templ, path, built;
    } cases[] = {
        {kSqlite, "C:\\data\\Other.db", "Driver=SQLite3;Database=C:\\data\\Other.db;"},
        {kPostgres, "corlith_test", "Driver=PostgreSQL ANSI;Servername=localhost;Database=corlith_test;"},
        {"Driver=SQLite3", "C:\\a.db", "Driver=SQLite3;Database=C:\\a.db;"},
        // an empty value is set too: the chosen database is never dropped
        {"Driver=SQLite3;Database=;", "C:\\a.db", "Driver=SQLite3;Database=C:\\a.db;"},
        // the keys the platform adds at connect time are never part of it
        {"Driver=SQLite3;Database=x.db;JournalMode=WAL;Timeout=5;NoCreat=1", "C:\\a.db",
         "Driver=SQLite3;Database=C:\\a.db;"},
        // only the attribute's own value changes, not the same text elsewhere
        {"Driver={PostgreSQL ANSI};Servername=a;Database=a;", "b", "Driver=PostgreSQL ANSI;Servername=a;Database=b;"},
        {"DRIVER=sqlite3;DATABASE=x.db;", "/srv/new.db", "DRIVER=sqlite3;DATABASE=/srv/new.db;"},
        // a path with ";" stays one value
        {kSqlite, "/srv/a;b.db", "Driver=SQLite3;Database={/srv/a;b.db};"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templ);
        EXPECT_EQ(forDatabase(c.templ, c.path, "C:\\ignored", "C:\\data\\"), c.built);
    }
    EXPECT_EQ(forDatabase("", "C:\\a.db", "C:\\", std::nullopt), "");
}

TEST(ConnectStringEdits, OtherDriversGetTheirFileDataSourceAndFolder) {
    EXPECT_EQ(forDatabase(kAccess, "C:\\Kestrane40\\Corlith40.mdb", "C:\\Kestrane40", "C:\\Kestrane40\\"),
              "DSN=Corlith 4.0;DBQ=C:\\Kestrane40\\Corlith40.mdb;DefaultDir=C:\\Kestrane40;"
              "Driver=Microsoft Access Driver (*.mdb);DriverId=25;FIL=MS Access;"
              "FILEDSN=C:\\Kestrane40\\Corlith40.mdb.dsn;MaxBufferSize=2048;PageTimeout=5;");
    const std::string withoutDsn = "DSN=Corlith 4.0;DBQ=\\\\Kestrane40\\\\Corlith40.mdb;DriverId=25;";
    EXPECT_EQ(forDatabase(withoutDsn, "C:\\data\\Corlith40.mdb", "D:\\arg", "C:\\data\\"),
              "DSN=Corlith 4.0;DBQ=C:\\data\\Corlith40.mdb;DriverId=25;FILEDSN=C:\\;Defaultdir=C:\\data\\;");
    // no drive in the path: no FILEDSN; the path could not be split: the folder argument
    EXPECT_EQ(forDatabase("DSN=X", "x.mdb", "D:\\arg", std::nullopt), "DSN=X;DBQ=x.mdb;Defaultdir=D:\\arg;");
}
