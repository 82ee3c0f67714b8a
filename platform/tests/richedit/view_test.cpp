// CRichEditView: the rich edit as a view, printed and previewed through the
// print loop, page by page within its paper and margins.
#include <gtest/gtest.h>

#include "platform/richeditview.h"
#include "reporttext.h"
#include "testsupport/commondialogs.h"
#include "testsupport/desktop.h"
#include "testsupport/printers.h"

using richtests::reportLine;

namespace {

// A view its test owns, keeping the page starts of every print run.
struct ReportView : CRichEditView {
    // One entry is added for each print run, in order, so a test can compare a second run with the
    // first.
    std::vector<std::vector<LONG>> runs;
    // The base class deletes the view here, as MFC views do. Book holds its view as a member, so
    // that delete would free memory that was not allocated by itself.
    void PostNcDestroy() override {}
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override {
        // Copied before the base class ends the run, because m_aPageStart is empty once printing
        // is over.
        runs.push_back(m_aPageStart);
        CRichEditView::OnEndPrinting(dc, info);
    }
};

struct Book {
    // Declared before the view so that it outlives it: members are destroyed in reverse order, and
    // the frame is the view's parent window.
    CWnd frame;
    ReportView view;
    CFont font;
    // The window of the view must exist before its control can be filled, and the frame before the
    // view. Margins are in twips, 1440 to the inch, so one inch goes on each side. The tests make
    // their TestDesktop before the Book, which opens real windows.
    explicit Book(int lines) {
        frame.CreateEx(0, "#32770", "Water Report", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
        view.Create(nullptr, "", AFX_WS_DEFAULT_VIEW, CRect(10, 52, 780, 495), &frame, 2035);
        richtests::fillReport(view.GetRichEditCtrl(), font, lines);
        view.SetMargins(CRect(1440, 1440, 1440, 1440));
    }
};

// The page's lines without blanks around them, empty ones left out.
std::vector<std::string> linesOf(const std::string& page) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < page.size()) {
        size_t nl = page.find('\n', start);
        std::string line = page.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Form feeds are skipped in front only, blanks at both ends. For "\f  abc " a is 3 and b
        // is 5, so three characters are kept. A piece holding just a form feed has no a and is
        // dropped.
        size_t a = line.find_first_not_of(" \f"), b = line.find_last_not_of(' ');
        if (a != std::string::npos) out.push_back(line.substr(a, b - a + 1));
        // Without this the next start would be npos + 1, which is 0, and the loop would begin the
        // page again.
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

}  // namespace

TEST(RichEditView, TenPagesPaginateTheSameTwiceAndPrintToAPdfWithThosePages) {
    testsupport::TestDesktop desk;
    testsupport::PrintedJobs printed;
    Book book(650);
    EXPECT_EQ(book.view.GetStyle() & ES_MULTILINE, static_cast<DWORD>(ES_MULTILINE));  // the view's own style
    ASSERT_TRUE(book.view.OnFilePrint(true));
    // The second run must begin with no page starts left over from the first, or its list would
    // differ.
    ASSERT_TRUE(book.view.OnFilePrint(true));

    ASSERT_EQ(book.view.runs.size(), 2u);
    std::vector<LONG> expected;
    for (int p = 0; p < 10; ++p) expected.push_back(book.view.GetRichEditCtrl().LineIndex(65 * p));
    EXPECT_EQ(book.view.runs[0], expected);
    EXPECT_EQ(book.view.runs[1], expected);
    EXPECT_TRUE(book.view.m_aPageStart.empty());

    const plat::print::JobRecord& job = printed.last();
    EXPECT_EQ(job.document, "Water Report");
    // Asserted, like the size of pages below, since the loop indexes ten pages.
    ASSERT_EQ(job.pages, 10);
    std::vector<std::string> pages = testsupport::pdfPages(job.file);
    ASSERT_EQ(pages.size(), 10u);
    for (int p = 0; p < 10; ++p) {
        std::vector<std::string> lines = linesOf(pages[p]);
        ASSERT_EQ(lines.size(), 65u) << "page " << p + 1;
        EXPECT_EQ(lines.front(), reportLine(65 * p + 1));
        EXPECT_EQ(lines.back(), reportLine(65 * p + 65));
    }
}

TEST(RichEditView, ALaterPageAloneIsLaidOutFromTheStartAndPreviewShowsEveryPage) {
    testsupport::TestDesktop desk;
    testsupport::CommonDialogs dialogs;
    testsupport::PrintedJobs printed;
    Book book(650);
    // Asks for pages 5 to 5. Four pages of 65 lines come before it, so its first line is 4 * 65 +
    // 1 = 261.
    dialogs.choosePrint({"", 0, 1, PD_PAGENUMS, 5, 5});
    ASSERT_TRUE(book.view.OnFilePrint());
    ASSERT_EQ(printed.last().pages, 1);
    const auto& runs = printed.last().texts[0].runs;
    ASSERT_EQ(runs.size(), 65u) << "the pages before it are laid out, not drawn";
    EXPECT_EQ(runs.front().text, reportLine(261));

    book.view.SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    ASSERT_EQ(dialogs.previews().size(), 1u);
    EXPECT_EQ(dialogs.previews()[0].document->pageCount(), 10);
    // Pages are indexed from zero here, so 9 is the tenth page and ends with the last line of the
    // text.
    EXPECT_EQ(dialogs.previews()[0].document->text(9).runs.back().text, reportLine(650));
    // Still the one job printed above: previewing adds none.
    EXPECT_EQ(printed.all().size(), 1u);
}

TEST(RichEditView, AnEmptyTextPrintsOneEmptyPage) {
    testsupport::TestDesktop desk;
    testsupport::PrintedJobs printed;
    // With no lines there is still a page to print, but no text run on it.
    Book book(0);
    ASSERT_TRUE(book.view.OnFilePrint(true));
    EXPECT_EQ(printed.last().pages, 1);
    EXPECT_TRUE(printed.last().texts[0].runs.empty());
}

TEST(RichEditView, PagesStandWithinThePaperLessItsMargins) {
    testsupport::TestDesktop desk;
    testsupport::PrintedJobs printed;
    Book book(100);
    CRichEditView& view = book.view;
    // Defaults in twips: paper of 8.5 by 11 inches, margins of 1.25 inches at the sides and 1 inch
    // at top and bottom.
    EXPECT_EQ(CRichEditView().GetPaperSize(), CSize(12240, 15840));
    EXPECT_EQ(CRichEditView().GetMargins(), CRect(1800, 1440, 1800, 1440));

    // Half an inch at top and bottom, a quarter at the sides.
    view.SetMargins(CRect(360, 720, 360, 720));
    // The print rectangle is the page rectangle less the margins, and the print width is its
    // width: 12240 - 2 * 360 = 11520.
    EXPECT_EQ(view.GetPrintRect(), CRect(360, 720, 12240 - 360, 15840 - 720));
    EXPECT_EQ(view.GetPageRect(), CRect(0, 0, 12240, 15840));
    EXPECT_EQ(view.GetPrintWidth(), 11520);
    ASSERT_TRUE(view.OnFilePrint(true));
    const auto& first = printed.last().texts[0].runs;
    ASSERT_EQ(first.size(), 72u);   // 10 inches of 83-dot lines
    EXPECT_EQ(first.front().x, 0);  // a quarter inch is the printable area's edge
    // Half an inch is 300 dots, counted from a printable area that begins 150 dots below the
    // paper's edge.
    EXPECT_EQ(first.front().y, 150);
    EXPECT_EQ(printed.last().texts[1].runs.front().text, reportLine(73));

    // A shorter paper holds fewer lines a page: 7.5 inches less the margins.
    view.SetPaperSize(CSize(12240, 10800));
    view.WrapChanged();
    ASSERT_TRUE(view.OnFilePrint(true));
    // 10800 - 2 * 720 = 9360 twips, or 6.5 inches, or 3900 dots: 46 lines take 3818 and a 47th
    // would need 3901.
    EXPECT_EQ(printed.last().texts[0].runs.size(), 46u);

    // Formats of the selection through the view.
    view.GetRichEditCtrl().SetSel(0, 10);
    CHARFORMAT2 cf = view.GetCharFormatSelection();
    EXPECT_STREQ(cf.szFaceName, "Courier New");
    // The mask names the members that count, so only the weight is set and the face name read
    // above is left alone.
    cf.dwMask = CFM_BOLD;
    cf.dwEffects = CFE_BOLD;
    view.SetCharFormat(cf);
    EXPECT_TRUE(view.GetCharFormatSelection().dwEffects & CFE_BOLD);
    PARAFORMAT2 pf{};
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = PFA_RIGHT;
    EXPECT_TRUE(view.SetParaFormat(pf));
    EXPECT_EQ(view.GetParaFormatSelection().wAlignment, PFA_RIGHT);
}
