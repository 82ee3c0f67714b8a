// The season report printed from the SQL console, for bench/run-district:
//   bench_console_print <database file or connect string> <sql> [--run-only [list]]
// opens the console as kestrane40 opens it, runs the SQL with All Output
// into the result view (which holds 1 MB and says where it cut), then prints
// the result to the built-in PDF printer without the dialog: a result the view
// cut is run again into the printer, so every row is printed. The pause for
// the spooler after a print is recorded, not waited. Prints the rows, the
// pages and the size of the PDF, which it then removes; the seconds of the
// run and of the print go to stderr, and a line "the print: <CPU s> s CPU,
// <wall s> s wall, peak <KB> KB over <KB> KB at its start" (the peak: the most the process held during
// the print, its peak reset as the print starts, the heap's free memory given
// back first). --run-only: the run alone; with "list", All Output off, so the
// rows go to the result's list view. Run it in a home of its own (XDG_CONFIG_HOME, XDG_DATA_HOME): it
// writes the connect string to the settings and the PDF under the data folder.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "printfigures.h"
#include "brastow/bookpagesql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "brastow/booksql.h"
#include "brastow/brastowapp.h"
#include "kdb/register.h"
#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/mfc.h"
#include "platform/printing.h"

int main(int argc, char** argv) {
    const bool runOnly = argc >= 4 && std::string(argv[3]) == "--run-only";
    const bool list = runOnly && argc == 5 && std::string(argv[4]) == "list";
    if (argc != 3 && !(runOnly && (argc == 4 || list))) {
        std::fprintf(stderr, "usage: %s <database file or connect string> <sql> [--run-only [list]]\n", argv[0]);
        return 2;
    }
    plat::clock::settleZone();  // as kestrane40 starts, on the real fonts
    plat::text::install(&plat::text::fontconfig());
    kdb::registerSchema();
    plat::sleeps::setRecording(true);
    const std::string given = argv[1];
    BrastowApp.writeProfileString(
        "ConnectStr",
        (given.find('=') != std::string::npos ? given : "Driver=SQLite3;Database=" + given + ";").c_str());
    const std::optional<plat::print::PrinterInfo> pdf = plat::print::findPrinter(plat::print::kBuiltInPrinter);
    if (!pdf) return 1;
    plat::print::setApplicationPrinter({pdf->name, pdf->settings});
    plat::print::JobRecord job;
    plat::print::addJobObserver([&job](const plat::print::JobRecord& r) { job = r; }, false);

    CWnd frame;
    frame.CreateEx(0, "#32770", "Kestrane", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1120, 760), nullptr, 0);
    LONG rows = 0, printed = E_FAIL;
    double ran = 0, print = 0, printCpu = 0;
    long printPeak = 0, printStart = 0, runPeak = 0, runStart = 0;
    double runCpu = 0;
    {
        LONG hr = E_FAIL;
        BookSQL console(&frame, 600, &hr);
        if (hr != S_OK || !console.pPageQuery || !console.pPageRslt) {
            std::fprintf(stderr, "the console did not open (%d)\n", static_cast<int>(hr));
            return 1;
        }
        const std::string sql = std::string(argv[2]) + ";";
        console.pPageQuery->m_edit.SetWindowText(sql.c_str());
        if (list) console.pPageQuery->m_allOutput.SetCheck(BST_UNCHECKED);
        benchfigures::resetPeak();
        runStart = benchfigures::peakKb();
        const double runCpu0 = benchfigures::cpuSeconds();
        auto t0 = std::chrono::steady_clock::now();
        hr = console.pPageQuery->PageQueryOk(0, &rows);
        auto t1 = std::chrono::steady_clock::now();
        runCpu = benchfigures::cpuSeconds() - runCpu0;
        runPeak = benchfigures::peakKb();
        ran = std::chrono::duration<double>(t1 - t0).count();
        if (hr != S_OK || !(list ? static_cast<void*>(console.pPageRslt->pList) : console.pPageRslt->pRichEdit)) {
            std::fprintf(stderr, "the run failed (%d)\n", static_cast<int>(hr));
            return 1;
        }
        if (runOnly) {
            printed = S_OK;
        } else {
            console.pPageRslt->pRichEdit->bookEditDirectPrint(TRUE);
            benchfigures::resetPeak();
            printStart = benchfigures::peakKb();
            const double cpu = benchfigures::cpuSeconds();
            const auto t2 = std::chrono::steady_clock::now();
            printed = console.pPageRslt->bookpagePrint();
            const auto t3 = std::chrono::steady_clock::now();
            printCpu = benchfigures::cpuSeconds() - cpu;
            printPeak = benchfigures::peakKb();
            print = std::chrono::duration<double>(t3 - t2).count();
        }
    }
    frame.DestroyWindow();
    std::fprintf(stderr, "run %.3f s, print %.3f s\n", ran, print);
    std::fprintf(stderr, "the run: %.4f s CPU, %.4f s wall, peak %ld KB over %ld KB at its start\n", runCpu, ran,
                 runPeak, runStart);
    std::fprintf(stderr, "the print: %.4f s CPU, %.4f s wall, peak %ld KB over %ld KB at its start\n", printCpu, print,
                 printPeak, printStart);
    std::error_code ec;
    const auto bytes = job.file.empty() ? 0 : std::filesystem::file_size(job.file, ec);
    std::printf("%ld rows, %d pages, %ju bytes of PDF\n", static_cast<long>(rows), job.pages,
                static_cast<uintmax_t>(bytes));
    if (!job.file.empty()) std::filesystem::remove(job.file, ec);
    return printed == S_OK && (runOnly || job.ok) ? 0 : 1;
}
