/*
 * Prints small documents on the built-in printer through GDI calls and checks the PDF files, the
 * job records or the diagnostic log that result. A test opens a printer DC, draws between StartDoc
 * and EndDoc, and compares text, page size, file name or fonts with what it asked for. PrintedJobs
 * collects records while it lives, so it is created before the job whose record a test reads. The
 * device has 600 dots to the inch and a point is 1/72 inch, so 50 dots are 6 points, one column of
 * 10-point Courier.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/diaglog.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/printing.h"
#include "testsupport/printers.h"
#include "testsupport/testhome.h"

namespace fs = std::filesystem;
using plat::print::kBuiltInPrinter;

namespace {

// Installs the fontconfig text backend for its lifetime and passes null to install at the end, so
// the backend does not stay in place for later tests. It has to be constructed before the fonts
// and drawing that depend on it.
struct RealFonts {
    RealFonts() { plat::text::install(&plat::text::fontconfig()); }
    ~RealFonts() { plat::text::install(nullptr); }
};

// One page of lines, each line a list of (column, text) in 10-point Courier.
using Line = std::vector<std::pair<int, std::string>>;
using Page = std::vector<Line>;

// Prints pages of Courier New 10 pt lines on `dc`, a character 50 dots wide
// and a line 100 dots high at 600 dpi. Returns EndDoc's result.
int printPages(HDC dc, const char* name, const std::vector<Page>& pages, const char* output = nullptr) {
    CFont font;
    font.CreatePointFont(100, "Courier New", CDC::FromHandle(dc));
    HGDIOBJ old = SelectObject(dc, font);
    DOCINFO doc{sizeof(DOCINFO), name, output, nullptr, 0};
    // StartDoc returns a job number above zero on success; with anything else there is no job to
    // draw pages into.
    if (StartDoc(dc, &doc) <= 0) return SP_ERROR;
    for (const Page& page : pages) {
        StartPage(dc);
        int y = 0;
        for (const Line& line : page) {
            // Column 20 lands at 1000 dots, which is 120 points or 20 columns of 6 points, so
            // columns survive the trip through the PDF.
            for (const auto& [column, text] : line)
                TextOut(dc, column * 50, y, text.data(), static_cast<int>(text.size()));
            y += 100;
        }
        EndPage(dc);
    }
    int rc = EndDoc(dc);
    SelectObject(dc, old);
    return rc;
}

// The page's text lines with the left margin the printable offset adds
// (a quarter inch: 3 columns of 6 points) and trailing blank lines removed.
std::vector<std::string> linesOf(const std::string& page) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The test includes start == size so that the piece after a final newline is visited too: "
    // ab\n" gives "ab" and an empty line, and the empty one is then dropped as trailing.
    while (start <= page.size()) {
        size_t nl = page.find('\n', start);
        std::string line = page.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // substr(3) would throw on a line shorter than three characters, so such a line counts as
        // empty.
        lines.push_back(line.size() >= 3 ? line.substr(3) : std::string());
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

}  // namespace

TEST(PdfPrinting, TwoPagesOfCourierReadBackInTheSameColumns) {
    RealFonts real;
    testsupport::PrintedJobs printed;
    std::vector<Page> pages = {
        {{{0, "Holder"}, {20, "Shares"}, {35, "Amount"}},
         {{0, "Abbott, Ann"}, {20, "12.50"}, {35, "$1,204.00"}},
         {{2, "indented"}, {60, "far right"}}},
        {{{0, "Page two"}}, {{10, "Totals --"}, {35, "$9,999.99"}}},
    };
    HDC dc = CreateDC(nullptr, kBuiltInPrinter, nullptr, nullptr);
    ASSERT_GT(printPages(dc, "Holdings", pages), 0);
    DeleteDC(dc);

    // ASSERT stops the test here if no record arrived, before last() is used.
    ASSERT_EQ(printed.all().size(), 1u);
    const plat::print::JobRecord& job = printed.last();
    EXPECT_TRUE(job.ok);
    EXPECT_EQ(job.pages, 2);
    ASSERT_FALSE(job.file.empty());
    // With no output name in the DOCINFO, the file goes directly into the PDF folder.
    EXPECT_EQ(fs::path(job.file).parent_path(), fs::path(plat::print::pdfFolder()));
    EXPECT_EQ(testsupport::pdfPageSize(job.file), "612 x 792 pts (letter)");

    std::vector<std::string> read = testsupport::pdfPages(job.file);
    ASSERT_EQ(read.size(), 2u);
    for (size_t p = 0; p < pages.size(); ++p) {
        std::vector<std::string> expected;
        for (const Line& line : pages[p]) {
            std::string text;
            for (const auto& [column, t] : line) {
                // Rebuilds the line as the reader should see it by padding with blanks up to the
                // run's column: "Holder" grows to 20 characters before "Shares" is added. The runs
                // must be in ascending order and must not overlap, since resize would cut a text
                // that reached past the next column.
                text.resize(static_cast<size_t>(column), ' ');
                text += t;
            }
            expected.push_back(text);
        }
        EXPECT_EQ(linesOf(read[p]), expected) << "page " << p + 1;
    }
}

TEST(PdfPrinting, LandscapeSwapsThePageSize) {
    DEVMODE dm{};
    // dmFields names the DEVMODE members that hold a value; the orientation counts only with its
    // flag set.
    dm.dmFields = DM_ORIENTATION;
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    testsupport::PrintedJobs printed;
    HDC dc = CreateDC(nullptr, kBuiltInPrinter, nullptr, &dm);
    // The long side of a letter sheet is now the width: 11 inches at 600 dpi are 6600 dots.
    ASSERT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 6600);
    ASSERT_GT(printPages(dc, "Wide", {{{{0, "landscape"}, {120, "column 120"}}}}), 0);
    DeleteDC(dc);
    ASSERT_EQ(printed.all().size(), 1u);
    EXPECT_EQ(testsupport::pdfPageSize(printed.last().file), "792 x 612 pts (letter)");
    std::vector<std::string> read = testsupport::pdfPages(printed.last().file);
    ASSERT_EQ(read.size(), 1u);
    // 120 columns only fit across a landscape sheet.
    EXPECT_NE(read[0].find("landscape" + std::string(111, ' ') + "column 120"), std::string::npos);
}

TEST(PdfPrinting, SameDocumentTwiceMakesTwoFiles) {
    testsupport::PrintedJobs printed;
    for (int i = 0; i < 2; ++i) {
        HDC dc = CreateDC(nullptr, kBuiltInPrinter, nullptr, nullptr);
        // The title holds a colon and a slash, neither of which may reach the file name; both come
        // out as underscores while the blank stays.
        ASSERT_GT(printPages(dc, "Invoice: Abbott/Ann", {{{{0, "x"}}}}), 0);
        DeleteDC(dc);
    }
    ASSERT_EQ(printed.all().size(), 2u);
    EXPECT_NE(printed.all()[0].file, printed.all()[1].file);
    // The clock is fixed at 2026-01-07 09:00:00; the name keeps safe characters only.
    EXPECT_EQ(fs::path(printed.all()[0].file).filename(), "Invoice_ Abbott_Ann-20260107-090000.pdf");
    // With the clock standing still both jobs ask for the same name, so the second one gets "-2"
    // before the extension instead of overwriting the first.
    EXPECT_EQ(fs::path(printed.all()[1].file).filename(), "Invoice_ Abbott_Ann-20260107-090000-2.pdf");
    EXPECT_TRUE(fs::exists(printed.all()[1].file));
}

TEST(PdfPrinting, PrintToFileWritesThatFile) {
    testsupport::PrintedJobs printed;
    std::string out = testsupport::tempDir() + "/out/report.pdf";
    HDC dc = CreateDC(nullptr, kBuiltInPrinter, nullptr, nullptr);
    // The output name is handed over as a Windows path, while the job record below must give the
    // host path again.
    std::string windowsForm = plat::paths::toWindows(out);
    ASSERT_GT(printPages(dc, "Report", {{{{0, "to a file"}}}}, windowsForm.c_str()), 0);
    DeleteDC(dc);
    EXPECT_EQ(printed.last().file, out);
    // at(0) throws if the PDF has no page, so an empty file fails the test as well.
    EXPECT_NE(testsupport::pdfPages(out).at(0).find("to a file"), std::string::npos);
    EXPECT_FALSE(fs::exists(plat::print::pdfFolder()));  // nothing went to the PDF folder
}

TEST(PdfPrinting, AbortedOrDeletedJobsLeaveNoFile) {
    testsupport::PrintedJobs printed;
    HDC dc = CreateDC(nullptr, kBuiltInPrinter, nullptr, nullptr);
    DOCINFO doc{sizeof(DOCINFO), "Cancelled", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &doc), 0);
    StartPage(dc);
    TextOut(dc, 0, 0, "never", 5);
    EndPage(dc);
    EXPECT_EQ(AbortDoc(dc), 1);
    // The first AbortDoc ended the job, so a second one finds nothing to abort and reports an
    // error.
    EXPECT_EQ(AbortDoc(dc), SP_ERROR);

    // The same DC and DOCINFO can start another job after an abort.
    ASSERT_GT(StartDoc(dc, &doc), 0);
    StartPage(dc);
    TextOut(dc, 0, 0, "never", 5);
    EXPECT_TRUE(DeleteDC(dc));  // while printing: the job goes too

    ASSERT_EQ(printed.all().size(), 2u);
    for (const auto& job : printed.all()) {
        EXPECT_FALSE(job.ok);
        EXPECT_EQ(job.error, "cancelled");
    }
    // With an error code the iterator does not throw if the directory cannot be opened; it becomes
    // the end iterator and the count stays zero.
    std::error_code ec;
    size_t files = 0;
    for (auto it = fs::recursive_directory_iterator(testsupport::tempDir(), ec);
         it != fs::recursive_directory_iterator(); ++it)
        if (it->path().extension() == ".pdf" || it->path().extension() == ".part") ++files;
    EXPECT_EQ(files, 0u);
}

TEST(PdfPrinting, EmptyDocumentWritesNothing) {
    testsupport::PrintedJobs printed;
    HDC dc = CreateDC(nullptr, kBuiltInPrinter, nullptr, nullptr);
    DOCINFO doc{sizeof(DOCINFO), "Empty", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &doc), 0);
    // A job without pages ends successfully, yet its record has zero pages and no file name.
    EXPECT_EQ(EndDoc(dc), 1);
    DeleteDC(dc);
    ASSERT_EQ(printed.all().size(), 1u);
    EXPECT_TRUE(printed.last().ok);
    EXPECT_EQ(printed.last().pages, 0);
    EXPECT_TRUE(printed.last().file.empty());
}

TEST(PdfPrinting, UnwritableFolderFailsTheJobAndSaysWhy) {
    std::string blocker = testsupport::tempDir() + "/file";
    {
        // Opening for writing and closing at once leaves an empty plain file, so no folder of that
        // name can be made.
        FILE* f = std::fopen(blocker.c_str(), "w");
        std::fclose(f);
    }
    std::string out = plat::paths::toWindows(blocker + "/report.pdf");  // a folder inside a file
    HDC dc = CreateDC(nullptr, kBuiltInPrinter, nullptr, nullptr);
    DOCINFO doc{sizeof(DOCINFO), "Blocked", out.c_str(), nullptr, 0};
    // The failure must show at StartDoc, before a page is drawn, and the log must name the
    // document.
    EXPECT_EQ(StartDoc(dc, &doc), SP_ERROR);
    DeleteDC(dc);
    EXPECT_NE(plat::diag::text().find("print: cannot start \"Blocked\""), std::string::npos);
}

TEST(PdfPrinting, PageTextKeepsWhatWasDrawnWhere) {
    testsupport::PrintedJobs printed;
    HDC dc = CreateDC(nullptr, kBuiltInPrinter, nullptr, nullptr);
    // The viewport origin moves back by the printable offset of 150 dots, so (150, 150) in the
    // drawing calls is the corner of the printable area.
    SetViewportOrgEx(dc, -150, -150, nullptr);  // draw in sheet coordinates
    SetTextAlign(dc, TA_RIGHT);
    DOCINFO doc{sizeof(DOCINFO), "Runs", nullptr, nullptr, 0};
    StartDoc(dc, &doc);
    StartPage(dc);
    TextOut(dc, 650, 250, "right", 5);
    EndPage(dc);
    EndDoc(dc);
    DeleteDC(dc);
    const auto& runs = printed.last().texts.at(0).runs;
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "right");
    // The run records its left edge although the text was right-aligned: 650 less the 150 of the
    // origin is 500, less five characters of 50 dots is 250.
    EXPECT_EQ(runs[0].x, 650 - 150 - 250);
    EXPECT_EQ(runs[0].y, 100);
    // At 50 dots a column, x = 250 is column 5, hence five blanks.
    EXPECT_EQ(printed.last().texts[0].lines(50), std::vector<std::string>{"     right"});
}

namespace {

// Runs a shell command and returns its standard output. If the command cannot be started or prints
// nothing, the result is empty and the caller's search finds nothing.
std::string output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        // Appends by the count read, not up to a zero byte; a count of zero ends the loop.
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Each word `pdftotext -bbox` reads on the first page, with its left edge in points.
std::vector<std::pair<std::string, double>> wordsOf(const std::string& pdf) {
    std::string html = output("pdftotext -bbox -f 1 -l 1 '" + pdf + "' - 2>/dev/null");
    std::vector<std::pair<std::string, double>> words;
    for (size_t at = 0; (at = html.find("<word xMin=\"", at)) != std::string::npos;) {
        // The searched text is 12 characters long, so the number begins right after the opening
        // quote, and stod stops at the closing one.
        double x = std::stod(html.substr(at + 12));
        size_t from = html.find('>', at) + 1, to = html.find("</word>", from);
        words.emplace_back(html.substr(from, to - from), x);
        // Going on from the closing tag keeps the same word from being found twice.
        at = to;
    }
    return words;
}

}  // namespace

TEST(PdfPrinting, EveryKindOfRunReadsBackWhereItWasDrawnInItsEmbeddedFont) {
    RealFonts real;
    testsupport::PrintedJobs printed;
    HDC dc = CreateDC(nullptr, kBuiltInPrinter, nullptr, nullptr);
    auto font = [&](const char* face, bool underline) {
        LOGFONT lf{};
        // A negative height asks for the character height rather than the cell height: 10 * 600 /
        // 72 is 83.3, rounded to 83.
        lf.lfHeight = -83;  // 10 points at 600 dpi
        lf.lfUnderline = underline;
        std::strcpy(lf.lfFaceName, face);
        return CreateFontIndirect(&lf);
    };
    HFONT arial = font("Arial", false), courier = font("Courier New", true);
    DOCINFO doc{sizeof(DOCINFO), "Caf\xE9 (draft)", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &doc), 0);
    StartPage(dc);
    // A proportional face: each character where the measurement put it.
    HGDIOBJ old = SelectObject(dc, arial);
    // Parentheses and the backslash have a meaning of their own in PDF strings and must come back
    // as plain text. An octal escape takes at most three digits, so \200 is one byte and the 5 is
    // a separate character.
    const std::string prose = "Wide and narrow: (iii) \\ WWW caf\xE9 \2005";  // a euro sign, then 5
    TextOut(dc, 300, 0, prose.data(), static_cast<int>(prose.size()));
    SIZE before{};
    // Measures the 25 characters before "WWW"; that width added to the starting x is where the
    // word must be found.
    GetTextExtentPoint32(dc, prose.data(), static_cast<int>(prose.find("WWW")), &before);
    // A fixed face, underlined, on a grey background, inside a clip.
    SelectObject(dc, courier);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(200, 200, 200));
    IntersectClipRect(dc, 0, 150, 3000, 400);
    TextOut(dc, 600, 200, "Totals 12.50", 12);
    // The first font goes back before the two created here are deleted, as a font must not be
    // deleted while selected.
    SelectObject(dc, old);
    EndPage(dc);
    ASSERT_EQ(EndDoc(dc), 1);
    DeleteDC(dc);
    DeleteObject(arial);
    DeleteObject(courier);

    const std::string pdf = printed.last().file;
    ASSERT_FALSE(pdf.empty());
    // Device units to points, past the quarter-inch printable offset.
    auto pt = [](int x) { return (150 + x) * 72.0 / 600; };
    std::vector<std::pair<std::string, double>> expected = {
        {"Wide", pt(300)}, {"WWW", pt(300 + before.cx)}, {"Totals", pt(600)}};
    std::vector<std::pair<std::string, double>> words = wordsOf(pdf);
    for (const auto& want : expected) {
        auto it = std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.first == want.first; });
        ASSERT_NE(it, words.end()) << want.first;
        // A hundredth of a point is less than an eighth of a dot, so the position has to match
        // more closely than whole device units.
        EXPECT_NEAR(it->second, want.second, 0.01) << want.first;
    }
    std::string read = output("pdftotext '" + pdf + "' - 2>/dev/null");
    // The text was drawn in single-byte characters and is read back as UTF-8, where the accented
    // letter takes two bytes and the euro sign three.
    EXPECT_NE(read.find("Wide and narrow: (iii) \\ WWW caf\xC3\xA9 \342\202\2545"), std::string::npos) << read;
    EXPECT_NE(read.find("Totals 12.50"), std::string::npos) << read;

    std::string fonts = output("pdffonts '" + pdf + "' 2>/dev/null");
    // The blank after each name keeps a longer face name from matching. Searching from the name
    // onwards leaves anything before it on the line out of the comparison.
    for (const char* face : {"LiberationSans ", "LiberationMono "}) {
        size_t at = fonts.find(face);
        ASSERT_NE(at, std::string::npos) << fonts;
        std::string line = fonts.substr(at, fonts.find('\n', at) - at);
        // The columns must say TrueType, WinAnsi encoding and, with "yes", that the font is
        // embedded.
        EXPECT_NE(line.find("TrueType          WinAnsi          yes"), std::string::npos) << line;
    }
    EXPECT_NE(output("pdfinfo '" + pdf + "' 2>/dev/null").find("Title:           Caf\xC3\xA9 (draft)"),
              std::string::npos);
}
