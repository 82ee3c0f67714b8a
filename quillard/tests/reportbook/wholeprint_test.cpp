// A report of the "Reports" page larger than the result view holds, on a
// generated district (a smaller view, so a small district outgrows it): the
// view cuts it at its limit and says so, and a print
// of it makes the press again into the printer, so the PDF holds every row,
// sub-total and total that a view holding it all shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookpagesqlreport.h"
#include "brastow/bookmfcsql.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "district/district.h"  // the generator (bench/district), not the test support's builder
#include "reportbookfixture.h"
#include "reporttext.h"
#include "testsupport/eachdatabase.h"
#include "testsupport/printers.h"

using P = bookpageSQLReport;
using testsupport::Dialog;

namespace {

class WholePrint : public reporttest::ReportBookFixture {
protected:
    // "Primary Share" over every source type, the press a clerk makes.
    void pressPrimaryShares() {
        showPage("Reports");
        auto* page = dynamic_cast<P*>(report->m_pPageReport);
        ASSERT_NE(page, nullptr);
        Dialog(page->window()).click(P::kSourceTypes).click(P::kPrimaryShare);
    }
};

}  // namespace

TEST_P(WholePrint, AReportLargerThanTheViewPrintsEveryRowSubTotalAndTotal) {
    openBook({});
    if (HasFatalFailure()) return;
    district::generate(db().connectStr(), 0.05);
    BookPageSQLRslt& result = *report->pPageRslt;
    // A view of 32 KB, as the 1 MB one is to an office's season.
    constexpr int kLimit = 32768;
    result.bookpageSetViewLimit(kLimit);
    bookMfcSQL& engine = *report->pMfcSQL;

    // The same press into a view that holds it all: what the print must hold.
    result.bookpageDestroy();
    ASSERT_EQ(result.bookpageCreate(BookPageSQLRslt::kRich), S_OK);
    result.pRichEdit->GetRichEditCtrl().LimitText(0x7FFFFFFE);
    engine.bResultRecreate = FALSE;
    pressPrimaryShares();
    engine.bResultRecreate = TRUE;
    const std::string whole = resultText();
    ASSERT_GT(whole.size(), static_cast<size_t>(kLimit)) << "the report fits the view";
    ASSERT_FALSE(result.pRichEdit->bookEditIsCut());
    const size_t subTotals = reporttest::count(whole, "Sub-Totals");
    ASSERT_GT(subTotals, 1u);
    ASSERT_EQ(reporttest::count(whole, " Totals "), 1u);

    // As a clerk makes it: the view holds what fits.
    pressPrimaryShares();
    bookRichEdit& view = *result.pRichEdit;
    ASSERT_TRUE(view.bookEditIsCut());
    const std::string shown = resultText();
    ASSERT_LT(shown.size(), whole.size());

    // The print holds it all: the same text, page after page.
    testsupport::PrintedJobs jobs;
    view.bookEditDirectPrint(TRUE);
    ASSERT_EQ(result.bookpagePrint(), S_OK) << "the print was refused";
    ASSERT_FALSE(jobs.all().empty());
    const std::vector<std::string> pages = testsupport::pdfPages(jobs.last().file);
    ASSERT_GE(pages.size(), 2u);
    // Later pages open with the column titles; the groups' headings are the
    // same line. Every other line is compared, in order.
    const std::string heads = quillardtest::reportWords(pages[1], '\n').at(0);
    auto inkOf = [&heads](const std::string& text, char lineEnd) {
        std::string out;
        for (const std::string& line : quillardtest::reportWords(text, lineEnd))
            if (line != heads)
                for (char c : line)
                    if (c != ' ') out += c;
        return out;
    };
    std::string printed, ink;
    for (const std::string& page : pages) {
        printed += page;
        ink += inkOf(page, '\n');
    }
    const std::string expected = inkOf(whole, '\r');
    if (ink != expected) {
        size_t at = 0;
        while (at < ink.size() && at < expected.size() && ink[at] == expected[at]) ++at;
        ADD_FAILURE() << "the print parts from the whole report at " << at << " of " << expected.size() << ":\n"
                      << "printed: " << ink.substr(at, 200) << "\nwhole:   " << expected.substr(at, 200);
    }
    EXPECT_EQ(reporttest::count(printed, "Sub-Totals"), subTotals);
    EXPECT_EQ(reporttest::count(printed, " Totals "), 1u);
    EXPECT_EQ(printed.find("Output cut"), std::string::npos);

    // The screen keeps its limit and its notice; a second print is the same.
    EXPECT_EQ(resultText(), shown);
    EXPECT_TRUE(view.bookEditIsCut());
    ASSERT_EQ(result.bookpagePrint(), S_OK);
    EXPECT_EQ(jobs.all().size(), 2u);
    EXPECT_EQ(jobs.last().pages, jobs.all().front().pages);
}

// On the screen a report the view cannot hold ends with whole rows, as far
// as they go, then the notice of the cut and the report's totals over every
// row: no heading or sub-total of a group whose rows the view left out.
TEST_P(WholePrint, TheCutViewEndsWithWholeRowsThenTheNoticeAndTheTotals) {
    openBook({});
    if (HasFatalFailure()) return;
    district::generate(db().connectStr(), 0.05);
    BookPageSQLRslt& result = *report->pPageRslt;
    result.bookpageSetViewLimit(32768);
    bookMfcSQL& engine = *report->pMfcSQL;
    result.bookpageDestroy();
    ASSERT_EQ(result.bookpageCreate(BookPageSQLRslt::kRich), S_OK);
    result.pRichEdit->GetRichEditCtrl().LimitText(0x7FFFFFFE);
    engine.bResultRecreate = FALSE;
    pressPrimaryShares();
    engine.bResultRecreate = TRUE;
    const std::string whole = resultText();

    pressPrimaryShares();
    ASSERT_TRUE(result.pRichEdit->bookEditIsCut());
    const std::string shown = resultText();
    const size_t notice = shown.find("\rOutput cut at ");
    ASSERT_NE(notice, std::string::npos) << shown.substr(shown.size() > 2000 ? shown.size() - 2000 : 0);
    // Up to the notice, the view is the whole report's beginning, cut after a row.
    const std::string before = shown.substr(0, notice);
    ASSERT_EQ(whole.substr(0, before.size()), before) << "the view parts from the report before its notice:\n"
                                                      << before.substr(before.size() > 1500 ? before.size() - 1500 : 0);
    const std::string lastLine = before.substr(before.rfind('\r') + 1);
    EXPECT_EQ(lastLine.find("Sub-Totals"), std::string::npos) << lastLine;
    // After it, the totals of the whole report, as a view holding it all
    // shows them, and no sub-total of rows left out.
    const std::string after = shown.substr(notice + 1);
    ASSERT_EQ(reporttest::count(after, " Totals "), 1u) << after;
    EXPECT_EQ(after.find("Sub-Totals"), std::string::npos) << after;
    const std::string totals = whole.substr(whole.rfind(" Totals "));
    EXPECT_NE(after.find(totals), std::string::npos) << "shown:\n" << after << "\nwhole:\n" << totals;
}

KESTRANE_ON_EACH_DATABASE(WholePrint);
