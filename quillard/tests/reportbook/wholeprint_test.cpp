// A report of the "Reports" page larger than the result view holds, on a
// generated district (a smaller view, so a small district outgrows it): the
// view cuts it at its limit and says so, and a print
// of it makes the press again into the printer, so the PDF holds every row,
// sub-total and total that a view holding it all shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "bookpagesqlreport.h"
#include "bookpagesqlreportmeter.h"
#include "bookpagesqlreportuser.h"
#include "brastow/bookmfcsql.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "district/district.h"  // the generator (bench/district), not the test support's builder
#include "duringrun.h"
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

    // Typed SQL run from the "Query" page: typed into its entry, and
    // Execute's command handed to the book, as the main window hands it.
    void consoleQuery(const char* sql) {
        Dialog window(frame.m_hWnd);
        window.select(kReportId, "Query");
        window.type(kEntry, sql);
        ASSERT_TRUE(report->OnCmdMsg(kExecute, BN_CLICKED, nullptr, nullptr));
        ASSERT_TRUE(reporttest::has(resultText(), "name")) << resultText();
    }

    static constexpr int kEntry = 2026, kExecute = 2028;
};

// The district-wide reports of the "Reports" page, pressed as a clerk does.
struct DistrictReport {
    const char* name;
    void (*press)(P& page, Dialog& dialog);
};

const DistrictReport kDistrictReports[] = {
    {"Primary Share", [](P&, Dialog& d) { d.click(P::kSourceTypes).click(P::kPrimaryShare); }},
    {"Order (As User)",
     [](P&, Dialog& d) {
         d.click(P::kSourceTypes).setChecked(P::kAsUser, true).setChecked(P::kOrderDateRange, false);
         d.click(P::kListOrder);
     }},
    {"Source/Type User Order",
     [](P& page, Dialog& d) {
         reporttest::setCalendar(page.startCalendar(), 2026, 4, 1);
         reporttest::setCalendar(page.endCalendar(), 2026, 10, 31);
         d.click(P::kSourceTypeUserOrder);
     }},
    {"Certificate", [](P&, Dialog& d) { d.click(P::kCertificate); }},
};

// The lines of a report as words, without the lines in `left` (a printed
// page's heading, which the view writes once).
std::string inkWithout(const std::string& text, char lineEnd, const std::set<std::string>& left) {
    std::string out;
    for (const std::string& line : quillardtest::reportWords(text, lineEnd))
        if (!left.count(line))
            for (char c : line)
                if (c != ' ') out += c;
    return out;
}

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
    // The page makes its views anew at each run (a print of a cut view runs
    // the report again): the view is looked up at each use.
    const auto view = [&]() -> bookRichEdit& { return *result.pRichEdit; };
    ASSERT_NE(result.pRichEdit, nullptr);
    ASSERT_TRUE(view().bookEditIsCut());
    const std::string shown = resultText();
    ASSERT_LT(shown.size(), whole.size());

    // The print holds it all: the same text, page after page.
    testsupport::PrintedJobs jobs;
    view().bookEditDirectPrint(TRUE);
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
    ASSERT_NE(result.pRichEdit, nullptr);
    EXPECT_TRUE(view().bookEditIsCut());
    ASSERT_EQ(result.bookpagePrint(), S_OK);
    EXPECT_EQ(jobs.all().size(), 2u);
    EXPECT_EQ(jobs.last().pages, jobs.all().front().pages);
}

// On the screen a report the view cannot hold ends with whole rows, as far
// as they go, then the notice of the cut and the report's totals over every
// row: no heading or sub-total of a group whose rows the view left out. Each
// district-wide report at views a little apart in size, so the cut falls
// after a row, after a group's sub-totals and after a group's heading.
TEST_P(WholePrint, TheCutViewEndsWithWholeRowsThenTheNoticeAndTheTotals) {
    openBook({});
    if (HasFatalFailure()) return;
    district::generate(db().connectStr(), 0.01);
    auto press = [this](const DistrictReport& r) {
        showPage("Reports");
        auto* page = dynamic_cast<P*>(report->m_pPageReport);
        ASSERT_NE(page, nullptr);
        Dialog d(page->window());
        r.press(*page, d);
    };
    for (const DistrictReport& r : kDistrictReports) {
        SCOPED_TRACE(r.name);
        reopenReportBook(0x7FFFFFFE);
        if (HasFatalFailure()) return;
        press(r);
        const std::string whole = resultText();
        ASSERT_EQ(reporttest::count(whole, " Totals "), 1u);
        const std::string totals = whole.substr(whole.rfind(" Totals "));
        // The column titles: the line after the report's marker.
        const std::vector<std::string> lines = quillardtest::reportWords(whole, '\r');
        auto marker =
            std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("[-[", 0) == 0; });
        ASSERT_TRUE(marker != lines.end() && marker + 1 != lines.end());
        const std::string heading = *(marker + 1);
        for (int limit = 8192; limit < 8192 + 800; limit += 80) {
            SCOPED_TRACE(limit);
            reopenReportBook(limit);
            if (HasFatalFailure()) return;
            press(r);
            ASSERT_TRUE(report->pPageRslt->pRichEdit->bookEditIsCut());
            const std::string shown = resultText();
            const size_t notice = shown.find("\rOutput cut at ");
            ASSERT_NE(notice, std::string::npos) << shown.substr(shown.size() > 2000 ? shown.size() - 2000 : 0);
            // Up to the notice, the view is the whole report's beginning.
            const std::string before = shown.substr(0, notice);
            ASSERT_EQ(whole.substr(0, before.size()), before)
                << "the view parts from the report before its notice:\n"
                << before.substr(before.size() > 1500 ? before.size() - 1500 : 0);
            const std::vector<std::string> shownLines = quillardtest::reportWords(before, '\r');
            ASSERT_FALSE(shownLines.empty());
            const std::string& last = shownLines.back();
            EXPECT_EQ(last.find("Sub-Totals"), std::string::npos) << last;
            EXPECT_NE(last, heading) << "a heading without rows";
            // The last line is a row as the whole report has it.
            EXPECT_NE(whole.find(before.substr(before.rfind('\r'))), std::string::npos);
            // After it, the totals of the whole report, as a view holding it
            // all shows them, and no sub-total of rows left out.
            const std::string after = shown.substr(notice + 1);
            EXPECT_EQ(reporttest::count(after, " Totals "), 1u) << after;
            EXPECT_EQ(after.find("Sub-Totals"), std::string::npos) << after;
            EXPECT_NE(after.find(totals), std::string::npos) << "shown:\n" << after << "\nwhole:\n" << totals;
        }
    }
}

// Each district-wide report, cut at a view smaller than it, prints what its
// uncut run shows (every row, heading, sub-total, the totals and the date
// line) in a report book just opened, whose engine has its switches as they
// start, and again after a query on the "Query" page has moved them: the
// print runs on the report's own switches, as the screen's run did.
TEST_P(WholePrint, EachDistrictReportCutPrintsItsUncutRunInAFreshBookAndAfterAConsoleQuery) {
    openBook({});
    if (HasFatalFailure()) return;
    district::generate(db().connectStr(), 0.02);
    constexpr int kLimit = 16384;
    auto press = [this](const DistrictReport& r) {
        showPage("Reports");
        auto* page = dynamic_cast<P*>(report->m_pPageReport);
        ASSERT_NE(page, nullptr);
        Dialog d(page->window());
        r.press(*page, d);
    };
    for (const DistrictReport& r : kDistrictReports) {
        SCOPED_TRACE(r.name);
        reopenReportBook(0x7FFFFFFE);
        if (HasFatalFailure()) return;
        press(r);
        const std::string whole = resultText();
        ASSERT_GT(whole.size(), static_cast<size_t>(kLimit)) << "the report fits the view";
        ASSERT_FALSE(report->pPageRslt->pRichEdit->bookEditIsCut());
        ASSERT_TRUE(reporttest::has(whole, "January 7,2026")) << "the run's date line";
        ASSERT_EQ(reporttest::count(whole, " Totals "), 1u);
        for (const bool afterQuery : {false, true}) {
            SCOPED_TRACE(afterQuery ? "after a console query" : "in a fresh book");
            reopenReportBook(kLimit);
            if (HasFatalFailure()) return;
            if (afterQuery) consoleQuery("select name, abbrv from state order by name;");
            if (HasFatalFailure()) return;
            press(r);
            bookRichEdit& view = *report->pPageRslt->pRichEdit;
            ASSERT_TRUE(view.bookEditIsCut());
            testsupport::PrintedJobs jobs;
            view.bookEditDirectPrint(TRUE);
            ASSERT_EQ(report->pPageRslt->bookpagePrint(), S_OK) << "the print was refused";
            ASSERT_EQ(jobs.all().size(), 1u);
            const std::vector<std::string> pages = testsupport::pdfPages(jobs.last().file);
            ASSERT_GE(pages.size(), 2u);
            // A later page opens with its block's column titles, which the
            // view writes once.
            std::set<std::string> heads;
            for (size_t p = 1; p < pages.size(); ++p) {
                const std::vector<std::string> lines = quillardtest::reportWords(pages[p], '\n');
                if (!lines.empty()) heads.insert(lines.front());
            }
            std::string printed, ink;
            for (const std::string& page : pages) {
                printed += page;
                ink += inkWithout(page, '\n', heads);
            }
            const std::string expected = inkWithout(whole, '\r', heads);
            EXPECT_EQ(reporttest::count(printed, "Sub-Totals"), reporttest::count(whole, "Sub-Totals"));
            EXPECT_EQ(reporttest::count(printed, " Totals "), 1u);
            EXPECT_TRUE(reporttest::has(printed, "January 7,2026")) << "the date line";
            if (ink != expected) {
                size_t at = 0;
                while (at < ink.size() && at < expected.size() && ink[at] == expected[at]) ++at;
                ADD_FAILURE() << "the print parts from the uncut run at " << at << " of " << expected.size() << ":\n"
                              << "printed: " << ink.substr(at, 200) << "\nuncut:   " << expected.substr(at, 200);
            }
        }
    }
}

// The print of a cut view is that view's report, rows, title and file name,
// whatever was pressed since on any report page: another report cancelled as
// soon as its "Running" window shows or late, while it writes its rows, one
// refused by a box, and one run to its end (then that report is the view's,
// and the print's).
TEST_P(WholePrint, ACutViewPrintsItsOwnReportAfterAnotherIsCancelledRefusedOrRun) {
    openBook({});
    if (HasFatalFailure()) return;
    district::generate(db().connectStr(), 0.02);
    constexpr int kLimit = 16384;

    struct Second {
        const char* name;
        const char* page;
        // The press; `refused`: one the page refuses with a box.
        void (*press)(reportPage& page, Dialog& d, bool refused);
    };
    const Second seconds[] = {
        {"Order (As User)", "Reports",
         [](reportPage&, Dialog& d, bool) {
             d.click(P::kSourceTypes).setChecked(P::kAsUser, true).setChecked(P::kOrderDateRange, false);
             d.click(P::kListOrder);
         }},
        {"Source/Type User Order", "Reports",
         [](reportPage& page, Dialog& d, bool refused) {
             reporttest::setCalendar(page.startCalendar(), 2026, 4, 1);
             reporttest::setCalendar(page.endCalendar(), 2026, refused ? 3 : 10, 31);
             d.click(P::kSourceTypeUserOrder);
         }},
        {"Meter Reading", "Meter Reports",
         [](reportPage&, Dialog& d, bool) { d.click(bookpageSQLReportMeter::kReading); }},
        {"Primary Used", "User Reports",
         [](reportPage& page, Dialog& d, bool) {
             reporttest::setCalendar(page.startCalendar(), 2026, 1, 1);
             reporttest::setCalendar(page.endCalendar(), 2026, 12, 31);
             d.click(bookpageSQLReportUser::kPrimaryUsed);
         }},
    };
    enum Path { kCancelAtOnce, kCancelWhileWriting, kRefused, kRunToEnd };
    const char* const pathNames[] = {"cancelled as Running shows", "cancelled while it writes", "refused by a box",
                                     "run to its end"};

    struct Printed {
        std::string document, file;
        std::vector<std::string> pages;
    };
    auto print = [this]() {
        showPage("Result");
        report->pPageRslt->pRichEdit->bookEditDirectPrint(TRUE);
        testsupport::PrintedJobs jobs;
        EXPECT_EQ(report->bookPrint(), S_OK);
        Printed p;
        if (jobs.all().size() != 1u) {
            ADD_FAILURE() << jobs.all().size() << " jobs";
            return p;
        }
        p.document = jobs.last().document;
        p.file = std::filesystem::path(jobs.last().file).filename().string();
        p.pages = testsupport::pdfPages(jobs.last().file);
        return p;
    };

    // The register, cut, and its print just after its press.
    reopenReportBook(kLimit);
    if (HasFatalFailure()) return;
    pressPrimaryShares();
    ASSERT_TRUE(report->pPageRslt->pRichEdit->bookEditIsCut());
    const Printed own = print();
    ASSERT_EQ(own.document, "Water Source & Type Primary Shares");
    ASSERT_EQ(own.file.rfind("Water Source _ Type Primary Shares", 0), 0u) << own.file;
    ASSERT_GE(own.pages.size(), 2u);

    for (const Second& second : seconds) {
        for (const Path path : {kCancelAtOnce, kCancelWhileWriting, kRefused, kRunToEnd}) {
            if (path == kRefused && std::string(second.name) != "Source/Type User Order") continue;
            SCOPED_TRACE(std::string(second.name) + ", " + pathNames[path]);
            reopenReportBook(kLimit);
            if (HasFatalFailure()) return;
            pressPrimaryShares();
            const std::string shown = resultText();
            showPage(second.page);
            auto* page = dynamic_cast<reportPage*>(report->bookGetPage(report->bookGetPageCurrentIdx()));
            ASSERT_NE(page, nullptr);
            Dialog d(page->window());
            desk.clearBoxes();
            reporttest::DuringRun during;
            during.cancel = path == kCancelAtOnce || path == kCancelWhileWriting;
            if (path == kCancelAtOnce) during.cancelAtTick = 1;
            // The register's view told apart from the run's new one by its
            // window: a freed view's address may come back for the new one.
            const HWND registerView = report->pPageRslt->pRichEdit->GetSafeHwnd();
            if (path == kCancelWhileWriting)
                during.cancelWhen = [&] {
                    bookRichEdit* v = report->pPageRslt->pRichEdit;
                    return v && v->GetSafeHwnd() && v->GetSafeHwnd() != registerView &&
                           v->GetRichEditCtrl().GetTextLength() > 2000;
                };
            reporttest::watchRun(during, frame.m_hWnd, 10, [&] {
                second.press(*page, d, path == kRefused);
                return 0;
            });
            if (during.cancel) {
                ASSERT_TRUE(during.cancelled) << "the run ended before its Cancel";
            }
            if (path == kRefused) {
                ASSERT_EQ(desk.boxes().size(), 1u);
                EXPECT_EQ(desk.boxes()[0].caption, "Date Error");
            }
            if (path != kRunToEnd) {
                EXPECT_EQ(resultText(), shown) << "the view is the register's";
                const Printed printed = print();
                EXPECT_EQ(printed.document, own.document);
                EXPECT_EQ(printed.file.rfind("Water Source _ Type Primary Shares", 0), 0u) << printed.file;
                EXPECT_EQ(printed.pages, own.pages) << "the print is the register's";
                continue;
            }
            // Run to its end: the new report is the view's, and what prints.
            EXPECT_NE(resultText(), shown);
            const Printed printed = print();
            EXPECT_NE(printed.document, own.document);
            EXPECT_NE(printed.pages, own.pages);
            EXPECT_EQ(printed.file.rfind("Water Source _ Type Primary Shares", 0), std::string::npos) << printed.file;
        }
    }
}

KESTRANE_ON_EACH_DATABASE(WholePrint);
