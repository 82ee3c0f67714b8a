/*
 * Runs the file, font and print dialogs without a person. A CommonDialogs object is given its
 * answers first, then the dialog function is called and takes them in order, recording each
 * request it makes. An answer that breaks the dialog's rules is sent back, so the next request
 * carries a complaint and uses up the next answer. The tests then compare the caller's structure,
 * the extended error and the recorded requests; an error of zero after a false result means a
 * cancel, not a failure.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/commondialogs.h"
#include "platform/diaglog.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/paths.h"
#include "testsupport/commondialogs.h"
#include "testsupport/printers.h"

namespace fs = std::filesystem;

namespace {

// A file on drive C: and its Windows name.
std::string makeFile(const std::string& relative) {
    fs::path p = fs::path(plat::paths::driveRoot('C')) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
    return plat::paths::toWindows(p.string());
}

// The buffer both proposes a name and receives the answer, and must hold MAX_PATH bytes unless the
// caller lowers nMaxFile. The filter is a run of name and pattern pairs, each string ending in a
// null, with one more null closing the list. Only pointers are stored, so the strings must outlive
// the call.
OPENFILENAME openFile(char* file, DWORD flags, const char* filter = "All Files\0*.*\0\0") {
    OPENFILENAME ofn{};
    ofn.lStructSize = OPENFILENAME_SIZE_WIN32;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = flags;
    return ofn;
}

std::string currentDirectory() {
    char buf[MAX_PATH];
    GetCurrentDirectory(MAX_PATH, buf);
    return buf;
}

}  // namespace

TEST(FileDialogs, ChosenFileComesBackWithItsParts) {
    std::string chosen = makeFile("kestrane40/Reports/June.txt");
    testsupport::CommonDialogs dialogs;
    // The second argument is the filter the person picks, counted from one; it comes back in
    // nFilterIndex.
    dialogs.chooseFile(chosen, 2);
    char file[MAX_PATH] = "proposed.txt";
    char title[MAX_PATH] = "";
    OPENFILENAME ofn = openFile(file, 0x201800, "All Files\0*.*\0Text\0*.txt\0\0");
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = MAX_PATH;
    ofn.lpstrInitialDir = ".";
    ofn.lpstrTitle = "Load Text";
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(std::string(file), "C:\\kestrane40\\Reports\\June.txt");
    EXPECT_STREQ(title, "June.txt");
    // Offsets count from the start of the path: "C:\kestrane40\Reports\" is 22 characters long,
    // and "June." adds five to reach the extension at 27.
    EXPECT_EQ(ofn.nFileOffset, 22);
    EXPECT_EQ(ofn.nFileExtension, 27);
    EXPECT_EQ(ofn.nFilterIndex, 2u);
    // Without OFN_NOCHANGEDIR the process moves to the file's folder.
    EXPECT_EQ(currentDirectory(), "C:\\kestrane40\\Reports");

    ASSERT_EQ(dialogs.files().size(), 1u);
    const auto& asked = dialogs.files()[0];
    EXPECT_FALSE(asked.save);
    EXPECT_EQ(asked.title, "Load Text");
    // The "." was resolved when the dialog opened, before the choice moved the process to the
    // Reports folder.
    EXPECT_EQ(asked.folder, "C:\\");
    EXPECT_EQ(asked.fileName, "proposed.txt");
    ASSERT_EQ(asked.filters.size(), 2u);
    EXPECT_EQ(asked.filters[1].name, "Text");
    EXPECT_EQ(asked.filters[1].pattern, "*.txt");
    EXPECT_EQ(asked.flags, 0x201800u);
}

TEST(FileDialogs, CancelReturnsFalseAndNoError) {
    testsupport::CommonDialogs dialogs;
    dialogs.cancelFile();
    char file[MAX_PATH] = "keep.txt";
    OPENFILENAME ofn = openFile(file, 0x200800);
    EXPECT_FALSE(GetSaveFileName(&ofn));
    // Cancel and failure both return false; only the zero here tells them apart. The name buffer
    // and the current directory are left as they were.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(file, "keep.txt");
    EXPECT_EQ(currentDirectory(), "C:\\");
    EXPECT_EQ(dialogs.files().size(), 1u);
    EXPECT_TRUE(dialogs.files()[0].save);
}

TEST(FileDialogs, WithoutAResponderTheDialogIsCancelled) {
    // No CommonDialogs object exists in this test, so nobody can answer. The call ends as a cancel
    // and leaves a line in the diagnostic log.
    char file[MAX_PATH] = "keep.txt";
    OPENFILENAME ofn = openFile(file, 0x201800);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(file, "keep.txt");
    EXPECT_NE(plat::diag::text().find("file dialog without a responder: cancelled"), std::string::npos);
}

TEST(FileDialogs, MissingFileIsSentBackUntilOneExists) {
    std::string real = makeFile("data/real.db");
    testsupport::CommonDialogs dialogs;
    // The folder C:\data exists because the real file was made there, so the first answer fails on
    // the file and the second on its folder. Only the third is accepted.
    dialogs.chooseFile("C:\\data\\missing.db").chooseFile("C:\\nowhere\\x.db").chooseFile(real);
    char file[MAX_PATH] = "";
    OPENFILENAME ofn = openFile(file, 0x201800);
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(std::string(file), real);
    ASSERT_EQ(dialogs.files().size(), 3u);
    // A complaint belongs to the request after the refused answer: the first request has none, and
    // the second speaks of missing.db.
    EXPECT_EQ(dialogs.files()[0].complaint, "");
    EXPECT_EQ(dialogs.files()[1].complaint, "missing.db\nFile not found.\nCheck the file name and try again.");
    EXPECT_EQ(dialogs.files()[2].complaint, "x.db\nPath does not exist.\nCheck the path and try again.");

    // Refused and then cancelled: a cancel.
    dialogs.chooseFile("C:\\data\\missing.db").cancelFile();
    // The structure is used again and its buffer still holds the file chosen above.
    std::strcpy(file, "");
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST(FileDialogs, DefaultExtensionIsAddedToANameWithout) {
    // Only there to make the folder. The names chosen below do not exist, which these flags allow.
    makeFile("kestrane40/placeholder");
    struct Case {
        const char* defExt;
        const char* answer;
        const char* path;
    } cases[] = {
        {".mdb", "Corlith40", "C:\\kestrane40\\Corlith40.mdb"},  // given with its dot, as some callers do
        {"db", "Corlith40", "C:\\kestrane40\\Corlith40.db"},
        {"db", "Corlith40.sqlite", "C:\\kestrane40\\Corlith40.sqlite"},
        {nullptr, "Corlith40", "C:\\kestrane40\\Corlith40"},
    };
    for (const Case& c : cases) {
        // A fresh script for each case, so no answer or recorded request carries over to the next.
        testsupport::CommonDialogs dialogs;
        dialogs.chooseFile(c.answer);
        char file[MAX_PATH] = "";
        OPENFILENAME ofn = openFile(file, OFN_LONGNAMES, "Databases\0*.db\0\0");
        // The answers are bare names, so this folder completes them: Corlith40 with "db" becomes
        // C:\kestrane40\Corlith40.db. A name that already has an extension keeps it.
        ofn.lpstrInitialDir = "C:\\kestrane40";
        ofn.lpstrDefExt = c.defExt;
        ASSERT_TRUE(GetOpenFileName(&ofn)) << c.answer;
        EXPECT_EQ(std::string(file), c.path);
    }
}

TEST(FileDialogs, LinuxPathsAndNoChangeDir) {
    fs::path linux = fs::path(plat::paths::driveRoot('C')) / "x" / "y.txt";
    // Only the folder is made. OFN_PATHMUSTEXIST asks for no more than that, so a file still to be
    // written can be chosen.
    fs::create_directories(linux.parent_path());
    testsupport::CommonDialogs dialogs;
    dialogs.chooseFile(linux.string());
    char file[MAX_PATH] = "";
    OPENFILENAME ofn = openFile(file, OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR);
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_STREQ(file, "C:\\x\\y.txt");
    // The process stays where it was because of OFN_NOCHANGEDIR; without it, it would now be in
    // C:\x.
    EXPECT_EQ(currentDirectory(), "C:\\");
}

TEST(FileDialogs, ShortBufferOrBadStructureFail) {
    testsupport::CommonDialogs dialogs;
    dialogs.chooseFile("C:\\a-rather-long-name.txt");
    char file[8] = "";
    OPENFILENAME ofn = openFile(file, 0);
    // Overrides the MAX_PATH set by the helper, which this buffer is too small for.
    ofn.nMaxFile = sizeof file;
    EXPECT_FALSE(GetSaveFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    // On this error the first two bytes of the buffer hold the size needed, not text. The path has
    // 25 characters, so 26 with the null.
    WORD need;
    std::memcpy(&need, file, sizeof need);
    EXPECT_EQ(need, 26);  // with its null

    ofn.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileName(&ofn));
    // No answer is left in the script, yet this is not a cancel: the wrong structure size is
    // reported as an error of its own.
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

TEST(FontDialog, ReturnsTheScriptedFaceAndSize) {
    testsupport::CommonDialogs dialogs;
    // Sizes are in tenths of a point, so 120 is 12 points. The three flags after the weight are
    // italic, underline and strikeout.
    dialogs.chooseFont("Arial", 120, FW_BOLD, false, true, false, RGB(0, 0, 128));
    CFontDialog dlg(nullptr, CF_EFFECTS | CF_SCREENFONTS);
    ASSERT_EQ(dlg.DoModal(), 1);
    EXPECT_EQ(dlg.GetSize(), 120);
    EXPECT_EQ(dlg.GetFaceName(), "Arial");
    EXPECT_EQ(dlg.GetWeight(), FW_BOLD);
    EXPECT_TRUE(dlg.IsBold());
    EXPECT_FALSE(dlg.IsItalic());
    EXPECT_TRUE(dlg.IsUnderline());
    EXPECT_EQ(dlg.GetColor(), RGB(0, 0, 128));
    LOGFONT lf{};
    dlg.GetCurrentFont(&lf);
    // 12 points at 96 dpi are 12 * 96 / 72 = 16 pixels, negative because it is a character height.
    EXPECT_EQ(lf.lfHeight, -16);  // 12 points on the screen
    EXPECT_EQ(lf.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
    EXPECT_EQ(dialogs.fonts().size(), 1u);
    // The dialog was given no LOGFONT, so the request has no font to start on.
    EXPECT_FALSE(dialogs.fonts()[0].haveInitial);
}

TEST(FontDialog, CancelLeavesTheFontAlone) {
    testsupport::CommonDialogs dialogs;
    dialogs.cancelFont();
    LOGFONT initial{};
    initial.lfHeight = -11;
    std::strcpy(initial.lfFaceName, "Courier New");
    LOGFONT before = initial;
    CFontDialog dlg(&initial);
    // DoModal answers 2 for a cancel and 1 when a font was chosen.
    EXPECT_EQ(dlg.DoModal(), 2);
    EXPECT_EQ(std::memcmp(&initial, &before, sizeof initial), 0);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // It was asked to start on the caller's font: 8 points of Courier New.
    ASSERT_EQ(dialogs.fonts().size(), 1u);
    EXPECT_TRUE(dialogs.fonts()[0].haveInitial);
    EXPECT_STREQ(dialogs.fonts()[0].font.lfFaceName, "Courier New");
    // Height 11 at 96 dpi is 8.25 points, offered as a whole 8, which is 80 in tenths.
    EXPECT_EQ(dialogs.fonts()[0].pointSize, 80);
}

TEST(FontDialog, PrinterFontsAreSizedForThePrinter) {
    testsupport::CommonDialogs dialogs;
    dialogs.chooseFont("Courier New", 100);
    CDC printer;
    ASSERT_TRUE(printer.CreateDC(nullptr, plat::print::kBuiltInPrinter, nullptr, nullptr));
    CFontDialog dlg(nullptr, CF_EFFECTS | CF_SCREENFONTS, &printer);
    ASSERT_EQ(dlg.DoModal(), 1);
    // Sized at the printer's 600 dpi: 10 * 600 / 72 is 83.3, so -83. The same choice on the screen
    // would give -13.
    EXPECT_EQ(dlg.m_lf.lfHeight, -83);
    EXPECT_EQ(dlg.m_cf.nFontType & PRINTER_FONTTYPE, PRINTER_FONTTYPE);
    EXPECT_EQ(dlg.m_lf.lfPitchAndFamily, FIXED_PITCH | FF_MODERN);
}

TEST(FontDialog, SizeOutsideTheLimitIsSentBack) {
    testsupport::CommonDialogs dialogs;
    // The limits below are in whole points and the answers in tenths: 720 is 72 points and over
    // the maximum of 36, while 140 is 14 points and passes.
    dialogs.chooseFont("Arial", 720).chooseFont("Arial", 140);
    CFontDialog dlg;
    dlg.m_cf.Flags |= CF_LIMITSIZE;
    dlg.m_cf.nSizeMin = 6;
    dlg.m_cf.nSizeMax = 36;
    ASSERT_EQ(dlg.DoModal(), 1);
    EXPECT_EQ(dlg.GetSize(), 140);
    ASSERT_EQ(dialogs.fonts().size(), 2u);
    EXPECT_EQ(dialogs.fonts()[1].complaint, "Size must be between 6 and 36 points.");
}

TEST(PrintDialog, ReturnDefaultGivesTheDefaultPrinterWithoutAsking) {
    testsupport::CommonDialogs dialogs;
    PRINTDLG pd{};
    pd.lStructSize = PRINTDLG_SIZE_WIN32;
    pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    ASSERT_TRUE(PrintDlg(&pd));
    ASSERT_NE(pd.hDC, nullptr);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, LOGPIXELSY), 600);
    EXPECT_STREQ(static_cast<DEVMODE*>(pd.hDevMode)->dmDeviceName, plat::print::kBuiltInPrinter);
    auto* names = static_cast<DEVNAMES*>(pd.hDevNames);
    // DEVNAMES stores offsets from the start of its own block, so the name is reached by adding
    // the offset to the block's address.
    EXPECT_STREQ(static_cast<char*>(pd.hDevNames) + names->wDeviceOffset, plat::print::kBuiltInPrinter);
    EXPECT_EQ(names->wDefault, DN_DEFAULTPRN);
    // The default was filled in without any request being made, so no scripted answer was needed.
    EXPECT_TRUE(dialogs.prints().empty());

    // Asking for the default with blocks already given is refused.
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_RETDEFFAILURE);
    // The caller owns the device context and both blocks, and frees each separately.
    DeleteDC(pd.hDC);
    CoTaskMemFree(pd.hDevMode);
    CoTaskMemFree(pd.hDevNames);
}

TEST(PrintDialog, SetupChoosesPrinterAndOrientation) {
    // The first printer named is the default, which is why the dialog below starts on Front
    // Office.
    testsupport::TestPrinters spooler({"Front Office", "Plotter"});
    testsupport::CommonDialogs dialogs;
    dialogs.choosePrint({"Plotter", DMORIENT_LANDSCAPE});
    PRINTDLG pd{};
    pd.lStructSize = PRINTDLG_SIZE_WIN32;
    pd.Flags = PD_PRINTSETUP | PD_RETURNDC;  // 0x140
    pd.nFromPage = pd.nToPage = 1;
    pd.nCopies = 1;
    ASSERT_TRUE(PrintDlg(&pd));
    ASSERT_NE(pd.hDC, nullptr);
    // 6600 dots are 11 inches at 600 dpi, so the long side of the page lies across and the context
    // has taken the landscape choice.
    EXPECT_EQ(GetDeviceCaps(pd.hDC, PHYSICALWIDTH), 6600);
    EXPECT_STREQ(static_cast<DEVMODE*>(pd.hDevMode)->dmDeviceName, "Plotter");
    ASSERT_EQ(dialogs.prints().size(), 1u);
    EXPECT_TRUE(dialogs.prints()[0].setup);
    EXPECT_EQ(dialogs.prints()[0].printer, "Front Office");  // it starts on the default
    EXPECT_EQ(dialogs.prints()[0].printers.size(), 3u);
    DeleteDC(pd.hDC);
    CoTaskMemFree(pd.hDevMode);
    CoTaskMemFree(pd.hDevNames);
}

TEST(PrintDialog, CancelGivesNoDC) {
    testsupport::CommonDialogs dialogs;
    dialogs.cancelPrint();
    PRINTDLG pd{};
    // A plain sizeof is accepted as well as the constant used above: a refused size would leave an
    // error, and the check below finds none.
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_PRINTSETUP | PD_RETURNDC;
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(pd.hDC, nullptr);
}

TEST(PrintDialog, RangeAndCopiesAreChecked) {
    testsupport::CommonDialogs dialogs;
    // Two refusals and one valid answer. Pages 3 to 9 run past the last page, 5; the second
    // printer does not exist; pages 2 to 3 are accepted, with two copies.
    dialogs.choosePrint({"", 0, 2, PD_PAGENUMS, 3, 9})
        .choosePrint({"No Such Printer"})
        .choosePrint({"", 0, 2, PD_PAGENUMS, 2, 3});
    CPrintDialog dlg(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION);
    // The limits have to be in place before DoModal, which checks each answer against them.
    dlg.m_pd.nMinPage = 1;
    dlg.m_pd.nMaxPage = 5;
    ASSERT_EQ(dlg.DoModal(), 1);
    EXPECT_TRUE(dlg.PrintRange());
    EXPECT_EQ(dlg.GetFromPage(), 2);
    EXPECT_EQ(dlg.GetToPage(), 3);
    EXPECT_EQ(dlg.GetCopies(), 2);
    // With PD_USEDEVMODECOPIES the count goes into the DEVMODE and this field stays at 1.
    // GetCopies still answers 2, so callers should ask it and not read the field.
    EXPECT_EQ(dlg.m_pd.nCopies, 1);
    EXPECT_EQ(dlg.GetDevMode()->dmCopies, 2);
    EXPECT_EQ(dlg.GetDeviceName(), plat::print::kBuiltInPrinter);
    EXPECT_EQ(dlg.GetDriverName(), "winspool");
    ASSERT_NE(dlg.GetPrinterDC(), nullptr);
    ASSERT_EQ(dialogs.prints().size(), 3u);
    EXPECT_EQ(dialogs.prints()[1].complaint, "Enter pages between 1 and 5.");
    EXPECT_EQ(dialogs.prints()[2].complaint, "Printer \"No Such Printer\" was not found.");
    // The dialog object does not delete the context it hands out; the caller does.
    DeleteDC(dlg.GetPrinterDC());
}

TEST(PrintDialog, DefaultsWithoutDialog) {
    testsupport::TestPrinters spooler({"Front Office"});
    CPrintDialog dlg(FALSE);
    ASSERT_TRUE(dlg.GetDefaults());
    EXPECT_EQ(dlg.GetDeviceName(), "Front Office");
    ASSERT_NE(dlg.GetPrinterDC(), nullptr);
    DeleteDC(dlg.GetPrinterDC());
    // Makes a further context from the printer settings the dialog still holds, although the first
    // has been deleted. It has to be deleted by the caller too.
    HDC again = dlg.CreatePrinterDC();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetDeviceCaps(again, LOGPIXELSX), 600);
    DeleteDC(again);
}
