// The user statistics window of the Leases page (template 4015): who the
// user is, the water the user holds by source, the extra inventories, the
// leases received and given, and what the user can order from. Each request
// opens a window of its own.
#include <string>
#include <vector>

#include "leasedetail.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/kestraneinventory.h"
#include "quillard/kestranewatersource.h"
#include "quillard/kestranewatersourcetype.h"
#include "quillard/kestranewatertype.h"
#include "quillard/kestranewatertypeuser.h"
#include "tamsett/bookpagelease.h"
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
// Points at a local of statsShow, so it may be non-null only while that call is creating the
// window; statsShow clears it before the local goes out of scope.
StatsRequest* g_request = nullptr;

// The function-local static is built on the first call and then shared by reference, so the 360
// dashes are not rebuilt for each section.
const CString& separator() {
    static const CString line(std::string(360, '-'));
    return line;
}

// The text is taken by value, so the trimming touches only this copy. It keeps trailing blanks in
// a source or type name from widening the gaps in the heading line.
CString trimmedRight(CString text) {
    text.TrimRight();
    return text;
}

}  // namespace

void bookpageLease::WaterLeaseUserStatsShowLeasor(HWND window, LONG userID) { statsShow(window, userID, kLeasor); }

void bookpageLease::WaterLeaseUserStatsShowLeasee(HWND window, LONG userID) { statsShow(window, userID, kLeasee); }

// Ids below 1 are ignored without a message. The user's name is not looked up here: it is the text
// now standing in the given combo of the calling window, and it serves only as the new window's
// title.
void bookpageLease::statsShow(HWND window, LONG userID, int combo) {
    if (userID < 1) return;
    // The buffer starts as zeros and is one byte longer than the limit passed on, so it holds a
    // terminated string, if an empty one, even when the control yields no text.
    std::vector<char> name(255, '\0');
    GetDlgItemText(window, combo, name.data(), 254);
    StatsRequest request{this, userID, CString(name.data())};
    // CreateDialogParam sends WM_INITDIALOG before it returns, so the dialog procedure reads the
    // request while the local still lives. Setting the pointer after the call would leave the
    // window empty.
    g_request = &request;
    HWND stats = CreateDialogParam(tamsett::moduleHandle(), MAKEINTRESOURCE(kStatsTemplate), window,
                                   &dlgbookpageLeaseStats, 0);
    g_request = nullptr;
    // The window is modeless: this returns at once and the window lives on without the request,
    // which is why the list has to be filled completely during initialisation.
    if (stats) ShowWindow(stats, SW_SHOW);
}

INT_PTR CALLBACK bookpageLease::dlgbookpageLeaseStats(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            // Without a request there is no page to ask, so the window comes up with its template
            // title and an empty list.
            if (!g_request) return TRUE;
            SetWindowText(dialog, "Stats for : " + g_request->userName);
            SetFocus(GetDlgItem(dialog, 1));
            g_request->page->WaterLeaseUserStatsShowItems(dialog, kStatsList, g_request->userID);
            return TRUE;
        case WM_COMMAND:
            // 1 and 2 are the standard IDOK and IDCANCEL; both simply close the window.
            if (LOWORD(wParam) != 1 && LOWORD(wParam) != 2) return FALSE;
            // Posted rather than sent, so the window is destroyed only after the handling of this
            // command has returned.
            PostMessage(dialog, WM_CLOSE, 0, 0);
            return TRUE;
        // A modeless dialog has to be ended with DestroyWindow; EndDialog is for modal ones.
        case WM_CLOSE: DestroyWindow(dialog); return TRUE;
        case WM_DESTROY: return TRUE;
        default: return FALSE;
    }
}

// Writes the report from top to bottom, one list row per line, so the order of the blocks is the
// order on screen. Later blocks depend on earlier ones: the holding ids gathered first select the
// leases given, and the sums of three blocks make the closing total. Without a database the list
// stays untouched.
void bookpageLease::WaterLeaseUserStatsShowItems(HWND window, LONG listID, LONG userID) {
    kestraneCDatabase* d = db();
    if (!d) return;
    WaitCursor wait;
    const int list = static_cast<int>(listID);
    const auto add = [&](const CString& line) {
        SendDlgItemMessage(window, list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.GetString()));
    };
    const CString blank;

    // Who the user is.
    CString address, city, state, zip, area, phone, ext, areaAlt, phoneAlt, extAlt;
    // An empty name drops the whole address and phone block, but the inventory and lease sections
    // below are still written.
    const CString name = d->GetName(userID, &address, &city, &state, 0, &zip, &area, &phone, &ext, &areaAlt,
                                    &phoneAlt, &extAlt, nullptr, nullptr);
    if (!name.IsEmpty()) {
        add(blank);
        add("System User ID : " + number(userID));
        add(blank);
        add(name);
        if (!address.IsEmpty()) add(address);
        CString place = city;
        if (!state.IsEmpty()) place += ", " + state;
        if (!zip.IsEmpty()) place += " " + zip;
        if (!place.IsEmpty()) add(place);
        add(blank);
        // Each part is added only if present. Area 559, number 555-0100 and extension 12 give
        // "Phone : ( 559 ) 555-0100 x12"; with all three empty the bare label remains.
        const auto phoneLine = [](const char* label, const CString& a, const CString& n, const CString& x) {
            CString line = label;
            if (!a.IsEmpty()) line += "( " + a + " )";
            if (!n.IsEmpty()) line += " " + n;
            if (!x.IsEmpty()) line += " x" + x;
            return line;
        };
        add(phoneLine("Phone : ", area, phone, ext));
        add(phoneLine("Phone Alternate : ", areaAlt, phoneAlt, extAlt));
        add(blank);
    }

    // The holdings, in the order they were last written.
    double shares = 0.0, current = 0.0;
    // Kept beyond the loop, because the query for leases given needs the ids of these holdings.
    std::vector<LONG> holdings;
    // The heading is written with the first row, so a user without holdings gets no heading,
    // though the two totals below still appear.
    bool headed = false;
    eachRow<kestraneWaterTypeUser>(
        d->m_pDatabase, "select * from WaterTypeUser where userID = " + number(userID) + " order by updt_dt",
        [&](const kestraneWaterTypeUser& holding) {
            holdings.push_back(holding.watertypeuserID);
            if (!headed) {
                add(separator());
                add("Source Inventory(s)");
                add(blank);
                headed = true;
            }
            LONG sourceID = -1, typeID = -1;
            d->GetWaterSourceType(holding.watersourcetypeID, &sourceID, &typeID);
            const CString source = trimmedRight(d->GetWaterSource(sourceID));
            const CString type = trimmedRight(d->GetWaterType(typeID));
            CString abbreviation;
            const CString category = d->GetWaterShareCategoryName(holding.watersharecategoryID, &abbreviation);
            // Starts at zero, so if the lookup leaves it alone the line at 100% shows zero and not
            // a stray value.
            double allocation = 0.0;
            d->GetShareAllocation(holding.watersourcetypeID, &allocation);
            CString head = holding.updt_dt.Format("%m/%d/%y") + "  " + source + "  " + type;
            if (!category.IsEmpty()) {
                head += " " + category;
                if (!abbreviation.IsEmpty()) head += " ( " + abbreviation + " )";
            }
            add(head);
            add("          Category : " + category);
            add("          Share Allocation : " + figure(allocation));
            add("          Shares : " + figure(holding.waterShares));
            // Worked out from the shares: 10 shares at an allocation of 2.5 give 25. The current
            // inventory on the next line is the stored figure and may differ from it.
            add("          Inventory @100%    : " + figure(holding.waterShares * allocation));
            add("          Current Inventory : " + figure(holding.waterAcreFt));
            add(blank);
            // The sums take the raw values, not the formatted figures, so rounding for display
            // does not build up in the totals.
            shares += holding.waterShares;
            current += holding.waterAcreFt;
        });
    add(blank);
    add(separator());
    add("Total Shares :" + figure(shares));
    add("Total Current Inventory :" + figure(current));

    // Extra inventories of the user's holdings and of the leases the user receives.
    add(blank);
    add(separator());
    add("Extra-Inventory(s) :");
    add(blank);
    double extraShares = 0.0, extra = 0.0;
    // Both conditions stand in one query so that a row that meets both, by its holding and by its
    // lease, is listed and summed once. Two separate queries would count it twice.
    eachRow<kestraneInventory>(
        d->m_pDatabase,
        "select * from Inventory where watertypeuserID in ( select watertypeuserID from WaterTypeUser where userID = " +
            number(userID) + " ) or waterleaseID in ( select waterleaseID from WaterLease where userID = " +
            number(userID) + " ) order by inventoryID",
        [&](const kestraneInventory& row) {
            CString block = d->InventoryNameBuildRpt(row.inventoryID);
            block.Replace("\r\n", "\n");
            // A list row holds one line, so the block is cut at its line feeds: "a\nb" gives the
            // rows "a" and "b". An empty line in the middle is kept, a line feed at the very end
            // adds no row, and an empty block adds nothing.
            int from = 0;
            while (from < block.GetLength()) {
                int to = block.Find('\n', from);
                if (to < 0) to = block.GetLength();
                add(block.Mid(from, to - from));
                from = to + 1;
            }
            extraShares += row.waterShares;
            extra += row.inventory;
        });
    add(" ");
    add(separator());
    add("Total Extra-Inventory Shares :" + figure(extraShares));
    add("Total Current Extra-Inventory :" + figure(extra));

    // Leases received.
    add(blank);
    add(separator());
    add("Water Leasee :");
    add(blank);
    double leasedShares = 0.0, leased = 0.0;
    // This call writes the lease rows into the list itself and hands back the two sums. The
    // inventory sum also goes into the closing total, whether or not the subtotal lines are shown.
    d->bookpageShowWaterLeasedFind(window, static_cast<UINT>(list), "select * from WaterLease where userID = " +
                                   number(userID), 0, 1, &leasedShares, &leased);
    if (leasedShares > 0) {
        add(separator());
        add("Total Valid Leased Shares :" + figure(leasedShares));
        add("Total Valid Leased Current Inventory :" + figure(leased));
    }

    // Leases given from the user's holdings.
    if (!holdings.empty()) {
        // Built only when there are holdings, since an empty "in ( )" is not valid SQL. Holdings 7
        // and 12 give " in ( 7,12 )".
        CString in = " in ( ";
        for (size_t i = 0; i < holdings.size(); ++i) in += (i ? "," : "") + number(holdings[i]);
        in += " )";
        add(blank);
        add(separator());
        add("Water Leasor :");
        add(blank);
        double givenShares = 0.0, given = 0.0;
        d->bookpageShowWaterLeaseFind(window, static_cast<UINT>(list),
                                      "select * from WaterLease where watertypeuserID " + in, 0, 1, &givenShares,
                                      &given, 0);
        if (givenShares > 0) {
            add(separator());
            add("Total Valid Leased Shares :" + figure(givenShares));
            add("Total Valid Leased Current Inventory :" + figure(given));
        }
    }

    add(blank);
    add(separator());
    // Holdings, extra inventories and leases received are added: 10, 2 and 3 give 15. The sum of
    // the leases given is shown above but takes no part here.
    add("Total Available Inventory for Ordering : " + figure(current + extra + leased));
    add(blank);
}
