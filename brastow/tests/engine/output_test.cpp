// The engine's own output of titles and cells into the edit, list and
// rich-text outputs, and where diagnostics go.
#include <gtest/gtest.h>

#include <cstdlib>

#include "brastow/mfcsql.h"
#include "brastow/mfcsqllistsink.h"
#include "brastow/mfcsqlreportrunner.h"
#include "brastow/storedrows.h"
#include "brastow/mfcsqltextsink.h"
#include "enginetest.h"
#include "testsupport/testdatabase.h"

using enginetest::blanks;
using enginetest::left;
using enginetest::right;
using enginetest::run;

namespace {

// Runs short scripts through the engine and compares what arrives in a text sink, a list sink and
// a rich-text recorder. A typical test attaches an output with MfcSQLSetOutput, runs a script and
// then reads the sink. The engine holds the edit, list and rich outputs side by side, so an
// attached one stays in play until it is replaced or set to null. Expected texts are padded to the
// column widths with left, right and blanks, because the padding is part of what is checked.
class Output : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so this one has to return by
        // itself before it touches db.
        if (IsSkipped()) return;
        // The two rows put a value and a NULL into the same column, one cell to right-align and
        // one to blank out. The tests expect them back with the IDs 1 and 2.
        db->exec("insert into WaterOrder (waterOrder, strt_dt) values (2.5, '2026-05-01 06:00:00')");
        db->exec("insert into WaterOrder (waterOrder, strt_dt) values (NULL, '2026-05-02 00:00:00')");
    }
    // Widths: long 11, date-time 19, double 24.
    static constexpr const char* kSelect =
        "select waterorderID as Id, strt_dt as Start, waterOrder as Amount from WaterOrder order by waterorderID;";
};

TEST_P(Output, EditOutputShowsTitlesASeparatorLineAndOneLinePerRow) {
    MfcSQLTextSink out;
    engine->MfcSQLSetOutput(&out);
    // A character other than the default '-' shows that the setting reaches the separator line.
    engine->MfcSQLSetTitleSeperatorLineChar('=');
    LONG rows = 0;
    ASSERT_EQ(run(*engine, kSelect, &rows), S_OK);
    EXPECT_EQ(rows, 2);
    // Titles left-aligned; then a line of (11+1 + 19+1 + 24+1) - 2 separators.
    const std::string titles = left("Id", 11) + " " + left("Start", 19) + " " + left("Amount", 24) + " ";
    // 12 + 20 + 25 = 57 characters of titles, less 2, gives 55. The line break comes before the
    // separators, as it does before each row, so the text as a whole ends without one.
    const std::string separator = "\r\n" + std::string(55, '=');
    // Cells: numbers and dates right-aligned, a NULL as blanks, a blank after each.
    const std::string row1 = "\r\n" + right("1", 11) + " " + "2026-05-01 06:00:00" + " " + right("2.5", 24) + " ";
    const std::string row2 = "\r\n" + right("2", 11) + " " + "2026-05-02 00:00:00" + " " + blanks(24) + " ";
    EXPECT_EQ(out.text().str(), titles + separator + row1 + row2);
    // The stored title closes with a line break of its own; in the output that break belongs to
    // the first row instead.
    EXPECT_EQ(out.outputTitle().str(), titles + separator + "\r\n") << "the title line heads printed pages";
}

TEST_P(Output, TextColumnsAreLeftAlignedAndANameStartingWithALineBreakWidensItsTitle) {
    db->exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    MfcSQLTextSink out;
    engine->MfcSQLSetOutput(&out);
    // The quoted alias carries a real line break into the column name.
    ASSERT_EQ(run(*engine, "select abbrv as \"\r\nSt\", stateID from state;"), S_OK);
    // abbrv is VARCHAR(255): its column is 255 wide, the title field 257.
    const std::string titles = left("\r\nSt", 257) + " " + left("stateID", 11) + " ";
    // Title width 258 + 12, less 2 and the leading breaks of the last name (none).
    const std::string separator = "\r\n" + std::string(258 + 12 - 2, '-');
    // The cells still stand under their titles: the 2 extra characters of the title field are the
    // break itself, so on the line after it "St" fills 257 - 2 = 255 places, as "UT" does here.
    const std::string row = "\r\n" + left("UT", 255) + " " + right("1", 11) + " ";
    EXPECT_EQ(out.text().str(), titles + separator + row);
}

// With real widths (the SQL console's engine), a text column is as wide as
// its widest cell in that result, never below its title or 6, not its
// declared 255; numbers and dates keep theirs.
TEST_P(Output, WithRealWidthsTextColumnsAreAsWideAsTheirWidestCell) {
    db->exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    db->exec("insert into state (name, abbrv) values ('North Dakota', NULL)");
    engine->MfcSQLSetRealWidths(TRUE);
    const char* select = "select name, abbrv as St, stateID from state order by stateID;";
    MfcSQLTextSink out;
    engine->MfcSQLSetOutput(&out);
    LONG rows = 0;
    ASSERT_EQ(run(*engine, select, &rows), S_OK);
    EXPECT_EQ(rows, 2);
    // "North Dakota" has 12 letters and sets the first width. "UT" and the title "St" have 2, so
    // the minimum of 6 applies, and the numeric stateID keeps its 11.
    const std::string titles = left("name", 12) + " " + left("St", 6) + " " + left("stateID", 11) + " ";
    // The separator line follows the measured widths: 13 + 7 + 12 = 32, less 2, gives 30.
    const std::string separator = "\r\n" + std::string(13 + 7 + 12 - 2, '-');
    const std::string row1 = "\r\n" + left("Utah", 12) + " " + left("UT", 6) + " " + right("1", 11) + " ";
    const std::string row2 = "\r\n" + left("North Dakota", 12) + " " + blanks(6) + " " + right("2", 11) + " ";
    EXPECT_EQ(out.text().str(), titles + separator + row1 + row2);
    MfcSQLListSink list;
    // The cast picks the overload for the edit output. It has to be detached here, or the next run
    // would write to the text sink as well as to the list.
    engine->MfcSQLSetOutput(static_cast<MfcSQLEditOutput*>(nullptr));
    engine->MfcSQLSetOutput(&list);
    ASSERT_EQ(run(*engine, select), S_OK);
    ASSERT_EQ(list.rowCount(), 2u);
    EXPECT_EQ(list.cells(0), (std::vector<std::string>{left("Utah", 12), left("UT", 6), right("1", 11)}));
    // The column itself takes the measured width, not just the padding of the text in it.
    EXPECT_EQ(list.columns()[0].width, 12);

    // Each result is measured on its own, an empty one by its title.
    MfcSQLTextSink alone;
    engine->MfcSQLSetOutput(static_cast<MfcSQLListOutput*>(nullptr));
    engine->MfcSQLSetOutput(&alone);
    // "Utah" and the title "name" both have 4 letters, so the minimum of 6 decides and 6 + 1 - 2 =
    // 5 separators follow. The 12 measured in the earlier runs has no effect.
    ASSERT_EQ(run(*engine, "select name from state where stateID = 1;"), S_OK);
    EXPECT_EQ(alone.text().str(), left("name", 6) + " \r\n" + std::string(5, '-') + "\r\n" + left("Utah", 6) + " ");
    // No row matches, so the 11 letters of the title set the width: 11 + 1 - 2 = 10 separators.
    ASSERT_EQ(run(*engine, "select name as LongerTitle from state where stateID = 0;"), S_OK);
    EXPECT_EQ(alone.text().str(), "LongerTitle \r\n" + std::string(10, '-'));
}

// A list that takes each cell, as a list view of a window does.
class CellByCellList : public MfcSQLListSink {
public:
    // Answering FALSE declines the rows the engine offers to share, and the engine then hands over
    // each cell instead. The rest of the sink works as inherited.
    BOOL listShareRows(std::shared_ptr<const brastow::StoredRows>, std::vector<MfcSQLCellFit>) override {
        return FALSE;
    }
};

// Reads through cells(), so two lists can be compared with one equality however each of them holds
// its rows.
std::vector<std::vector<std::string>> allCells(const MfcSQLListSink& list) {
    std::vector<std::vector<std::string>> rows;
    for (size_t r = 0; r < list.rowCount(); ++r) rows.push_back(list.cells(r));
    return rows;
}

// With real widths the engine keeps every row; a list in memory shows them
// from there instead of a copy of each cell, and shows what a list taking
// each cell shows, after the engine has let them go and as they are changed.
TEST_P(Output, AListShowingTheEnginesOwnRowsShowsWhatAListOfCopiedCellsShows) {
    db->exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    db->exec("insert into state (name, abbrv) values ('North Dakota', NULL)");
    // 300 letters go past the declared 255, and the empty abbreviation puts an empty text beside
    // the NULL of the row above.
    db->exec("insert into state (name, abbrv) values ('" + std::string(300, 'n') + "', '')");
    engine->MfcSQLSetRealWidths(TRUE);
    const char* select = "select name, abbrv as St, stateID, stateID * 2.5 as Half from state order by stateID;";
    MfcSQLListSink shared;
    CellByCellList copied;
    engine->MfcSQLSetOutput(&copied);
    ASSERT_EQ(run(*engine, select), S_OK);
    // Replaces the first list, so from here on the runs fill only the shared one and the copied
    // one keeps what it has.
    engine->MfcSQLSetOutput(&shared);
    LONG rows = 0;
    ASSERT_EQ(run(*engine, select, &rows), S_OK);
    EXPECT_EQ(rows, 3);
    // Both ways of delivery must really have been taken, or the comparison below would be between
    // two lists filled alike.
    EXPECT_EQ(shared.sharedRowCount(), 3u);
    EXPECT_EQ(copied.sharedRowCount(), 0u);
    ASSERT_EQ(allCells(copied).size(), 3u);
    EXPECT_EQ(allCells(copied)[2][0], std::string(255, 'n')) << "cut to its declared width";
    EXPECT_EQ(allCells(shared), allCells(copied));
    for (size_t r = 0; r < 3; ++r) EXPECT_EQ(shared.data(r), 1);
    EXPECT_EQ(shared.listGetItemText(1, 1).str(), blanks(6)) << "NULL as blanks";

    // The rows stay the list's when the engine runs again or is gone.
    ASSERT_EQ(run(*engine, select), S_OK);
    engine.reset();
    EXPECT_EQ(allCells(shared), allCells(copied));

    // Changes reach the row changed and no other.
    for (MfcSQLListSink* list : {static_cast<MfcSQLListSink*>(&shared), static_cast<MfcSQLListSink*>(&copied)}) {
        // The same edits go to both lists. The order matters for the indexes: rows 1 and 2 are
        // changed first, then the insertion at 1 moves them to 2 and 3, and the insertion at -1
        // lands at the end, as row 4.
        list->listSetItemText(1, 1, "ND");
        list->listSetItemData(2, 7);
        list->listInsertItem(1, "inserted", 0);
        list->listInsertItem(-1, "Totals", 0);
        list->listDeleteColumn(3);
    }
    EXPECT_EQ(allCells(shared), allCells(copied));
    // The row that was at 1. Its name is padded to 255 because the long name set that width, "ND"
    // stays as it was given, without padding, and three cells are left after column 3 is deleted.
    EXPECT_EQ(shared.cells(2), (std::vector<std::string>{left("North Dakota", 255), "ND", right("2", 11)}));
    // The 7 was set on row 2 and has moved with its row.
    EXPECT_EQ(shared.data(3), 7);
    EXPECT_EQ(shared.rowCount(), 5u);
}

TEST_P(Output, EachResultStartsAfreshSoOnlyTheLastOneShows) {
    MfcSQLTextSink out;
    engine->MfcSQLSetOutput(&out);
    // One failing statement makes the whole run E_FAIL, yet the statements after it are still
    // carried out.
    ASSERT_EQ(run(*engine, "select waterorderID as Id from WaterOrder; bad statement; select 1 as One;"), E_FAIL);
    EXPECT_EQ(out.text().str(), left("One", 11) + " \r\n" + std::string(10, '-') + "\r\n" + right("1", 11) + " ")
        << "the title pass of the last result empties the output, diagnostics before it included";
}

TEST_P(Output, ASelectWithoutRowsStillShowsItsTitles) {
    MfcSQLTextSink out;
    engine->MfcSQLSetOutput(&out);
    // Starting from 9 shows that the run writes the zero and does not just leave the variable
    // alone.
    LONG rows = 9;
    ASSERT_EQ(run(*engine, "select name from state;", &rows), S_OK);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(out.text().str(), left("name", 255) + " \r\n" + std::string(254, '-'));
}

TEST_P(Output, ListOutputGetsColumnsAndOneItemPerRowWithItemDataOne) {
    MfcSQLListSink list;
    engine->MfcSQLSetOutput(&list);
    // Set before the run, which makes the columns. The hidden column is still created, with width
    // 0, and still gets its cells, so column indexes do not shift.
    engine->columnSettings[1].bShown = FALSE;
    ASSERT_EQ(run(*engine, kSelect), S_OK);
    ASSERT_EQ(list.columns().size(), 3u);
    EXPECT_EQ(list.columns()[0].title, "Id");
    EXPECT_TRUE(list.columns()[0].rightAligned);
    EXPECT_EQ(list.columns()[0].width, 11) << "the width of 11 letters X";
    EXPECT_EQ(list.columns()[1].width, 0) << "a hidden column";
    ASSERT_EQ(list.rowCount(), 2u);
    EXPECT_EQ(list.data(0), 1);
    EXPECT_EQ(list.data(1), 1);
    EXPECT_EQ(list.cells(0), (std::vector<std::string>{right("1", 11), "2026-05-01 06:00:00", right("2.5", 24)}));
    EXPECT_EQ(list.cells(1).at(2), blanks(24));

    engine->listColAutoWidth();
    EXPECT_EQ(list.columns()[0].width, 11);
    EXPECT_EQ(list.columns()[1].width, 0) << "sizing to contents keeps hidden columns hidden";

    // A second run replaces columns and rows.
    ASSERT_EQ(run(*engine, "select 'a' as Only;"), S_OK);
    ASSERT_EQ(list.columns().size(), 1u);
    EXPECT_EQ(list.rowCount(), 1u);
    EXPECT_EQ(engine->lListColumns, 0) << "counted after the reset, before the new columns";
}

TEST_P(Output, RichOutputMarksEachBlockWithTheRunnersReportIdAndAlignsTitlesByType) {
    enginetest::RichRecorder rich;
    engine->MfcSQLSetOutput(&rich);
    ASSERT_EQ(run(*engine, kSelect), S_OK);
    ASSERT_EQ(rich.blocks_.size(), 1u);
    EXPECT_EQ(rich.blocks_[0].id, -1) << "a plain query";
    // The titles given to the rich output are aligned like the cells below them, here to the
    // right, while the edit output has them on the left.
    EXPECT_EQ(rich.blocks_[0].titles, right("Id", 11) + " " + right("Start", 19) + " " + right("Amount", 24) + " ");
    EXPECT_EQ(rich.text_.substr(0, 2), "\r\n") << "the view writes the titles; the engine only the rows";

    MfcSQLReportRunner runner;
    engine->MfcSQLSetBookReport(&runner);
    // The ID is set after the runner is attached, so the engine has to read it during the run and
    // not at the time of attaching.
    runner.lReportID = 12;
    ASSERT_EQ(run(*engine, "select 1 as N;"), S_OK);
    // Still one block: the new result has taken the place of the previous one.
    ASSERT_EQ(rich.blocks_.size(), 1u);
    EXPECT_EQ(rich.blocks_[0].id, 12);
    EXPECT_EQ(engine->MfcSQLGetTitleString().str(), right("N", 11) + " ");
    engine->MfcSQLSetBookReport(nullptr);
    EXPECT_EQ(runner.lReportID, -1) << "a detached runner has no report";
}

TEST_P(Output, ATitleLineIsBuiltWithoutWritingIt) {
    MfcSQLTextSink out;
    engine->MfcSQLSetOutput(&out);
    char text[] = "12345678";
    // The later binding is declared first so that the earlier one can point to it. Together they
    // form the chain of a two-column row, with display widths 6 and 8.
    STR_BINDING second{8, text, 8, TRUE, 12, nullptr, 9};
    STR_BINDING first{6, text, 8, FALSE, 4, &second, 9};
    char a[] = "Ab", b[] = "Cd";
    // The last argument, 1, starts a new line; the next call passes 0 and adds to it. The
    // separators appear once the column with no binding after it has been added.
    engine->MfcSQLBuildTitle(a, &first, 0, 1);
    // Widths 6 and 8: the title width 16, less 2, separators.
    EXPECT_EQ(engine->MfcSQLBuildTitle(b, &second, 1, 0).str(),
              left("Ab", 6) + " " + left("Cd", 8) + " \r\n" + std::string(14, '-') + "\r\n");
    EXPECT_EQ(engine->MfcSQLBuildTitle(a, &first, 0, 1).str(), left("Ab", 6) + " ") << "reset starts a new line";
    EXPECT_TRUE(out.text().IsEmpty());
}

TEST_P(Output, ACallerMayGiveABindingOfItsOwnABuffer) {
    STR_BINDING made{};
    // A null binding, a size of 0 and a size of 258 are refused, and none of these calls may leave
    // a buffer behind for the valid call that follows.
    EXPECT_EQ(engine->reportAdjustBindingSize(nullptr, 5, 0), E_FAIL);
    EXPECT_EQ(engine->reportAdjustBindingSize(&made, 0, 0), E_FAIL);
    EXPECT_EQ(engine->reportAdjustBindingSize(&made, 258, 0), E_FAIL);
    EXPECT_EQ(engine->reportAdjustBindingSize(&made, 12, 0), S_OK);
    ASSERT_NE(made.pBuffer, nullptr);
    EXPECT_EQ(made.lBufferSize, 258);
    EXPECT_EQ(made.siDisplaySize, 12);
    EXPECT_EQ(made.lIndicator, 12);
    // Asking for 40 succeeds without effect, so S_OK does not mean that the binding has the size
    // asked for.
    EXPECT_EQ(engine->reportAdjustBindingSize(&made, 40, 0), S_OK);
    EXPECT_EQ(made.siDisplaySize, 12) << "a binding with a buffer is left as it is";
    EXPECT_EQ(engine->SQLFreeBindings(nullptr, 1, nullptr), E_UNEXPECTED);
    // The buffer belongs to the caller and is released with free, not with delete.
    std::free(made.pBuffer);
}

TEST_P(Output, TheStoredTitleLineIsWrittenAgainOnRequest) {
    MfcSQLTextSink out;
    engine->MfcSQLSetOutput(&out);
    ASSERT_EQ(run(*engine, "select 1 as N;"), S_OK);
    const std::string before = out.text().str();
    EXPECT_EQ(engine->MfcSQLOutputTitle(0L).str(), left("N", 11) + " \r\n" + std::string(10, '-') + "\r\n");
    // The line is both returned and appended; unlike a new result, this call does not empty the
    // output first.
    EXPECT_EQ(out.text().str(), before + left("N", 11) + " \r\n" + std::string(10, '-') + "\r\n");

    enginetest::RichRecorder rich;
    // No query has run on this engine, so the title it returns can only be the one the rich output
    // holds.
    MfcSQL other;
    other.MfcSQLSetOutput(&rich);
    rich.title_ = "Title";
    EXPECT_EQ(other.MfcSQLOutputTitle(0L).str(), "Title");
    EXPECT_EQ(rich.emphasised_, "\r\nTitle\r\n");
}

TEST_P(Output, DiagnosticsGoToTheEditOutputFirstThenTheRichOneAndNeverToTheList) {
    MfcSQLTextSink edit;
    enginetest::RichRecorder rich;
    MfcSQLListSink list;
    engine->MfcSQLSetOutput(&list);
    // With only a list attached the diagnostic has no place to go, and the result code alone tells
    // of the failure.
    ASSERT_EQ(run(*engine, "bad;"), E_FAIL);
    EXPECT_TRUE(list.rowCount() == 0);

    engine->MfcSQLSetOutput(&rich);
    ASSERT_EQ(run(*engine, "bad;"), E_FAIL);
    EXPECT_EQ(enginetest::diagnosticLines(rich.text_).size(), 1u) << rich.text_;
    EXPECT_EQ(rich.caretAfter_.back(), TRUE) << "the caret stays after the line";

    // Cleared so that the check at the end sees only the third run. The rich output stays attached
    // next to the edit output.
    rich.text_.clear();
    engine->MfcSQLSetOutput(&edit);
    ASSERT_EQ(run(*engine, "bad;"), E_FAIL);
    EXPECT_EQ(enginetest::diagnosticLines(edit.text().str()).size(), 1u) << edit.text().str();
    EXPECT_TRUE(rich.text_.empty()) << "one view at most";
}

TEST_P(Output, WithAListAndATextOutputTheListMovesTheRowAndTheTextSeesNoNewRow) {
    MfcSQLTextSink out;
    MfcSQLListSink list;
    engine->MfcSQLSetOutput(&list);
    engine->MfcSQLSetOutput(&out);
    ASSERT_EQ(run(*engine, "select 1 as A, 2 as B;"), S_OK);
    EXPECT_EQ(list.rowCount(), 1u);
    // No line break stands between the 12 + 12 - 2 = 22 separators and the first cell: the text
    // output puts one there when it starts a row itself, but here the list does the stepping.
    EXPECT_EQ(out.text().str(), left("A", 11) + " " + left("B", 11) + " \r\n" + std::string(22, '-') + right("1", 11) +
                                    " " + right("2", 11) + " ");
}

// TEST_P bodies run only once their suite is instantiated, which happens here for each database.
KESTRANE_ON_EACH_DATABASE(Output);

}  // namespace
