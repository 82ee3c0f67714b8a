// Meter orders: one water order made from a disbursement row, with the debit
// of the holding, lease or extra inventory it draws on; the credits back;
// the share-allocation conversions; the link rows to the reading.
//
// An order is made whole or not at all: its debit and its row run in one
// unit of work (joining the run's when one is open), so a failure after the
// debit leaves nothing behind. The order's key, as its insert gave it, goes
// to the caller's entry: the run links exactly the orders it made.
//
// Metered water has already been taken, so with the over-draw flag a holding
// or lease may go below 0; each such debit leaves one line in the log.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "brastow/book.h"
#include "brastow/runprogress.h"
#include "meters.h"
#include "platform/dbconnection.h"
#include "platform/clock.h"
#include "platform/winapi.h"
#include "quillard/kestranelistwatermeterorder.h"
#include "quillard/kestranewaterlease.h"
#include "quillard/kestranewaterorder.h"
#include "quillard/kestranewatertypeuser.h"
#include "quillard/meterrecords.h"
#include "quillard/rounding.h"

using namespace quillard::detail;
using namespace quillard::meters;
using namespace meterorder;

namespace {

// Sets the outcome on an entry, which may be null. A null message leaves the old text standing. A
// text too long for the buffer is cut and ended with a zero, which strncpy alone would not add.
void record(_WaterMeterOrderOrderIDs* entry, LONG code, const char* message) {
    if (!entry) return;
    entry->result = code;
    if (message) {
        std::strncpy(entry->message, message, sizeof entry->message - 1);
        entry->message[sizeof entry->message - 1] = '\0';
    }
}

CString amountLog(kestraneCDatabase& d, double value) { return floorTrimmed(d, value); }

// What one debit path needs to know of its table.
struct DebitPath {
    LONG code;
    const char* notOpened;
    const char* notEnough;
    const char* notUpdated;
    const char* kind;  // for the over-draw line
};
constexpr DebitPath kLeasePath{kLease, "QuantityCheck - Lease failed to open WaterLease",
                               "QuantityCheck - Lease dbTotalAcreFt < dbOrder",
                               "QuantityCheck - Lease Inventory Update failed", "WaterLease ID"};
constexpr DebitPath kHoldingPath{kHolding, "QuantityCheck - Could not open WaterTypeUser",
                                 "QuantityCheck - dbTotalAcreFt < dbOrder ", "QuantityCheck - Inventory Update failed",
                                 "WaterTypeUser ID"};

// Writes the row's new acre-feet, stamped; true when it stands written. A
// value the row already holds with the same stamp needs no write.
template <class Set>
bool writeAcreFt(Set& set, double acreFt, CTime when) {
    try {
        // All three must match: with a new stamp the row is written even when the amount is
        // unchanged, so updt_dt still moves forward.
        if (set.waterAcreFt == acreFt && set.updt_dt == when && set.ActionCD == "C") return true;
        set.Edit();
        set.waterAcreFt = acreFt;
        set.updt_dt = when;
        set.ActionCD = "C";
        return set.Update() != FALSE;
    } catch (const CException& e) {
        plat::diag::log("data: a meter order debit or credit was not written: %s", e.what());
        return false;
    }
}

// The replaced order's amount, for the change of an order in place: 0 when
// adding or when the member set stands on no order.
double replacedAmount(kestraneCDatabase& d, int add, double* amount, double allocation,
                      double (*convert)(kestraneCDatabase&, double, double, LONG), LONG sourceID) {
    // A result of 0 adds nothing back to what is available. Otherwise the old order's amount is
    // returned, so that, before any limit, a change from 4 to 6 draws just 2 more from the row.
    if (add || !d.m_pWaterOrder || !onLiveRow(*d.m_pWaterOrder)) return 0.0;
    kestraneWaterOrder& order = *d.m_pWaterOrder;
    double previous = order.waterOrder;
    // If the order was made at another allocation, the new amount and the old one are both carried
    // over from the order's allocation to the one now in force, so they are in the same terms when
    // the debit adds one and takes off the other.
    if (order.shareAllocation != allocation) {
        *amount = rounded(d, convert(d, *amount, order.shareAllocation, sourceID));
        previous = rounded(d, convert(d, previous, order.shareAllocation, sourceID));
        // The converted amount is stored in the member row, which startChange has already put into
        // edit mode; the log in WaterMeterOrderUpdate later prints this value as the order's
        // earlier amount.
        order.waterOrder = previous;
    }
    return previous;
}

// Shares its signature with convertLease, so replacedAmount can take either as a pointer: the last
// argument is a source type here and a lease id there.
double convertHolding(kestraneCDatabase& d, double amount, double allocation, LONG sourceType) {
    return d.WaterMeterOrderShareAllocationCheck(amount, allocation, sourceType);
}
double convertLease(kestraneCDatabase& d, double amount, double allocation, LONG lease) {
    int valid = 0;
    return d.WaterMeterOrderShareAllocationCheckLease(amount, allocation, lease, &valid);
}

// The lease and own-holding paths of the check: availability, then the debit.
template <class Set>
LONG debit(kestraneCDatabase& d, const DebitPath& path, LONG id, const _MeterInventoryOrder& order, int add, CTime when,
           _WaterMeterOrderOrderIDs* entry, int overDraw) {
    // Neither order nor item is tested for null here; WaterMeterOrderQuantityCheck does that
    // before it calls.
    const _MeterInventoryItem& item = *order.item;
    double amount = rounded(d, item.disbursed);
    const double allocation = rounded(d, item.shareAllocation);
    Set set(d.m_pDatabase);
    CString sql = std::is_same_v<Set, kestraneWaterLease> ? "select * from WaterLease where waterleaseID = "
                                                          : "select * from WaterTypeUser where watertypeuserID = ";
    sql += CString(std::to_string(id));
    // A row that is not there is never written, over-draw or not.
    if (!openSnapshot(set, sql) || !onLiveRow(set)) {
        record(entry, path.code, path.notOpened);
        return path.code;
    }
    if constexpr (std::is_same_v<Set, kestraneWaterLease>) {
        // Both bounds belong to the lease, and one end of the order inside is enough. With a lease
        // from 1 March to 31 October, an order from 20 October to 5 November passes, and one from
        // 5 to 9 November is refused.
        const auto within = [&](CTime t) { return t >= set.strt_dt && t <= set.end_dt; };
        if (!within(order.strt_dt) && !within(order.end_dt)) {
            record(entry, path.code, "QuantityCheck - Lease date range check failed");
            return path.code;
        }
    }
    double available = rounded(d, set.waterAcreFt);
    const double shares = rounded(d, set.waterShares);
    if constexpr (std::is_same_v<Set, kestraneWaterLease>)
        available += replacedAmount(d, add, &amount, allocation, &convertLease, id);
    else
        available += replacedAmount(d, add, &amount, allocation, &convertHolding, order.watersourcetypeID);
    const double entitlement = rounded(d, quillard::dbSharesToAcreFt(shares, allocation));
    available = rounded(d, available);
    amount = rounded(d, amount);
    // Without the over-draw flag the balance is held between 0 and the worth of the shares, and
    // the debit starts from that held figure. With 12 stored, an entitlement of 10 and an amount
    // of 4, the row ends at 6. With the flag it ends at 8, and a row of 3 debited by 5 ends at -2.
    if (!overDraw) {
        available = std::max(0.0, std::min(available, entitlement));
        // An amount equal to what is available passes and leaves 0. Both sides were rounded to the
        // same places, so tiny binary remainders do not decide the test.
        if (amount > available) {
            record(entry, path.code, path.notEnough);
            return path.code;
        }
    }
    const double left = rounded(d, available - amount);
    if (!writeAcreFt(set, left, when)) {
        record(entry, path.code, path.notUpdated);
        return path.code;
    }
    storedPause(500, bookWindow(d));
    // Reached with the over-draw flag only: without it, the test above has made sure that amount
    // is not more than available.
    if (left < 0.0) {
        CString line;
        line.Format("Over-drawn by a meter order: %s : %d, new inventory : ", path.kind, static_cast<int>(id));
        logLines(d, line + amountLog(d, left) + "\n");
    }
    return 0;
}

// Credits the item's amount back to a holding or lease, never above the
// acre-feet of its shares at `ceilingAllocation`; a row without shares is
// left as it is.
template <class Set>
LONG credit(kestraneCDatabase& d, const CString& sql, const _MeterInventoryItem& item, CTime when,
            bool leaseAllocation) {
    Set set(d.m_pDatabase);
    if (!openSnapshot(set, sql) || set.GetRecordCount() != 1 || !onLiveRow(set)) {
        plat::diag::log("data: a meter order credit found no single row: %s", sql.GetString());
        return E_FAIL;
    }
    if (!(set.waterShares > 0.0)) return 0;
    double allocation = item.shareAllocation;
    // The ceiling of a lease uses the allocation on the lease row, while that of a holding uses
    // the item's.
    if constexpr (std::is_same_v<Set, kestraneWaterLease>)
        if (leaseAllocation) allocation = set.shareAllocation;
    // With 8 stored and 4 to credit, raised is 12. If the shares are worth 10, the smaller figure
    // is stored, so the row ends at 10.
    const double raised = rounded(d, set.waterAcreFt + rounded(d, item.disbursed));
    const double ceiling = rounded(d, quillard::dbSharesToAcreFt(rounded(d, set.waterShares), allocation));
    if (!writeAcreFt(set, rounded(d, std::min(raised, ceiling)), when)) return E_FAIL;
    storedPause(500, bookWindow(d));
    return 0;
}

// Replace mode: the member set's current order is changed in place.
bool startChange(kestraneWaterOrder& row) {
    if (!onLiveRow(row)) return false;
    try {
        // Edit has to come before the debit, because replacedAmount and then WaterMeterOrderUpdate
        // assign fields of this same row.
        row.Edit();
        return true;
    } catch (const CException& e) {
        plat::diag::log("data: the meter order to change could not be edited: %s", e.what());
        return false;
    }
}

}  // namespace

// Draws the item's amount from one source only, tried in a fixed order: lease, extra inventory,
// holding. An item that carries both a lease and a holding id is charged to the lease alone. The
// id in the third parameter is not used. A null order or item gives E_FAIL and leaves the entry as
// it was.
LONG kestraneCDatabase::WaterMeterOrderQuantityCheck(_MeterInventoryOrder* order, int add, LONG, CTime when,
                                                     _WaterMeterOrderOrderIDs* entry, int overDraw) {
    if (!order || !order->item) return E_FAIL;
    const _MeterInventoryItem& item = *order->item;
    if (item.waterleaseID > 0)
        return debit<kestraneWaterLease>(*this, kLeasePath, item.waterleaseID, *order, add, when, entry, overDraw);
    if (item.inventoryID > 0) {
        double inventory = 0.0, shares = 0.0, allocation = 0.0;
        const LONG read = GetInventory(item.inventoryID, /*grpID=*/nullptr, /*watertypeuserID=*/nullptr,
                                       /*waterleaseID=*/nullptr, /*watersourcetypeID=*/nullptr, /*strt_dt=*/nullptr,
                                       /*end_dt=*/nullptr, &allocation, nullptr, &inventory, &shares, nullptr, nullptr);
        if (read != 0) {
            if (entry) entry->result = read;
            return read;
        }
        double available = rounded(*this, inventory);
        // Only a change is limited here, after the old order is added back. With 3 in the
        // inventory, an old order of 4 and shares worth 6, the sum of 7 is cut to 6, and a new
        // amount of 5 leaves 1.
        if (!add && m_pWaterOrder && onLiveRow(*m_pWaterOrder)) {
            available += rounded(*this, m_pWaterOrder->waterOrder);
            available =
                std::max(0.0, std::min(available, rounded(*this, quillard::dbSharesToAcreFt(shares, allocation))));
        }
        // No limit here: an extra inventory is debited even below 0.
        const LONG written =
            InventoryUpdateInventory(item.inventoryID, rounded(*this, available - rounded(*this, item.disbursed)));
        if (written != 0 && entry) entry->result = written;
        return written;
    }
    if (item.watertypeuserID > 0)
        return debit<kestraneWaterTypeUser>(*this, kHoldingPath, item.watertypeuserID, *order, add, when, entry,
                                            overDraw);
    record(entry, kNoSource, "QuantityCheck - Invalid WaterTypeUser, or Lease, or Extra-Inventory");
    return kNoSource;
}

// Debits the source and then writes the current row of m_pWaterOrder. The caller must have that
// set ready: in add mode for a new order, or standing on the order to change, for which Edit is
// called here. Returns 0 only when both the debit and the row were written.
LONG kestraneCDatabase::WaterMeterOrderUpdate(_MeterInventoryOrder* order, CTime when, _WaterMeterOrderOrderIDs* entry,
                                              int add, int overDraw) {
    if (!order || !order->item || !m_pWaterOrder) return E_FAIL;
    const _MeterInventoryItem& item = *order->item;
    const double amount = rounded(*this, item.disbursed);
    const double allocation = rounded(*this, item.shareAllocation);
    // From here on a failure sets result and does not return, so that the closing log line at the
    // bottom is still written.
    if (m_pBook) m_pBook->bookLogStart("PROCESS METER ORDER UPDATE");
    LONG result = 0;
    kestraneWaterOrder& row = *m_pWaterOrder;
    // The conditions are tested in order with the debit last, so an item without a source, a bad
    // allocation or a missing order is turned away before any inventory changes.
    if (item.watertypeuserID <= 0 && item.waterleaseID <= 0 && item.inventoryID <= 0) {
        result = E_FAIL;
    } else if (!(allocation > 0.0)) {
        result = kOrder;
        if (entry && entry->result == 0) record(entry, kOrder, "WaterMeterOrderUpdate - Invalid Share Allocation");
    } else if (!add && !startChange(row)) {
        result = kOrder;
        record(entry, kOrder, "WaterMeterOrderUpdate - the order to change is not there");
    } else if ((result = WaterMeterOrderQuantityCheck(order, add, add ? -1 : row.waterorderID, when, entry,
                                                      overDraw)) == 0) {
        // Taken as text now, because the row's dates are overwritten further down.
        const CString original = row.strt_dt.Format("%m-%d-%y") + " - " + row.end_dt.Format("%m-%d-%y");
        CString lines;
        lines.Format("%sUser ID : %d\n", add ? "Adding Meter Order for " : "Updating Meter Order for ",
                     static_cast<int>(item.userID));
        if (!add)
            lines.AppendFormat("Order ID : %d\nOriginal Order : %s\n", static_cast<int>(row.waterorderID),
                               amountLog(*this, row.waterOrder).GetString());
        lines.AppendFormat("New Order Amount : %s\n", amountLog(*this, amount).GetString());
        lines.AppendFormat("Water Source Type ID : %d\nWater Lease ID : %d\nExtra-Inventory ID : %d\n",
                           static_cast<int>(order->watersourcetypeID), static_cast<int>(item.waterleaseID),
                           static_cast<int>(item.inventoryID));
        // A new row has no dates of its own to show.
        if (!add) lines += "Original Water Order Date range : " + original + "\n";
        lines += "New Water Order Date range : " + order->strt_dt.Format("%m-%d-%y") + " - " +
                 order->end_dt.Format("%m-%d-%y") + "\n";
        logLines(*this, lines);

        bool written = false;
        try {
            // The row's userID column receives the holding's id. The item's own userID appears
            // only in the log text above.
            row.userID = item.watertypeuserID;
            row.watersourcetypeID = order->watersourcetypeID;
            row.waterOrder = amount;
            row.strt_dt = order->strt_dt;
            row.end_dt = order->end_dt;
            // A later change compares this with the allocation of its item to see whether the old
            // amount has to be converted.
            row.shareAllocation = allocation;
            row.updt_dt = when;
            row.watergateID = order->watergateID;
            row.waterleaseID = item.waterleaseID;
            row.ActionCD = "C";
            row.watersharecategoryID = item.watersharecategoryID;
            row.inventoryID = item.inventoryID;
            // Set to failure before Update, so that a throw or a FALSE leaves the entry failed;
            // only the written branch puts it back to 0.
            if (entry) entry->result = E_FAIL;
            written = row.Update() != FALSE;
        } catch (const CException& e) {
            plat::diag::log("data: a meter order was not written: %s", e.what());
        }
        if (written) {
            if (entry) {
                entry->result = 0;
                entry->waterorderID = row.waterorderID;
            }
            storedPause(500, bookWindow(*this));
        } else {
            result = kOrder;
            const CString failed = add ? "Add Order failed." : "Updating Order failed.";
            if (m_pBook) m_pBook->bookLogErr(failed.GetString(), failed.GetLength());
            // The unit the order runs in gives the debit back; without one, credit it here.
            if (item.waterleaseID > 0) {
                if (WaterLeaseMeterOrderAddInventory(order, when) != 0) result = kCreditOther;
            } else if (item.inventoryID > 0) {
                if (InventoryMeterOrderAddInventory(order, when) != 0) result = kCreditOther;
            } else if (order->watersourcetypeID > 0) {
                if (WaterMeterOrderAddInventory(order, when) != 0) result = kCreditHolding;
            }
        }
    }
    if (m_pBook) m_pBook->bookLogEnd("END - PROCESS METER ORDER UPDATE");
    return result;
}

// Makes one new order inside a unit of work: the order set is opened empty, put into add mode,
// filled by WaterMeterOrderUpdate and closed, and only then is the unit committed. A failure on
// the way fails the unit, so the debit does not stay without its order.
LONG kestraneCDatabase::bookpageMeterReadingDisbursementCreateOrders(_MeterInventoryOrder* order, CTime when,
                                                                     _WaterMeterOrderOrderIDs* entry, int overDraw) {
    // The steps below read the outcome back from the entry, so a caller that passes null gets a
    // local one in its place.
    _WaterMeterOrderOrderIDs scratch{};
    if (!entry) entry = &scratch;
    if (!m_pDatabase) {
        record(entry, E_FAIL, "MeterReadingDisbursementCreateOrders - WaterOrder table failed to open");
        return E_FAIL;
    }
    LONG result = 0;
    try {
        plat::db::UnitOfWork unit(*m_pDatabase);
        // The id -1 stands for no order, as it does in a failed entry, so the set opens without
        // rows, just to add one.
        const LONG opened = OrderOpen("select * from WaterOrder where waterorderID = -1");
        if (opened != 0) {
            record(entry, opened, "MeterReadingDisbursementCreateOrders - WaterOrder table failed to open");
            result = opened;
        } else {
            const LONG added = OrderAdd();
            if (added != 0) {
                record(entry, added, "MeterReadingDisbursementCreateOrders - WaterOrder table failed to allow add");
                result = added;
            } else {
                result = WaterMeterOrderUpdate(order, when, entry, 1, overDraw);
                // The entry's code takes precedence over the returned one, and the text recorded
                // further down the call is replaced by a general one. A lease debit that was
                // refused still returns kLease.
                if (entry->result != 0) {
                    result = entry->result;
                    record(entry, entry->result,
                           "MeterReadingDisbursementCreateOrders - WaterMeterOrderUpdate() failed");
                }
            }
            OrderClose();
        }
        // The commit is called in either case. After a failed step result already holds the
        // reason, so only a commit that fails after good steps becomes E_FAIL.
        if (result != 0) unit.fail();
        if (!unit.commit() && result == 0) {
            result = E_FAIL;
            record(entry, E_FAIL, "MeterReadingDisbursementCreateOrders - WaterMeterOrderUpdate() failed");
        }
    } catch (const CException& e) {
        plat::diag::log("data: a meter order was not made: %s", e.what());
        record(entry, E_FAIL, "MeterReadingDisbursementCreateOrders - WaterOrder table failed to open");
        result = E_FAIL;
    }
    // Also covers an insert that gave a key and was then undone: the entry does not keep the id of
    // an order that is not there.
    if (result != 0) entry->waterorderID = -1;
    storedPause(500, bookWindow(*this));
    return result;
}

// ---- credits back

LONG kestraneCDatabase::WaterMeterOrderAddInventory(_MeterInventoryOrder* order, CTime when) {
    if (!order || !order->item) return E_FAIL;
    return credit<kestraneWaterTypeUser>(
        *this, withNumber("select * from WaterTypeUser where watertypeuserID = ", order->item->watertypeuserID),
        *order->item, when, false);
}

LONG kestraneCDatabase::WaterLeaseMeterOrderAddInventory(_MeterInventoryOrder* order, CTime when) {
    if (!order || !order->item) return E_FAIL;
    return credit<kestraneWaterLease>(
        *this, withNumber("select * from WaterLease where waterleaseID = ", order->item->waterleaseID), *order->item,
        when, true);
}

LONG kestraneCDatabase::InventoryMeterOrderAddInventory(_MeterInventoryOrder* order, CTime) {
    if (!order || !order->item) return E_FAIL;
    const _MeterInventoryItem& item = *order->item;
    double inventory = 0.0, shares = 0.0, allocation = 0.0;
    const LONG read = GetInventory(item.inventoryID, /*grpID=*/nullptr, /*watertypeuserID=*/nullptr,
                                   /*waterleaseID=*/nullptr, /*watersourcetypeID=*/nullptr, /*strt_dt=*/nullptr,
                                   /*end_dt=*/nullptr, &allocation, nullptr, &inventory, &shares, nullptr, nullptr);
    if (read != 0) return read;
    double raised = rounded(*this, inventory + rounded(*this, item.disbursed));
    const double ceiling = rounded(*this, shares * allocation);
    // A ceiling of 0 does not limit: an inventory without shares or allocation takes the whole
    // credit. With 3 stored and 2 credited, 2 shares at 2.0 cap the sum of 5 at 4, while 0 shares
    // leave it at 5.
    if (raised != 0.0 && ceiling != 0.0 && ceiling < raised) raised = ceiling;
    const LONG written = InventoryUpdateInventory(item.inventoryID, rounded(*this, raised));
    if (written == 0) storedPause(500, bookWindow(*this));
    return written;
}

// ---- share-allocation conversions

double kestraneCDatabase::WaterMeterOrderShareAllocationCheck(double amount, double shareAllocation,
                                                              LONG watersourcetypeID) {
    double current = 0.0;
    // A failed read and an allocation that is not above 0 are treated alike, as 0. The amount then
    // becomes 0, unless shareAllocation is 0 as well, when it comes back unchanged.
    if (GetShareAllocation(watersourcetypeID, &current) != 0 || !(current > 0.0)) current = 0.0;
    if (current == shareAllocation) return amount;
    if (current == 0.0) return 0.0;
    // Goes through shares, because the share count is what stays the same when the allocation
    // moves. Taking acre-feet as shares times allocation, 10 at 2.0 are 5 shares, and at 3.0 these
    // are 15.
    return rounded(*this, quillard::dbSharesToAcreFt(quillard::dbAcreFtToShares(amount, shareAllocation), current));
}

double kestraneCDatabase::WaterMeterOrderShareAllocationCheckLease(double amount, double shareAllocation,
                                                                   LONG waterleaseID, int* valid) {
    double current = 0.0;
    BOOL bValid = FALSE;
    const LONG read = WaterLeaseGetLease(waterleaseID, /*watertypeuserID=*/nullptr, /*userID=*/nullptr,
                                         /*strt_dt=*/nullptr, /*end_dt=*/nullptr, /*waterShares=*/nullptr,
                                         /*waterAcreFt=*/nullptr, &current, nullptr, nullptr, nullptr, &bValid);
    put(valid, static_cast<int>(bValid));
    // Unlike the conversion for a holding, a failed read returns the amount unchanged; a lease
    // that was read but has no allocation above 0 gives 0.
    if (read != 0 || current == shareAllocation) return amount;
    if (!(current > 0.0)) return 0.0;
    return rounded(*this, quillard::dbSharesToAcreFt(quillard::dbAcreFtToShares(amount, shareAllocation), current));
}

// ---- link rows

LONG kestraneCDatabase::WaterMeterOrderInsert(_MeterInventoryOrder* order, CTime when, _WaterMeterOrderOrderIDs* ids,
                                              LONG count, LONG* inserted) {
    if (!order || !ids || count <= 0) return 0;
    LONG made = 0;
    // All the links or none: a run whose links are not all there is undone whole.
    const LONG unit = plat::db::inUnit(m_pDatabase, "linking meter orders", [&] {
        // A shortfall of even one link fails the unit: 3 written of 4 gives E_FAIL, and inserted
        // then reports 0.
        made = PutWaterMeterOrders(order, when, ids, count);
        return made == count ? S_OK : E_FAIL;
    });
    put(inserted, unit == S_OK ? made : 0);
    // The code of the last failing entry is returned. An entry whose link was written keeps 0 even
    // if the unit is then undone, so the return value and inserted decide whether the links stand.
    LONG last = 0;
    for (LONG i = 0; i < count; ++i)
        if (ids[i].result != 0) last = ids[i].result;
    if (last == 0 && unit != S_OK) last = E_FAIL;
    return last;
}

LONG kestraneCDatabase::PutWaterMeterOrders(_MeterInventoryOrder* order, CTime when, _WaterMeterOrderOrderIDs* ids,
                                            LONG count) {
    if (!order || !ids || count <= 0) return 0;
    LONG written = 0;
    for (LONG i = 0; i < count; ++i) {
        _WaterMeterOrderOrderIDs& entry = ids[i];
        // Failed until shown otherwise, so the continue for a set that does not open needs no code
        // of its own.
        entry.result = E_FAIL;
        ListSlot<kestraneListWaterMeterOrder> set(m_pListWaterMeterOrder, m_pDatabase);
        if (!openSnapshot(*set, "select * from WaterMeterOrder where watermeeterorderID = -1")) continue;
        if (!set->CanAppend()) {
            record(&entry, E_FAIL, "PutWaterMeterOrders - WaterMeterOrder record not allowing add");
        } else {
            bool ok = false;
            try {
                set->AddNew();
                set->updt_dt = when;
                set->watermeterreadID = order->watermeterreadID;
                // Copied without a test, so each entry must hold the key of an order that was
                // made; the entry of a failed order holds -1.
                set->waterorderID = entry.waterorderID;
                ok = set->Update() != FALSE;
            } catch (const CException& e) {
                plat::diag::log("data: a meter order link was not written: %s", e.what());
            }
            if (ok) {
                entry.result = 0;
                ++written;
            } else {
                record(&entry, E_FAIL, "PutWaterMeterOrders - WaterMeterOrder record insert failed");
            }
        }
        set->Close();
        storedPause(500, bookWindow(*this));
    }
    return written;
}
