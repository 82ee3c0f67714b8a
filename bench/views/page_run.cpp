// Company Assessments > Create as a clerk runs it, for the figures of a long
// run's "Running" window:
//   bench_page_run <database file or connect string> [--cancel <ms>]
// kestrane40 as it starts (the desktop, offscreen unless QT_QPA_PLATFORM
// says, its books), Books > Contracts, the "Company Assessments" tab
// clicked, then its Create clicked (BM_CLICK, from the window's loop). A
// 5 ms timer of the window's thread ticks throughout: when the "Running"
// window first and last showed, the longest gap between ticks while the
// press lasted, and (--cancel) its Cancel clicked <ms> after the press, as
// a person's click reaches it. To stderr
//   the press: <s> s, Running from <s> s to <s> s, longest pause <ms> ms[, Cancel at <s> s]
// and the last message box the page showed. Run it in a home of its own
// (XDG_CONFIG_HOME, XDG_DATA_HOME): it writes the connect string to the
// settings.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/commoncontrols.h"
#include "platform/ui.h"
#include "startbook.h"
#include "tamsett/tamsettbook.h"

namespace {

constexpr int kCreate = 1;  // the page's Create Assessments

void pump() {
    for (MSG m; PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

struct Watch {
    using Clock = std::chrono::steady_clock;
    Clock::time_point pressed;
    double last = 0, longest = 0, shownFrom = -1, shownTo = -1, cancelAt = -1, cancelAfter = -1;
    bool pressing = false;
    double now() const { return std::chrono::duration<double, std::milli>(Clock::now() - pressed).count(); }
    void tick() {
        if (!pressing) return;
        const double t = now();
        if (t - last > longest) longest = t - last;
        last = t;
        HWND running = FindWindow(nullptr, "Running");
        if (!running || !IsWindowVisible(running)) return;
        if (shownFrom < 0) shownFrom = t;
        shownTo = t;
        if (cancelAfter >= 0 && cancelAt < 0 && t >= cancelAfter) {
            PostMessage(GetDlgItem(running, IDCANCEL), BM_CLICK, 0, 0);
            cancelAt = t;
        }
    }
};
Watch* g_watch = nullptr;
void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) { g_watch->tick(); }

}  // namespace

int main(int argc, char** argv) {
    plat::desktop::Desktop desktop(argc, argv);
    Watch watch;
    if (argc == 4 && std::string(argv[2]) == "--cancel") {
        watch.cancelAfter = std::atof(argv[3]);
        argc = 2;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <database file or connect string> [--cancel <ms>]\n", argv[0]);
        return 2;
    }
    host::MainFrame* frame = benchviews::startOnBook(desktop, argv[1], "&Contracts");
    auto* hosted = frame ? dynamic_cast<host::BookOf<tamsettbook>*>(frame->current()) : nullptr;
    if (!hosted) {
        std::fprintf(stderr, "the Contracts book did not open\n");
        return 1;
    }
    HWND tabs = hosted->book()->m_hWnd;
    int tab = -1;
    for (const tamsettbook::PageSlot& slot : tamsettbook::kPages)
        if (std::string(slot.caption) == "Company Assessments") tab = static_cast<int>(slot.index);
    RECT at{};
    if (tab < 0 || !SendMessage(tabs, TCM_GETITEMRECT, tab, reinterpret_cast<LPARAM>(&at))) {
        std::fprintf(stderr, "the book has no Company Assessments tab\n");
        return 1;
    }
    plat::ui::input::click(tabs, POINT{(at.left + at.right) / 2, (at.top + at.bottom) / 2});
    pump();
    desktop.sync();
    pump();
    HWND create = benchviews::childWithId(frame->m_hWnd, kCreate);
    if (!create) {
        std::fprintf(stderr, "the page has no Create\n");
        return 1;
    }
    g_watch = &watch;
    SetTimer(nullptr, 0, 5, tick);
    watch.pressed = Watch::Clock::now();
    watch.pressing = true;
    SendMessage(create, BM_CLICK, 0, 0);
    watch.pressing = false;
    const double lasted = watch.now();
    if (lasted - watch.last > watch.longest) watch.longest = lasted - watch.last;
    std::fprintf(stderr, "the press: %.3f s, Running from %.3f s to %.3f s, longest pause %.0f ms", lasted / 1000,
                 watch.shownFrom / 1000, watch.shownTo / 1000, watch.longest);
    if (watch.cancelAt >= 0) std::fprintf(stderr, ", Cancel at %.3f s", watch.cancelAt / 1000);
    std::fprintf(stderr, "\n");
    return 0;
}
