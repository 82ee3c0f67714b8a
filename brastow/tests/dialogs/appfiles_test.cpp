// The application base's printers, drives, number check and text files, and
// the rich-text stream records.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "brastow/brastowapp.h"
#include "brastow/richeditstream.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/mfc.h"
#include "platform/richedit.h"
#include "platform/views.h"
#include "testsupport/commondialogs.h"
#include "testsupport/desktop.h"
#include "testsupport/printers.h"

namespace {

// A failed read is recorded under the path but does not stop the test, so the caller's comparison
// then runs on whatever was read and may fail too.
std::string fileBytes(const char* windowsPath) {
    std::string s;
    EXPECT_TRUE(plat::files::readAll(windowsPath, s)) << windowsPath;
    return s;
}

// The bytes come as a std::string so that its length, not a null byte, decides where the data
// ends. The stream is a temporary and closes at the end of the statement, so the file is complete
// before the next line of a test opens it.
void writeBytes(const char* windowsPath, const std::string& bytes) {
    std::ofstream(plat::paths::toLinux(windowsPath), std::ios::binary) << bytes;
}

// The buffer starts zeroed, so a call that writes nothing gives an empty string, which matches no
// folder the tests expect.
std::string currentFolder() {
    char buf[MAX_PATH] = {};
    GetCurrentDirectory(sizeof buf, buf);
    return buf;
}

// A page with a multi-line edit, and the file dialogs answered by the test.
class TextFiles : public ::testing::Test {
protected:
    // The page has to exist before the edit, which is created as its child.
    void SetUp() override {
        // The result is not looked at, so a folder that already exists is no failure.
        CreateDirectory("C:\\files", nullptr);
        SetCurrentDirectory("C:\\");
        page.CreateEx(0, "Static", "page", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0);
        edit.Create(ES_MULTILINE | WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &page, 2026);
    }
    // Members are built in this order and destroyed in reverse, so the desktop is there before the
    // windows and outlives them.
    testsupport::TestDesktop desk;
    testsupport::CommonDialogs dialogs;
    CWnd page;
    CEdit edit;
    // Goes in as the name to propose and comes back as the full path chosen. It starts zeroed, so
    // a test that sets nothing proposes an empty name.
    char path[MAX_PATH] = {};
};

}  // namespace

// ---- Number check and drives ---------------------------------------------------------------------------

TEST(NumberCheck, AnswersByThePlatformsNumberGrammarAndTheDecimalPoint) {
    // The answer is 0 for text that is not a number, 1 for a number without a decimal point and 2
    // for one with it.
    struct Case {
        const char* text;
        int answer;
    };
    // Spaces around a number are accepted, but not inside it. A point may lead or trail as long as
    // there is a digit, so ".5" and "5." give 2 while "." gives 0. A sign counts only in front,
    // and an exponent is refused.
    for (Case c : {Case{"12", 1}, Case{"-12", 1}, Case{" 7 ", 1}, Case{"12.5", 2}, Case{".5", 2}, Case{"5.", 2},
                   Case{"-0.25", 2}, Case{"12-", 0}, Case{".", 0}, Case{"-", 0}, Case{"1 2", 0}, Case{"1.2.3", 0},
                   Case{"12a", 0}, Case{"", 0}, Case{"   ", 0}, Case{"1e5", 0}})
        EXPECT_EQ(BrastowApp.IsNumber(c.text), c.answer) << "\"" << c.text << "\"";
}

TEST(Drives, LettersOfEitherCaseFindTheDriveOfThatType) {
    // Bit n stands for the letter n places after A, so C is bit 2, E is bit 4 and Z is bit 25.
    DWORD drives = BrastowApp.GetDrives();
    EXPECT_TRUE(drives & (1u << 2));   // C:
    EXPECT_TRUE(drives & (1u << 25));  // Z:
    // E has to be free at this point, or the bit found after the mapping would prove nothing.
    EXPECT_FALSE(drives & (1u << 4));
    // E gets the same folder as C but another type, so the type reported for E can only come from
    // the mapping.
    plat::drives::map('E', plat::paths::driveRoot('C'), DRIVE_CDROM);
    EXPECT_TRUE(BrastowApp.GetDrives() & (1u << 4));
    struct Case {
        const char* drive;
        UINT type;
        BOOL answer;
    };
    // A full path, a letter with a colon and a bare letter all name the drive. The wrong type, a
    // letter with no drive and an empty string all answer FALSE.
    for (Case c : {Case{"C:\\kestrane40", DRIVE_FIXED, TRUE}, Case{"c:", DRIVE_FIXED, TRUE},
                   Case{"e", DRIVE_CDROM, TRUE}, Case{"E:\\", DRIVE_FIXED, FALSE}, Case{"C", DRIVE_CDROM, FALSE},
                   Case{"Q:", DRIVE_FIXED, FALSE}, Case{"", DRIVE_FIXED, FALSE}})
        EXPECT_EQ(BrastowApp.IsDriveType(c.drive, c.type), c.answer) << c.drive << " " << c.type;
    EXPECT_FALSE(BrastowApp.IsDriveType(nullptr, DRIVE_FIXED));
    // The test has no fixture to undo the mapping. With E left in place, the check that bit 4 is
    // clear would fail if the test ran again in the same process.
    plat::drives::unmap('E');
}

// ---- Printers --------------------------------------------------------------------------------------------

TEST(Printers, DefaultPrinterNameComesFromTheApplicationProfile) {
    testsupport::TestDesktop desk;
    // Nothing stored: the name "none", which no printer has.
    char* name = BrastowApp.GetDefaultPrinterName();
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "none");
    // The name is a block the caller owns, so each one is freed before the pointer is used again.
    CoTaskMemFree(name);
    EXPECT_EQ(BrastowApp.GetDefaultPrinterDC(), nullptr);

    ASSERT_TRUE(BrastowApp.WriteProfileString("windows", "device", "Print to PDF"));
    name = BrastowApp.GetDefaultPrinterName();
    EXPECT_STREQ(name, "Print to PDF");
    CoTaskMemFree(name);
    HDC dc = BrastowApp.GetDefaultPrinterDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 600);
    DeleteDC(dc);

    // An empty entry is not the same as a missing one: the name is then null instead of "none",
    // and there is nothing to free.
    BrastowApp.WriteProfileString("windows", "device", "");
    EXPECT_EQ(BrastowApp.GetDefaultPrinterName(), nullptr);
    EXPECT_EQ(BrastowApp.GetDefaultPrinterDC(), nullptr);
    // Leaves a name that no printer has, so that later tests in this process do not find "Print to
    // PDF" as the default.
    BrastowApp.WriteProfileString("windows", "device", "none");
}

TEST(Printers, DeviceModeAndContextByName) {
    testsupport::TestPrinters printers({"Office"});
    DEVMODE* dm = BrastowApp.GetDefaultPrinterDevMode("Office");
    ASSERT_NE(dm, nullptr);
    EXPECT_STREQ(dm->dmDeviceName, "Office");
    CoTaskMemFree(dm);
    // The printer is installed as "Office"; the lower-case name must find it too.
    HDC dc = BrastowApp.GetPrinterDC("office");
    EXPECT_NE(dc, nullptr);
    DeleteDC(dc);
    // An unknown name and a null name give the same answer, null, from both calls. Callers have to
    // test the result before using it.
    EXPECT_EQ(BrastowApp.GetDefaultPrinterDevMode("Nowhere"), nullptr);
    EXPECT_EQ(BrastowApp.GetPrinterDC("Nowhere"), nullptr);
    EXPECT_EQ(BrastowApp.GetPrinterDC(nullptr), nullptr);
    EXPECT_EQ(BrastowApp.GetDefaultPrinterDevMode(nullptr), nullptr);
}

TEST(Printers, SelectPrinterShowsPrintSetupAndGivesTheChosenPrintersContext) {
    testsupport::TestDesktop desk;
    testsupport::TestPrinters printers({"Office", "Shop"});
    testsupport::CommonDialogs dialogs;
    // The answers are used up in order, one for each dialog shown: the first call below chooses
    // Shop and the second is cancelled.
    dialogs.choosePrint({"Shop"}).cancelPrint();
    HDC dc = BrastowApp.SelectPrinter(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
    DeleteDC(dc);
    // An ASSERT, because the lines below index the first entry.
    ASSERT_EQ(dialogs.prints().size(), 1u);
    EXPECT_TRUE(dialogs.prints()[0].setup);
    // PD_RETURNDC asks the dialog itself for the device context, which is why the caller deletes
    // it. The comparison is exact, so an extra flag fails as well.
    EXPECT_EQ(dialogs.prints()[0].flags, PD_PRINTSETUP | PD_RETURNDC);
    EXPECT_EQ(BrastowApp.SelectPrinter(nullptr), nullptr);  // cancelled
}

// ---- Text files ------------------------------------------------------------------------------------------

TEST_F(TextFiles, SavedTextLoadsBackWhole) {
    edit.SetWindowText("select *\r\nfrom users;\r\n");
    // Only a bare name is proposed; after the save the same buffer must hold the full path from
    // the dialog.
    std::strcpy(path, "report.txt");
    dialogs.chooseFile("C:\\files\\report.txt");
    EXPECT_EQ(BrastowApp.FilePut(path, &edit), S_OK);
    EXPECT_STREQ(path, "C:\\files\\report.txt");
    EXPECT_EQ(fileBytes(path), "select *\r\nfrom users;\r\n");
    const auto& save = dialogs.files().at(0);
    EXPECT_TRUE(save.save);
    ASSERT_EQ(save.filters.size(), 1u);
    EXPECT_EQ(save.filters[0].name, "All Files");
    EXPECT_EQ(save.filters[0].pattern, "*.*");
    // Saving must allow a name that does not exist yet, so OFN_FILEMUSTEXIST has to be absent
    // here. The load further down must set it.
    EXPECT_EQ(save.flags & (OFN_PATHMUSTEXIST | OFN_LONGNAMES | OFN_FILEMUSTEXIST), OFN_PATHMUSTEXIST | OFN_LONGNAMES);
    EXPECT_EQ(save.fileName, "report.txt");
    // The dialog moved the current folder to the file's; it is given back.
    EXPECT_EQ(currentFolder(), "C:\\");

    // Emptied first, so the text found after the load can only have come from the file.
    edit.SetWindowText("");
    dialogs.chooseFile("C:\\files\\report.txt");
    EXPECT_EQ(BrastowApp.FileGet(path, &edit), S_OK);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(std::string(text), "select *\r\nfrom users;\r\n");
    EXPECT_EQ(dialogs.files().at(1).flags & OFN_FILEMUSTEXIST, OFN_FILEMUSTEXIST);
    EXPECT_EQ(currentFolder(), "C:\\");
}

TEST_F(TextFiles, EmptyTextAndNullBytes) {
    // An empty edit leaves an empty file; an empty file empties the edit.
    edit.SetWindowText("");
    // The file starts with 8 bytes, so saving an empty edit has to cut it to nothing and not
    // merely skip the write.
    writeBytes("C:\\files\\old.txt", "old text");
    dialogs.chooseFile("C:\\files\\old.txt");
    EXPECT_EQ(BrastowApp.FilePut(path, &edit), S_OK);
    EXPECT_EQ(fileBytes("C:\\files\\old.txt"), "");
    // Some text to begin with, so that an empty edit afterwards shows the empty file really
    // replaced it.
    edit.SetWindowText("something");
    dialogs.chooseFile("C:\\files\\old.txt");
    EXPECT_EQ(BrastowApp.FileGet(path, &edit), S_OK);
    EXPECT_EQ(edit.GetWindowTextLength(), 0);
    // A file holding a null byte loads up to it.
    writeBytes("C:\\files\\nul.txt", std::string("abc\0def", 7));
    dialogs.chooseFile("C:\\files\\nul.txt");
    EXPECT_EQ(BrastowApp.FileGet(path, &edit), S_OK);
    CString text;
    edit.GetWindowText(text);
    // The length of 7 given above puts the null byte and "def" into the file; the edit shows just
    // the 3 characters before the null.
    EXPECT_EQ(std::string(text), "abc");
}

TEST_F(TextFiles, CancelIsReportedAndChangesNothing) {
    edit.SetWindowText("kept");
    writeBytes("C:\\files\\kept.txt", "file");
    std::strcpy(path, "kept.txt");
    // One cancel for the save and one for the load.
    dialogs.cancelFile().cancelFile();
    // S_FALSE counts as success for the SUCCEEDED macro, so a caller must compare with S_OK to
    // know that a file was written or read.
    EXPECT_EQ(BrastowApp.FilePut(path, &edit), S_FALSE);
    EXPECT_EQ(BrastowApp.FileGet(path, &edit), S_FALSE);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(std::string(text), "kept");
    EXPECT_EQ(fileBytes("C:\\files\\kept.txt"), "file");
    EXPECT_EQ(currentFolder(), "C:\\");
}

TEST_F(TextFiles, NoControlOrBufferAsksNothing) {
    // The cast names the control type, since the same call also takes a rich edit and a bare
    // nullptr would not say which is meant.
    EXPECT_EQ(BrastowApp.FilePut(path, static_cast<CEdit*>(nullptr)), E_UNEXPECTED);
    EXPECT_EQ(BrastowApp.FileGet(path, static_cast<CEdit*>(nullptr)), E_UNEXPECTED);
    EXPECT_EQ(BrastowApp.FilePut(nullptr, &edit), E_UNEXPECTED);
    // The arguments are checked before a dialog is shown, so the user is not asked for a file that
    // cannot be used.
    EXPECT_TRUE(dialogs.files().empty());
}

namespace {
// The control's whole content as RTF, through the stream helper.
std::string rtfOf(CRichEditCtrl& rich) {
    // The record starts with no block and length 0. The stream allocates the block, and whoever
    // owns the record frees it.
    _richEditStreamOut out{nullptr, 0};
    EXPECT_TRUE(brastow::richstream::streamOut(rich.m_hWnd, &out));
    // The length decides the size, not a terminator. The empty literal stands in when no block was
    // allocated, so no null pointer reaches the string.
    std::string s(out.buffer ? out.buffer : "", static_cast<size_t>(out.length));
    CoTaskMemFree(out.buffer);
    return s;
}

// Applies the effects to the characters from "from" up to but not including "to", by selecting
// them first. The selection stays where it was put.
void format(CRichEditCtrl& rich, long from, long to, DWORD mask, DWORD effects) {
    rich.SetSel(from, to);
    CHARFORMAT2 cf{};
    cf.cbSize = sizeof cf;
    // An effect bit counts only when the same bit is set in the mask; other attributes of the
    // range stay as they are.
    cf.dwMask = mask;
    cf.dwEffects = effects;
    rich.SetSelectionCharFormat(cf);
}
}  // namespace

TEST_F(TextFiles, RichReportSavedAsRtfLoadsBackIdentical) {
    CRichEditCtrl report, loaded;
    report.Create(ES_MULTILINE | WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &page, 2035);
    loaded.Create(ES_MULTILINE | WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &page, 2036);
    report.SetWindowText("[-[12]-]Water Report\rHolder    Shares\rSmith, Al  12.50\r");
    // "[-[12]-]" is 8 characters, so 0 to 8 protects the marker, and the 12 characters of "Water
    // Report" from 8 to 20 become bold.
    format(report, 0, 8, CFM_PROTECTED, CFE_PROTECTED);
    format(report, 8, 20, CFM_BOLD, CFE_BOLD);
    const std::string rtf = rtfOf(report);
    // rfind with position 0 can match only at the very start, so this is a test for the prefix.
    ASSERT_EQ(rtf.rfind("{\\rtf", 0), 0u);

    dialogs.chooseFile("C:\\files\\report.rtf");
    EXPECT_EQ(BrastowApp.FilePut(path, &report), S_OK);
    EXPECT_EQ(fileBytes(path), rtf);  // exactly the control's stream
    const auto& save = dialogs.files().at(0);
    ASSERT_EQ(save.filters.size(), 1u);
    EXPECT_EQ(save.filters[0].name, "Rtf Files");
    EXPECT_EQ(save.filters[0].pattern, "*.rtf");

    // Content the load must replace completely and not append to.
    loaded.SetWindowText("to be replaced");
    dialogs.chooseFile("C:\\files\\report.rtf");
    EXPECT_EQ(BrastowApp.FileGet(path, &loaded), S_OK);
    // Equal streams show that the protected and bold ranges came back too, which the plain text
    // compared below could not tell.
    EXPECT_EQ(rtfOf(loaded), rtf);
    CString text;
    loaded.GetWindowText(text);
    EXPECT_EQ(std::string(text), "[-[12]-]Water Report\rHolder    Shares\rSmith, Al  12.50\r");
    long start = -1, end = -1;
    loaded.GetSel(start, end);
    // After a load the selection is empty and stands at the start of the text.
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(dialogs.files().at(1).owner, loaded.m_hWnd);
    EXPECT_EQ(currentFolder(), "C:\\");

    // A plain text file comes in as text.
    writeBytes("C:\\files\\plain.txt", "just text");
    dialogs.chooseFile("C:\\files\\plain.txt");
    EXPECT_EQ(BrastowApp.FileGet(path, &loaded), S_OK);
    loaded.GetWindowText(text);
    EXPECT_EQ(std::string(text), "just text");
}

TEST_F(TextFiles, FailedRichStreamIsReportedAndLosesNothing) {
    // A control that does not stream (not a rich edit) fails both ways.
    plat::mfc::ViewControl<CRichEditCtrl> wrapper;
    // A rich edit object over the plain edit's window. The text can still be read through "edit",
    // whose window does not answer the streaming messages.
    CRichEditCtrl* notRich = &wrapper.of(edit);
    edit.SetWindowText("kept");
    writeBytes("C:\\files\\old.rtf", "{\\rtf1 old}");
    // Both calls get a chosen file, so their E_FAIL comes from the stream and not from a cancelled
    // dialog.
    dialogs.chooseFile("C:\\files\\old.rtf").chooseFile("C:\\files\\old.rtf");
    EXPECT_EQ(BrastowApp.FilePut(path, notRich), E_FAIL);
    // The old content must survive, so a save may not empty the file before the control has
    // streamed successfully.
    EXPECT_EQ(fileBytes("C:\\files\\old.rtf"), "{\\rtf1 old}");
    EXPECT_EQ(BrastowApp.FileGet(path, notRich), E_FAIL);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(std::string(text), "kept");
}

// ---- Stream records ------------------------------------------------------------------------------------

TEST(RichStreams, StreamOutCallbackGrowsOneBlockPerRecord) {
    _richEditStreamOut out{nullptr, 0};
    BYTE a[] = {'{', '\\', 'r'}, b[] = {'t', 'f', '}'};
    LONG done = 0;
    // The record's address travels as the integer cookie. A return of 0 lets the stream go on, and
    // "done" reports how many bytes were taken.
    EXPECT_EQ(EditStreamOutCallback(reinterpret_cast<DWORD_PTR>(&out), a, 3, &done), 0u);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(EditStreamOutCallback(reinterpret_cast<DWORD_PTR>(&out), b, 3, &done), 0u);
    // Two pieces of 3 bytes make 6. This is an ASSERT because the next line reads 6 bytes from the
    // block.
    ASSERT_EQ(out.length, 6);
    EXPECT_EQ(std::string(out.buffer, 6), "{\\rtf}");
    // A null cookie does nothing.
    EXPECT_EQ(EditStreamOutCallback(0, a, 3, &done), 0u);
    CoTaskMemFree(out.buffer);
}

TEST(RichStreams, StreamInCallbackHandsOverInPiecesThenEnds) {
    char bytes[] = "0123456789";
    // The record holds the 10 digits; the array's closing null is not part of its length.
    _richEditStreamIn in{bytes, 10, 0};
    BYTE buf[8];
    std::vector<LONG> counts;
    // Four calls of at most 4 bytes on 10 bytes give 4, 4, 2 and then 0, and the 0 tells the
    // control that the stream has ended.
    for (int i = 0; i < 4; ++i) {
        // Starts at -1 so that a count left untouched differs from a real 0.
        LONG done = -1;
        EXPECT_EQ(EditStreamInCallback(reinterpret_cast<DWORD_PTR>(&in), buf, 4, &done), 0u);
        counts.push_back(done);
    }
    EXPECT_EQ(counts, (std::vector<LONG>{4, 4, 2, 0}));
    EXPECT_EQ(in.position, 10);
    _richEditStreamIn empty{nullptr, 0, 0};
    LONG done = -1;
    EXPECT_EQ(EditStreamInCallback(reinterpret_cast<DWORD_PTR>(&empty), buf, 4, &done), 0u);
    EXPECT_EQ(done, -1);  // nothing handed over
}

TEST(RichStreams, RtfIsRecognisedWithinTheFirstBytes) {
    struct Case {
        std::string bytes;
        UINT format;
    };
    // Six spaces put "rtf" in bytes 7 to 9, which still counts; a seventh space pushes its end to
    // byte 10 and the answer is text. The brace and backslash are not required.
    for (const Case& c : {Case{"{\\rtf1\\ansi}", SF_RTF}, Case{"      rtf", SF_RTF}, Case{"       rtf", SF_TEXT},
                          Case{"plain text", SF_TEXT}, Case{"rt", SF_TEXT}, Case{"", SF_TEXT}}) {
        // The record needs a writable pointer and the case is const, so it points into this copy,
        // which has to outlive it.
        std::string b = c.bytes;
        _richEditStreamIn in{b.data(), static_cast<LONG>(b.size()), 0};
        EXPECT_EQ(brastow::richstream::formatOf(in), c.format) << "\"" << c.bytes << "\"";
    }
    // Only within the record's length.
    char bytes[] = "{\\rtf1}";
    // The array does contain "rtf", but a length of 2 covers only the brace and the backslash.
    _richEditStreamIn shortRecord{bytes, 2, 0};
    EXPECT_EQ(brastow::richstream::formatOf(shortRecord), SF_TEXT);
}
