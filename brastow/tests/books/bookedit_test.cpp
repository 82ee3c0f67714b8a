// The edit view: its output for the engine, its settings and fonts, and its printing.
#include <gtest/gtest.h>

#include <cstring>

#include "brastow/bookedit.h"
#include "platform/gdi.h"
#include "testsupport/desktop.h"
#include "testsupport/printers.h"
#include "letterheadsource.h"

namespace {
// Lines are joined by "\r\n" with none after the last, so a count of 120 gives 120 lines and no
// empty one at the end.
std::string numberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + (i < count ? "\r\n" : "");
    return text;
}

// The console's "Result" page makes its text view like this.
struct ResultView {
    // The order of the members matters: the view holds pointers to the frame and the page, and
    // members are destroyed in reverse order, so the view goes first.
    CWnd frame;
    TestLetterHead page{1};
    bookEdit view{&frame, &page};
    ResultView() {
        // The frame's window must exist before the view is created, since the view becomes its
        // child.
        frame.CreateEx(0, "#32770", "Water Ledger", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
        view.Create(nullptr, "", 0x40B10004, CRect(10, 52, 780, 495), &frame, 2035);
        // 0x100000 allows 1,048,576 characters in the edit control.
        view.GetEditCtrl().LimitText(0x100000);
        view.bookEditSetFont();
    }
};

// Keeps the order in which the runs were recorded, which the print test relies on when it picks
// lines by index.
std::vector<std::string> texts(const plat::print::PageText& page) {
    std::vector<std::string> out;
    for (const auto& run : page.runs) out.push_back(run.text);
    return out;
}
}  // namespace

TEST(EditView, TheEngineAppendsWithoutMovingTheUsersSelection) {
    testsupport::TestDesktop desk;
    ResultView r;
    // TRUE moves the caret to the end of the text; FALSE appends and leaves the selection alone.
    r.view.outputAppend("first\r\n", TRUE);
    r.view.GetEditCtrl().SetSel(0, 5);
    r.view.outputAppend("second\r\n", FALSE);
    int start = 0, end = 0;
    r.view.GetEditCtrl().GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 5);
    r.view.outputAppend("third", TRUE);
    r.view.GetEditCtrl().GetSel(start, end);
    // 7 characters of "first\r\n", 8 of "second\r\n" and 5 of "third" make 20. Start and end are
    // equal, so nothing is selected.
    EXPECT_EQ(start, 20);
    EXPECT_EQ(end, 20);
    EXPECT_EQ(r.view.LockBuffer(), "first\r\nsecond\r\nthird");
    r.view.bookEditOutputTitleString("Name  Shares\r\n------------");
    EXPECT_EQ(r.view.outputTitle(), "Name  Shares\r\n------------");
    r.view.outputClear();
    EXPECT_EQ(r.view.LockBuffer(), "");
}

TEST(EditView, SettingsAndTheLetterHeadOfItsPage) {
    testsupport::TestDesktop desk;
    ResultView r;
    EXPECT_EQ(r.view.bookEditGetFontSize(), 8);
    EXPECT_EQ(r.view.bookEditGetDecimalPlaces(), 2u);
    EXPECT_EQ(r.view.bookEditGetTitleTotalChar(), '-');
    // Page numbers reserve a footer line per call; switching off gives one
    // back, never below none.
    r.view.bookEditSetPageNumbering(FALSE);
    EXPECT_EQ(r.view.bookEditGetFooterLines(), 0);
    r.view.bookEditSetPageNumbering(TRUE);
    r.view.bookEditSetPageNumbering(TRUE);
    EXPECT_EQ(r.view.bookEditGetFooterLines(), 2);
    r.view.bookEditSetPageNumbering(FALSE);
    EXPECT_EQ(r.view.bookEditGetFooterLines(), 1);

    // Each argument starts with something other than the page's answer, so a call that wrote
    // nothing would fail the checks below.
    CString text = "kept";
    LOGFONT lf{};
    LONG pitch = 0;
    UINT align = 7;
    r.view.bookEditSupplyLetterHead(&text, nullptr);
    r.view.bookEditSupplyLetterHeadFont(&lf, &pitch);
    r.view.bookEditSupplyAlignment(&align);
    EXPECT_EQ(text, "Kestrane Irrigation\r\n");
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    EXPECT_EQ(pitch, 16);
    EXPECT_EQ(align, 1u);

    bookEdit alone;  // without a page the arguments stay as they were
    text = "kept";
    align = 7;
    alone.bookEditSupplyLetterHead(&text, nullptr);
    alone.bookEditSupplyAlignment(&align);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(align, 7u);
}

TEST(EditView, FontsFromTheDialogAndForThePrinter) {
    testsupport::TestDesktop desk;
    ResultView r;
    LOGFONT lf{};
    r.view.GetFont()->GetLogFont(&lf);
    EXPECT_STREQ(lf.lfFaceName, "Courier New");
    // pointFont counts in tenths of a point, so 80 is the view's 8 points. A height derived from
    // points is negative in lfHeight, so the - 1 makes the default font one pixel taller than that
    // size.
    EXPECT_EQ(lf.lfHeight, plat::gdi::pointFont(80, "Courier New", 96).lfHeight - 1);

    // Plays the user in the font dialog. It has to be registered before DoModal, and its true
    // answer is what makes DoModal return IDOK.
    desk.onCommonDialog("font", [](plat::ui::CommonDialogRequest& request) {
        auto& font = static_cast<plat::dialogs::FontRequest&>(request);
        std::strcpy(font.font.lfFaceName, "Arial");
        font.font.lfWeight = FW_BOLD;
        font.font.lfItalic = 1;
        font.pointSize = 125;
        return true;
    });
    CFontDialog dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(r.view.bookEditSetFont(&dialog), S_OK);
    // 125 tenths are 12.5 points. The reported size is a whole number and drops the half, while
    // the font itself is made from the full 125, as the height below shows.
    EXPECT_EQ(r.view.bookEditGetFontSize(), 12);
    r.view.GetFont()->GetLogFont(&lf);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfHeight, plat::gdi::pointFont(125, "Arial", 96).lfHeight);

    CPrintDialog defaults(FALSE);
    ASSERT_TRUE(defaults.GetDefaults());
    CDC printer;
    // Attach hands the device context to the CDC, which deletes it in its destructor.
    printer.Attach(defaults.GetPrinterDC());
    ASSERT_NE(printer.m_hDC, nullptr);
    EXPECT_EQ(r.view.bookEditSetPrinterFont(r.view.bookEditGetFont(), &printer), S_OK);
    EXPECT_EQ(r.view.bookEditSetPrinterFont(nullptr, &printer), E_FAIL);
    CFont system;
    LOGFONT sys{};
    // The stock font is only described here; CreateFontIndirect makes a separate object, so
    // destroying the CFont leaves the stock one alone.
    GetObject(GetStockObject(SYSTEM_FONT), sizeof sys, &sys);
    system.CreateFontIndirect(&sys);
    EXPECT_EQ(r.view.bookEditSetPrinterFont(&system, &printer), E_FAIL);

    // This view never had a window. Creating its font leaves none behind, and setting a font that
    // does not exist is reported as E_UNEXPECTED.
    bookEdit noFont;
    noFont.bookEditCreateFont(10, nullptr);
    EXPECT_EQ(noFont.bookEditGetFont(), nullptr);
    EXPECT_EQ(noFont.bookEditSetFont(), E_UNEXPECTED);
}

TEST(EditView, PrintsHeaderTitlesPageNumbersAndFooterOnEachPage) {
    testsupport::TestDesktop desk;
    testsupport::PrintedJobs printed;
    ResultView r;
    // 120 lines are more than one page holds, which is needed because titles appear only from the
    // second page on.
    r.view.SetWindowText(numberedLines(120).c_str());
    // The empty line in the middle is there to be dropped: three lines go in and two are printed.
    r.view.bookEditOutputTitleString("Name      Shares\r\n\r\n----------------");
    r.view.bookEditSetHeaders(TRUE);
    r.view.bookEditSetTitles(TRUE);
    r.view.bookEditSetFooters(TRUE);
    r.view.bookEditSetPageNumbering(TRUE);
    // The third value is the left margin, seen again below as x = 120; the header starts at y =
    // 60.
    r.view.bookEditSetMargins(60, 60, 120, 0);
    ASSERT_TRUE(r.view.OnFilePrint(true));

    const auto& job = printed.last();
    // Stops the test if the count is wrong, because both pages are indexed right after it.
    ASSERT_EQ(job.pages, 2);
    auto first = texts(job.texts[0]);
    auto second = texts(job.texts[1]);
    // Page 1: header, page number, the text, footer; no titles.
    EXPECT_EQ(first.front(), "Header 1");
    // The page number comes second in the list although it stands at the bottom of the page: runs
    // are listed as drawn, not by position.
    EXPECT_EQ(first[1], "Page 1");
    EXPECT_EQ(first[2], "line 1");
    EXPECT_EQ(first.back(), "Footer 1");
    EXPECT_EQ(std::count(first.begin(), first.end(), "Name      Shares"), 0);
    // Page 2: the title block after the header, empty lines dropped.
    EXPECT_EQ(second[0], "Header 2");
    EXPECT_EQ(second[1], "Name      Shares");
    EXPECT_EQ(second[2], "----------------");
    EXPECT_EQ(second[3], "Page 2");
    EXPECT_EQ(second.back(), "Footer 2");
    EXPECT_EQ(second[second.size() - 2], "line 120");

    // Every line of the text is printed once, in order.
    std::vector<std::string> lines;
    // The prefix "line " picks out the body text and skips headers, titles, page numbers and
    // footers. Going through page 1 before page 2 keeps the printed order.
    for (const auto* page : {&first, &second})
        for (const auto& t : *page)
            if (t.rfind("line ", 0) == 0) lines.push_back(t);
    ASSERT_EQ(lines.size(), 120u);
    EXPECT_EQ(lines[59], "line 60");

    // Placement: margins from the left and top; the title one line below the
    // header; the page number at the bottom of the text area.
    const auto& runs = job.texts[1].runs;
    // On page 2 the runs begin with the header at 0, the two title lines at 1 and 2, and the page
    // number at 3.
    EXPECT_EQ(runs[0].x, 120);
    EXPECT_EQ(runs[0].y, 60);
    EXPECT_GT(runs[1].y, runs[0].y);
    EXPECT_GT(runs[3].y, runs.back().y - 1) << "the number stands below the text's last line";

    // Reads the finished PDF as a second witness, apart from the runs recorded while printing.
    auto pdf = testsupport::pdfPages(job.file);
    ASSERT_EQ(pdf.size(), 2u);
    EXPECT_NE(pdf[1].find("Footer 2"), std::string::npos);
}

TEST(EditView, AFooterNeedsPageNumbersAndAnEmptyViewPrintsOnePage) {
    testsupport::TestDesktop desk;
    testsupport::PrintedJobs printed;
    ResultView r;
    r.view.bookEditSetFooters(TRUE);
    r.view.bookEditSetTitles(TRUE);
    // Nothing is left to draw: no text, no header, no titles on a first page, and no footer
    // because page numbering is off. The job must still come out as one blank page rather than
    // none.
    ASSERT_TRUE(r.view.OnFilePrint(true));
    EXPECT_EQ(printed.last().pages, 1);
    EXPECT_TRUE(printed.last().texts[0].runs.empty());
}
