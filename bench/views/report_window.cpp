// How kestrane40's own Qt window answers around a long report, for
// bench/run-district:
//   bench_report_window <database file or connect string> [<from yyyy-mm-dd> <to yyyy-mm-dd>]
//                       [--page <caption>] [--button <id>] [--cancel <ms>]
// kestrane40 as it starts (the desktop, offscreen unless QT_QPA_PLATFORM
// says, the real fonts, its books), Books > Reports, the Reports page's
// calendars set to the range (default 2026-07-12 to 2026-07-18), "As User"
// and the source types as the page starts (checked, every one selected), and
// its "Order" clicked (BM_CLICK, from Qt's loop as a click reaches it), so
// Order (As User) runs into the result view of the real text widget. A 5 ms
// Qt timer ticks throughout, in the program's own message loop: the longest
// gap between its ticks during the run (the click until the run gives the
// window back) and after it (until the result view shows the whole text and
// the window has nothing left to do), with the most the window's thread ran
// on a processor between two ticks (the pause's own work on a loaded
// machine); --button runs another report of the page instead, by its
// button's id (Inventory 1132, Meter/Gate Order 1303, Primary Share 1267),
// and --page first clicks the tab of another page of the book ("User
// Reports", "Meter Reports", "Assessments/Billing"), whose calendars are set
// to the range as the Reports page's are (a page without them runs on its
// own);
// at the first tick after the run a click
// on File is posted to the menu bar as the window system posts one (once the
// bar takes clicks again), and the time until its menu is open is noted. To stdout the characters shown; to
// stderr
//   the run: <wall s> s wall, <CPU s> s CPU, longest pause <ms> ms (on a processor <ms> ms)
//   after the run: longest pause <ms> ms (on a processor <ms> ms), the view whole after <s> s, File open after <ms> ms
// (BENCH_GAPS=<ms>: every gap over that many ms, and when it came). With
// --cancel, the "Running" window's Cancel is clicked <ms> after it first shows
// (as a person's click reaches it, from the window's loop), and then
//   the cancel: the run ended <ms> ms after Cancel, longest pause after Cancel <ms> ms (on a processor <ms> ms)
// the pause counted from the click until the window has been idle 300 ms
// after the run, the program closed then. Run it in a home of its own
// (XDG_CONFIG_HOME, XDG_DATA_HOME): it writes the connect string to the settings.
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "printfigures.h"
#include "startbook.h"
#include "brastow/brastowapp.h"
#include "desktop/desktop.h"
#include "host/books.h"
#include "host/mainframe.h"
#include "host/startup.h"
#include "platform/commoncontrols.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "quillard/quillardreport.h"

namespace {

constexpr int kListOrder = 1381;   // the Reports page's "Order" over the list
constexpr int kResultView = 2035;  // the result page's view

bool dayOf(const char* text, SYSTEMTIME* day) {
    int y = 0, m = 0, d = 0;
    if (std::sscanf(text, "%d-%d-%d", &y, &m, &d) != 3) return false;
    *day = SYSTEMTIME{};
    day->wYear = static_cast<WORD>(y);
    day->wMonth = static_cast<WORD>(m);
    day->wDay = static_cast<WORD>(d);
    return true;
}

// The page's two calendars, in the order it made them (start, end).
void calendarsOf(HWND page, HWND* start, HWND* end) {
    *start = *end = nullptr;
    for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[32] = {};
        GetClassName(c, cls, sizeof cls);
        if (std::string(cls) != MONTHCAL_CLASS) continue;
        (*start ? *end : *start) = c;
    }
}

// The time the calling thread has run on a processor, in milliseconds, as
// the kernel counts it: a gap's own work, apart from the time the thread
// waited for a processor on a loaded machine.
double threadRunMs() {
    std::ifstream in("/proc/thread-self/schedstat");
    long long ran = 0;
    return in >> ran ? static_cast<double>(ran) / 1e6 : 0.0;
}

// The button of that id on the page shown, hidden or not.
HWND buttonOnShownPage(HWND parent, int id) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(c) == id && IsWindowVisible(parent)) return c;
        if (HWND found = buttonOnShownPage(c, id)) return found;
    }
    return nullptr;
}

// The book's page of that caption shown by a click on its tab.
bool showPage(plat::desktop::Desktop& desktop, host::MainFrame* frame, const std::string& caption) {
    auto* hosted = dynamic_cast<host::BookOf<quillardReport>*>(frame->current());
    if (!hosted) return false;
    int tab = -1;
    for (const quillardReport::PageSlot& slot : quillardReport::kPages)
        if (caption == slot.caption) tab = hosted->book()->*slot.number;
    RECT at{};
    HWND tabs = hosted->book()->m_hWnd;
    if (tab < 0 || !SendMessage(tabs, TCM_GETITEMRECT, tab, reinterpret_cast<LPARAM>(&at))) return false;
    plat::ui::input::click(tabs, POINT{(at.left + at.right) / 2, (at.top + at.bottom) / 2});
    for (int round = 0; round < 2; ++round) {
        for (MSG m; PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        desktop.sync();
    }
    return true;
}

struct Watch {
    QElapsedTimer clock;
    qint64 last = 0;
    double lastRan = 0, ranInRun = 0, ranAfter = 0;  // the most the thread ran between two ticks
    qint64 clicked = -1, runEnded = -1, whole = -1, filePosted = -1, fileOpen = -1;
    qint64 longestInRun = 0, longestAfter = 0;
    // --cancel: when to click Cancel after "Running" shows (-1: never), when
    // it showed and when the click went, and the longest pause from then on.
    qint64 cancelAfter = -1, runningShown = -1, cancelClicked = -1, longestAfterCancel = 0;
    double ranAfterCancel = 0;
    bool trace = std::getenv("BENCH_GAPS") != nullptr;
    HWND frame = nullptr, view = nullptr;
    QMenuBar* bar = nullptr;
    plat::desktop::Desktop* desktop = nullptr;
    long long shown = 0;

    void tick() {
        const qint64 now = clock.elapsed();
        const qint64 gap = now - last;
        const double running = threadRunMs(), ran = running - lastRan;
        if (trace && gap > std::atoi(std::getenv("BENCH_GAPS")))
            std::fprintf(stderr, "gap %lld ms at %lld ms (%s), on a processor %.1f ms of it\n",
                         static_cast<long long>(gap), static_cast<long long>(last),
                         runEnded < 0 ? "in the run" : "after the run", ran);
        if (cancelClicked >= 0 && now - cancelClicked < 10'000) {
            longestAfterCancel = std::max(longestAfterCancel, gap);
            ranAfterCancel = std::max(ranAfterCancel, ran);
        }
        if (clicked >= 0 && runEnded < 0) {
            longestInRun = std::max(longestInRun, gap);
            ranInRun = std::max(ranInRun, ran);
        } else if (runEnded >= 0 && whole < 0) {
            longestAfter = std::max(longestAfter, gap);
            ranAfter = std::max(ranAfter, ran);
        }
        last = now;
        lastRan = running;
        if (cancelAfter >= 0) {
            cancelTick(now);
            return;
        }
        if (runEnded < 0 || whole >= 0) return;
        if (filePosted < 0 && bar->isEnabled()) postFileClick();
        if (fileOpen < 0 && QApplication::activePopupWidget()) {
            fileOpen = now;
            QApplication::activePopupWidget()->close();
        }
        if (viewWhole() && fileOpen >= 0) {
            whole = now;
            PostMessage(frame, WM_CLOSE, 0, 0);
        }
    }
    // Cancel clicked once "Running" has shown for cancelAfter ms; the program
    // closed once the window has been idle 300 ms after the run.
    void cancelTick(qint64 now) {
        if (runEnded >= 0) {
            if (whole < 0 && now - runEnded >= 300) {
                whole = now;
                PostMessage(frame, WM_CLOSE, 0, 0);
            }
            return;
        }
        HWND running = FindWindow(nullptr, "Running");
        if (!running || !IsWindowVisible(running) || cancelClicked >= 0) return;
        if (runningShown < 0) runningShown = now;
        if (now - runningShown < cancelAfter) return;
        HWND cancel = GetDlgItem(running, IDCANCEL);
        RECT r{};
        GetClientRect(cancel, &r);
        cancelClicked = now;
        plat::ui::input::click(cancel, POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2});
    }
    // The result view's widget holds the model's whole text.
    bool viewWhole() {
        if (!view || !IsWindow(view)) view = benchviews::childWithId(frame, kResultView);
        auto* edit = view ? qobject_cast<QTextEdit*>(desktop->widget(view)) : nullptr;
        if (!edit || !edit->isVisible()) return false;
        shown = GetWindowTextLength(view);
        return edit->document()->characterCount() - 1 == shown;
    }
    void postFileClick() {
        filePosted = clock.elapsed();
        QAction* file = nullptr;
        for (QAction* a : bar->actions())
            if (a->text().remove('&') == "File") file = a;
        if (!file) return;
        const QPointF at = bar->actionGeometry(file).center();
        const QPointF global = bar->mapToGlobal(at);
        QCoreApplication::postEvent(
            bar, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(
            bar, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }
};

}  // namespace

int main(int argc, char** argv) {
    plat::desktop::Desktop desktop(argc, argv);
    SYSTEMTIME from{}, to{};
    qint64 cancelAfter = -1;
    int button = kListOrder;
    std::string page = "Reports";
    for (bool more = true; more && argc >= 4;) {
        const std::string option = argv[argc - 2];
        more = option == "--cancel" || option == "--button" || option == "--page";
        if (option == "--cancel") cancelAfter = std::atoi(argv[argc - 1]);
        if (option == "--button") button = std::atoi(argv[argc - 1]);
        if (option == "--page") page = argv[argc - 1];
        if (more) argc -= 2;
    }
    const bool dated = argc == 4 && dayOf(argv[2], &from) && dayOf(argv[3], &to);
    if (argc != 2 && !dated) {
        std::fprintf(stderr,
                     "usage: %s <database file or connect string> [<from yyyy-mm-dd> <to yyyy-mm-dd>] "
                     "[--page <caption>] [--button <id>] [--cancel <ms>]\n",
                     argv[0]);
        return 2;
    }
    if (!dated) {
        dayOf("2026-07-12", &from);
        dayOf("2026-07-18", &to);
    }
    plat::sleeps::setRecording(true);
    host::MainFrame* frame = benchviews::startOnBook(desktop, argv[1], "&Reports");
    if (!frame) return 1;
    if (page != "Reports" && !showPage(desktop, frame, page)) {
        std::fprintf(stderr, "the book has no page %s\n", page.c_str());
        return 1;
    }
    HWND order = buttonOnShownPage(frame->m_hWnd, button);
    HWND start = nullptr, end = nullptr;
    if (order) calendarsOf(GetParent(order), &start, &end);
    if (!order) {
        std::fprintf(stderr, "the %s page has no button %d\n", page.c_str(), button);
        return 1;
    }
    // A page without calendars (Assessments/Billing) runs on its own range.
    if (start && end) {
        SendMessage(start, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&from));
        SendMessage(end, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&to));
    }

    Watch watch;
    watch.cancelAfter = cancelAfter;
    watch.frame = frame->m_hWnd;
    watch.desktop = &desktop;
    watch.bar = desktop.widget(frame->m_hWnd)->findChild<QMenuBar*>();
    if (!watch.bar) return 1;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&watch] { watch.tick(); });
    double cpu = 0;
    QTimer::singleShot(0, [&] {
        cpu = benchfigures::cpuSeconds();
        watch.clicked = watch.clock.elapsed();
        // A button the page keeps hidden (Order Itemized, Labels, ...) runs
        // as the page's command, as bench_report runs it.
        if (IsWindowVisible(order) && IsWindowEnabled(order))
            SendMessage(order, BM_CLICK, 0, 0);
        else
            SendMessage(GetParent(order), WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        watch.runEnded = watch.clock.elapsed();
        cpu = benchfigures::cpuSeconds() - cpu;
    });
    // A run that never gives the window back ends the bench, without figures.
    QTimer::singleShot(600'000, [] { PostQuitMessage(1); });
    watch.clock.start();
    watch.lastRan = threadRunMs();
    ticks.start(5);
    desktop.run();
    ticks.stop();

    std::fprintf(stderr, "the run: %.3f s wall, %.3f s CPU, longest pause %.1f ms (on a processor %.1f ms)\n",
                 static_cast<double>(watch.runEnded - watch.clicked) / 1000.0, cpu,
                 static_cast<double>(watch.longestInRun), watch.ranInRun);
    std::fprintf(stderr,
                 "after the run: longest pause %.1f ms (on a processor %.1f ms), the view whole after %.3f s, File "
                 "open after %.1f ms\n",
                 static_cast<double>(watch.longestAfter), watch.ranAfter,
                 static_cast<double>(watch.whole - watch.runEnded) / 1000.0,
                 static_cast<double>(watch.fileOpen - watch.filePosted));
    if (cancelAfter >= 0) {
        if (watch.cancelClicked < 0) {
            std::fprintf(stderr, "the cancel: the run ended before Running showed\n");
            return 1;
        }
        std::fprintf(stderr,
                     "the cancel: the run ended %.1f ms after Cancel, longest pause after Cancel %.1f ms (on a "
                     "processor %.1f ms)\n",
                     static_cast<double>(watch.runEnded - watch.cancelClicked),
                     static_cast<double>(watch.longestAfterCancel), watch.ranAfterCancel);
        return watch.whole >= 0 ? 0 : 1;
    }
    std::printf("%lld characters\n", watch.shown);
    return watch.whole >= 0 ? 0 : 1;
}
