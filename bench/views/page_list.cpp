// A list a page fills, as a clerk asks for it, for the pair of bench/run-district
// against its select in the sqlite3 shell or psql:
//   bench_page_list <database file or connect string> show-billing|show-assessments|company
//   bench_page_list --sql show-billing|show-assessments
// kestrane40 as it starts (the desktop, offscreen unless QT_QPA_PLATFORM
// says, its books), Books > Contracts, the page's tab clicked and what it
// posted done, then its Show Billing or Show Assessments (the User
// Assessments/Billing page) or Show (the Company Assessments page) clicked
// (BM_CLICK from the window's loop) until the list is filled. A 5 ms timer of
// the window's thread ticks throughout. To stderr
//   the fill: <s> s CPU, <s> s wall, <n> rows, Running from <s> s to <s> s, longest pause <ms> ms, <n> statements
// (the fill alone: opening the books is the start-up line's). --sql prints
// the list's select, as the page sends it. Run it in a home of its own
// (XDG_CONFIG_HOME, XDG_DATA_HOME): it writes the connect string to the
// settings.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "assessmentlists.h"
#include "platform/commoncontrols.h"
#include "platform/dbconnection.h"
#include "platform/ui.h"
#include "printfigures.h"
#include "runningwatch.h"
#include "startbook.h"
#include "tamsett/tamsettbook.h"

namespace {

// The User Assessments/Billing page's Show buttons and lists; the Company
// Assessments page's Show and list.
constexpr int kShowAssessments = 1062, kShowBilling = 1064, kAssessmentList = 257, kBillList = 258;
constexpr int kCompanyShow = 1062, kCompanyList = 256;

using Watch = RunningWatch;
Watch* g_watch = nullptr;
void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) { g_watch->tick(); }

void pump() {
    for (MSG m; PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// Clicks the tab of the contract book with this caption.
bool clickTab(plat::desktop::Desktop& desktop, host::MainFrame* frame, const char* caption) {
    auto* hosted = dynamic_cast<host::BookOf<tamsettbook>*>(frame->current());
    int tab = -1;
    for (const tamsettbook::PageSlot& slot : tamsettbook::kPages)
        if (std::strcmp(slot.caption, caption) == 0) tab = static_cast<int>(slot.index);
    RECT at{};
    if (!hosted || tab < 0 || !SendMessage(hosted->book()->m_hWnd, TCM_GETITEMRECT, tab, reinterpret_cast<LPARAM>(&at)))
        return false;
    plat::ui::input::click(hosted->book()->m_hWnd, POINT{(at.left + at.right) / 2, (at.top + at.bottom) / 2});
    pump();
    desktop.sync();
    pump();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--sql") == 0) {
        const bool bills = std::strcmp(argv[2], "show-billing") == 0;
        if (!bills && std::strcmp(argv[2], "show-assessments") != 0) return 2;
        return std::printf("%s\n", tamsett::assessmentlists::selectText(bills).GetString()) < 0;
    }
    const std::string kind = argc == 3 ? argv[2] : "";
    if (kind != "show-billing" && kind != "show-assessments" && kind != "company") {
        std::fprintf(stderr,
                     "usage: %s <database file or connect string> show-billing|show-assessments|company\n"
                     "       %s --sql show-billing|show-assessments\n",
                     argv[0], argv[0]);
        return 2;
    }
    plat::desktop::Desktop desktop(argc, argv);
    host::MainFrame* frame = benchviews::startOnBook(desktop, argv[1], "&Contracts");
    const bool company = kind == "company";
    if (!frame || !clickTab(desktop, frame, company ? "Company Assessments" : "User Assessments/Billing")) {
        std::fprintf(stderr, "the book or its page did not open\n");
        return 1;
    }
    const int button = company ? kCompanyShow : kind == "show-billing" ? kShowBilling : kShowAssessments;
    const int listId = company ? kCompanyList : kind == "show-billing" ? kBillList : kAssessmentList;
    HWND show = benchviews::childWithId(frame->m_hWnd, button);
    if (!show) {
        std::fprintf(stderr, "the page has no such button\n");
        return 1;
    }
    Watch watch;
    g_watch = &watch;
    SetTimer(nullptr, 0, 5, tick);
    const long long statementsBefore = plat::db::statementsRun();
    const double cpu = benchfigures::cpuSeconds();
    watch.pressed = Watch::Clock::now();
    watch.pressing = true;
    SendMessage(show, BM_CLICK, 0, 0);
    pump();  // the fill is posted by the press
    watch.pressing = false;
    const double lasted = watch.now();
    const double used = benchfigures::cpuSeconds() - cpu;
    const long long statements = plat::db::statementsRun() - statementsBefore;
    if (lasted - watch.last > watch.longest) watch.longest = lasted - watch.last;
    HWND list = benchviews::childWithId(frame->m_hWnd, listId);
    const long rows = list ? static_cast<long>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0)) : -1;
    std::fprintf(stderr,
                 "the fill: %.4f s CPU, %.4f s wall, %ld rows, Running from %.3f s to %.3f s, longest pause %.0f ms, "
                 "%lld statements\n",
                 used, lasted / 1000, rows, watch.shownFrom / 1000, watch.shownTo / 1000, watch.longest, statements);
    return rows > 0 ? 0 : 1;
}
