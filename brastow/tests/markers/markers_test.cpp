// Report-id and page-break markers of the report view: how they are written,
// protected, recognised, found and deleted, and the view's tables.
#include <gtest/gtest.h>

#include <string>

#include "reportview.h"

using markerstest::ReportView;

namespace {
const std::string kTitles = "Name      Shares    ";  // 20 characters
// The break is 18 characters in the control: 16 for the marker, then the form feed and the line
// end. The offsets in the page-break test follow from this.
const std::string kBreak = "[-[PAGE-BREAK]-]\f\r";   // as the control holds it
}  // namespace

TEST(ReportMarkers, ABlockIsItsMarkerAndTitlesProtectedAndTextAfterItIsPlain) {
    testsupport::TestDesktop desk;
    ReportView r;
    EXPECT_EQ(r.view.ReportIDCreate(7), "[-[7]-]");
    EXPECT_EQ(r.view.ReportIDCreate(-1), "[-[-1]-]");

    EXPECT_EQ(r.view.ReportIDInsert(12, kTitles.c_str()), "[-[12]-]");
    // The control holds each line end as a single \r, while the record keeps the titles with a
    // leading \r\n. The two are therefore compared in different forms, and every offset below
    // counts \r once.
    EXPECT_EQ(r.text(), "[-[12]-]\r" + kTitles + "\r");
    const _ReportID* record = r.view.ReportIDSupplyTitlesStruct(12);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->titles, ("\r\n" + kTitles).c_str());
    EXPECT_EQ(record->start, 0);
    EXPECT_EQ(record->end, 29);  // 8 for the marker, 1 for its line end, 20 for the titles
    EXPECT_EQ(r.view.bookEditGetReportID(), 12);
    EXPECT_EQ(r.view.outputTitle(), ("\r\n" + kTitles).c_str());

    EXPECT_EQ(r.effectsAt(0), DWORD(CFE_BOLD | CFE_ITALIC | CFE_PROTECTED));
    EXPECT_EQ(r.effectsAt(10), DWORD(CFE_BOLD | CFE_UNDERLINE | CFE_PROTECTED));
    // The marker takes 0 to 7, its line end 8 and the titles 9 to 28, so offset 29 is the closing
    // line end. The record's end is exclusive and names this first free character.
    EXPECT_EQ(r.effectsAt(29) & CFE_PROTECTED, 0u) << "the closing line end stays free";

    // The user can neither type into nor delete the marker or the titles.
    const std::string before = r.text();
    // The places are a caret in the marker, a selection inside it, a caret in the titles, and the
    // whole text. The last one also covers the free line end at 29, and the edit must still be
    // refused as a whole.
    for (auto [from, to] : {std::pair{3, 3}, std::pair{2, 5}, std::pair{12, 12}, std::pair{0, 30}}) {
        r.edit().SetSel(from, to);
        r.type("xy", desk);
        // Clear has nothing to delete at a bare caret, so an empty range is widened by one
        // character to make the deletion a real attempt.
        r.edit().SetSel(from, to == from ? from + 1 : to);
        r.edit().Clear();
        EXPECT_EQ(r.text(), before) << from << ".." << to;
    }
    // At the end the user's text is plain.
    const long length = r.edit().GetTextLength();
    r.edit().SetSel(length, length);
    r.type("ok", desk);
    EXPECT_EQ(r.text(), before + "ok");
    EXPECT_EQ(r.effectsAt(30), 0u);
}

TEST(ReportMarkers, BlocksWithoutTitlesRepeatedIdsAndLongTitles) {
    testsupport::TestDesktop desk;
    ReportView r;
    r.view.ReportIDInsert(-1, "");
    EXPECT_EQ(r.text(), "[-[-1]-]\r");
    EXPECT_EQ(r.effectsAt(7), DWORD(CFE_BOLD | CFE_ITALIC | CFE_PROTECTED));
    // Without titles there is no second line: the marker fills 0 to 7, and the line end at 8 is
    // already the closing one, so it stays free.
    EXPECT_EQ(r.effectsAt(8) & CFE_PROTECTED, 0u);
    EXPECT_EQ(r.view.ReportIDSupplyTitles(-1), "");

    r.view.ReportIDInsert(4, "first");
    r.view.outputAppend("row\r\n", TRUE);
    r.view.ReportIDInsert(4, "second");
    // An id may be inserted twice. Both records are kept, and the lookup answers with the first,
    // so "second" cannot be reached by id.
    EXPECT_EQ(r.view.ReportIDSupplyTitles(4), "\r\nfirst");
    EXPECT_EQ(r.view.ReportIDSupplyTitles(99), "");
    EXPECT_EQ(r.view.ReportIDSupplyTitlesStruct(99), nullptr);

    const std::string wide(600, 'T');
    r.view.ReportIDInsert(5, wide.c_str());
    // The record keeps at most 511 characters, the leading \r\n included, so 509 of the 600 title
    // characters remain. Only the record is cut, not the text.
    EXPECT_EQ(std::string(r.view.ReportIDSupplyTitles(5).str()), "\r\n" + wide.substr(0, 509));
    EXPECT_NE(r.text().find(wide), std::string::npos) << "the text shows them whole";
    // The records are -1, 4, 4 and 5: the repeated id counts twice.
    EXPECT_EQ(r.view.ReportIDCount(), 4);
    r.view.ReportIDFree();
    EXPECT_EQ(r.view.ReportIDCount(), 0);
    EXPECT_EQ(r.view.ReportIDSupplyTitles(4), "");
}

TEST(ReportMarkers, AMarkerIsRecognisedOnlyWhereItStarts) {
    testsupport::TestDesktop desk;
    ReportView r;
    r.view.outputAppend("x", TRUE);
    r.view.ReportIDInsert(123, "T");
    r.view.ReportIDInsert(123456789, "");
    r.view.outputAppend("[-[abc]-] [-[]-] [-[12", TRUE);
    const std::string text = r.text();

    struct Case {
        std::string at;
        BOOL found;
        LONG id;
    } cases[] = {{"[-[123]-]", TRUE, 123}, {"-[123]-]", FALSE, 0}, {"[-[123456789]-]", TRUE, 123456789},
                 {"[-[abc]-]", FALSE, 0},  {"[-[]-]", FALSE, 0},   {"[-[12", FALSE, 0}};
    for (const Case& c : cases) {
        // The search runs from the back because "[-[12" also begins both valid markers; only its
        // last occurrence is the unfinished one. "-[123]-]" lands one character inside a real
        // marker.
        long at = static_cast<long>(text.rfind(c.at));
        r.edit().SetSel(at, at);
        // The value -7 belongs to no case, so finding it afterwards proves that a failed check
        // leaves the caller's variable untouched.
        LONG id = -7;
        EXPECT_EQ(r.view.IsReportID(&id), c.found) << c.at;
        EXPECT_EQ(id, c.found ? c.id : -7) << c.at;
        long start = 0, end = 0;
        r.edit().GetSel(start, end);
        // The check may not move the caret, whether or not it finds a marker.
        EXPECT_EQ(start, at);
        EXPECT_EQ(end, at);
    }
}

TEST(ReportMarkers, DeletingABlockTakesTheOneAtTheCaret) {
    testsupport::TestDesktop desk;
    ReportView r;
    r.view.ReportIDInsert(-1, "Plain query");
    r.view.outputAppend("one\r\n", TRUE);
    r.view.ReportIDInsert(-1, "Second query");
    r.view.outputAppend("two\r\n", TRUE);
    // Both blocks have the id -1, so only the position tells them apart. Searching from 1 skips
    // the first marker at 0 and finds the second at 25.
    const long second = static_cast<long>(r.text().find("[-[-1]-]", 1));

    r.edit().SetSel(second, second);
    r.view.ReportIDDelete();
    // The marker, its line end and the titles go, but the block's free closing line end stays.
    // That is the second \r after "one".
    EXPECT_EQ(r.text(), "[-[-1]-]\rPlain query\rone\r\rtwo\r");
    EXPECT_FALSE(r.view.bookEditGetProtectedChange());
    long start = 0, end = 0;
    r.edit().GetSel(start, end);
    EXPECT_EQ(start, second);

    // Not at a marker: nothing happens.
    r.edit().SetSel(1, 1);
    r.view.ReportIDDelete();
    EXPECT_EQ(r.text(), "[-[-1]-]\rPlain query\rone\r\rtwo\r");
    r.edit().SetSel(0, 0);
    r.view.ReportIDDelete();
    EXPECT_EQ(r.text(), "\rone\r\rtwo\r");
}

TEST(ReportMarkers, TitlesAreWrittenAgainBehindTheirMarker) {
    testsupport::TestDesktop desk;
    ReportView r;
    r.view.ReportIDInsert(3, "Name");
    r.view.ReportIDApplyFormatTitles(3, TRUE);
    // The titles must stand there once: writing them again replaces the old ones instead of adding
    // a second copy.
    EXPECT_EQ(r.text(), "[-[3]-]\rName\r");
    EXPECT_EQ(r.effectsAt(8), DWORD(CFE_BOLD | CFE_UNDERLINE | CFE_PROTECTED));
    EXPECT_EQ(r.effectsAt(0), DWORD(CFE_BOLD | CFE_ITALIC | CFE_PROTECTED));
}

// The report whose titles head the page after a span.
TEST(ReportMarkers, FindersNameTheReportOfASpanAndStopAtItsClosingTotals) {
    testsupport::TestDesktop desk;
    ReportView r;
    r.view.ReportIDInsert(3, "Three");
    r.view.outputAppend("row 1\r\n", TRUE);
    // The length before an insert at the end is the offset where the new marker will start, here
    // 20: 14 characters for block 3 and 6 for "row 1" with its line end.
    const LONG five = r.edit().GetTextLength();
    r.view.ReportIDInsert(5, "Five");
    r.view.outputAppend("row 2 with --- Totals -- in its text\r\n", TRUE);
    const LONG rows = r.edit().GetTextLength();
    r.edit().SetSel(rows, rows);
    r.view.PageBreakInsert();
    r.view.outputAppend("row 3\r\n", TRUE);
    const LONG subTotals = r.edit().GetTextLength();
    r.view.outputAppendTotals("\r\n==== Sub-Totals ====\r\n   12\r\n", FALSE);
    const LONG totals = r.edit().GetTextLength();
    // The last argument decides whether totals close the report: TRUE here, FALSE for the
    // sub-totals above. The wording does not matter, which is why row 2 carries a look-alike.
    r.view.outputAppendTotals("\r\n====== Totals ======\r\n   12\r\n", TRUE);
    const LONG end = r.edit().GetTextLength();
    ASSERT_EQ(r.view.bookEditGetReportID(), 5);

    LONG position = -1;
    EXPECT_EQ(r.view.ReportIDFind(0, rows, &position), 3);
    EXPECT_EQ(position, 0);
    // The span that gave 3 up to the rows gives -1 once it reaches past the closing totals,
    // although the marker is still in it.
    EXPECT_EQ(r.view.ReportIDFind(0, end, nullptr), -1) << "the totals after its marker";
    EXPECT_EQ(r.view.ReportIDFindLast(0, rows, &position), 5);
    EXPECT_EQ(position, five);
    // A marker in the span's last characters counts too.
    EXPECT_EQ(r.view.ReportIDFindLast(five - 3, five + 8, &position), 5);
    struct Case {
        const char* what;
        LONG start, end, expected;
    } cases[] = {
        {"no marker: the current report", rows, subTotals, 5}, {"a short span", rows, rows + 10, 5},
        {"text that reads like a totals line", five, rows, 5}, {"sub-totals do not end the report", rows, totals, 5},
        {"the closing totals end it", five, end, -1},          {"without a marker too", totals, end, -1},
    };
    // A span without a marker falls back to the current report, 5. The span from totals to end has
    // no marker either, but the closing totals inside it take precedence and give -1.
    for (const Case& c : cases) EXPECT_EQ(r.view.ReportIDFindLast(c.start, c.end, nullptr), c.expected) << c.what;

    // Totals of an earlier text no longer there end nothing.
    r.view.outputClear();
    r.view.ReportIDInsert(8, "Eight");
    // The filler makes the new text longer than the old one, so the offset where the old totals
    // stood lies inside the searched span again. A position left over from the cleared text would
    // give -1 here.
    r.view.outputAppend(std::string(end, 'x').c_str(), TRUE);
    EXPECT_EQ(r.view.ReportIDFindLast(0, -1, nullptr), 8);
}

TEST(PageBreaks, AMarkerIsWrittenProtectedCountedFoundAndDeleted) {
    testsupport::TestDesktop desk;
    ReportView r;
    r.view.outputAppend("one\r\n", TRUE);
    r.view.PageBreakInsert();
    r.view.outputAppend("two\r\n", TRUE);
    r.view.PageBreakInsert();
    r.view.outputAppend("three", TRUE);
    const std::string text = "one\r" + kBreak + "two\r" + kBreak + "three";
    // The first break covers 4 to 21, "two" and its line end 22 to 25, and the second break starts
    // at 26.
    ASSERT_EQ(r.text(), text);
    EXPECT_EQ(r.effectsAt(4), DWORD(CFE_BOLD | CFE_ITALIC | CFE_PROTECTED));
    EXPECT_EQ(r.effectsAt(21), DWORD(CFE_BOLD | CFE_ITALIC | CFE_PROTECTED));
    EXPECT_EQ(r.effectsAt(22), 0u) << "the text after it keeps its format";

    EXPECT_EQ(r.view.PageBreakCount(0, -1), 2);
    // A span that starts one character into the first marker no longer counts it.
    EXPECT_EQ(r.view.PageBreakCount(5, -1), 1);
    // The marker must lie whole in the span: ending at 21 leaves out its final line end, so it is
    // not counted.
    EXPECT_EQ(r.view.PageBreakCount(0, 21), 0);
    LONG to = 4;
    EXPECT_EQ(r.view.PageBreakFind(0, &to), -1);
    to = -1;
    EXPECT_EQ(r.view.PageBreakFind(5, &to), 26);
    EXPECT_EQ(r.text(), text) << "finding changes nothing";
    r.view.PageBreaksReplaceInit();
    EXPECT_EQ(r.view.PageBreakTable(), (std::vector<LONG>{4, 26}));

    // The user cannot type into it or delete it.
    r.edit().SetSel(6, 6);
    r.type("x", desk);
    // The selection starts on the free line end at 3 and runs into the marker. The deletion is
    // refused as a whole, so that free character stays too.
    r.edit().SetSel(3, 10);
    r.edit().Clear();
    EXPECT_EQ(r.text(), text);
    // Nor can a page break go inside another one.
    r.edit().SetSel(8, 8);
    r.view.PageBreakInsert();
    EXPECT_EQ(r.text(), text);

    r.edit().SetSel(4, 4);
    EXPECT_TRUE(r.view.IsPageBreak());
    r.view.PageBreakDelete();
    // All 18 characters go, the marker's own line end included, so "two" moves up to 4. A deleted
    // report block, by contrast, leaves its closing line end behind.
    EXPECT_EQ(r.text(), "one\rtwo\r" + kBreak + "three");
    r.edit().SetSel(0, 0);
    EXPECT_FALSE(r.view.IsPageBreak());
    r.view.PageBreakDelete();
    EXPECT_EQ(r.view.PageBreakCount(0, -1), 1);
    EXPECT_FALSE(r.view.bookEditGetProtectedChange());
}

TEST(ReportColumns, TheTableKeepsColumnsByIdAndNeverRemovesOne) {
    testsupport::TestDesktop desk;
    bookRichEdit view;
    EXPECT_EQ(view.ColsInsert(2, "Shares"), 0);
    // The same id is accepted again and gets the next index, 1. The lookup by id still answers
    // with the first entry, "Shares".
    EXPECT_EQ(view.ColsAlloc(2, std::string(300, 'n').c_str()), 1);
    ASSERT_NE(view.ColsSupplyStruct(2), nullptr);
    EXPECT_STREQ(view.ColsSupplyStruct(2)->name, "Shares");
    // Deleting answers -1 and the entry can still be looked up; of the calls here, only ColsFree
    // empties the table.
    EXPECT_EQ(view.ColsDelete(2), -1);
    EXPECT_NE(view.ColsSupplyStruct(2), nullptr);
    _bookRichEditColumn columns[2];
    view.ColsAllocInit(columns, 2);
    // ColsAllocInit works on the caller's own array and marks an entry as unused with the id -1
    // and an empty name.
    EXPECT_EQ(columns[1].id, -1);
    EXPECT_STREQ(columns[1].name, "");
    view.ColsFree();
    EXPECT_EQ(view.ColsSupplyStruct(2), nullptr);
}
