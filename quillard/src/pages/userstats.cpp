// The statistics lines of one user, shared by the order and lease statistics
// windows: who the user is, the own holdings, the extra inventories, the
// leases taken in and given out, and the total left for ordering.
#include <string>

#include "brastow/booknumber.h"
#include "platform/recordset.h"
#include "platform/winapi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/kestranewatertypeuser.h"
#include "quillard/userstats.h"

namespace {

// 360 dashes, used as one row above headings and totals.
const CString kSeparator(std::string(360, '-'));

// The report relies on rows staying in the order they are added, so the list box must not have the
// LBS_SORT style.
void add(HWND dialog, LONG list, const CString& line) {
    SendDlgItemMessage(dialog, static_cast<int>(list), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.GetString()));
}

// The text is taken by value because TrimRight edits in place; the caller's string stays as it is.
CString trimmedRight(CString text) { return text.TrimRight(); }

using brastow::numberText;

// "( area )", " phone", " xext", each part only when it is there.
CString phoneText(const CString& area, const CString& phone, const CString& ext) {
    // "555", "0100" and "7" give "( 555 ) 0100 x7"; with all three empty the text is empty and
    // only the label shows.
    CString text;
    if (!area.IsEmpty()) text += "( " + area + " )";
    if (!phone.IsEmpty()) text += " " + phone;
    if (!ext.IsEmpty()) text += " x" + ext;
    return text;
}

}  // namespace

namespace quillard {

// Writes the report from top to bottom into one list box. The database helpers called below append
// their own rows to the same list, so the order of the calls is the order of the rows. Without a
// database nothing is written.
void UserStatsShowItems(kestraneCDatabase* d, HWND dialog, LONG listID, LONG userID, int places) {
    if (!d) return;
    auto figure = [places](double value) {
        CString text;
        double v = value;
        // The formatter takes a pointer, hence the local copy; leading blanks are trimmed so that
        // the figure follows its label directly.
        bookNumber::FormatDecimalPlace(&text, 10, 0, places, 10, &v);
        text.TrimLeft();
        return text;
    };
    auto line = [&](const CString& text) { add(dialog, listID, text); };
    // An empty line, the separator, the title, an empty line.
    auto section = [&](const char* title) {
        line("");
        line(kSeparator);
        line(title);
        line("");
    };

    // Who the user is; his id and password are not read.
    CString address, city, state, zip, area, phone, ext, areaAlt, phoneAlt, extAlt;
    const CString name = d->GetName(userID, &address, &city, &state, 0, &zip, &area, &phone, &ext, &areaAlt, &phoneAlt,
                                    &extAlt, nullptr, nullptr);
    // Without a name this block is left out, but the inventory sections below are still written.
    if (!name.IsEmpty()) {
        line("");
        line("System User ID : " + numberText(userID));
        line("");
        line(name);
        if (!address.IsEmpty()) line(address);
        // "Springfield", "IL" and "62701" become "Springfield, IL 62701".
        CString place = city;
        if (!state.IsEmpty()) place += ", " + state;
        if (!zip.IsEmpty()) place += " " + zip;
        if (!place.IsEmpty()) line(place);
        line("");
        line("Phone : " + phoneText(area, phone, ext));
        line("Phone Alternate : " + phoneText(areaAlt, phoneAlt, extAlt));
        line("");
    }

    // Own holdings.
    double shares = 0.0, current = 0.0;
    // The ids of the holdings, joined by commas; they later select the leases given out.
    CString holdings;
    bool heading = false;
    // When reading fails part way, the rows, sums and ids gathered so far are kept and the report
    // goes on below.
    try {
        kestraneWaterTypeUser set(d->m_pDatabase);
        if (set.Open(CRecordset::snapshot,
                     "select * from WaterTypeUser where userID = " + numberText(userID) + " order by updt_dt",
                     CRecordset::skipDeletedRecords)) {
            // An empty set ends the loop before any MoveNext, and a skipped row still moves on
            // through the loop header.
            for (; set.GetRecordCount() > 0 && !set.IsEOF(); set.MoveNext()) {
                if (set.IsDeleted()) continue;
                // The heading waits for the first live row, so a user without holdings gets none.
                if (!heading) {
                    line(kSeparator);
                    line("Source Inventory(s)");
                    line("");
                    heading = true;
                }
                CString abbreviation;
                const CString category = d->GetWaterShareCategoryName(set.watersharecategoryID, &abbreviation);
                if (!holdings.IsEmpty()) holdings += ",";
                // Collected before the source and type are checked: a holding skipped below is
                // neither shown nor summed, yet its leases are still looked up.
                holdings += numberText(set.watertypeuserID);
                LONG sourceID = -1, typeID = -1;
                d->GetWaterSourceType(set.watersourcetypeID, &sourceID, &typeID);
                // Both ids start at -1, so a lookup that fills in nothing also ends here.
                if (set.watersourcetypeID <= 0 || sourceID <= 0 || typeID <= 0) continue;
                CString text = set.updt_dt.Format("%m/%d/%y") + "  " + trimmedRight(d->GetWaterSource(sourceID)) +
                               "  " + trimmedRight(d->GetWaterType(typeID));
                if (!category.IsEmpty()) {
                    text += " " + category;
                    if (!abbreviation.IsEmpty()) text += " ( " + abbreviation + " )";
                }
                double allocation = 0.0;
                d->GetShareAllocation(set.watersourcetypeID, &allocation);
                line(text);
                line("          Category : " + category);
                line("          Share Allocation : " + figure(allocation));
                line("          Shares : " + figure(set.waterShares));
                // 10 shares at an allocation of 2.5 show 25 here. The current inventory is the
                // stored figure, and that one alone goes into the totals.
                line("          Inventory @100%    : " + figure(set.waterShares * allocation));
                line("          Current Inventory : " + figure(set.waterAcreFt));
                line("");
                shares += set.waterShares;
                current += set.waterAcreFt;
            }
            set.Close();
        }
    } catch (const CException&) {
        // A holdings set that cannot be read leaves the section out.
    }
    // "12,15" becomes " in ( 12,15 )", which completes the where clause of the lease query. An
    // empty list stays empty, since "in ( )" would not be valid SQL.
    if (!holdings.IsEmpty()) holdings = " in ( " + holdings + " )";
    line("");
    line(kSeparator);
    line("Total Shares :" + figure(shares));
    line("Total Current Inventory :" + figure(current));
    // Starts with the own holdings; the extra inventories and the leases taken in are added as
    // their sections are done.
    double available = current;

    // Extra inventories.
    double extraShares = 0.0, extra = 0.0;
    section("Extra-Inventory(s) :");
    d->bookpageShowInventoryRpt(dialog, static_cast<UINT>(listID), userID, &extraShares, &extra, nullptr);
    line(" ");
    line(kSeparator);
    line("Total Extra-Inventory Shares :" + figure(extraShares));
    line("Total Current Extra-Inventory :" + figure(extra));
    available += extra;

    // Leases taken in count for ordering; leases given out are only shown.
    auto leaseTotals = [&](double leasedShares, double leased) {
        // No shares, no totals: the section then ends after whatever rows the query put there.
        if (leasedShares <= 0.0) return;
        line(kSeparator);
        line("Total Valid Leased Shares :" + figure(leasedShares));
        line("Total Valid Leased Current Inventory :" + figure(leased));
    };
    double leasedShares = 0.0, leased = 0.0;
    section("Water Leasee :");
    d->bookpageShowWaterLeasedFind(dialog, static_cast<UINT>(listID),
                                   "select * from WaterLease where userID = " + numberText(userID), 0, 1, &leasedShares,
                                   &leased);
    leaseTotals(leasedShares, leased);
    available += leased;
    // Only someone with holdings can have leased them out; without ids there is also no list to
    // query with.
    if (!holdings.IsEmpty()) {
        double outShares = 0.0, out = 0.0;
        section("Water Leasor :");
        d->bookpageShowWaterLeaseFind(dialog, static_cast<UINT>(listID),
                                      "select * from WaterLease where watertypeuserID " + holdings, 0, 1, &outShares,
                                      &out, 1);
        leaseTotals(outShares, out);
    }
    line("");
    line(kSeparator);
    // Own 12, extra 3 and leased in 5 give 20; what is leased out is not subtracted here.
    line("Total Available Inventory for Ordering : " + figure(available));
    line("");
}

}  // namespace quillard
