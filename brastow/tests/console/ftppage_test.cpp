// The FTP page as the console's fourth tab: where its dialog and report view
// lie, what the main program's commands do on it, and its "Ftp" button.
#include <gtest/gtest.h>

#include <memory>

#include "brastow/bookpagehttp.h"
#include "brastow/brastowapp.h"
#include "brastow/dlgftp.h"
#include "consoletest.h"
#include "platform/richedit.h"
#include "testsupport/printers.h"

using namespace consoletest;

namespace {

constexpr int kFtp = 3117;

class FtpPage : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        open();
        LONG hr = E_FAIL;
        ftp = new BookPageHttp(console.get(), "FTP", 3, &hr);
        ASSERT_EQ(hr, S_OK);
        console->pPage4 = ftp;  // the console deletes it
        desk.pump();
    }
    // The window's rectangle in the client coordinates of `parent`.
    static CRect placed(HWND window, HWND parent) {
        CRect r;
        GetWindowRect(window, &r);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    BookPageHttp* ftp = nullptr;
};

TEST_F(FtpPage, IsTheFourthTabAndShowsItsDialogWithTheViewInItsLowerHalf) {
    EXPECT_EQ(window().items(kBookId), (testsupport::Items{"Query", "Result", "Settings", "FTP"}));
    ASSERT_TRUE(SetWindowPos(frame.m_hWnd, nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER));
    CRect client;
    frame.GetClientRect(&client);
    ASSERT_EQ(client.Size(), CSize(800, 600));
    EXPECT_FALSE(IsWindowVisible(ftp->m_hDlg));
    EXPECT_EQ(ftp->m_pView, nullptr);

    toPage("FTP");
    ASSERT_NE(ftp->m_pView, nullptr);
    EXPECT_TRUE(Dialog(ftp->m_hDlg).shown());
    EXPECT_EQ(placed(ftp->m_hDlg, console->m_hWnd), CRect(2, 25, 792, 565));
    HWND view = ftp->m_pView->m_hWnd;
    EXPECT_EQ(GetParent(view), ftp->m_hDlg);
    EXPECT_EQ(placed(view, ftp->m_hDlg), CRect(4, 295, 776, 525));
    EXPECT_TRUE(IsWindowVisible(view));
    EXPECT_EQ(GetDlgCtrlID(view), 2035);

    // Leaving hides both; coming back shows the same view again.
    bookRichEdit* first = ftp->m_pView;
    toPage("Query");
    EXPECT_FALSE(IsWindowVisible(ftp->m_hDlg));
    EXPECT_FALSE(IsWindowVisible(view));
    toPage("FTP");
    EXPECT_EQ(ftp->m_pView, first);
    EXPECT_TRUE(Dialog(ftp->m_hDlg).shown());
}

TEST_F(FtpPage, EditAndFontCommandsDoNothingPrintSaysSoAndFileCommandsFail) {
    testsupport::PrintedJobs printed;
    toPage("FTP");
    CString before;
    ftp->m_pView->GetRichEditCtrl().GetWindowText(before);
    struct {
        const char* command;
        LONG (bookpage::*run)();
        LONG expected;
    } cases[] = {
        {"copy", &bookpage::bookpageEditCopy, S_OK},           {"cut", &bookpage::bookpageEditCut, S_OK},
        {"paste", &bookpage::bookpageEditPaste, S_OK},         {"print", &bookpage::bookpagePrint, S_FALSE},
        {"preview", &bookpage::bookpagePrintPreview, S_FALSE}, {"open", &bookpage::bookpageFileOpen, E_FAIL},
        {"save", &bookpage::bookpageFileSave, E_FAIL},
    };
    for (auto& c : cases) EXPECT_EQ((ftp->*c.run)(), c.expected) << c.command;
    // The font dialog's choice is not taken by the page.
    dialogs.chooseFont("Courier New", 140);
    console->bookSetFont();
    CString after;
    ftp->m_pView->GetRichEditCtrl().GetWindowText(after);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(printed.all().empty());
    EXPECT_TRUE(dialogs.prints().empty());
    EXPECT_TRUE(dialogs.files().empty());
    // Print and Print Preview say there is nothing to print.
    ASSERT_EQ(desk.boxes().size(), 2u);
    for (const auto& box : desk.boxes()) EXPECT_EQ(box.text, bookpage::kNothingToPrint);
    EXPECT_EQ(ftp->GetItemSelectedLocal(), "");
    EXPECT_EQ(ftp->GetItemSelectedHost(), "");
}

TEST_F(FtpPage, FtpTwiceRunsTwoDialogsOneAfterTheOther) {
    std::vector<HWND> opened;
    int run = 0;
    desk.onModal(CDlgFtp::kTemplate, [&](Dialog& box) {
        opened.push_back(box.hwnd());
        EXPECT_TRUE(box.shown());
        if (++run == 1) {
            box.type(3070, "first.example");
            box.click(IDCANCEL);
        } else {
            // Only the settings of the first survive.
            EXPECT_EQ(box.text(3070), "first.example");
            EXPECT_TRUE(box.items(3057).empty());
            box.click(IDCANCEL);
        }
    });
    toPage("FTP");
    Dialog(ftp->m_hDlg).click(kFtp);
    EXPECT_FALSE(IsWindow(opened.at(0)));
    Dialog(ftp->m_hDlg).click(kFtp);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_FALSE(IsWindow(opened[1]));
    EXPECT_EQ(BrastowApp.GetProfileString("", "FtpUrlHost", ""), "first.example");
}

TEST_F(FtpPage, QueryOutputStaysOnTheResultPageAfterTheFtpPageWasShown) {
    execute("select 1 as one;");       // All Output: a rich-text view on "Result"
    engine().bResultRecreate = FALSE;  // later runs keep that view
    toPage("FTP");
    toPage("Query");
    execute("select 'on result' as here;");
    EXPECT_EQ(page(), "Result");
    EXPECT_NE(richText().find("on result"), std::string::npos) << richText();
    CString ftpView;
    ftp->m_pView->GetRichEditCtrl().GetWindowText(ftpView);
    EXPECT_EQ(ftpView.str().find("on result"), std::string::npos);
}

TEST_F(FtpPage, DestroyedWithTheConsoleItLeavesNoWindowBehind) {
    toPage("FTP");
    HWND dialog = ftp->m_hDlg;
    HWND view = ftp->m_pView->m_hWnd;
    frame.pBook = nullptr;
    console.reset();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(IsWindow(view));
}

// The window system refuses the page's dialog (here the book destroys each
// child as it is made): the page fails, its tab goes with it, and the console
// keeps its other pages, with the slot free for a page made later.
using FtpPageRefused = ConsoleTest;

WNDPROC g_bookProc = nullptr;
LRESULT CALLBACK refusingChildren(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PARENTNOTIFY && LOWORD(wParam) == WM_CREATE) {
        DestroyWindow(reinterpret_cast<HWND>(lParam));
        return 0;
    }
    return CallWindowProc(g_bookProc, hwnd, msg, wParam, lParam);
}

TEST_F(FtpPageRefused, APageWhoseDialogCannotBeMadeLeavesNoTab) {
    open();
    g_bookProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(console->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&refusingChildren)));
    LONG hr = S_OK;
    auto refused = std::make_unique<BookPageHttp>(console.get(), "FTP", 3, &hr);
    SetWindowLongPtr(console->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_bookProc));
    EXPECT_EQ(hr, static_cast<LONG>(0x80004005));
    EXPECT_EQ(refused->m_hDlg, nullptr);
    EXPECT_EQ(console->bookGetPage(3), nullptr);
    EXPECT_EQ(window().items(kBookId), (testsupport::Items{"Query", "Result", "Settings"}));
    refused.reset();
    EXPECT_EQ(window().items(kBookId), (testsupport::Items{"Query", "Result", "Settings"}));

    hr = E_FAIL;
    console->pPage4 = new BookPageHttp(console.get(), "FTP", 3, &hr);  // the console deletes it
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(window().items(kBookId), (testsupport::Items{"Query", "Result", "Settings", "FTP"}));
    toPage("FTP");
    EXPECT_TRUE(Dialog(static_cast<BookPageHttp*>(console->pPage4)->m_hDlg).shown());
}

}  // namespace
