/*
 * Prints views without a person or a printer and checks what reached the page. The desktop, dialog
 * and print-job helpers stand at the top of the tests that need them, before any window exists, so
 * the windows go first and the recorded jobs can still be read afterwards. For edit views the path
 * runs from the window's text and font through OnFilePrint to the runs of text recorded for each
 * page. The remaining tests cover a view that draws itself and the wrappers that control views
 * hand out.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "platform/views.h"
#include "testsupport/commondialogs.h"
#include "testsupport/desktop.h"
#include "testsupport/printers.h"

namespace {

std::string numberedLines(int count) {
    std::string text;
    // The last line gets no line end, so the text has exactly count lines and no empty one after
    // them.
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + (i < count ? "\r\n" : "");
    return text;
}

// An edit view its test owns (not deleted with its window), in a frame.
struct OwnedEditView : CEditView {
    // The base class deletes the view here. This one is a member of Book, so the override has to
    // stay empty.
    void PostNcDestroy() override {}
};

// Members are destroyed in reverse order, so the view goes while its parent frame still exists.
// The frame's title is what the print job is named after.
struct Book {
    CWnd frame;
    OwnedEditView view;
    CFont font;
    explicit Book(DWORD style = 0x40B10004) {
        frame.CreateEx(0, "#32770", "Water Ledger", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
        view.Create(nullptr, "", style, CRect(10, 52, 780, 495), &frame, 2035);
        font.CreatePointFont(80, "Courier New");
        // The window has to exist before it can take a font, so this comes after Create.
        view.SetFont(&font);
    }
};

}  // namespace

TEST(EditView, PrintsItsTextPageByPageUnderItsWindowTitle) {
    testsupport::TestDesktop desk;
    testsupport::PrintedJobs printed;
    Book book;
    ASSERT_NE(book.view.m_hWnd, nullptr);
    // The default style has no WS_VISIBLE, so the printing below works from a hidden view.
    EXPECT_FALSE(book.view.IsWindowVisible());
    book.view.SetWindowText(numberedLines(150).c_str());
    // With true no print dialog is asked: this test prepares no dialog answer, while the
    // page-range test calls without the argument and queues one.
    ASSERT_TRUE(book.view.OnFilePrint(true));

    ASSERT_EQ(printed.all().size(), 1u);
    const auto& job = printed.last();
    EXPECT_EQ(job.document, "Water Ledger");
    // 8 points of the screen scaled to 600 dpi: a line of 69 dots, 91 to a page.
    ASSERT_EQ(job.pages, 2);
    // 8 points at 96 dpi is 11 whole pixels, and 11 * 600 / 96 = 68.75 rounds to 69. The negative
    // sign marks a character height.
    EXPECT_EQ(job.texts[0].runs.front().font.lfHeight, -69);
    EXPECT_STREQ(job.texts[0].runs.front().font.lfFaceName, "Courier New");
    EXPECT_EQ(job.texts[0].runs.size(), 91u);
    EXPECT_EQ(job.texts[1].runs.front().text, "line 92");
    EXPECT_EQ(job.texts[1].runs.back().text, "line 150");
    auto pages = testsupport::pdfPages(job.file);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[1].find("line 150"), std::string::npos);
}

TEST(EditView, EmptyTextPrintsOnePage) {
    testsupport::TestDesktop desk;
    testsupport::PrintedJobs printed;
    Book book;
    ASSERT_TRUE(book.view.OnFilePrint(true));
    // Even with no lines to draw, the job has one blank page.
    EXPECT_EQ(printed.last().pages, 1);
    EXPECT_TRUE(printed.last().texts[0].runs.empty());
}

TEST(EditView, LaterPagesAloneAreLaidOutFromTheStart) {
    testsupport::TestDesktop desk;
    testsupport::CommonDialogs dialogs;
    testsupport::PrintedJobs printed;
    Book book;
    book.view.SetWindowText(numberedLines(200).c_str());
    // The answer given to the dialog is the page range 2 to 2.
    dialogs.choosePrint({"", 0, 1, PD_PAGENUMS, 2, 2});
    ASSERT_TRUE(book.view.OnFilePrint());
    ASSERT_EQ(printed.last().pages, 1);
    const auto& runs = printed.last().texts[0].runs;
    EXPECT_EQ(runs.front().text, "line 92");
    EXPECT_EQ(runs.back().text, "line 182");
}

TEST(EditView, LongLinesWrapUnlessTheControlScrollsSideways) {
    testsupport::TestDesktop desk;
    testsupport::PrintedJobs printed;
    std::string longLine;
    // Ten words of 7 characters and thirty of 8, blanks included, make one line of 310 characters.
    for (int i = 0; i < 40; ++i) longLine += "share" + std::to_string(i) + " ";
    {
        Book wrapping;  // the result view's style: no ES_AUTOHSCROLL
        wrapping.view.SetWindowText(longLine.c_str());
        wrapping.view.OnFilePrint(true);
    }
    // The text has no line end of its own, so a second run can only come from wrapping.
    EXPECT_GT(printed.last().texts[0].runs.size(), 1u);
    {
        Book scrolling(AFX_WS_DEFAULT_VIEW);  // the view's own style, which scrolls sideways
        EXPECT_TRUE(scrolling.view.GetStyle() & ES_AUTOHSCROLL);
        scrolling.view.SetWindowText(longLine.c_str());
        scrolling.view.OnFilePrint(true);
    }
    EXPECT_EQ(printed.last().texts[0].runs.size(), 1u);
}

TEST(EditView, PreviewAndCommandsReachThePrintLoop) {
    testsupport::TestDesktop desk;
    testsupport::CommonDialogs dialogs;
    testsupport::PrintedJobs printed;
    Book book;
    book.view.SetWindowText(numberedLines(100).c_str());
    book.view.SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    ASSERT_EQ(dialogs.previews().size(), 1u);
    EXPECT_EQ(dialogs.previews()[0].document->pageCount(), 2);
    // The preview lays out the pages (91 lines, then 9) but starts no print job.
    EXPECT_TRUE(printed.all().empty());
    book.view.SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
    ASSERT_EQ(printed.all().size(), 1u);
    EXPECT_EQ(printed.last().pages, 2);
}

TEST(EditView, SystemFaceKeepsThePrinterFont) {
    testsupport::TestDesktop desk;
    testsupport::PrintedJobs printed;
    Book book;
    // The stock system font counts as no choice of font, so its size is not carried over from the
    // screen.
    book.view.SetFont(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    book.view.SetWindowText("x");
    book.view.OnFilePrint(true);
    // The printer's own 10-point face at 600 dpi.
    EXPECT_EQ(printed.last().texts[0].runs.front().font.lfHeight, -83);
}

TEST(Views, DrawingPrintsAndAViewGoesWithItsWindow) {
    testsupport::TestDesktop desk;
    testsupport::PrintedJobs printed;
    // A local class cannot use the function's automatic variables, so the flag is static.
    static bool gone = false;
    struct Drawn : CView {
        ~Drawn() override { gone = true; }
        void OnDraw(CDC* dc) override { dc->TextOut(0, 0, CString("drawn")); }
    };
    CWnd frame;
    frame.CreateEx(0, "#32770", "Frame", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0);
    // Made with new because the view deletes itself when its window is destroyed; the pointer is
    // dead after DestroyWindow.
    auto* view = new Drawn;
    ASSERT_TRUE(view->CreateEx(0, "#32770", "", WS_CHILD, CRect(0, 0, 100, 100), &frame, 1));
    CDC* screen = view->GetDC();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(view->ReleaseDC(screen), 1);
    ASSERT_TRUE(view->OnFilePrint(true));
    // A view that overrides only OnDraw prints a single page.
    EXPECT_EQ(printed.last().pages, 1);
    EXPECT_EQ(printed.last().texts[0].runs.front().text, "drawn");
    view->DestroyWindow();
    EXPECT_TRUE(gone);
}

// A view that is its control gives that control's wrapper: an object of the
// wrapper's type on the view's window, while the view stays the window's object.
TEST(Views, ControlViewsGiveTheirControlsWrappers) {
    testsupport::TestDesktop desk;
    Book book;
    CEdit& edit = book.view.GetEditCtrl();
    // typeid of a reference gives the real type of the object, so the view merely cast to CEdit
    // would fail here.
    EXPECT_EQ(typeid(edit), typeid(CEdit));
    EXPECT_EQ(edit.m_hWnd, book.view.m_hWnd);
    edit.SetWindowText("Moab");
    edit.SetSel(0, -1);
    edit.ReplaceSel("Ogden");
    // Written through the wrapper and read through the view: both work on the same window.
    EXPECT_EQ(book.view.GetBufferLength(), 5u);
    EXPECT_EQ(CWnd::FromHandle(book.view.m_hWnd), &book.view);

    // The list and the tree are locals, so like OwnedEditView they must not delete themselves.
    struct OwnedList : CListView {
        void PostNcDestroy() override {}
    } list;
    struct OwnedTree : CTreeView {
        void PostNcDestroy() override {}
    } tree;
    ASSERT_TRUE(list.Create(nullptr, "", WS_CHILD | LVS_REPORT, CRect(0, 0, 200, 100), &book.frame, 2036));
    ASSERT_TRUE(tree.Create(nullptr, "", WS_CHILD, CRect(0, 100, 200, 200), &book.frame, 2037));
    CListCtrl& rows = list.GetListCtrl();
    EXPECT_EQ(typeid(rows), typeid(CListCtrl));
    rows.InsertColumn(0, "City", LVCFMT_LEFT, 80);
    EXPECT_EQ(rows.InsertItem(0, "Bluff"), 0);
    EXPECT_EQ(list.GetListCtrl().GetItemText(0, 0), "Bluff");
    CTreeCtrl& branches = tree.GetTreeCtrl();
    EXPECT_EQ(typeid(branches), typeid(CTreeCtrl));
    EXPECT_NE(branches.InsertItem("Utah"), nullptr);
    EXPECT_EQ(branches.GetCount(), 1u);
}
