// Printing a rich edit's text: EM_FORMATRANGE on a printer context lays out
// pages at the printer's resolution and draws them into a PDF.
#include <gtest/gtest.h>

#include "platform/cstring.h"
#include "platform/printing.h"
#include "platform/richedit.h"
#include "testsupport/desktop.h"
#include "testsupport/printers.h"

namespace {

std::string reportLine(int n) { return plat::format("Line %04d of the water report, with a few words", n); }

// A report window with a rich edit of `lines` lines in Courier New 10 pt.
struct Report {
    CWnd frame;
    CRichEditCtrl edit;
    CFont font;
    explicit Report(int lines) {
        frame.CreateEx(0, "#32770", "Water Report", WS_POPUP, CRect(0, 0, 800, 600), nullptr, 0);
        edit.Create(WS_VISIBLE | ES_MULTILINE, CRect(10, 10, 780, 580), &frame, 2035);
        edit.LimitText(0x100000);
        font.CreatePointFont(100, "Courier New");
        edit.SetFont(&font);
        std::string text;
        for (int i = 1; i <= lines; ++i) text += reportLine(i) + "\r\n";
        edit.SetWindowText(text.c_str());
    }
};

// Letter with one-inch margins, in twips; the printer's origin moved to the
// paper's corner, so the margins count from the edge of the sheet.
FORMATRANGE letterOn(HDC dc) {
    SetViewportOrgEx(dc, -GetDeviceCaps(dc, PHYSICALOFFSETX), -GetDeviceCaps(dc, PHYSICALOFFSETY), nullptr);
    return FORMATRANGE{dc, dc, {1440, 1440, 12240 - 1440, 15840 - 1440}, {0, 0, 12240, 15840}, {0, -1}};
}

std::vector<LONG> pageStarts(CRichEditCtrl& edit, FORMATRANGE fr) {
    std::vector<LONG> starts{0};
    for (;;) {
        fr.chrg = {starts.back(), -1};
        LONG next = edit.FormatRange(&fr, FALSE);
        if (next >= edit.GetTextLength()) return starts;
        starts.push_back(next);
    }
}

// The page's lines without blanks around them, empty ones left out.
std::vector<std::string> linesOf(const std::string& page) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < page.size()) {
        size_t nl = page.find('\n', start);
        std::string line = page.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        size_t a = line.find_first_not_of(" \f"), b = line.find_last_not_of(' ');
        if (a != std::string::npos) out.push_back(line.substr(a, b - a + 1));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

}  // namespace

TEST(RichPrinting, TenPagesPaginateTheSameTwiceAndPrintToAPdfWithThosePages) {
    testsupport::TestDesktop desk;
    testsupport::PrintedJobs printed;
    Report report(650);
    HDC dc = CreateDC(nullptr, plat::print::kBuiltInPrinter, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    FORMATRANGE fr = letterOn(dc);

    // 9 inches of 83-dot lines at 600 dpi: 65 lines a page.
    std::vector<LONG> starts = pageStarts(report.edit, fr);
    ASSERT_EQ(starts.size(), 10u);
    for (int p = 0; p < 10; ++p) EXPECT_EQ(starts[p], report.edit.LineIndex(65 * p)) << p;
    EXPECT_EQ(pageStarts(report.edit, fr), starts);

    DOCINFO doc{sizeof(DOCINFO), "Water Report", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &doc), 0);
    for (size_t p = 0; p < starts.size(); ++p) {
        StartPage(dc);
        fr.chrg = {starts[p], -1};
        LONG next = report.edit.FormatRange(&fr, TRUE);
        EXPECT_EQ(next, p + 1 < starts.size() ? starts[p + 1] : report.edit.GetTextLength());
        EndPage(dc);
    }
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);

    const plat::print::JobRecord& job = printed.last();
    ASSERT_TRUE(job.ok) << job.error;
    ASSERT_EQ(job.pages, 10);
    // An inch from the sheet's edge is 450 dots into the printable area.
    EXPECT_EQ(job.texts[0].runs.front().x, 450);
    EXPECT_EQ(job.texts[0].runs.front().y, 450);
    EXPECT_EQ(job.texts[0].runs.front().font.lfHeight, -83);
    EXPECT_STREQ(job.texts[0].runs.front().font.lfFaceName, "Courier New");

    std::vector<std::string> pages = testsupport::pdfPages(job.file);
    ASSERT_EQ(pages.size(), 10u);
    for (int p = 0; p < 10; ++p) {
        std::vector<std::string> lines = linesOf(pages[p]);
        ASSERT_EQ(lines.size(), 65u) << "page " << p + 1;
        EXPECT_EQ(lines.front(), reportLine(65 * p + 1));
        EXPECT_EQ(lines.back(), reportLine(65 * p + 65));
    }
}

TEST(RichPrinting, AFormatRangeWithoutADeviceOrARecordStillAnswers) {
    testsupport::TestDesktop desk;
    Report report(3);
    EXPECT_EQ(report.edit.FormatRange(nullptr), 0);
    // No device: laid out in twips, nothing drawn; the whole text fits a page.
    FORMATRANGE fr{nullptr, nullptr, {0, 0, 12240, 15840}, {0, 0, 12240, 15840}, {0, -1}};
    EXPECT_EQ(report.edit.FormatRange(&fr, TRUE), report.edit.GetTextLength());
}
