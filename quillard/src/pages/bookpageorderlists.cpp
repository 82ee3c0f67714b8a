// The "Order" page's lists: the order list 1081 as filled and kept up to
// date, an order loaded from it, and the statement of the UoM Order List.
#include <cstdlib>
#include <string>

#include "bookpageorder.h"
#include "brastow/pagecontrols.h"
#include "brastow/book.h"
#include "orderlist.h"
#include "platform/memory.h"
#include "quillard/inventorylistitem.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/orderlistitem.h"
#include "quillard/orderlistsql.h"
#include "quillard/quillardbook.h"
#include "quillard/rounding.h"

using namespace orderpage;
using brastow::controls::listData;
using brastow::controls::selectByData;

namespace {

// CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the message a user's choice would cause is
// sent by hand. SendMessage returns after the dialog's handler has run, so whatever the caller
// writes next overrides what the handler put in the fields.
void selectionChanged(HWND dialog, int combo) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, combo)));
}

}  // namespace

// Builds the query clause by clause from the page's filters, lets bookpageShowOrderFind fill the
// list box with it, and shows and returns the total that call gives. With bit 0 of m_uState set or
// no database it returns 0.0 and leaves the list untouched.
double bookpageOrder::WaterOrderShowOrderList(HWND dialog, LONG userID, int userFilter, int dateFilter, int gatesOnly,
                                              int metersOnly, int showEndDate) {
    kestraneCDatabase* d = db();
    if ((m_uState & 1u) || !d) return 0.0;
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // The entries' item data are pointers to allocated _OrderListItem records, and LB_RESETCONTENT
    // drops the pointers without freeing them. They have to be freed while the entries still
    // exist.
    d->bookpageShowOrderFindItemDataFree(dialog, kList);
    SendDlgItemMessage(dialog, kList, LB_RESETCONTENT, 0, 0);
    CString sql = quillard::kOrderListSelect;
    // The extra tables follow the select's own table list directly, so they must come before the
    // first condition. Meters only needs waterGate as well, because its rows are also sorted by
    // gate name.
    if (gatesOnly || metersOnly) sql += ", waterGate d ";
    if (metersOnly) sql += ", waterMeterOrder e ";
    bool first = true;
    // The first condition opens with "where ", later ones with "and ". Each text ends in a blank
    // so that the next piece does not run into it. Meters only without dates gives "where
    // d.watergateID = a.watergateID and e.waterorderID = a.waterorderID ORDER BY d.name, ...".
    auto condition = [&](const CString& text) {
        sql += first ? "where " : "and ";
        sql += text;
        first = false;
    };
    if (gatesOnly || metersOnly) condition("d.watergateID = a.watergateID ");
    if (metersOnly) condition("e.waterorderID = a.waterorderID ");
    // A meter or user filter puts the page in meter mode and their absence takes it out.
    // m_bMeterMode is tested first, so the controls are rebuilt just when the mode really changes.
    if (metersOnly || userFilter) {
        if (!m_bMeterMode) bookpageInitMeter(dialog);
    } else if (m_bMeterMode) {
        bookpageDeInitMeter(dialog);
    }
    CTime start, end;
    calendarsGet(&start, &end);
    if (dateFilter) condition(d->GetDateSQLWHEREDateOverlapA(start, end) + " ");
    if (!metersOnly && !userFilter)
        condition("not exists ( select f.waterorderID from WaterMeterOrder f where f.waterorderID = a.waterorderID ) ");
    // One holder's orders are found by the database, not line by line.
    if (userFilter && userID >= 1) condition(quillard::ordersOfUser(userID) + " ");
    // The alias d exists only when waterGate was joined above, so the gate name may lead the sort
    // only in that case. The order ID comes last to give rows with equal dates a fixed order.
    sql += (gatesOnly || metersOnly) ? "ORDER BY d.name, a.strt_dt, a.end_dt, a.updt_dt, a.waterorderID"
                                     : "ORDER BY a.strt_dt, a.end_dt, a.updt_dt, a.waterorderID";
    const double total = d->bookpageShowOrderFind(dialog, kList, sql, 1, showEndDate, start, end, userFilter,
                                                  dateFilter, userID, gatesOnly, metersOnly);
    SetDlgItemText(dialog, kRangeTotal, figure(total, true));
    SetDlgItemText(dialog, kCount, number(static_cast<LONG>(SendDlgItemMessage(dialog, kList, LB_GETCOUNT, 0, 0))));
    listFilled(dialog);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return total;
}

// Reads the order, finds its user, allocation and remaining volume through its holding, lease or
// inventory, then fills the page to match. The output pointers may be null. It returns the share
// allocation found, 0.0 when the order can't be read, and a large negative value for a missing
// item or negative ID.
double bookpageOrder::WaterOrderShowOrderSel(HWND dialog, _OrderListItem* item, LONG* userID, LONG* orderID,
                                             LONG* holdingID, LONG* sourceTypeID, LONG* leaseID, LONG* categoryID,
                                             LONG* inventoryID, double* remaining, double* orderTotal) {
    if (!item || item->waterorderID < 0) return -2147418113.0;
    kestraneCDatabase* d = db();
    if (!d) return 0.0;
    LONG holding = -1, sourceType = -1, gate = -1, lease = -1, category = -1, inventory = -1, user = -1;
    double amount = 0.0, orderAllocation = 0.0, left = 0.0, allocation = 0.0;
    CTime start, end;
    if (d->OrderGet(item->waterorderID, &holding, &sourceType, &amount, &start, &end, &orderAllocation, &gate, &lease,
                    &category, &inventory) != 0) {
        // A failed read zeroes the two volumes and leaves the caller's ID variables as they were,
        // so those must not be taken as results after a 0.0 return.
        if (remaining) *remaining = 0.0;
        if (orderTotal) *orderTotal = 0.0;
        return 0.0;
    }
    CString categoryName;
    // The source is looked for in a fixed order: holding, then lease, then inventory. The first
    // positive ID decides which call supplies user, remaining volume and allocation.
    if (holding >= 1) {
        d->GetWaterTypeUser(holding, &user, &sourceType, nullptr, &left, nullptr, nullptr, &categoryName, nullptr,
                            &category);
        d->GetShareAllocation(sourceType, &allocation);
    } else if (lease >= 1) {
        LONG leased = -1;
        if (d->WaterLeaseGetLease(lease, &leased, &user, nullptr, nullptr, nullptr, &left, &allocation, nullptr,
                                  nullptr, nullptr, nullptr) == 0 &&
            leased >= 1) {
            // The lease has already supplied the user and the remaining volume. Null is passed for
            // both here, so that those of the underlying holding don't replace them; this call
            // adds just the source type.
            d->GetWaterTypeUser(leased, nullptr, &sourceType, /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr,
                                /*shareAllocation=*/nullptr, /*certificate=*/nullptr, /*categoryName=*/nullptr,
                                /*categoryAbbreviation=*/nullptr,
                                /*watersharecategoryID=*/nullptr);
            d->GetShareAllocation(sourceType, &allocation);
            // From here on a leased order has both a holding and a lease ID. That is why the
            // choice of combo box further down must rule out a lease before it goes by the
            // holding.
            holding = leased;
            if (category >= 1) categoryName = d->GetWaterShareCategoryName(category, nullptr);
        }
    } else if (inventory >= 1) {
        d->GetInventoryActualDeliver(inventory, nullptr, nullptr, nullptr, &sourceType, &category, nullptr, nullptr,
                                     &allocation, nullptr, &left, nullptr, nullptr, &user);
    }
    if (userID) *userID = user;
    if (orderID) *orderID = item->waterorderID;
    if (holdingID) *holdingID = holding;
    if (sourceTypeID) *sourceTypeID = sourceType;
    if (leaseID) *leaseID = lease;
    if (categoryID) *categoryID = category;
    if (inventoryID) *inventoryID = inventory;
    // Counts calendar days with both ends included. From 3 May 00:00:00 to 5 May 23:59:59 are two
    // whole days and a rest, and adding 1 gives 3; an order for a single day gives 0 + 1 = 1, so
    // the division for the daily figure has a divisor.
    const LONG days = static_cast<LONG>((CTime(end.GetYear(), end.GetMonth(), end.GetDay(), 23, 59, 59) -
                                         CTime(start.GetYear(), start.GetMonth(), start.GetDay(), 0, 0, 0))
                                            .GetDays()) +
                      1;

    // The order's user, then its source in its combo box.
    if (user >= 1) {
        WaterOrderInit(dialog, user, 0);
        if (!m_bMeterMode) {
            // The user box may not hold this user yet. The name up to its comma is then typed in,
            // so "Last, First" becomes "Last", CBN_DROPDOWN is sent as if the list had been
            // opened, and the search is made again.
            const LONG index = d->bookpageFindItemDataCombo(GetDlgItem(dialog, kUser), user);
            if (index < 0) {
                const CString name = d->GetName(user, nullptr, nullptr, nullptr, nullptr);
                const int comma = name.Find(',');
                SetDlgItemText(dialog, kUser, comma >= 0 ? name.Left(comma) : name);
                SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kUser, CBN_DROPDOWN),
                            reinterpret_cast<LPARAM>(GetDlgItem(dialog, kUser)));
            }
            const LONG again = d->bookpageFindItemDataCombo(GetDlgItem(dialog, kUser), user);
            if (again >= 0) SendDlgItemMessage(dialog, kUser, CB_SETCURSEL, static_cast<WPARAM>(again), 0);
        } else {
            SetDlgItemText(dialog, kUser, d->GetName(user, nullptr, nullptr, nullptr, nullptr));
        }
    }
    bool shown = false;
    if (lease < 1 && inventory < 1 && holding >= 1) {
        shown = selectByData(dialog, kHolding, holding);
        if (shown) selectionChanged(dialog, kHolding);
    } else if (lease >= 1) {
        shown = selectByData(dialog, kLease, lease);
        // A lease missing from the box is fetched by its own ID and looked for once more. If it is
        // still not there, shown stays false and no selection message is sent.
        if (!shown) {
            d->bookpageShowWaterLease(dialog, kLease, CString(kLeaseSelect) + "where waterleaseID = " + number(lease),
                                      0, 0);
            shown = selectByData(dialog, kLease, lease);
        }
        if (shown) selectionChanged(dialog, kLease);
    } else if (inventory >= 1) {
        LONG index = d->bookpageFindItemDataComboInventory(GetDlgItem(dialog, kInventory), inventory);
        if (index < 0) {
            CString one =
                "select grpID, inventoryID, watertypeuserID, waterleaseID, strt_dt, end_dt, Reason, "
                "shareAllocation, inventory, bIncludeLeases from Inventory where inventoryID = " +
                number(inventory);
            // The last argument replaces the usual query with one for this single inventory, so
            // that an order can be shown even if its inventory isn't among those the box lists.
            d->bookpageShowOrderInventory(dialog, kInventory, user, CTime(), CTime(), 0, &one);
            index = d->bookpageFindItemDataComboInventory(GetDlgItem(dialog, kInventory), inventory);
        }
        if (index >= 0) {
            SendDlgItemMessage(dialog, kInventory, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            selectionChanged(dialog, kInventory);
            shown = true;
        }
    }
    if (shown) {
        // The remaining volume is counted at today's allocation but the order was made at its own,
        // so it is converted through shares: 20 left at 2.0 is 10 shares, and at 1.5 that makes
        // 15. A negative rest counts as zero, and the test for a positive allocation keeps the
        // division valid.
        if (allocation != orderAllocation && allocation > 0.0) {
            left = round((left < 0.0 ? 0.0 : left) / allocation * orderAllocation);
        }
        SetDlgItemText(dialog, kLeft, figure(left, true));
    } else if (lease < 1) {
        // An order whose holding or inventory can't be selected, or that has no source, still gets
        // a visible entry in the holding box. A lease that wasn't found is left out of this.
        const LRESULT index =
            SendDlgItemMessage(dialog, kHolding, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("<<No Shares>>"));
        SendDlgItemMessage(dialog, kHolding, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    // Dates and daily figure are written after the selection messages above have been handled, so
    // the order's own values stand last. An amount of 30 over 3 days shows as 10.
    book::bookSQLCalendarsSet(m_hCalStart, m_hCalEnd, start, end);
    SetDlgItemText(dialog, kPerDay, figure(round(amount) / days));
    if (gate >= 1) selectByData(dialog, kGate, gate);
    SetDlgItemText(dialog, kCategory, categoryName);
    if (remaining) *remaining = left;
    if (orderTotal) *orderTotal = round(amount);
    return allocation;
}

// Brings one order's entry in line with the database after it was added, changed or deleted,
// without refilling the list. An added or changed order must already be stored, because its
// amount, dates and source are read back from its row.
LONG bookpageOrder::WaterOrderUpdateList(HWND page, LONG, LONG userID, LONG sourceTypeID, LONG leaseID, LONG categoryID,
                                         LONG inventoryID, int isNew, int isDelete, LONG orderID) {
    kestraneCDatabase* d = db();
    if (!d) return E_UNEXPECTED;
    LRESULT selected = -1;
    LRESULT itemData = -1;
    if (!isNew || isDelete) {
        // The current selection is the fallback; the loop below replaces it with the entry that
        // carries orderID, if there is one.
        selected = SendDlgItemMessage(page, kList, LB_GETCURSEL, 0, 0);
        // The entry of the order itself, wherever it stands in the list.
        const LRESULT count = SendDlgItemMessage(page, kList, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            const LRESULT data = listData(page, kList, i);
            // LB_GETITEMDATA gives -1 on error and 0 for an entry without a record, so both are
            // ruled out before the value is used as a pointer.
            if (data != 0 && data != -1 && reinterpret_cast<const _OrderListItem*>(data)->waterorderID == orderID) {
                selected = i;
                break;
            }
        }
        if (selected >= 0) itemData = listData(page, kList, selected);
    }
    const double amount =
        round(d->GetTableDouble("select waterOrder from WaterOrder where waterorderID = " + number(orderID)));
    CTime start, end;
    calendarsGet(&start, &end);
    const int byGates = checked(page, kGatesOnly), byMeters = checked(page, kMetersOnly);
    // MfcControlSQLBuildSQL limits its statement to this user, so it is kept beyond this call. -1
    // stands for no limit.
    m_lListedUser = checked(page, kAllUser) ? userID : -1;
    CString gateName;
    if (const LONG gate = brastow::controls::chosenId(page, kGate); gate >= 0) gateName = d->GetGateName(gate);
    CString reason;
    LONG inventoryLease = -1;
    // The value returned at the end is the outcome of this inventory lookup, not of the list
    // change. An order without an inventory gives E_UNEXPECTED.
    LONG result = inventoryID >= 1
                      ? d->OrderInventoryFacts(inventoryID, nullptr, nullptr, &inventoryLease, &reason, nullptr)
                      : E_UNEXPECTED;
    // The line as the order stands now, from its own row.
    LONG type = sourceTypeID, category = categoryID, lease = leaseID, inventory = inventoryID, holding = -1,
         user = userID;
    // The caller's values and the calendar dates serve as defaults. OrderGet replaces them with
    // the stored ones, except for a deleted order, whose row is not read.
    CTime orderStart = start, orderEnd = end;
    if (!isDelete && d->OrderGet(orderID, &holding, &type, nullptr, &orderStart, &orderEnd, nullptr, nullptr, &lease,
                                 &category, &inventory) == 0) {
        orderStart = CTime(orderStart.GetYear(), orderStart.GetMonth(), orderStart.GetDay(), 0, 0, 0);
        orderEnd = CTime(orderEnd.GetYear(), orderEnd.GetMonth(), orderEnd.GetDay(), 0, 0, 0);
    }
    const CString line = d->bookpageShowOrderFormat(orderStart, orderEnd, 0, byGates, byMeters, gateName, amount, type,
                                                    category, inventory, reason, lease, inventoryLease, user, 1);
    if (isNew && !isDelete) {
        if (!line.IsEmpty()) {
            const LRESULT index =
                SendDlgItemMessage(page, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.GetString()));
            if (index >= 0) {
                // The record is a local, so the entry can't keep its address. The data attached
                // here is later released with CoTaskMemFree, and its allocation has to match that.
                _OrderListItem item{orderID};
                d->bookpageShowOrderFindItemDataAlloc(page, kList, static_cast<LONG>(index), &item);
                SendDlgItemMessage(page, kList, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
            }
        }
    } else if (!isDelete && selected >= 0) {
        if (!line.IsEmpty() && itemData != -1 && itemData != 0) {
            // A list box can't change an entry's text in place, so the entry is removed and added
            // again, perhaps at another position. Its record moves over to the new entry; if
            // adding fails, no entry holds the record any more and it is freed.
            SendDlgItemMessage(page, kList, LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
            const LRESULT index =
                SendDlgItemMessage(page, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.GetString()));
            if (index >= 0) {
                SendDlgItemMessage(page, kList, LB_SETITEMDATA, static_cast<WPARAM>(index), itemData);
                SendDlgItemMessage(page, kList, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
            } else {
                CoTaskMemFree(reinterpret_cast<void*>(itemData));
            }
        }
    } else if (isDelete && selected >= 0) {
        if (itemData != -1 && itemData != 0) {
            CoTaskMemFree(reinterpret_cast<void*>(itemData));
            // The pointer is cleared between freeing and removal, so the entry never holds the
            // address of freed memory while the list box works on it.
            SendDlgItemMessage(page, kList, LB_SETITEMDATA, static_cast<WPARAM>(selected), 0);
        }
        SendDlgItemMessage(page, kList, LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
    }
    SetDlgItemText(page, kCount, number(static_cast<LONG>(SendDlgItemMessage(page, kList, LB_GETCOUNT, 0, 0))));
    // This sum has the date range as its sole condition, so the user, gate and meter boxes don't
    // affect it.
    const double total = d->GetTableDouble("select sum( a.waterOrder ) from WaterOrder a where " +
                                           d->GetDateSQLWHEREDateOverlapA(start, end));
    SetDlgItemText(page, kRangeTotal, figure(total));
    return result;
}

// Adds up the orders of one user that overlap the range. In WaterOrder, userID holds a
// watertypeuserID, so the person is reached through the holding, the lease, or an inventory that
// rests on either. The subqueries test membership and don't join, so an order counts once, and
// with its whole amount even if it reaches beyond the range.
double bookpageOrder::WaterOrderTotal(HWND, LONG userID, CTime start, CTime end) {
    kestraneCDatabase* d = db();
    if (!d) return 0.0;
    const CString u = number(userID);
    return d->GetTableDouble(
        "select sum( a.waterOrder )from WaterOrder a where ( ( a.userID > 0 and a.userID in ( select "
        "f.watertypeuserID from watertypeuser f where f.watertypeuserID = a.userID and f.userID = " +
        u +
        " )  ) or ( a.waterleaseID > 0 and a.waterleaseID in ( select g.waterleaseID from waterlease g where "
        "g.waterleaseID = a.waterleaseID and g.userID = " +
        u +
        " )  ) or ( a.inventoryID > 0 and ( a.inventoryID in ( select o.inventoryID from inventory o, watertypeuser p "
        "where o.inventoryID = a.inventoryID and p.watertypeuserID = o.watertypeuserID and p.userID = " +
        u +
        " ) or a.inventoryID in ( select q.inventoryID from inventory q, waterlease r where q.inventoryID = "
        "a.inventoryID and r.waterleaseID = q.waterleaseID and r.userID =  " +
        u + " )  ) )  )  AND " + d->GetDateSQLWHEREDateOverlapA(start, end));
}

// Builds the statement from the boxes as they are checked now, with the same date, gate and meter
// rules as the list. It returns an empty string when the order list control, the dialog or the
// database is missing.
CString bookpageOrder::MfcControlSQLBuildSQL() {
    if (!m_pUoMOrderList || !m_hDlg) return CString();
    kestraneCDatabase* d = db();
    if (!d) return CString();
    const bool allUser = checked(m_hDlg, kAllUser);
    // Unchecking the box also forgets the user remembered by WaterOrderUpdateList, so checking it
    // again starts without a limit until a user is set anew.
    if (!allUser) m_lListedUser = -1;
    const bool range = checked(m_hDlg, kDateRange), gates = checked(m_hDlg, kGatesOnly),
               meters = checked(m_hDlg, kMetersOnly);
    CString sql =
        "select a.waterorderID as OrderID, a.userID, a.watersourcetypeID as SourceTypeID, a.waterleaseID as LeaseID, "
        "a.inventoryID as InventoryID, a.watergateID as GateID, a.strt_dt as StartDate, a.end_dt as EndDate, "
        "a.waterOrder as UoMOrder, '     ' as Name, '     ' as Source, '     ' as GateOrMeter, "
        "a.shareAllocation as ShareAlloc from WaterOrder a, users u ";
    if (gates || meters) sql += ", waterGate b ";
    if (meters) sql += ", waterMeterOrder c ";
    bool first = true;
    auto condition = [&](const CString& text) {
        sql += first ? "where " : "and ";
        sql += text;
        first = false;
    };
    if (gates || meters) condition("b.watergateID = a.watergateID ");
    if (meters) condition("c.waterorderID = a.waterorderID ");
    if (range) {
        CTime start, end;
        calendarsGet(&start, &end);
        condition(d->GetDateSQLWHEREDateOverlapA(start, end) + " ");
    }
    if (!meters && !allUser)
        condition("not exists ( select f.waterorderID from WaterMeterOrder f where f.waterorderID = a.waterorderID ) ");
    // The user stands in a different table in each branch below, hence the alias. For user 42,
    // onlyOf("g") gives "and g.userID = 42 "; with the box unchecked or no user remembered it adds
    // nothing.
    auto onlyOf = [&](const char* alias) {
        return allUser && m_lListedUser > 0 ? CString("and ") + alias + ".userID = " + number(m_lListedUser) + " "
                                            : CString();
    };
    // This condition is what ties the users table to the order. Without it each order would be
    // repeated for each user. In the lease branches the match is on the lease's own userID, not on
    // that of the holding the lease draws from.
    condition(
        "( ( ( a.userID > 0 ) and a.userID in ( select g.watertypeuserID from watertypeuser g "
        "where g.watertypeuserID = a.userID and u.userID = g.userID " +
        onlyOf("g") +
        ") ) or ( ( a.waterleaseID > 0 ) and a.waterleaseID in ( select i.waterleaseID from waterlease i, "
        "watertypeuser j where i.waterleaseID = a.waterleaseID and j.watertypeuserID = i.watertypeuserID "
        "and u.userID = i.userID " +
        onlyOf("i") +
        ") ) or ( ( a.inventoryID > 0 ) and ( a.inventoryID in ( select k.inventoryID from inventory k, "
        "watertypeuser l where k.inventoryID = a.inventoryID and l.watertypeuserID = k.watertypeuserID "
        "and u.userID = l.userID " +
        onlyOf("l") +
        ") or a.inventoryID in ( select m.inventoryID from inventory m, waterlease n, watertypeuser o "
        "where m.inventoryID = a.inventoryID and n.waterleaseID = m.waterleaseID "
        "and o.watertypeuserID = n.watertypeuserID and u.userID = n.userID " +
        onlyOf("n") + ") ) ) ) ");
    sql += (gates || meters) ? "ORDER BY b.name, a.strt_dt, a.end_dt, a.updt_dt, a.waterorderID"
                             : "ORDER BY a.strt_dt, a.end_dt, a.updt_dt, a.waterorderID";
    return sql;
}
