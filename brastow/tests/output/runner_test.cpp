// A report writer on the query output: its column layout narrows, marks and
// wraps the cells, its hooks are called in the output's order, and the
// report lines carry the rest of long fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brastow/bookreport.h"
#include "outputtest.h"

using namespace outputtest;

namespace {

// A writer as the other libraries derive them: its title hook lays the
// columns out and makes the report lines; it records the calls it gets and
// may write a line of its own in the closing pass.
class TestWriter : public bookReport {
public:
    // Gives the base no book, so the code it hands back is E_UNEXPECTED, although the writer can
    // still work with its output.
    TestWriter(bookMfcSQL* output, LONG* phr) : bookReport(nullptr, output, phr) {}

    // Runs before the first cell of a result. The layout is made anew here, so a test may change
    // the fields below between two runs.
    LONG reportSupplyTitle(STR_BINDING* first, void* hstmt) override {
        calls.push_back("titles");
        // The base goes first: its result is the column count that the layout needs, and a column
        // without a width in the layout keeps the one set by then.
        const LONG columns = bookReport::reportSupplyTitle(first, hstmt);
        std::vector<bookReportLayout> layout = table;
        if (layout.empty()) {
            // Every column in the date style asked for; those given a width
            // narrowed to it, with a dollar sign.
            layout.assign(static_cast<size_t>(std::max<LONG>(columns, 0)), {.shortDates = dateStyle != 0});
            for (size_t c = 0; c < widths.size() && c < layout.size(); ++c)
                if (widths[c] > 0) {
                    // Only a positive width is copied. A width of 0 in a layout hides the column,
                    // whereas a 0 in widths means that the column keeps its own width.
                    layout[c].width = widths[c];
                    layout[c].dollar = true;
                }
        }
        // The old lines go before new ones are made, because the new layout may need another line
        // width; their numbers start from 1 again.
        reportLineDestroy();
        // Three lines, each as wide as all columns with their blanks. Place 10 wide and Users 11
        // wide give 11 + 12 = 23. The width is the result of reportLayOut, so the columns are
        // placed before the lines exist.
        reportLineCreate(3, reportLayOut(layout, columns, currency), TRUE);
        return columns;
    }
    // Notes the cell and leaves the work to the base. The result tells the output whether the
    // writer took the field itself: nonzero means the output writes nothing for it.
    LONG reportOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) override {
        calls.push_back("cell " + std::to_string(*row) + "," + std::to_string(column));
        return bookReport::reportOutput(text, binding, row, column, hstmt);
    }
    // Called once for each column after the last data row, with the row number that follows it.
    LONG reportOutputLast(char*, STR_BINDING* binding, LONG* row, LONG column, void*) override {
        calls.push_back("last " + std::to_string(*row) + "," + std::to_string(column));
        // The last binding has no next one, so the writer's line is written once, after the
        // closing pass has reached its last column.
        if (ownLine && !binding->pNext) {
            // A line of the writer's own, through the output's cell output.
            char text[] = "Grand total";
            STR_BINDING cell{11, text, 11, TRUE, 12, nullptr, 12};
            // Column 0 makes the cell start on a new line. The call goes to the output and not to
            // a hook of this class, and the output does not pass the cell back to reportOutput.
            pMfcSQL->MfcSQLOutput(nullptr, &cell, row, 0, nullptr);
        }
        return S_OK;
    }

    std::vector<bookReportLayout> table;  // the layout as a report gives it; else from the three below
    // One entry for each column from the left; columns past its end keep their own width. Not used
    // when table is filled.
    std::vector<LONG> widths;
    // Any value but 0 asks for short dates in every column. Not used when table is filled.
    LONG dateStyle = 0;
    // Goes to reportLayOut along with a table too; FALSE takes the dollar sign from every column,
    // whatever the layout says.
    BOOL currency = TRUE;
    bool ownLine = false;
    // Grows over all runs of a test, as nothing here empties it.
    std::vector<std::string> calls;
};

// Puts a TestWriter between the query output and a rich recorder. Titles and totals are recorded
// as other kinds of piece, so the Plain pieces are the cells and the wrapped lines below them.
class Runner : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        // The return in the base's SetUp leaves that function alone, so the skip has to be checked
        // again; output would still be null here.
        if (IsSkipped()) return;
        LONG hr = S_OK;
        writer = std::make_unique<TestWriter>(output.get(), &hr);
        EXPECT_EQ(hr, E_UNEXPECTED) << "no console book here; the output is all these tests need";
        output->MfcSQLSetBookReport(writer.get());
        output->MfcSQLSetOutput(&rich);
        output->MfcSQLWantDate(FALSE);
    }
    void TearDown() override {
        // The writer goes while the output it points to still exists.
        writer.reset();
        OutputTest::TearDown();
    }
    RichRecorder rich;
    std::unique_ptr<TestWriter> writer;
};

TEST_P(Runner, ACurrencyColumnOfWidthEightShowsTheAmountWithItsDollarMark) {
    db->exec("insert into WaterOrder (userID, waterOrder) values (9, 1234.5)");
    // $1234.50 has exactly 8 characters, so the amount fills the column with no blank to spare.
    writer->widths = {8};
    output->MfcSQLWantTotals(TRUE);
    ASSERT_EQ(run(*output, "select waterOrder as Amount from WaterOrder where userID = 9;"), S_OK);
    const std::string cells = rich.of(RichRecorder::Plain);
    // A line break before the first cell, the 8 characters, and the blank that parts the columns.
    EXPECT_EQ(cells, "\r\n$1234.50 ");
    EXPECT_EQ(output->doubleTotals[0].lWidth, 8) << "the totals take the report column's width";
    EXPECT_TRUE(output->doubleTotals[0].bSummed) << "the runner marked the number column for totals";
}

TEST_P(Runner, ANarrowNumberWithoutCurrencyIsRightAlignedAndAWideOneIsKeptWhole) {
    db->exec("insert into WaterOrder (userID, waterOrder) values (9, 1234.5)");
    writer->currency = FALSE;
    writer->widths = {8};
    output->MfcSQLWantTotals(TRUE);
    ASSERT_EQ(run(*output, "select waterOrder as Amount from WaterOrder where userID = 9;"), S_OK);
    // 1234.50 has 7 characters, so one blank comes before it in a column of 8.
    EXPECT_EQ(rich.of(RichRecorder::Plain), "\r\n 1234.50 ");
    // The recorder gathers pieces over several runs, so the first run's cell has to go before the
    // second is compared.
    rich.outputClear();
    writer->widths = {5};
    ASSERT_EQ(run(*output, "select waterOrder as Amount from WaterOrder where userID = 9;"), S_OK);
    // Only the first 5 of the 7 characters are shown, and as field wrapping is not on, the other
    // two do not appear on a line below.
    EXPECT_EQ(rich.of(RichRecorder::Plain), "\r\n1234. ") << "the rich text is cut to the column";
}

TEST_P(Runner, ALongTextFieldWrapsOntoReportLinesBelowItsRowAtItsBlanks) {
    // Place 10 wide at 0 and Users 11 wide at 11 (lines 23 wide), or Place
    // hidden; field wrapping on.
    struct Case {
        const char* place;
        std::vector<bookReportLayout> layout;
        // Traced for the first case: the first 10 characters are "Meter M1 N" and their last blank
        // is at 8, so the row shows "Meter M1". "North Late" then breaks after "North", and
        // "Lateral" is left. Lines below the row are padded to the full 23 characters.
        std::string expected;
    } cases[] = {
        // Breaks at the last blank that fits, or at one just past the width.
        {"Meter M1 North Lateral",
         {{.width = 10}, {}},
         "\r\n" + left("Meter M1", 10) + " " + right("9", 11) + " \r\n" + left("North", 23) + "\r\n" +
             left("Lateral", 23)},
        {"Upper west gate and the long ditch",
         {{.width = 10}, {}},
         "\r\nUpper west " + right("9", 11) + " \r\n" + left("gate and", 23) + "\r\n" + left("the long", 23) + "\r\n" +
             left("ditch", 23)},
        // A word longer than the column is cut at its width.
        {"Northwestlateral gate",
         {{.width = 10}, {}},
         "\r\nNorthwestl " + right("9", 11) + " \r\n" + left("ateral", 23) + "\r\n" + left("gate", 23)},
        // Broken at blanks the rest would need more than the writer's three
        // lines: it is cut at the width, and nothing is lost.
        {"Gate North ab cdefghijk lmnopqrst uvwxyz",
         {{.width = 10}, {}},
         "\r\nGate North " + right("9", 11) + " \r\n" + left("ab cdefghi", 23) + "\r\n" + left("jk lmnopqr", 23) +
             "\r\n" + left("st uvwxyz", 23)},
        // A hidden column shows nothing and wraps nothing.
        {"Class A Primary", {{.width = 0}, {}}, "\r\n " + right("9", 11) + " "},
    };
    // Without this switch the text would be cut at the column and nothing would follow below the
    // row.
    output->MfcSQLWantFieldWrapping(TRUE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        // Each case uses user 9, so the row of the case before must go or the select would return
        // both.
        db->exec("delete from WaterOrder where userID = 9");
        // The place goes into the statement as it stands, so a case's text must not hold a single
        // quote.
        db->exec(std::string("insert into WaterOrder (userID, ActionCD) values (9, '") + c.place + "')");
        // Takes effect at the next title pass, which also makes the report lines afresh for this
        // case's width.
        writer->table = c.layout;
        rich.outputClear();
        ASSERT_EQ(run(*output, "select ActionCD as Place, userID as Users from WaterOrder where userID = 9;"), S_OK);
        EXPECT_EQ(rich.of(RichRecorder::Plain), c.expected);
    }
}

TEST_P(Runner, WithoutFieldWrappingTheTextIsCutAndNothingFollows) {
    db->exec("insert into WaterOrder (userID, ActionCD) values (9, 'Upper west gate')");
    // The 0 leaves Users at its own 11 characters, while Place is cut from 15 characters to 10.
    writer->widths = {10, 0};
    ASSERT_EQ(run(*output, "select ActionCD as Place, userID as Users from WaterOrder where userID = 9;"), S_OK);
    EXPECT_EQ(rich.of(RichRecorder::Plain), "\r\nUpper west " + right("9", 11) + " ");
}

TEST_P(Runner, DatesFollowTheColumnsDateStyle) {
    for (LONG style : {0, 1}) {
        rich.outputClear();
        writer->dateStyle = style;
        ASSERT_EQ(run(*output, "select strt_dt as Started from WaterOrder where userID = 5;"), S_OK);
        // No width was given, so the date stands left-aligned in the column's own 19 characters in
        // both styles.
        EXPECT_EQ(rich.of(RichRecorder::Plain), "\r\n" + left(style ? "04/01/06" : "April 01,2006", 19) + " ");
    }
}

TEST_P(Runner, HooksComeInTheOutputsOrderAndTheWritersOwnLineInTheClosingPassIsWrittenDirectly) {
    MfcSQLTextSink edit;
    // Takes the fixture's recorder off again. The cast is needed because a bare nullptr would not
    // say which kind of output is meant.
    output->MfcSQLSetOutput(static_cast<MfcSQLRichOutput*>(nullptr));
    output->MfcSQLSetOutput(&edit);
    output->MfcSQLWantTotals(TRUE);
    writer->ownLine = true;
    LONG rows = 0;
    ASSERT_EQ(run(*output,
                  "select userID as Users, waterOrder as Amount from WaterOrder where userID = 5 or userID = 7 "
                  "order by waterorderID;",
                  &rows),
              S_OK);
    // The closing pass comes with row 2, one past the data rows 0 and 1.
    EXPECT_EQ(writer->calls, (std::vector<std::string>{"titles", "cell 0,0", "cell 0,1", "cell 1,0", "cell 1,1",
                                                       "last 2,0", "last 2,1"}))
        << "the writer's own line in the closing pass does not come back to it";
    const std::string text = edit.text().str();
    const size_t own = text.find("\r\n" + left("Grand total", 11) + " ");
    const size_t totals = text.find(" Totals ");
    // Both positions must exist before they are compared: npos is the largest size_t, so a missing
    // totals block would otherwise pass as standing after the writer's line.
    ASSERT_NE(own, std::string::npos);
    ASSERT_NE(totals, std::string::npos);
    EXPECT_LT(text.find(right("34.25", 24)), own);
    EXPECT_LT(own, totals) << "rows, then the writer's line, then the totals";
    // The writer's own line is not in this count.
    EXPECT_EQ(rows, 4) << "two rows, the closing line, the totals";
}

TEST_P(Runner, AWriterThatTakesAFieldLeavesItUnwritten) {
    struct Taker : TestWriter {
        using TestWriter::TestWriter;
        // Takes column 1 and leaves column 0 to the output. The base is not called, so neither
        // layout nor wrapping touches the cells.
        LONG reportOutput(char*, STR_BINDING*, LONG*, LONG column, void*) override { return column == 1; }
    };
    LONG hr = S_OK;
    Taker taker(output.get(), &hr);
    output->MfcSQLSetBookReport(&taker);
    ASSERT_EQ(run(*output, "select userID as Users, ActionCD as Place from WaterOrder where userID = 5;"), S_OK);
    // Nothing stands for the taken field, not even blanks in its place.
    EXPECT_EQ(rich.of(RichRecorder::Plain), "\r\n" + right("5", 11) + " ");
    // The taker is a local of this test, so the output must not go on pointing to it after the
    // end.
    output->MfcSQLSetBookReport(writer.get());
}

TEST_P(Runner, ResultsOfMoreThanFiftyColumnsAreWrittenWholeWithoutTouchingTheTables) {
    std::string sql = "select ";
    // Builds "userID as u0, userID as u1" and so on up to u54, with a comma before each column but
    // the first.
    for (int c = 0; c < 55; ++c) sql += std::string(c ? ", " : "") + "userID as u" + std::to_string(c);
    sql += " from WaterOrder where userID = 5;";
    // Asks for 3 characters in all 55 columns, so that the last one, still 11 wide below, shows
    // that the layout did not reach it.
    writer->widths = std::vector<LONG>(55, 3);
    output->MfcSQLWantTotals(TRUE);
    ASSERT_EQ(run(*output, sql.c_str()), S_OK);
    const std::string cells = rich.of(RichRecorder::Plain);
    EXPECT_EQ(cells.substr(cells.size() - 12), right("5", 11) + " ") << "the 55th column, in its own width";
    // Index 49 is the fiftieth column. It is still summed, and the one row selected gives 5.
    EXPECT_EQ(output->longTotals[49].lTotal, 5);
}

TEST_P(Runner, AReportLaidOutFromATableShowsItsColumnsAndTotalsAsTheTableSays) {
    writer->table = {
        {.width = 12, .decimals = 3, .dollar = true},
        {.width = 10, .shortDates = true},
        {.blankTotal = true},
    };
    // The layout decides what a total looks like, but the block itself still has to be asked for.
    output->MfcSQLWantTotals(TRUE);
    ASSERT_EQ(run(*output,
                  "select waterOrder as Amount, strt_dt as Started, userID as Users from WaterOrder "
                  "where userID = 5 or userID = 7 order by waterorderID;"),
              S_OK);
    // $1000.250 has 9 characters and $34.250 has 7, so 3 and 5 blanks fill the width of 12, with
    // the sign next to the digits. The second order has no date and leaves its 10 characters
    // blank.
    EXPECT_EQ(rich.of(RichRecorder::Plain), "\r\n   $1000.250 " + right("04/01/06", 10) + " " + right("5", 11) + " " +
                                                "\r\n     $34.250 " + blanks(10) + " " + right("7", 11) + " ");
    const std::string totals = rich.of(RichRecorder::TotalsEnd);
    // 1000.25 + 34.25 with the column's three decimals. In the totals the sign stands before the
    // padded number, not next to its digits.
    EXPECT_NE(totals.find("$" + right("1034.500", 12)), std::string::npos) << totals;
    // 5 + 7 would give 12, and no other part of the block holds these two digits in a row.
    EXPECT_EQ(totals.find("12"), std::string::npos) << "the users' total is left blank:\n" << totals;
}

// ---------------------------------------------------------------- the runner's own parts

TEST(ReportRunner, ALayoutTableSetsTheColumnsItCoversAndPlacesEveryColumn) {
    LONG hr = S_OK;
    bookMfcSQL output(&hr);
    bookReport runner(nullptr, &output, &hr);
    // The output's totals as a result starts them, and five columns as the
    // title pass leaves them.
    output.MfcSQLTotalsClear();
    // Every column starts with the same values, so one that the layout does not reach can be
    // recognised by its 20 and 2.
    for (_bookReportColumn& c : runner.reportColumns) {
        c.lWidth = c.lFirstWidth = 20;
        c.lDecimalPlaces = 2;
    }
    // Six entries for a result of five columns. An entry that gives no width leaves the column at
    // 20, while a width of 0 hides it.
    const bookReportLayout table[] = {
        {.title = "User", .width = 0, .summed = false},
        {.width = 10, .narrowest = 8, .summed = true, .decimals = 4, .dollar = true},
        {.narrowest = 12},
        {.width = 9, .narrowest = 15, .blankTotal = true, .shortDates = true},
        {},
        {.width = 7},  // past the result
    };
    // Widths 0, 10, 20, 9, 20, each with its blank.
    EXPECT_EQ(runner.reportLayOut(table, 5, TRUE), 64);

    struct Expected {
        LONG wrap, width, narrowest, total, dateStyle, places, currency, start;
        const char* title;
    };
    // Each start is the one before plus that column's width and blank: 0, 0 + 1 = 1, 1 + 11 = 12,
    // 12 + 21 = 33, 33 + 10 = 43. Column 3 asks for a narrowest width of 15 but is 9 wide, so it
    // gets 9. Column 5 keeps its starting values, and its bWrap stays 0.
    const Expected expected[] = {
        {1, 0, 0, 0, 0, 2, 0, 0, "User"},   {1, 10, 8, 1, 0, 4, 1, 1, nullptr},   {1, 20, 12, 0, 0, 2, 0, 12, nullptr},
        {1, 9, 9, 0, 1, 2, 0, 33, nullptr}, {1, 20, 20, 0, 0, 2, 0, 43, nullptr}, {0, 20, 20, 0, 0, 2, 0, 0, nullptr},
    };
    // Goes one past the result on purpose, to see that the sixth entry changed nothing.
    for (LONG c = 0; c < 6; ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        const _bookReportColumn& got = runner.reportColumns[c];
        const Expected& want = expected[c];
        EXPECT_EQ(got.bWrap, want.wrap);
        EXPECT_EQ(got.lWidth, want.width);
        EXPECT_EQ(got.lFirstWidth, want.narrowest) << "never wider than the column";
        EXPECT_EQ(got.bTotal, want.total);
        EXPECT_EQ(got.lDateStyle, want.dateStyle);
        EXPECT_EQ(got.lDecimalPlaces, want.places);
        EXPECT_EQ(got.bCurrency, want.currency);
        EXPECT_EQ(got.lStart, want.start);
        EXPECT_STREQ(got.pszTitle, want.title);
    }
    EXPECT_EQ(output.doubleTotals[1].lDecimalPlaces, 4) << "the column's total takes its places";
    EXPECT_EQ(output.doubleTotals[0].lDecimalPlaces, 2);
    // The mark is set for whole-number and decimal totals alike, so the total stays blank
    // whichever kind the column holds.
    EXPECT_TRUE(output.longTotals[3].bNoTotal && output.doubleTotals[3].bNoTotal);
    EXPECT_FALSE(output.longTotals[1].bNoTotal);

    // The same table again: the FALSE must also take back the dollar mark that the first call set.
    runner.reportLayOut(table, 5, FALSE);
    EXPECT_EQ(runner.reportColumns[1].bCurrency, 0) << "a report without dollar signs";
}

TEST(ReportRunner, ColumnRestGoesOntoTheLinesAtTheColumnsStart) {
    LONG hr = S_OK;
    bookMfcSQL output(&hr);
    bookReport runner(nullptr, &output, &hr);
    runner.reportLineCreate(3, 30, TRUE);
    char rest[] = "abcdefghijklmnopqrstuvwxy   ";  // 25 characters and blanks
    _bookReportColumn& c = runner.reportColumns[2];
    c.lWidth = 10;
    c.lStart = 5;
    c.pszRest = rest;
    // 28 characters without the closing null: 25 letters and 3 blanks. In pieces of 10 they take
    // 10, 10 and 8, which fits the three lines.
    c.lRestLength = static_cast<LONG>(sizeof rest - 1);
    EXPECT_EQ(runner.reportColumnInsert(2), S_OK);
    std::vector<std::string> lines;
    for (_bookReportLine* l = runner.pReportLines; l; l = l->pNext) {
        lines.push_back(l->pszText);
        EXPECT_TRUE(l->bUsed);
    }
    // Each piece starts at position 5 of its line, and the line stays filled with blanks to 30.
    EXPECT_EQ(lines, (std::vector<std::string>{left("     abcdefghij", 30), left("     klmnopqrst", 30),
                                               left("     uvwxy", 30)}));
    // The rest is used up by the insert, so a second insert without a new one fails.
    EXPECT_EQ(c.pszRest, nullptr);
    EXPECT_EQ(runner.reportColumnInsert(2), E_FAIL) << "no rest left";

    // A column placed past the lines' end writes nothing past them.
    c.lStart = 28;
    c.pszRest = rest;
    c.lRestLength = 25;
    EXPECT_EQ(runner.reportColumnInsert(2), S_OK);
    // A length of exactly 30 shows that the closing null is still in its place.
    EXPECT_EQ(std::string(runner.pReportLines->pszText).size(), 30u);
}

TEST(ReportRunner, ClearingBlanksTheLinesARestWroteAndMarksThemUnused) {
    LONG hr = S_OK;
    bookMfcSQL output(&hr);
    bookReport runner(nullptr, &output, &hr);
    runner.reportLineCreate(4, 20, TRUE);
    char rest[] = "abcdefghijklmnopqrstuvwxy";
    _bookReportColumn& c = runner.reportColumns[1];
    c.lWidth = 10;
    c.lStart = 2;
    // Rest and length are set on each call, because an insert takes the rest away from the column.
    const auto insert = [&](LONG length) {
        c.pszRest = rest;
        c.lRestLength = length;
        EXPECT_EQ(runner.reportColumnInsert(1), S_OK);
    };
    const auto used = [&] {
        std::vector<bool> out;
        for (_bookReportLine* l = runner.pReportLines; l; l = l->pNext) out.push_back(l->bUsed != FALSE);
        return out;
    };
    insert(25);  // three lines
    // 25 characters in pieces of 10 need three lines, so the fourth is not marked as used.
    EXPECT_EQ(used(), (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(runner.reportLineClear(), S_OK);
    EXPECT_EQ(used(), (std::vector<bool>{false, false, false, false}));
    // Looks at the text as well as the flag: letters left on a line would show up under a later
    // row.
    for (_bookReportLine* l = runner.pReportLines; l; l = l->pNext)
        EXPECT_TRUE(bookReport::reportLineIsClear(l)) << "line " << l->lNumber;

    // The next row's shorter rest: its one line, and nothing of the last row's.
    insert(4);
    EXPECT_EQ(used(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(std::string(runner.pReportLines->pszText), left("  abcd", 20));
    EXPECT_TRUE(bookReport::reportLineIsClear(runner.pReportLines->pNext));
}

TEST(ReportRunner, LinesAreNumberedFromOneAgainAfterTheyAreDestroyed) {
    LONG hr = S_OK;
    bookMfcSQL output(&hr);
    bookReport runner(nullptr, &output, &hr);
    // There are no lines yet, and clearing none is reported as a failure.
    EXPECT_EQ(runner.reportLineClear(), E_FAIL);
    runner.reportLineCreate(2, 5, TRUE);
    runner.reportLineCreate(3, 5, TRUE);
    // The second call leaves three lines in all, not 2 + 3.
    EXPECT_EQ(runner.lReportLinesMade, 3);
    // No line at all counts as clear, and so does a line that was just made.
    EXPECT_TRUE(bookReport::reportLineIsClear(nullptr));
    EXPECT_TRUE(bookReport::reportLineIsClear(runner.pReportLines));
    runner.reportLineDestroy();
    runner.reportLineCreate(1, 5, TRUE);
    EXPECT_EQ(runner.pReportLines->lNumber, 1);
}

TEST(ReportRunner, SettingsAndReset) {
    LONG hr = S_OK;
    bookMfcSQL output(&hr);
    // Reset so that the check below sees what the runner's constructor does and not what the
    // output's left behind.
    hr = S_OK;
    // Any book will do: the runner only keeps it.
    bookReport runner(reinterpret_cast<BookSQL*>(&output), &output, &hr);
    EXPECT_EQ(hr, S_OK) << "with a book and an output the code is left alone";
    EXPECT_EQ(runner.lReportID, -1);
    runner.reportSetFieldWrapping(TRUE);
    EXPECT_TRUE(output.bWantFieldWrapping);
    // The length counts the 9 characters of the text without the closing null.
    EXPECT_EQ(runner.reportSetExecStr("select 1;", 9), S_OK);
    EXPECT_STREQ(runner.pszExecStr, "select 1;");
    // Setting no text is answered with an error code, yet it still drops the text held before.
    EXPECT_EQ(runner.reportSetExecStr(nullptr, 0), E_UNEXPECTED);
    EXPECT_EQ(runner.pszExecStr, nullptr);
    runner.reportSetFile("\\Reports\\A.sql");
    EXPECT_STREQ(runner.szReportFile, "\\Reports\\A.sql");
    runner.reportSetFile(std::string(300, 'x').c_str());
    EXPECT_STREQ(runner.szReportFile, "") << "a name that does not fit is not cut into another";
    runner.reportColumns[3].lWidth = 9;
    // The name before was refused and left empty, so a new one is set to give the reset something
    // to clear.
    runner.reportSetFile("A.sql");
    runner.reportReset();
    EXPECT_EQ(runner.reportColumns[3].lWidth, 0);
    EXPECT_STREQ(runner.szReportFile, "");
    // Attached first, so that the check after Destroy shows that the runner takes itself off the
    // output.
    output.MfcSQLSetBookReport(&runner);
    runner.Destroy();
    EXPECT_EQ(output.MfcSQLGetBookReport(), nullptr);
}

TEST(ReportRunner, DateTextsForWriters) {
    LONG hr = S_OK;
    bookMfcSQL output(&hr);
    bookReport runner(nullptr, &output, &hr);
    CString date("kept"), shortDate("kept");
    runner.reportFormatDate("2006-04-01 00:00:00", &date);
    runner.reportFormatDateShort("2006-04-01 00:00:00", &shortDate);
    EXPECT_EQ(date.str(), "April 01,2006");
    // The writers' short form has the full year, unlike the output's MfcSQLFormatDateShort, which
    // gives 04/01/06.
    EXPECT_EQ(shortDate.str(), "04/01/2006");
    runner.reportFormatDate("2006-12-31", &date);
    // The date still holds the text of the first call, so a text without a time part neither
    // changes nor empties it.
    EXPECT_EQ(date.str(), "April 01,2006") << "no time part: left alone";
    runner.reportFormatDate("2006-13-01 00:00:00", &date);
    EXPECT_EQ(date.str(), "?? 01,2006");
}

}  // namespace

// Covers the Runner tests. Those of ReportRunner are plain TESTs that need no database, and run
// once without it.
KESTRANE_ON_EACH_DATABASE(Runner);
