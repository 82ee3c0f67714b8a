// Printing and preview of the report view: pages end at page breaks or when
// full, later pages carry the report's titles and every page its number, and
// the text with its markers is the same afterwards, however the run ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/printloop.h"
#include "reportview.h"
#include "runwatch.h"
#include "testsupport/commondialogs.h"
#include "testsupport/printers.h"

using markerstest::ReportView;

namespace {

std::string line(int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "Line %03d", n);
    return buffer;
}

// Report 4 with its titles, 130 lines and page breaks after lines 10 and 120,
// in 10-point Courier New (a character a column of the PDF's text grid).
struct Report130 : ReportView {
    explicit Report130(bool pageBreaks = true) {
        view.bookEditCreateFont(10, "Courier New", 1, nullptr);
        view.bookEditSetFont();
        view.bookEditSetPageNumbering(TRUE);
        view.ReportIDInsert(4, "Name Shares Amount");
        for (int n = 1; n <= 130; ++n) {
            view.outputAppend((line(n) + "\r\n").c_str(), TRUE);
            if (pageBreaks && (n == 10 || n == 120)) view.PageBreakInsert();
        }
    }
};

// The page's lines without blanks around them, empty ones left out.
std::vector<std::string> linesOf(const std::string& page) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= page.size()) {
        size_t nl = page.find('\n', start);
        std::string text = page.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        size_t a = text.find_first_not_of(" \f"), b = text.find_last_not_of(' ');
        if (a != std::string::npos) out.push_back(text.substr(a, b - a + 1));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

// A page's body: its lines less the title line at the top and "Page n" at the bottom.
struct Page {
    std::vector<std::string> lines;
    std::string first() const { return lines.size() > 1 ? lines[1] : ""; }
};

// What a text looks like with all its formats, to compare before and after.
struct Snapshot {
    std::string text, rtf;
    explicit Snapshot(ReportView& r) : text(r.text()), rtf(r.rtf()) {}
    bool operator==(const Snapshot&) const = default;
};

}  // namespace

TEST(ReportPrinting, A130LineReportPrintsOnItsPagesWithTitlesAndNumbersAndStaysAsItWas) {
    testsupport::TestDesktop desk;
    testsupport::PrintedJobs printed;
    Report130 r;
    const Snapshot before(r);
    r.view.bookEditDirectPrint(TRUE);
    ASSERT_EQ(r.view.bookpagePrint(), S_OK);
    EXPECT_FALSE(r.view.bookEditPrintIsCancelled());
    EXPECT_EQ(desk.sleeps(), testsupport::Sleeps{1500});
    EXPECT_EQ(Snapshot(r), before) << "the text and its markers are as they were";
    EXPECT_EQ(r.view.bookEditGetReportID(), 4);
    EXPECT_EQ(r.view.outputTitle(), "\r\nName Shares Amount");

    const plat::print::JobRecord& job = printed.last();
    EXPECT_EQ(job.document, "Water Report");
    std::vector<std::string> pdf = testsupport::pdfPages(job.file);
    // Page 1 stops at the first page break, page 2 when full, page 3 at the
    // second page break, page 4 holds the rest.
    ASSERT_EQ(pdf.size(), 4u);
    EXPECT_EQ(job.pages, 4);
    std::vector<std::vector<std::string>> pages;
    for (const std::string& p : pdf) pages.push_back(linesOf(p));
    for (size_t p = 0; p < pages.size(); ++p) {
        ASSERT_GE(pages[p].size(), 3u);
        EXPECT_EQ(pages[p].back(), "Page " + std::to_string(p + 1));
        for (const std::string& l : pages[p]) EXPECT_EQ(l.find("PAGE-BREAK"), std::string::npos) << l;
        if (p > 0) {
            EXPECT_EQ(pages[p].front(), "Name Shares Amount") << "the titles head page " << p + 1;
        }
    }
    EXPECT_EQ(pages[0], (std::vector<std::string>{"[-[4]-]", "Name Shares Amount", line(1), line(2), line(3), line(4),
                                                  line(5), line(6), line(7), line(8), line(9), line(10), "Page 1"}));
    EXPECT_EQ(pages[1][1], line(11));
    const std::string lastOf2 = pages[1][pages[1].size() - 2];
    const int filled = std::stoi(lastOf2.substr(5));
    EXPECT_GT(filled, 40);
    EXPECT_LT(filled, 120);
    EXPECT_EQ(pages[2][1], line(filled + 1)) << "a full page is followed by one that still stops at the break";
    EXPECT_EQ(pages[2][pages[2].size() - 2], line(120));
    EXPECT_EQ(pages[3][1], line(121));
    EXPECT_EQ(pages[3][pages[3].size() - 2], line(130));

    // The title stands half a line into the text area, the number at its bottom left.
    const auto& runs = job.texts[1].runs;
    EXPECT_EQ(runs.front().text, "Name Shares Amount");
    EXPECT_EQ(runs.front().font.lfWeight, FW_BOLD);
    EXPECT_TRUE(runs.front().font.lfUnderline);
    // At the size of the text's lines (10 points at 600 dots an inch), so its
    // headings stand over their columns.
    EXPECT_EQ(runs.front().font.lfHeight, -83);
    EXPECT_EQ(runs[1].font.lfHeight, runs.front().font.lfHeight) << runs[1].text;
    auto number = std::find_if(runs.begin(), runs.end(), [](const auto& run) { return run.text == "Page 2"; });
    ASSERT_NE(number, runs.end());
    EXPECT_EQ(number->x, runs.front().x);
    EXPECT_EQ(number->font.lfWeight, FW_BOLD);
    for (const auto& run : runs) EXPECT_LE(run.y, number->y) << run.text;
    EXPECT_GT(runs[1].y, runs.front().y);
    // Printing twice gives the same pages.
    ASSERT_EQ(r.view.bookpagePrint(), S_OK);
    EXPECT_EQ(testsupport::pdfPages(printed.last().file), pdf);
}

// A print pauses for the spooler after its job: the window answers within
// 40 ms all through it from the press, a print fed as the report runs too.
TEST(ReportPrinting, EachPrintThatPausesAnswersTheWindowAllThrough) {
    testsupport::TestDesktop desk;
    testsupport::PrintedJobs printed;
    Report130 whole, fed;
    whole.view.bookEditDirectPrint(TRUE);
    fed.view.bookEditDirectPrint(TRUE);
    ASSERT_TRUE(fed.view.printFedBegin());
    fed.view.outputAppend((line(131) + "\r\n").c_str(), TRUE);
    struct Case {
        const char* name;
        std::function<bool()> press;
    };
    const Case cases[] = {
        {"Print", [&] { return whole.view.bookpagePrint() == S_OK; }},
        {"A fed print's end", [&] { return fed.view.printFedEnd(TRUE) == TRUE; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool printedIt = false;
        const testsupport::RunSeen seen = testsupport::watchPause([&] { printedIt = c.press(); }, &desk);
        EXPECT_TRUE(printedIt);
        EXPECT_EQ(seen.pauseFaults(), std::vector<std::string>{});
    }
    EXPECT_EQ(desk.sleeps(), (testsupport::Sleeps{1500, 1500}));
}

TEST(ReportPrinting, PageOneHoldsNoTitlesAndAPageAfterTheReportsTotalsNone) {
    testsupport::TestDesktop desk;
    testsupport::PrintedJobs printed;
    ReportView r;
    r.view.bookEditCreateFont(10, "Courier New", 1, nullptr);
    r.view.bookEditSetFont();
    r.view.ReportIDInsert(4, "Name Shares Amount");
    for (int n = 1; n <= 5; ++n) r.view.outputAppend((line(n) + "\r\n").c_str(), TRUE);
    r.view.outputAppendTotals("\r\n-------- Totals --------\r\n   15\r\n", TRUE);
    for (int n = 6; n <= 100; ++n) r.view.outputAppend((line(n) + "\r\n").c_str(), TRUE);
    ASSERT_TRUE(r.view.OnFilePrint(true));
    std::vector<std::string> pdf = testsupport::pdfPages(printed.last().file);
    ASSERT_EQ(pdf.size(), 2u);
    EXPECT_EQ(linesOf(pdf[0]).front(), "[-[4]-]");
    EXPECT_EQ(linesOf(pdf[1]).front().substr(0, 5), "Line ") << "the report ended on page 1";

    // With the titles switch off no page has a title line.
    r.view.outputClear();
    r.view.ReportIDFree();
    r.view.ReportIDInsert(4, "Name Shares Amount");
    for (int n = 1; n <= 100; ++n) r.view.outputAppend((line(n) + "\r\n").c_str(), TRUE);
    r.view.bookEditSetTitles(FALSE);
    ASSERT_TRUE(r.view.OnFilePrint(true));
    pdf = testsupport::pdfPages(printed.last().file);
    ASSERT_EQ(pdf.size(), 2u);
    EXPECT_EQ(linesOf(pdf[1]).front().substr(0, 5), "Line ");
    r.view.bookEditSetTitles(TRUE);
    ASSERT_TRUE(r.view.OnFilePrint(true));
    EXPECT_EQ(linesOf(testsupport::pdfPages(printed.last().file)[1]).front(), "Name Shares Amount");
}

TEST(ReportPrinting, ACancelledPrintIsReportedAndChangesNothing) {
    testsupport::TestDesktop desk;
    testsupport::CommonDialogs dialogs;
    testsupport::PrintedJobs printed;
    Report130 r;
    const Snapshot before(r);
    dialogs.cancelPrint();
    EXPECT_EQ(r.view.bookpagePrint(), E_FAIL);
    EXPECT_TRUE(r.view.bookEditPrintIsCancelled());
    EXPECT_TRUE(printed.all().empty());
    EXPECT_TRUE(desk.sleeps().empty());
    EXPECT_EQ(Snapshot(r), before);

    // A printer that refuses the job: nothing printed, reported the same way.
    testsupport::TestPrinters spooler({"Office"});
    spooler.failNext("out of paper");
    dialogs.choosePrint();
    EXPECT_EQ(r.view.bookpagePrint(), E_FAIL);
    EXPECT_TRUE(r.view.bookEditPrintIsCancelled());
    ASSERT_EQ(desk.boxes().size(), 1u);  // the printing layer says why
    EXPECT_EQ(Snapshot(r), before);

    // The next run that goes through clears the flag.
    dialogs.choosePrint();
    EXPECT_EQ(r.view.bookpagePrint(), S_OK);
    EXPECT_FALSE(r.view.bookEditPrintIsCancelled());
    EXPECT_EQ(spooler.jobs().size(), 1u);
    EXPECT_EQ(Snapshot(r), before);
}

TEST(ReportPrinting, PreviewAndAPageAloneShowThePagesOfTheWholeRun) {
    testsupport::TestDesktop desk;
    testsupport::CommonDialogs dialogs;
    testsupport::PrintedJobs printed;
    Report130 r;
    const Snapshot before(r);
    ASSERT_TRUE(r.view.OnFilePrint(true));
    const plat::print::JobRecord whole = printed.last();

    dialogs.closePreview();
    EXPECT_EQ(r.view.bookpagePrintPreview(), S_OK);
    ASSERT_EQ(dialogs.previews().size(), 1u);
    const auto& preview = *dialogs.previews()[0].document;
    ASSERT_EQ(preview.pageCount(), 4);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(preview.text(p).lines(50), whole.texts[p].lines(50)) << "page " << p + 1;
    EXPECT_EQ(Snapshot(r), before);

    dialogs.choosePrint({"", 0, 1, PD_PAGENUMS, 3, 3});
    ASSERT_EQ(r.view.bookpagePrint(), S_OK);
    ASSERT_EQ(printed.last().pages, 1);
    EXPECT_EQ(printed.last().texts[0].lines(50), whole.texts[2].lines(50)) << "page 3 with its title and number";
    EXPECT_EQ(Snapshot(r), before);
}

TEST(ReportPrinting, DirectPrintTakesThePrinterWithoutTheDialogAndLeavesTheFlagsAsTheyWere) {
    testsupport::TestDesktop desk;
    testsupport::CommonDialogs dialogs;  // a print dialog would fail the test
    Report130 r;
    r.view.bookEditDirectPrint(TRUE);
    CPrintInfo info;
    EXPECT_TRUE(r.view.OnPreparePrinting(&info));
    EXPECT_NE(info.m_pPD->m_pd.hDC, nullptr);
    EXPECT_FALSE(info.m_bDirect);
    EXPECT_FALSE(info.m_bPreview);
    EXPECT_TRUE(dialogs.prints().empty());
}

TEST(ReportPrinting, ALandscapePrinterTurnsThePaperForTheRunOnly) {
    testsupport::TestDesktop desk;
    testsupport::CommonDialogs dialogs;
    testsupport::PrintedJobs printed;
    Report130 r(false);
    const CSize paper = r.view.GetPaperSize();
    dialogs.choosePrint({"", DMORIENT_LANDSCAPE});
    ASSERT_EQ(r.view.bookpagePrint(), S_OK);
    EXPECT_EQ(testsupport::pdfPageSize(printed.last().file).substr(0, 9), "792 x 612");
    EXPECT_EQ(r.view.GetPaperSize(), paper);
    EXPECT_FALSE(r.view.bookEditIsLandscape());
    // Fewer lines a page than upright: 130 lines take three pages, not two.
    EXPECT_EQ(printed.last().pages, 3);
    dialogs.choosePrint({"", DMORIENT_PORTRAIT});
    ASSERT_EQ(r.view.bookpagePrint(), S_OK);
    EXPECT_EQ(printed.last().pages, 2);
}

TEST(ReportPrinting, PrinterFontsAreTheViewFontAtThePrintersResolution) {
    testsupport::TestDesktop desk;
    bookRichEdit view;
    CDC printer;
    ASSERT_TRUE(printer.CreateDC(nullptr, plat::print::applicationPrinter().printer.c_str(), nullptr, nullptr));
    CFont* before = printer.GetCurrentFont();
    LOGFONT screen{};
    view.bookEditGetFont()->GetLogFont(&screen);
    EXPECT_EQ(screen.lfHeight, -11);  // 8 points at 96 dots an inch

    struct Case {
        CFont* (bookRichEdit::*set)(CFont*, CDC*);
        LONG weight;
        BYTE underline;
    } cases[] = {{&bookRichEdit::bookEditSetPrinterFont, screen.lfWeight, 0},
                 {&bookRichEdit::bookEditSetPrinterFontBold, FW_BOLD, 0},
                 {&bookRichEdit::bookEditSetPrinterFontBoldUnderline, FW_BOLD, 1}};
    for (const Case& c : cases) {
        CFont* was = (view.*c.set)(view.bookEditGetFont(), &printer);
        ASSERT_NE(was, nullptr);
        LOGFONT lf{};
        printer.GetCurrentFont()->GetLogFont(&lf);
        EXPECT_EQ(lf.lfHeight, -69);  // -11 × 600 ÷ 96
        EXPECT_STREQ(lf.lfFaceName, "Courier New");
        EXPECT_EQ(lf.lfWeight, c.weight);
        EXPECT_EQ(lf.lfUnderline, c.underline);
        EXPECT_GT(view.bookEditGetPrinterLineHeight(), 0);
        printer.SelectObject(was);
    }
    EXPECT_EQ(printer.GetCurrentFont()->m_hObject, before->m_hObject);

    // The system font's face: the printer keeps its own font.
    view.bookEditCreateFont(10, "System", 1, nullptr);
    const int step = view.bookEditGetPrinterLineHeight();
    EXPECT_EQ(view.bookEditSetPrinterFont(view.bookEditGetFont(), &printer), nullptr);
    EXPECT_EQ(printer.GetCurrentFont()->m_hObject, before->m_hObject);
    EXPECT_EQ(view.bookEditGetPrinterLineHeight(), step);
    EXPECT_EQ(view.bookEditSetPrinterFont(nullptr, &printer), nullptr);
}

TEST(ReportPrinting, AViewInTheSystemFontStillPrintsItsPages) {
    testsupport::TestDesktop desk;
    testsupport::PrintedJobs printed;
    Report130 r;
    r.view.bookEditCreateFont(10, "System", 1, nullptr);
    EXPECT_EQ(r.view.bookEditGetPrinterLineHeight(), 0);
    ASSERT_TRUE(r.view.OnFilePrint(true));
    EXPECT_EQ(printed.last().pages, 4);
    EXPECT_EQ(linesOf(printed.last().texts[1].lines(50).back()), std::vector<std::string>{"Page 2"});
}

TEST(ReportPrinting, AHeadingStaysWithItsFirstRowAndATopOfAPageShowsItOnce) {
    testsupport::TestDesktop desk;
    testsupport::PrintedJobs printed;
    const std::string titles = "Name Shares Amount";
    // How many rows the first page holds under the block's marker and titles.
    size_t held = 0;
    {
        Report130 probe(false);
        ASSERT_TRUE(probe.view.OnFilePrint(true));
        const std::vector<std::string> first = linesOf(testsupport::pdfPages(printed.last().file)[0]);
        held = static_cast<size_t>(
            std::count_if(first.begin(), first.end(), [](const std::string& l) { return l.rfind("Line ", 0) == 0; }));
        ASSERT_GT(held, 10u);
    }
    // A group's titles written again after `before` rows, then 20 rows: for
    // each place around the first page's foot, no page ends with the titles,
    // no page shows them twice in a row, and every row prints once in order.
    for (size_t before = held - 4; before <= held + 1; ++before) {
        SCOPED_TRACE("titles again after " + std::to_string(before) + " rows");
        ReportView r;
        r.view.bookEditCreateFont(10, "Courier New", 1, nullptr);
        r.view.bookEditSetFont();
        r.view.bookEditSetPageNumbering(TRUE);
        r.view.ReportIDInsert(4, titles.c_str());
        const size_t rows = before + 20;
        for (size_t n = 1; n <= rows; ++n) {
            if (n == before + 1) r.view.outputAppendEmphasised(("\r\n" + titles + "\r\n").c_str());
            r.view.outputAppend((line(static_cast<int>(n)) + "\r\n").c_str(), TRUE);
        }
        ASSERT_TRUE(r.view.OnFilePrint(true));
        std::vector<std::string> rowsPrinted;
        const std::vector<std::string> pdf = testsupport::pdfPages(printed.last().file);
        for (size_t p = 0; p < pdf.size(); ++p) {
            const std::vector<std::string> page = linesOf(pdf[p]);
            ASSERT_GE(page.size(), 2u);
            EXPECT_NE(page[page.size() - 2], titles) << "page " << p + 1 << " ends with the titles\n" << pdf[p];
            for (size_t i = 0; i + 1 < page.size(); ++i)
                EXPECT_FALSE(page[i] == titles && page[i + 1] == titles) << "page " << p + 1 << "\n" << pdf[p];
            for (const std::string& l : page)
                if (l.rfind("Line ", 0) == 0) rowsPrinted.push_back(l);
        }
        ASSERT_EQ(rowsPrinted.size(), rows);
        for (size_t n = 1; n <= rows; ++n) EXPECT_EQ(rowsPrinted[n - 1], line(static_cast<int>(n)));
    }
}

// A long text written into a fed view, as the engine writes a result (the
// room asked at each row's start), prints the same pages as the whole text
// printed from a view that holds it, page numbers, titles, page breaks,
// headings and report ends alike, while the fed view holds a few pages at a
// time. A fed print that is abandoned prints nothing.
TEST(ReportPrinting, AFedPrintPrintsThePagesOfTheWholeTextAFewAtATime) {
    testsupport::TestDesktop desk;
    testsupport::PrintedJobs printed;
    const std::string titles = "Name Shares Amount";
    auto row = [](int report, int n) {
        char buffer[80];
        std::snprintf(buffer, sizeof buffer, "\r\nReport %d row %04d %42s", report, n, "x");
        return std::string(buffer);
    };
    // Three reports of 1,000 rows: their titles written again half way, a
    // page break after the first, totals that close the second.
    auto write = [&](bookRichEdit& view, LONG* held) {
        for (int report = 1; report <= 3; ++report) {
            view.ReportIDInsert(report, titles.c_str());
            for (int n = 1; n <= 1000; ++n) {
                view.outputRoom();
                if (held) *held = std::max<LONG>(*held, view.GetRichEditCtrl().GetTextLength());
                if (n == 500) view.outputAppendEmphasised(("\r\n" + titles + "\r\n").c_str());
                view.outputAppend(row(report, n).c_str(), TRUE);
            }
            if (report == 1) view.PageBreakInsert();
            if (report == 2) view.outputAppendTotals("\r\n-------- Totals --------\r\n 1000\r\n", TRUE);
        }
    };
    auto prepare = [](ReportView& r) {
        r.edit().LimitText(0x7FFFFFFE);
        r.view.bookEditCreateFont(10, "Courier New", 1, nullptr);
        r.view.bookEditSetFont();
        r.view.bookEditSetPageNumbering(TRUE);
        r.view.bookEditDirectPrint(TRUE);
    };

    ReportView whole;
    prepare(whole);
    write(whole.view, nullptr);
    ASSERT_GT(whole.edit().GetTextLength(), 180000);
    ASSERT_EQ(whole.view.bookpagePrint(), S_OK);
    const plat::print::JobRecord expected = printed.last();
    ASSERT_GT(expected.pages, 40);

    ReportView fed;
    prepare(fed);
    ASSERT_TRUE(fed.view.printFedBegin());
    LONG held = 0;
    write(fed.view, &held);
    ASSERT_TRUE(fed.view.printFedEnd(TRUE));
    EXPECT_FALSE(fed.view.bookEditPrintIsCancelled());
    EXPECT_LT(held, 40000) << "the fed view held more than a few pages";
    const plat::print::JobRecord& got = printed.last();
    EXPECT_TRUE(got.ok);
    ASSERT_EQ(got.pages, expected.pages);
    ASSERT_EQ(got.texts.size(), expected.texts.size());
    for (size_t p = 0; p < got.texts.size(); ++p)
        ASSERT_EQ(got.texts[p].lines(50), expected.texts[p].lines(50)) << "page " << p + 1;
    EXPECT_EQ(testsupport::pdfPages(got.file).size(), static_cast<size_t>(expected.pages));

    // Abandoned part way (a run stopped): no file, and the print says so.
    ReportView stopped;
    prepare(stopped);
    const size_t jobs = printed.all().size();
    ASSERT_TRUE(stopped.view.printFedBegin());
    write(stopped.view, nullptr);
    EXPECT_FALSE(stopped.view.printFedEnd(FALSE));
    EXPECT_TRUE(stopped.view.bookEditPrintIsCancelled());
    ASSERT_EQ(printed.all().size(), jobs + 1);
    EXPECT_TRUE(printed.last().cancelled);
    EXPECT_EQ(printed.last().file, "");
}

// What belongs to a row goes over to the next page with it: a group's
// sub-totals, the report's totals, the row's wrapped lines and a row too
// long for the paper's width. Each is written after a row at each place
// around the first page's foot; its text then stands on its row's page, and
// every row prints once, in order.
TEST(ReportPrinting, APageBreakKeepsSubTotalsTotalsAndWrappedLinesWithTheirRow) {
    testsupport::TestDesktop desk;
    testsupport::PrintedJobs printed;
    auto start = [](ReportView& r) {
        r.view.bookEditCreateFont(10, "Courier New", 1, nullptr);
        r.view.bookEditSetFont();
        r.view.bookEditSetPageNumbering(TRUE);
        r.view.ReportIDInsert(4, "Name Shares Amount");
    };
    size_t held = 0;  // the rows the first page holds
    {
        ReportView probe;
        start(probe);
        for (int n = 1; n <= 130; ++n) probe.view.outputAppend((line(n) + "\r\n").c_str(), TRUE);
        ASSERT_TRUE(probe.view.OnFilePrint(true));
        const std::vector<std::string> first = linesOf(testsupport::pdfPages(printed.last().file)[0]);
        held = static_cast<size_t>(
            std::count_if(first.begin(), first.end(), [](const std::string& l) { return l.rfind("Line ", 0) == 0; }));
        ASSERT_GT(held, 10u);
    }
    const std::string words = [] {
        std::string w;
        for (int i = 0; i < 30; ++i) w += " word";
        return w + " MU";
    }();
    struct Case {
        const char* what;
        std::function<void(bookRichEdit&, const std::string& row)> write;  // the row, then what belongs to it
        std::string last;                                                  // its last printed line
    };
    const std::vector<Case> cases = {
        {"sub-totals",
         [](bookRichEdit& v, const std::string& row) {
             v.outputAppend(row.c_str(), TRUE);
             v.outputAppendTotals("\r\n---------- Sub-Totals ----------\r\n 24.50\r\n", FALSE);
         },
         "24.50"},
        {"totals closing the report",
         [](bookRichEdit& v, const std::string& row) {
             v.outputAppend(row.c_str(), TRUE);
             v.outputAppendTotals("\r\n---------- Sub-Totals ----------\r\n 24.50\r\n", FALSE);
             v.outputAppendTotals("\r\n------------ Totals ------------\r\n 99.75\r\n", TRUE);
         },
         "99.75"},
        {"a row's wrapped lines",
         [](bookRichEdit& v, const std::string& row) {
             v.outputAppend(row.substr(0, row.size() - 2).c_str(), TRUE);
             v.outputAppendKept("\r\n         North", FALSE);
             v.outputAppendKept("\r\n         MU", FALSE);
             v.outputAppend("\r\n", TRUE);
         },
         "MU"},
        {"a row wider than the paper",
         [&words](bookRichEdit& v, const std::string& row) {
             v.outputAppend((row.substr(0, row.size() - 2) + words + "\r\n").c_str(), TRUE);
         },
         "word MU"},
    };
    for (const Case& c : cases) {
        for (size_t before = held - 4; before <= held + 2; ++before) {
            SCOPED_TRACE(std::string(c.what) + " after row " + std::to_string(before));
            ReportView r;
            start(r);
            const size_t rows = before + 20;
            for (size_t n = 1; n <= rows; ++n) {
                const std::string row = line(static_cast<int>(n)) + "\r\n";
                if (n == before)
                    c.write(r.view, row);
                else
                    r.view.outputAppend(row.c_str(), TRUE);
            }
            ASSERT_TRUE(r.view.OnFilePrint(true));
            std::vector<std::string> rowsPrinted;
            bool found = false;
            for (const std::string& pdf : testsupport::pdfPages(printed.last().file)) {
                const std::vector<std::string> page = linesOf(pdf);
                for (const std::string& l : page)
                    if (l.rfind("Line ", 0) == 0) rowsPrinted.push_back(l.substr(0, 8));
                const auto isLast = [&](const std::string& l) {
                    return l.size() >= c.last.size() && l.compare(l.size() - c.last.size(), c.last.size(), c.last) == 0;
                };
                if (std::none_of(page.begin(), page.end(), isLast)) continue;
                found = true;
                EXPECT_TRUE(
                    std::any_of(page.begin(), page.end(),
                                [&](const std::string& l) { return l.rfind(line(static_cast<int>(before)), 0) == 0; }))
                    << "its row is on another page\n"
                    << pdf;
            }
            EXPECT_TRUE(found) << "\"" << c.last << "\" was not printed";
            ASSERT_EQ(rowsPrinted.size(), rows);
            for (size_t n = 1; n <= rows; ++n) EXPECT_EQ(rowsPrinted[n - 1], line(static_cast<int>(n)));
        }
    }
    // A row whose wrapped lines are longer than a page: the page cannot keep
    // them whole, so they run on (the print still ends, every line once).
    ReportView tall;
    start(tall);
    tall.view.outputAppend("\r\nLine 001", TRUE);
    for (int n = 1; n <= 150; ++n) tall.view.outputAppendKept(("\r\n   more " + std::to_string(n)).c_str(), FALSE);
    ASSERT_TRUE(tall.view.OnFilePrint(true));
    std::string all;
    for (const std::string& pdf : testsupport::pdfPages(printed.last().file)) all += pdf;
    EXPECT_NE(all.find("Line 001"), std::string::npos);
    EXPECT_NE(all.find("more 150"), std::string::npos);
}
