// A page's long run as a clerk runs it, for the figures of its "Running"
// window:
//   bench_page_run <database file or connect string> [--run <kind>] [--cancel <ms>] [--skip-pauses]
//   bench_page_run <database file or connect string> --orders <gate> <reading's end, mm-dd-yy> [--skip-pauses]
// kestrane40 as it starts (the desktop, offscreen unless QT_QPA_PLATFORM
// says, its books), then the run's button clicked (BM_CLICK, from the
// window's loop), its boxes answered with their default (Yes, OK). The runs
// (--run, company when not given):
//   company              Books > Contracts, "Company Assessments", Create
//   user-assessments     Books > Contracts, "User Assessments/Billing",
//                        Create Assessments, minimum 0, OK
//   billing              the same page, Create Billing, OK (individual
//                        assessments first: user-assessments, on the copy)
//   reset                Books > Data, "User Shares", System Reset, Yes to
//                        its three questions (assessments and bills too)
// or (--orders) Books > Data, the "Meter" tab, the gate chosen, the reading
// selected and disbursed, every inventory of the gate's holders added,
// Weight, Calculate, and Create Orders clicked. A 5 ms timer of the window's
// thread ticks throughout: when the "Running" window first and last showed,
// from when to when its Cancel was offered, the longest gap between ticks
// while the press lasted, and (--cancel) its Cancel clicked <ms> after the
// press, as a person's click reaches it. To stderr
//   the press: <s> s, Running from <s> s to <s> s, Cancel offered from <s> s to <s> s, longest pause <ms> ms[, Cancel
//   at <s> s]
// and the message boxes the page showed. With --skip-pauses the run's
// pauses return at once and are counted apart, with the statements sent:
//   pauses skipped: <n> (<s> s), statements: <n>
// so the press's time is its work alone. Run it in a home of its own
// (XDG_CONFIG_HOME, XDG_DATA_HOME) on a copy of a district: it writes the
// connect string to the settings and the run writes the database.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/commoncontrols.h"
#include "platform/dbconnection.h"
#include "platform/ui.h"
#include "quillard/quillardbook.h"
#include "runningwatch.h"
#include "startbook.h"
#include "tamsett/tamsettbook.h"

namespace {

constexpr int kCreate = 1;  // Company Assessments' Create; User Assessments/Billing's Create Assessments
constexpr int kCreateBilling = 1060, kMinimum = 1114, kSystemReset = 1160;
// The Meter page and its disbursement dialog.
constexpr int kMeter = 1320, kReadings = 1641, kDisburse = 1331;
constexpr int kHolders = 1642, kInventories = 1643, kAdd = 1334, kWeight = 1344, kCalculate = 1347,
              kCreateOrders = 1351;

void pump() {
    for (MSG m; PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// The look at Running, with when its Cancel was offered, and a click on it
// `cancelAfter` ms after the press when asked.
struct Watch : RunningWatch {
    double cancelAt = -1, cancelAfter = -1, offeredFrom = -1, offeredTo = -1;
    void tick() {
        HWND running = RunningWatch::tick();
        if (!running) return;
        const double t = last;
        if (IsWindowEnabled(GetDlgItem(running, IDCANCEL))) {
            if (offeredFrom < 0) offeredFrom = t;
            offeredTo = t;
        }
        if (cancelAfter >= 0 && cancelAt < 0 && t >= cancelAfter) {
            PostMessage(GetDlgItem(running, IDCANCEL), BM_CLICK, 0, 0);
            cancelAt = t;
        }
    }
};
Watch* g_watch = nullptr;
void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) { g_watch->tick(); }

// Clicks the tab of the book on view with this caption.
bool clickTab(plat::desktop::Desktop& desktop, HWND tabs, int tab) {
    RECT at{};
    if (tab < 0 || !SendMessage(tabs, TCM_GETITEMRECT, tab, reinterpret_cast<LPARAM>(&at))) return false;
    plat::ui::input::click(tabs, POINT{(at.left + at.right) / 2, (at.top + at.bottom) / 2});
    pump();
    desktop.sync();
    pump();
    return true;
}

// Clicks the tab of that caption in the book on view, a book of kind B.
template <class B>
bool pageTab(plat::desktop::Desktop& desktop, host::MainFrame* frame, const std::string& caption) {
    auto* hosted = dynamic_cast<host::BookOf<B>*>(frame->current());
    int tab = -1;
    for (const typename B::PageSlot& slot : B::kPages)
        if (caption == slot.caption) tab = static_cast<int>(slot.index);
    return hosted && clickTab(desktop, hosted->book()->m_hWnd, tab);
}

void selectRow(HWND list, int row) {
    LVITEM item{};
    item.mask = LVIF_STATE;
    item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    pump();
}

std::string rowText(HWND list, int row) {
    char text[64] = {};
    LVITEM item{};
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

int rows(HWND list) { return static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0)); }

void click(HWND window, int id) {
    SendMessage(GetDlgItem(window, id), BM_CLICK, 0, 0);
    pump();
}

// The Meter page up to Create Orders: the gate, its reading disbursed, every
// inventory of its holders added and weighed. Create Orders, or null.
HWND readyOrders(plat::desktop::Desktop& desktop, host::MainFrame* frame, const std::string& gate,
                 const std::string& reading) {
    if (!pageTab<quillardbook>(desktop, frame, "Meter")) return nullptr;
    HWND combo = benchviews::childWithId(frame->m_hWnd, kMeter);
    if (!combo) return nullptr;
    HWND page = GetParent(combo);
    SetWindowText(combo, gate.c_str());
    SendMessage(page, WM_COMMAND, MAKEWPARAM(kMeter, CBN_DROPDOWN), reinterpret_cast<LPARAM>(combo));
    const LRESULT at =
        SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(gate.c_str()));
    if (at < 0) return nullptr;
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    SendMessage(page, WM_COMMAND, MAKEWPARAM(kMeter, CBN_CLOSEUP), reinterpret_cast<LPARAM>(combo));
    pump();
    HWND readings = GetDlgItem(page, kReadings);
    int row = 0;
    while (row < rows(readings) && rowText(readings, row).rfind(reading, 0) != 0) ++row;
    if (row == rows(readings)) return nullptr;
    selectRow(readings, row);
    click(page, kDisburse);
    desktop.sync();
    pump();
    HWND dialog = FindWindow(nullptr, "Meter Volume Disbursements");
    if (!dialog) return nullptr;
    HWND holders = GetDlgItem(dialog, kHolders), inventories = GetDlgItem(dialog, kInventories);
    for (int holder = 0, n = rows(holders); holder < n; ++holder) {
        selectRow(holders, holder);
        for (int inventory = 0, m = rows(inventories); inventory < m; ++inventory) {
            selectRow(inventories, inventory);
            click(dialog, kAdd);
        }
    }
    click(dialog, kWeight);
    click(dialog, kCalculate);
    desktop.sync();
    pump();
    HWND create = GetDlgItem(dialog, kCreateOrders);
    return create && IsWindowEnabled(create) ? create : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    plat::desktop::Desktop desktop(argc, argv);
    Watch watch;
    bool skipPauses = argc == 6 && std::string(argv[5]) == "--skip-pauses";
    const bool orders = (argc == 5 || skipPauses) && std::string(argv[2]) == "--orders";
    std::string run = "company";
    bool usage = false;
    if (!orders)
        for (int i = 2; i < argc; i += 2) {
            const std::string option = argv[i];
            if (option == "--skip-pauses") {
                skipPauses = true;
                --i;
                continue;
            }
            if (i + 1 >= argc || (option != "--run" && option != "--cancel")) {
                usage = true;
                break;
            }
            if (option == "--run")
                run = argv[i + 1];
            else
                watch.cancelAfter = std::atof(argv[i + 1]);
        }
    if (run != "company" && run != "user-assessments" && run != "billing" && run != "reset") usage = true;
    if (argc < 2 || usage) {
        std::fprintf(stderr,
                     "usage: %s <database file or connect string> [--run company|user-assessments|billing|reset] "
                     "[--cancel <ms>] [--skip-pauses]\n"
                     "       %s <database file or connect string> --orders <gate> <reading's end, mm-dd-yy> "
                     "[--skip-pauses]\n",
                     argv[0], argv[0]);
        return 2;
    }
    host::MainFrame* frame =
        benchviews::startOnBook(desktop, argv[1], orders || run == "reset" ? "&Data" : "&Contracts");
    if (!frame) {
        std::fprintf(stderr, "the book did not open\n");
        return 1;
    }
    HWND create = nullptr;
    if (orders) {
        create = readyOrders(desktop, frame, argv[3], argv[4]);
        if (!create) {
            std::fprintf(stderr, "no disbursement of that gate and reading to create orders of\n");
            return 1;
        }
    } else {
        const char* caption = run == "reset"     ? "User Shares"
                              : run == "company" ? "Company Assessments"
                                                 : "User Assessments/Billing";
        const bool onTab = run == "reset" ? pageTab<quillardbook>(desktop, frame, caption)
                                          : pageTab<tamsettbook>(desktop, frame, caption);
        if (!onTab) {
            std::fprintf(stderr, "the book has no %s tab\n", caption);
            return 1;
        }
        const int id = run == "reset" ? kSystemReset : run == "billing" ? kCreateBilling : kCreate;
        create = benchviews::childWithId(frame->m_hWnd, id);
        if (!create) {
            std::fprintf(stderr, "the page has no button %d\n", id);
            return 1;
        }
        if (run == "user-assessments" || run == "billing") {
            // The button opens the run's dialog; its OK is the press.
            SendMessage(create, BM_CLICK, 0, 0);
            pump();
            desktop.sync();
            HWND dialog = FindWindow(nullptr, run == "billing" ? "Create Billing" : "Create Assessments");
            if (!dialog) {
                std::fprintf(stderr, "no Create dialog\n");
                return 1;
            }
            if (run == "user-assessments") SetDlgItemText(dialog, kMinimum, "0");
            create = GetDlgItem(dialog, IDOK);
        }
    }
    g_watch = &watch;
    SetTimer(nullptr, 0, 5, tick);
    plat::sleeps::setRecording(skipPauses);
    const long long statementsBefore = plat::db::statementsRun();
    watch.pressed = Watch::Clock::now();
    watch.pressing = true;
    SendMessage(create, BM_CLICK, 0, 0);
    pump();  // Create Billing's run is posted by its OK
    watch.pressing = false;
    const long long statements = plat::db::statementsRun() - statementsBefore;
    plat::sleeps::setRecording(false);
    const double lasted = watch.now();
    if (lasted - watch.last > watch.longest) watch.longest = lasted - watch.last;
    std::fprintf(stderr,
                 "the press: %.3f s, Running from %.3f s to %.3f s, Cancel offered from %.3f s to %.3f s, longest "
                 "pause %.0f ms",
                 lasted / 1000, watch.shownFrom / 1000, watch.shownTo / 1000, watch.offeredFrom / 1000,
                 watch.offeredTo / 1000, watch.longest);
    if (watch.cancelAt >= 0) std::fprintf(stderr, ", Cancel at %.3f s", watch.cancelAt / 1000);
    std::fprintf(stderr, "\n");
    if (skipPauses) {
        const std::vector<DWORD> pauses = plat::sleeps::recorded();
        double paused = 0;
        for (DWORD p : pauses) paused += p;
        std::fprintf(stderr, "pauses skipped: %zu (%.1f s), statements: %lld\n", pauses.size(), paused / 1000,
                     statements);
    }
    return 0;
}
