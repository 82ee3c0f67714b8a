// The SQL console: connecting, running typed SQL from the "Query" page into
// the "Result" page, Reset, the read-only mode, the log, files, and the
// console's page numbers and database name.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "brastow/booklistsql.h"
#include "brastow/bookreport.h"
#include "brastow/brastowapp.h"
#include "platform/clock.h"
#include "consoletest.h"
#include "platform/paths.h"
#include "testsupport/bytesread.h"
#include "testsupport/printers.h"
#include "testsupport/testhome.h"

using namespace consoletest;

namespace {
class Console : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        db->exec("insert into state (name, abbrv) values ('Utah', 'UT')");
        db->exec("insert into state (name, abbrv) values ('Idaho', 'ID')");
    }
};

// A list as a person reads it: the cells without the blanks that pad them.
testsupport::Rows trimmed(testsupport::Rows rows) {
    for (auto& row : rows)
        for (auto& cell : row) cell.erase(cell.find_last_not_of(' ') + 1);
    return rows;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A print of the 30,000 states, whole: each row once and in order, no notice of a cut.
void expectEveryStatePrintedOnce(const plat::print::JobRecord& job) {
    std::vector<std::string> names;
    for (const plat::print::PageText& page : job.texts)
        for (const plat::print::TextRun& run : page.runs) {
            const size_t at = run.text.find("State number ");
            if (at != std::string::npos) names.push_back(run.text.substr(at, run.text.find(' ', at + 13) - at));
            if (run.text.find("Output cut") != std::string::npos) ADD_FAILURE() << "printed: " << run.text;
        }
    ASSERT_EQ(names.size(), 30000u) << "every row printed once";
    for (size_t n = 0; n < names.size(); ++n) ASSERT_EQ(names[n], "State number " + std::to_string(n + 1));
}

}  // namespace

TEST_F(Console, OpensConnectedWithItsThreePagesAndTheQueryPageInView) {
    open();
    EXPECT_EQ(window().items(kBookId), (testsupport::Items{"Query", "Result", "Settings"}));
    EXPECT_EQ(page(), "Query");
    EXPECT_TRUE(engine().MfcSQLIsConnected());
    EXPECT_EQ(engine().pBookSQL, console.get());
    EXPECT_TRUE(window().visible(kEntry));
    EXPECT_TRUE(window().checked(kAllOutput));
    EXPECT_EQ(window().focus(), kEntry);
}

TEST_F(Console, ExecuteWithAllOutputShowsEverythingAsRichTextOnTheResultPage) {
    open();
    execute("select name, abbrv from state order by name;");
    EXPECT_EQ(page(), "Result");
    ASSERT_NE(result().pRichEdit, nullptr);
    EXPECT_EQ(result().pList, nullptr);
    EXPECT_EQ(result().pRichEdit->GetDlgCtrlID(), kView);
    const std::string text = richText();
    EXPECT_NE(text.find("Idaho"), std::string::npos);
    EXPECT_LT(text.find("Idaho"), text.find("Utah"));
    EXPECT_TRUE(window().enabled(kView));
}

TEST_F(Console, ExecuteWithoutAllOutputShowsTheRowsInAList) {
    open();
    window().setChecked(kAllOutput, false);
    execute("select name, abbrv from state order by name;");
    EXPECT_EQ(page(), "Result");
    ASSERT_NE(result().pList, nullptr);
    EXPECT_EQ(result().pRichEdit, nullptr);
    EXPECT_EQ(window().columns(kView), (testsupport::Items{"name", "abbrv"}));
    EXPECT_EQ(trimmed(window().rows(kView)), (testsupport::Rows{{"Idaho", "ID"}, {"Utah", "UT"}}));
}

TEST_F(Console, EachRunStartsOnAFreshView) {
    open();
    execute("select name from state where name = 'Utah';");
    HWND first = result().pRichEdit->GetSafeHwnd();
    toPage("Query");
    execute("select abbrv from state where name = 'Idaho';");
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(richText().find("Utah"), std::string::npos);
    EXPECT_NE(richText().find("ID"), std::string::npos);
}

TEST_F(Console, SQLErrorsAreShownOnTheResultPageAndEveryStatementRuns) {
    open();
    execute("select nosuchcolumn from state; insert into state (name) values ('Nevada');");
    EXPECT_EQ(page(), "Result");
    EXPECT_NE(richText().find("nosuchcolumn"), std::string::npos);
    EXPECT_EQ(db->count("state", "name = 'Nevada'"), 1);
    // The run's result says so; its rows are counted apart.
    toPage("Query");
    LONG rows = -1;
    EXPECT_EQ(console->pPageQuery->PageQueryOk(0, &rows), E_FAIL);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(page(), "Result");
}

// The Totals line of a result: integers summed in 64 bits (past 2^32 they
// wrapped), amounts added as decimals (a thousand bills of 999,999,999.99
// summed as doubles end a cent short).
TEST_F(Console, TheTotalsLineSumsIntegersPast32BitsAndAmountsToTheCent) {
    db->exec("insert into state (stateID, name) values (2000000000, 'A'), (2000000001, 'B'), (2000000002, 'C')");
    db->exec(
        "insert into WaterOrder (waterOrder) with recursive n(i) as (select 1 union all select i + 1 from n "
        "where i < 1000) select 999999999.99 from n");
    db->exec("insert into WaterOrder (waterOrder) values (0.1), (0.2)");
    const struct {
        const char* sql;
        const char* total;
    } cases[] = {
        {"select name, stateID from state where stateID >= 2000000000;", "6000000003"},
        {"select waterorderID, waterOrder from WaterOrder where waterOrder > 1;", "999999999990.00"},
        {"select waterorderID, waterOrder from WaterOrder where waterOrder < 1;", "0.30"},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        toPage("Query");
        execute(c.sql);
        const std::string text = richText();
        const size_t label = text.find(" Totals ");
        ASSERT_NE(label, std::string::npos) << text.substr(0, 400);
        const size_t lineStart = text.find('\r', label) + 1;
        const std::string line = text.substr(lineStart, text.find('\r', lineStart) - lineStart);
        EXPECT_EQ(line.substr(line.find_last_of(' ') + 1), c.total) << line;  // the second column's
    }
}

TEST_F(Console, AnEmptyEntryRunsNothingAndStaysOnTheQueryPage) {
    open();
    window().type(kEntry, "");
    window().click(kExecute);
    EXPECT_EQ(page(), "Query");
    ASSERT_NE(result().pRichEdit, nullptr);  // made for the run all the same
    EXPECT_EQ(richText(), "");
    // A failed run started from elsewhere (a report) turns to the query.
    toPage("Settings");
    EXPECT_EQ(console->pPageQuery->PageQueryOk(0, nullptr), E_UNEXPECTED);
    EXPECT_EQ(page(), "Query");
}

TEST_F(Console, ResetEmptiesTheEntryAndTheOutputButKeepsTheViewKind) {
    open();
    execute("select name from state;");
    toPage("Query");
    window().click(kReset);
    EXPECT_EQ(window().text(kEntry), "");
    ASSERT_NE(result().pRichEdit, nullptr);
    EXPECT_EQ(richText(), "");
}

TEST_F(Console, TheEngineSwitchesKeepTheViewAndThePageInView) {
    open();
    execute("select name from state where name = 'Utah';");
    HWND view = result().pRichEdit->GetSafeHwnd();
    engine().bResultRecreate = FALSE;
    engine().bResultShow = FALSE;
    toPage("Query");
    execute("select name from state where name = 'Idaho';");
    EXPECT_EQ(page(), "Query");
    EXPECT_EQ(result().pRichEdit->GetSafeHwnd(), view);
    EXPECT_NE(richText().find("Idaho"), std::string::npos);
    // A list is wanted now: there is none, so one is made.
    window().setChecked(kAllOutput, false);
    execute("select name from state;");
    EXPECT_NE(result().pList, nullptr);
}

TEST_F(Console, AReadOnlyConsoleShowsTheQueryEntryAlone) {
    setting("mfcLabelRO", "1");
    open();
    toPage("Result");
    toPage("Query");
    EXPECT_TRUE(window().visible(kEntry));
    for (int id : {kExecute, kReset, kAllOutput}) EXPECT_FALSE(window().visible(id)) << id;
}

TEST_F(Console, TheEntryTakesAtMost65535Characters) {
    open();
    EXPECT_EQ(console->pPageQuery->m_edit.GetEditCtrl().GetLimitText(), 65535u);
}

TEST_F(Console, WithoutADatabaseThereIsNoConsole) {
    setting("ConnectStr", "Driver=SQLite3;Database=C:\\gone\\Corlith40.db;");
    LONG hr = S_OK;
    EXPECT_EQ(BookSQL::bookCreate(&frame, kBookId, &hr), nullptr);
    EXPECT_EQ(hr, E_FAIL);
    BookSQL console(&frame, kBookId + 1, &hr);
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(console.pMfcSQL, nullptr);
    EXPECT_EQ(console.pPageQuery, nullptr);
}

TEST_F(Console, AnEngineThatFindsItsDatabaseStoresItWithoutThePassword) {
    setting("ConnectStr", (db->connectStr() + "PWD=secret;").c_str());
    BookSQL ownerOnly(&frame);
    ownerOnly.bNoStoredConnection = TRUE;  // the engine finds the database itself
    ASSERT_EQ(ownerOnly.Connect(), S_OK);
    EXPECT_EQ(stored("ConnectStr").find("secret"), std::string::npos);
    EXPECT_NE(stored("ConnectStr").find("Database="), std::string::npos);
    EXPECT_EQ(ownerOnly.GetODBCConnectStr().str().find("secret"), std::string::npos);
    // It runs the console's statements all the same.
    EXPECT_EQ(ownerOnly.pMfcSQL->pBookSQL, &ownerOnly);
}

TEST_F(Console, TheMainProgramMakesItThroughItsFactory) {
    LONG hr = E_FAIL;
    std::unique_ptr<book> made(BookSQL::bookCreate(&frame, kBookId, &hr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(hr, S_OK);
    EXPECT_NE(dynamic_cast<BookSQL*>(made.get())->pPageSet, nullptr);
}

TEST_F(Console, PagesAreMadeInTheOrderOfTheirNumbers) {
    LONG hr = E_FAIL;
    BookSQL derived(&frame, kBookId, &hr, 2, 0, 1, 3);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(derived.pPageQuery, nullptr);  // a derived book makes them
    derived.bookSQLSetBookPages(&hr);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(Dialog(frame.m_hWnd).items(kBookId), (testsupport::Items{"Result", "Settings", "Query"}));
    // Numbers of pages that exist stay.
    derived.bookSQLSetPageNumbers(0, 1, 2, 5);
    EXPECT_EQ(derived.nPageQuery, 2);
    EXPECT_EQ(derived.nPage4, 5);
    EXPECT_EQ(derived.nPages, 4u);
}

TEST_F(Console, TheConnectStringTypeComesFromTheProfile) {
    struct Case {
        const char* stored;
        int type;
    } cases[] = {{nullptr, 0}, {"", 1}, {"3", 3}};
    for (const Case& c : cases) {
        if (c.stored)
            setting("ConnectStrType", c.stored);
        else
            forget("ConnectStrType");
        BookSQL ownerOnly(&frame);
        EXPECT_EQ(ownerOnly.nConnectStrType, c.type) << (c.stored ? c.stored : "absent");
        EXPECT_EQ(ownerOnly.nPages, 4u);
        EXPECT_EQ(ownerOnly.GetODBCConnectStr(), "");
    }
}

TEST_F(Console, TheDatabaseNameIsTheFileWithoutItsExtension) {
    open();
    const std::string file = db->path();
    EXPECT_EQ(console->GetODBCDatabaseName().str(), file.substr(0, file.rfind('.')));
    struct Case {
        const char* connect;
        const char* name;
    } cases[] = {
        {"DBQ=C:\\kestrane40\\Corlith40.mdb;DriverId=25;", "C:\\kestrane40\\Corlith40"},
        {"Driver=x;DBQ=C:\\data.v2\\Corlith40.mdb", "C:\\data.v2\\Corlith40"},  // the last item, a point in a folder
        {"Driver=PostgreSQL ANSI;Database=corlith40;", "corlith40"},
    };
    for (const Case& c : cases) {
        engine().szConnectStr = c.connect;
        EXPECT_EQ(console->GetODBCDatabaseName().str(), c.name) << c.connect;
    }
}

TEST_F(Console, TheLogIsShownOnTheResultPageWhateverTheAllOutputBox) {
    setting("Log", "\\kestrane40\\Log\\Console.log");
    open();
    std::string lines;
    for (int i = 1; i <= 40; ++i) lines += "line " + std::to_string(i) + "\r\n";
    const std::string log = plat::paths::toLinux("\\kestrane40\\Log\\Console.log");
    std::filesystem::create_directories(std::filesystem::path(log).parent_path());
    std::ofstream(log, std::ios::binary) << lines;
    window().setChecked(kAllOutput, false);
    console->bookViewLog();
    EXPECT_EQ(page(), "Result");
    ASSERT_NE(result().pRichEdit, nullptr);
    EXPECT_NE(richText().find("line 40"), std::string::npos);
    EXPECT_GT(result().pRichEdit->GetRichEditCtrl().GetFirstVisibleLine(), 0);
}

TEST_F(Console, TheResultIsSavedAsRichTextAndLoadedAgain) {
    open();
    execute("select name from state where name = 'Utah';");
    const std::string path = testsupport::tempDir() + "/result.rtf";
    dialogs.chooseFile(path);
    console->bookFileSave();
    EXPECT_EQ(readFile(path).rfind("{\\rtf", 0), 0u);
    toPage("Query");
    window().setChecked(kAllOutput, false);
    execute("select abbrv from state;");
    ASSERT_NE(result().pList, nullptr);
    dialogs.chooseFile(path);
    console->bookFileOpen();
    // The list of the last run stays beside the loaded text.
    EXPECT_NE(result().pList, nullptr);
    EXPECT_NE(richText().find("Utah"), std::string::npos);
}

TEST_F(Console, TheResultIsPrintedPreviewedAndCopied) {
    testsupport::PrintedJobs printed;
    open();
    execute("select name from state where name = 'Utah';");
    dialogs.choosePrint();
    EXPECT_EQ(console->bookPrint(), S_OK);
    ASSERT_EQ(printed.all().size(), 1u);
    std::string printedText;
    for (const auto& run : printed.last().texts.at(0).runs) printedText += run.text;
    EXPECT_NE(printedText.find("Utah"), std::string::npos);
    // A cancelled print is told as what it is.
    dialogs.cancelPrint();
    EXPECT_EQ(result().bookpagePrint(), E_FAIL);
    EXPECT_EQ(printed.all().size(), 1u);
    dialogs.closePreview();
    EXPECT_EQ(result().bookpagePrintPreview(), S_OK);
    EXPECT_EQ(dialogs.previews().size(), 1u);
    // The book's copy and paste reach the output view.
    // The page makes its views anew at each run: the view is looked up at each use.
    const auto control = [&]() -> CRichEditCtrl& { return result().pRichEdit->GetRichEditCtrl(); };
    control().SetSel(0, -1);
    EXPECT_EQ(console->bookEditCopy(), S_OK);
    ASSERT_NE(result().pRichEdit, nullptr);
    control().SetSel(-1, -1);
    EXPECT_EQ(console->bookEditPaste(), S_OK);
    const std::string text = richText();
    EXPECT_NE(text.find("Utah", text.find("Utah") + 1), std::string::npos);
}

// A result larger than the view: the screen keeps its limit and says where
// it cut; a print runs the result again into the printer and holds every row
// in order, and leaves the screen as it was; a preview or a save, which would
// leave rows out, is refused with a box that says how many rows the view
// holds and how to get them all.
TEST_F(Console, AResultTheViewCutIsPrintedWholeButNeitherPreviewedNorSavedShort) {
    testsupport::PrintedJobs printed;
    db->exec(
        "insert into state (name, abbrv) with recursive n(i) as (select 1 union all select i + 1 from n where "
        "i < 30000) select 'State number ' || i, 'S' from n");
    open();
    execute("select stateID, name, abbrv from state order by stateID;");
    const std::string text = richText();
    const size_t notice = text.find("Output cut at ");
    ASSERT_NE(notice, std::string::npos);
    const long held = std::atol(text.c_str() + notice + 14);
    EXPECT_NE(text.find(" of 30002 rows: the view holds 1 MB", notice), std::string::npos);

    dialogs.choosePrint();
    EXPECT_EQ(console->bookPrint(), S_OK);
    EXPECT_TRUE(desk.boxes().empty());
    ASSERT_EQ(printed.all().size(), 1u);
    const plat::print::JobRecord& job = printed.last();
    EXPECT_TRUE(job.ok);
    expectEveryStatePrintedOnce(job);
    EXPECT_EQ(testsupport::pdfPages(job.file).size(), static_cast<size_t>(job.pages));
    EXPECT_EQ(richText(), text) << "the screen is left as it was";
    EXPECT_FALSE(result().pRichEdit->bookEditPrintIsCancelled());

    const std::string box = "The view holds " + std::to_string(held) +
                            " of the result's 30002 rows (it holds 1 MB at most), so a %s would leave rows out.\r\n\r\n"
                            "To get every row, run it in parts that each fit the view: a shorter date range, fewer "
                            "sources or types, or a narrower where clause.";
    auto expectRefused = [&](const char* action) {
        ASSERT_EQ(desk.boxes().size(), 1u) << action;
        EXPECT_EQ(desk.boxes()[0].caption, "Output cut");
        EXPECT_EQ(desk.boxes()[0].text, plat::format(box.c_str(), action));
        desk.clearBoxes();
    };
    EXPECT_EQ(result().bookpagePrintPreview(), E_FAIL);
    expectRefused("print preview");
    EXPECT_TRUE(dialogs.previews().empty());
    console->bookFileSave();
    expectRefused("saved file");

    // A cancelled print dialog prints nothing and runs nothing.
    dialogs.cancelPrint();
    EXPECT_EQ(result().bookpagePrint(), E_FAIL);
    EXPECT_TRUE(result().pRichEdit->bookEditPrintIsCancelled());
    EXPECT_EQ(printed.all().size(), 1u);

    // The next run that fits the view prints as the view shows it.
    toPage("Query");
    window().click(kReset);
    execute("select name from state where stateID = 30002;");
    EXPECT_EQ(richText().find("Output cut"), std::string::npos);
    dialogs.choosePrint();
    EXPECT_EQ(result().bookpagePrint(), S_OK);
    EXPECT_TRUE(desk.boxes().empty());
    ASSERT_EQ(printed.all().size(), 2u);
}

// A result far larger than the view holds only the rows the view can show:
// the view's columns are as wide as those rows need, a longer name in a row
// past the cut widens no column there; the totals count every row; and the
// run keeps the whole result's widths, so the print lays that long name out
// in a column as wide as it.
TEST_F(Console, ACutResultShowsItsRowsAtTheirWidthsAndTotalsAndPrintsEveryRowAtTheWholeResultsWidths) {
    testsupport::PrintedJobs printed;
    db->exec(
        "insert into state (name, abbrv) with recursive n(i) as (select 1 union all select i + 1 from n where "
        "i < 6000) select 'State number ' || i, 'S' from n");
    const std::string wide = "Last state " + std::string(60, 'W');
    db->exec(("insert into state (name, abbrv) values ('" + wide + "', 'LS')").c_str());
    open();
    result().bookpageSetViewLimit(65536);
    execute("select name, stateID, abbrv from state order by stateID;");
    const std::string text = richText();
    const size_t notice = text.find("Output cut at ");
    ASSERT_NE(notice, std::string::npos);
    EXPECT_EQ(text.find(wide), std::string::npos);
    // The name column as wide as the shown names need ("State number 6000"
    // is 17): the row of Utah is narrower than the long name alone.
    const size_t utah = text.find("Utah");
    ASSERT_NE(utah, std::string::npos);
    const size_t utahEnds = text.find('\r', utah);
    EXPECT_LT(utahEnds - utah, wide.size()) << text.substr(utah, utahEnds - utah);
    // The totals of every row: the sum of the ids, after the notice.
    const LONG sum = db->scalarLong("select sum(stateID) from state");
    const size_t totals = text.find(" Totals ", notice);
    ASSERT_NE(totals, std::string::npos) << text.substr(notice);
    EXPECT_NE(text.find(std::to_string(sum), totals), std::string::npos) << text.substr(totals);
    // The widths the run keeps are the whole result's.
    ASSERT_EQ(engine().MfcSQLMeasuredWidths().size(), 1u);
    EXPECT_EQ(engine().MfcSQLMeasuredWidths()[0].at(0), static_cast<SHORT>(wide.size()));

    dialogs.choosePrint();
    ASSERT_EQ(console->bookPrint(), S_OK);
    ASSERT_EQ(printed.all().size(), 1u);
    // Where the abbreviation column starts in the long name's row and in another's.
    size_t longAt = std::string::npos, otherAt = std::string::npos, rows = 0;
    for (const plat::print::PageText& page : printed.last().texts)
        for (const plat::print::TextRun& run : page.runs) {
            if (run.text.find("State number ") != std::string::npos) ++rows;
            if (run.text.rfind("State number 77 ", 0) == 0) otherAt = run.text.find(" S ") + 1;
            if (run.text.rfind(wide, 0) == 0) longAt = run.text.find("LS", wide.size());
        }
    EXPECT_EQ(rows, 6000u);
    ASSERT_NE(otherAt, std::string::npos);
    EXPECT_EQ(longAt, otherAt) << "the long name in a column as wide as it";
}

// What the session's first query does before its run (the connection its
// reads stream on, made then) does not read the database file again, however
// much its journal holds: a second whole-file check held its Running back
// for seconds on a large district.
TEST_F(Console, TheFirstQueryOfASessionDoesNotReadTheDatabaseFileAgain) {
    db->exec(
        "insert into state (name, abbrv) with recursive n(i) as (select 1 union all select i + 1 from n where "
        "i < 30000) select 'State number ' || i, 'S' from n");
    const long long fileSize = static_cast<long long>(std::filesystem::file_size(db->path()));
    open();
    struct Press {
        const char* name;
        bool allOutput;
    };
    const Press presses[] = {
        {"the session's first query", true},
        {"the same query again", true},
        {"into the list", false},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        toPage("Query");
        window().setChecked(kAllOutput, p.allOutput);
        const long long before = testsupport::bytesRead();
        execute("select name from state where stateID = 1;");
        EXPECT_LT(testsupport::bytesRead() - before, fileSize / 2) << "the database file was read whole";
        EXPECT_EQ(page(), "Result");
    }
}

// A long print keeps the windows answering (a program's 30 ms timer ticks
// through it) without painting them at every ask of the engine: they are
// pumped at most every 100 ms of the clock, so the timer ticks no more often
// there; through the print's pauses, answered every slice, it ticks each 30 ms.
TEST_F(Console, AWholePrintKeepsTheWindowAnsweringAtMostEveryTenthOfASecond) {
    testsupport::PrintedJobs printed;
    db->exec(
        "insert into state (name, abbrv) with recursive n(i) as (select 1 union all select i + 1 from n where "
        "i < 30000) select 'State number ' || i, 'S' from n");
    open();
    execute("select stateID, name, abbrv from state order by stateID;");
    ASSERT_NE(richText().find("Output cut at "), std::string::npos);

    static int ticks = 0;
    ticks = 0;
    SetTimer(frame.m_hWnd, 31, 30, [](HWND, UINT, UINT_PTR, DWORD) { ++ticks; });
    plat::sleeps::clear();
    dialogs.choosePrint();
    const int64_t start = plat::clock::nowMillis();
    plat::clock::setStepPerRead(1);  // time moves on as the print reads the clock
    const LONG hr = result().bookpagePrint();
    plat::clock::setStepPerRead(0);
    int64_t elapsed = plat::clock::nowMillis() - start, paused = 0;
    for (DWORD pause : plat::sleeps::recorded()) paused += pause;
    elapsed -= paused;
    KillTimer(frame.m_hWnd, 31);
    EXPECT_EQ(hr, S_OK);
    ASSERT_EQ(printed.all().size(), 1u);
    EXPECT_TRUE(printed.last().ok);
    ASSERT_GE(elapsed, 10000) << "the print read the clock at each row";
    EXPECT_GE(ticks, 10) << "the window answered during the print";
    EXPECT_LE(ticks, elapsed / 100 + paused / 30 + 2) << elapsed << " ms of the clock, " << paused << " ms paused";
}

// Only typed SQL that only reads is run again for a print, and only when the
// view holds that one run to its end: a cut result of any other run (one the
// user cancelled included) is refused with the view's box, nothing is
// printed and nothing runs a second time.
TEST_F(Console, APrintRunsAgainOnlyARunOfTypedSQLThatReads) {
    testsupport::PrintedJobs printed;
    db->exec(
        "insert into state (name, abbrv) with recursive n(i) as (select 1 union all select i + 1 from n where "
        "i < 30000) select 'State number ' || i, 'S' from n");
    const char* all = "select stateID, name, abbrv from state order by stateID;";
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"a run cancelled after the view cut it",
         [&] {
             // Cancel once the view holds all it can (its text stands still
             // from one tick to the next), while the run counts the rest.
             result().bookpageSetViewLimit(65536);
             static BookPageSQLRslt* shown = nullptr;
             static LONG last = 0;
             shown = &result();
             last = 0;
             SetTimer(nullptr, 41, 30, [](HWND, UINT, UINT_PTR, DWORD) {
                 HWND running = FindWindow(nullptr, "Running");
                 const LONG length = shown->pRichEdit ? shown->pRichEdit->GetRichEditCtrl().GetTextLength() : 0;
                 if (running && IsWindowVisible(running) && length > 32768 && length == last)
                     testsupport::Dialog(running).click(IDCANCEL);
                 last = length;
             });
             plat::clock::setStepPerRead(1);
             execute(all);
             plat::clock::setStepPerRead(0);
             KillTimer(nullptr, 41);
             ASSERT_TRUE(engine().MfcSQLCancelled()) << "the run ended before its Cancel";
         }},
        {"a change before the select",
         [&] { execute((std::string("insert into state (name, abbrv) values ('Nevada', 'NV'); ") + all).c_str()); }},
        {"a view that holds two runs",
         [&] {
             engine().bResultRecreate = FALSE;
             execute("select name from state where name = 'Utah';");
             toPage("Query");
             execute(all);
         }},
        {"a report's run",
         [&] {
             LONG hr = S_OK;
             bookReport writer(console.get(), console->pMfcSQL, &hr);
             engine().MfcSQLSetBookReport(&writer);
             writer.reportReset();
             ASSERT_EQ(writer.reportExecFromSQL(all, nullptr), S_OK);
             engine().MfcSQLSetBookReport(nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        c.run();
        ASSERT_NE(richText().find("Output cut at "), std::string::npos);
        const int nevada = db->count("state", "name = 'Nevada'");
        EXPECT_EQ(result().bookpagePrint(), E_FAIL);
        ASSERT_EQ(desk.boxes().size(), 1u);
        EXPECT_EQ(desk.boxes()[0].caption, "Output cut");
        desk.clearBoxes();
        EXPECT_TRUE(printed.all().empty());
        EXPECT_EQ(db->count("state", "name = 'Nevada'"), nevada);
        frame.pBook = nullptr;
        console.reset();
    }
}

// Without All Output a result longer than the list holds shows its first
// rows, in order at the top, the middle and the end of the list, then the
// notice of the cut; the print runs it again and holds every row in order,
// and a result the list holds whole prints as well.
TEST_F(Console, AListCutsALongResultWithItsNoticeAndPrintsItWhole) {
    testsupport::PrintedJobs printed;
    db->exec(
        "insert into state (name, abbrv) with recursive n(i) as (select 1 union all select i + 1 from n where "
        "i < 30000) select 'State number ' || i, 'S' from n");
    open();
    result().bookpageSetListLimit(1000);
    window().setChecked(kAllOutput, false);
    execute("select stateID, name from state order by stateID;");
    ASSERT_NE(result().pList, nullptr);
    ASSERT_EQ(result().pRichEdit, nullptr);
    // The page makes its views anew at each run (a print runs the statement
    // again): the list is looked up at each use.
    const auto list = [&]() -> CListCtrl& { return result().pList->GetListCtrl(); };
    ASSERT_EQ(list().GetItemCount(), 1001);
    auto name = [&list](int row) {
        std::string text = list().GetItemText(row, 1).str();
        return text.erase(text.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(name(0), "Utah");
    EXPECT_EQ(name(1), "Idaho");
    for (int row : {2, 500, 999}) EXPECT_EQ(name(row), "State number " + std::to_string(row - 1));
    EXPECT_EQ(list().GetItemText(1000, 0).str(), "Output cut at 1000 of 30002 rows: the view holds 1000 rows");
    EXPECT_TRUE(result().pList->bookListIsCut());

    dialogs.choosePrint();
    EXPECT_EQ(console->bookPrint(), S_OK);
    EXPECT_TRUE(desk.boxes().empty());
    ASSERT_EQ(printed.all().size(), 1u);
    EXPECT_TRUE(printed.last().ok);
    expectEveryStatePrintedOnce(printed.last());
    ASSERT_NE(result().pList, nullptr);
    EXPECT_EQ(list().GetItemCount(), 1001) << "the list is left as it was";

    toPage("Query");
    execute("select name from state where stateID < 3 order by name;");
    ASSERT_NE(result().pList, nullptr);
    EXPECT_FALSE(result().pList->bookListIsCut());
    EXPECT_EQ(result().pList->GetListCtrl().GetItemCount(), 2);
    dialogs.choosePrint();
    EXPECT_EQ(console->bookPrint(), S_OK);
    EXPECT_TRUE(desk.boxes().empty());
    ASSERT_EQ(printed.all().size(), 2u);
    std::string text;
    for (const auto& run : printed.last().texts.at(0).runs) text += run.text + "\n";
    EXPECT_NE(text.find("Idaho"), std::string::npos) << text;
    EXPECT_NE(text.find("Utah"), std::string::npos) << text;
}

TEST_F(Console, TheQueryEntryIsSavedAndLoadedAsPlainText) {
    open();
    window().type(kEntry, "select name from state;");
    const std::string path = testsupport::tempDir() + "/query.sql";
    dialogs.chooseFile(path);
    console->bookFileSave();
    EXPECT_EQ(readFile(path), "select name from state;");
    window().click(kReset);
    dialogs.chooseFile(path);
    console->bookFileOpen();
    EXPECT_EQ(window().text(kEntry), "select name from state;");
}

TEST_F(Console, ADatabaseFileIsChosenWithItsFolder) {
    open();
    char path[MAX_PATH] = {};
    char folder[256] = {};
    dialogs.chooseFile(db->path());
    EXPECT_EQ(console->FileGetDB(path, folder), S_OK);
    const std::string chosen = plat::paths::toWindows(db->path());
    EXPECT_EQ(std::string(path), chosen);
    EXPECT_EQ(std::string(folder), chosen.substr(0, chosen.rfind('\\')));
    ASSERT_FALSE(dialogs.files().empty());
    EXPECT_EQ(dialogs.files().back().title, "Select Database Location and Name");
    EXPECT_EQ(dialogs.files().back().filters.at(0).pattern, "*.db");
    dialogs.cancelFile();
    EXPECT_EQ(console->FileGetDBPath(path, folder), E_FAIL);
}

// A read-only desk's console (started -RO1 on the office's login, and on
// PostgreSQL a client workstation's on the reader's login) answers a query
// and prints it as a writing desk's console does, on each database: its
// rows stream from a cursor of the call's read-only transaction, which ends
// once they are read. After each, no session of the database holds a
// transaction or a lock.
TEST_F(Console, AReadOnlyDeskAnswersAndPrintsAQueryAsAWritingDeskDoes) {
    const char* sql = "select name, abbrv from state order by name;";
    for (kdb::Dialect dialect : {kdb::Dialect::SQLite, kdb::Dialect::PostgreSQL}) {
        const bool postgres = dialect == kdb::Dialect::PostgreSQL;
        if (postgres && !testsupport::TestDatabase::postgresAvailable()) continue;
        SCOPED_TRACE(postgres ? "PostgreSQL" : "SQLite");
        const testsupport::TestDatabase base = testsupport::TestDatabase::fresh(dialect);
        std::string values;
        for (int i = 1; i <= 300; ++i) values += (i > 1 ? ", ('S" : "('S") + std::to_string(i) + "', 'XX')";
        base.exec("insert into state (name, abbrv) values " + values);
        struct Desk {
            const char* what;
            std::string connectStr;
            bool readOnly;
        };
        std::vector<Desk> desks = {{"a writing desk", base.connectStr(), false},
                                   {"started read-only", base.connectStr(), true}};
        if (postgres && testsupport::TestDatabase::postgresReaderAvailable())
            desks.push_back({"the reader's login", base.readOnlyConnectStr(), true});
        std::string writingShown, writingPrinted;
        for (const Desk& d : desks) {
            SCOPED_TRACE(d.what);
            frame.pBook = nullptr;
            console.reset();
            plat::db::setReadOnly(d.readOnly);
            setting("ConnectStr", d.connectStr.c_str());
            open();
            execute(sql);
            const std::string shown = richText();
            testsupport::PrintedJobs printed;
            dialogs.choosePrint();
            EXPECT_EQ(console->bookPrint(), S_OK);
            std::string text;
            if (!printed.all().empty())
                for (const auto& page : printed.last().texts)
                    for (const auto& run : page.runs) text += run.text;
            if (writingShown.empty()) {
                writingShown = shown;
                writingPrinted = text;
                EXPECT_NE(shown.find("S299"), std::string::npos) << shown.substr(0, 400);
                EXPECT_NE(text.find("S299"), std::string::npos);
            } else {
                EXPECT_EQ(shown, writingShown);
                EXPECT_EQ(text, writingPrinted);
            }
            if (postgres) {
                EXPECT_EQ(base.rows("select count(*) from pg_stat_activity a where a.datname = current_database() and "
                                    "a.pid <> pg_backend_pid() and a.backend_type = 'client backend' and (a.state <> "
                                    "'idle' or exists (select 1 from "
                                    "pg_locks l where l.pid = a.pid))"),
                          (testsupport::Rows{{"0"}}));
            }
        }
        frame.pBook = nullptr;
        console.reset();
        plat::db::setReadOnly(false);
    }
}
