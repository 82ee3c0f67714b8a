// The database object: the choice of its connection, its member record sets,
// what it tells about its connection, the file dialogs and teardown.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/database.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/recordset.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "quillard/recordsets.h"
#include "testsupport/commondialogs.h"
#include "testsupport/testdatabase.h"

using testsupport::CommonDialogs;
using testsupport::TestDatabase;

namespace {

// These tests are about the stored connect settings, so each starts with that section emptied and
// writes what it needs before it makes a database object. The object reads the settings in its
// constructor.
class DatabaseObject : public ::testing::Test {
protected:
    // With null for both key and value the call removes the whole section.
    void SetUp() override { WriteProfileString("brastow40", nullptr, nullptr); }
    static void setting(const char* key, const std::string& value) {
        QuillardApp.writeProfileString(key, value.c_str());
    }
    // The default tells a setting that is not there from one that is empty. The database object
    // treats them differently: an absent ConnectStr fails without a question, an empty one lets
    // the user choose.
    static CString stored(const char* key) { return QuillardApp.getProfileString(key, "<absent>"); }
    // A connect string of our own kind for a file that does not exist, in a folder that does.
    static std::string missing(const TestDatabase& db) {
        return "Driver=SQLite3;Database=" + std::filesystem::path(db.path()).replace_filename("Gone.db").string() + ";";
    }
};

// Both the success and the failure tests go through this list. A new member set has to be added
// here, and the count of 20 raised with it.
std::vector<CRecordset*> memberSets(kestraneCDatabase& d) {
    return {d.m_pWaterShareCategory,
            d.m_pWaterAssessment,
            d.m_pWaterAssessmentInd,
            d.m_pWaterTax,
            d.m_pWaterTaxEntity,
            d.m_pWaterLease,
            d.m_pWaterOrder,
            d.m_pUsers,
            d.m_pUsersCO,
            d.m_pWaterType,
            d.m_pWaterTypeUser,
            d.m_pWaterGate,
            d.m_pWaterGateUser,
            d.m_pWaterSource,
            d.m_pWaterSourceType,
            d.m_pState,
            d.m_pCity,
            d.m_pCertificate,
            d.m_pWaterMeterReadings,
            d.m_pWaterMeterOrder};
}

}  // namespace

TEST_F(DatabaseObject, OpensTheStoredDatabaseAndMakesTwentyClosedMemberSetsOnIt) {
    TestDatabase db = TestDatabase::fresh();
    setting("ConnectStr", db.connectStr());
    CommonDialogs dialogs;
    // Set to 0 beforehand, because a success does not write it.
    LONG result = 0;
    kestraneCDatabase d(nullptr, &result);
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(d.m_pDatabase->IsOpen());
    EXPECT_EQ(d.m_strConnect, db.connectStr().c_str());
    EXPECT_TRUE(d.m_strConnectInstalled.IsEmpty());
    EXPECT_EQ(d.GetODBCConnectStr(), db.connectStr().c_str());
    const auto sets = memberSets(d);
    for (CRecordset* s : sets) {
        ASSERT_NE(s, nullptr);
        // The sets share the object's one connection and wait closed until they are used.
        EXPECT_EQ(s->m_pDatabase, d.m_pDatabase);
        EXPECT_FALSE(s->IsOpen());
    }
    // A std::set drops repeated pointers, so 20 means that no two members share a record set.
    EXPECT_EQ(std::set<CRecordset*>(sets.begin(), sets.end()).size(), 20u);
    EXPECT_TRUE(dialogs.files().empty());
    EXPECT_EQ(stored("ConnectStr"), db.connectStr().c_str());  // not rewritten
}

TEST_F(DatabaseObject, ASuccessNeverResetsTheCallersResult) {
    TestDatabase db = TestDatabase::fresh();
    setting("ConnectStr", db.connectStr());
    // Any value other than 0 or an error would do; it must come through unchanged. A caller
    // therefore has to set its result before the constructor runs.
    LONG result = 123;
    kestraneCDatabase d(nullptr, &result);
    EXPECT_EQ(result, 123);
}

TEST_F(DatabaseObject, WithoutAUsableConnectStringItFailsWithoutAnyDialog) {
    TestDatabase db = TestDatabase::fresh();
    struct Case {
        const char* what;
        // An empty optional leaves the setting out altogether, which is not the same as storing an
        // empty string.
        std::optional<std::string> connect, installed;
    };
    // The first two cases have a working installed database and fail all the same: the fallback is
    // for a database of our kind whose file is gone, not for an absent or foreign connect string.
    // The last two show it failing with nothing usable to fall back to.
    const Case cases[] = {
        {"no ConnectStr: the default names no database", std::nullopt, db.connectStr()},
        {"a data source of another kind", "ODBC;DSN=Corlith 4.0", db.connectStr()},
        {"our database whose file is gone, nothing installed", missing(db), std::nullopt},
        {"our database whose file is gone, installed gone too", missing(db), missing(db)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the test and not for each case, so the settings of the case before
        // are removed here.
        WriteProfileString("brastow40", nullptr, nullptr);
        if (c.connect) setting("ConnectStr", *c.connect);
        if (c.installed) setting("ConnectStrInstalled", *c.installed);
        CommonDialogs dialogs;
        LONG result = 0;
        kestraneCDatabase d(nullptr, &result);
        EXPECT_EQ(result, E_FAIL);
        EXPECT_TRUE(d.m_strConnect.IsEmpty());
        EXPECT_FALSE(d.m_pDatabase->IsOpen());
        // After a failed connect the members are null and not merely closed, so code that uses
        // them must check the result first.
        for (CRecordset* s : memberSets(d)) EXPECT_EQ(s, nullptr);
        EXPECT_TRUE(dialogs.files().empty());
    }
}

TEST_F(DatabaseObject, AMovedDatabaseFallsBackToTheInstalledOneWithoutRewritingTheSetting) {
    TestDatabase db = TestDatabase::fresh();
    setting("ConnectStr", missing(db));
    setting("ConnectStrInstalled", db.connectStr());
    LONG result = 0;
    kestraneCDatabase d(nullptr, &result);
    EXPECT_EQ(result, 0);
    // The connect string in use is the installed one, and m_strConnectInstalled holds it as well.
    // In the plain case above that second member stays empty.
    EXPECT_EQ(d.m_strConnect, db.connectStr().c_str());
    EXPECT_EQ(d.m_strConnectInstalled, db.connectStr().c_str());
    // The setting still names the missing file, so the next start tries that one first again.
    EXPECT_EQ(stored("ConnectStr"), missing(db).c_str());
}

TEST_F(DatabaseObject, AnEmptyConnectStringLetsTheUserChooseTheFileAndStoresTheChoice) {
    TestDatabase db = TestDatabase::fresh();
    setting("ConnectStr", "");
    {
        CommonDialogs dialogs;
        // The answer must be waiting before the constructor runs, because the dialog opens inside
        // it.
        dialogs.chooseFile(db.path());
        LONG result = 0;
        kestraneCDatabase d(nullptr, &result);
        EXPECT_EQ(result, 0);
        ASSERT_EQ(dialogs.files().size(), 1u);
        EXPECT_EQ(dialogs.files()[0].title, "Select Database Location and Name");
        EXPECT_TRUE(d.m_pDatabase->IsOpen());
        // What is stored is the finished connect string, not the bare path that was chosen.
        EXPECT_EQ(d.m_strConnect, stored("ConnectStr"));
        EXPECT_TRUE(plat::db::isOurDatabase(d.m_strConnect.str()));
        EXPECT_NE(d.m_pCity, nullptr);
    }
    // The next start opens the stored choice without asking.
    CommonDialogs dialogs;
    LONG result = 0;
    // The first object is gone by now and no answer is waiting; a dialog would show up in files().
    kestraneCDatabase again(nullptr, &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(dialogs.files().empty());
}

TEST_F(DatabaseObject, CancellingTheChoiceFailsAndStoresNothing) {
    setting("ConnectStr", "");
    CommonDialogs dialogs;
    dialogs.cancelFile();
    LONG result = 0;
    kestraneCDatabase d(nullptr, &result);
    EXPECT_EQ(result, E_FAIL);
    EXPECT_EQ(dialogs.files().size(), 1u);
    // The setting stays empty, so the next start asks again.
    EXPECT_EQ(stored("ConnectStr"), "");
}

TEST_F(DatabaseObject, TheSelectFlagAsksEvenWithAStoredDatabase) {
    TestDatabase stored1 = TestDatabase::fresh(), chosen = TestDatabase::fresh();
    setting("ConnectStr", stored1.connectStr());
    CommonDialogs dialogs;
    dialogs.chooseFile(chosen.path());
    // Made without a result pointer, the object connects but leaves its member sets null.
    kestraneCDatabase d;  // connects, makes no member set
    EXPECT_EQ(d.m_strConnect, stored1.connectStr().c_str());
    EXPECT_EQ(d.m_pCity, nullptr);
    // The connection made by the constructor is closed before another one is opened on the same
    // object.
    d.m_pDatabase->Close();
    d.m_bSelectDatabase = 1;
    EXPECT_EQ(d.ConnectCDatabase(), 0);
    EXPECT_EQ(plat::db::databaseFile(d.m_strConnect.str()), chosen.path());
    // A choice made by the user replaces the stored setting, unlike the fallback to the installed
    // database.
    EXPECT_EQ(stored("ConnectStr"), d.m_strConnect);
}

TEST_F(DatabaseObject, DriveAndDatabaseNameComeFromTheDatabaseKey) {
    kestraneCDatabase d;  // nothing stored: not connected
    // The drive is read from the text alone; the object has no connection and the file need not
    // exist.
    EXPECT_EQ(d.ConnectCDatabaseGetConnectStrGetDrive("Driver=SQLite3;Database=D:\\data\\Corlith40.db;"), "D:");
    char current[MAX_PATH] = "";
    GetCurrentDirectory(sizeof current, current);
    // Without a drive in the path the current folder's drive is expected, and the comparison takes
    // the first two characters as that drive. This makes sure they are one.
    ASSERT_EQ(current[1], ':');
    EXPECT_EQ(d.ConnectCDatabaseGetConnectStrGetDrive("Driver=SQLite3;Database=\\kestrane40\\Corlith40.db;"),
              CString(current, 2));
    EXPECT_EQ(d.ConnectCDatabaseGetConnectStrGetDrive("Driver=SQLite3;"), "");
    EXPECT_EQ(d.ConnectCDatabaseGetConnectStrGetDrive(""), "");

    // The database file, as the connect string gives it, without its extension.
    TestDatabase db = TestDatabase::fresh();
    // The connect string keeps its Windows path, while the file has to lie where that path leads
    // on this system. A copy of a fresh database is put there so that the open succeeds.
    const std::filesystem::path onDriveC = plat::paths::toLinux("C:\\kestrane40\\Corlith40.db");
    std::filesystem::create_directories(onDriveC.parent_path());
    std::filesystem::copy_file(db.path(), onDriveC);
    setting("ConnectStr", "Driver=SQLite3;Database=C:\\kestrane40\\Corlith40.db;");
    LONG result = 0;
    kestraneCDatabase onC(nullptr, &result);
    ASSERT_EQ(result, 0);
    // Folder and drive stay in the name, and just the .db is taken off.
    EXPECT_EQ(onC.GetODBCDatabaseName(), "C:\\kestrane40\\Corlith40");
}

TEST_F(DatabaseObject, FileDialogsGiveTheChosenPathAndFolderAndRestoreTheCurrentFolder) {
    char before[MAX_PATH] = "";
    GetCurrentDirectory(sizeof before, before);
    TestDatabase db = TestDatabase::fresh();
    kestraneCDatabase d;
    CommonDialogs dialogs;
    // Answers are used up in order: one for each of the two successful calls, and the cancel for
    // the third.
    dialogs.chooseFile(db.path()).chooseFile(db.path()).cancelFile();

    char file[MAX_PATH] = "", folder[256] = "";
    EXPECT_EQ(d.FileGetDB(file, folder), 0);
    EXPECT_EQ(plat::paths::toLinux(file), db.path());
    EXPECT_STREQ(folder, "\\kestrane40");  // the dialog's starting folder, whatever was browsed to

    char report[MAX_PATH] = "", reportFolder[256] = "";
    EXPECT_EQ(d.FileGet("*.db", "Reports", report, reportFolder), 0);
    EXPECT_EQ(plat::paths::toLinux(report), db.path());
    EXPECT_NE(std::string(reportFolder), "");

    // A recognisable text, so that a cancelled dialog can be seen to leave the caller's buffer
    // alone.
    strcpy(file, "untouched");
    EXPECT_EQ(d.FileGetDBPath(file, folder), E_FAIL);
    EXPECT_STREQ(file, "untouched");

    ASSERT_EQ(dialogs.files().size(), 3u);
    EXPECT_EQ(dialogs.files()[1].title, "Select File Location and Name");
    char after[MAX_PATH] = "";
    // A file dialog can change the current folder of the whole process, and relative paths
    // elsewhere depend on it, so it must be the same after all three calls.
    GetCurrentDirectory(sizeof after, after);
    EXPECT_STREQ(after, before);
}

TEST_F(DatabaseObject, OpensAStoredPostgreSQLDatabaseByItsName) {
    // The PostgreSQL half needs a running cluster; where there is none the test is skipped and
    // does not fail.
    if (!TestDatabase::postgresAvailable()) GTEST_SKIP() << "no PostgreSQL cluster";
    TestDatabase db = TestDatabase::fresh(kdb::Dialect::PostgreSQL);
    setting("ConnectStr", db.connectStr());
    CommonDialogs dialogs;
    LONG result = 0;
    kestraneCDatabase d(nullptr, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(d.m_strConnect, db.connectStr().c_str());
    EXPECT_NE(d.m_pWaterMeterOrder, nullptr);
    // There is no file and no extension to cut, so the name is the value of the Database key as it
    // stands.
    EXPECT_EQ(d.GetODBCDatabaseName(), plat::db::ConnectString(db.connectStr()).get("Database").c_str());
    // A bare name has no drive, so this is the case of the path without one: two characters,
    // letter and colon.
    EXPECT_EQ(d.ConnectCDatabaseGetConnectStrGetDrive(d.m_strConnect).GetLength(), 2);  // the current folder's
    EXPECT_TRUE(dialogs.files().empty());
}
