// The main program on the headless desktop: its command line, the first start
// on a new machine, its folder, and the main window with its menus and books.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "brastow/brastowapp.h"
#include "host/mainframe.h"
#include "host/startup.h"
#include "kdb/schema.h"
#include "platform/dbconnection.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "quillard/reportfiles.h"
#include "fakebook.h"
#include "testsupport/desktop.h"
#include "testsupport/permissions.h"
#include "testsupport/testhome.h"

namespace fs = std::filesystem;
using hosttest::calls;
using testsupport::TestDesktop;

namespace {

// The default "(absent)" lets a test tell a setting that was never stored from one that holds a
// value, so it can check that a start wrote nothing.
std::string profile(const char* key) { return BrastowApp.getProfileString(key, "(absent)").str(); }

// Gives the folder as a drive path such as C:\kestrane40, not as the Linux path behind it, so
// tests compare it with drive paths.
std::string currentFolder() {
    char buf[MAX_PATH] = {};
    GetCurrentDirectory(sizeof buf, buf);
    return buf;
}

// Puts a program name in front, since parseOptions takes its arguments in the form main gets them.
// The pointers in argv point into args, this function's own copy, so they hold only until it
// returns.
host::Options options(std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>("kestrane40")};
    for (auto& a : args) argv.push_back(a.data());
    return host::parseOptions(static_cast<int>(argv.size()), argv.data());
}

// The desktop is a member, so it exists before SetUp and outlives TearDown, which still needs it
// to destroy the window. A test calls start first; choose and the checks on frame depend on it.
struct Host : ::testing::Test {
    TestDesktop desk;
    host::MainFrame* frame = nullptr;
    HWND window = nullptr;  // the frame's; a closed frame has deleted itself
    void SetUp() override {
        // The log is shared by all tests of the program. Without this, calls().front() could be an
        // entry left by an earlier test.
        calls().clear();
        // Started from some other folder, as a desktop shortcut or a shell would.
        ASSERT_EQ(chdir(testsupport::tempDir().c_str()), 0);
    }
    void TearDown() override {
        // Asks the handle, not frame: after a test has closed the window, frame points to a
        // deleted object, while IsWindow simply answers no for a destroyed or null handle.
        if (IsWindow(window)) DestroyWindow(window);
        desk.pump();
    }
    // Without a second argument the books are the fakes, which write what happens to them into
    // calls(). A test passes {} for no books or host::libraryBooks() for the real ones. It may
    // start again after destroying the frame; frame and window then belong to the latest start.
    void start(std::vector<std::string> args = {}, std::vector<host::BookEntry> books = hosttest::table()) {
        frame = host::start(options(std::move(args)), std::move(books));
        ASSERT_NE(frame, nullptr);
        window = *frame;
        desk.pump();
    }
    // Fails the test if the menu refuses the command, as it does for a greyed one. The pump runs
    // what the command has posted, so calls() is complete when the test reads it. A failed
    // assertion leaves only this helper, and the test goes on.
    void choose(UINT id) {
        ASSERT_TRUE(plat::menus::choose(*frame, id)) << "command " << id << " cannot be chosen";
        desk.pump();
    }
};

}  // namespace

TEST(Options, TheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        // Empty means no flag was given, which differs from false: false overwrites the stored
        // setting, empty leaves it alone.
        std::optional<bool> readOnly;
        bool smoke;
    };
    // The flag is taken with a dash or a slash and in either case, but only with 0 or 1. "-RO2"
    // therefore leaves readOnly empty rather than counting as true.
    const Case cases[] = {
        {{}, std::nullopt, false},
        {{"-RO1"}, true, false},
        {{"-ro0"}, false, false},
        {{"/RO1", "--smoke"}, true, true},
        {{"-RO1", "-RO0"}, false, false},  // the last one counts
        {{"-RO2", "file.txt"}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        host::Options o = options(c.args);
        EXPECT_EQ(o.readOnly, c.readOnly) << ::testing::PrintToString(c.args);
        EXPECT_EQ(o.smoke, c.smoke) << ::testing::PrintToString(c.args);
    }
    // Arguments that are not understood are kept whole and in the order given.
    EXPECT_EQ(options({"-RO2", "file.txt"}).unknown, (std::vector<std::string>{"-RO2", "file.txt"}));
}

TEST_F(Host, ReadOnlyFlagIsWrittenBeforeAnyBookIsMade) {
    // Stored as "0" first, so the "1" found later can only come from the flag.
    BrastowApp.writeProfileString("mfcLabelRO", "0");
    start({"-RO1"});
    // The data book logs the read-only state it finds while it is being made. A flag written after
    // the books were made would show here as "read-only 0".
    EXPECT_EQ(calls().front(), "data made, read-only 1");
    EXPECT_EQ(profile("mfcLabelRO"), "1");
    EXPECT_EQ(frame->GetTitle(), "Vantorel Client");
    frame->DestroyWindow();
    // Cleared so that front() is the second start's first entry. That start finds "1" stored by
    // the first one, so -RO0 has to write as well, not just leave the setting out.
    calls().clear();
    start({"-RO0"});
    EXPECT_EQ(calls().front(), "data made, read-only 0");
    EXPECT_EQ(frame->GetTitle(), "Vantorel");
}

TEST_F(Host, WithoutAFlagTheSettingStaysAsItIs) {
    start();
    EXPECT_EQ(profile("mfcLabelRO"), "(absent)");
    // An absent setting counts as not read-only.
    EXPECT_EQ(calls().front(), "data made, read-only 0");
}

TEST_F(Host, FirstStartMakesTheDefaultDatabaseAndPointsConnectStrAtIt) {
    start();
    EXPECT_EQ(profile("ConnectStr"), "Driver=SQLite3;Database=C:\\kestrane40\\Corlith40.db;");
    std::string file = plat::paths::toLinux("C:\\kestrane40\\Corlith40.db");
    EXPECT_TRUE(fs::is_regular_file(file));
    // A working database with the whole schema, through the platform's own connection.
    auto lease = plat::db::Pool::checkout(profile("ConnectStr"));
    plat::db::Statement st(lease.connection());
    ASSERT_TRUE(st.execute("select count(*) from users"));
    ASSERT_TRUE(st.fetch());
    std::string rows;
    // Columns are counted from 1.
    st.text(1, rows);
    // A count of 0 shows both that the table exists and that the new database holds no users.
    EXPECT_EQ(rows, "0");
    EXPECT_TRUE(desk.boxes().empty());
    // The program works from its folder on drive C:, whatever folder it started in.
    EXPECT_EQ(currentFolder(), "C:\\kestrane40");
}

// A read-only start on a machine without the database makes nothing: no
// file, no folder, no setting; it names the missing file.
TEST_F(Host, AReadOnlyStartWithoutADatabaseMakesNothingAndNamesTheMissingFile) {
    const std::string drive = plat::paths::toLinux("C:\\");
    ASSERT_FALSE(drive.empty());
    // Lists every path on drive C:. The drive's folder may not exist yet, and the iterator would
    // throw on a missing folder, so that case gives an empty list.
    auto onDrive = [&] {
        std::vector<std::string> paths;
        if (!fs::is_directory(drive)) return paths;
        for (const auto& e : fs::recursive_directory_iterator(drive)) paths.push_back(e.path().string());
        return paths;
    };
    const std::vector<std::string> before = onDrive();
    start({"-RO1"});
    // Compares paths, so a new file or folder anywhere on the drive fails the test, not only one
    // in the expected place.
    EXPECT_EQ(onDrive(), before);
    EXPECT_FALSE(fs::exists(plat::paths::toLinux("C:\\kestrane40\\Corlith40.db")));
    EXPECT_EQ(profile("ConnectStr"), "(absent)");
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Database");
    EXPECT_EQ(desk.boxes()[0].text,
              "The database C:\\kestrane40\\Corlith40.db does not exist.\n\n"
              "A read-only workstation makes no database; nothing was written.");
    EXPECT_TRUE(IsWindowVisible(*frame));
    EXPECT_EQ(frame->GetTitle(), "Vantorel Client");
}

TEST_F(Host, AConfiguredDatabaseIsLeftAsItIs) {
    const char* server = "Driver=PostgreSQL ANSI;Servername=office;Database=corlith40;";
    BrastowApp.writeProfileString("ConnectStr", server);
    start();
    EXPECT_EQ(profile("ConnectStr"), server);
    EXPECT_FALSE(fs::exists(plat::paths::toLinux("C:\\kestrane40\\Corlith40.db")));
    // The report files go to the install drive's Reports folder all the same,
    // which is inside the program folder.
    for (const quillard::ReportFile& f : quillard::reportFiles())
        EXPECT_TRUE(fs::exists(plat::paths::toLinux(std::string("C:\\Kestrane40\\Reports\\") + f.name))) << f.name;
    EXPECT_EQ(currentFolder(), "C:\\kestrane40");
}

TEST_F(Host, AnExistingDefaultDatabaseIsKeptNotMadeAgain) {
    std::string file = plat::paths::toLinux("C:\\kestrane40\\Corlith40.db");
    fs::create_directories(fs::path(file).parent_path());
    ASSERT_TRUE(kdb::createFreshSqlite(file));
    {
        auto lease = plat::db::Pool::checkout(std::string("Driver=SQLite3;Database=") + file + ";");
        plat::db::Statement st(lease.connection());
        // The row is a marker: a database made again in place of this one would not have it.
        ASSERT_TRUE(st.execute("insert into state (name, abbrv) values ('Utah', 'UT')"));
    }
    BrastowApp.writeProfileString("ConnectStr", "");  // stored empty: nothing configured either
    start();
    EXPECT_EQ(profile("ConnectStr"), host::kDefaultConnect);
    auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
    plat::db::Statement st(lease.connection());
    ASSERT_TRUE(st.execute("select name from state"));
    ASSERT_TRUE(st.fetch());
    std::string name;
    st.text(1, name);
    EXPECT_EQ(name, "Utah");
}

TEST_F(Host, ADatabaseThatCannotBeMadeIsToldAndNothingIsStored) {
    // A file where the program's folder should be.
    std::string folder = plat::paths::toLinux("C:\\kestrane40");
    // A plain file with the folder's name makes it impossible to create the folder, and so the
    // database in it.
    std::ofstream(folder) << "in the way";
    start();
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Database");
    // Only the beginning is compared; the reason after the colon is left open.
    EXPECT_NE(desk.boxes()[0].text.find("The database C:\\kestrane40\\Corlith40.db could not be made:"),
              std::string::npos);
    EXPECT_EQ(profile("ConnectStr"), "(absent)");
    EXPECT_TRUE(IsWindowVisible(*frame));  // the program goes on; the data book will ask for a database
}

TEST_F(Host, ADamagedOrMissingDatabaseIsToldAtStartWithWhatIsWrongAndNothingIsWrittenToIt) {
    const std::string file = plat::paths::toLinux("C:\\kestrane40\\Corlith40.db");
    const std::string folder = fs::path(file).parent_path().string();
    // A missing file reads as an empty string, which the last check in the loop relies on.
    auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas can capture nothing and are handed the path
        // instead.
        void (*damage)(const std::string& file);
        std::string says;
    };
    const Case cases[] = {
        {"pages overwritten",
         [](const std::string& f) {
             // Overwrites 8192 bytes from offset 20480. Opening for both reading and writing keeps
             // the rest of the file; opening for writing alone would empty it.
             std::fstream(f, std::ios::binary | std::ios::in | std::ios::out).seekp(5 * 4096) << std::string(8192, 'x');
         },
         "The database file \"" + file + "\" is damaged: "},
        {"cut short", [](const std::string& f) { fs::resize_file(f, fs::file_size(f) / 2); },
         "The database file \"" + file + "\" is cut short: "},
        {"missing", [](const std::string& f) { fs::remove(f); }, "The database file \"" + file + "\" does not exist."},
        {"a read-only folder", [](const std::string&) {},
         "The folder \"" + folder + "\" of the database file \"" + file + "\" is read-only"},
    };
    // With the setting already stored, the database counts as configured, so the start must report
    // a missing file rather than make a new one.
    BrastowApp.writeProfileString("ConnectStr", host::kDefaultConnect);
    fs::create_directories(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with an undamaged database. After the "missing" case there is nothing
        // to remove, which fs::remove accepts.
        fs::remove(file);
        ASSERT_TRUE(kdb::createFreshSqlite(file));
        c.damage(file);
        // Taken after the damage, so any later difference was made by the start.
        const std::string before = bytes();
        const bool readOnly = std::string(c.name) == "a read-only folder";
        // Done only now, because the database must first be created in the folder.
        if (readOnly) fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
        {
            testsupport::PermissionsApply asAUser;
            // The real books are needed: the second message box comes from the Data book failing
            // to open.
            start({}, host::libraryBooks());
        }
        // Comes before the assertions, so a failed one cannot leave a read-only folder behind. In
        // the other cases the permission is still there and adding it changes nothing.
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
        ASSERT_EQ(desk.boxes().size(), 2u);
        EXPECT_EQ(desk.boxes()[0].caption, "Database");
        // rfind from position 0 finds the text only at the very beginning, so this is a "starts
        // with" check.
        EXPECT_EQ(desk.boxes()[0].text.rfind(c.says, 0), 0u) << desk.boxes()[0].text;
        EXPECT_EQ(desk.boxes()[1].text, "Unable to open the Data book.");
        EXPECT_EQ(frame->openCount(), 0u);
        EXPECT_TRUE(bytes() == before);
        EXPECT_EQ(fs::exists(file), !before.empty());  // nothing made in place of a missing file
        frame->DestroyWindow();
        // Otherwise the next case would count four boxes instead of two.
        desk.clearBoxes();
    }
}

TEST_F(Host, TheMenusAndTheBooksOfTheTable) {
    start();
    HMENU bar = GetMenu(*frame);
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    // A separator has no text and appears in the lists as "".
    auto texts = [](HMENU m) {
        std::vector<std::string> out;
        for (const auto& i : plat::menus::items(m)) out.push_back(i.text);
        return out;
    };
    EXPECT_EQ(texts(bar), (std::vector<std::string>{"&File", "&Edit", "&Books"}));
    EXPECT_EQ(texts(GetSubMenu(bar, 0)), (std::vector<std::string>{"&Open...", "&Save", "", "&Print...",
                                                                   "Print Pre&view", "P&rint Setup...", "", "E&xit"}));
    EXPECT_EQ(texts(GetSubMenu(bar, 1)),
              (std::vector<std::string>{"Cu&t", "&Copy", "&Paste", "Select &All", "", "&Font..."}));
    // The entry below the separator is not a book but a book's own menu item, the one chosen
    // through kFirstBookItem.
    EXPECT_EQ(texts(GetSubMenu(bar, 2)),
              (std::vector<std::string>{"&Data", "&Reports", "&Broken", "", "Remote &File Management..."}));
}

TEST_F(Host, WithoutBooksTheBooksMenuSaysSoAndTheBookCommandsAreGreyed) {
    // The second {} replaces the default table of fakes with an empty one.
    start({}, {});
    HMENU books = GetSubMenu(GetMenu(*frame), 2);
    ASSERT_EQ(GetMenuItemCount(books), 1);
    EXPECT_EQ(GetMenuState(books, 0, MF_BYPOSITION), MF_GRAYED);
    plat::menus::openPopup(*frame, GetSubMenu(GetMenu(*frame), 0));
    EXPECT_FALSE(plat::menus::choose(*frame, host::kFileSave));
    // Print Setup needs no book, so it can still be chosen.
    EXPECT_TRUE(plat::menus::choose(*frame, host::kFilePrintSetup));
}

TEST_F(Host, TheFirstBookOpensAtStartAndTheCommandsGoToTheBookOnView) {
    start();
    RECT client{};
    GetClientRect(*frame, &client);
    std::string size = "size " + std::to_string(client.right) + "x" + std::to_string(client.bottom);
    // The order matters: a book is made, then given the size of the frame's whole client area, and
    // only then shown.
    EXPECT_EQ(calls(), (std::vector<std::string>{"data made, read-only 0", "data " + size, "data show"}));
    calls().clear();
    for (UINT id : {host::kFileOpen, host::kFileSave, host::kFilePrint, host::kFilePrintPreview, host::kEditCut,
                    host::kEditCopy, host::kEditPaste, host::kEditFont})
        choose(id);
    EXPECT_EQ(calls(), (std::vector<std::string>{"data open", "data save", "data print", "data preview", "data cut",
                                                 "data copy", "data paste", "data font"}));
    calls().clear();
    // Commands the main window does not know are the book's.
    PostMessage(*frame, WM_COMMAND, MAKEWPARAM(1234, 0), 0);
    // A posted command waits in the queue until the pump delivers it.
    desk.pump();
    EXPECT_EQ(calls(), std::vector<std::string>{"data command 1234"});
}

TEST_F(Host, ABookIsMadeOnceAndTheOneOnViewChanges) {
    start();
    choose(host::kFirstBook + 1);
    choose(host::kFirstBook);
    choose(host::kFirstBook + 1);
    std::vector<std::string> made;
    for (const auto& c : calls())
        if (c.find(" made") != std::string::npos) made.push_back(c);
    // Start makes the data book and the first choice makes the report book. The two later choices
    // only change the view; a book made anew would add a third entry.
    EXPECT_EQ(made, (std::vector<std::string>{"data made, read-only 0", "report made, read-only 0"}));
    EXPECT_EQ(frame->openCount(), 2u);
    calls().clear();
    choose(host::kEditCopy);
    EXPECT_EQ(calls(), std::vector<std::string>{"report copy"});
    // The book on view is checked in the menu.
    HMENU books = GetSubMenu(GetMenu(*frame), 2);
    plat::menus::openPopup(*frame, books);
    EXPECT_EQ(GetMenuState(books, host::kFirstBook + 1, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(GetMenuState(books, host::kFirstBook, MF_BYCOMMAND) & MF_CHECKED, 0u);
}

TEST_F(Host, ABookThatCannotBeMadeIsToldAndNotKept) {
    start();
    choose(host::kFirstBook + 2);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].text, "Unable to open the Broken book.");
    EXPECT_EQ(frame->openCount(), 1u);
    // The frame deletes the book that failed, so openCount stays at 1, the data book.
    EXPECT_EQ(calls().back(), "broken deleted");
    calls().clear();
    choose(host::kEditCopy);  // the book on view is still the data book
    EXPECT_EQ(calls(), std::vector<std::string>{"data copy"});
}

TEST_F(Host, ABooksOwnCommandReachesIt) {
    start();
    // Commands unknown to the frame go to the book on view, so the report book must be there
    // before the command is posted.
    choose(host::kFirstBook + 1);
    calls().clear();
    PostMessage(*frame, WM_COMMAND, 32800, 0);  // as the report book's remote-file dialog posts it
    desk.pump();
    EXPECT_EQ(calls(), std::vector<std::string>{"report remote destroyed"});
}

TEST_F(Host, ABooksMenuItemMakesTheBookPutsItOnViewAndActsOnIt) {
    start();
    calls().clear();
    choose(host::kFirstBookItem);
    // The report book was not open, so choosing its item first makes it; the item's own action is
    // the last entry.
    EXPECT_EQ(calls().front(), "report made, read-only 0");
    EXPECT_EQ(calls().back(), "report remote shown over the window");
    calls().clear();
    choose(host::kEditCopy);  // the report book is on view
    EXPECT_EQ(calls(), std::vector<std::string>{"report copy"});
    choose(host::kFirstBookItem);  // made once
    // The two are the data book from the start and the report book; the second choice added none.
    EXPECT_EQ(frame->openCount(), 2u);
}

TEST_F(Host, ResizingTheWindowResizesEveryBookAndExitDestroysThemLastMadeFirst) {
    start();
    choose(host::kFirstBook + 1);
    calls().clear();
    SetWindowPos(*frame, nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
    RECT client{};
    // Measured after the change, since the client area is smaller than the 900 x 700 of the whole
    // window. The data book is resized too, though it is not on view.
    GetClientRect(*frame, &client);
    std::string size = "size " + std::to_string(client.right) + "x" + std::to_string(client.bottom);
    EXPECT_EQ(calls(), (std::vector<std::string>{"data " + size, "report " + size}));
    calls().clear();
    choose(host::kAppExit);
    // Must use the saved handle: the frame deleted itself while choose was running.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(calls(), (std::vector<std::string>{"report deleted", "data deleted"}));
    MSG m{};
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));  // WM_QUIT: the program ends
    frame = nullptr;
}
