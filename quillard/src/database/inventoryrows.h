// What the Inventory row operations share: one row as read, and whose water
// a row is.
#pragma once
#include <optional>

#include "detail.h"
#include "platform/cstring.h"
#include "quillard/kestranecdatabase.h"

namespace quillard::detail {

// The cells of one Inventory row; a NULL cell is not there.
struct InventoryRow {
    std::optional<LONG> grpID, watertypeuserID, waterleaseID, watersourcetypeID;
    std::optional<CString> strt_dt, end_dt, Reason;
    std::optional<double> shareAllocation, inventory, waterShares;
    std::optional<int> bIncludeLeases;
};

// The row of the id; none when no row has it or the select did not run.
std::optional<InventoryRow> readInventoryRow(kestraneCDatabase& d, LONG inventoryID);
// Its columns (of "inventory a"), and the row from a result's cells from `at` on.
inline constexpr const char* kInventoryRowColumns =
    "a.grpID, a.watertypeuserID, a.waterleaseID, a.watersourcetypeID, a.strt_dt, a.end_dt, a.shareAllocation, "
    "a.Reason, a.inventory, a.waterShares, a.bIncludeLeases";
std::optional<InventoryRow> inventoryRowOf(const Cells& cells, size_t at);

// Which source type a lease row counts under.
enum class SourceOf {
    Holding,              // always the holding the lease is drawn on
    LeaseWhenItNamesOne,  // the lease's own when it names one
};

// Whose water a row of this holding or lease is. The owner is known once the
// holder (or lease) is found; the rest when `found`.
struct InventorySide {
    std::optional<LONG> owner;  // the holder, or the lessee
    bool found = false;
    LONG watersourcetypeID = -1, watersharecategoryID = -1, watersourceID = -1, watertypeID = -1;
};
InventorySide inventorySide(kestraneCDatabase& d, LONG watertypeuserID, LONG waterleaseID, SourceOf sourceOf,
                            bool withSourceAndType);

}  // namespace quillard::detail
