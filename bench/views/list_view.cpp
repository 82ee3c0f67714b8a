// The rows of a statement shown as the SQL console's result list shows them:
// the query engine fills a report-style list view of the window model, and
// the desktop shows it once the run is over, scrolled to its last row. Ends
// once the window has been painted there.
//   bench_list_view <database file> <sql> [answering]
// With "answering", the run keeps the window answering as the SQL console's
// does (the engine's watch lets the desktop paint and take input every
// 10 ms) and a 20 ms timer of the window ticks meanwhile: the longest gap
// between its ticks, from the run's start until the view shows the rows
// scrolled to the last one (the list view takes the rows once the run is
// over: that last stretch ends the longest gap when it is the longest),
// goes to stderr, with the longest pause between two asks of the engine
// (from the end of one ask's pumping to the next ask) and the rows fetched
// at either end of it (BENCH_GAPS=1: every pause over 40 ms, with the time
// the window's thread ran on a processor in it, the time it waited for one
// while ready to run, from the kernel's count for the thread, and the page
// faults it took; every ask whose own pumping of the window took over
// 40 ms; the same for the view's catching up after the run; and the run's
// start on the monotonic clock, to find a pause in a profile taken with
// perf record -k CLOCK_MONOTONIC).
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <sys/resource.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "brastow/mfcsql.h"
#include "brastow/mfcsqllistcontrol.h"
#include "brastow/mfcsqlrunwatch.h"
#include "kdb/register.h"
#include "platform/commoncontrols.h"
#include "desktop/desktop.h"
#include "platform/ui.h"
#include "platform/winapi.h"

namespace {
LRESULT frameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(h, msg, wp, lp); }

QElapsedTimer g_clock;
std::vector<qint64> g_ticks;
void tick(HWND, UINT, UINT_PTR, DWORD) { g_ticks.push_back(g_clock.elapsed()); }

// The calling thread's time on a processor and its time ready to run but
// waiting for one, in milliseconds, as the kernel counts them, and the page
// faults it took.
struct ThreadTimes {
    double running = 0, waiting = 0;
    long faults = 0;
    static ThreadTimes now() {
        ThreadTimes t;
        std::ifstream in("/proc/thread-self/schedstat");
        long long run = 0, wait = 0;
        if (in >> run >> wait) {
            t.running = static_cast<double>(run) / 1e6;
            t.waiting = static_cast<double>(wait) / 1e6;
        }
        rusage usage{};
        if (getrusage(RUSAGE_THREAD, &usage) == 0) t.faults = usage.ru_minflt + usage.ru_majflt;
        return t;
    }
    // What the thread did from `before` to now.
    std::string since(const ThreadTimes& before) const {
        char text[128];
        std::snprintf(text, sizeof text, "ran %.1f ms, waited for a processor %.1f ms, %ld page faults",
                      running - before.running, waiting - before.waiting, faults - before.faults);
        return text;
    }
};

// Also keeps the longest gap between two asks of the engine, with the rows
// fetched at either end, to tell where a gap in the ticks comes from.
class Answering : public MfcSQLRunWatch {
public:
    bool runGoesOn(LONG rows) override {
        const qint64 now = g_clock.elapsed();
        const bool trace = std::getenv("BENCH_GAPS") != nullptr;
        const ThreadTimes times = trace ? ThreadTimes::now() : ThreadTimes{};
        if (asks && now - last > 40 && trace)
            std::fprintf(stderr, "gap %lld ms at %lld ms, rows %ld to %ld: %s\n", static_cast<long long>(now - last),
                         static_cast<long long>(last), static_cast<long>(lastRows), static_cast<long>(rows),
                         times.since(lastTimes).c_str());
        if (asks && now - last > gap) {
            gap = now - last;
            gapAt = last;
            rowsBefore = lastRows;
            rowsAfter = rows;
        }
        ++asks;
        lastRows = rows;
        plat::ui::pumpWhileBusy(nullptr);
        last = g_clock.elapsed();
        if (trace) {
            lastTimes = ThreadTimes::now();
            if (last - now > 40)
                std::fprintf(stderr, "pumping %lld ms at %lld ms, rows %ld: %s\n", static_cast<long long>(last - now),
                             static_cast<long long>(now), static_cast<long>(rows), lastTimes.since(times).c_str());
        }
        return true;
    }
    ThreadTimes lastTimes;
    long asks = 0;
    qint64 last = 0, gap = 0, gapAt = 0;
    LONG lastRows = 0, rowsBefore = 0, rowsAfter = 0;
};
}  // namespace

int main(int argc, char** argv) {
    plat::desktop::Desktop desktop(argc, argv);
    const bool answering = argc == 4 && std::string(argv[3]) == "answering";
    if (argc != 3 && !answering) {
        std::fprintf(stderr, "usage: %s <database file> <sql> [answering]\n", argv[0]);
        return 2;
    }
    kdb::registerSchema();
    WNDCLASS wc{};
    wc.lpfnWndProc = frameProc;
    wc.lpszClassName = "BenchFrame";
    RegisterClass(&wc);
    HWND frame = CreateWindowEx(0, "BenchFrame", "Result", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 992, 741, nullptr,
                                nullptr, nullptr, nullptr);
    HWND list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 980, 700, frame,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(1200)), nullptr, nullptr);
    desktop.sync();
    QWidget* shown = desktop.widget(frame);
    QElapsedTimer exposing;
    exposing.start();
    while (shown && !(shown->windowHandle() && shown->windowHandle()->isExposed()) && exposing.elapsed() < 10000)
        QApplication::processEvents();

    const std::string connect = std::string("Driver=SQLite3;Database=") + argv[1] + ";";
    LONG hr = S_OK;
    MfcSQL engine(connect.c_str(), &hr);
    if (hr != S_OK) {
        std::fprintf(stderr, "connect failed: %d\n", static_cast<int>(hr));
        return 1;
    }
    MfcSQLListControl output(list);
    engine.MfcSQLSetOutput(&output);
    engine.MfcSQLSetRealWidths(TRUE);  // as the SQL console's engine
    const std::string sql = std::string(argv[2]) + ";";
    _ODBCItemBuff* buffer = engine.MfcSQLSetSQLBuff(static_cast<unsigned int>(sql.size()));
    LONG rows = 0;
    Answering watch;
    if (answering) {
        engine.MfcSQLSetRunWatch(&watch);
        SetTimer(frame, 1, 20, tick);
    }
    g_clock.start();
    if (std::getenv("BENCH_GAPS"))  // to line the trace up with a profile's clock
        std::fprintf(stderr, "run starts at %lld ms of the monotonic clock\n",
                     static_cast<long long>(g_clock.msecsSinceReference()));
    hr = engine.MfcSQLExecStr(sql.c_str(), &rows, buffer);
    const qint64 ended = g_clock.elapsed();
    engine.MfcSQLFreeSQLBuff(buffer);
    // The program back at its loop: the desktop brings the list up to date
    // (the rows it held while the run went on) and paints it scrolled to the
    // last row.
    const ThreadTimes beforeCatchingUp = ThreadTimes::now();
    if (hr == S_OK) {
        SendMessage(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(rows > 0 ? rows - 1 : 0), FALSE);
        desktop.sync();
    }
    const qint64 caughtUp = g_clock.elapsed();
    const ThreadTimes afterCatchingUp = ThreadTimes::now();
    if (answering) {
        KillTimer(frame, 1);
        qint64 gap = 0, last = 0, at = 0;
        for (qint64 t : g_ticks) {
            gap = std::max(gap, t - last);
            last = t;
        }
        for (size_t i = 0; i < g_ticks.size(); ++i)
            if (i == 0 ? g_ticks[0] == gap : g_ticks[i] - g_ticks[i - 1] == gap) at = g_ticks[i] - gap;
        if (caughtUp - last > gap) {  // the longest gap closes the run
            gap = caughtUp - last;
            at = last;
        }
        std::fprintf(stderr,
                     "longest gap %lld ms between ticks (from %lld ms into the run), %zu ticks in %lld ms; the view "
                     "showed the rows %lld ms after the run's end\n",
                     static_cast<long long>(gap), static_cast<long long>(at), g_ticks.size(),
                     static_cast<long long>(ended), static_cast<long long>(caughtUp - ended));
        std::fprintf(stderr,
                     "longest gap %lld ms between the engine's asks (from %lld ms into the run, %ld to %ld rows "
                     "fetched), %ld asks; the run ended %lld ms after the last\n",
                     static_cast<long long>(watch.gap), static_cast<long long>(watch.gapAt),
                     static_cast<long>(watch.rowsBefore), static_cast<long>(watch.rowsAfter), watch.asks,
                     static_cast<long long>(ended - watch.last));
        if (std::getenv("BENCH_GAPS"))
            std::fprintf(stderr, "catching up after the run: %lld ms, %s\n", static_cast<long long>(caughtUp - ended),
                         afterCatchingUp.since(beforeCatchingUp).c_str());
    }
    if (hr != S_OK) {
        std::fprintf(stderr, "the statement failed: %d\n", static_cast<int>(hr));
        return 1;
    }
    if (shown) shown->repaint();
    QApplication::processEvents();
    std::fprintf(stderr, "%d rows, %d in the list\n", static_cast<int>(rows),
                 static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0)));
    return 0;
}
