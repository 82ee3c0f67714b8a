// The texts of Inventory rows and groups, the reasons in use, and the
// inventories a user may order water from.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "detail.h"
#include "fillwalk.h"
#include "inventorygroups.h"
#include "inventoryrows.h"
#include "quillard/inventorylistitem.h"
#include "quillard/rounding.h"

using namespace quillard::detail;
using quillard::inventorygroups::floorText;

namespace {

// Turns Inventory rows into display text and fills combo boxes with them. The name builders look a
// row up by ID, or take its values as arguments, and return one line or a block of report lines; a
// failed lookup gives an empty string, which callers can test. The list methods run a select, read
// its columns by position and skip rows that are incomplete or do not qualify. They share the
// connection string, and when it is empty they return success without querying. A caller may pass
// its own select to some of them, and it must then keep the built-in column order.
constexpr const char* kDay = "%m-%d-%y";

}  // namespace

// Builds the line from the caller's values without reading the inventory row; only the type and
// category names are looked up. With two decimal places an allocation of 2.679 shows as 2.67,
// because floorText rounds down, so the text does not overstate what is there.
CString kestraneCDatabase::InventoriesNameBuild(LONG watersourcetypeID, LONG watersharecategoryID,
                                                double shareAllocation, CTime start, CTime end, CString reason) {
    CString text = start.Format(kDay) + "   " + end.Format(kDay) + "   " + reason + "   " +
                   floorText(shareAllocation, DecimalPlaces()) + "   " +
                   GetWaterSourceType(watersourcetypeID, nullptr, nullptr);
    // A category id of 0 or less means no category, and the line then ends at the source type.
    // With a label, two blanks separate it from the type; InventoryNameBuild puts only one there,
    // so the two texts are not interchangeable in a string comparison.
    if (watersharecategoryID > 0) {
        const CString category = categoryLabel(*this, watersharecategoryID);
        text += " ";
        if (!category.IsEmpty()) text += " " + category;
    }
    return text;
}

// Shorter form without the dates, read from the row itself. A nonzero result from the lookup gives
// an empty string. A source type of 0 or less leaves its place blank but keeps the separators.
CString kestraneCDatabase::InventoryNameBuild(LONG inventoryID) {
    LONG sourceType = -1, category = -1;
    double allocation = 0.0;
    CString reason;
    if (GetInventoryActualDeliver(inventoryID, nullptr, nullptr, nullptr, &sourceType, &category, nullptr, nullptr,
                                  &allocation, &reason, nullptr, nullptr, nullptr, nullptr) != 0)
        return CString();
    CString text = reason + "   " + floorText(allocation, DecimalPlaces()) + "   " +
                   (sourceType > 0 ? GetWaterSourceType(sourceType, nullptr, nullptr) : CString());
    if (category > 0) text += " " + categoryLabel(*this, category);
    return text;
}

// Fetches the transferred amount first and hands it to the other overload. If that query does not
// return S_OK a null pointer is passed, so the report still appears, with its original amount
// worked out from the shares.
CString kestraneCDatabase::InventoryNameBuildRpt(LONG inventoryID) {
    HRESULT status = S_OK;
    const double amount = GetTableDouble("select " + CString(kInventoryTransferredSql) +
                                             withNumber(" from Inventory a where a.inventoryID = ", inventoryID),
                                         &status);
    return InventoryNameBuildRpt(inventoryID, status == S_OK ? &amount : nullptr);
}

CString kestraneCDatabase::InventoryNameBuildRpt(LONG inventoryID, const double* transferred) {
    LONG lease = -1, sourceType = -1, category = -1;
    CTime start(0), end(0);
    double allocation = 0.0, inventory = 0.0, shares = 0.0;
    CString reason;
    if (GetInventoryActual(inventoryID, nullptr, nullptr, &lease, &sourceType, &category, &start, &end, &allocation,
                           &reason, &inventory, &shares, nullptr, nullptr) != 0)
        return CString();
    const bool transfer = madeByTransfer(reason);
    // The transfer mark wins over the lease mark: a transferred row that also has a lease shows
    // (IT), not (L).
    CString kind = transfer ? CString("(IT)") : lease > 0 ? CString("(L)") : CString();
    kind += sourceType > 0 ? GetWaterSourceType(sourceType, nullptr, nullptr) : CString();
    const CString label = categoryLabel(*this, category);
    if (!label.IsEmpty()) kind += "( " + label + " )";
    const char* crlf = "\r\n";
    CString text = start.Format(kDay) + "   " + end.Format(kDay) + "   " +
                   (transfer ? CString("Inventory Transfer") : reason) + crlf;
    text += "    Inventory ID                   : " + CString(std::to_string(inventoryID)) + crlf;
    text += "    Source Type                    : " + kind + crlf;
    text += "    Share Allocation               : " + floorText(allocation, DecimalPlaces()) + crlf;
    text += "    Shares                         : " + floorText(shares, DecimalPlaces()) + crlf;
    // A row a transfer made holds the amount transferred, and its shares were
    // derived from that amount: their product at the rounded allocation would
    // print the same figure a second, different way.
    const double original = transfer && transferred ? *transferred : shares * allocation;
    text += "    Original Inventory             : " + floorText(original, DecimalPlaces()) + crlf;
    text += "    Current Inventory              : " + floorText(inventory, DecimalPlaces()) + crlf;
    // The extra line break leaves a blank line after the block, so that several reports can be
    // joined as they are.
    return text + crlf;
}

// Lists each distinct reason once, leaving out those that begin with the transfer reason. Rows
// with a NULL Reason drop out too, since NOT LIKE is not true for NULL. Without a usable dialog
// and id the query still runs and only its result code comes back.
LONG kestraneCDatabase::bookpageShowInventoryReasons(HWND dialog, UINT id, const char*, int clear) {
    if (m_strConnect.IsEmpty()) return S_OK;
    const bool control = dialog && static_cast<int>(id) > 0;
    if (clear && control) send(dialog, id, CB_RESETCONTENT);
    std::vector<Cells> rows;
    const LONG hr = queryRows(m_strConnect,
                              CString("select distinct Reason from Inventory where Reason not like '%") +
                                  kTransferReason + "%' order by Reason",
                              &rows);
    if (control)
        for (const Cells& row : rows)
            if (const std::string* reason = cellAt(row, 0))
                SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(reason->c_str()));
    return hr;
}

LONG kestraneCDatabase::bookpageShowOrderInventory(HWND dialog, UINT id, LONG userID, CTime start, CTime end, int clear,
                                                   CString* sql) {
    if (m_strConnect.IsEmpty()) return S_OK;
    const bool control = dialog && static_cast<int>(id) > 0;
    // Resetting the box discards its items along with their item data, so the data must be freed
    // first. This happens before the user check, so a negative userID returns an error with the
    // box already emptied.
    if (clear && control) {
        bookpageShowInventoryItemDataFree(dialog, static_cast<LONG>(id));
        send(dialog, id, CB_RESETCONTENT);
    }
    if (userID < 0) return E_UNEXPECTED;
    // A non-empty select from the caller replaces the built-in one whole, including the date and
    // user conditions. It must return the same ten columns in the same order, because the loop
    // reads them by index.
    CString select = sql ? *sql : CString();
    if (select.IsEmpty()) {
        const CString user(std::to_string(userID));
        // A row qualifies through either its holding or its lease belonging to the user. The "> 0"
        // tests keep unset ids from taking part in a match.
        select =
            "select a.grpID, a.inventoryID, a.watertypeuserID, a.waterleaseID, a.strt_dt, a.end_dt, a.Reason, "
            "a.shareAllocation, a.inventory, a.bIncludeLeases from inventory a where " +
            GetDateSQLWHEREDateOverlapA(start, end) +
            "and ( ( a.watertypeuserID > 0 and a.watertypeuserID in ( select b.watertypeuserID "
            "from watertypeuser b where b.userID = " +
            user +
            " and b.watertypeuserID = a.watertypeuserID ) ) "
            "or ( a.waterleaseID > 0 and a.waterleaseID in ( select c.waterleaseID from waterlease c "
            "where c.userID = " +
            user +
            " and c.waterleaseID = a.waterleaseID ) ) ) "
            "order by a.strt_dt, a.end_dt, a.Reason, a.shareAllocation";
    }
    std::vector<Cells> rows;
    const LONG hr = queryRows(m_strConnect, select, &rows);
    for (const Cells& c : rows) {
        // The last column decides: a row without it adds nothing.
        const auto includeLeases = cellId(c, 9);
        if (!includeLeases) continue;
        const LONG inventoryID = idOf(c, 1), lease = idOf(c, 3);
        LONG holding = idOf(c, 2);
        // For a leased row the holding comes from the lease, so the certificate check below
        // applies to the holding behind the lease.
        if (lease > 0) GetLeaseWaterSourceType(lease, &holding, nullptr);
        const Certificate certificate = WaterTypeUserCertificate(holding);
        // Rows pass with a valid certificate or with none at all; any other state keeps the
        // inventory out of the order list.
        if (certificate != Certificate::None && certificate != Certificate::Valid) continue;
        const CString line = (lease > 0 ? CString("(L)") : CString()) + InventoryNameBuild(inventoryID);
        if (line.IsEmpty() || !control) continue;
        // The index returned here, not the loop position, ties the item data to its line, because
        // a sorted combo box may insert the text elsewhere.
        const LRESULT index =
            SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.GetString()));
        if (index == CB_ERR) continue;
        _InventoryListItem item{};
        item.grpID = idOf(c, 0);
        item.inventoryID = inventoryID;
        // The select does not fetch source type or category, so the item carries fixed values
        // meaning neither is known here.
        item.watersourcetypeID = -1;
        item.watersharecategoryID = 0;
        const auto start = cellText(c, 4), end = cellText(c, 5);
        item.strt_dt = start ? quillard::ctCreateYMD(*start) : CTime(0);
        item.end_dt = end ? quillard::ctCreateYMD(*end) : CTime(0);
        item.shareAllocation = cellNumber(c, 7).value_or(0.0);
        item.bIncludeLeases = static_cast<int>(*includeLeases);
        // The copy stops one byte short of the buffer, and the item was zeroed above, so a long
        // reason is cut but stays terminated. A buffer of 8 would take 7 characters.
        if (const std::string* reason = cellAt(c, 6))
            std::memcpy(item.Reason, reason->data(), std::min(reason->size(), sizeof item.Reason - 1));
        item.inventory = cellNumber(c, 8).value_or(0.0);
        bookpageShowInventoryItemDataAlloc(dialog, static_cast<LONG>(id), static_cast<LONG>(index), &item);
    }
    return hr;
}

// A user's extra inventories (all users' for 0) as statistics lines, with
// their totals added to the outs.
LONG kestraneCDatabase::bookpageShowInventoryRpt(HWND dialog, UINT control, LONG userID, double* shares,
                                                 double* inventory, CString* sql) {
    if (m_strConnect.IsEmpty()) return 0;
    if (userID < 0) return E_UNEXPECTED;
    CString select = sql && !sql->IsEmpty() ? *sql : CString();
    if (select.IsEmpty()) {
        select =
            "select a.inventoryID, a.strt_dt, a.end_dt, a.Reason, a.shareAllocation, a.inventory, "
            "a.watertypeuserID, a.waterleaseID, a.waterShares, a.bIncludeLeases from inventory a, users u ";
        // For user 5 the text becomes "where u.userID = 5 and "; for 0 it is just "where ", so the
        // conditions that follow apply to every user.
        select += userID > 0 ? withNumber("where u.userID = ", userID) + " and " : CString("where ");
        select +=
            "( a.inventoryID in ( select l.inventoryID from inventory l, watertypeuser m "
            "where l.inventoryID = a.inventoryID and m.watertypeuserID = l.watertypeuserID "
            "and m.userID = u.userID ) "
            "or a.inventoryID in ( select o.inventoryID from inventory o, waterlease p, watertypeuser q "
            "where o.inventoryID = a.inventoryID and p.waterleaseID = o.waterleaseID "
            "and q.watertypeuserID = p.watertypeuserID and p.userID = u.userID ) ) "
            "order by strt_dt, end_dt, Reason, shareAllocation";
    }
    std::vector<Cells> rows;
    const LONG hr = queryRows(m_strConnect, select, &rows);
    // A failed query returns before the totals are touched; a successful one returns 0 whatever
    // success code it had.
    if (FAILED(hr)) return hr;
    auto number = [](const Cells& row, size_t column) { return cellNumber(row, column).value_or(0.0); };
    for (const Cells& row : rows) {
        if (!cellAt(row, 9)) continue;  // the include-leases flag completes a row
        LONG sourceType = -1, category = -1;
        const LONG holding = idOf(row, 6), lease = idOf(row, 7);
        if (holding > 0)
            GetWaterTypeUser(holding, nullptr, &sourceType, /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr,
                             /*shareAllocation=*/nullptr, /*certificate=*/nullptr, /*categoryName=*/nullptr,
                             /*categoryAbbreviation=*/nullptr, &category);
        // Runs after the holding lookup on purpose: when a row has both ids, the lease decides the
        // source type.
        if (lease > 0) sourceType = GetLeaseWaterSourceTypeDeliver(lease, &category, nullptr, nullptr, nullptr);
        const double rowShares = number(row, 8), rowInventory = number(row, 5);
        const CString text = InventoryNameBuildRptFind(
            dialog, control, sourceType, category, number(row, 4), quillard::ctCreateYMD(cellText(row, 1).value_or("")),
            quillard::ctCreateYMD(cellText(row, 2).value_or("")), cellText(row, 3).value_or(CString()), lease > 0,
            rowShares, rowInventory);
        // A row that yields no text is left out of the totals as well, so the sums match the lines
        // produced.
        if (text.IsEmpty()) continue;
        // The totals are added to, not reset, so the caller must set them beforehand: 10 on entry
        // and rows of 2 and 3 shares give 15. Either pointer may be null.
        if (shares) *shares += rowShares;
        if (inventory) *inventory += rowInventory;
    }
    return 0;
}
