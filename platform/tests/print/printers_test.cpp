/*
 * Checks how printers are listed, chosen and opened by name, how a finished job reaches the
 * spooler, and what job observers are told. TestPrinters stands in for the spooler while it lives,
 * and the built-in printer stays listed beside its printers. PrintedJobs is a scoped observer, so
 * several tests use inner blocks to let an observer or the spooler go and then look at what
 * remains. The application's chosen printer outlasts such a block and has to be reset explicitly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/app.h"
#include "platform/diaglog.h"
#include "platform/gdi.h"
#include "platform/printing.h"
#include "testsupport/printers.h"

using plat::print::kBuiltInPrinter;

namespace {
// Prints one line of text on a single page and returns EndDoc's result, or SP_ERROR if the job
// does not start. The DC stays open and belongs to the caller.
int printOnePage(HDC dc, const char* name, const char* text) {
    DOCINFO doc{sizeof(DOCINFO), name, nullptr, nullptr, 0};
    if (StartDoc(dc, &doc) <= 0) return SP_ERROR;
    StartPage(dc);
    TextOut(dc, 0, 0, text, static_cast<int>(std::strlen(text)));
    EndPage(dc);
    return EndDoc(dc);
}
}  // namespace

TEST(Printers, WithoutSpoolerPrintersTheBuiltInOneIsDefaultAndPrints) {
    auto list = plat::print::printers();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, kBuiltInPrinter);
    EXPECT_TRUE(list[0].isDefault);
    EXPECT_TRUE(list[0].builtIn);
    EXPECT_EQ(plat::print::defaultPrinterName(), kBuiltInPrinter);
    EXPECT_EQ(plat::print::applicationPrinter().printer, kBuiltInPrinter);

    testsupport::PrintedJobs printed;
    // The default printer's name must be one that CreateDC accepts as it is.
    HDC dc = CreateDC(nullptr, plat::print::defaultPrinterName().c_str(), nullptr, nullptr);
    ASSERT_GT(printOnePage(dc, "Default", "on the default printer"), 0);
    DeleteDC(dc);
    ASSERT_EQ(printed.all().size(), 1u);
    EXPECT_TRUE(printed.last().ok);
    EXPECT_NE(testsupport::pdfPages(printed.last().file).at(0).find("on the default printer"), std::string::npos);
}

TEST(Printers, EveryObserverHearsOfEachJobUntilItIsRemovedAndOfACancelledOne) {
    testsupport::PrintedJobs first;
    {
        // The second observer lives only through the first job, so it hears of one job while the
        // outer one hears of two.
        testsupport::PrintedJobs second;
        HDC dc = CreateDC(nullptr, kBuiltInPrinter, nullptr, nullptr);
        ASSERT_GT(printOnePage(dc, "Both", "heard twice"), 0);
        DeleteDC(dc);
        EXPECT_EQ(second.all().size(), 1u);
    }
    HDC dc = CreateDC(nullptr, kBuiltInPrinter, nullptr, nullptr);
    DOCINFO doc{sizeof(DOCINFO), "Abandoned", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &doc), 0);
    StartPage(dc);
    // Ends the job with a page still open. The observer must be told of it with ok false,
    // cancelled true and no file.
    AbortDoc(dc);
    DeleteDC(dc);
    ASSERT_EQ(first.all().size(), 2u);
    EXPECT_TRUE(first.all()[0].ok);
    EXPECT_FALSE(first.all()[0].cancelled);
    EXPECT_FALSE(first.last().ok);
    EXPECT_TRUE(first.last().cancelled);
    EXPECT_TRUE(first.last().file.empty());
}

// A job keeps its pages' texts only while an observer reads them: the
// desktop's note of where a job went does not, so a long print holds none.
TEST(Printers, APagesTextIsKeptOnlyWhileAnObserverReadsIt) {
    std::vector<plat::print::JobRecord> heard;
    const int note =
        plat::print::addJobObserver([&heard](const plat::print::JobRecord& r) { heard.push_back(r); }, false);
    auto print = [] {
        HDC dc = CreateDC(nullptr, kBuiltInPrinter, nullptr, nullptr);
        EXPECT_GT(printOnePage(dc, "Note", "read or not"), 0);
        DeleteDC(dc);
    };
    print();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].ok);
    EXPECT_EQ(heard[0].pages, 1);
    // The page still has its entry in texts; only the runs inside are left out. The PDF itself
    // contains the text all the same.
    ASSERT_EQ(heard[0].texts.size(), 1u);
    EXPECT_TRUE(heard[0].texts[0].runs.empty());
    EXPECT_NE(testsupport::pdfPages(heard[0].file).at(0).find("read or not"), std::string::npos);
    {
        testsupport::PrintedJobs reader;
        print();
        ASSERT_EQ(reader.all().size(), 1u);
        ASSERT_EQ(reader.last().texts.at(0).runs.size(), 1u);
        EXPECT_EQ(reader.last().texts[0].runs[0].text, "read or not");
        // One reading observer is enough for the runs to be kept, and the observer that did not
        // ask for them then sees them too.
        EXPECT_EQ(heard.back().texts.at(0).runs.size(), 1u) << "every observer gets the same record";
    }
    // With the reader gone, the next job is without runs again.
    print();
    EXPECT_TRUE(heard.back().texts.at(0).runs.empty());
    plat::print::removeJobObserver(note);
}

TEST(Printers, SpoolerDefaultComesFirstAndJobsAreHandedOver) {
    testsupport::TestPrinters spooler({"Front Office", "Plotter"}, "Plotter");
    // The default printer moves ahead of the order in which the spooler was given them, and the
    // built-in one comes last.
    auto list = plat::print::printers();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "Plotter");
    EXPECT_TRUE(list[0].isDefault);
    EXPECT_EQ(list[1].name, "Front Office");
    EXPECT_EQ(list[2].name, kBuiltInPrinter);
    EXPECT_FALSE(list[2].isDefault);
    EXPECT_EQ(plat::print::defaultPrinterName(), "Plotter");

    testsupport::PrintedJobs printed;
    DEVMODE dm{};
    // The number of copies counts only with its flag in dmFields.
    dm.dmFields = DM_COPIES;
    dm.dmCopies = 3;
    // The name is found regardless of case; the job below carries the spelling of the list.
    HDC dc = CreateDC(nullptr, "front office", nullptr, &dm);
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(printOnePage(dc, "Statement", "to the office"), 0);
    DeleteDC(dc);

    ASSERT_EQ(spooler.jobs().size(), 1u);
    EXPECT_EQ(spooler.jobs()[0].printer, "Front Office");
    EXPECT_EQ(spooler.jobs()[0].title, "Statement");
    EXPECT_EQ(spooler.jobs()[0].copies, 3);
    // This file can be read although the spool folder below is empty, so it is not the spool copy.
    EXPECT_NE(testsupport::pdfPages(spooler.jobs()[0].file).at(0).find("to the office"), std::string::npos);
    // A job handed to the spooler is known by its number there and leaves no file name in the
    // record.
    EXPECT_EQ(printed.last().spoolerJob, 1);
    EXPECT_TRUE(printed.last().file.empty());
    // The spool copy is gone once handed over.
    EXPECT_TRUE(std::filesystem::is_empty(std::string(std::getenv("XDG_CACHE_HOME")) + "/kestrane40/spool"));
}

TEST(Printers, SpoolerRefusalFailsTheJob) {
    testsupport::TestPrinters spooler({"Front Office"});
    // The refusal is set up before printing and applies to the next job.
    spooler.failNext("printer is stopped");
    testsupport::PrintedJobs printed;
    HDC dc = CreateDC(nullptr, "Front Office", nullptr, nullptr);
    // The program sees the refusal as an error result; the reason is in the job record and in the
    // log.
    EXPECT_EQ(printOnePage(dc, "Statement", "x"), SP_ERROR);
    DeleteDC(dc);
    EXPECT_FALSE(printed.last().ok);
    EXPECT_EQ(printed.last().error, "printer is stopped");
    EXPECT_NE(plat::diag::text().find("\"Statement\" on \"Front Office\" failed: printer is stopped"),
              std::string::npos);
}

TEST(Printers, SpoolerWithoutDefaultLeavesTheBuiltInDefault) {
    // The empty second argument means that the spooler has printers but names no default. Front
    // Office is then not promoted, and the built-in printer takes that place.
    testsupport::TestPrinters spooler({"Front Office"}, "");
    EXPECT_EQ(plat::print::defaultPrinterName(), kBuiltInPrinter);
}

TEST(Printers, ApplicationPrinterFallsBackWhenItsPrinterGoes) {
    plat::print::Selection chosen;
    {
        testsupport::TestPrinters spooler({"Front Office", "Plotter"});
        // Fills the DEVMODE with the settings of "Plotter" first, so that the orientation set
        // below changes a complete structure.
        DocumentProperties(nullptr, nullptr, "Plotter", &chosen.devMode, nullptr, DM_OUT_BUFFER);
        chosen.printer = "Plotter";
        chosen.devMode.dmOrientation = DMORIENT_LANDSCAPE;
        plat::print::setApplicationPrinter(chosen);
        EXPECT_EQ(plat::print::applicationPrinter().printer, "Plotter");
        EXPECT_EQ(plat::print::applicationPrinter().devMode.dmOrientation, DMORIENT_LANDSCAPE);
    }
    // The spooler's printers went with the block, and the stored choice now names a printer that
    // no longer exists.
    EXPECT_EQ(plat::print::applicationPrinter().printer, kBuiltInPrinter);
    // The choice is kept outside the test, so without the reset its landscape setting would carry
    // over to later prints.
    plat::print::resetApplicationPrinter();
    EXPECT_EQ(plat::print::applicationPrinter().devMode.dmOrientation, DMORIENT_PORTRAIT);
}

TEST(Printers, StoredDefaultPrinterNameIsTakenAsItStands) {
    CWinApp app("Brastow40");
    app.SetRegistryKey("Vantorel 40");
    // Nothing stored: the name "none", which no printer has.
    CString name = app.GetProfileString("windows", "device", "none");
    EXPECT_EQ(name, "none");
    EXPECT_EQ(CreateDC(nullptr, name, nullptr, nullptr), nullptr);
    // A stored name is the whole printer name.
    ASSERT_TRUE(app.WriteProfileString("windows", "device", kBuiltInPrinter));
    name = app.GetProfileString("windows", "device", "none");
    HDC dc = CreateDC(nullptr, name, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    DeleteDC(dc);
    // The Windows form "name,driver,port" is not a printer name here.
    app.WriteProfileString("windows", "device", "Print to PDF,winspool,Ne00:");
    // The text is not split at its commas; as a whole it matches no printer, so no DC comes back.
    EXPECT_EQ(CreateDC(nullptr, app.GetProfileString("windows", "device", "none"), nullptr, nullptr), nullptr);
}
