// EM_FORMATRANGE on device contexts: pages laid out at the measuring
// context's resolution and drawn on the other.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/printing.h"
#include "platform/richedit.h"
#include "reporttext.h"
#include "testsupport/desktop.h"
#include "testsupport/printers.h"

namespace {

struct Report {
    CWnd frame;
    CRichEditCtrl edit;
    CFont font;
    // The frame is created first because the edit is its child, and the edit must have its window
    // before fillReport can set its limit, font and text.
    explicit Report(int lines) {
        frame.CreateEx(0, "#32770", "Water Report", WS_POPUP, CRect(0, 0, 800, 600), nullptr, 0);
        edit.Create(WS_VISIBLE | ES_MULTILINE, CRect(10, 10, 780, 580), &frame, 2035);
        richtests::fillReport(edit, font, lines);
    }
};

// Letter with one-inch margins, in twips; the printer's origin moved to the
// paper's corner, so the margins count from the edge of the sheet.
FORMATRANGE letterOn(HDC dc) {
    // This changes the device context itself and stays in force after the return, so drawing
    // through the same context later uses the shifted origin as well.
    SetViewportOrgEx(dc, -GetDeviceCaps(dc, PHYSICALOFFSETX), -GetDeviceCaps(dc, PHYSICALOFFSETY), nullptr);
    // The text area is 9360 by 12960 twips, or 6.5 by 9 inches. The same context serves for
    // measuring and drawing until a caller replaces hdcTarget.
    return FORMATRANGE{dc, dc, {1440, 1440, 12240 - 1440, 15840 - 1440}, {0, 0, 12240, 15840}, {0, -1}};
}

// The record is taken by value, so the caller's range is untouched. FormatRange returns where the
// next page would start, and that becomes the start of the following call. The loop ends only
// because each page takes in some text.
std::vector<LONG> pageStarts(CRichEditCtrl& edit, FORMATRANGE fr) {
    std::vector<LONG> starts{0};
    for (;;) {
        fr.chrg = {starts.back(), -1};
        LONG next = edit.FormatRange(&fr, FALSE);
        if (next >= edit.GetTextLength()) return starts;
        starts.push_back(next);
    }
}

}  // namespace

TEST(RichFormatRange, MeasuresOnTheTargetAndDrawsThePageOnTheContext) {
    testsupport::TestDesktop desk;
    testsupport::PrintedJobs printed;
    Report report(650);
    HDC dc = CreateDC(nullptr, plat::print::kBuiltInPrinter, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    FORMATRANGE fr = letterOn(dc);

    std::vector<LONG> starts = pageStarts(report.edit, fr);
    // 650 lines at 65 a page make ten pages. The empty line after the final CR does not open an
    // eleventh.
    ASSERT_EQ(starts.size(), 10u);
    for (int p = 0; p < 10; ++p) EXPECT_EQ(starts[p], report.edit.LineIndex(65 * p)) << p;
    EXPECT_EQ(pageStarts(report.edit, fr), starts);  // no state kept between calls

    // Measured on a 600-dpi information context, drawn on the printer.
    HDC ic = CreateIC(nullptr, plat::print::kBuiltInPrinter, nullptr, nullptr);
    fr.hdcTarget = ic;
    DOCINFO doc{sizeof(DOCINFO), "Water Report", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &doc), 0);
    StartPage(dc);
    // The range runs from page two to the end of the text, but one call draws one page and returns
    // the start of page three.
    fr.chrg = {starts[1], -1};
    EXPECT_EQ(report.edit.FormatRange(&fr, TRUE), starts[2]);
    EndPage(dc);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(ic);
    DeleteDC(dc);

    const plat::print::JobRecord& job = printed.last();
    ASSERT_EQ(job.pages, 1);
    const auto& runs = job.texts[0].runs;
    ASSERT_EQ(runs.size(), 65u);
    // An inch from the sheet's edge is 450 dots into the printable area.
    EXPECT_EQ(runs.front().x, 450);
    EXPECT_EQ(runs.front().y, 450);
    // 10 pt at 600 dpi is 10 * 600 / 72 = 83.3, so lines are 83 whole dots apart.
    EXPECT_EQ(runs[1].y, 450 + 83);
    // Report lines are numbered from 1, so page two runs from 66 to 130.
    EXPECT_EQ(runs.front().text, richtests::reportLine(66));
    EXPECT_EQ(runs.back().text, richtests::reportLine(130));
    // A negative lfHeight gives the character height rather than the cell height, again 83 dots
    // for 10 pt.
    EXPECT_EQ(runs.front().font.lfHeight, -83);
    EXPECT_STREQ(runs.front().font.lfFaceName, "Courier New");
}

TEST(RichFormatRange, WithoutADeviceOrARecordStillAnswers) {
    testsupport::TestDesktop desk;
    Report report(3);
    // A null record has nothing to lay out and answers 0.
    EXPECT_EQ(report.edit.FormatRange(nullptr), 0);
    // No device: laid out in twips, nothing drawn; the whole text fits a page.
    FORMATRANGE fr{nullptr, nullptr, {0, 0, 12240, 15840}, {0, 0, 12240, 15840}, {0, -1}};
    EXPECT_EQ(report.edit.FormatRange(&fr, TRUE), report.edit.GetTextLength());
}

TEST(RichFormatRange, PagesFollowEveryChangeOfTheTextOrItsFormats) {
    testsupport::TestDesktop desk;
    Report report(650);
    HDC dc = CreateDC(nullptr, plat::print::kBuiltInPrinter, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    FORMATRANGE fr = letterOn(dc);
    // The page starts as a layout from scratch finds them.
    auto fresh = [&] {
        std::vector<LONG> starts{0};
        // Goes to the document behind the window and calls the layout function directly, so the
        // result does not depend on anything the control keeps between calls.
        const plat::rich::Document& doc = *plat::rich::documentOf(report.edit.m_hWnd);
        for (FORMATRANGE page = fr;;) {
            page.chrg = {starts.back(), -1};
            LONG next = plat::rich::formatRange(doc, page, false);
            if (next >= doc.length()) return starts;
            starts.push_back(next);
        }
    };
    // Only the size is in the mask, so the face stays Courier New. The fixture's 10 pt is 200
    // twips, and 400 doubles it.
    auto tall = [](CRichEditCtrl& edit, LONG twips) {
        edit.SetSel(0, edit.LineIndex(100));
        CHARFORMAT2 cf{};
        cf.cbSize = sizeof cf;
        cf.dwMask = CFM_SIZE;
        cf.yHeight = twips;
        edit.SetSelectionCharFormat(cf);
    };
    struct Change {
        const char* what;
        std::function<void(CRichEditCtrl&)> apply;
    };
    // The changes build on each other, each starting from the text the one before it left.
    const Change changes[] = {
        {"ten lines written at the top",
         [](CRichEditCtrl& e) { e.SetSel(0, 0), e.ReplaceSel(std::string(10, '\r').c_str()); }},
        {"the first hundred lines twice as tall", [&](CRichEditCtrl& e) { tall(e, 400); }},
        {"and back", [&](CRichEditCtrl& e) { tall(e, 200); }},
        {"the first page's text gone", [](CRichEditCtrl& e) { e.SetSel(0, e.LineIndex(65)), e.ReplaceSel(""); }},
    };
    std::vector<LONG> before = pageStarts(report.edit, fr);
    for (const Change& change : changes) {
        change.apply(report.edit);
        std::vector<LONG> now = pageStarts(report.edit, fr);
        // The starts have to move with each change. Otherwise page starts left over from before
        // could agree with the fresh layout by chance.
        EXPECT_NE(now, before) << change.what;
        EXPECT_EQ(now, fresh()) << change.what;
        before = now;
    }
    DeleteDC(dc);
}
