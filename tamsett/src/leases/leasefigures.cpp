// The Leases page's lease figures (a lease's inventory and allocation, order
// totals, a lease found by its values) and its water weeks, which are the
// book's water calendars.
#include <cstdlib>

#include "brastow/book.h"
#include "brastow/brastowapp.h"
#include "leasedetail.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/kestranelistwaterlease.h"
#include "quillard/kestranewaterlease.h"
#include "quillard/kestranewaterorder.h"
#include "quillard/tableswater.h"
#include "bookpagelease.h"
#include "tamsett/tamsettbook.h"

using namespace leasepage;

namespace {

// The first row of a lease that is still there, through `read`; false when none.
template <class Read>
bool readLease(CDatabase* database, LONG waterleaseID, Read read) {
    // The callback returns nothing and so cannot end the walk itself; `found` turns later rows
    // into no-ops, and the first row's values stand.
    bool found = false;
    const bool ran = eachRow<kestraneWaterLease>(
        database, "select * from WaterLease where waterleaseID = " + numberText(waterleaseID),
        [&](const kestraneWaterLease& lease) {
            if (found) return;
            found = true;
            read(lease);
        });
    // A walk that did not run to its end gives false even if `read` has already been called. The
    // two callers below ignore the result and return whatever `read` left in their local.
    return ran && found;
}

}  // namespace

double bookpageLease::WaterLeaseGetInventory(LONG waterleaseID) {
    WaitCursor wait;
    kestraneCDatabase* d = db();
    // Stays 0.0 without a database or a lease row, so a caller cannot tell those cases from a
    // lease that holds nothing.
    double acreFt = 0.0;
    if (d)
        readLease(d->m_pDatabase, waterleaseID, [&](const kestraneWaterLease& lease) { acreFt = lease.waterAcreFt; });
    return acreFt;
}

double bookpageLease::WaterLeaseGetShareAllocation(LONG waterleaseID) {
    WaitCursor wait;
    kestraneCDatabase* d = db();
    // This is the allocation stored in the lease's own row, not one looked up for today.
    double allocation = 0.0;
    if (d)
        readLease(d->m_pDatabase, waterleaseID,
                  [&](const kestraneWaterLease& lease) { allocation = lease.shareAllocation; });
    return allocation;
}

// Sums the orders that `sql` selects. `convert` decides whether the returned total is re-expressed
// at today's allocation, while `converted`, when given, receives the re-expressed sum either way.
// LeaseFind passes FALSE and a pointer to get both figures from one pass.
double bookpageLease::WaterLeaseGetOrders(const CString& sql, BOOL convert, double* converted) {
    double total = 0.0;
    // Cleared before the database check, so every return leaves the caller a defined value.
    if (converted) *converted = 0.0;
    kestraneCDatabase* d = db();
    if (!d) return 0.0;
    const bool whole = eachRow<kestraneWaterOrder>(d->m_pDatabase, sql, [&](const kestraneWaterOrder& order) {
        if (!(order.waterOrder > 0)) return;
        double amount = order.waterOrder;
        // The allocation lookups run once per order, so a plain total skips them.
        if (convert || converted) {
            // Today's allocation of what the order draws on.
            double today = 0.0;
            // The first id above 0 decides, in the order source type, inventory, lease. With none
            // of them set, `today` stays 0.0.
            if (order.watersourcetypeID > 0) {
                d->GetShareAllocation(order.watersourcetypeID, &today);
            } else if (order.inventoryID > 0) {
                // A separate local, copied only when the call returns 0, keeps a half-filled
                // result of a failed lookup out of `today`.
                double inventoryAllocation = 0.0;
                if (d->GetInventory(order.inventoryID, /*grpID=*/nullptr, /*watertypeuserID=*/nullptr,
                                    /*waterleaseID=*/nullptr, /*watersourcetypeID=*/nullptr, /*strt_dt=*/nullptr,
                                    /*end_dt=*/nullptr, &inventoryAllocation, /*Reason=*/nullptr, /*inventory=*/nullptr,
                                    /*waterShares=*/nullptr, /*bIncludeLeases=*/nullptr, /*userID=*/nullptr) == 0)
                    today = inventoryAllocation;
            } else if (order.waterleaseID > 0) {
                d->GetLeaseShareAllocation(order.waterleaseID, &today);
            }
            // The order's acre-feet become shares at the allocation stored with the order, and
            // those shares become acre-feet at today's. If 10 acre-feet were 5 shares when
            // ordered, the result is what 5 shares are worth today.
            const double reexpressed = tamsettbook::dbSharesToAcreFt(
                tamsettbook::dbAcreFtToShares(order.waterOrder, order.shareAllocation), today);
            if (convert) amount = reexpressed;
            if (converted) *converted += reexpressed;
        }
        if (amount > 0) total += amount;
    });
    if (!whole) {
        // Not run, or stopped by the run's Cancel: no part of a total.
        if (converted) *converted = 0.0;
        return 0.0;
    }
    return total;
}

// Returns -1 when no lease matches, the database is absent or the select fails. With several
// matches the id is that of the last row visited, and the select sets no order, so `count` above 1
// tells the caller that the id is not unique.
LONG bookpageLease::WaterLeaseGetID(LONG watertypeuserID, LONG userID, double shares, CTime start, CTime end,
                                    CTime updated, LONG* count) {
    WaitCursor wait;
    if (count) *count = 0;
    kestraneCDatabase* d = db();
    if (!d) return -1;
    // The start is sent without a time, which CDate reads as midnight: a start of 03/01 14:30 is
    // sought as 03/01 00:00. End and update time are matched to the second.
    const CString sql = "select * from WaterLease where watertypeuserID = " + numberText(watertypeuserID) +
                        " and userID = " + numberText(userID) + " and waterShares = " + figure(shares) +
                        " and strt_dt = CDate( '" + start.Format("%m/%d/%Y") + "' ) and end_dt = CDate( '" +
                        end.Format("%m/%d/%Y %H:%M:%S") + "' ) and updt_dt = CDate( '" +
                        updated.Format("%m/%d/%Y %H:%M:%S") + "' ) ";
    LONG id = -1, n = 0;
    if (!eachRow<kestraneListWaterLease>(d->m_pDatabase, sql, [&](const kestraneListWaterLease& lease) {
            ++n;
            id = lease.waterleaseID;
        }))
        return -1;
    if (count) *count = n;
    return id;
}

// ---- water weeks

// Reads "WaterWeekDay" and leaves the profile as it was.
LONG bookpageLease::WaterLeaseGetCurrentWaterWeek(CTime* start, CTime* end) {
    const long day = std::atol(BrastowApp.getProfileString("WaterWeekDay", "1"));
    // atol gives 0 for text that is no number, so both "abc" and "9" fall back to day 1. The
    // member is refreshed on each call, also through the two tests below.
    m_nWeekDay = day >= 1 && day <= 7 ? static_cast<int>(day) : 1;
    book::bookCalendarsGetWeekOf(m_nWeekDay, CTime::GetCurrentTime(), start, end);
    return 0;
}

BOOL bookpageLease::WaterLeaseIsInCurrentWaterWeek(CTime t) {
    CTime start, end;
    WaterLeaseGetCurrentWaterWeek(&start, &end);
    // Both ends of the week count as inside.
    return start <= t && t <= end ? TRUE : FALSE;
}

BOOL bookpageLease::WaterLeaseIsRangeInCurrentWaterWeek(CTime from, CTime to) {
    CTime start, end;
    WaterLeaseGetCurrentWaterWeek(&start, &end);
    // True when the range starts in the week, ends in it or covers it. For a week from the 3rd to
    // the 9th, 8-12 passes by the first test, 1-4 by the second, 1-12 by the third, and 10-12 by
    // none.
    return (from >= start && from <= end) || (to >= start && to <= end) || (from <= start && to >= end) ? TRUE : FALSE;
}

void bookpageLease::WaterLeaseCalSet() {
    // A checked freeze box keeps the calendars as the user set them. Without a dialog there is no
    // box to ask, and the calendars are snapped.
    if (m_hDlg && IsDlgButtonChecked(m_hDlg, kFreeze) == BST_CHECKED) return;
    book::bookCalendarsSnapToUoMWeek(m_hCalStart, m_hCalEnd, 1);
}

void bookpageLease::SyncCalendars(HWND changed) { book::bookCalendarsSyncCalendars(m_hCalStart, m_hCalEnd, changed); }

void bookpageLease::WaterLeaseSetShareAllocation(double allocation) {
    // Changes the record in memory only, and only when it holds a lease with an id; nothing is
    // written to the database here.
    if (m_lease.waterleaseID > 0) m_lease.leaseShareAllocation = allocation;
}

void bookpageLease::ReportWaterWeekSet() {
    // Must come before the calendars are read, so that the record takes the snapped dates and not
    // the ones picked before.
    WaterLeaseCalSet();
    CTime start = m_lease.strt_dt, end = m_lease.end_dt;
    book::bookSQLCalendarsGet(m_hCalStart, m_hCalEnd, &start, &end);
    m_lease.strt_dt = start;
    m_lease.end_dt = end;
}
