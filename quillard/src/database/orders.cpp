// The order find list of the database object: one line per water order,
// telling when it runs, its gate, its amount, its holder and the water it
// draws on, with the order's id as each entry's item data.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "detail.h"
#include "fillwalk.h"
#include "quillard/inventorylistitem.h"
#include "quillard/orderlistitem.h"
#include "quillard/rounding.h"

using namespace quillard::detail;

namespace {

// A text made at least `width` characters long with blanks; never cut.
CString padded(CString text, int width) {
    while (text.GetLength() < width) text += ' ';
    return text;
}

// The facts of one row that the line needs, gathered cell by cell.
struct OrderRow {
    LONG order = -1;
    LONG user = -1;
    LONG sourceType = -1;
    LONG category = -1;
    LONG lease = -1;
    LONG inventory = -1;
    LONG inventoryLease = -1;
    CString reason;
    double amount = 0.0;
    CTime start, end;
    CString gateName;
};

CTime dayOf(const std::string& text) {
    const CTime t = quillard::ctCreateYMD(CString(text));
    if (t.GetTime() <= 0) return t;
    return CTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0);
}

}  // namespace

LONG kestraneCDatabase::OrderInventoryFacts(LONG inventoryID, LONG* watersourcetypeID, LONG* watersharecategoryID,
                                            LONG* waterleaseID, CString* reason, LONG* userID) {
    return GetInventoryActualDeliver(inventoryID, nullptr, nullptr, waterleaseID, watersourcetypeID,
                                     watersharecategoryID, nullptr, nullptr, nullptr, reason, nullptr, nullptr, nullptr,
                                     userID);
}

CString kestraneCDatabase::OrderWaterText(LONG sourceTypeID, LONG categoryID, LONG inventoryID, const CString& reason,
                                          LONG leaseID, LONG inventoryLeaseID) {
    CString part;
    if (sourceTypeID > 0) part = GetWaterSourceType(sourceTypeID, nullptr, nullptr);
    const CString category = categoryLabel(*this, categoryID);
    if (!category.IsEmpty()) part += " " + category;
    CString text;
    if (inventoryID > 0) {
        const bool transferred = reason.Find("ZVP(IT)") >= 0;
        const bool leased = inventoryLeaseID > 0;
        if (transferred) text = CString(leased ? "(LIT)" : "(IT)") + part;
        else text = CString(leased ? "(LI)" : "(I)") + reason;
    } else if (leaseID > 0) {
        text = "(L)" + part;
    } else {
        text = part;
    }
    if (leaseID > 0) text += ":" + CString(std::to_string(leaseID));
    else if (inventoryID > 0) text += ":" + CString(std::to_string(inventoryID));
    return text;
}

CString kestraneCDatabase::bookpageShowOrderFormat(CTime start, CTime end, int showEnd, int byGate, int byMeter,
                                                   CString gateName, double amount, LONG sourceTypeID,
                                                   LONG categoryID, LONG inventoryID, CString reason, LONG leaseID,
                                                   LONG inventoryLeaseID, LONG userID, int) {
    CString line = start.Format("%m-%d-%y") + " ";
    if (showEnd) line += end.Format("%m-%d-%y") + " ";
    if (byGate || byMeter) {
        if (gateName.IsEmpty()) line += "          ";
        else line += " " + padded(gateName.Left(10), 10);
    }
    CString figure;
    quillard::dbRoundDoubleRoundFloor(amount, DecimalPlaces(), &figure, 0);
    line += " " + figure + " ";
    line += padded(GetName(userID, nullptr, nullptr, nullptr, nullptr), 25) + " - ";
    // A lease order names the lease's own water; an inventory order the inventory's.
    LONG type = sourceTypeID, category = categoryID;
    if (leaseID > 0) {
        LONG leaseCategory = -1;
        const LONG leaseType = GetLeaseWaterSourceTypeDeliver(leaseID, &leaseCategory, nullptr, nullptr, nullptr);
        if (leaseType > 0) {
            type = leaseType;
            category = leaseCategory;
        }
    } else if (inventoryID > 0) {
        OrderInventoryFacts(inventoryID, &type, &category, nullptr, nullptr, nullptr);
    }
    line += padded(OrderWaterText(type, category, inventoryID, reason, leaseID, inventoryLeaseID), 25);
    if (!byGate && !byMeter && !gateName.IsEmpty()) line += " - " + gateName;
    return line.GetLength() > 1023 ? line.Left(1023) : line;
}

double kestraneCDatabase::bookpageShowOrderFind(HWND dialog, UINT id, const char* sql, int clear, int showEnd, CTime,
                                                CTime, int oneUser, int, LONG userID, int byGate, int byMeter) {
    double total = 0.0;
    if (m_strConnect.IsEmpty()) return total;
    const bool control = dialog && id != 0;
    if (clear && control) {
        bookpageShowOrderFindItemDataFree(dialog, static_cast<LONG>(id));
        SendDlgItemMessage(dialog, static_cast<int>(id), LB_RESETCONTENT, 0, 0);
    }
    // A call without a select of its own lists nothing.
    if (!sql || !*sql) return total;
    std::vector<Cells> rows;
    queryRows(m_strConnect, sql, &rows);  // the rows read before a failure stay listed
    for (const Cells& cells : rows) {
        if (cells.size() < 13 || !cells[0]) continue;
        OrderRow row;
        row.order = std::atol(cells[0]->c_str());
        LONG holding = -1, gate = -1;
        if (OrderGet(row.order, &holding, &row.sourceType, nullptr, nullptr, nullptr, nullptr, &gate, &row.lease,
                     &row.category, &row.inventory) == 0) {
            if (row.lease > 0) {
                LONG leaseHolding = -1, leaseType = -1, leaseCategory = -1;
                if (WaterLeaseGetLease(row.lease, &leaseHolding, &row.user, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, &leaseType, &leaseCategory, nullptr) == 0) {
                    if (leaseType > 0) {
                        row.sourceType = leaseType;
                        row.category = leaseCategory;
                    } else {
                        GetWaterTypeUser(leaseHolding, nullptr, &row.sourceType, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, &row.category);
                    }
                }
            } else if (row.inventory > 0) {
                OrderInventoryFacts(row.inventory, &row.sourceType, &row.category, &row.inventoryLease, &row.reason,
                                    &row.user);
            } else if (holding > 0) {
                GetWaterTypeUser(holding, &row.user, &row.sourceType, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, &row.category);
            }
        } else {
            row.user = row.sourceType = row.category = row.lease = row.inventory = -1;
        }
        if (cells[3]) row.amount = std::atof(cells[3]->c_str());
        if (cells[4]) row.start = dayOf(*cells[4]);
        if (cells[5]) row.end = dayOf(*cells[5]);
        if (cells[8]) gate = std::atol(cells[8]->c_str());
        if (gate > 0) row.gateName = GetGateName(gate);

        const CString line = bookpageShowOrderFormat(row.start, row.end, showEnd, byGate, byMeter, row.gateName,
                                                     row.amount, row.sourceType, row.category, row.inventory,
                                                     row.reason, row.lease, row.inventoryLease, row.user, clear);
        if ((byGate || byMeter) && row.gateName.IsEmpty()) continue;
        if (oneUser && row.user != userID) continue;
        total += row.amount;
        if (!control) continue;
        const LRESULT index =
            SendDlgItemMessage(dialog, static_cast<int>(id), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.GetString()));
        if (index >= 0) {
            _OrderListItem item{row.order};
            bookpageShowOrderFindItemDataAlloc(dialog, static_cast<LONG>(id), static_cast<LONG>(index), &item);
        }
    }
    return total;
}

LONG kestraneCDatabase::bookpageShowOrderFindItemDataAlloc(HWND dialog, LONG id, LONG index, _OrderListItem* item) {
    return attachCopy(dialog, id, Control::ListBox, index, item);
}

LONG kestraneCDatabase::bookpageShowOrderFindItemDataFree(HWND dialog, LONG id) {
    return releaseBlocks(dialog, id, Control::ListBox);
}
