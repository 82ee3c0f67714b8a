// The order statistics of one user: who the user is and everything he can
// order water from (own holdings, extra inventories, leases taken in), the
// leases he gives out, and the total left for ordering. A modeless window
// over the window that asked for it, filled once and never refreshed.
#include <string>

#include "bookpageorder.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/userstats.h"
#include "quillard/quillard.h"
#include "quillard/quillardbook.h"

using namespace orderpage;

namespace {

// What a statistics window is made with; read only while it is created.
struct StatsRequest {
    bookpageOrder* page;
    LONG user;
    CString text;
};

}  // namespace

void bookpageOrder::WaterOrderUserStatsShow(HWND owner, LONG userID) {
    if (userID < 1) {
        if (owner) EnableWindow(GetDlgItem(owner, kUserStats), FALSE);
        return;
    }
    StatsRequest request{this, userID, owner ? fieldText(owner, kUser, 254) : CString()};
    // A window without a user choice of its own (the User page) names the
    // user by his display name.
    if (request.text.IsEmpty())
        if (kestraneCDatabase* d = db()) request.text = d->GetName(userID, nullptr, nullptr, nullptr, nullptr);
    HWND stats = CreateDialogParam(quillard::moduleHandle(), MAKEINTRESOURCE(kStatsTemplate), owner,
                                   &dlgbookpageOrderStats, reinterpret_cast<LPARAM>(&request));
    if (stats) ShowWindow(stats, SW_SHOW);
}

void bookpageOrder::WaterOrderUserStatsShowFrom(quillardbook* data, HWND owner, LONG userID) {
    if (auto* order = data ? dynamic_cast<bookpageOrder*>(data->m_pPageOrder) : nullptr)
        order->WaterOrderUserStatsShow(owner, userID);
}

INT_PTR CALLBACK bookpageOrder::dlgbookpageOrderStats(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            const auto* request = reinterpret_cast<const StatsRequest*>(lParam);
            if (!request) return TRUE;
            SetWindowText(dialog, "Stats for : " + request->text);
            SetFocus(GetDlgItem(dialog, IDOK));
            if (request->page) request->page->WaterOrderUserStatsShowItems(dialog, kStatsList, request->user);
            return FALSE;  // the focus is on OK
        }
        case WM_COMMAND:
            if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) return FALSE;
            PostMessage(dialog, WM_CLOSE, 0, 0);
            return TRUE;
        case WM_CLOSE:
            DestroyWindow(dialog);
            return TRUE;
        default:
            return FALSE;
    }
}

void bookpageOrder::WaterOrderUserStatsShowItems(HWND dialog, LONG listID, LONG userID) {
    quillard::UserStatsShowItems(db(), dialog, listID, userID, places());
}
