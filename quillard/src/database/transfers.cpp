// Inventory transfers: the receiving Inventory row, the transfer row, the
// transferor's lowered acre-feet, the history copy, the change and deletion
// of a transfer, and the reads the transfer pages make.
//
// Every row written is known afterwards by the key its insert gave, so that
// a caller's clean-up by the where text handed back can only remove that row.
// A transfer is made, changed or deleted whole: its caller runs the making
// in one unit of work, the change and the deletion are each one unit here;
// a statement that fails fails the operation and rolls the unit back.
#include "transfers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "brastow/book.h"
#include "platform/dbconnection.h"
#include "platform/sqlrewrite.h"
#include "platform/winapi.h"
#include "quillard/inventorytransfer.h"
#include "quillard/rounding.h"

using namespace quillard::detail;
using namespace quillard::transfers;

namespace quillard::transfers {

// Runs one statement on a pooled connection and turns exceptions into a result code, so callers
// only compare with S_OK. The number of rows touched is not looked at: an update whose where
// matches nothing still gives S_OK.
LONG write(kestraneCDatabase& d, const CString& sql, LONG* key) {
    if (d.m_strConnect.IsEmpty()) return E_UNEXPECTED;
    try {
        plat::db::Lease lease = plat::db::Pool::checkout(d.m_strConnect.GetString());
        {
            // The inner block ends the statement before the key is asked of its connection.
            plat::db::Statement statement(lease);
            if (!statement.execute(sql.GetString())) {
                plat::diag::log("data: a transfer statement failed: %s: %s", sql.GetString(),
                                statement.error().message.c_str());
                return E_FAIL;
            }
        }
        // The last insert id belongs to the connection that ran the insert, so it is read while
        // this lease is still held. It means something only after an insert; updates and deletes
        // pass no key.
        if (key) *key = lease.connection().lastInsertId();
        return S_OK;
    } catch (const CException& e) {
        plat::diag::log("data: a transfer statement failed: %s: %s", sql.GetString(), e.what());
        return E_FAIL;
    }
}

CString floorText(kestraneCDatabase& d, double value) {
    CString text;
    quillard::dbRoundDoubleRoundFloor(value, d.DecimalPlaces(), &text, 1);
    return text;
}

// Rounds to the decimal places first and only then lets floorText write the figure. Transferred
// amounts go to floorText directly, while allocations, acre-feet and shares pass through here.
CString roundedText(kestraneCDatabase& d, double value) {
    return floorText(d, quillard::dbRoundDouble(value, d.DecimalPlaces(), nullptr));
}

// Writes the shortest text that reads back as the same double, so an allocation is stored without
// losing digits to the decimal places. 32 characters are enough for that form. to_chars writes no
// terminator, hence the text is built from its end pointer.
CString exactText(double value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? CString(std::string(buffer, end)) : CString("0");
}

// The source is a fixed character array, so the length search stops at limit even when no
// terminator is found. The cut is made before quoting: cutting afterwards could split an escaped
// quote or lose the closing one. A null text becomes an empty literal.
CString literal(const char* text, size_t limit) {
    const std::string kept(text ? text : "", text ? strnlen(text, limit) : 0);
    return CString(plat::db::quote(kept));
}

CString number(LONG value) { return withNumber("", value); }

// Null when the database has no book; the message box then has no owner window.
HWND bookWindow(const kestraneCDatabase& d) { return d.m_pBook ? d.m_pBook->GetSafeHwnd() : nullptr; }

}  // namespace quillard::transfers

namespace {

const char kCaption[] = "Inventory Transfer";

// A side's holding or lease as it stands now: its acre-feet and share
// allocation (a holding's by its source type). Missing rows leave 0.
struct SideValues {
    double allocation = 0.0;
    double acreFt = 0.0;
    LONG read = 0;  // the read's result; 0 also when the side has neither
};

// A lease id above 0 wins, even when a holding is given too. Only the two figures are asked for;
// the other outputs are passed as null.
SideValues sideValues(kestraneCDatabase& d, LONG holding, LONG lease) {
    SideValues v;
    if (lease > 0)
        v.read = d.WaterLeaseGetLease(lease, /*watertypeuserID=*/nullptr, /*userID=*/nullptr, /*strt_dt=*/nullptr,
                                      /*end_dt=*/nullptr, /*waterShares=*/nullptr, &v.acreFt, &v.allocation, nullptr,
                                      nullptr, nullptr, nullptr);
    else if (holding > 0)
        v.read = d.GetWaterTypeUser(holding, nullptr, nullptr, nullptr, &v.acreFt, &v.allocation, nullptr, nullptr,
                                    nullptr, nullptr);
    return v;
}

// Also turns away infinities and values that are not a number. An amount is turned into shares by
// this figure, so it must be finite and above 0.
bool usableAllocation(double allocation) { return std::isfinite(allocation) && allocation > 0.0; }

// The box waits for the user. AdjustInventoryTransfer therefore calls this only after its unit of
// work has ended.
void refuseAllocation(kestraneCDatabase& d) {
    MessageBox(bookWindow(d),
               "The transferor's share allocation is 0: the amount cannot be counted in shares.\n"
               "Nothing was transferred.",
               kCaption, MB_OK);
}

// The stored transfer row's fifteen columns as text (NULL: none); S_OK with
// a row, S_FALSE without one, a failure when the select failed.
LONG readStored(kestraneCDatabase& d, LONG id, const CString& given, Cells* row) {
    // A select passed in replaces the one by id, and id is then not looked at. It has to give the
    // same columns in the same order, since they are read by position.
    CString sql = given;
    if (sql.IsEmpty()) {
        if (id <= 0) return E_FAIL;
        sql =
            "select watertypeuserID, waterleaseID, watertypeuserIDto, waterleaseIDto, watertransferinventory, "
            "shareAllocation, waterAcreFt, shareAllocationto, waterAcreFtto, ActionCD, inventoryID, transfer_dt, "
            "certificate, reason, updt_dt from waterInventoryTransfer where waterinventorytransferID = " +
            number(id);
    }
    std::vector<Cells> rows;
    const LONG hr = queryRows(d.m_strConnect, sql, &rows);
    // Success codes other than S_OK become E_FAIL here, which keeps S_FALSE free to mean that no
    // row is stored.
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    if (rows.empty()) return S_FALSE;
    *row = rows.back();  // several rows: the last one stands
    // Brings the row of a passed-in select to fifteen cells, so the positions 0 to 14 exist for
    // the readers.
    row->resize(15);
    return S_OK;
}

// A NULL cell leaves the target as it was, so the value set beforehand is the default. A null
// target is skipped, which lets GetWaterInventoryTransfer pass its optional outputs straight on.
template <class T, class Parse>
void cellTo(const Cells& row, size_t column, T* out, Parse parse) {
    if (const std::string* cell = quillard::rows::cellAt(row, column); out && cell) *out = parse(*cell);
}
LONG wholeOf(const std::string& s) { return std::atol(s.c_str()); }
double realOf(const std::string& s) { return std::atof(s.c_str()); }
CTime timeOf(const std::string& s) { return quillard::ctCreateYMDhms(CString(s)); }
CString stringText(const std::string& s) { return CString(s); }

// The orders drawn on an Inventory row, rounded, then rounded down.
LONG ordersOn(kestraneCDatabase& d, LONG inventoryID, double* total) {
    *total = 0.0;
    std::vector<Cells> rows;
    const LONG hr = queryRows(
        d.m_strConnect, "select sum( waterOrder ) from waterOrder where inventoryID = " + number(inventoryID), &rows);
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    // When the select gives no number, as a sum over no orders does, total keeps the 0 set at the
    // start.
    if (const auto sum = firstNumber(rows)) {
        const int places = d.DecimalPlaces();
        *total = quillard::dbRoundFloor(quillard::dbRoundDouble(*sum, places, nullptr), places);
    }
    return S_OK;
}

// The history copy of the stored row: S_OK with its key, S_FALSE when no row
// is stored, E_FAIL when the read or the insert failed.
LONG historyCopy(kestraneCDatabase& d, LONG transferID, LONG* key, CString* where) {
    // The copy comes from the stored row and not from the caller's transfer, so it must be made
    // before that row is updated or deleted.
    Cells row;
    const LONG read = readStored(d, transferID, CString(), &row);
    if (read != S_OK) return FAILED(read) ? E_FAIL : S_FALSE;
    // Ids that are NULL in the stored row are written to the history as -1, figures as 0.
    LONG ids[4] = {-1, -1, -1, -1};
    for (size_t i = 0; i < 4; ++i) cellTo(row, i, &ids[i], wholeOf);
    double figures[5] = {0, 0, 0, 0, 0};
    for (size_t i = 0; i < 5; ++i) cellTo(row, 4 + i, &figures[i], realOf);
    LONG actionCD = 0, inventoryID = -1;
    cellTo(row, 9, &actionCD, wholeOf);
    cellTo(row, 10, &inventoryID, wholeOf);
    const CTime now = CTime::GetCurrentTime();
    // A stored transfer without a date takes the present time.
    CTime transferDt = now;
    cellTo(row, 11, &transferDt, timeOf);
    CString certificate, reason;
    cellTo(row, 12, &certificate, stringText);
    cellTo(row, 13, &reason, stringText);
    // The figures are formatted as the transfer row's own were: the amount by floorText, the other
    // four by roundedText. The stored updt_dt is not carried over; the history row gets the time
    // of the copy.
    const CString sql =
        "insert into waterInventoryTransferHist ( waterinventorytransferID, watertypeuserID, waterleaseID, "
        "watertypeuserIDto, waterleaseIDto, watertransferinventory, shareAllocation, waterAcreFt, "
        "shareAllocationto, waterAcreFtto, ActionCD, inventoryID, transfer_dt, certificate, reason, updt_dt ) "
        "values( " +
        number(transferID) + ", " + number(ids[0]) + ", " + number(ids[1]) + ", " + number(ids[2]) + ", " +
        number(ids[3]) + ", " + floorText(d, figures[0]) + ", " + roundedText(d, figures[1]) + ", " +
        roundedText(d, figures[2]) + ", " + roundedText(d, figures[3]) + ", " + roundedText(d, figures[4]) + ", " +
        number(actionCD) + ", " + number(inventoryID) + ", " + cdate(transferDt) + ", " +
        CString(plat::db::quote(certificate.GetString())) + ", " + CString(plat::db::quote(reason.GetString())) + ", " +
        cdate(now) + " )";
    LONG id = -1;
    if (write(d, sql, &id) != S_OK) return E_FAIL;
    *key = id;
    if (where) *where = "waterinventorytransferHistID = " + number(id);
    return S_OK;
}

}  // namespace

// ---- making a transfer

LONG kestraneCDatabase::CreateInventoryTransferInventory(_InventoryTransfer* transfer, CString* where) {
    // First step of making a transfer. The returned key has to be in transfer->inventoryID before
    // CreateInventoryTransfer is called, which gives -1 without it. Failures give -1 here as well.
    if (!transfer) return -1;
    // The rounded allocation serves only the test. At 2 places 0.004 rounds to 0 and is refused
    // although it is above 0; the shares and the row use the unrounded figure.
    const double allocation = quillard::dbRoundDouble(transfer->shareAllocation, DecimalPlaces(), nullptr);
    if (!usableAllocation(allocation)) {
        plat::diag::log("data: a transfer at a share allocation of %g is refused", transfer->shareAllocation);
        refuseAllocation(*this);
        return -1;
    }
    if (!std::isfinite(transfer->watertransferinventory)) return -1;
    // The rounded amount goes back into the caller's transfer, so CreateInventoryTransfer later
    // writes the same figure to the transfer row.
    transfer->watertransferinventory =
        quillard::dbRoundDouble(transfer->watertransferinventory, DecimalPlaces(), nullptr);
    const double amount = transfer->watertransferinventory;
    // Shares at the allocation as stored, as an adjustment counts them; the
    // row keeps that allocation, so its shares times it give its amount.
    const double shares = quillard::dbAcreFtToShares(amount, transfer->shareAllocation);
    // The row gets a fixed span, from the start of 2000 to the end of 2036, and the source type
    // -1. For 10 acre-feet at an allocation of 2.5 it holds an inventory of 10 and 4 shares.
    const CString sql =
        "insert into Inventory ( watertypeuserID, waterleaseID, inventory, strt_dt, end_dt, shareAllocation, "
        "updt_dt, bIncludeLeases, Reason, watersourcetypeID, waterShares ) values( " +
        number(transfer->watertypeuserIDto) + ", " + number(transfer->waterleaseIDto) + ", " +
        floorText(*this, amount) + ", " + cdate(CTime(2000, 1, 1, 0, 0, 0)) + ", " +
        cdate(CTime(2036, 12, 31, 23, 59, 59)) + ", " + exactText(transfer->shareAllocation) + ", " +
        cdate(transfer->transfer_dt) + ", 0, '" + kTransferReason + "', -1, " + roundedText(*this, shares) + " )";
    LONG id = -1;
    if (write(*this, sql, &id) != S_OK) return -1;
    if (where) *where = "inventoryID = " + number(id);
    return id;
}

// Links the two sides with the receiving Inventory row, whose key must already be in the transfer.
LONG kestraneCDatabase::CreateInventoryTransfer(_InventoryTransfer* transfer, CString* where) {
    if (!transfer || transfer->inventoryID <= 0) return -1;
    // Both sides are read as they stand at this call. Whether the transferor's acre-feet are
    // lowered before or after it decides which figure the transfer row records. The transfer's own
    // shareAllocation is not used here.
    const SideValues from = sideValues(*this, transfer->watertypeuserID, transfer->waterleaseID);
    const SideValues to = sideValues(*this, transfer->watertypeuserIDto, transfer->waterleaseIDto);
    const CString date = cdate(transfer->transfer_dt);
    // ActionCD is 1 for a transfer as made; AdjustInventoryTransfer sets it to 2. The transfer
    // date also serves as the row's update date.
    const CString sql =
        "insert into waterInventoryTransfer ( watertypeuserID, waterleaseID, watertypeuserIDto, waterleaseIDto, "
        "watertransferinventory, shareAllocation, waterAcreFt, shareAllocationto, waterAcreFtto, ActionCD, "
        "inventoryID, transfer_dt, certificate, reason, updt_dt ) values( " +
        number(transfer->watertypeuserID) + ", " + number(transfer->waterleaseID) + ", " +
        number(transfer->watertypeuserIDto) + ", " + number(transfer->waterleaseIDto) + ", " +
        floorText(*this, transfer->watertransferinventory) + ", " + roundedText(*this, from.allocation) + ", " +
        roundedText(*this, from.acreFt) + ", " + roundedText(*this, to.allocation) + ", " +
        roundedText(*this, to.acreFt) + ", 1, " + number(transfer->inventoryID) + ", " + date + ", " +
        literal(transfer->certificate, sizeof transfer->certificate - 1) + ", " +
        literal(transfer->reason, sizeof transfer->reason - 1) + ", " + date + " )";
    LONG id = -1;
    if (write(*this, sql, &id) != S_OK) return -1;
    if (where) *where = "waterinventorytransferID = " + number(id);
    return id;
}

// acreFt is the transferor's new figure, not the difference: the caller does the subtraction. With
// a lease id the lease is changed and the holding is left alone. A transfer with neither id
// changes nothing and gives 0.
LONG kestraneCDatabase::AdjustInventoryTransferUser(_InventoryTransfer* transfer, double acreFt) {
    if (!transfer) return 0;
    // A figure that is not finite has no number text to put into the update.
    if (!std::isfinite(acreFt)) return E_FAIL;
    const CString value = floorText(*this, acreFt);
    if (transfer->waterleaseID > 0)
        return write(*this, "update waterLease set waterAcreFt = " + value +
                                " where waterleaseID = " + number(transfer->waterleaseID));
    if (transfer->watertypeuserID > 0)
        return write(*this, "update waterTypeUser set waterAcreFt = " + value +
                                " where watertypeuserID = " + number(transfer->watertypeuserID));
    return 0;
}

// ---- history, change and deletion

LONG kestraneCDatabase::CreateInventoryTransferHist(_InventoryTransfer* transfer, CString* where) {
    // A missing stored row and a failed copy both give -1; only historyCopy tells them apart.
    if (!transfer || transfer->waterinventorytransferID <= 0) return -1;
    LONG key = -1;
    return historyCopy(*this, transfer->waterinventorytransferID, &key, where) == S_OK ? key : -1;
}

// amount goes in as the new size of the transfer and comes out as what is left of it after the
// orders already drawn. With 50 passed in and orders of 12, the transfer row gets 50, while the
// Inventory row and amount get 38.
LONG kestraneCDatabase::AdjustInventoryTransfer(_InventoryTransfer* transfer, double* amount) {
    if (!transfer || transfer->waterinventorytransferID <= 0) return 0;
    if (!amount || !std::isfinite(*amount)) return E_FAIL;
    const double newAmount = quillard::dbRoundDouble(*amount, DecimalPlaces(), nullptr);
    // Kept outside the unit, together with refused, because both are needed once it has ended.
    double remainder = 0.0;
    bool refused = false;
    // The reads run inside the unit too: what they read is what is written.
    const LONG result = plat::db::inUnit(m_pDatabase, "changing an inventory transfer", [&]() -> LONG {
        const SideValues from = sideValues(*this, transfer->watertypeuserID, transfer->waterleaseID);
        // A failed read must stop the change, or the zeros it leaves would be written as the
        // side's figures. A side with neither id also reads as 0 and is then refused for its
        // allocation.
        if (from.read != 0) return from.read;
        const SideValues to = sideValues(*this, transfer->watertypeuserIDto, transfer->waterleaseIDto);
        if (to.read != 0) return to.read;
        if (!usableAllocation(from.allocation)) {
            plat::diag::log("data: a change of transfer %d at a share allocation of %g is refused",
                            transfer->waterinventorytransferID, from.allocation);
            // Only noted here; the message box opens after the unit, so no transaction stays open
            // while the user reads it.
            refused = true;
            return E_FAIL;
        }
        // The transfer row keeps the allocation at the decimal places; the Inventory row and its
        // orders get the exact text below.
        const CString allocation = roundedText(*this, from.allocation);
        // The receiving row and its orders keep the allocation its shares are counted at.
        const CString used = exactText(from.allocation);
        // Shares are counted on the whole new amount, not on the remainder: 50 acre-feet at 2.5
        // are 20 shares, even when the inventory is written as 38.
        const CString shares = roundedText(*this, quillard::dbAcreFtToShares(newAmount, from.allocation));
        LONG key = -1;
        // Copied before the updates, so the history holds the figures from before the change. A
        // transfer without a stored row ends here too, since S_FALSE is not S_OK.
        if (historyCopy(*this, transfer->waterinventorytransferID, &key, nullptr) != S_OK) return E_FAIL;
        double orders = 0.0;
        if (ordersOn(*this, transfer->inventoryID, &orders) != S_OK) return E_FAIL;
        remainder = newAmount - orders;
        if (write(*this, "update waterInventoryTransfer set watertransferinventory = " + floorText(*this, newAmount) +
                             ", ActionCD = 2, shareAllocation = " + allocation +
                             ", waterAcreFt = " + roundedText(*this, from.acreFt) + ", shareAllocationto = " +
                             roundedText(*this, to.allocation) + ", waterAcreFtto = " + roundedText(*this, to.acreFt) +
                             " where waterinventorytransferID = " + number(transfer->waterinventorytransferID)) != S_OK)
            return E_FAIL;
        if (write(*this, "update Inventory set inventory = " + floorText(*this, remainder) +
                             ", waterShares = " + shares + ", shareAllocation = " + used +
                             " where inventoryID = " + number(transfer->inventoryID)) != S_OK)
            return E_FAIL;
        // Only the allocation of the orders changes; their amounts stay as they are. This update's
        // result becomes the unit's result, and S_OK is also given when the row has no orders.
        return write(*this, "update WaterOrder set shareAllocation = " + used +
                                " where inventoryID = " + number(transfer->inventoryID));
    });
    if (refused) refuseAllocation(*this);
    // On failure the caller's amount stays as passed in.
    if (result == S_OK) *amount = remainder;
    return result;
}

// Copies the row to the history, then deletes it and its receiving Inventory row in one unit. The
// transferor's acre-feet are not touched here; AdjustInventoryTransferUser is what writes them.
LONG kestraneCDatabase::DeleteInventoryTransfer(_InventoryTransfer* transfer) {
    if (!transfer || transfer->waterinventorytransferID <= 0) return 0;
    return plat::db::inUnit(m_pDatabase, "deleting an inventory transfer", [&]() -> LONG {
        LONG key = -1;
        // FAILED lets S_FALSE through: with no stored row there is nothing to copy, and the
        // deletion still goes on to the Inventory row. A change, by contrast, stops in that case.
        if (FAILED(historyCopy(*this, transfer->waterinventorytransferID, &key, nullptr))) return E_FAIL;
        if (DeleteInventoryTransfer(transfer->waterinventorytransferID) != S_OK) return E_FAIL;
        return transfer->inventoryID > 0 ? DeleteInventoryTransferInventory(transfer->inventoryID) : S_OK;
    });
}

// Deletes the transfer row alone, with no history copy and no unit of its own; the overload above
// adds both.
LONG kestraneCDatabase::DeleteInventoryTransfer(LONG waterinventorytransferID) {
    if (waterinventorytransferID <= 0) return 0;
    return write(*this, "delete from waterInventoryTransfer where waterinventorytransferID = " +
                            number(waterinventorytransferID));
}

LONG kestraneCDatabase::DeleteInventoryTransferInventory(LONG inventoryID) {
    if (inventoryID <= 0) return 0;
    return write(*this, "delete from Inventory where inventoryID = " + number(inventoryID));
}

// ---- reads

LONG kestraneCDatabase::GetWaterInventoryTransfer(LONG waterinventorytransferID, LONG* watertypeuserID,
                                                  LONG* waterleaseID, LONG* watertypeuserIDto, LONG* waterleaseIDto,
                                                  double* watertransferinventory, double* shareAllocation,
                                                  double* waterAcreFt, double* shareAllocationto, double* waterAcreFtto,
                                                  LONG* ActionCD, LONG* inventoryID, CTime* transfer_dt,
                                                  CString* certificate, CString* reason, CTime* updt_dt, CString sql) {
    // Without a connection, or without a row, the result is 0 as after a read and the outputs keep
    // their values. Callers who must know whether a row was found should set the outputs
    // beforehand and look at them afterwards.
    if (m_strConnect.IsEmpty()) return 0;
    Cells row;
    const LONG read = readStored(*this, waterinventorytransferID, sql, &row);
    if (FAILED(read)) return E_FAIL;
    if (read != S_OK) return 0;
    // The pointers stand in the order of the select's columns: ids in 0 to 3, figures in 4 to 8.
    // Any of them may be null.
    LONG* ids[] = {watertypeuserID, waterleaseID, watertypeuserIDto, waterleaseIDto};
    for (size_t i = 0; i < 4; ++i) cellTo(row, i, ids[i], wholeOf);
    double* figures[] = {watertransferinventory, shareAllocation, waterAcreFt, shareAllocationto, waterAcreFtto};
    for (size_t i = 0; i < 5; ++i) cellTo(row, 4 + i, figures[i], realOf);
    cellTo(row, 9, ActionCD, wholeOf);
    cellTo(row, 10, inventoryID, wholeOf);
    cellTo(row, 11, transfer_dt, timeOf);
    cellTo(row, 12, certificate, stringText);
    cellTo(row, 13, reason, stringText);
    cellTo(row, 14, updt_dt, timeOf);
    return 0;
}

double kestraneCDatabase::GetInvTransferOrderTotal(_InventoryTransfer* transfer) {
    if (!transfer || m_strConnect.IsEmpty()) return 0.0;
    double total = 0.0;
    // The result is not looked at: ordersOn sets total to 0 before it reads, so a failed read
    // gives 0.
    ordersOn(*this, transfer->inventoryID, &total);
    return total;
}

namespace {

// "name source type category" of one side, "(L)" before the source type of
// a lease; empty when its rows cannot be read.
CString vitalsLine(kestraneCDatabase& d, LONG holding, LONG lease) {
    LONG user = -1;
    if (lease > 0) {
        // For a lease this replaces holding with the one the lease belongs to, so the source type
        // and category below come from that holding, while user is the lease's own.
        if (d.WaterLeaseGetLease(
                lease, &holding, &user, /*strt_dt=*/nullptr, /*end_dt=*/nullptr, /*waterShares=*/nullptr,
                /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr, /*certificate=*/nullptr,
                /*watersourcetypeID=*/nullptr, /*watersharecategoryID=*/nullptr, /*bValid=*/nullptr) != 0)
            return CString();
    } else if (holding <= 0) {
        return CString();
    }
    LONG sourceType = -1;
    CString categoryName, abbreviation;
    // For a lease the user is not asked for again, or the holding's user would replace the lease's
    // and the line would show the wrong name.
    if (d.GetWaterTypeUser(holding, lease > 0 ? nullptr : &user, &sourceType, nullptr, nullptr, nullptr, nullptr,
                           &categoryName, &abbreviation, nullptr) != 0)
        return CString();
    CString line = d.GetName(user, nullptr, nullptr, nullptr, nullptr) + " " + (lease > 0 ? "(L)" : "") +
                   d.GetWaterSourceType(sourceType, nullptr, nullptr);
    // The abbreviation is preferred; the full category name is used only when that is empty, and
    // with neither the line ends after the source type.
    const CString category = !abbreviation.IsEmpty() ? abbreviation : categoryName;
    if (!category.IsEmpty()) line += " " + category;
    return line;
}

}  // namespace

// A side that cannot be read leaves its line empty, but the line break stays, so the text has two
// parts whenever a transfer is given. With a null transfer, from and to are not written. The last
// argument is not used.
CString kestraneCDatabase::GetInvTransferVitalsCstr(_InventoryTransfer* transfer, CString* from, CString* to, int) {
    if (!transfer) return CString();
    const CString fromLine = vitalsLine(*this, transfer->watertypeuserID, transfer->waterleaseID);
    const CString toLine = vitalsLine(*this, transfer->watertypeuserIDto, transfer->waterleaseIDto);
    put(from, fromLine);
    put(to, toLine);
    return fromLine + "\n" + toLine;
}
