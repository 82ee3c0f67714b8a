// The query output as a report: heading lines, titles, cells, closing line
// and the totals blocks in the edit, rich-text and list outputs.
#include <gtest/gtest.h>

#include "brastow/bookmfcsql.h"
#include "brastow/mfcsqllistsink.h"
#include "outputtest.h"
#include "platform/profile.h"

using namespace outputtest;

namespace {

// Runs short selects over the three orders the fixture inserts, with text, rich-text or list sinks
// attached to one query output, and compares what the sinks hold with layouts built by the helpers
// below. A test attaches its sinks and sets its switches before the run, since the run writes date
// line, letterhead, titles, rows and totals in one pass. The totals stay in the output after a
// run, so some tests read them there or have further blocks written from them. The date
// conversions are tested apart, on an output without a database.
class Report : public OutputTest {};

// The expected texts rely on this order: the rows come back as the fixture inserted them, users 5,
// NULL and 7.
constexpr const char* kSelect =
    "select ActionCD as Place, userID as Users, waterOrder as Amount from WaterOrder order by waterorderID;";

// Place is 255 wide, Users 11, Amount 24.
const std::string kTitles = left("Place", 255) + " " + left("Users", 11) + " " + left("Amount", 24) + " " + "\r\n" +
                            std::string(256 + 12 + 25 - 2, '-');

// The line break stands before the row, so the last row ends in its blank and whatever follows
// must bring its own break. A NULL field is passed as an empty string and shows as blanks over the
// full width.
std::string row(const std::string& place, const std::string& users, const std::string& amount) {
    return "\r\n" + left(place, 255) + " " + right(users, 11) + " " + right(amount, 24) + " ";
}

// The closing block over Users 12 and Amount 1234.5: every column's width
// and a blank, plus one, with the label in the middle of the rule.
std::string totalsBlock(const std::string& label, const std::string& users = "12", char ruleChar = '-') {
    // 256 + 12 + 25 + 1 = 294 characters.
    const size_t width = 256 + 12 + 25 + 1;
    std::string rule(width, ruleChar);
    // The label replaces as many rule characters as it has, so the rule keeps its length: " Totals
    // ", 8 long, starts at 147 - 4 = 143, and " Sub-Totals ", 12 long, at 147 - 6 = 141.
    rule.replace(width / 2 - label.size() / 2, label.size(), label);
    std::string line = blanks(255) + " " + right(users, 11) + " " + right("1234.50", 24);
    // The amount is on the line in every case, so the search finds a character and the + 1 cannot
    // wrap round to 0 and erase the whole line.
    line.erase(line.find_last_not_of(' ') + 1);
    return "\r\n" + rule + "\r\n" + line + "\r\n";
}

TEST_P(Report, EditOutputIsDateLineLetterHeadTitlesRowsAndTotals) {
    LetterHeadSink out;
    out.letterHead = "Brastow Water Co.\r\n";
    output->MfcSQLSetOutput(&out);
    output->MfcSQLWantTotals(TRUE);
    output->MfcSQLWantLetterHead(TRUE);
    LONG rows = 0;
    ASSERT_EQ(run(*output, kSelect, &rows), S_OK);
    // The second order has neither user nor place, so its cells are blank and the users' total is
    // 5 + 7 = 12. The amounts give 1000.25 + 200 + 34.25 = 1234.50.
    const std::string expected = kDateLine + "Brastow Water Co.\r\n" + kTitles + row("North ditch", "5", "1000.25") +
                                 row("", "", "200.00") + row("South", "7", "34.25") + totalsBlock(" Totals ");
    EXPECT_EQ(out.text().str(), expected);
    EXPECT_EQ(rows, 5) << "three rows, the closing line and the totals block";
    // A run uses up both switches, so a caller who wants a date line or letterhead on the next run
    // has to ask again.
    EXPECT_FALSE(output->bWantDate);
    EXPECT_FALSE(output->bWantLetterHead);
}

TEST_P(Report, DecimalPlacesPastWhatADoubleHoldsAreBoundedAndNoRowIsLost) {
    // The setting has to be in the profile before the output is constructed. The fixture's own
    // output already exists by now, which is why this test makes a second one.
    WriteProfileString("brastow40", "DecimalPlaces", "2147483647");
    LONG hr = S_OK;
    bookMfcSQL wide(db->connectStr().c_str(), &hr);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(wide.uDecimalPlaces, 15u);
    MfcSQLTextSink out;
    wide.MfcSQLSetOutput(&out);
    wide.MfcSQLWantTotals(TRUE);
    LONG rows = 0;
    ASSERT_EQ(run(wide, "select waterOrder as Amount from WaterOrder order by waterOrder;", &rows), S_OK);
    const std::string text = out.text().str();
    // Each amount is looked for with its 15 decimals, so a row dropped for being too long would
    // show up here.
    for (const char* amount : {"34.250000000000000", "200.000000000000000", "1000.250000000000000"})
        EXPECT_NE(text.find(amount), std::string::npos) << amount << " in\n" << text;
}

TEST_P(Report, DefaultsShowDriverTextNoTotalsAndHeadingsOnlyBeforeTheFirstResult) {
    MfcSQLTextSink out;
    output->MfcSQLSetOutput(&out);
    LONG rows = 0;
    ASSERT_EQ(
        run(*output, "select waterOrder as Amount from WaterOrder where waterOrder < 100; select 1 as One;", &rows),
        S_OK);
    // The rule is two characters shorter than the title line with its blank: 24 + 1 - 2 = 23
    // dashes here, and 11 + 1 - 2 = 10 for the second result.
    const std::string first = left("Amount", 24) + " \r\n" + std::string(23, '-') + "\r\n" + right("34.25", 24) + " ";
    const std::string second = left("One", 11) + " \r\n" + std::string(10, '-') + "\r\n" + right("1", 11) + " ";
    // The second result's titles follow straight on the blank that ends the first result's row,
    // with no line break between them.
    EXPECT_EQ(out.text().str(), kDateLine + first + second) << "one date line; no reset without a list";
    // Each of the two results has one row, so a count of 2 covers a single result and does not run
    // on over both.
    EXPECT_EQ(rows, 2) << "one row and the closing line";
}

TEST_P(Report, RichOutputMarksDateLineBoldAndTheTotalsAsTheReportsEnd) {
    RichRecorder out;
    out.letterHead = "Brastow Water Co.\r\n";
    output->MfcSQLSetOutput(&out);
    output->MfcSQLWantTotals(TRUE);
    // Asks for the sub-totals block as well as the totals block, to tell the two kinds of piece
    // apart.
    output->bWantSubTotals = TRUE;
    output->MfcSQLWantLetterHead(TRUE);
    output->MfcSQLSetTitleSeperatorLineChar('=');
    ASSERT_EQ(run(*output, kSelect), S_OK);

    // Stops the test here when pieces are missing, because the lines below index the vector
    // directly.
    ASSERT_GE(out.pieces.size(), 3u);
    EXPECT_EQ(out.pieces[0].kind, RichRecorder::BoldStays);
    EXPECT_EQ(out.pieces[0].text, kDateLine);
    EXPECT_EQ(out.pieces[1].kind, RichRecorder::LetterHead);
    // The titles as the view's block: its marker and the names aligned by type.
    const std::string titles = left("Place", 255) + " " + right("Users", 11) + " " + right("Amount", 24) + " ";
    // The recorder builds the marker from the id it is handed, here -1. Unlike the plain text
    // output, no rule of dashes follows the titles, and the number columns' names are
    // right-aligned.
    EXPECT_EQ(out.of(RichRecorder::Emphasised), "[-[-1]-]\r\n" + titles + "\r\n");
    EXPECT_EQ(out.of(RichRecorder::Plain),
              row("North ditch", "5", "1000.25") + row("", "", "200.00") + row("South", "7", "34.25"));
    // After a single result the sub-totals equal the totals, so the two blocks differ in their
    // label and in the end flag that the recorder turns into Totals or TotalsEnd.
    EXPECT_EQ(out.of(RichRecorder::Totals), totalsBlock(" Sub-Totals ", "12", '=')) << "not the report's end";
    // The report's end is where the totals went, whatever the rule is made of.
    EXPECT_EQ(out.of(RichRecorder::TotalsEnd), totalsBlock(" Totals ", "12", '='));
    EXPECT_EQ(out.pieces.back().kind, RichRecorder::TotalsEnd);
    // With the recorder as the one attached output, the query output's own text getter must give
    // back the recorder's text.
    EXPECT_EQ(output->MfcSQLOutputGetText().str(), out.outputText().str());
}

TEST_P(Report, RichLetterHeadTakesTheViewsAlignmentAndFont) {
    struct Case {
        // Without a value the recorder leaves the caller's variable untouched, which is how a view
        // without a chosen alignment behaves.
        std::optional<UINT> chosen;
        LONG weight;
        WORD alignment;
        DWORD bold;
    };
    // The choices 0, 1 and 2 become left, centre and right. No choice gives 0, which is not
    // PFA_LEFT, so it has its own case. Weight 700 gives bold while 600 and 400 do not.
    const Case cases[] = {{std::nullopt, 700, 0, CFE_BOLD},
                          {1u, 600, PFA_CENTER, 0},
                          {2u, 400, PFA_RIGHT, 0},
                          {0u, 700, PFA_LEFT, CFE_BOLD}};
    for (const Case& c : cases) {
        RichRecorder out;
        out.letterHead = "Brastow Water Co.\r\n";
        out.alignmentChosen = c.chosen;
        out.font.lfWeight = c.weight;
        out.font.lfItalic = 1;
        std::strcpy(out.font.lfFaceName, "Arial");
        out.pitch = 12;
        output->MfcSQLSetOutput(&out);
        // Asked for again in each case, because the run before has cleared the switch.
        output->MfcSQLWantLetterHead(TRUE);
        ASSERT_EQ(run(*output, "select 1 as One;"), S_OK);
        EXPECT_EQ(out.of(RichRecorder::LetterHead), "Brastow Water Co.\r\n");
        EXPECT_EQ(out.letterHeadAlignment, c.alignment);
        // A twip is a twentieth of a point: 12 * 20 = 240.
        EXPECT_EQ(out.letterHeadFormat.yHeight, 240) << "12 points in twips";
        EXPECT_EQ(out.letterHeadFormat.dwEffects, c.bold | CFE_ITALIC);
        EXPECT_STREQ(out.letterHeadFormat.szFaceName, "Arial");
    }
}

TEST_P(Report, AnEmptyLetterHeadWritesNothingAtAll) {
    // Both sinks keep their default empty letterhead. They are attached side by side, as setting
    // one kind of output does not remove the other.
    LetterHeadSink edit;
    RichRecorder rich;
    output->MfcSQLSetOutput(&edit);
    output->MfcSQLSetOutput(&rich);
    // Without the date line the titles must be the very first text, so even a stray line break
    // from the letterhead would be noticed.
    output->MfcSQLWantDate(FALSE);
    output->MfcSQLWantLetterHead(TRUE);
    ASSERT_EQ(run(*output, "select 1 as One;"), S_OK);
    EXPECT_EQ(edit.text().Left(3).str(), "One");
    EXPECT_EQ(rich.of(RichRecorder::LetterHead), "");
    EXPECT_EQ(rich.pieces.front().kind, RichRecorder::Emphasised) << "the titles come first";
}

// The where clause drops the order without a date, leaving users 5 and NULL. That makes two data
// rows, a rule row and a totals row.
TEST_P(Report, ListOutputHasDataRowsThenARuleRowAndATotalsRow) {
    MfcSQLListSink list;
    RichRecorder rich;
    output->MfcSQLSetOutput(&list);
    output->MfcSQLSetOutput(&rich);
    output->MfcSQLWantTotals(TRUE);
    LONG rows = 0;
    ASSERT_EQ(run(*output,
                  "select userID as Users, strt_dt as Started, waterOrder as Amount from WaterOrder "
                  "where strt_dt is not null order by waterorderID;",
                  &rows),
              S_OK);
    EXPECT_EQ(rows, 3) << "two rows and the closing line; the list's blocks do not count";
    ASSERT_EQ(list.rowCount(), 4u);
    // The list marks a data row with 1. The rule and totals rows carry 0, which tells them from
    // the query's own rows.
    for (size_t r = 0; r < 2; ++r) EXPECT_EQ(list.data(r), 1) << r;
    EXPECT_EQ(list.cells(0), (std::vector<std::string>{right("5", 11), "04/01/06", "1000.25"}))
        << "the first cell keeps its blanks, the others are trimmed";
    EXPECT_EQ(list.data(2), 0);
    EXPECT_EQ(list.data(3), 0);
    // The date column records no width and repeats the one before it.
    EXPECT_EQ(list.cells(2),
              (std::vector<std::string>{std::string(11, '-'), std::string(11, '-'), std::string(24, '-')}));
    // Totals are 5 for the users, as the NULL adds nothing, and 1000.25 + 200 = 1200.25. Unlike
    // the data cells, the amount keeps its leading blanks here.
    EXPECT_EQ(list.cells(3), (std::vector<std::string>{right("5", 11), "", right("1200.25", 24)}));
    // The list moved the row first: the rich output got no line breaks, and no date line survived the titles.
    EXPECT_EQ(rich.of(RichRecorder::Plain).find("\r\n"), std::string::npos);
    EXPECT_EQ(rich.of(RichRecorder::BoldStays), "");
    EXPECT_EQ(rich.of(RichRecorder::TotalsEnd), "") << "with a list the block goes to the list only";
}

TEST_P(Report, AColumnWithItsTotalSettingClearGetsNoTotalInTheList) {
    MfcSQLListSink list;
    output->MfcSQLSetOutput(&list);
    output->MfcSQLWantTotals(TRUE);
    output->columnSettings[1].bTotal = FALSE;
    ASSERT_EQ(run(*output, "select userID as Users, waterOrder as Amount from WaterOrder;"), S_OK);
    // Three data rows are 0 to 2 and the rule row is 3, so the totals row is 4. It ends after the
    // users' cell, with no empty cell for Amount.
    EXPECT_EQ(list.cells(4), (std::vector<std::string>{right("12", 11)}));
}

TEST_P(Report, BlocksOverTotalsAndOverSubTotalsHonourNoTotalDifferently) {
    MfcSQLTextSink out;
    output->MfcSQLSetOutput(&out);
    output->MfcSQLWantTotals(TRUE);
    output->MfcSQLWantDate(FALSE);
    output->bTotalsAtEnd = FALSE;
    ASSERT_EQ(run(*output, kSelect), S_OK);
    // Set after the run, so Users is already summed. The totals block then leaves that cell blank,
    // while the sub-totals block still shows 12.
    output->longTotals[1].bNoTotal = TRUE;
    // Drops the titles and rows, so that the text compared below is the two blocks alone.
    out.outputClear();
    LONG row = 7;
    output->MfcSQLSupplyTotals(&row);
    output->MfcSQLSupplySubTotalsSubTotals(&row);
    EXPECT_EQ(out.text().str(), totalsBlock(" Totals ", "") + totalsBlock(" Sub-Totals "));
    // Each block moves the row counter on by one: 7 + 2 = 9.
    EXPECT_EQ(row, 9);
}

TEST_P(Report, OnlyColumnZeroSummedWritesNoBlock) {
    MfcSQLTextSink out;
    output->MfcSQLSetOutput(&out);
    output->MfcSQLWantTotals(TRUE);
    output->MfcSQLWantDate(FALSE);
    LONG rows = 0;
    ASSERT_EQ(run(*output, "select waterOrder as Amount, ActionCD as Place from WaterOrder;", &rows), S_OK);
    EXPECT_EQ(out.text().Find("Totals"), -1);
    // Three rows and the closing line. The block that is not written is not counted either.
    EXPECT_EQ(rows, 4);
}

TEST_P(Report, IntegerTotalsSkipNullsAndBSkipStopsSumming) {
    MfcSQLTextSink out;
    output->MfcSQLSetOutput(&out);
    output->MfcSQLWantTotals(TRUE);
    output->bTotalsAtEnd = FALSE;
    ASSERT_EQ(run(*output, "select userID as Users from WaterOrder;"), S_OK);
    EXPECT_EQ(output->longTotals[0].lTotal, 12);
    EXPECT_EQ(output->longTotals[0].lSubTotal, 12);
    EXPECT_TRUE(output->longTotals[0].bSummed);

    // Keeps the 12 of the first run. Were the totals cleared, the check after the skipped run
    // could not find it again.
    output->bTotalsClear = FALSE;
    output->longTotals[0].bSkip = TRUE;
    ASSERT_EQ(run(*output, "select userID as Users from WaterOrder;"), S_OK);
    EXPECT_EQ(output->longTotals[0].lTotal, 12);
    output->longTotals[0].bSkip = FALSE;
    ASSERT_EQ(run(*output, "select userID as Users from WaterOrder;"), S_OK);
    // 12 from the first run and 12 from the third; the skipped run in between added nothing.
    EXPECT_EQ(output->longTotals[0].lTotal, 24) << "without clearing, totals go on across results";
}

TEST_P(Report, RowCounterStartsAtRowStart) {
    MfcSQLTextSink out;
    output->MfcSQLSetOutput(&out);
    output->lRowStart = 10;
    LONG rows = 0;
    ASSERT_EQ(run(*output, kSelect, &rows), S_OK);
    // 10 to start from, three rows and the closing line.
    EXPECT_EQ(rows, 14);
}

TEST_P(Report, DateCellsByTotalsAndShortSwitch) {
    struct Case {
        BOOL totals;
        BOOL dateShort;
        std::string shown;
    };
    // The short switch matters when totals are wanted: turned off, the cell then shows the full
    // year and the time. Without totals both settings give the short form.
    const Case cases[] = {{FALSE, TRUE, "04/01/06"},
                          {FALSE, FALSE, "04/01/06"},
                          {TRUE, TRUE, "04/01/06"},
                          {TRUE, FALSE, "04/01/2006 13:05:00"}};
    for (const Case& c : cases) {
        MfcSQLListSink list;
        output->MfcSQLSetOutput(&list);
        output->MfcSQLWantTotals(c.totals);
        output->bDateShort = c.dateShort;
        ASSERT_EQ(run(*output, "select strt_dt as Started from WaterOrder order by waterorderID;"), S_OK);
        EXPECT_EQ(list.cells(0)[0], c.shown) << c.totals << c.dateShort;
    }
}

// A plain TEST, so it runs once and not for each database.
TEST(ReportDates, FormsOfADriversDateTimeText) {
    LONG hr = S_OK;
    bookMfcSQL output(&hr);  // no database: the forms need none
    struct Case {
        const char* text;
        std::string date, shortDate, rawNumeric, rawNamed;
    };
    const Case cases[] = {
        {"2006-04-01 13:05:00", "April 01,2006", "04/01/06", "04/01/2006 13:05:00", "April 01 2006 13:05:00"},
        {"2006-12-25 00:00:00", "December 25,2006", "12/25/06", "12/25/2006 00:00:00", "December 25 2006 00:00:00"},
        {"2006-13-01 00:00:00", "?? 01,2006", "13/01/06", "13/01/2006 00:00:00", "?? 01 2006 00:00:00"},
        {"2009-05-17 ", "May 17,2009", "05/17/09", "05/17/2009", "May 17 2009"},
        {"2006-04-01", "kept", "kept", "kept", "kept"},
    };
    for (const Case& c : cases) {
        // The targets start with a text, so one left alone can be told from one that was emptied.
        CString date("kept"), shortDate("kept"), rawNumeric("kept"), rawNamed("kept");
        output.MfcSQLFormatDate(c.text, &date);
        output.MfcSQLFormatDateShort(c.text, &shortDate);
        output.MfcSQLFormatDateRaw(c.text, &rawNumeric, TRUE);
        output.MfcSQLFormatDateRaw(c.text, &rawNamed, FALSE);
        EXPECT_EQ(date.str(), c.date) << c.text;
        EXPECT_EQ(shortDate.str(), c.shortDate) << c.text;
        EXPECT_EQ(rawNumeric.str(), c.rawNumeric) << c.text;
        EXPECT_EQ(rawNamed.str(), c.rawNamed) << c.text;
    }
}

}  // namespace

// Tests written with TEST_P run only once their suite is instantiated.
KESTRANE_ON_EACH_DATABASE(Report);
