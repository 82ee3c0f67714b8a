// The Leases page's lease search and its lease list: one lease into the
// current record, the leases of the calendars' range, and the entries the
// Lease Agreement page adds or rewrites.
#include "brastow/pagecontrols.h"
#include "brastow/book.h"
#include "leasedetail.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/kestranewaterlease.h"
#include "bookpagelease.h"
#include "tamsett/tamsettbook.h"
#include "quillard/kestranelistusers.h"

using namespace leasepage;
using brastow::controls::listData;

namespace {

// A lease list entry: "start end  leasee(padded to 25) <- leasor".
CString entryText(const CTime& start, const CTime& end, CString leasee, const CString& leasor) {
    while (leasee.GetLength() < 25) leasee += " ";
    // A leasee of 10 characters gets 15 spaces, which lines up the arrows; a name longer than 25
    // is not cut and pushes its arrow to the right.
    return start.Format("%m-%d-%y") + " " + end.Format("%m-%d-%y") + "  " + leasee + " <- " + leasor;
}

}  // namespace

// E_FAIL is kept for a select that ran but gave no live row. LeaseSelShow removes the list entry
// on any non-zero result, so a missing database or a select that would not open must not return
// one.
LONG bookpageLease::LeaseFind(HWND, LONG waterleaseID) {
    WaitCursor wait;
    kestraneCDatabase* d = db();
    if (!d) return 0;
    kestraneWaterLease lease(d->m_pDatabase);
    if (!openSnapshot(lease, "select * from WaterLease where waterleaseID = " + numberText(waterleaseID))) return 0;
    if (!onLiveRow(lease)) return E_FAIL;

    // All of this is looked up before InitLease, so a lease that is gone leaves the current record
    // as this method found it.
    LONG holder = -1, category = -1;
    double shares = 0.0, acreFt = 0.0, allocation = 0.0;
    CString holderName, certificate, categoryName;
    const LONG holdingFound = d->GetWaterTypeUser(
        lease.watertypeuserID, &holder, nullptr, &shares, &acreFt, &allocation, &holderName,
        /*sourceType=*/nullptr, /*addr_ln_1=*/nullptr, /*cityStateZip=*/nullptr, /*watersourceID=*/nullptr,
        /*watertypeID=*/nullptr, &certificate, &categoryName, nullptr, &category);
    const CString leasee = d->GetName(lease.userID, nullptr, nullptr, nullptr, nullptr);

    InitLease();
    _bookpageLease& r = m_lease;
    r.waterleaseID = lease.waterleaseID;
    r.leasorWatertypeuserID = lease.watertypeuserID;
    // If the holding was not found, the leasor fields keep what InitLease gave them; only the
    // holding's id, set above from the lease row, is known.
    if (holdingFound == 0) {
        r.leasorUserID = holder;
        r.leasorName = holderName;
        r.leasorShares = shares;
        r.leasorShareAllocation = allocation;
        r.leasorAcreFt = acreFt;
        r.leasorCertificate = certificate;
        r.leasorCategoryName = categoryName;
        r.leasorCategoryID = category;
    }
    r.bValid = lease.bValid;
    r.leaseeUserID = lease.userID;
    r.leaseeName = leasee;
    r.leaseShares = lease.waterShares;
    r.leaseAcreFt = lease.waterAcreFt;
    // The allocation stored with the lease, which may differ from the holding's in
    // leasorShareAllocation.
    r.leaseShareAllocation = lease.shareAllocation;
    r.strt_dt = lease.strt_dt;
    r.end_dt = lease.end_dt;
    r.certificate = lease.certificate;
    r.watersourcetypeID = lease.watersourcetypeID;
    r.watersharecategoryID = lease.watersharecategoryID;
    // With FALSE the orders are summed as entered, while ordersConverted gets the same orders at
    // today's allocation.
    r.orders = WaterLeaseGetOrders("select * from WaterOrder where waterleaseID = " + numberText(lease.waterleaseID),
                                   FALSE, &r.ordersConverted);
    r.transfersConverted = 0.0;
    r.transfers = d->GetInventoryTransferTotalWLAsShareAllocation(lease.waterleaseID, lease.shareAllocation, 0,
                                                                  &r.transfersConverted);
    CTime first(-1), last(-1);
    // Dates of use are taken over only when the call reports some; otherwise the -1 placeholders
    // never reach the record.
    if (d->GetLeaseDateMaxMin(lease.waterleaseID, &first, &last)) {
        r.firstUse = first;
        r.lastUse = last;
    }
    // Comes last because it is handed the finished record; a field filled after it would be
    // missed.
    InitLeaseSetOriginal(&m_lease);
    return 0;
}

LONG bookpageLease::LeaseListShow(HWND window, UINT listID) {
    kestraneCDatabase* d = db();
    if (!d) return 0;
    WaitCursor wait;
    CTime start(0), end(0);
    book::bookSQLCalendarsGet(m_hCalStart, m_hCalEnd, &start, &end);
    // The join with users serves the sort by the leasee's name. It also means that a lease whose
    // userID has no users row is not listed. The aliases a and b are used again in the order by.
    const CString sql = "select * from WaterLease a, users b where  b.userID = a.userID and " +
                        d->GetDateSQLWHEREDateOverlapA(start, end) +
                        " order by " KESTRANE_NAME_ORDER("b.") ", a.strt_dt, a.end_dt";
    bookpageSetFont(GetDlgItem(window, static_cast<int>(listID)));
    d->bookpageShowWaterLeaseFindList(window, listID, sql, 1, nullptr, nullptr);
    const LRESULT count = SendDlgItemMessage(window, static_cast<int>(listID), LB_GETCOUNT, 0, 0);
    // LB_GETCOUNT gives -1 on error, so this covers a failing list box as well as an empty list.
    if (count <= 0) return E_FAIL;
    SetDlgItemText(window, kCount, numberText(static_cast<LONG>(count)));
    return 0;
}

LONG bookpageLease::LeaseSelShow(HWND window, UINT listID, int) {
    WaitCursor wait;
    const int list = static_cast<int>(listID);
    const LRESULT index = SendDlgItemMessage(window, list, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives -1 when nothing is selected.
    if (index < 0) return -1;
    const LRESULT data = listData(window, list, index);
    if (data == LB_ERR) return -1;
    // Each entry carries its lease's id as item data, which is how a selected line leads back to
    // its row.
    const LONG id = static_cast<LONG>(data);
    InitLease();
    if (LeaseFind(window, id) == 0) {
        // Set only after LeaseFind, because that calls InitLease again on the same record.
        m_lease.listIndex = static_cast<LONG>(index);
        LeaseShow(window, TRUE);
    } else {
        // The lease is gone.
        SendDlgItemMessage(window, list, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    }
    // The id comes back even when the lease was gone and its entry deleted, so it tells which
    // entry was selected, not that a lease was loaded.
    return id;
}

LONG bookpageLease::WaterLeaseAddList(HWND window, LONG waterleaseID) {
    kestraneCDatabase* d = db();
    if (!d) return -1;
    WaitCursor wait;
    // Success is judged by the count growing, so the call below has to add to the entries already
    // there and not replace them.
    const LRESULT before = SendDlgItemMessage(window, kList, LB_GETCOUNT, 0, 0);
    d->bookpageShowWaterLeaseFindList(window, kList,
                                      "select * from WaterLease where waterleaseID = " + numberText(waterleaseID), 0,
                                      nullptr, nullptr);
    const LRESULT after = SendDlgItemMessage(window, kList, LB_GETCOUNT, 0, 0);
    if (after <= before || after < 1) return -1;
    // Takes the new entry to be the last one: with 12 entries before and 13 after, index 12 is
    // selected. A list that sorted its entries would break this.
    const LRESULT index = after - 1;
    SendDlgItemMessage(window, kList, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    return static_cast<LONG>(index);
}

LONG bookpageLease::WaterLeaseUpdateList(HWND window, LONG index) {
    WaitCursor wait;
    const LRESULT count = SendDlgItemMessage(window, kList, LB_GETCOUNT, 0, 0);
    if (index < 0 || index >= count) return kMissing;
    // Fetched before the entry is deleted, since the item data goes with it.
    const LRESULT data = listData(window, kList, index);
    if (data == LB_ERR || data < 1) return kMissing;
    kestraneCDatabase* d = db();
    if (!d) return kMissing;
    const CString leasee = d->GetName(m_lease.leaseeUserID, nullptr, nullptr, nullptr, nullptr);
    const CString leasor = d->GetName(m_lease.leasorUserID, nullptr, nullptr, nullptr, nullptr);
    CTime start(0), end(0);
    // The dates shown come from the calendars, while the names come from the ids in the current
    // record.
    book::bookSQLCalendarsGet(m_hCalStart, m_hCalEnd, &start, &end);
    const CString text = entryText(start, end, leasee, leasor);
    // A list box has no message to change an entry's text, so the entry is deleted and inserted
    // again. LB_INSERTSTRING keeps the given position even in a sorted list, where LB_ADDSTRING
    // would not.
    SendDlgItemMessage(window, kList, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    const LRESULT at = SendDlgItemMessage(window, kList, LB_INSERTSTRING, static_cast<WPARAM>(index),
                                          reinterpret_cast<LPARAM>(text.GetString()));
    // Both LB_ERR and LB_ERRSPACE are negative. From here on kMissing means that the old entry has
    // already been removed.
    if (at < 0) return kMissing;
    // Without the id put back, LeaseSelShow could no longer find the lease behind this line.
    if (SendDlgItemMessage(window, kList, LB_SETITEMDATA, static_cast<WPARAM>(at), data) == LB_ERR) return kMissing;
    // Deleting the selected entry drops the selection, so it is set again.
    SendDlgItemMessage(window, kList, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    return 0;
}
