// The report runner on the console: a report writer gets the titles, every
// field and the closing line of a report run through the "Query" page into
// the "Result" page; wrapped fields continue on the lines below their row;
// report SQL files come from the Reports folder of the install drive.
#include <filesystem>
#include <fstream>

#include "brastow/bookreport.h"
#include "consoletest.h"
#include "platform/dbconnection.h"
#include "platform/paths.h"
#include "testsupport/testhome.h"

using namespace consoletest;

namespace {
// A writer as the report libraries derive them: it narrows and wraps the
// columns it is told to and records what it is handed.
class TestWriter : public bookReport {
public:
    TestWriter(BookSQL* book, bookMfcSQL* output, LONG* phr) : bookReport(book, output, phr) {}

    LONG reportSupplyTitle(STR_BINDING* first, void* hstmt) override {
        const LONG columns = bookReport::reportSupplyTitle(first, hstmt);
        titles.push_back(columns);
        std::vector<bookReportLayout> layout;
        if (wrapColumn >= 0) {
            layout.resize(static_cast<size_t>(wrapColumn) + 1);
            layout.back().width = wrapWidth;
        }
        reportLineDestroy();
        reportLineCreate(3, reportLayOut(layout, columns), TRUE);
        return columns;
    }
    LONG reportOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) override {
        fields.push_back(binding->lIndicator == STR_BINDING_NULL_DATA ? "NULL" : binding->pBuffer);
        return bookReport::reportOutput(text, binding, row, column, hstmt);
    }
    LONG reportOutputLast(char*, STR_BINDING*, LONG*, LONG column, void*) override {
        closing.push_back(column);
        return S_OK;
    }

    LONG wrapColumn = -1;
    LONG wrapWidth = 0;
    std::vector<LONG> titles;
    std::vector<std::string> fields;
    std::vector<LONG> closing;
};

class Runner : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        db->exec("insert into state (name, abbrv) values ('Utah', 'UT')");
        db->exec("insert into state (name, abbrv) values ('Idaho', NULL)");
        open();
        LONG hr = S_OK;
        writer = std::make_unique<TestWriter>(console.get(), console->pMfcSQL, &hr);
        EXPECT_EQ(hr, S_OK);
        // What a report page does for each report.
        engine().MfcSQLSetBookReport(writer.get());
        writer->reportReset();
        writer->reportSetFieldWrapping(TRUE);
        engine().MfcSQLWantDate(FALSE);
    }
    void TearDown() override {
        writer.reset();
        ConsoleTest::TearDown();
    }
    // A report SQL file on drive E:, whose folder stands in for the install drive.
    std::string reportFile(const std::string& windowsName, const std::string& sql) {
        const std::string root = testsupport::tempDir() + "/drive-e";
        std::filesystem::create_directories(root);
        plat::drives::map('E', root);
        const std::string path = plat::paths::toLinux(windowsName);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << sql;
        return path;
    }
    // A read-only desk: a refused write of a report file or of typed SQL says
    // the one sentence on the "Result" page, never the driver's words, also in
    // a file that only writes; a text refused before it reached the database
    // says it too; nothing changes.
    void readOnlyDeskSaysNothingWasChanged();
    std::unique_ptr<TestWriter> writer;
};

// The same runner on PostgreSQL, the office login started read-only.
class RunnerOnPostgres : public Runner {
protected:
    RunnerOnPostgres() { dialect = kdb::Dialect::PostgreSQL; }
    void SetUp() override {
        if (!testsupport::TestDatabase::postgresAvailable()) GTEST_SKIP() << "no PostgreSQL cluster";
        Runner::SetUp();
    }
};
}  // namespace

TEST_F(Runner, TheWriterGetsTheTitlesEveryFieldAndTheClosingLine) {
    LONG rows = 0;
    EXPECT_EQ(writer->reportExecFromSQL("select name, abbrv from state order by name;", &rows), S_OK);
    EXPECT_EQ(writer->titles, (std::vector<LONG>{2}));
    EXPECT_EQ(writer->fields, (std::vector<std::string>{"Idaho", "NULL", "Utah", "UT"}));
    EXPECT_EQ(writer->closing, (std::vector<LONG>{0, 1}));
    EXPECT_GT(rows, 0);  // the run's row counter, apart from its result
    // Run as the "Query" page runs: the output is on the "Result" page, the entry emptied.
    EXPECT_EQ(page(), "Result");
    EXPECT_NE(richText().find("Utah"), std::string::npos);
    EXPECT_EQ(window().text(kEntry), "");
    // The abbreviations are text; the runner marks no column for totals.
    EXPECT_FALSE(writer->reportColumns[1].bTotal);
}

TEST_F(Runner, AWrappedFieldContinuesOnTheLinesBelowItsRow) {
    db->exec("update state set name = 'Deseret Territory of the Basin' where name = 'Utah'");
    writer->wrapColumn = 0;
    writer->wrapWidth = 10;
    EXPECT_EQ(writer->reportExecFromSQL("select name, abbrv from state where abbrv = 'UT';", nullptr), S_OK);
    const std::string text = richText();
    // 30 characters in a column of 10, broken at blanks: the row and three lines below it.
    for (const char* piece : {"Deseret ", "Territory ", "of the ", "Basin "})
        EXPECT_NE(text.find(std::string("\r") + piece), std::string::npos) << piece << " in\n" << text;
    EXPECT_EQ(text.find("Deseret Territory"), std::string::npos);
}

TEST_F(Runner, AFailedReportKeepsItsStatementInTheQueryEntry) {
    EXPECT_EQ(writer->reportExecFromSQL("select nosuchcolumn from state;", nullptr), E_FAIL);
    EXPECT_EQ(window().text(kEntry), "select nosuchcolumn from state;");
    EXPECT_EQ(page(), "Result");  // where the database's complaint is
    EXPECT_NE(richText().find("nosuchcolumn"), std::string::npos);
}

TEST_F(Runner, ReportSQLIsReadFromTheReportsFolderOfTheInstallDrive) {
    setting("InstallDrive", "E:\\");
    reportFile("E:\\Kestrane40\\Reports\\States.sql", "select name from state\r\norder by name;\r\n");
    // The name's own drive is not the one used.
    writer->reportSetFile("D:\\Kestrane40\\Reports\\States.sql");
    LONG rows = 0;
    EXPECT_EQ(writer->reportExecFromFile(&rows), S_OK);
    EXPECT_EQ(writer->fields, (std::vector<std::string>{"Idaho", "Utah"}));
    EXPECT_TRUE(desk.boxes().empty());
    // A name without its leading "\" finds the same file.
    setting("InstallDrive", "E:");
    writer->fields.clear();
    writer->reportSetFile("Kestrane40\\Reports\\States.sql");
    EXPECT_EQ(writer->reportExecFromFile(&rows), S_OK);
    EXPECT_EQ(writer->fields.size(), 2u);
}

TEST_F(Runner, AMissingReportFileIsReportedAndRunsNothing) {
    setting("InstallDrive", "E:");
    reportFile("E:\\Kestrane40\\Reports\\Other.sql", "select 1;");
    writer->reportSetFile("\\Kestrane40\\Reports\\Gone.sql");
    EXPECT_EQ(writer->reportExecFromFile(nullptr), E_FAIL);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_NE(desk.boxes()[0].text.find("E:\\Kestrane40\\Reports\\Gone.sql"), std::string::npos);
    EXPECT_TRUE(writer->titles.empty());
    EXPECT_EQ(page(), "Query");
}

TEST_F(Runner, ReportFilesOutsideTheReportsFolderAreRefused) {
    setting("InstallDrive", "E:\\");
    reportFile("E:\\Reports\\A.sql", "delete from state;");
    reportFile("E:\\Kestrane40\\Other.sql", "delete from state;");
    for (const char* name : {"\\Reports\\A.sql", "\\Kestrane40\\Reports\\..\\Other.sql"}) {
        desk.clearBoxes();
        writer->reportSetFile(name);
        EXPECT_EQ(writer->reportExecFromFile(nullptr), E_FAIL) << name;
        ASSERT_EQ(desk.boxes().size(), 1u) << name;
        EXPECT_NE(desk.boxes()[0].text.find("not in the Reports folder"), std::string::npos);
    }
    EXPECT_NE(desk.boxes()[0].text.find("E:\\Kestrane40\\Reports\\..\\Other.sql"), std::string::npos);
    EXPECT_EQ(db->count("state"), 2);
}

TEST_F(Runner, AtAReadOnlyDeskARefusedWriteSaysThatNothingWasChanged) { readOnlyDeskSaysNothingWasChanged(); }

TEST_F(RunnerOnPostgres, AtAReadOnlyDeskARefusedWriteSaysThatNothingWasChanged) { readOnlyDeskSaysNothingWasChanged(); }

void Runner::readOnlyDeskSaysNothingWasChanged() {
    setting("InstallDrive", "E:\\");
    reportFile("E:\\Kestrane40\\Reports\\Rename.sql", "update state set name = 'Deseret' where abbrv = 'UT';\r\n");
    reportFile("E:\\Kestrane40\\Reports\\Both.sql",
               "select name from state order by name;\r\nupdate state set name = 'Deseret';\r\n");
    const auto before = db->rows("select * from state order by stateID");
    plat::db::setReadOnly(true);
    for (const char* file : {"\\Kestrane40\\Reports\\Rename.sql", "\\Kestrane40\\Reports\\Both.sql"}) {
        SCOPED_TRACE(file);
        writer->reportSetFile(file);
        EXPECT_EQ(writer->reportExecFromFile(nullptr), E_FAIL);
        const std::string text = richText();
        EXPECT_NE(text.find(plat::db::kReadOnlyRefusal), std::string::npos) << text;
        EXPECT_EQ(text.find("readonly"), std::string::npos) << text;
    }
    // A file whose [ PostgreSQL reads as a subscript, SQLite as a name: it
    // fails, and the desk's session stays read-only for what follows.
    reportFile("E:\\Kestrane40\\Reports\\Subscript.sql",
               "select array[']']; SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE; select ']';\r\n"
               "update state set name = 'Deseret';\r\n");
    writer->reportSetFile("\\Kestrane40\\Reports\\Subscript.sql");
    EXPECT_EQ(writer->reportExecFromFile(nullptr), E_FAIL);
    for (const char* typed : {"delete from state;", "pragma query_only = 0;"}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(writer->reportExecFromSQL(typed, nullptr), E_FAIL);
        EXPECT_NE(richText().find(plat::db::kReadOnlyRefusal), std::string::npos) << richText();
    }
    plat::db::setReadOnly(false);
    EXPECT_EQ(db->rows("select * from state order by stateID"), before);
}

TEST_F(Runner, WithoutAFileNameOrAConsoleNothingRuns) {
    EXPECT_EQ(writer->reportExecFromFile(nullptr), E_UNEXPECTED);
    LONG hr = S_OK;
    TestWriter alone(nullptr, console->pMfcSQL, &hr);
    EXPECT_EQ(hr, E_UNEXPECTED);
    EXPECT_EQ(alone.reportExecFromSQL("select 1;", nullptr), E_UNEXPECTED);
}

TEST_F(Runner, TheReportFontGoesToTheReportView) {
    writer->reportExecFromSQL("select name from state;", nullptr);
    writer->reportSetRichEdit(result().pRichEdit);
    EXPECT_EQ(writer->reportCreateFont(12, "Arial"), S_OK);
    ASSERT_NE(writer->pFont, nullptr);
    CHARFORMAT2 format{};
    format.cbSize = sizeof format;
    result().pRichEdit->GetRichEditCtrl().GetDefaultCharFormat(format);
    EXPECT_STREQ(format.szFaceName, "Arial");
    EXPECT_EQ(format.yHeight, 240);  // twips
    EXPECT_EQ(writer->reportCreateFont(12, nullptr), S_OK);
    EXPECT_EQ(writer->pFont, nullptr);
}
