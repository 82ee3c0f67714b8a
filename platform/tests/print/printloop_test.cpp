/*
 * Drives the print and preview loop with small documents that record the steps called on them.
 * Ledger notes each step and the pages printed, and expectedCalls builds the order a complete run
 * should give. CommonDialogs holds the answers to the print and preview dialogs, which are set
 * before the call that opens them. Tests then compare the steps with the PDF, the spooler's jobs
 * or the message boxes, and failed starts, refused jobs and cancelled dialogs are covered too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/printloop.h"
#include "testsupport/commondialogs.h"
#include "testsupport/desktop.h"
#include "testsupport/printers.h"

namespace {

// A document of numbered lines, 10 to a page, that says what each step saw.
class Ledger : public plat::print::PrintSteps {
public:
    // With knownLength false no last page is set, and OnPrepareDC decides for each page whether
    // printing goes on.
    explicit Ledger(int lines, bool knownLength = true) : lines_(lines), known_(knownLength) {}

    // The names of the steps in the order they ran.
    std::vector<std::string> calls;
    std::vector<UINT> printed;
    CRect firstDraw;
    BOOL sawPreview = FALSE;

    BOOL OnPreparePrinting(CPrintInfo* info) override {
        calls.push_back("prepare");
        // A cancelled dialog makes this return FALSE, and the run then ends without a begin or an
        // end step.
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override {
        calls.push_back("begin");
        sawPreview = info->m_bPreview;
        // Rounds up to whole pages: 25 lines give 34 / 10 = 3.
        if (known_) info->SetMaxPage(static_cast<UINT>((lines_ + 9) / 10));
    }
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override {
        calls.push_back("dc");
        // The base version runs first, so that the flag set below is the one that stands.
        PrintSteps::OnPrepareDC(dc, info);
        // A document that finds its own end: on while lines are left.
        if (!known_) info->m_bContinuePrinting = static_cast<int>(info->m_nCurPage - 1) * 10 < lines_;
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        calls.push_back("print");
        // Only the first page's rectangle is kept, as an empty list of printed pages shows.
        if (printed.empty()) firstDraw = info->m_rectDraw;
        printed.push_back(info->m_nCurPage);
        int first = static_cast<int>(info->m_nCurPage - 1) * 10;
        for (int i = first; i < std::min(first + 10, lines_); ++i)
            dc->TextOut(0, (i - first) * 100, CString(std::string("line ") + std::to_string(i + 1)));
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { calls.push_back("end"); }
    CString printTitle() const override { return "Ledger"; }

private:
    int lines_;
    bool known_;
};

std::vector<std::string> repeat(std::vector<std::string> v, int times) {
    std::vector<std::string> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), v.begin(), v.end());
    return out;
}

// The steps of a complete run. OnPrepareDC is expected twice for each page, both times before
// OnPrint.
std::vector<std::string> expectedCalls(int pages) {
    std::vector<std::string> calls = {"prepare", "begin"};
    auto pageCalls = repeat({"dc", "dc", "print"}, pages);
    calls.insert(calls.end(), pageCalls.begin(), pageCalls.end());
    calls.push_back("end");
    return calls;
}

}  // namespace

TEST(PrintLoop, DirectPrintUsesTheApplicationPrinterWithoutADialog) {
    testsupport::CommonDialogs dialogs;
    testsupport::PrintedJobs printed;
    Ledger doc(25);
    // The true asks for a direct print, which shows no dialog.
    ASSERT_TRUE(doc.OnFilePrint(true));
    EXPECT_TRUE(dialogs.prints().empty());
    EXPECT_EQ(doc.printed, (std::vector<UINT>{1, 2, 3}));
    EXPECT_EQ(doc.calls, expectedCalls(3));
    // The letter sheet of 5100 by 6600 dots loses 150 on each side, which leaves 4800 by 6300.
    EXPECT_EQ(doc.firstDraw, CRect(0, 0, 4800, 6300));
    ASSERT_EQ(printed.all().size(), 1u);
    const auto& job = printed.last();
    EXPECT_EQ(job.document, "Ledger");
    EXPECT_EQ(job.pages, 3);
    auto pages = testsupport::pdfPages(job.file);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NE(pages[2].find("line 25"), std::string::npos);
    EXPECT_EQ(pages[2].find("line 20"), std::string::npos);
}

TEST(PrintLoop, DialogChoosesPrinterAndTheChoiceStays) {
    testsupport::TestPrinters spooler({"Front Office", "Plotter"});
    testsupport::CommonDialogs dialogs;
    dialogs.choosePrint({"Plotter", 0, 2});
    Ledger doc(5);
    ASSERT_TRUE(doc.OnFilePrint());
    ASSERT_EQ(dialogs.prints().size(), 1u);
    EXPECT_FALSE(dialogs.prints()[0].setup);
    // This is the printer the dialog opened with, before "Plotter" was chosen in it.
    EXPECT_EQ(dialogs.prints()[0].printer, "Front Office");
    ASSERT_EQ(spooler.jobs().size(), 1u);
    EXPECT_EQ(spooler.jobs()[0].printer, "Plotter");
    EXPECT_EQ(spooler.jobs()[0].copies, 2);
    EXPECT_EQ(plat::print::applicationPrinter().printer, "Plotter");

    // The next print starts on it, and a direct print goes there.
    dialogs.cancelPrint();
    Ledger again(5);
    EXPECT_FALSE(again.OnFilePrint());
    EXPECT_EQ(dialogs.prints()[1].printer, "Plotter");
    // Cancelling stops the run right after the preparation; nothing was begun, so nothing is
    // ended.
    EXPECT_EQ(again.calls, std::vector<std::string>{"prepare"});
    ASSERT_TRUE(again.OnFilePrint(true));
    EXPECT_EQ(spooler.jobs().size(), 2u);
    EXPECT_EQ(spooler.jobs()[1].printer, "Plotter");
}

TEST(PrintLoop, PageRangePrintsOnlyThosePages) {
    testsupport::CommonDialogs dialogs;
    testsupport::PrintedJobs printed;
    // The page range flag comes with pages 2 and 3; the empty name leaves the printer as it was.
    dialogs.choosePrint({"", 0, 1, PD_PAGENUMS, 2, 3});
    // The page count is known before the dialog here, as a view that counts first would.
    struct Counted : Ledger {
        using Ledger::Ledger;
        BOOL OnPreparePrinting(CPrintInfo* info) override {
            // Set before the base call, because that is where the dialog opens. OnBeginPrinting
            // later arrives at the same 5 pages for 50 lines.
            info->SetMaxPage(5);
            return Ledger::OnPreparePrinting(info);
        }
    } counted(50);
    ASSERT_TRUE(counted.OnFilePrint());
    EXPECT_EQ(counted.printed, (std::vector<UINT>{2, 3}));
    // The job holds just the chosen pages, so its count is 2 although the document has 5.
    EXPECT_EQ(printed.last().pages, 2);
}

TEST(PrintLoop, UnknownLengthPrintsOnePageUnlessTheViewGoesOn) {
    // Neither sets a last page nor touches the continue flag, so the loop stops after one page.
    struct OnePage : plat::print::PrintSteps {
        int pages = 0;
        void OnPrint(CDC*, CPrintInfo*) override { ++pages; }
    } plain;
    ASSERT_TRUE(plain.OnFilePrint(true));
    EXPECT_EQ(plain.pages, 1);

    Ledger finds(35, false);
    ASSERT_TRUE(finds.OnFilePrint(true));
    EXPECT_EQ(finds.printed, (std::vector<UINT>{1, 2, 3, 4}));
}

TEST(PrintLoop, PreviewShowsThePagesAndPrintsNothing) {
    testsupport::CommonDialogs dialogs;
    testsupport::PrintedJobs printed;
    Ledger doc(15);
    ASSERT_TRUE(doc.OnFilePrintPreview());
    EXPECT_TRUE(doc.sawPreview);
    EXPECT_TRUE(dialogs.prints().empty());
    // A preview goes through the same steps as a print.
    EXPECT_EQ(doc.calls, expectedCalls(2));
    ASSERT_EQ(dialogs.previews().size(), 1u);
    const auto& shown = *dialogs.previews()[0].document;
    EXPECT_EQ(dialogs.previews()[0].title, "Ledger");
    ASSERT_EQ(shown.pageCount(), 2);
    EXPECT_EQ(shown.text(1).lines(50),
              (std::vector<std::string>{"line 11", "line 12", "line 13", "line 14", "line 15"}));
    EXPECT_GT(shown.render(0, 50).width, 0);
    EXPECT_TRUE(printed.all().empty());
}

TEST(PrintLoop, PreviewPrintButtonPrints) {
    testsupport::CommonDialogs dialogs;
    testsupport::PrintedJobs printed;
    // Both answers are needed: the first closes the preview with its print button, and the second
    // accepts the print dialog that follows.
    dialogs.closePreview(true).choosePrint();
    Ledger doc(5);
    ASSERT_TRUE(doc.OnFilePrintPreview());
    ASSERT_EQ(printed.all().size(), 1u);
    EXPECT_TRUE(printed.last().ok);
}

TEST(PrintLoop, PrintSetupTurnsLaterPrintsToLandscape) {
    testsupport::CommonDialogs dialogs;
    testsupport::PrintedJobs printed;
    dialogs.choosePrint({"", DMORIENT_LANDSCAPE});
    ASSERT_TRUE(plat::print::printSetup(nullptr));
    EXPECT_TRUE(dialogs.prints()[0].setup);
    Ledger doc(5);
    ASSERT_TRUE(doc.OnFilePrint(true));
    // Width and height have changed places against the portrait rectangle.
    EXPECT_EQ(doc.firstDraw, CRect(0, 0, 6300, 4800));
    EXPECT_EQ(testsupport::pdfPageSize(printed.last().file), "792 x 612 pts (letter)");

    dialogs.cancelPrint();
    EXPECT_FALSE(plat::print::printSetup(nullptr));
    // Cancelling the setup leaves the earlier choice in force.
    EXPECT_EQ(plat::print::applicationPrinter().devMode.dmOrientation, DMORIENT_LANDSCAPE);
}

TEST(PrintLoop, JobThatCannotStartStillEndsAndSaysSo) {
    testsupport::TestDesktop desk;
    // The PDF folder cannot be made: a file stands where it would go.
    std::filesystem::create_directories(std::filesystem::path(plat::print::pdfFolder()).parent_path());
    // The parent folder has to exist first, or the stream could not create the file. The temporary
    // stream closes at the end of this statement.
    std::ofstream(plat::print::pdfFolder()) << "in the way";
    Ledger doc(5);
    EXPECT_FALSE(doc.OnFilePrint(true));
    // The end step runs even though no page was started, so a document can release what it set up
    // in the begin step.
    EXPECT_EQ(doc.calls, (std::vector<std::string>{"prepare", "begin", "end"}));
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].text, "Failed to start print job.");
}

TEST(PrintLoop, JobThePrinterRefusesIsNotPrinted) {
    testsupport::TestDesktop desk;
    testsupport::TestPrinters spooler({"Front Office"});
    spooler.failNext("printer is stopped");
    Ledger doc(5);
    EXPECT_FALSE(doc.OnFilePrint(true));
    // The page steps all run; the refusal comes only when the finished job is handed over.
    EXPECT_EQ(doc.calls, expectedCalls(1));
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].text, "\"Ledger\" was not printed.\nprinter is stopped");
    EXPECT_TRUE(spooler.jobs().empty());
    // The next job goes through, and says nothing.
    Ledger again(5);
    // The refusal applied to one job only. A success also clears the last error and adds no
    // message box.
    EXPECT_TRUE(again.OnFilePrint(true));
    EXPECT_EQ(plat::print::lastJobError(), "");
    EXPECT_EQ(desk.boxes().size(), 1u);
}
