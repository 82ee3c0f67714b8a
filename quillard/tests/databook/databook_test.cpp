// The data book: its database object and its fourteen tabs, a failing
// database, the short constructors, teardown and the free disk space.
#include <gtest/gtest.h>

#include <filesystem>

#include "databook.h"
#include "platform/dbconnection.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "testsupport/commondialogs.h"
#include "testsupport/eachdatabase.h"
#include "testsupport/testhome.h"

using quillardtest::DataBook;
using quillardtest::freshDatabase;
using quillardtest::openDataBook;
using testsupport::TestDatabase;
using testsupport::TestDesktop;

namespace {

// Opens the data book on a test database and checks that its pages, its tabs and its database
// object are made, shown and torn down together. These captions are in tab order, so an index here
// is also the page's slot in the book, and the tests compare the book's own slot table against
// them. The constructor reports through its result argument, and Destroy must leave no page or
// database pointer behind, even when it runs twice. The tests on a file alone have a fixture of
// their own, since only a file lies on a drive.
const std::vector<std::string> kTabs = {
    "Meter",        "Order",         "User Shares", "Certificates", "Share Categories", "User Gates/Meters",
    "Gates/Meters", "Sources/Types", "Types",       "Sources",      "In Care Of",       "User",
    "Cities",       "States"};

class DataBookTest : public testsupport::EachDatabase {
protected:
    // The desk is a fixture member and the books are locals of the tests, so each book is gone
    // before the desk is.
    TestDesktop desk;
};

// What only a database in a file has: a drive.
class DataBookFile : public ::testing::Test {
protected:
    // A null key removes the whole section, so settings left by an earlier test cannot reach this
    // one.
    void SetUp() override { WriteProfileString("brastow40", nullptr, nullptr); }
    TestDesktop desk;
};

}  // namespace

TEST_P(DataBookTest, OnAGoodDatabaseItMakesTheDatabaseObjectAndFourteenTabsWithTheFirstOnView) {
    TestDatabase db = freshDatabase(GetParam());
    auto book = openDataBook(desk, db);
    EXPECT_EQ(book.result(), 0);
    ASSERT_NE(book.book().m_pDatabase, nullptr);
    EXPECT_NE(book.database().m_pCity, nullptr);
    // The link runs both ways: the book holds the database object, which points back to the book.
    EXPECT_EQ(book.database().m_pBook, &book.book());
    EXPECT_EQ(book.tabs(), kTabs);
    EXPECT_EQ(book.book().bookGetPageCurrentIdx(), 0);
    EXPECT_EQ(book.pageOnView().caption(), "Meter");
    // Every tab's page sits at its slot.
    for (const auto& slot : quillardbook::kPages) {
        // Each slot names the book's member for its page, and the tab at that index must hold the
        // same page.
        EXPECT_EQ(book.book().bookGetPage(slot.index), book.book().*slot.page) << slot.caption;
        EXPECT_EQ(slot.caption, kTabs[slot.index]);
    }
}

TEST_P(DataBookTest, ClickingATabShowsThatTabsPage) {
    TestDatabase db = freshDatabase(GetParam());
    auto book = openDataBook(desk, db);
    // Going backwards makes each click a real change, as Meter is already on view at the start.
    // The decrement inside the condition ends the unsigned count at 0 without wrapping round.
    for (size_t i = kTabs.size(); i-- > 0;) {
        SCOPED_TRACE(kTabs[i]);
        testsupport::Dialog page = book.page(kTabs[i]);
        ASSERT_TRUE(page);
        EXPECT_EQ(book.book().bookGetPageCurrentIdx(), static_cast<LONG>(i));
        EXPECT_EQ(book.frame().selected(DataBook::kBookId), kTabs[i]);
    }
}

TEST_P(DataBookTest, OnABadDatabaseItReportsFailureMakesNoPageAndAsksForNoFile) {
    TestDatabase db = freshDatabase(GetParam());
    // Records file dialogs, so the test can tell that the book did not ask for another database.
    testsupport::CommonDialogs dialogs;
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, "#32770", "Kestrane", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
    // A file that is not there; a database the server does not have.
    std::string bad = db.connectStr();
    // The 9 is the length of "Database=", so only the name up to the next semicolon is replaced
    // and the rest of the connection text stays valid.
    const size_t name = bad.find("Database=") + 9;
    bad.replace(name, bad.find(';', name) - name, either("/nowhere/Corlith40.db", "nowhere"));
    QuillardApp.writeProfileString("ConnectStr", bad.c_str());
    LONG result = 0;
    // Held by pointer, so that the destructor can be run inside the test after Destroy.
    auto book = std::make_unique<quillardbook>(&frame, DataBook::kBookId, &result);
    EXPECT_EQ(result, E_FAIL);
    EXPECT_EQ(book->m_pDatabase, nullptr);
    for (const auto& slot : quillardbook::kPages) EXPECT_EQ((*book).*slot.page, nullptr);
    EXPECT_TRUE(testsupport::Dialog(frame.m_hWnd).items(DataBook::kBookId).empty());
    EXPECT_TRUE(dialogs.files().empty());
    // The refusal is told, naming the database: the server's, or the missing
    // file's (which is not made in its place).
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Database");
    EXPECT_NE(desk.boxes()[0].text.find(either("/nowhere/Corlith40.db\" does not exist", "\"nowhere\" does not exist")),
              std::string::npos)
        << desk.boxes()[0].text;
    EXPECT_FALSE(std::filesystem::exists("/nowhere/Corlith40.db"));
    book->Destroy();  // harmless, as is the destructor after it
    book.reset();
}

TEST_P(DataBookTest, TheShortConstructorsMakeOnlyTheDatabaseObjectOrNothing) {
    TestDatabase db = freshDatabase(GetParam());
    LONG result = 0;
    quillardbook withDatabase(nullptr, &result);
    EXPECT_EQ(result, 0);
    ASSERT_NE(withDatabase.m_pDatabase, nullptr);
    EXPECT_EQ(withDatabase.m_pPageMeter, nullptr);
    // No parent window means no tabs, so asking for a page gives null even though the database
    // object exists.
    EXPECT_EQ(withDatabase.bookGetPage(0), nullptr);
    withDatabase.Destroy();
    EXPECT_EQ(withDatabase.m_pDatabase, nullptr);
    withDatabase.Destroy();

    quillardbook bare(nullptr);
    EXPECT_EQ(bare.m_pDatabase, nullptr);
    EXPECT_EQ(bare.m_pPageMeter, nullptr);
}

TEST_P(DataBookTest, TeardownDeletesThePagesAndTheDatabaseAndMayRunTwice) {
    TestDatabase db = freshDatabase(GetParam());
    auto book = openDataBook(desk, db);
    // The handle is taken beforehand, because the page can no longer be asked for it after
    // teardown.
    const HWND meter = book.pageOnView().hwnd();
    ASSERT_TRUE(IsWindow(meter));
    book.book().Destroy();
    EXPECT_FALSE(IsWindow(meter));
    EXPECT_EQ(book.book().m_pDatabase, nullptr);
    for (const auto& slot : quillardbook::kPages) EXPECT_EQ(book.book().*slot.page, nullptr);
    // The tab slots are checked apart from the members, as a page left in either place would be a
    // dangling pointer.
    for (UINT i = 0; i < 14; ++i) EXPECT_EQ(book.book().bookGetPage(i), nullptr);
    book.book().Destroy();
}

TEST_F(DataBookFile, FreeDiskSpaceIsThatOfTheDatabasesDrive) {
    // Two different figures tell which drive was asked.
    plat::drives::setFreeBytes('C', 111);
    plat::drives::setFreeBytes('D', 222);
    const std::string dFolder = testsupport::tempDir() + "/driveD";
    std::filesystem::create_directories(dFolder + "/data");
    plat::drives::map('D', dFolder);
    TestDatabase db = TestDatabase::fresh();
    // The file has to be in place before the book opens, because a missing database is refused and
    // not created.
    std::filesystem::copy_file(db.path(), dFolder + "/data/Corlith40.db");

    QuillardApp.writeProfileString("ConnectStr", "Driver=SQLite3;Database=D:\\data\\Corlith40.db;");
    LONG result = 0;
    quillardbook onD(nullptr, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(onD.bookGetDiskSpaceFree(), 222u);

    quillardbook none(nullptr);
    EXPECT_EQ(none.bookGetDiskSpaceFree(), 111u);  // no database object: "C:"
}

TEST_P(DataBookTest, RoundsWithTheBooksDecimalPlaces) {
    TestDatabase db = freshDatabase(GetParam());
    // Written before the book is opened, so that the book starts with three places.
    WriteProfileString("brastow40", "DecimalPlaces", "3");
    auto book = openDataBook(desk, db);
    EXPECT_EQ(book.book().bookGetDecimalPlaces(), 3);
    EXPECT_EQ(book.database().dbToCstr(2.0), "2.000");
    CString text;
    // The places passed in the call win over the book's three.
    EXPECT_EQ(book.book().dbRoundDouble(3.14159, 2, &text), 3.14);
    EXPECT_EQ(text, "3.14");
    EXPECT_EQ(book.book().dbSharesToAcreFt(10, 0.5), 5.0);
}

// The suite's last test follows below and is still covered, since googletest pairs tests with
// their parameters only when it starts up.
KESTRANE_ON_EACH_DATABASE(DataBookTest);

// The Order page, out of view at start, takes input once the window is up;
// its tab's first showing reads the week's list (another desk may have
// ordered since the start), a later showing does not.
TEST_P(DataBookTest, TheOrderPageReadsTheWeeksListOnItsFirstShowingOnly) {
    TestDatabase db = freshDatabase(GetParam());
    auto book = openDataBook(desk, db);
    // Work still waiting from the opening is done first, so that its statements are not counted as
    // those of the tab.
    desk.pump();
    // The counter is a running total, so only the difference across a click says anything.
    long long before = plat::db::statementsRun();
    testsupport::Dialog page = book.page("Order");
    ASSERT_TRUE(page);
    EXPECT_GT(plat::db::statementsRun() - before, 0);
    EXPECT_TRUE(IsWindowEnabled(page.hwnd()));
    // Leaving the tab makes the next click a second showing and not a click on the page already in
    // view.
    book.page("Meter");
    before = plat::db::statementsRun();
    book.page("Order");
    EXPECT_EQ(plat::db::statementsRun() - before, 0);
}
