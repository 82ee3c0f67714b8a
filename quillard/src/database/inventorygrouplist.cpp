// The extra-inventory group find list of the "User Shares" page, its item
// data, and the report lines of one inventory.
#include <algorithm>
#include <cstring>

#include "fillwalk.h"
#include "inventorygroups.h"
#include "quillard/inventorylistitem.h"

using namespace quillard::detail;
using namespace quillard::inventorygroups;

namespace {

// The source type and category of a group: those of the holding its first
// row names, or of the holding a lease row's lease is drawn on.
void pairOf(kestraneCDatabase& d, const GroupRow& g, LONG* sourceType, LONG* category) {
    // A row made by insertRow names either a holding or a lease and has -1 for the other. With
    // neither, the caller's values stay as they were, which is why they start at -1.
    if (g.holding > 0)
        d.GetWaterTypeUser(g.holding, nullptr, sourceType, /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr,
                           /*shareAllocation=*/nullptr, /*certificate=*/nullptr, /*categoryName=*/nullptr,
                           /*categoryAbbreviation=*/nullptr, category);
    else if (g.lease > 0)
        *sourceType = d.GetLeaseWaterSourceType(g.lease, category, nullptr, nullptr, nullptr);
}

// The record of a whole group; the reason cut to what the record holds.
_InventoryListItem groupItem(const GroupRow& g, LONG sourceType, LONG category) {
    // Cleared to zero first, so the bytes of Reason behind the copied text already end the string.
    _InventoryListItem item{};
    item.grpID = g.grpID;
    // Marks the record as standing for the group and not for one row: InventoryOrdersExist sees no
    // row id and counts the orders by grpID.
    item.inventoryID = -1;
    item.watersourcetypeID = sourceType;
    item.watersharecategoryID = category;
    item.strt_dt = g.start;
    item.end_dt = g.end;
    item.shareAllocation = g.allocation;
    item.bIncludeLeases = g.includeLeases ? TRUE : FALSE;
    // One byte is held back for the terminating zero: a field of N bytes takes at most N - 1
    // characters of the reason.
    const size_t kept = std::min(static_cast<size_t>(g.reason.GetLength()), sizeof item.Reason - 1);
    std::memcpy(item.Reason, g.reason.GetString(), kept);
    item.inventory = 0.0;
    return item;
}

}  // namespace

LONG kestraneCDatabase::bookpageShowInventoryFind(HWND dialog, UINT id, char*, int reset) {
    if (m_strConnect.IsEmpty()) return S_OK;
    const bool control = dialog && static_cast<int>(id) > 0;
    if (reset && control) {
        // The item data must go before the list is emptied. LB_RESETCONTENT discards the stored
        // pointers, and the blocks could no longer be reached to free them.
        bookpageShowInventoryFindItemDataFree(dialog, static_cast<LONG>(id));
        send(dialog, id, LB_RESETCONTENT);
    }
    // One row per group comes back, and grpID as the last sort key keeps groups with equal dates,
    // reason and allocation in a steady order.
    std::vector<Cells> rows;
    const LONG hr = queryRows(m_strConnect,
                              firstRowsSelect("a.grpID > 0 and a.Reason not like '%ZVP(IT)%'") +
                                  " order by a.strt_dt, a.end_dt, a.Reason, a.shareAllocation, a.grpID",
                              &rows);
    // Without a usable control the query still runs, and its result is the whole answer.
    if (!control) return hr;
    for (const Cells& cells : rows) {
        const auto g = groupRow(cells);
        if (!g) continue;
        // Set afresh for each group, so one whose holding cannot be read does not show the source
        // type of the group before it.
        LONG sourceType = -1, category = -1;
        pairOf(*this, *g, &sourceType, &category);
        const CString line = InventoriesNameBuild(sourceType, category, g->allocation, g->start, g->end, g->reason);
        // The item data goes to the index the list returns, not to a running count, because a
        // sorted list box may place the line anywhere.
        const LRESULT index = send(dialog, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.GetString()));
        if (index == LB_ERR) continue;
        _InventoryListItem item = groupItem(*g, sourceType, category);
        bookpageShowInventoryFindItemDataAlloc(dialog, static_cast<LONG>(id), static_cast<LONG>(index), &item);
    }
    return hr;
}

LONG kestraneCDatabase::bookpageShowInventoryFindItemDataAlloc(HWND dialog, LONG id, LONG index,
                                                               _InventoryListItem* item) {
    // The caller's record lasts for one pass of its loop, so the list is given a copy. That copy
    // stays with the list until releaseBlocks below is called.
    return attachCopy(dialog, id, Control::ListBox, index, item);
}

LONG kestraneCDatabase::bookpageShowInventoryFindItemDataFree(HWND dialog, LONG id) {
    return releaseBlocks(dialog, id, Control::ListBox);
}

// Builds the same lines twice over: as rows of the list box when there is one, and as a CR LF text
// that is returned in either case.
CString kestraneCDatabase::InventoryNameBuildRptFind(HWND dialog, UINT id, LONG watersourcetypeID,
                                                     LONG watersharecategoryID, double shareAllocation, CTime start,
                                                     CTime end, CString reason, int lease, double shares,
                                                     double inventory) {
    const int places = DecimalPlaces();
    CString category;
    if (watersharecategoryID > 0) {
        const CString name = GetWaterShareCategoryName(watersharecategoryID, nullptr);
        if (!name.IsEmpty()) category = " " + name;
    }
    // A lease's line is told from a holding's by the parentheses round its reason. The original
    // inventory is worked out from shares and allocation, for example 10 shares at 2.5 give 25,
    // while the last line shows the inventory the caller passes.
    const CString lines[] = {
        start.Format("%m-%d-%y") + "   " + end.Format("%m-%d-%y") + "   " + (lease ? "(" + reason + ")" : reason),
        "          Source Type : " + GetWaterSourceType(watersourcetypeID, nullptr, nullptr),
        "          Category : " + category,
        "          Share Allocation : " + floorText(shareAllocation, places),
        "          Shares : " + floorText(shares, places),
        "          Original Inventory : " + floorText(shares * shareAllocation, places),
        "          Inventory : " + floorText(inventory, places),
    };
    const bool control = dialog && static_cast<int>(id) > 0;
    CString text;
    for (const CString& line : lines) {
        if (control) send(dialog, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.GetString()));
        text += line + "\r\n";
    }
    // An empty row separates this inventory from the next in the list; the returned text does not
    // contain it.
    if (control) send(dialog, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
    return text;
}
