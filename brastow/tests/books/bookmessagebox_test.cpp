// The modeless message box, free disk space and the default printer.
#include <cstdlib>
#include <filesystem>

#include "brastow/bookpage.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "testpage.h"
#include "testsupport/testhome.h"

using namespace booktest;
using testsupport::Dialog;

using BookMessageBox = BookFixture;

TEST_F(BookMessageBox, DeliversEachAnswerToThePageOnViewAndStaysOpen) {
    b->bookToPage(1);
    log.clear();
    // Starting from E_FAIL shows that the call itself writes S_OK on success.
    LONG hr = E_FAIL;
    // The call returns the window at once instead of waiting for an answer. Answers reach the page
    // on view later, one for each button pressed.
    HWND box = b->bookMessageBox(nullptr, "Delete the 3 rows?", "Confirm", MB_YESNOCANCEL, &hr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(hr, S_OK);
    Dialog d(box);
    EXPECT_TRUE(d.shown());
    EXPECT_EQ(d.caption(), "Confirm");
    EXPECT_EQ(d.text(1029), "Delete the 3 rows?");
    // Control 1023 is the Yes button and 1024 the No button, as the answers below show. Cancel
    // uses the standard IDCANCEL.
    EXPECT_TRUE(d.visible(1023) && d.visible(1024) && d.visible(IDCANCEL));
    EXPECT_FALSE(d.visible(IDOK));

    d.click(1023).click(1024).click(IDCANCEL);
    // The page gets the standard result codes, not the control ids: 1023 arrives as IDYES (6),
    // 1024 as IDNO (7) and Cancel as IDCANCEL (2), together with the caption of the box.
    EXPECT_EQ(log, (Log{"Two: answer 6 Confirm", "Two: answer 7 Confirm", "Two: answer 2 Confirm"}));
    EXPECT_TRUE(d.shown()) << "the page decides when the box goes";

    // A second box of the same book takes the place of the first.
    log.clear();
    HWND ok = b->bookMessageBox(nullptr, "Import done.", "Import", MB_OK, nullptr);
    // One book has at most one box open: opening the second destroyed the first, so a handle kept
    // from before is dead.
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(b->bookMessageBoxWindow(), ok);
    Dialog done(ok);
    EXPECT_TRUE(done.visible(IDOK));
    EXPECT_FALSE(done.visible(IDCANCEL) || done.visible(1023) || done.visible(1024));
    done.click(IDOK);
    EXPECT_EQ(log, (Log{"Two: answer 1 Import"}));

    // OK and Cancel: Cancel shows as it always did, and OK beside it.
    log.clear();
    Dialog both(b->bookMessageBox(nullptr, "Print?", "Print", MB_OKCANCEL, nullptr));
    EXPECT_TRUE(both.visible(IDOK) && both.visible(IDCANCEL));
    both.click(IDCANCEL);
    EXPECT_EQ(log, (Log{"Two: answer 2 Print"}));
}

TEST_F(BookMessageBox, EachBoxAnswersWithItsOwnRecord) {
    CWnd otherFrame;
    otherFrame.CreateEx(0, "#32770", "Other", WS_POPUP | WS_VISIBLE, CRect(900, 0, 1500, 400), nullptr, 0);
    LONG hr = E_FAIL;
    book other(&otherFrame, kBookId, &hr);
    // Both pages write to the same log, so the order of answers across the two books can be
    // compared.
    TestPage otherPage(&other, "Other", 0, &hr, &log);
    other.bookToPage(0);
    b->bookToPage(0);
    Dialog first(b->bookMessageBox(nullptr, "First?", "First", MB_YESNO, nullptr));
    Dialog second(other.bookMessageBox(nullptr, "Second?", "Second", MB_YESNO, nullptr));
    log.clear();
    // The first box is answered after the second was opened. Its No still goes to page "One" with
    // the caption "First", so the later box has not replaced its record.
    first.click(1024);
    second.click(1023);
    EXPECT_EQ(log, (Log{"One: answer 7 First", "Other: answer 6 Second"}));
}

TEST_F(BookMessageBox, SetChangesOnlyAnOpenBoxAndClosingIsNoAnswer) {
    b->bookToPage(0);
    b->bookMessageBoxSet("Nothing", "Nobody");  // no box: nothing happens
    EXPECT_EQ(b->bookMessageBoxWindow(), nullptr);

    Dialog d(b->bookMessageBox(nullptr, "Importing...", "Import", MB_OKCANCEL, nullptr));
    // The new text and caption replace the old ones in the window already open, so the Dialog made
    // before still reads them.
    b->bookMessageBoxSet("Imported 12 orders.\r\nDone.", "Import done");
    EXPECT_EQ(d.caption(), "Import done");
    EXPECT_EQ(d.text(1029), "Imported 12 orders.\r\nDone.");

    log.clear();
    // Taking the box down sends nothing to the page. The second call below finds no box and does
    // nothing.
    b->bookMessageBoxDestroy();
    EXPECT_FALSE(d);
    EXPECT_EQ(b->bookMessageBoxWindow(), nullptr);
    EXPECT_TRUE(log.empty());
    b->bookMessageBoxDestroy();

    // The book's end closes a box that is still open.
    HWND last = b->bookMessageBox(nullptr, "Bye", "Bye", MB_OK, nullptr);
    // The pages are registered with the book, so they go before it does.
    pages.clear();
    b.reset();
    EXPECT_FALSE(IsWindow(last));
}

TEST_F(BookMessageBox, FreeDiskSpaceIsThatOfTheInstallationDrive) {
    std::string folder = testsupport::tempDir() + "/d";
    std::filesystem::create_directories(folder);
    plat::drives::map('D', folder);
    // The number does not fit in 32 bits, so a result cut to that size would not match.
    plat::drives::setFreeBytes('D', 123456789012ull);
    plat::drives::setFreeBytes('C', 5000);
    EXPECT_EQ(b->bookGetDiskSpaceFree(), 5000u);  // "C:" by default
    // The setting may carry a trailing backslash: "D:\" finds the same drive as "D:" would.
    setting("InstallDrive", "D:\\");
    EXPECT_EQ(b->bookGetDiskSpaceFree(), 123456789012ull);
    // No drive Q is mapped, and an unknown drive counts as having no free space.
    setting("InstallDrive", "Q:");
    EXPECT_EQ(b->bookGetDiskSpaceFree(), 0u);
}

TEST_F(BookMessageBox, ThePrinterContextIsTheDefaultPrinters) {
    HDC printer = b->GetPrinterDC();
    ASSERT_NE(printer, nullptr);
    // A resolution above 96 dots per inch tells the printer's context from a screen's at the usual
    // 96.
    EXPECT_GT(GetDeviceCaps(printer, LOGPIXELSY), 96);
    // The context belongs to the caller, who has to delete it.
    EXPECT_TRUE(DeleteDC(printer));
}
