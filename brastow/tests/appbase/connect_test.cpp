/*
 * Checks how the application object arrives at an ODBC connect string, using real folders,
 * template files and profile keys. A template comes from a text file or from a built-in pair, a
 * database path is then filled into it, and a separate lookup chooses between the stored and the
 * installed connect string. The current folder and the shared BrastowApp belong to the whole
 * process, so the fixture moves to a folder of its own and deletes the stored template number
 * before each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "brastow/brastowapp.h"
#include "kdb/schema.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {
const char* const kSqlite = "Driver=SQLite3;Database=\\kestrane40\\Corlith40.db;";
const char* const kPostgres = "Driver=PostgreSQL ANSI;Servername=localhost;Database=corlith40;";

// Binary mode keeps "\r\n" as given, which the template tests depend on. The unnamed stream closes
// at the end of its statement, so the text is in the file before the next lookup reads it.
void writeFile(const std::string& windowsPath, const std::string& text) {
    std::string path = plat::paths::toLinux(windowsPath);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Asks the platform layer and not CBrastowApp, so it is an independent check on what CurrentDir
// reports.
CString currentFolder() {
    char buffer[MAX_PATH];
    GetCurrentDirectory(MAX_PATH, buffer);
    return CString(buffer);
}

// Each test starts in a folder of its own without a template file, and
// without "ConnectStrType".
class ConnectStrings : public ::testing::Test {
protected:
    void SetUp() override {
        // Test names are unique within a fixture, so no two of these tests share a folder or its
        // template file.
        folder_ = CString("C:\\") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        CreateDirectory(folder_, nullptr);
        ASSERT_TRUE(SetCurrentDirectory(folder_));
        // A null value deletes the key. That is not the same as storing "": an absent key selects
        // template 0, an empty one selects no template at all.
        WritePrivateProfileString("brastow40", "ConnectStrType", nullptr, nullptr);
    }
    CBrastowApp& app = BrastowApp;
    CString folder_;
};
}  // namespace

TEST_F(ConnectStrings, TemplatesComeFromTheFileInTheCurrentFolderThenTheDriveRoot) {
    EXPECT_EQ(app.GetConnectStrTemplate(0), kSqlite);  // no file: built in
    EXPECT_EQ(app.GetConnectStrTemplate(1), kPostgres);
    EXPECT_EQ(app.GetConnectStrTemplate(7), kPostgres);

    // The fallback file lies in \kestrane on the drive, and it is reached here only because the
    // current folder has no template file yet.
    writeFile("C:\\kestrane\\mfcConnectStrings.txt", "3 - Driver=SQLite3;Database=C:\\root.db;\n");
    EXPECT_EQ(app.GetConnectStrTemplate(3), "Driver=SQLite3;Database=C:\\root.db;");

    // From here on the file in the current folder is the only one read. A number it lacks goes
    // straight to the built-in template.
    writeFile(folder_.str() + "\\mfcConnectStrings.txt",
              "1 - Driver=PostgreSQL ANSI;Servername=db1;Database=water;\r\n"
              "2 - Driver=SQLite3;Database=C:\\two.db;");  // no line feed after the last line
    EXPECT_EQ(app.GetConnectStrTemplate(1), "Driver=PostgreSQL ANSI;Servername=db1;Database=water;");
    EXPECT_EQ(app.GetConnectStrTemplate(2), kSqlite);
    EXPECT_EQ(app.GetConnectStrTemplate(3), kSqlite);  // the root file is not looked at
    EXPECT_EQ(app.GetConnectStrTemplate(0), kSqlite);
    EXPECT_EQ(currentFolder(), folder_);
}

TEST_F(ConnectStrings, TheStoredTemplateNumberChoosesTheTemplate) {
    EXPECT_EQ(app.GetConnectStrType(), 0);  // absent
    EXPECT_EQ(app.GetConnectStrTemplate(), kSqlite);
    // For this driver only the Database value changes; the folder argument leaves no trace in the
    // result.
    EXPECT_EQ(app.GetODBCConnectStr("C:\\data\\Other.db", "C:\\data"), "Driver=SQLite3;Database=C:\\data\\Other.db;");

    app.writeProfileString("ConnectStrType", "1");
    EXPECT_EQ(app.GetConnectStrTemplate(), kPostgres);
    EXPECT_EQ(app.GetODBCConnectStr("corlith_test", ""),
              "Driver=PostgreSQL ANSI;Servername=localhost;Database=corlith_test;");

    app.writeProfileString("ConnectStrType", "x");  // no number: template 0
    EXPECT_EQ(app.GetConnectStrType(), 0);
    EXPECT_EQ(app.GetConnectStrTemplate(), kSqlite);

    app.writeProfileString("ConnectStrType", "");  // stored empty: no template
    EXPECT_EQ(app.GetConnectStrType(), std::nullopt);
    // The missing template carries through: with nothing to fill in, the database path is not used
    // either.
    EXPECT_EQ(app.GetConnectStrTemplate(), "");
    EXPECT_EQ(app.GetODBCConnectStr("C:\\data\\Other.db", "C:\\data"), "");
}

TEST_F(ConnectStrings, TemplatesOfOtherDriversGetTheFolderOfTheSplitPath) {
    writeFile(folder_.str() + "\\mfcConnectStrings.txt",
              "0 - DSN=Corlith 4.0;DBQ=\\\\Kestrane40\\\\Corlith40.mdb;DriverId=25;\n");
    // DBQ takes the whole path. FILEDSN and Defaultdir are not in the template, so they are
    // appended from the split path: drive "C:" gives "C:\", folder "\data\" gives "C:\data\". The
    // argument "D:\arg" is not used, because the path could be split.
    EXPECT_EQ(app.GetODBCConnectStr("C:\\data\\Corlith40.mdb", "D:\\arg"),
              "DSN=Corlith 4.0;DBQ=C:\\data\\Corlith40.mdb;DriverId=25;FILEDSN=C:\\;Defaultdir=C:\\data\\;");
}

TEST_F(ConnectStrings, PathsSplitIntoDriveFolderNameAndExtension) {
    // The "?" marks make a buffer that was never written visible. The drive needs three
    // characters: letter, colon and terminating null.
    char drive[3] = "?", folder[256] = "?", name[256] = "?", ext[256] = "?";
    ASSERT_TRUE(app.GetODBCConnectSplitPath("C:\\kestrane40\\Corlith40.db", drive, folder, name, ext));
    EXPECT_STREQ(drive, "C:");
    // The folder keeps both its backslashes and the extension its dot, so the four parts joined
    // give the path again.
    EXPECT_STREQ(folder, "\\kestrane40\\");
    EXPECT_STREQ(name, "Corlith40");
    EXPECT_STREQ(ext, ".db");

    // 3 + 257 = 260, which equals MAX_PATH. That limit counts the terminating null, so a path of
    // 260 characters no longer fits.
    const std::string tooLong = "C:\\" + std::string(257, 'a');  // 260 characters
    EXPECT_FALSE(app.GetODBCConnectSplitPath(tooLong.c_str(), drive, folder, name, ext));
    EXPECT_FALSE(app.GetODBCConnectSplitPath(nullptr, drive, folder, name, ext));
    EXPECT_FALSE(app.GetODBCConnectSplitPath("C:\\a.db", drive, nullptr, name, ext));
    EXPECT_STREQ(name, "Corlith40");  // untouched by the refusals
}

TEST(CurrentFolder, SavedOnceAndRestored) {
    CBrastowApp& app = BrastowApp;
    CreateDirectory("C:\\kestrane40", nullptr);
    ASSERT_TRUE(SetCurrentDirectory("C:\\kestrane40"));
    // Needs an application object with no folder saved; a save left behind earlier in the same
    // process would make this fail.
    EXPECT_EQ(app.CurrentDir(0), "");  // nothing saved: nothing changes
    EXPECT_EQ(currentFolder(), "C:\\kestrane40");

    EXPECT_EQ(app.CurrentDir(1), "C:\\kestrane40");
    SetCurrentDirectory("C:\\");
    app.GetConnectStrTemplate(0);  // reading the templates keeps the caller's saved folder
    EXPECT_EQ(app.CurrentDir(0), "C:\\kestrane40");
    EXPECT_EQ(currentFolder(), "C:\\kestrane40");

    SetCurrentDirectory("C:\\");
    EXPECT_EQ(app.CurrentDir(1), "C:\\");  // a second save replaces the first
    SetCurrentDirectory("C:\\kestrane40");
    EXPECT_EQ(app.CurrentDir(0), "C:\\");
    EXPECT_EQ(currentFolder(), "C:\\");
}

TEST_F(ConnectStrings, TheStoredConnectStringIsUsedWhileItsDatabaseExists) {
    CreateDirectory("C:\\kestrane40", nullptr);
    CreateDirectory("C:\\water", nullptr);
    ASSERT_TRUE(kdb::createFreshSqlite(plat::paths::toLinux("C:\\kestrane40\\Corlith40.db")));
    ASSERT_TRUE(kdb::createFreshSqlite(plat::paths::toLinux("C:\\water\\Water2026.db")));  // any name will do
    const CString installed = "Driver=SQLite3;Database=C:\\kestrane40\\Corlith40.db;";
    const CString chosen = "Driver=SQLite3;Database=C:\\water\\Water2026.db;";
    const CString moved = "Driver=SQLite3;Database=C:\\moved\\Corlith40.db;";
    // ConnectStr is tried first and ConnectStrInstalled only if that one cannot be used. In the
    // second row C:\moved does not exist, so the installed string is the answer. An empty
    // ConnectStr ends the search, even with a usable installed string. In the sixth row the file
    // exists, but the string is not for one of our drivers, so it is passed over.
    struct Case {
        const char* note;
        CString connectStr, installed, expected;
    } cases[] = {
        {"its database exists", chosen, installed, chosen},
        {"its database is missing", moved, installed, installed},
        {"both are missing", moved, "Driver=SQLite3;Database=C:\\gone.db;", ""},
        {"nothing stored, nothing tried", "", installed, ""},
        {"our PostgreSQL database has no file to check", kPostgres, installed, kPostgres},
        {"another driver's file", "DSN=Corlith 4.0;DBQ=C:\\kestrane40\\Corlith40.db;", installed, installed},
        {"connect-time keys are not kept", "Driver=SQLite3;Database=C:\\water\\Water2026.db;NoCreat=1;Timeout=5000;",
         "", chosen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        app.writeProfileString("ConnectStr", c.connectStr);
        app.writeProfileString("ConnectStrInstalled", c.installed);
        EXPECT_EQ(app.ConnectGetConnectStr(), c.expected);
        EXPECT_EQ(app.getProfileString("ConnectStr", "?"), c.connectStr);  // nothing written back
    }

    // what it accepts is what the database layer opens
    app.writeProfileString("ConnectStr", moved);
    // The stored string points to a missing file, so OpenEx can succeed only with the installed
    // one, and GetConnect confirms which was opened.
    app.writeProfileString("ConnectStrInstalled", installed);
    CDatabase db;
    EXPECT_TRUE(db.OpenEx(app.ConnectGetConnectStr()));
    EXPECT_EQ(db.GetConnect(), installed);
}
