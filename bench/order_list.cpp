// The Order page's lists on a district, for bench/run-district:
//   bench_order_list <database file> week <yyyy-mm-dd>
//     the data book opened as kestrane40 opens it, with the clock on that
//     day: the Order page lists the water week of the day (its tab's first
//     showing);
//   bench_order_list <database file> holder <user id>
//     that holder's orders listed as "All User Order" lists them;
//   bench_order_list <database file> users
//     the full list of the user finder ("Select User", Find with nothing
//     typed): every user in its sorted combo box.
// Prints the lines listed and their total. Run it in a home of its own
// (XDG_CONFIG_HOME): it writes the connect string to the settings.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kdb/register.h"
#include "platform/clock.h"
#include "platform/mfc.h"
#include "platform/ui.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/orderlistsql.h"
#include "quillard/quillard.h"
#include "quillard/quillardbook.h"

namespace {

constexpr int kOrderList = 1081;  // the Order page's list
constexpr int kUserList = 1020;   // the "Select User" dialog's names

// The first window under `parent` with the control id, depth first.
HWND findControl(HWND parent, int id) {
    for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(w) == id) return w;
        if (HWND inner = findControl(w, id)) return inner;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const bool week = argc == 4 && std::strcmp(argv[2], "week") == 0;
    const bool holder = argc == 4 && std::strcmp(argv[2], "holder") == 0;
    const bool users = argc == 3 && std::strcmp(argv[2], "users") == 0;
    if (!week && !holder && !users) {
        std::fprintf(stderr, "usage: %s <database file> week <yyyy-mm-dd> | holder <user id> | users\n", argv[0]);
        return 2;
    }
    plat::clock::settleZone();
    kdb::registerSchema();
    QuillardApp.writeProfileString("ConnectStr", (std::string("Driver=SQLite3;Database=") + argv[1] + ";").c_str());
    if (std::strncmp(argv[1], "Driver=", 7) == 0) QuillardApp.writeProfileString("ConnectStr", argv[1]);
    long lines = 0;
    double total = 0.0;
    if (week) {
        int y = 0, m = 0, d = 0;
        if (std::sscanf(argv[3], "%d-%d-%d", &y, &m, &d) != 3) return 2;
        plat::clock::setFixed(plat::clock::localMillis(y, m, d, 12, 0, 0));
        CWnd frame;
        frame.CreateEx(0, "#32770", "Kestrane", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1120, 760), nullptr, 0);
        LONG result = 0;
        {
            quillardbook book(&frame, 1, &result);
            plat::ui::runQueueDry();  // what the start posted
            book.bookToPage(1);       // the Order tab's first showing lists the week
            HWND list = findControl(frame.m_hWnd, kOrderList);
            if (result != 0 || !list) {
                std::fprintf(stderr, "the data book did not open (%d)\n", static_cast<int>(result));
                return 1;
            }
            lines = static_cast<long>(SendMessage(list, LB_GETCOUNT, 0, 0));
        }
        frame.DestroyWindow();
    } else if (users) {
        LONG result = 0;
        kestraneCDatabase d(nullptr, &result);
        HWND dialog = CreateWindowEx(0, "#32770", "", WS_POPUP, 0, 0, 450, 300, nullptr, nullptr, nullptr, nullptr);
        CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_SIMPLE | CBS_SORT, 0, 0, 400, 300, dialog,
                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(kUserList)), nullptr, nullptr);
        d.bookpageShowUsers(dialog, kUserList, nullptr);
        lines = static_cast<long>(SendDlgItemMessage(dialog, kUserList, CB_GETCOUNT, 0, 0));
        DestroyWindow(dialog);
    } else {
        LONG result = 0;
        kestraneCDatabase d(nullptr, &result);
        HWND dialog = CreateWindowEx(0, "#32770", "", WS_POPUP, 0, 0, 450, 300, nullptr, nullptr, nullptr, nullptr);
        CreateWindowEx(0, "ListBox", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, dialog,
                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOrderList)), nullptr, nullptr);
        const LONG user = std::atol(argv[3]);
        const CString sql = CString(quillard::kOrderListSelect) + "where " + quillard::ordersOfUser(user) +
                            " ORDER BY a.strt_dt, a.end_dt, a.updt_dt, a.waterorderID";
        total = d.bookpageShowOrderFind(dialog, kOrderList, sql, 1, 0, CTime(), CTime(), 1, 0, user, 0, 0);
        lines = static_cast<long>(SendDlgItemMessage(dialog, kOrderList, LB_GETCOUNT, 0, 0));
        d.bookpageShowOrderFindItemDataFree(dialog, kOrderList);
        DestroyWindow(dialog);
    }
    std::printf("%ld lines, %.2f\n", lines, total);
    return lines > 0 ? 0 : 1;
}
