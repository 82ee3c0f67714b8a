// The user statistics window of the Leases page (template 4015): who the
// user is, the water the user holds by source, the extra inventories, the
// leases received and given, and what the user can order from. Each request
// opens a window of its own.
#include <string>
#include <vector>

#include "leasedetail.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/userstats.h"
#include "bookpagelease.h"
#include "tamsett/tamsett.h"
#include "tamsett/tamsettbook.h"

using namespace leasepage;

namespace {

// The request a statistics window reads while it initialises; it is made
// inside the call that asks for it, so one request serves one window.
struct StatsRequest {
    bookpageLease* page = nullptr;
    LONG userID = -1;
    CString userName;
};
StatsRequest* g_request = nullptr;

}  // namespace

void bookpageLease::WaterLeaseUserStatsShowLeasor(HWND window, LONG userID) { statsShow(window, userID, kLeasor); }

void bookpageLease::WaterLeaseUserStatsShowLeasee(HWND window, LONG userID) { statsShow(window, userID, kLeasee); }

void bookpageLease::statsShow(HWND window, LONG userID, int combo) {
    if (userID < 1) return;
    std::vector<char> name(255, '\0');
    GetDlgItemText(window, combo, name.data(), 254);
    StatsRequest request{this, userID, CString(name.data())};
    g_request = &request;
    HWND stats =
        CreateDialogParam(tamsett::moduleHandle(), MAKEINTRESOURCE(kStatsTemplate), window, &dlgbookpageLeaseStats, 0);
    g_request = nullptr;
    if (stats) ShowWindow(stats, SW_SHOW);
}

INT_PTR CALLBACK bookpageLease::dlgbookpageLeaseStats(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            if (!g_request) return TRUE;
            SetWindowText(dialog, "Stats for : " + g_request->userName);
            SetFocus(GetDlgItem(dialog, 1));
            g_request->page->WaterLeaseUserStatsShowItems(dialog, kStatsList, g_request->userID);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) != 1 && LOWORD(wParam) != 2) return FALSE;
            PostMessage(dialog, WM_CLOSE, 0, 0);
            return TRUE;
        case WM_CLOSE:
            DestroyWindow(dialog);
            return TRUE;
        case WM_DESTROY:
            return TRUE;
        default:
            return FALSE;
    }
}

void bookpageLease::WaterLeaseUserStatsShowItems(HWND window, LONG listID, LONG userID) {
    WaitCursor wait;
    quillard::UserStatsShowItems(db(), window, listID, userID, places());
}
