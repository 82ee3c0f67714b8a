// The season report printed as a clerk prints it, for bench/run-district:
//   bench_file_print <database file or connect string> <sql> [direct]
// kestrane40 as it starts (the desktop, offscreen unless QT_QPA_PLATFORM
// says, the real fonts, its books): the SQL console opened from the Books
// menu, the SQL typed into its entry with All Output on and Execute clicked,
// then File > Print with the print dialog's OK clicked on the built-in PDF
// printer (the default without a spooler). With "direct" the console's
// result page prints to that printer without the dialog instead (the
// bench_console_print way). The pause for the spooler after a print is
// recorded, not waited. Prints the rows, the pages and the size of the PDF,
// which it then removes; to stderr the seconds and CPU seconds of the run,
// and a line "the print: <CPU s> s CPU, <wall s> s wall, peak <KB> KB over <KB> KB at its start" (the
// peak: the most the process held during the print, its peak reset as the
// print starts, the heap's free memory given back first). Run it in a home of its own (XDG_CONFIG_HOME,
// XDG_DATA_HOME): it writes the connect string to the settings and the PDF
// under the data folder.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "printfigures.h"
#include "brastow/bookpagesql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "brastow/booksql.h"
#include "brastow/brastowapp.h"
#include "desktop/desktop.h"
#include "host/books.h"
#include "host/mainframe.h"
#include "host/startup.h"
#include "platform/clock.h"
#include "platform/menus.h"
#include "platform/printing.h"

namespace {

// Clicks OK on the print dialog once it is open (looked for every 5 ms
// until then), while the result lives.
std::shared_ptr<std::function<void()>> answerPrintDialog() {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [weak = std::weak_ptr<std::function<void()>>(poll)] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<QDialog*>(w);
            if (!dlg || !dlg->isVisible()) continue;
            if (auto* box = dlg->findChild<QDialogButtonBox*>(); box && box->button(QDialogButtonBox::Ok)) {
                box->button(QDialogButtonBox::Ok)->click();
                return;
            }
        }
        if (auto self = weak.lock()) QTimer::singleShot(5, [self] { (*self)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
    return poll;
}

}  // namespace

int main(int argc, char** argv) {
    plat::desktop::Desktop desktop(argc, argv);
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "direct") != 0)) {
        std::fprintf(stderr, "usage: %s <database file or connect string> <sql> [direct]\n", argv[0]);
        return 2;
    }
    const bool direct = argc == 4;
    desktop.setUnattended(true);  // the note of where the PDF went is logged, not shown
    host::useScreenFonts();
    plat::sleeps::setRecording(true);
    const std::string given = argv[1];
    BrastowApp.writeProfileString(
        "ConnectStr",
        (given.find('=') != std::string::npos ? given : "Driver=SQLite3;Database=" + given + ";").c_str());
    plat::print::JobRecord job;
    plat::print::addJobObserver([&job](const plat::print::JobRecord& r) { job = r; }, false);

    host::Options options;
    host::MainFrame* frame = host::start(options, host::libraryBooks());
    if (!frame) return 1;
    desktop.sync();
    size_t console = 0;
    const std::vector<host::BookEntry>& books = host::libraryBooks();
    while (console < books.size() && books[console].caption != "&SQL Console") ++console;
    if (console == books.size() || !frame->openBook(console)) return 1;
    auto* hosted = dynamic_cast<host::BookOf<BookSQL>*>(frame->current());
    BookSQL* sql = hosted ? hosted->book() : nullptr;
    if (!sql || !sql->pPageQuery || !sql->pPageRslt) return 1;
    desktop.sync();

    // Typed into the entry, All Output checked, Execute clicked.
    const std::string text = std::string(argv[2]) + ";";
    sql->pPageQuery->m_edit.SetWindowText(text.c_str());
    sql->pPageQuery->m_allOutput.SetCheck(BST_CHECKED);
    double cpu = benchfigures::cpuSeconds();
    auto wall = std::chrono::steady_clock::now();
    ::SendMessage(sql->pPageQuery->m_execute.GetSafeHwnd(), BM_CLICK, 0, 0);
    desktop.sync();
    const double runCpu = benchfigures::cpuSeconds() - cpu;
    const double runWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    if (!sql->pPageRslt->pRichEdit) {
        std::fprintf(stderr, "the run made no report\n");
        return 1;
    }

    benchfigures::resetPeak();
    const long before = benchfigures::peakKb();
    cpu = benchfigures::cpuSeconds();
    wall = std::chrono::steady_clock::now();
    if (direct) {
        if (const auto pdf = plat::print::findPrinter(plat::print::kBuiltInPrinter))
            plat::print::setApplicationPrinter({pdf->name, pdf->settings});
        sql->pPageRslt->pRichEdit->bookEditDirectPrint(TRUE);
        sql->pPageRslt->bookpagePrint();
    } else {
        auto answering = answerPrintDialog();
        // The menu posts its command; the print runs as it is taken.
        if (!plat::menus::choose(frame->m_hWnd, host::kFilePrint)) std::fprintf(stderr, "File > Print is not there\n");
        for (MSG m; PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    const double printCpu = benchfigures::cpuSeconds() - cpu;
    const double printWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    const long peak = benchfigures::peakKb();

    std::fprintf(stderr, "run %.3f s (CPU %.3f s)\n", runWall, runCpu);
    std::fprintf(stderr, "the print: %.4f s CPU, %.4f s wall, peak %ld KB over %ld KB at its start\n", printCpu,
                 printWall, peak, before);
    std::error_code ec;
    const auto bytes = job.file.empty() ? 0 : std::filesystem::file_size(job.file, ec);
    std::printf("%d pages, %ju bytes of PDF\n", job.pages, static_cast<uintmax_t>(bytes));
    if (!job.file.empty()) std::filesystem::remove(job.file, ec);
    ::DestroyWindow(frame->m_hWnd);
    desktop.sync();
    return job.ok ? 0 : 1;
}
