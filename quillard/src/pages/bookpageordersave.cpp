// The "Order" page's writes: the order total, the checks before an order is
// written, the debit of its source and the credits that give water back.
#include <cstdlib>
#include <cstring>
#include <string>

#include "bookpageorder.h"
#include "brastow/pagecontrols.h"
#include "brastow/book.h"
#include "brastow/runprogress.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/recordset.h"
#include "quillard/inventorylistitem.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/kestranewaterlease.h"
#include "quillard/kestranewaterorder.h"
#include "quillard/kestranewatertypeuser.h"
#include "quillard/quillardbook.h"
#include "quillard/rounding.h"

using namespace orderpage;
using brastow::controls::chosenId;
using brastow::controls::chosenRecord;

namespace {

// A row set opened on one row for a change; `found` when it stands on it.
template <class Set>
struct RowInHand {
    // `found` starts false and the query runs in the constructor, so a query that throws, one that
    // returns no row and one that stands on a deleted row all look the same to the caller: nothing
    // in hand.
    Set set;
    bool found = false;
    RowInHand(CDatabase* db, const CString& sql) : set(db) {
        try {
            // The terms run left to right, so the count and the position are asked only once Open
            // has succeeded.
            found = set.Open(CRecordset::snapshot, sql, CRecordset::skipDeletedRecords) && set.GetRecordCount() > 0 &&
                    !set.IsEOF() && !set.IsDeleted();
        } catch (const CException& e) {
            plat::diag::log("orders: \"%s\" did not run: %s", sql.GetString(), e.what());
        }
    }
    // The set stays open as long as this object lives, so the caller's scope decides how long the
    // row is held. The test covers an Open that failed.
    ~RowInHand() {
        if (set.IsOpen()) set.Close();
    }
    // Writes the row: false when nothing was stored.
    bool store() {
        // The caller must have called set.Edit() and filled the fields first. A FALSE from Update
        // and an exception give the same answer; only the exception is logged.
        try {
            return set.Update() != FALSE;
        } catch (const CException& e) {
            plat::diag::log("orders: a row was not stored: %s", e.what());
            return false;
        }
    }
};

// Appended to the refusals of holdings, leases and extra-inventory rows alike, which is why it
// begins with its own blank line.
const char* const kExceeding =
    "\n\nA new Order cannot exceed the Inventory.\nAn existing Order cannot exceed the initial\n"
    "Order Total, plus Inventory, and must fall\nwithin the appropriate Date Range.\n\n"
    "Please re-adjust the UoM/Day Order amount and/or Date Range.";

// An order lies inside a period, its first and its last day.
bool inside(CTime start, CTime end, CTime periodStart, CTime periodEnd) {
    // Both ends count: an order that starts on the period's first day and ends on its last day is
    // inside.
    return dayOf(start) >= dayOf(periodStart) && dayOf(end) <= dayOf(periodEnd);
}

}  // namespace

// Multiplies the daily amount by the days between the two calendars, with both end days counted.
// From the 1st to the 10th the difference is 9, so 10 days at 2.5 give 25. The dates come from the
// page's calendars, not from the caller, and no share conversion takes place here. `text` may be
// null.
double bookpageOrder::WaterOrderAcreFtToSharesOrder(double perDay, CString* text) {
    CTime start, end;
    calendarsGet(&start, &end);
    const LONG days = static_cast<LONG>((end - start).GetDays()) + 1;
    const double total = round(days * perDay);
    if (text) *text = figure(total);
    return total;
}

// ---- allocations

double bookpageOrder::WaterOrderShareAllocationCheck(double amount, double allocation, LONG sourceTypeID) {
    // Re-expresses an amount recorded at `allocation` at the source type's current allocation, by
    // way of shares: 10 at an allocation of 2.0 is 5 shares, which at 3.0 are worth 15.
    // quantityCheck uses this for a changed order on a holding.
    kestraneCDatabase* d = db();
    double current = 0.0;
    if (d) d->GetShareAllocation(sourceTypeID, &current);
    // Equal allocations return the amount untouched, without the rounding that the trip through
    // shares would add.
    if (current == allocation) return amount;
    // Without an allocation on either side the amount stays as it was entered.
    if (current <= 0.0 || allocation <= 0.0) {
        plat::diag::log("orders: %.4f kept as entered: allocation %.4f, source type %d at %.4f", amount, allocation,
                        sourceTypeID, current);
        return amount;
    }
    return round(quillard::dbSharesToAcreFt(quillard::dbAcreFtToShares(amount, allocation), current));
}

double bookpageOrder::WaterOrderShareAllocationCheckLease(double amount, double allocation, LONG leaseID,
                                                          int* leaseValid) {
    // Does for a lease what WaterOrderShareAllocationCheck does for a source type, but rounds
    // first, so the early returns give a rounded amount too.
    double result = round(amount);
    kestraneCDatabase* d = db();
    double current = 0.0;
    // Starts from the caller's flag. The flag is written back only after a read that returned 0,
    // so a failed read leaves it as the caller set it.
    BOOL valid = leaseValid ? *leaseValid : TRUE;
    // leaseValid is tested last on purpose. The lease must be read even when the caller wants no
    // flag, as quantityCheck does, because the same call fills `current`; with the test first, the
    // amount would go unconverted.
    if (d &&
        d->WaterLeaseGetLease(leaseID, /*watertypeuserID=*/nullptr, /*userID=*/nullptr, /*strt_dt=*/nullptr,
                              /*end_dt=*/nullptr, /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr, &current, nullptr,
                              nullptr, nullptr, &valid) == 0 &&
        leaseValid)
        *leaseValid = valid;
    if (current == allocation) return result;
    if (current <= 0.0 || allocation <= 0.0) {
        plat::diag::log("orders: %.4f kept as entered: allocation %.4f, lease %d at %.4f", amount, allocation, leaseID,
                        current);
        return result;
    }
    return round(quillard::dbSharesToAcreFt(quillard::dbAcreFtToShares(result, allocation), current));
}

// The way back from WaterOrderShareAllocationCheck: from the current allocation to the given one.
// 15 at a current 3.0 is 5 shares, which at 2.0 are worth 10. Without an allocation above 0 on
// both sides the amount comes back unchanged.
double bookpageOrder::WaterOrderShareAllocationUnCheck(double amount, double allocation, LONG sourceTypeID) {
    kestraneCDatabase* d = db();
    double current = 0.0;
    if (d) d->GetShareAllocation(sourceTypeID, &current);
    if (current <= 0.0 || allocation <= 0.0) return amount;
    return round(quillard::dbSharesToAcreFt(quillard::dbAcreFtToShares(amount, current), allocation));
}

// The same way back for a lease, whose current allocation comes from its own row. No database
// object, a failed read or an allocation not above 0 gives the rounded amount unconverted.
double bookpageOrder::WaterOrderShareAllocationUnCheckLease(double amount, double allocation, LONG leaseID) {
    const double rounded = round(amount);
    kestraneCDatabase* d = db();
    double current = 0.0;
    if (!d || d->WaterLeaseGetLease(leaseID, /*watertypeuserID=*/nullptr, /*userID=*/nullptr, /*strt_dt=*/nullptr,
                                    /*end_dt=*/nullptr, /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr, &current,
                                    nullptr, nullptr, nullptr, nullptr) != 0)
        return rounded;
    if (current <= 0.0 || allocation <= 0.0) return rounded;
    return quillard::dbSharesToAcreFt(quillard::dbAcreFtToShares(rounded, current), allocation);
}

// Returns 0 when the source type has no allocation above 0, so a caller can't tell that case from
// an amount of 0 by the result alone.
double bookpageOrder::WaterOrderAcreFtToShares(double amount, LONG sourceTypeID) {
    kestraneCDatabase* d = db();
    double allocation = 0.0;
    if (d) d->GetShareAllocation(sourceTypeID, &allocation);
    return allocation > 0.0 ? round(quillard::dbAcreFtToShares(amount, allocation)) : 0.0;
}

// An allocation is the water one share is worth, so 5 shares at 2.0 give 10. As in the opposite
// conversion, 0 also stands for a missing allocation.
double bookpageOrder::WaterOrderSharesToAcreFt(double shares, LONG sourceTypeID) {
    kestraneCDatabase* d = db();
    double allocation = 0.0;
    if (d) d->GetShareAllocation(sourceTypeID, &allocation);
    return allocation > 0.0 ? round(shares * allocation) : 0.0;
}

// ---- credits

namespace {
// The last resort when a credit could not be stored: nothing tries it again, so the box states the
// amount for the user to enter by hand.
void creditFailed(double amount, const CString& what, const CString& caption, int places) {
    CString text;
    quillard::dbRoundDouble(amount, places, &text);
    MessageBox(nullptr,
               "Unable to give " + text + " UoM back to the " + what +
                   ".\n\nPlease write this amount down and have the inventory adjusted by hand.",
               caption, MB_OK);
}
}  // namespace

// What a holding or lease has left after a give-back: capped at its shares'
// worth at `allocation`, or without one not capped (and logged), never below
// 0; false when the row was not stored.
template <class Set>
bool bookpageOrder::storeCredit(Set& set, double fresh, double allocation, const CString& what) {
    // Edit comes before the fields are touched, since Update writes what was changed after it. The
    // set must already stand on the row to be credited.
    set.Edit();
    if (allocation > 0.0) {
        // With 5 shares at 2.0 the row can hold 10. If 8 were left and 4 come back, the caller
        // passes 12 and 10 is stored.
        const double most = round(set.waterShares * allocation);
        if (most < fresh) fresh = most;
    } else if (quillardbook* b = dataBook()) {
        const CString line = "Credit to " + what + " not capped: no share allocation above 0.";
        b->bookLog(line.GetString(), line.GetLength());
    }
    // Placed after the cap so that it holds for capped and uncapped amounts alike.
    if (fresh < 0.0) fresh = 0.0;
    set.waterAcreFt = round(fresh);
    set.updt_dt = CTime::GetCurrentTime();
    set.ActionCD = "C";
    try {
        // Failure is returned rather than thrown, so that the caller can tell the user which
        // amount was not given back.
        return set.Update() != FALSE;
    } catch (const CException& e) {
        plat::diag::log("orders: a credit was not stored: %s", e.what());
        return false;
    }
}

// Gives water back to a holding. A missing row is not an error and returns 0. Otherwise the caller
// gets the result of the allocation read, replaced by E_FAIL when the credit could not be stored.
LONG bookpageOrder::WaterOrderAddInventory(double amount, LONG holdingID) {
    kestraneCDatabase* d = db();
    if (!d) return 0;
    const double a = round(amount);
    RowInHand<kestraneWaterTypeUser> row(d->m_pDatabase,
                                         "select * from WaterTypeUser where watertypeuserID = " + number(holdingID));
    if (!row.found) return 0;
    double allocation = 0.0;
    LONG result = d->GetShareAllocation(row.set.watersourcetypeID, &allocation);
    // A holding without shares is passed over, since the cap would leave it nothing. The share
    // test comes first, so storeCredit isn't entered for it and no failure box appears.
    if (row.set.waterShares > 0.0 &&
        !storeCredit(row.set, round(row.set.waterAcreFt + a), allocation, "holding " + number(holdingID))) {
        creditFailed(a, "User's inventory", "Order Inventory Failure", places());
        result = E_FAIL;
    }
    return result;
}

// Gives water back to a lease. The cap uses the allocation kept in the lease row itself, where a
// holding's is looked up by source type, so no second read is needed.
LONG bookpageOrder::WaterLeaseOrderAddInventory(double amount, LONG leaseID) {
    kestraneCDatabase* d = db();
    if (!d) return 0;
    RowInHand<kestraneWaterLease> row(d->m_pDatabase,
                                      "select * from WaterLease where waterleaseID = " + number(leaseID));
    // Returns 0 for a missing lease and for one without shares: nothing was credited, but nothing
    // failed either.
    if (!row.found || row.set.waterShares <= 0.0) return 0;
    if (!storeCredit(row.set, round(row.set.waterAcreFt + amount), row.set.shareAllocation,
                     "lease " + number(leaseID))) {
        creditFailed(amount, "User's Lease inventory", "Order Lease Inventory Failure", places());
        return E_FAIL;
    }
    return 0;
}

// Gives water back to an extra-inventory row. It reads and writes through the database object's
// calls instead of an open row, so storeCredit and its "C" mark are not used here.
LONG bookpageOrder::InventoryOrderAddInventory(double amount, LONG inventoryID) {
    kestraneCDatabase* d = db();
    if (!d) return 0;
    const double a = round(amount);
    double allocation = 0.0, inventory = 0.0, shares = 0.0;
    if (d->GetInventoryActualDeliver(inventoryID, /*grpID=*/nullptr, /*watertypeuserID=*/nullptr,
                                     /*waterleaseID=*/nullptr, /*watersourcetypeID=*/nullptr,
                                     /*watersharecategoryID=*/nullptr, /*strt_dt=*/nullptr, /*end_dt=*/nullptr,
                                     &allocation, nullptr, &inventory, &shares, nullptr, nullptr) != 0)
        return 0;  // no such row: nothing to give back to
    double fresh = round(inventory + a);
    if (fresh < 0.0) fresh = 0.0;
    // The cap applies only when the shares' worth is not 0. With 4 shares at 2.5 the worth is 10,
    // so 9 plus 3 is cut to 10; with no shares or no allocation the 12 stays.
    const double most = round(shares * allocation);
    if (fresh != 0.0 && most != 0.0 && most < fresh) fresh = most;
    const LONG result = d->InventoryUpdateInventory(inventoryID, round(fresh));
    if (FAILED(result)) creditFailed(a, "Extra-Inventory", "Order Inventory Failure", places());
    return result;
}

// ---- the quantity check

LONG bookpageOrder::WaterOrderQuantityCheck(HWND page, LONG holdingID, LONG, LONG sourceTypeID, LONG, LONG leaseID,
                                            LONG inventoryID, CTime start, CTime end, double total, int isNew, LONG,
                                            _InventoryListItem* item) {
    // Runs the check and shows its refusals at once. WaterOrderUpdate calls quantityCheck directly
    // instead, so that its boxes wait until its unit of work has ended. The unnamed parameters are
    // ignored.
    const LONG result =
        quantityCheck(page, holdingID, sourceTypeID, leaseID, inventoryID, start, end, total, isNew, item);
    showRefusals(page);
    return result;
}

void bookpageOrder::showRefusals(HWND page) {
    std::vector<Refusal> refusals;
    // The queue is emptied before the first box opens. A message box runs its own message loop, so
    // the page may be entered again while it is up; this way a refusal is not shown twice.
    refusals.swap(m_refusals);
    for (const Refusal& r : refusals) MessageBox(page, r.text, r.caption, MB_OK);
}

LONG bookpageOrder::quantityCheck(HWND page, LONG holdingID, LONG sourceTypeID, LONG leaseID, LONG inventoryID,
                                  CTime start, CTime end, double total, int isNew, _InventoryListItem*) {
    // More than a check: on success the order's water has already been taken from the lease,
    // extra-inventory row or holding. The caller should therefore run it in the same unit of work
    // as the order's own write, so that a failure there undoes the debit. 0 means taken; any other
    // result means the order must not be stored.
    kestraneCDatabase* d = db();
    if (!d) return E_UNEXPECTED;
    double allocation = 0.0;
    LONG hr = E_UNEXPECTED;
    // An id below 1 means that source was not chosen. This picks only where the allocation is
    // read; the row to debit is chosen further down, lease first, then extra-inventory, then
    // holding.
    if (sourceTypeID >= 1)
        hr = d->GetShareAllocation(sourceTypeID, &allocation);
    else if (leaseID >= 1)
        hr = d->GetLeaseShareAllocation(leaseID, &allocation);
    else if (inventoryID >= 1)
        hr = 0;  // the row's own allocation, read below
    if (hr != 0) return E_UNEXPECTED;
    kestraneWaterOrder* order = d->m_pWaterOrder;
    // For a new order, or when the order's row is not open, no old total is added back. The
    // lambdas below touch `order` only when this is true, so a null pointer is never followed.
    const bool changing = !isNew && order && order->IsOpen();
    const CString change = isNew ? "Cannot Add this Order. " : "Cannot Update this Order. ";
    // Refusals are queued, not shown: a box here would keep the caller's unit of work open until
    // the user answered it.
    const auto refuse = [&](const CString& text, const char* caption) { m_refusals.push_back({text, caption}); };

    // What the source has for this order: what is left, with a changed
    // order's own old total (both re-expressed at today's allocation when it
    // was made at another), never above the shares' worth nor below 0.
    const auto fits = [&](double available, double shares, const auto& reexpress, double* remaining) {
        // Say 4 is left and the order held 6: 10 is available, a new total of 9 fits and 1
        // remains. If the shares are worth only 8, the same 9 is refused.
        if (changing) {
            // `total` is this method's own copy, so the caller still stores the figure it
            // computed. order->waterOrder is changed in the shared record itself; WaterOrderUpdate
            // reloads it before this call and sets it to the new total afterwards.
            if (order->shareAllocation != allocation) {
                total = round(reexpress(total));
                order->waterOrder = round(reexpress(order->waterOrder));
            }
            available += order->waterOrder;
        }
        available = round(available);
        total = round(total);
        const double full = round(shares * allocation);
        if (full < available) available = full;
        if (available < 0.0) available = 0.0;
        // An order for exactly what is available passes and leaves 0.
        if (total > available) {
            refuse(CString("Exceeding available Inventory.") + kExceeding, "Order Amount not available");
            return false;
        }
        *remaining = round(available - total);
        return true;
    };
    // Takes the water: the row's new remaining amount, marked "C".
    const auto debit = [&](auto& row, double remaining, const char* text, const char* caption) {
        // `row` is generic because holding and lease rows are different types with the same four
        // steps. Edit has to come before the fields are set.
        row.set.Edit();
        row.set.waterAcreFt = remaining;
        row.set.updt_dt = CTime::GetCurrentTime();
        row.set.ActionCD = "C";
        if (row.store()) return true;
        refuse(CString(text) + "\n\n" + change + "\n\nPlease try again.", caption);
        return false;
    };

    double remaining = 0.0;
    if (leaseID >= 1) {
        // A lease that isn't found skips the date test and goes into fits with no water and no
        // shares. The cap then makes 0 available, so a total above 0 is refused as exceeding the
        // inventory.
        RowInHand<kestraneWaterLease> lease(d->m_pDatabase,
                                            "select * from WaterLease where waterleaseID = " + number(leaseID));
        if (lease.found && !inside(start, end, lease.set.strt_dt, lease.set.end_dt)) {
            refuse("The current Lease does not fall within the\nspecified Date Range.", "Invalid Date Range");
            return E_UNEXPECTED;
        }
        // Reads `order` when called, not when created, and fits calls it only for a changed order.
        const auto atLease = [&](double amount) {
            return WaterOrderShareAllocationCheckLease(amount, order->shareAllocation, leaseID, nullptr);
        };
        if (!fits(lease.found ? round(lease.set.waterAcreFt) : 0.0, lease.found ? round(lease.set.waterShares) : 0.0,
                  atLease, &remaining))
            return E_UNEXPECTED;
        // A lease's row is written only when its amount changes.
        if (lease.found && remaining != lease.set.waterAcreFt &&
            !debit(lease, remaining, "Unable to update User's Lease Inventory. ", "Order Lease Inventory Failure"))
            return E_UNEXPECTED;
        return 0;
    }
    if (inventoryID >= 1) {
        // An extra-inventory row carries its own dates and allocation, `own`. No amount is
        // re-expressed in this branch; the totals are compared as they stand.
        CTime first, last;
        double inventory = 0.0, shares = 0.0, own = 0.0;
        const LONG read = d->GetInventory(inventoryID, nullptr, nullptr, nullptr, nullptr, &first, &last, &own, nullptr,
                                          &inventory, &shares, nullptr, nullptr);
        if (read != 0) return read;
        if (!inside(start, end, first, last)) {
            refuse("The current Inventory does not fall within the\nspecified Date Range.", "Invalid Date Range");
            return E_UNEXPECTED;
        }
        double available = round(inventory);
        if (changing) {
            // A changed order has its own old total again, capped at the row's shares' worth.
            available = round(available + order->waterOrder);
            // With 3 left, an old total of 5 and 3 shares at 2.0, the sum of 8 is cut to 6. A new
            // order skips this step and is measured against the inventory as read.
            const double full = round(round(shares) * own);
            if (full < available) available = full;
            if (available < 0.0) available = 0.0;
        }
        if (total > available) {
            refuse(CString("Exceeding available Extra-Inventory.") + kExceeding, "Order Amount not available");
            return E_UNEXPECTED;
        }
        // The result of storing the remainder is this method's result, so a failed write fails the
        // whole order.
        return d->InventoryUpdateInventory(inventoryID, round(available - total));
    }
    // Reached when a source type id gave an allocation but no lease, extra-inventory row or
    // holding was chosen: there is nothing to debit.
    if (holdingID < 1) return E_UNEXPECTED;

    RowInHand<kestraneWaterTypeUser> holding(
        d->m_pDatabase, "select * from WaterTypeUser where watertypeuserID = " + number(holdingID));
    const auto atSourceType = [&](double amount) {
        return WaterOrderShareAllocationCheck(amount, order->shareAllocation, sourceTypeID);
    };
    if (!fits(holding.found ? round(holding.set.waterAcreFt) : 0.0,
              holding.found ? round(holding.set.waterShares) : 0.0, atSourceType, &remaining))
        return E_UNEXPECTED;
    // Unlike a lease, a holding must exist and is written even when its amount stays the same.
    // `found` is tested again because a total of 0 would pass fits without a row.
    if (!holding.found || !debit(holding, remaining, "Unable to update User's inventory. ", "Order Inventory Failure"))
        return E_UNEXPECTED;
    return 0;
}

// ---- the order update

LONG bookpageOrder::WaterOrderUpdate(HWND page, LONG holdingID, LONG userID, LONG sourceTypeID, LONG leaseID,
                                     LONG categoryID, LONG inventoryID, int isNew, LONG* newOrderID) {
    // Checks the page's entries, then debits the source and stores the order in one unit of work.
    // The shared order row must already be prepared by the caller for adding or editing, because
    // only Update is called here. After this first test there is no early return, so the log
    // section and the wait cursor are closed on every normal path.
    kestraneCDatabase* d = db();
    quillardbook* b = dataBook();
    if (!d || !b || !d->m_pWaterOrder) return E_UNEXPECTED;
    kestraneWaterOrder& rec = *d->m_pWaterOrder;
    b->bookLogStart("PROCESS WATER ORDER UPDATE");
    LONG result = 0;
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const CTime now = CTime::GetCurrentTime();
    rec.updt_dt = now;
    const CString typed = fieldText(page, kPerDay, 99);
    // atof gives 0 for text that isn't a number and stops quietly at a stray character, so the
    // entry is valid only if IsDecimalValid accepts the whole text and the value is above 0.
    const double value = std::atof(typed);
    const bool valid = !typed.IsEmpty() && book::IsDecimalValid(typed) && value > 0.0;
    const double total = round(WaterOrderAcreFtToSharesOrder(valid ? value : 0.0, nullptr));
    CTime start, end;
    calendarsGet(&start, &end);
    // Stays at -1 if no lookup below fills it, for instance when no extra-inventory entry is
    // chosen, and is then refused as not above 0.
    double allocation = -1.0;
    CString source;
    if (holdingID < 1 && leaseID < 1 && inventoryID < 1) {
        MessageBox(page, "Missing Water Source, Lease, or Extra-Inventory.", "Missing Order Entries", MB_OK);
        result = E_FAIL;
    } else if (end < start) {
        MessageBox(page, "Must select End Date 'after' Start Date.", "Invalid Dates", MB_OK);
        result = E_FAIL;
    } else if (!valid || userID < 1) {
        MessageBox(page, "Must select Water User, and UoM Order amount.", "Missing entries", MB_OK);
        result = E_FAIL;
    } else {
        // A changed order keeps the allocation it was made at; only a new one takes today's.
        // quantityCheck converts between the two when they differ.
        if (!isNew) {
            allocation = round(rec.shareAllocation);
        } else if (sourceTypeID >= 1) {
            result = d->GetShareAllocation(sourceTypeID, &allocation);
        } else if (leaseID >= 1) {
            result = d->GetLeaseShareAllocation(leaseID, &allocation);
        } else if (inventoryID >= 1) {
            if (const auto* item = chosenRecord<const _InventoryListItem>(page, kInventory))
                allocation = round(item->shareAllocation);
        }
        // Written as a negation so that a value that isn't a number is refused as well. A lookup
        // that failed has already set `result` and skips this box.
        if (result == 0 && !(allocation > 0.0)) {
            if (leaseID >= 1)
                source = "Lease ID : " + number(leaseID);
            else if (inventoryID >= 1)
                source = "Extra-Inventory ID : " + number(inventoryID);
            else
                source = d->GetWaterTypeUserSourceName(holdingID, 1);
            MessageBox(page,
                       "The Share Allocation of " + source +
                           " is not above 0.\n\nNo Order can be made on it until it has one.",
                       "Share Allocation Required", MB_OK);
            result = E_FAIL;
        }
    }
    if (result == 0) {
        // A new row has no order amount yet (AddNew leaves it null).
        const CString old = isNew ? CString() : figure(round(rec.waterOrder));
        // The old amount, range and id are copied now because the record's fields are overwritten
        // before the order is stored.
        const CString oldRange = rec.strt_dt.Format("%m-%d-%y") + " - " + rec.end_dt.Format("%m-%d-%y");
        const LONG orderID = isNew ? -1 : rec.waterorderID;
        bool stored = false;
        try {
            // The debit, the order's history and the order row stand or fall together, so the unit
            // opens before the first of them.
            plat::db::UnitOfWork unit(*d->m_pDatabase);
            // A changed order gives back what it holds now, read inside the
            // unit: another desk may have changed it since this page loaded it.
            bool gone = false;
            if (!isNew) {
                // The inner scope closes this second set before the debit starts. Only the amount
                // and the allocation are refreshed; the remaining fields come from the page.
                RowInHand<kestraneWaterOrder> current(
                    d->m_pDatabase, "select * from WaterOrder where waterorderID = " + number(orderID));
                gone = !current.found;
                if (current.found) {
                    rec.waterOrder = current.set.waterOrder;
                    rec.shareAllocation = current.set.shareAllocation;
                }
            }
            result = gone ? E_FAIL
                          : quantityCheck(page, holdingID, sourceTypeID, leaseID, inventoryID, start, end, total, isNew,
                                          nullptr);
            if (gone) {
                // Rolled back before the box opens, so that the unit does not wait for the user.
                unit.rollback();
                MessageBox(nullptr, "Unable to update, no data affected.", "Update failed.", MB_OK);
            } else if (result != 0) {
                unit.fail();
            } else {
                const LONG gate = chosenId(page, kGate);
                CString log =
                    CString(isNew ? "Adding Order for " : "Updating Order for ") + "User ID : " + number(userID) + "\n";
                if (!isNew) log += "Order ID : " + number(orderID) + "\nOriginal Order : " + old + "\n";
                log += "New Order Amount : " + figure(total) + "\n";
                log += "Water Source Type ID : " + number(sourceTypeID) + "\n";
                log += "Water Lease ID : " + number(leaseID) + "\n";
                log += "Extra-Inventory ID : " + number(inventoryID) + "\n";
                log += "Original Water Order Date range : " + oldRange + "\n";
                log +=
                    "New Water Order Date range : " + start.Format("%m-%d-%y") + " - " + end.Format("%m-%d-%y") + "\n";
                // Logged before the commit: the entry records what was attempted, and a failed
                // commit adds an error entry after it.
                b->bookLog(log.GetString(), log.GetLength());
                // The record's userID takes the holding's id, not the `userID` parameter, which
                // serves only the entry check and the log. Orders on a lease or extra-inventory
                // get -1.
                rec.userID = (leaseID < 1 && inventoryID < 1) ? holdingID : -1;
                rec.watersourcetypeID = sourceTypeID;
                rec.waterOrder = total;
                rec.strt_dt = start;
                rec.end_dt = end;
                rec.shareAllocation = round(allocation);
                rec.updt_dt = now;
                rec.watergateID = gate;
                rec.waterleaseID = leaseID;
                rec.ActionCD = "C";
                rec.watersharecategoryID = categoryID;
                rec.inventoryID = inventoryID;
                // A changed order has its history written before its row is updated. If that
                // fails, the update is not tried.
                if (!isNew && orderID > 0 && !d->waterOrderHist(orderID))
                    unit.fail();
                else {
                    // Caught here rather than by the outer handler, so that a failed store still
                    // reaches the commit test with its error log.
                    try {
                        if (!rec.Update()) unit.fail();
                    } catch (const CException& e) {
                        plat::diag::log("orders: the order was not stored: %s", e.what());
                        unit.fail();
                    }
                }
                // Called after a failure as well: its answer alone decides whether the order
                // counts as stored.
                stored = unit.commit();
                if (!stored) {
                    const char* err = isNew ? "Add Order failed." : "Updating Order failed.";
                    b->bookLogErr(err, static_cast<LONG>(std::strlen(err)));
                    MessageBox(nullptr, "Unable to update, no data affected.", "Update failed.", MB_OK);
                    result = E_FAIL;
                }
            }
        } catch (const CException& e) {
            // Catches what the inner handlers don't, such as a unit that could not be opened.
            // `stored` is still false, so the pause and the new id are skipped.
            plat::diag::log("orders: the order update did not run: %s", e.what());
            MessageBox(nullptr, "Unable to update, no data affected.", "Update failed.", MB_OK);
            result = E_FAIL;
        }
        // The unit's scope has ended here, so the queued boxes can wait for the user without
        // holding it open.
        showRefusals(page);
        if (stored) {
            storedPause(1500);
            // Set only for a new order that received an id; otherwise the caller's value is left
            // alone.
            if (isNew && newOrderID && rec.waterorderID > 0) *newOrderID = rec.waterorderID;
        }
    }
    b->bookLogEnd("END - PROCESS WATER ORDER UPDATE");
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return result;
}
