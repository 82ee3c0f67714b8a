// The transfer totals: the inventory rows that transfers made for a holding,
// a lease, or all holdings or leases of one user, with a second figure added
// to the caller's double. Each runs one select on a connection of its own;
// the figures change only once the whole select was read, so a select that
// fails leaves 0.0 and the caller's double as it was.
#include <cstdlib>

#include "quillard/rounding.h"
#include "transfers.h"

using namespace quillard::detail;
using quillard::transfers::number;

namespace {

// The column of the giver (side 0) or of the receiver (any other side).
CString sided(const char* column, int side) { return CString(column) + (side == 0 ? "" : "to"); }

bool read(kestraneCDatabase& d, const CString& sql, std::vector<Cells>* rows) {
    return !d.m_strConnect.IsEmpty() && queryRows(d.m_strConnect, sql, rows) == S_OK;
}

double cell(const Cells& row, size_t column) { return quillard::rows::cellNumber(row, column).value_or(0.0); }

// The inventory rows of the transfers of every holding or lease of a user;
// the orders drawn on each row to *ordered.
double userTotal(kestraneCDatabase& d, const char* table, const char* key, LONG userID, int side, double* ordered) {
    std::vector<Cells> rows;
    if (!read(d,
              "select b.inventoryID, b.inventory from waterInventoryTransfer a, inventory b, " + CString(table) +
                  " c where c.userID = " + number(userID) + " and a." + sided(key, side) + " = c." + key +
                  " and b.inventoryID = a.inventoryID",
              &rows))
        return 0.0;
    double total = 0.0, orders = 0.0;
    for (const Cells& row : rows) {
        const LONG inventoryID = quillard::rows::cellId(row, 0).value_or(0);
        if (inventoryID > 0 && ordered) orders += d.InventoryOrdersExist(inventoryID);
        total += cell(row, 1);
    }
    if (ordered) *ordered += orders;
    return total;
}

// The inventory rows of one holding's or lease's transfers; the amounts to
// *transferred.
double keyTotal(kestraneCDatabase& d, const char* key, LONG id, int side, double* transferred) {
    std::vector<Cells> rows;
    if (!read(d,
              "select a.watertransferinventory, b.inventory from waterInventoryTransfer a, inventory b where a." +
                  sided(key, side) + " = " + number(id) + " and b.inventoryID = a.inventoryID",
              &rows))
        return 0.0;
    double total = 0.0, amounts = 0.0;
    for (const Cells& row : rows) {
        amounts += cell(row, 0);
        total += cell(row, 1);
    }
    if (transferred) *transferred += amounts;
    return total;
}

}  // namespace

double kestraneCDatabase::GetInventoryTransferUserTotalWTU(LONG userID, int side, double* ordered) {
    return userTotal(*this, "watertypeuser", "watertypeuserID", userID, side, ordered);
}

double kestraneCDatabase::GetInventoryTransferUserTotalWL(LONG userID, int side, double* ordered) {
    return userTotal(*this, "waterlease", "waterleaseID", userID, side, ordered);
}

double kestraneCDatabase::GetInventoryTransferTotalWTU(LONG watertypeuserID, int side, double* transferred) {
    return keyTotal(*this, "watertypeuserID", watertypeuserID, side, transferred);
}

double kestraneCDatabase::GetInventoryTransferTotalWL(LONG waterleaseID, int side, double* transferred) {
    return keyTotal(*this, "waterleaseID", waterleaseID, side, transferred);
}

double kestraneCDatabase::GetInventoryTransferTotalWLAsShareAllocation(LONG waterleaseID, double shareAllocation,
                                                                       int side, double* transferred) {
    std::vector<Cells> rows;
    if (!read(*this,
              "select a.shareAllocation, a.watertransferinventory, b.inventory from waterInventoryTransfer a, "
              "inventory b where a." +
                  sided("waterleaseID", side) + " = " + number(waterleaseID) + " and b.inventoryID = a.inventoryID",
              &rows))
        return 0.0;
    // amount / the row's allocation x the target allocation
    auto reexpressed = [&](double amount, double allocation) {
        return quillard::dbSharesToAcreFt(quillard::dbAcreFtToShares(amount, allocation), shareAllocation);
    };
    double total = 0.0, amounts = 0.0;
    for (const Cells& row : rows) {
        const double allocation = cell(row, 0);
        if (allocation <= 0.0) continue;
        if (cell(row, 1) > 0.0) amounts += reexpressed(cell(row, 1), allocation);
        if (cell(row, 2) > 0.0) total += reexpressed(cell(row, 2), allocation);
    }
    if (transferred) *transferred += amounts;
    return total;
}
