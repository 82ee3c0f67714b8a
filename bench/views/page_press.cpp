// A press of a data book page on a district, for the lines of bench/run-district
// that ask whether a press costs what it touches, not the district:
//   bench_page_press <database file or connect string> certificates-full
//     the Certificates page's Find with the Holder Find empty and Yes to the
//     "full Certificate list" question: every certificate listed;
//   bench_page_press <database> certificates-find <holder's last name>
//     the same Find of one holder's certificates;
//   bench_page_press <database> meter-add <gate>
//     the Meter page's Add Reading on that gate's meter (a reading above
//     every one stored, dated today);
//   bench_page_press <database> gate-add
//     the Gates/Meters page's Add of a gate (the reference pages' shared Add);
//   bench_page_press <database> gate-save <gate>
//     its Save of that gate, chosen in its list, unchanged;
//   bench_page_press <database> gate-delete
//     its Delete of the first gate an Add of this bench made ("Bench ...");
//   bench_page_press <database> user-add
//     the User page's Add of a holder (names, address, the first state and
//     its first city);
//   bench_page_press --sql certificates-full
//     the full list's rows with the names it shows, by one select, for the
//     pair against the sqlite3 shell or psql.
// kestrane40 as it starts (the desktop, offscreen unless QT_QPA_PLATFORM says,
// its books), Books > Data, the page's tab clicked and what it posted done,
// the fields typed, then the press (BM_CLICK from the window's loop) until
// it is over, its boxes answered with their default button. The pauses
// after a store are recorded, not waited: the figures are the press's own
// work. A 5 ms timer of the window's thread ticks throughout. To stderr
//   the press: <s> s CPU, <s> s wall, <n> rows, Running from <s> s, longest pause <ms> ms, grew <MB> MB, <n> statements
// (what the process held at most during the press over what it held as it
// began; the rows of the page's list after it). Run it in a home of its own
// (XDG_CONFIG_HOME, XDG_DATA_HOME) on a copy of the district: the stores
// write.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/clock.h"
#include "platform/commoncontrols.h"
#include "platform/dbconnection.h"
#include "platform/ui.h"
#include "printfigures.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/kestranelistusers.h"
#include "quillard/quillardbook.h"
#include "runningwatch.h"
#include "startbook.h"

namespace {

// The Certificates page: Holder Find, its button, the list.
constexpr int kFind = 1394, kFindButton = 1395, kCertificates = 1641;
// The Meter page: the meter, the reading, Add Reading, the readings.
constexpr int kMeter = 1320, kReading = 1322, kAddReading = 1324, kReadings = 1641;
// The Gates/Meters page: the gate's name, its list; the reference pages' Add.
constexpr int kGateName = 1149, kGates = 1150, kAdd = 1024, kSave = 1029, kDelete = 1028;
// The User page: first and last name, address, state and city.
constexpr int kFirst = 1000, kLast = 1002, kAddress = 1004, kState = 1010, kCity = 1009;

// The full Certificate list's rows as one select: what the page shows,
// names joined, in its order.
constexpr const char* kFullListSql =
    "select a.watercertificateID, a.certificateName, a.certificateType, a.active, a.dtTo, a.amtShares, a.amtVal, "
    "t.nameL, t.nameF, t.nameM, f.nameL, f.nameF, f.nameM, s.name, y.name, c.name, c.abbrv from watercertificate a "
    "join users b on b.userID = a.userIDTo or b.userID = a.userIDFrom left join users t on t.userID = a.userIDTo "
    "left join users f on f.userID = a.userIDFrom left join watersource s on s.watersourceID = a.watersourceID "
    "left join watertype y on y.watertypeID = a.watertypeID "
    "left join watersharecategory c on c.watersharecategoryID = a.watersharecategoryID "
    "order by " KESTRANE_NAME_ORDER("b.") ", a.certificateName, a.dtTo, a.updt_dt, a.watercertificateID";

RunningWatch* g_watch = nullptr;
void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) { g_watch->tick(); }

void pump() {
    for (MSG m; PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// Clicks the data book's tab of this caption.
bool pageTab(plat::desktop::Desktop& desktop, host::MainFrame* frame, const std::string& caption) {
    auto* hosted = dynamic_cast<host::BookOf<quillardbook>*>(frame->current());
    int tab = -1;
    for (const quillardbook::PageSlot& slot : quillardbook::kPages)
        if (caption == slot.caption) tab = static_cast<int>(slot.index);
    // The book turned to it as its tab's click does (a tab past the strip's
    // end is not in view to click).
    if (!hosted || tab < 0) return false;
    hosted->book()->bookToPage(static_cast<UINT>(tab));
    pump();
    desktop.sync();
    pump();
    return true;
}

// Chooses the first gate of the Gates/Meters page's list whose name is (or,
// `prefix`, starts with) this, as a click on it does.
bool chooseGate(HWND page, const std::string& name, bool prefix) {
    HWND gates = GetDlgItem(page, kGates);
    const LRESULT at = SendMessage(gates, prefix ? LB_FINDSTRING : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(name.c_str()));
    if (at < 0) return false;
    SendMessage(gates, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    SendMessage(page, WM_COMMAND, MAKEWPARAM(kGates, LBN_SELCHANGE), reinterpret_cast<LPARAM>(gates));
    pump();
    return true;
}

// Chooses the gate in the Meter page's meter box, as its list closes on it.
bool chooseMeter(HWND combo, const std::string& gate) {
    HWND page = GetParent(combo);
    SetWindowText(combo, gate.c_str());
    SendMessage(page, WM_COMMAND, MAKEWPARAM(kMeter, CBN_DROPDOWN), reinterpret_cast<LPARAM>(combo));
    const LRESULT at =
        SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(gate.c_str()));
    if (at < 0) return false;
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    SendMessage(page, WM_COMMAND, MAKEWPARAM(kMeter, CBN_CLOSEUP), reinterpret_cast<LPARAM>(combo));
    pump();
    return true;
}

// The district's holders, for the User page, which lists none.
long usersCount(host::MainFrame* frame) {
    auto* hosted = dynamic_cast<host::BookOf<quillardbook>*>(frame->current());
    kestraneCDatabase* data = hosted ? hosted->book()->m_pDatabase : nullptr;
    return data ? static_cast<long>(data->GetTableID("select count(*) from users")) : 0;
}

// Chooses the first entry of a combo box of the page, as a pick from its list does.
bool chooseFirst(HWND page, int id) {
    HWND combo = GetDlgItem(page, id);
    if (!combo || SendMessage(combo, CB_GETCOUNT, 0, 0) < 1) return false;
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    SendMessage(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    pump();
    return true;
}

int usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s <database file or connect string> certificates-full | certificates-find <last name> | "
                 "meter-add <gate> | gate-add | gate-save <gate> | gate-delete | user-add\n"
                 "       %s --sql certificates-full\n",
                 self, self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--sql") == 0) {
        if (std::strcmp(argv[2], "certificates-full") != 0) return usage(argv[0]);
        return std::printf("%s\n", kFullListSql) < 0;
    }
    if (argc < 3) return usage(argv[0]);
    const std::string kind = argv[2];
    const bool withArgument = kind == "certificates-find" || kind == "meter-add" || kind == "gate-save";
    if ((withArgument && argc != 4) || (!withArgument && argc != 3) ||
        (kind != "certificates-full" && kind != "gate-add" && kind != "gate-delete" && kind != "user-add" &&
         !withArgument))
        return usage(argv[0]);
    plat::desktop::Desktop desktop(argc, argv);
    host::MainFrame* frame = benchviews::startOnBook(desktop, argv[1], "&Data");
    const bool certificates = kind.rfind("certificates", 0) == 0, meter = kind == "meter-add",
               user = kind == "user-add";
    const char* caption = certificates ? "Certificates" : meter ? "Meter" : user ? "User" : "Gates/Meters";
    if (!frame || !pageTab(desktop, frame, caption)) {
        std::fprintf(stderr, "the book or its %s page did not open\n", caption);
        return 1;
    }
    HWND page = nullptr, press = nullptr, list = nullptr;
    if (certificates) {
        HWND find = benchviews::childWithId(frame->m_hWnd, kFind);
        page = find ? GetParent(find) : nullptr;
        if (page) SetWindowText(find, kind == "certificates-find" ? argv[3] : "");
        press = page ? GetDlgItem(page, kFindButton) : nullptr;
        list = page ? GetDlgItem(page, kCertificates) : nullptr;
    } else if (meter) {
        HWND combo = benchviews::childWithId(frame->m_hWnd, kMeter);
        page = combo && chooseMeter(combo, argv[3]) ? GetParent(combo) : nullptr;
        // Above every reading stored, the runs before this one's too (tenths
        // of a second since 2025: runs a second apart each store theirs).
        using Tenths = std::chrono::duration<long long, std::deci>;
        const long long tenths =
            std::chrono::duration_cast<Tenths>(std::chrono::system_clock::now().time_since_epoch()).count() -
            17'356'896'000LL;
        if (page) SetDlgItemText(page, kReading, std::to_string(tenths).c_str());
        press = page ? GetDlgItem(page, kAddReading) : nullptr;
        list = page ? GetDlgItem(page, kReadings) : nullptr;
    } else if (user) {
        HWND last = benchviews::childWithId(frame->m_hWnd, kLast);
        page = last ? GetParent(last) : nullptr;
        if (page && chooseFirst(page, kState) && chooseFirst(page, kCity)) {
            SetDlgItemText(page, kLast, ("Bench " + std::to_string(std::time(nullptr))).c_str());
            SetDlgItemText(page, kFirst, "Pat");
            SetDlgItemText(page, kAddress, "1 Canal Road");
            press = GetDlgItem(page, kAdd);
        }
    } else {
        HWND name = benchviews::childWithId(frame->m_hWnd, kGateName);
        page = name ? GetParent(name) : nullptr;
        if (page && kind == "gate-add") {
            SetDlgItemText(page, kGateName, ("Bench " + std::to_string(std::time(nullptr))).c_str());
            press = GetDlgItem(page, kAdd);
        } else if (page && chooseGate(page, kind == "gate-save" ? argv[3] : "Bench ", kind == "gate-delete")) {
            press = GetDlgItem(page, kind == "gate-save" ? kSave : kDelete);
        }
    }
    if (!press) {
        std::fprintf(stderr, "the page has no such control\n");
        return 1;
    }
    pump();
    desktop.sync();
    RunningWatch watch;
    g_watch = &watch;
    SetTimer(nullptr, 0, 5, tick);
    plat::sleeps::setRecording(true);
    benchfigures::resetPeak();
    const long heldKb = benchfigures::residentKb();
    const long long statementsBefore = plat::db::statementsRun();
    const double cpu = benchfigures::cpuSeconds();
    watch.pressed = RunningWatch::Clock::now();
    watch.pressing = true;
    SendMessage(press, BM_CLICK, 0, 0);
    pump();  // what the press posted
    watch.pressing = false;
    const double lasted = watch.now();
    const double used = benchfigures::cpuSeconds() - cpu;
    const long grewKb = benchfigures::peakKb() - heldKb;
    const long long statements = plat::db::statementsRun() - statementsBefore;
    plat::sleeps::setRecording(false);
    if (lasted - watch.last > watch.longest) watch.longest = lasted - watch.last;
    const long rows = list   ? static_cast<long>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0))
                      : user ? usersCount(frame)
                      : page ? static_cast<long>(SendDlgItemMessage(page, kGates, LB_GETCOUNT, 0, 0))
                             : 0;
    std::fprintf(stderr,
                 "the press: %.4f s CPU, %.4f s wall, %ld rows, Running from %.3f s, longest pause %.0f ms, grew %.1f "
                 "MB, %lld statements\n",
                 used, lasted / 1000, rows, watch.shownFrom / 1000, watch.longest, grewKb / 1024.0, statements);
    return 0;
}
