// The install on the headless desktop: the setup guide in both modes, the
// install from a setup media on drive E: onto drive C:, the data source
// "Corlith 4.0" in a sandbox of the driver manager, and the launchers.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>

#include "support/odbcsandbox.h"
#include "support/setuptest.h"
#include "kdb/postgres.h"
#include "kdb/schema.h"
#include "platform/dbconnection.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "setup/odbcinstaller.h"
#include "setup/setup.h"
#include "testsupport/desktop.h"
#include "testsupport/testdatabase.h"

namespace fs = std::filesystem;
using namespace setuptest;
using testsupport::Dialog;
using testsupport::Items;
using testsupport::TestDesktop;
namespace ctl = setup::ctl;
namespace guide = setup::guide;

namespace {

const std::string& g_sandbox = odbcSandbox;

using Section = std::vector<std::pair<std::string, std::string>>;
// Both helpers return a fresh copy at each call, so a section taken before a run can be compared
// with one taken after it. The tests take an empty section as "not registered".
Section driverEntry() { return setup::odbcInstaller().section(setup::kOwnDriver, "odbcinst.ini"); }
Section dataSource() { return setup::odbcInstaller().section(setup::kDataSource, "odbc.ini"); }
// Takes the first entry with this key. A missing key gives the marker "(absent)", so a failed
// comparison shows it apart from a key that is there with no value.
std::string valueOf(const Section& s, const std::string& key) {
    for (const auto& [k, v] : s)
        if (k == key) return v;
    return "(absent)";
}

// An installer whose chosen call fails, the others being the library's own.
class RefusingInstaller : public setup::OdbcInstaller {
public:
    // The name of the method that is to fail, compared as text with the two names below. It can be
    // changed between runs while the object stays in place; any other text lets both calls
    // through.
    std::string refuse;
    bool writeDataSource(const std::string& dsn, const std::string& driver) override {
        // The && stops before the library's own call when this one is refused, so the caller gets
        // false and this method has written nothing.
        return refuse != "writeDataSource" && OdbcInstaller::writeDataSource(dsn, driver);
    }
    // A refused install leaves `usage` untouched as well, since the library's call that takes it
    // is not reached.
    bool installDriver(const std::string& list, const std::string& path, uint32_t* usage) override {
        return refuse != "installDriver" && OdbcInstaller::installDriver(list, path, usage);
    }
};

// A setup media, a desktop folder and two drives, new for each test. A test changes the media or
// the profile first, then calls start(), queues its answers and calls runSetup(). The queue has to
// be filled beforehand, because the message boxes come up while runSetup() is still inside its
// click.
struct Install : ::testing::Test {
    TestDesktop desk;
    setup::CMainFrame* frame = nullptr;
    HWND window = nullptr;  // the frame's; a closed frame has deleted itself
    std::string media, desktop;
    std::vector<std::string> progress;  // the guide's lines when it closed

    // The sandbox check comes first: a fatal failure here ends SetUp and keeps the test body from
    // running, so no test registers drivers outside the sandbox. TearDown still runs then, with
    // `window` null.
    void SetUp() override {
        ASSERT_EQ(fs::path(resetOdbcSandbox()), fs::path(g_sandbox)) << "the installer must only see the sandbox";
        desktop = driveFolder("Desktop");
        // Set before the program starts, so that the launchers go to this test's folder and not to
        // the desktop of whoever runs the tests.
        setenv("XDG_DESKTOP_DIR", desktop.c_str(), 1);
        media = driveFolder("cd");
        writeDrives("E=cdrom," + media + "\n");
        plat::drives::setFreeBytes('C', 500 * kMB);
        plat::drives::setFreeBytes('E', 0);
        // The list mixes its line ends: a bare line feed, then a carriage return with line feed,
        // then none after the last name. The third name also has a forward slash, while the
        // progress line for it is expected with backslashes, as
        // C:\Kestrane40\ODBC\libsqlite3odbc.so.
        makeMedia("kestrane40\nlibBrastow40.so\r\nODBC/libsqlite3odbc.so");
        // An install without a company name ends in "Setup failure", so every test starts with one
        // and the test of that case takes it away again.
        BrastowApp.writeProfileString("Company Name", "Kestrane Irrigation");
    }
    // The library's installer is put back before the window goes, because a RefusingInstaller is a
    // local of its test and no longer exists here. The window is asked for by handle, as the frame
    // may already have closed and deleted itself.
    void TearDown() override {
        setup::setOdbcInstaller(nullptr);
        if (IsWindow(window)) DestroyWindow(window);
        desk.pump();
    }
    // Can be called again to change the list: the small files are written over with the same
    // contents and only Setup.txt differs. An ASSERT in here leaves this helper only, not the test
    // that called it.
    void makeMedia(const std::string& list) {
        writeFile(media + "/kestraneSetup/Fendlow40", "setup program");
        writeFile(media + "/kestraneShip/kestrane40", "main program");
        writeFile(media + "/kestraneShip/libBrastow40.so", "framework");
        writeFile(media + "/kestraneShip/ODBC/libsqlite3odbc.so", "driver");
        writeFile(media + "/kestraneShip/Setup.txt", list);
        writeFile(media + "/SetupReadMe.txt", "Insert the disc.\r\nPress Setup.");
        fs::create_directories(media + "/kestraneDatabase");
        // A second call keeps the database that SetUp made.
        if (!fs::exists(media + "/kestraneDatabase/Corlith40.db")) {
            ASSERT_TRUE(kdb::createFreshSqlite(media + "/kestraneDatabase/Corlith40.db"));
        }
    }
    // Fendlow40 started from the media, as its launcher on the disc would.
    void start() {
        // A test may start the program several times. The earlier frame is destroyed and its
        // messages are pumped before the next one is made, so `frame` and `window` refer to the
        // new one from here on. On the first call `window` is null and nothing is destroyed.
        if (IsWindow(window)) DestroyWindow(window);
        desk.pump();
        frame = setup::start(media + "/kestraneSetup/Fendlow40");
        ASSERT_NE(frame, nullptr);
        window = frame->m_hWnd;
        desk.pump();
    }
    Dialog settings() const { return desk.dialog(frame->m_hDlgSettings); }
    // Setup in the settings dialog, Setup in the guide, then Finished.
    void runSetup() {
        // The handler is registered before the click because the guide is modal: the click on
        // Setup returns only once the guide has closed. In this mode guide::Close is the button
        // captioned "Setup", so clicking it runs the whole install, and guide::Cancel is
        // "Finished". The lines are read between the two, while the guide still exists.
        desk.onModal(setup::kQuickHelpTemplate, [this](Dialog& g) {
            g.click(guide::Close);
            progress = g.items(guide::Lines);
            g.click(guide::Cancel);
        });
        settings().click(ctl::Setup);
    }
    std::string c(const std::string& windows) { return plat::paths::toLinux(windows); }
    // The captions in the order shown since the last clearBoxes(), which includes boxes raised by
    // start() as well as those of runSetup().
    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        for (const auto& b : desk.boxes()) out.push_back(b.caption);
        return out;
    }
    // Compares whole lines, so leading blanks and the closing dots count. It looks at the last
    // runSetup() only, as each run replaces `progress`.
    bool said(const std::string& line) const {
        return std::find(progress.begin(), progress.end(), line) != progress.end();
    }
};

}  // namespace

// The same dialog template serves two modes. At the start it is modeless and shows the read-me;
// from the settings' Setup button it is modal and lists the progress. The test goes through both
// and checks that the first comes back after the second.
TEST_F(Install, TheGuideShowsTheReadMeAndThenTheProgress) {
    start();
    setup::setupQuickHelp* readMe = frame->m_pQuickHelp;
    ASSERT_NE(readMe, nullptr);
    Dialog r = desk.dialog(readMe->m_hWnd);
    EXPECT_TRUE(r.shown());
    EXPECT_EQ(r.caption(), "QuickHelp");
    EXPECT_EQ(r.text(guide::ReadMe), "Insert the disc.\r\nPress Setup.");
    EXPECT_FALSE(r.visible(guide::Lines));

    std::vector<std::string> opened, declined;
    desk.onModal(setup::kQuickHelpTemplate, [&](Dialog& g) {
        EXPECT_EQ(g.caption(), "Setup Progress");
        EXPECT_EQ(g.text(guide::Close), "Setup");
        EXPECT_EQ(g.text(guide::Cancel), "Finished");
        opened = g.items(guide::Lines);
        // Queued just before the click that raises "Continue to Setup ?", since the box is
        // answered inside that click.
        desk.answer(IDNO);
        g.click(guide::Close);
        declined = g.items(guide::Lines);
        g.escape();  // closes only the guide
    });
    settings().click(ctl::Setup);
    EXPECT_EQ(opened, (Items{"Vantorel Setup....", "From Drive :E:\\ To Drive : C:\\Kestrane40", "",
                             "Press Setup to Continue."}));
    // No keeps the lines and installs nothing.
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Continue to Setup ?");
    // The guide opened with four lines, the third of them blank, so four more make eight. Index 4
    // is the first new line and index 5 the second, which is the one checked.
    EXPECT_EQ(declined.size(), opened.size() + 4);
    EXPECT_EQ(declined[5], "Beginning Vantorel Setup...");
    // Not even the program folder is made before the question is answered with Yes.
    EXPECT_FALSE(fs::exists(c("C:\\Kestrane40")));
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(frame->m_cstrQuickHelpTitle, "QuickHelp");  // the read-me mode comes back
    EXPECT_TRUE(frame->m_bQuickHelpReadMe);

    // Help > QuickHelp opens the read-me again; Escape there ends the program.
    SendMessage(window, WM_COMMAND, setup::kCmdQuickHelp, 0);
    desk.pump();
    ASSERT_NE(frame->m_pQuickHelp, nullptr);
    desk.dialog(frame->m_pQuickHelp->m_hWnd).escape();
    desk.pump();
    EXPECT_FALSE(IsWindow(window));
    // The frame has deleted itself, so the pointer is dropped. TearDown goes by `window`, which
    // IsWindow now reports as gone.
    frame = nullptr;
}

// The presence of this one file makes the media a client's. SetUp's SetupReadMe.txt is still there
// beside it, and the client text is the one shown. The file has to be written before start(),
// which is when the mode is found.
TEST_F(Install, AClientMediaShowsTheClientReadMe) {
    writeFile(media + "/SetupReadMeClient.txt", "Client workstation.");
    start();
    EXPECT_TRUE(frame->m_bClient);
    EXPECT_EQ(desk.dialog(frame->m_pQuickHelp->m_hWnd).text(guide::ReadMe), "Client workstation.");
}

TEST_F(Install, InstallsTheProgramTheDatabaseAndTheDataSource) {
    BrastowApp.writeProfileString("CalUsingMonth", "1");  // a default already chosen stays
    start();
    desk.answer(IDYES);  // Continue to Setup ?
    runSetup();
    // The whole list is compared, so a first install on an empty drive must raise no "WARNING" and
    // no "File Exists".
    EXPECT_EQ(captions(), (std::vector<std::string>{"Continue to Setup ?", "Setup Success !"}));

    std::vector<std::string> folders = {"Log", "Reports", "Remote", "ODBC"};
    // Ten year folders, Year2026 to Year2035. The check that Year2036 is absent pins the upper
    // end.
    for (int y = 2026; y <= 2035; ++y) folders.push_back("Year" + std::to_string(y));
    for (const auto& f : folders) EXPECT_TRUE(fs::is_directory(c("C:\\Kestrane40\\" + f))) << f;
    EXPECT_FALSE(fs::exists(c("C:\\Kestrane40\\Year2036")));
    EXPECT_EQ(readFile(c("C:\\Kestrane40\\kestrane40")), "main program");
    EXPECT_EQ(readFile(c("C:\\Kestrane40\\libBrastow40.so")), "framework");
    EXPECT_EQ(readFile(c("C:\\Kestrane40\\ODBC\\libsqlite3odbc.so")), "driver");
    // Compared byte for byte with the media's file: the database is copied, not made anew.
    EXPECT_EQ(readFile(c("C:\\Kestrane40\\Corlith40.db")), readFile(media + "/kestraneDatabase/Corlith40.db"));

    // The data source on the platform's SQLite driver, naming the installed file.
    EXPECT_EQ(valueOf(dataSource(), "Driver"), "SQLite3");
    EXPECT_EQ(valueOf(dataSource(), "Database"), c("C:\\Kestrane40\\Corlith40.db"));
    // With the platform's SQLite3 driver present, the install leaves our own driver unregistered.
    EXPECT_TRUE(driverEntry().empty());

    // 0 for an office install; the client's install further down stores 1. The launchers follow
    // the same pair with -RO0 and -RO1.
    EXPECT_EQ(profile("mfcLabelShippedRO"), "0");
    EXPECT_EQ(profile("CalUsingMonth"), "1");
    EXPECT_EQ(profile("WaterWeekDay"), "1");
    EXPECT_TRUE(said("From Drive :E:\\ To Drive : C:\\Kestrane40"));
    EXPECT_TRUE(said("Microsoft Access is Installed."));
    EXPECT_TRUE(said("C:\\Kestrane40\\Year2035"));
    EXPECT_TRUE(said("C:\\Kestrane40\\ODBC\\libsqlite3odbc.so"));
    EXPECT_TRUE(said("Component installation was SUCCESSFUL !."));

    // Every line of the guide, appended to the log.
    std::string expected = "\r\n";
    // The log is an empty line and then each guide line with its line end: lines A and B give
    // "\r\nA\r\nB\r\n". The whole file is compared, so anything logged after the lines were read
    // would fail here.
    for (const auto& line : progress) expected += line + "\r\n";
    EXPECT_EQ(readFile(c("C:\\Kestrane40\\Log\\Log.log")), expected);

    // The launchers on the desktop: the program read-write, and its help.
    std::string program = readFile(desktop + "/Vantorel40.desktop");
    EXPECT_NE(program.find("Exec=" + c("C:\\Kestrane40\\kestrane40") + " -RO0\n"), std::string::npos) << program;
    EXPECT_NE(program.find("Path=" + c("C:\\Kestrane40") + "\n"), std::string::npos);
    EXPECT_NE(program.find("Name=Vantorel\n"), std::string::npos);
    const std::string help = readFile(desktop + "/Vantorel40Help.desktop");
    EXPECT_NE(help.find("Exec=sh -c "), std::string::npos) << help;
    // After `sh -c` and its script, the next word is $0 and the one after it $1. The help file's
    // path therefore reaches the script as an argument and is not parsed as shell text.
    EXPECT_NE(help.find(" sh " + c("C:\\Kestrane40\\Kestrane40.html") + "\n"), std::string::npos) << help;
    EXPECT_EQ(frame->ResolveShortcut(nullptr, desktop + "/Vantorel40.desktop"), S_OK);

    // A successful install greys the button; after a failed one it stays enabled for another try.
    EXPECT_FALSE(settings().enabled(ctl::Setup));
}

TEST_F(Install, AgainOverAnInstallation) {
    start();
    desk.answer(IDYES);
    runSetup();
    // Both files get contents that the media does not have, so reading them back tells whether
    // each was replaced or kept.
    writeFile(c("C:\\Kestrane40\\Corlith40.db"), "the office's data");
    writeFile(c("C:\\Kestrane40\\kestrane40"), "older program");

    // The installed program is found at start; the files ask until Cancel once.
    desk.clearBoxes();
    desk.answer(IDYES);  // WARNING
    start();
    // Traced: Yes to WARNING and to Continue, Yes to replace kestrane40, then Cancel at
    // libBrastow40.so, which ends the asking, so the ODBC file raises no third box. The final No
    // keeps the database. With the WARNING from start() that makes six boxes before "Setup Success
    // !".
    desk.answers({IDYES, IDYES, IDYES, IDCANCEL, IDNO});  // WARNING, Continue, File Exists x2, Datbase Exists
    runSetup();
    EXPECT_EQ(captions(), (std::vector<std::string>{"WARNING", "WARNING", "Continue to Setup ?", "File Exists",
                                                    "File Exists", "Datbase Exists", "Setup Success !"}));
    // Index 4 is the second "File Exists": two warnings, Continue and the box for kestrane40 come
    // before it.
    EXPECT_NE(desk.boxes()[4].text.find("File : C:\\Kestrane40\\libBrastow40.so already exists."), std::string::npos);
    EXPECT_EQ(readFile(c("C:\\Kestrane40\\kestrane40")), "main program");
    EXPECT_TRUE(said("Did not copy Database."));
    EXPECT_EQ(readFile(c("C:\\Kestrane40\\Corlith40.db")), "the office's data");
    // Keeping the old database does not stop the data source from being set.
    EXPECT_EQ(valueOf(dataSource(), "Driver"), "SQLite3");

    // No to a file keeps it without a line; Yes to the database asks once more.
    desk.clearBoxes();
    writeFile(c("C:\\Kestrane40\\kestrane40"), "older program");
    desk.answer(IDYES);
    start();
    // Here the files get No, Yes, Yes, so without a Cancel all three ask. The first Yes to the
    // database brings the same box again, and the No to that one is what saves the office's data.
    desk.answers({IDYES, IDYES, IDNO, IDYES, IDYES, IDYES, IDNO});  // ... File Exists x3, Datbase Exists x2
    runSetup();
    EXPECT_EQ(readFile(c("C:\\Kestrane40\\kestrane40")), "older program");
    EXPECT_FALSE(said("C:\\Kestrane40\\kestrane40"));
    auto caps = captions();
    EXPECT_EQ(std::count(caps.begin(), caps.end(), "Datbase Exists"), 2);
    EXPECT_EQ(desk.boxes().back().caption, "Setup Success !");
    EXPECT_EQ(readFile(c("C:\\Kestrane40\\Corlith40.db")), "the office's data");
}

TEST_F(Install, TheListFileNamesFilesInsideTheProgramFolderOnly) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    // Names are split at line feeds, a carriage return before one is dropped, and empty lines give
    // no name. "a\r\nb\r\n" thus gives a and b, without an empty third.
    const Case lists[] = {
        {"a\nb", {"a", "b"}},  // the last name needs no line feed
        {"a\r\nb\r\n", {"a", "b"}},
        {"\n\na\n\n", {"a"}},
        {"", {}},
    };
    for (const auto& l : lists) EXPECT_EQ(setup::setupListNames(l.text), l.names) << l.text;
    // Refused are names that start at a drive or a root and those that climb out with either kind
    // of slash. "ODBC\..\..\x" goes down one folder and up two, so it ends above the program
    // folder.
    for (const char* name : {"..\\x", "ODBC\\..\\..\\x", "ODBC/../../x", "C:\\x", "\\x", "/x", ".."})
        EXPECT_FALSE(setup::setupListNameSafe(name)) << name;
    // Two dots inside a name are not a step upward, so "a..b" has to pass; a plain search for ".."
    // would refuse it.
    for (const char* name : {"kestrane40", "ODBC\\libsqlite3odbc.so", "a..b"})
        EXPECT_TRUE(setup::setupListNameSafe(name)) << name;

    makeMedia("kestrane40\n..\\x\nlibBrastow40.so\n");
    // This is the media's own x, one folder above kestraneShip. It must exist, or the copy could
    // fail merely for want of a source and the test would prove nothing about the name.
    writeFile(media + "/kestraneShip/../x", "outside");
    start();
    desk.answer(IDYES);
    runSetup();
    EXPECT_TRUE(said("ERROR : C:\\Kestrane40\\..\\x failed to Copy."));
    EXPECT_TRUE(said("Anomaly detected, NOT setting Database Connection."));
    EXPECT_TRUE(said("Setup FAILED !!"));
    EXPECT_FALSE(fs::exists(c("C:\\x")));
    EXPECT_EQ(readFile(c("C:\\Kestrane40\\libBrastow40.so")), "framework");  // the others are copied
    // One failed file is enough to leave out the database and the data source, although the
    // remaining program files are still copied.
    EXPECT_FALSE(fs::exists(c("C:\\Kestrane40\\Corlith40.db")));
    EXPECT_TRUE(dataSource().empty());
    EXPECT_EQ(desk.boxes().back().caption, "Setup failure");
    EXPECT_TRUE(settings().enabled(ctl::Setup));
    EXPECT_NE(readFile(c("C:\\Kestrane40\\Log\\Log.log")).find("Setup FAILED !!\r\n"), std::string::npos);
}

// An empty name and the literal "NoExists" both count as no name. The box comes after the Yes to
// Continue, and the run then ends as a failure.
TEST_F(Install, NothingIsInstalledWithoutACompanyName) {
    for (const char* company : {"", "NoExists"}) {
        SCOPED_TRACE(company);
        BrastowApp.writeProfileString("Company Name", company);
        desk.clearBoxes();
        start();
        // The name is set both in the profile before the start and in the field afterwards, so
        // SetUp's company name cannot come in from either.
        settings().type(ctl::Company, company);
        desk.answer(IDYES);
        runSetup();
        EXPECT_EQ(captions(),
                  (std::vector<std::string>{"Continue to Setup ?", "No Company Name Specified", "Setup failure"}));
        EXPECT_FALSE(fs::exists(c("C:\\Kestrane40")));
        // The log belongs in the program folder, which this run does not make. Either the line on
        // the failed log or the closing failure line is accepted.
        EXPECT_TRUE(said(" Logging Setup Progress Failure !") || progress.back() == "Setup FAILED !!");
    }
}

// Runs the menu command alone, without an install. Unlike the full install, which takes the
// platform's SQLite3 driver, it registers our own driver and puts the data source on that.
TEST_F(Install, SetupOdbcTwiceLeavesOneRegistration) {
    start();
    for (int run = 0; run < 2; ++run) {
        SendMessage(window, WM_COMMAND, setup::kCmdSetupOdbc, 0);
        desk.pump();
    }
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_TRUE(frame->m_bODBCInstalled);
    Section driver = driverEntry();
    EXPECT_EQ(valueOf(driver, "Driver"), c("C:\\Kestrane40\\ODBC") + "/libsqlite3odbc.so");
    // The driver manager counts installs of a driver here, so simply installing it twice would
    // give 2. A count of 1 shows that the second run did not add to the first.
    EXPECT_EQ(valueOf(driver, "UsageCount"), "1");
    EXPECT_EQ(valueOf(dataSource(), "Driver"), setup::kOwnDriver);
    EXPECT_EQ(valueOf(dataSource(), "Database"), c("C:\\Kestrane40\\Corlith40.db"));
    EXPECT_EQ(profile("DriverMgr"), "0");
    CString found;
    EXPECT_EQ(frame->CheckODBCManager(nullptr, &found), S_OK);
    EXPECT_EQ(found, setup::kOwnDriver);
}

// The first run makes a good registration and its sections are kept as copies. Each later run is
// made to fail in a different place and must leave both sections equal to those copies.
TEST_F(Install, AFailedSetupOdbcKeepsThePreviousRegistration) {
    start();
    SendMessage(window, WM_COMMAND, setup::kCmdSetupOdbc, 0);
    desk.pump();
    const Section driver = driverEntry(), source = dataSource();
    ASSERT_FALSE(driver.empty());
    ASSERT_FALSE(source.empty());
    // The installer in use points at this local, so it must be replaced before the test ends or,
    // at the latest, in TearDown.
    RefusingInstaller refusing;
    setup::setOdbcInstaller(&refusing);
    // Both sections are compared whichever call is refused, so a run that got halfway has to
    // restore the other section too.
    for (const char* call : {"writeDataSource", "installDriver"}) {
        SCOPED_TRACE(call);
        refusing.refuse = call;
        desk.clearBoxes();
        SendMessage(window, WM_COMMAND, setup::kCmdSetupOdbc, 0);
        desk.pump();
        ASSERT_EQ(captions(), std::vector<std::string>{"ODBC Install Failed"});
        // The flag tells of the last attempt, not of the registration: it turns false although the
        // earlier driver and data source still stand.
        EXPECT_FALSE(frame->m_bODBCInstalled);
        EXPECT_EQ(driverEntry(), driver);
        EXPECT_EQ(dataSource(), source);
        EXPECT_EQ(profile("DriverMgr"), "0");
    }

    // Without an install drive there is no program folder for the driver.
    setup::setOdbcInstaller(nullptr);
    // The library's installer is back by now, so the failure can only come from the missing drive.
    BrastowApp.writeProfileString("InstallDrive", "");
    desk.clearBoxes();
    SendMessage(window, WM_COMMAND, setup::kCmdSetupOdbc, 0);
    desk.pump();
    EXPECT_EQ(captions(), std::vector<std::string>{"ODBC Install Failed"});
    EXPECT_EQ(dataSource(), source);
}

TEST_F(Install, WithoutTheSqliteDriverTheOwnOneIsOffered) {
    // "SQLite" is another driver: only "SQLite3" counts.
    writeFile(g_sandbox + "/odbcinst.ini", "[SQLite]\nDriver=libsqliteodbc.so\n");
    start();
    EXPECT_NE(frame->CheckODBCManager(nullptr), S_OK);
    // No to the offered driver ends in "Setup failure", but the program files are already on C: by
    // then. That is why the next start warns of an existing installation.
    desk.answers({IDYES, IDNO});  // Continue, Microsoft Access missing
    runSetup();
    EXPECT_EQ(captions(),
              (std::vector<std::string>{"Continue to Setup ?", "Microsoft Access missing", "Setup failure"}));
    EXPECT_TRUE(said("Microsoft Access is NOT FOUND OR INSTALLED on your system..."));
    EXPECT_TRUE(dataSource().empty());

    // Yes registers our own driver and the data source on it.
    desk.clearBoxes();
    desk.answer(IDYES);  // WARNING: the program is installed now
    start();
    // WARNING, Continue, File Exists (Cancel: all), Datbase Exists, Microsoft Access missing
    desk.answers({IDYES, IDYES, IDCANCEL, IDNO, IDYES});
    runSetup();
    EXPECT_EQ(desk.boxes().back().caption, "Setup Success !");
    EXPECT_TRUE(said("REMINDER ...Installed Vantorel ODBC Drivers..."));
    // Contrast the ordinary install, where the same key reads SQLite3.
    EXPECT_EQ(valueOf(dataSource(), "Driver"), setup::kOwnDriver);

    // Our own driver alone is said as such, and still asks for the SQLite driver.
    desk.clearBoxes();
    desk.answer(IDYES);
    start();
    // The same five boxes as before, with No to the last. Our own driver is registered by now, so
    // the guide names it, yet the question about the missing SQLite driver still comes.
    desk.answers({IDYES, IDYES, IDCANCEL, IDNO, IDNO});
    runSetup();
    EXPECT_TRUE(said("Vantorel ODBC Drivers are Installed."));
    EXPECT_FALSE(said("Microsoft Access is Installed."));
}

TEST_F(Install, AClientInstallMakesTheClientLauncher) {
    writeFile(media + "/SetupReadMeClient.txt", "Client workstation.");
    // Takes away the folder that SetUp made, while XDG_DESKTOP_DIR still names it.
    fs::remove_all(desktop);  // no desktop folder: the applications folder takes them
    start();
    desk.answer(IDYES);
    runSetup();
    EXPECT_EQ(profile("mfcLabelShippedRO"), "1");
    std::string apps = std::string(std::getenv("XDG_DATA_HOME")) + "/applications";
    std::string program = readFile(apps + "/VantorelClient.desktop");
    EXPECT_NE(program.find(" -RO1\n"), std::string::npos) << program;
    EXPECT_NE(program.find("Name=Vantorel Client\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(apps + "/Vantorel40Help.desktop"));
    EXPECT_FALSE(fs::exists(apps + "/Vantorel40.desktop"));
}

// A database on a PostgreSQL server: the office's install gives the read-only
// workstations' login read rights only (grantReader says so only once the
// login may change nothing); a client's install stores the connect string
// that names it.
TEST_F(Install, OnAPostgreSQLDatabaseTheReadOnlyLoginIsGrantedAndClientsLogInAsIt) {
    if (!testsupport::TestDatabase::postgresAvailable()) GTEST_SKIP() << "no PostgreSQL cluster";
    const testsupport::TestDatabase db = testsupport::TestDatabase::fresh(kdb::Dialect::PostgreSQL);
    const std::string role = kdb::readerRole(plat::db::ConnectString(db.connectStr()).get("Database"));
    // The order matters. The client's read-me stays on the media once written, so an office pass
    // after it would run as a client. Both passes share one database, so the client's pass meets
    // the login that the office's pass has granted.
    for (const bool client : {false, true}) {
        SCOPED_TRACE(client ? "client" : "office");
        // Set anew in each pass and before start(), because the client's install stores a
        // different string.
        BrastowApp.writeProfileString("ConnectStr", db.connectStr().c_str());
        if (client) writeFile(media + "/SetupReadMeClient.txt", "Client workstation.");
        // Clears the last pass's installation, so that neither WARNING nor "File Exists" comes up
        // and the single Yes is enough.
        fs::remove_all(c("C:\\Kestrane40"));
        start();
        desk.answer(IDYES);
        runSetup();
        EXPECT_TRUE(said("Component installation was SUCCESSFUL !."));
        if (!client) {
            EXPECT_TRUE(said("Read-only workstations log in as " + role + ", which may read and change nothing."));
            EXPECT_EQ(profile("ConnectStr"), db.connectStr());
        } else {
            EXPECT_TRUE(said("Read-only workstation: logs in as " + role + ", which may change nothing."));
            plat::db::ConnectString stored(profile("ConnectStr"));
            // Only the login is expected to differ: Username becomes the reader's role while
            // Database stays the office's. The settings dialog must show the stored string too,
            // not the one it started with.
            EXPECT_EQ(stored.get("Username"), role);
            EXPECT_EQ(stored.get("Database"), plat::db::ConnectString(db.connectStr()).get("Database"));
            EXPECT_EQ(settings().text(ctl::ConnectStr), profile("ConnectStr"));
        }
    }
}

TEST_F(Install, SetLinkWithNoWritableFolderSaysHowToMakeOne) {
    fs::remove_all(desktop);
    std::string apps = std::string(std::getenv("XDG_DATA_HOME")) + "/applications";
    // With the desktop gone the launcher would go to the applications folder. A plain file of that
    // name keeps the folder from being made, so both places fail.
    writeFile(apps, "a file where the folder would be");
    start();
    settings().click(ctl::SetLink);
    ASSERT_EQ(captions(), std::vector<std::string>{"Vantorel 4.0 Icon failed !"});
    EXPECT_NE(desk.boxes()[0].text.find("C:\\Kestrane40\\kestrane40\n"), std::string::npos) << desk.boxes()[0].text;
}

TEST_F(Install, AMediaBelowKestraneCDIsInstalledFromThere) {
    // A folder cannot be moved into itself, so the media steps aside, an empty folder takes its
    // place on E:, and the old one is moved in as kestraneCD.
    fs::rename(media, testsupport::tempDir() + "/kestraneCD");
    fs::create_directories(media);
    fs::rename(testsupport::tempDir() + "/kestraneCD", media + "/kestraneCD");
    // Started directly, since start() would look for the program right below the media's root.
    // `window` is set by hand for TearDown.
    frame = setup::start(media + "/kestraneCD/kestraneSetup/Fendlow40");
    ASSERT_NE(frame, nullptr);
    window = frame->m_hWnd;
    desk.pump();
    // The setup path stays the root of the drive even though the program ran from a folder below
    // it. The install has to find kestraneCD from there, which the copied driver and database
    // show.
    EXPECT_EQ(frame->m_setupPath, "E:\\");
    desk.answer(IDYES);
    runSetup();
    EXPECT_EQ(desk.boxes().back().caption, "Setup Success !");
    EXPECT_EQ(readFile(c("C:\\Kestrane40\\ODBC\\libsqlite3odbc.so")), "driver");
    EXPECT_TRUE(fs::is_regular_file(c("C:\\Kestrane40\\Corlith40.db")));
}
