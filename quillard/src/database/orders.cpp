// The order find list of the database object: one line per water order,
// telling when it runs, its gate, its amount, its holder and the water it
// draws on, with the order's id as each entry's item data.
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "detail.h"
#include "fillfacts.h"
#include "fillwalk.h"
#include "quillard/inventorylistitem.h"
#include "quillard/orderlistitem.h"
#include "quillard/orderlistsql.h"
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

// A cell as a record set's long member reads it: NULL is 0.
LONG idCell(const Cells& cells, size_t i) { return cellId(cells, i).value_or(0); }

// The names a list of orders shows on line after line (holders, gates,
// source types, categories), each read once for the time of one fill: they
// may change between two fills (another desk), never during one.
class FillNames {
public:
    explicit FillNames(kestraneCDatabase& d) : d_(d) {}
    const CString& user(LONG id) {
        return once(users_, id, [&] { return d_.GetName(id, nullptr, nullptr, nullptr, nullptr); });
    }
    const CString& gate(LONG id) {
        return once(gates_, id, [&] { return d_.GetGateName(id); });
    }
    const CString& sourceType(LONG id) {
        return once(sourceTypes_, id, [&] { return id > 0 ? d_.GetWaterSourceType(id, nullptr, nullptr) : CString(); });
    }
    const CString& category(LONG id) {
        return once(categories_, id, [&] { return categoryLabel(d_, id); });
    }
    // The names of these holders and gates, read together a few hundred a
    // statement; one that is not there has an empty name, as GetName and
    // GetGateName give it.
    void readUsers(const std::set<LONG>& ids) {
        const auto text = [](const Cells& row, size_t i) { return cellText(row, i).value_or(CString()); };
        readNames(users_, "select userID, nameL, nameF, nameM from users where userID in ( ", ids,
                  [&](const Cells& row) { return displayName(text(row, 1), text(row, 2), text(row, 3)); });
    }
    void readGates(const std::set<LONG>& ids) {
        readNames(gates_, "select watergateID, name from WaterGate where watergateID in ( ", ids,
                  [](const Cells& row) { return cellText(row, 1).value_or(CString()); });
    }

private:
    template <class Name>
    void readNames(std::map<LONG, CString>& names, const char* select, const std::set<LONG>& ids, Name name) {
        std::set<LONG> wanted;
        for (LONG id : ids)
            if (id >= 1 && !names.count(id)) wanted.insert(id);
        std::map<LONG, CString> found;
        for (LONG id : rowsOfIds(d_.m_strConnect, select, wanted, [&](const Cells& row) {
                 if (const auto id = cellId(row, 0); id && row.size() >= 2) found[*id] = name(row);
             }))
            names.emplace(id, found[id]);
    }
    template <class Read>
    static const CString& once(std::map<LONG, CString>& names, LONG id, Read read) {
        auto found = names.find(id);
        if (found == names.end()) found = names.emplace(id, read()).first;
        return found->second;
    }
    kestraneCDatabase& d_;
    std::map<LONG, CString> users_, gates_, sourceTypes_, categories_;
};

// What an order draws on, from the names of its source type and category.
CString waterText(const CString& sourceTypeName, const CString& category, LONG inventoryID, const CString& reason,
                  LONG leaseID, LONG inventoryLeaseID) {
    CString part = sourceTypeName;
    if (!category.IsEmpty()) part += " " + category;
    CString text;
    if (inventoryID > 0) {
        const bool leased = inventoryLeaseID > 0;
        if (madeByTransfer(reason))
            text = CString(leased ? "(LIT)" : "(IT)") + part;
        else
            text = CString(leased ? "(LI)" : "(I)") + reason;
    } else if (leaseID > 0) {
        text = "(L)" + part;
    } else {
        text = part;
    }
    if (leaseID > 0)
        text += ":" + CString(std::to_string(leaseID));
    else if (inventoryID > 0)
        text += ":" + CString(std::to_string(inventoryID));
    return text;
}

// One order line from facts already resolved: the water it draws on is the
// lease's or the inventory's where the order names one.
CString orderLine(FillNames& names, int places, const OrderRow& row, int showEnd, int byGate, int byMeter) {
    CString line = row.start.Format("%m-%d-%y") + " ";
    if (showEnd) line += row.end.Format("%m-%d-%y") + " ";
    if (byGate || byMeter) {
        if (row.gateName.IsEmpty())
            line += "          ";
        else
            line += " " + padded(row.gateName.Left(10), 10);
    }
    CString figure;
    quillard::dbRoundDoubleRoundFloor(row.amount, places, &figure, 0);
    line += " " + figure + " ";
    line += padded(names.user(row.user), 25) + " - ";
    line += padded(waterText(names.sourceType(row.sourceType), names.category(row.category), row.inventory, row.reason,
                             row.lease, row.inventoryLease),
                   25);
    if (!byGate && !byMeter && !row.gateName.IsEmpty()) line += " - " + row.gateName;
    return line.GetLength() > 1023 ? line.Left(1023) : line;
}

}  // namespace

CString quillard::ordersOfUser(LONG userID) {
    // Each kind by an index of its own: the holder's leases, extra
    // inventories and holdings, then their orders.
    const CString u(std::to_string(userID));
    const CString lease = "coalesce( a.waterleaseID, 0 ) > 0", inventory = "coalesce( a.inventoryID, 0 ) > 0";
    const CString leased = "coalesce( ui.waterleaseID, 0 ) > 0";
    return "( ( " + lease +
           " and a.waterleaseID in ( select ul.waterleaseID from WaterLease ul where ul.userID = " + u +
           " ) ) or ( not " + lease + " and " + inventory +
           " and a.inventoryID in ( select ui.inventoryID from Inventory ui where ( " + leased +
           " and ui.waterleaseID in ( select uil.waterleaseID from WaterLease uil where uil.userID = " + u +
           " ) ) or ( not " + leased +
           " and ui.watertypeuserID in ( select uih.watertypeuserID from WaterTypeUser uih where uih.userID = " + u +
           " ) ) ) ) or ( not " + lease + " and not " + inventory +
           " and a.userID in ( select uh.watertypeuserID from WaterTypeUser uh where uh.userID = " + u + " ) ) )";
}

LONG kestraneCDatabase::OrderInventoryFacts(LONG inventoryID, LONG* watersourcetypeID, LONG* watersharecategoryID,
                                            LONG* waterleaseID, CString* reason, LONG* userID) {
    return GetInventoryActualDeliver(inventoryID, nullptr, nullptr, waterleaseID, watersourcetypeID,
                                     watersharecategoryID, nullptr, nullptr, nullptr, reason, nullptr, nullptr, nullptr,
                                     userID);
}

CString kestraneCDatabase::OrderWaterText(LONG sourceTypeID, LONG categoryID, LONG inventoryID, const CString& reason,
                                          LONG leaseID, LONG inventoryLeaseID) {
    FillNames names(*this);
    return waterText(names.sourceType(sourceTypeID), names.category(categoryID), inventoryID, reason, leaseID,
                     inventoryLeaseID);
}

CString kestraneCDatabase::bookpageShowOrderFormat(CTime start, CTime end, int showEnd, int byGate, int byMeter,
                                                   CString gateName, double amount, LONG sourceTypeID, LONG categoryID,
                                                   LONG inventoryID, CString reason, LONG leaseID,
                                                   LONG inventoryLeaseID, LONG userID, int) {
    OrderRow row;
    row.start = start;
    row.end = end;
    row.gateName = gateName;
    row.amount = amount;
    row.user = userID;
    row.inventory = inventoryID;
    row.reason = reason;
    row.lease = leaseID;
    row.inventoryLease = inventoryLeaseID;
    // A lease order names the lease's own water; an inventory order the inventory's.
    row.sourceType = sourceTypeID;
    row.category = categoryID;
    if (leaseID > 0) {
        LONG leaseCategory = -1;
        const LONG leaseType = GetLeaseWaterSourceTypeDeliver(leaseID, &leaseCategory, nullptr, nullptr, nullptr);
        if (leaseType > 0) {
            row.sourceType = leaseType;
            row.category = leaseCategory;
        }
    } else if (inventoryID > 0) {
        OrderInventoryFacts(inventoryID, &row.sourceType, &row.category, nullptr, nullptr, nullptr);
    }
    FillNames names(*this);
    return orderLine(names, DecimalPlaces(), row, showEnd, byGate, byMeter);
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
    // What the rows name, read together before the lines are made.
    FillFacts facts(*this);
    FillNames names(*this);
    {
        std::set<LONG> holdings, leases, inventories, gates;
        for (const Cells& cells : rows) {
            if (cells.size() < 13 || !cellAt(cells, 0)) continue;
            if (const LONG lease = idCell(cells, 9); lease > 0)
                leases.insert(lease);
            else if (const LONG inventory = idCell(cells, 12); inventory > 0)
                inventories.insert(inventory);
            else
                holdings.insert(idCell(cells, 1));
            gates.insert(idCell(cells, 8));
        }
        facts.readLeases(leases);
        facts.readInventories(inventories);
        facts.readHoldings(holdings);
        names.readGates(gates);
    }
    const int places = DecimalPlaces();
    std::vector<OrderRow> listed;
    std::set<LONG> holders;
    for (const Cells& cells : rows) {
        const auto order = cellId(cells, 0);
        if (cells.size() < 13 || !order) continue;
        // The select gave the order's row: what it names is read from there.
        OrderRow row;
        row.order = *order;
        const LONG holding = idCell(cells, 1);
        row.sourceType = idCell(cells, 2);
        row.lease = idCell(cells, 9);
        row.category = idCell(cells, 11);
        row.inventory = idCell(cells, 12);
        // Whose the order is and the water it draws on: the lease's, else the
        // extra inventory's, else the holding's.
        if (row.lease > 0) {
            if (const auto lease = leaseFacts(*this, row.lease)) {
                row.user = lease->userID;
                if (lease->watersourcetypeID > 0) {
                    row.sourceType = lease->watersourcetypeID;
                    row.category = lease->watersharecategoryID;
                } else if (const auto leased = holdingFacts(*this, lease->watertypeuserID)) {
                    row.sourceType = leased->watersourcetypeID;
                    row.category = leased->watersharecategoryID;
                }
            }
        } else if (row.inventory > 0) {
            OrderInventoryFacts(row.inventory, &row.sourceType, &row.category, &row.inventoryLease, &row.reason,
                                &row.user);
        } else if (holding > 0) {
            if (const auto facts = holdingFacts(*this, holding)) {
                row.user = facts->userID;
                row.sourceType = facts->watersourcetypeID;
                row.category = facts->watersharecategoryID;
            }
        }
        if (const auto amount = cellNumber(cells, 3)) row.amount = *amount;
        if (const std::string* start = cellAt(cells, 4)) row.start = dayOf(*start);
        if (const std::string* end = cellAt(cells, 5)) row.end = dayOf(*end);
        const LONG gate = idCell(cells, 8);
        if (gate > 0) row.gateName = names.gate(gate);

        if ((byGate || byMeter) && row.gateName.IsEmpty()) continue;
        if (oneUser && row.user != userID) continue;
        total += row.amount;
        if (!control) continue;
        holders.insert(row.user);
        listed.push_back(std::move(row));
    }
    names.readUsers(holders);
    for (const OrderRow& row : listed) {
        const CString line = orderLine(names, places, row, showEnd, byGate, byMeter);
        const LRESULT index = SendDlgItemMessage(dialog, static_cast<int>(id), LB_ADDSTRING, 0,
                                                 reinterpret_cast<LPARAM>(line.GetString()));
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
