// quillardbookReport: the order balances (102) with each owner's group
// under its own headings, and the lease and category lists (103 to 105,
// 107 to 109, 126), whose blocks blank repeated first columns and spell out
// a lease's validity.
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "brastow/bookmfcsql.h"
#include "brastow/booknumber.h"
#include "platform/dbconnection.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "readonce.h"
#include "reportcolumns.h"
#include "seasonblocks.h"

namespace reportid = quillard::reportid;
namespace orderbalances = quillard::reportcolumns::orderbalances;
namespace cols = quillard::reportcolumns;

namespace quillard::season {

namespace {

constexpr const char* kTransferMark = "ZVP(IT)";

struct BalanceRow {
    LONG holdingID = -1, leaseID = -1, inventoryID = -1, ownerID = -1;
    CString categoryLabel, categoryAbbreviation, reason;
    double inventory = 0.0;  // of the line's holding or extra inventory
};

// What a holding's line shows: its holder, its category's name and
// abbreviation, and its inventory.
struct HoldingFacts {
    LONG ownerID = -1;
    CString categoryLabel, categoryAbbreviation;
    double inventory = 0.0;
};

struct BalanceState {
    // The holdings and extra inventories the run has named (every one at
    // once past a few) and the categories' names and abbreviations, read
    // once for the run.
    quillard::report::ReadOnce<HoldingFacts> holdings;
    quillard::report::ReadOnce<kestraneCDatabase::InventoryReason> inventories;
    std::unordered_map<LONG, std::pair<CString, CString>> categories;
    LONG previousOwner = -1;
    CString previousLast;
    STR_BINDING* first = nullptr;
    bool titlePending = false;  // the report's own title goes before its first owner
    BalanceRow row;
    bool rowDone = true;
    bool writing = false;  // the writer's own padding goes by untouched
} g_balance;

struct RepeatState {
    CString previous;
} g_105, g_108;

bool transferred(const CString& reason) { return std::strstr(reason.GetString(), kTransferMark) != nullptr; }

// The category of the side that received the transfer that made the
// inventory; both empty when it cannot be found.
void receivingCategory(kestraneCDatabase& db, LONG inventoryID, CString* name, CString* abbreviation) {
    CString sql;
    sql.Format("select waterinventorytransferID from waterinventorytransfer where inventoryID = %ld",
               static_cast<long>(inventoryID));
    const LONG transferID = db.GetTableID(sql);
    if (transferID <= 0) return;
    LONG holdingTo = -1, leaseTo = -1;
    db.GetWaterInventoryTransfer(transferID, nullptr, nullptr, &holdingTo, &leaseTo, /*watertransferinventory=*/nullptr,
                                 /*shareAllocation=*/nullptr, /*waterAcreFt=*/nullptr, /*shareAllocationto=*/nullptr,
                                 /*waterAcreFtto=*/nullptr, /*ActionCD=*/nullptr, /*inventoryID=*/nullptr,
                                 /*transfer_dt=*/nullptr, /*certificate=*/nullptr, /*reason=*/nullptr,
                                 /*updt_dt=*/nullptr, CString());
    if (holdingTo > 0) {
        if (db.GetWaterTypeUser(holdingTo, /*userID=*/nullptr, /*watersourcetypeID=*/nullptr, /*waterShares=*/nullptr,
                                /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr, /*certificate=*/nullptr, name,
                                abbreviation, nullptr) != S_OK) {
            name->Empty();
            abbreviation->Empty();
        }
    } else if (leaseTo > 0) {
        *name = db.GetLeaseWaterShareCategoryName(leaseTo, nullptr, abbreviation);
    }
}

// A holding's facts as GetWaterTypeUser and the sum of its inventory read them.
HoldingFacts holdingFacts(kestraneCDatabase& db, LONG holdingID) {
    HoldingFacts f;
    CString name;
    db.GetWaterTypeUser(holdingID, &f.ownerID, /*watersourcetypeID=*/nullptr, /*waterShares=*/nullptr,
                        /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr, /*certificate=*/nullptr, &name,
                        &f.categoryAbbreviation, nullptr);
    f.categoryLabel = name;
    CString sql;
    sql.Format("select sum( a.waterAcreFt ) from watertypeuser a where a.watertypeuserID = %ld",
               static_cast<long>(holdingID));
    f.inventory = db.GetTableDouble(sql);
    return f;
}

// An extra inventory's reason, holder and amount as GetInventory and the sum
// of its row read them.
kestraneCDatabase::InventoryReason inventoryReason(kestraneCDatabase& db, LONG inventoryID) {
    kestraneCDatabase::InventoryReason r;
    db.GetInventory(inventoryID, /*grpID=*/nullptr, /*watertypeuserID=*/nullptr, /*waterleaseID=*/nullptr,
                    /*watersourcetypeID=*/nullptr, /*strt_dt=*/nullptr, /*end_dt=*/nullptr,
                    /*shareAllocation=*/nullptr, &r.reason, nullptr, nullptr, nullptr, &r.userID);
    CString sql;
    sql.Format("select sum( a.inventory ) from inventory a where a.inventoryID = %ld", static_cast<long>(inventoryID));
    r.inventory = db.GetTableDouble(sql);
    return r;
}

// Every holding's facts by one select, each category's names read once.
bool everyHoldingFacts(kestraneCDatabase& db, BalanceState& s, std::unordered_map<LONG, HoldingFacts>* facts) {
    std::vector<kestraneCDatabase::HoldingShares> holdings;
    if (!db.WaterTypeUserHoldingShares(&holdings)) return false;
    for (const kestraneCDatabase::HoldingShares& h : holdings) {
        // The window answers through a large district's holdings; a Cancel stops here.
        if (!plat::db::runBeat()) return false;
        HoldingFacts f{h.userID, {}, {}, h.waterAcreFt};
        if (h.watersharecategoryID > 0) {
            auto c = s.categories.find(h.watersharecategoryID);
            if (c == s.categories.end()) {
                CString abbreviation;
                const CString name = db.GetWaterShareCategoryName(h.watersharecategoryID, &abbreviation);
                c = s.categories.emplace(h.watersharecategoryID, std::make_pair(name, abbreviation)).first;
            }
            f.categoryLabel = c->second.first;
            f.categoryAbbreviation = c->second.second;
        }
        facts->emplace(h.watertypeuserID, std::move(f));
    }
    return true;
}

void balanceBreak(quillardbookReport& w, BalanceState& s, LONG* row, LONG column, void* hstmt) {
    bookMfcSQL* e = w.pMfcSQL;
    if (!e) return;
    s.writing = true;
    e->MfcSQLSupplySubTotalsSubTotals(row);
    e->doubleTotals[orderbalances::Orders].dSubTotal = 0.0;
    e->doubleTotals[orderbalances::Inventory].dSubTotal = 0.0;
    w.reportShowTitle(s.first, w.pReportParm);
    w.reportPadLineTo(column, s.first, row ? *row : 0, hstmt);
    s.writing = false;
    s.previousLast.Empty();
}

}  // namespace

LONG balanceField(quillardbookReport& w, STR_BINDING& cell, LONG* row, LONG column, void* hstmt) {
    BalanceState& s = g_balance;
    if (s.writing || !laidOut(w, column)) return 0;
    auto* parm = static_cast<_ReportIDOrderBalance*>(w.pReportParm);
    const bool runStart = parm && parm->firstRow;
    if (runStart && column == orderbalances::Holding) {
        s.previousLast.Empty();
        s.previousOwner = -1;
        s.first = &cell;
        s.holdings = {};
        s.inventories = {};
        s.categories.clear();
        s.titlePending = true;
        s.rowDone = true;
    }
    if (s.rowDone) {
        s.row = BalanceRow{};
        s.rowDone = false;
    }
    BalanceRow& r = s.row;
    kestraneCDatabase* db = w.pDatabase;
    const bool null = isNull(cell);
    const LONG id = null ? -1 : cellLong(cell);
    switch (column) {
        case orderbalances::Holding:
            r.holdingID = id;
            if (db && id > 0) {
                const HoldingFacts& f = s.holdings.get(
                    id, [&](LONG one) { return holdingFacts(*db, one); },
                    [&](std::unordered_map<LONG, HoldingFacts>* all) { return everyHoldingFacts(*db, s, all); });
                r.ownerID = f.ownerID;
                r.categoryLabel = f.categoryLabel;
                r.categoryAbbreviation = f.categoryAbbreviation;
                r.inventory = f.inventory;
            }
            break;
        case orderbalances::Lease:
            r.leaseID = id;
            if (db && id > 0) {
                r.categoryLabel = db->GetLeaseWaterShareCategoryName(id, nullptr, &r.categoryAbbreviation);
                db->WaterLeaseGetLease(
                    id, nullptr, &r.ownerID, /*strt_dt=*/nullptr, /*end_dt=*/nullptr, /*waterShares=*/nullptr,
                    /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr, /*certificate=*/nullptr,
                    /*watersourcetypeID=*/nullptr, /*watersharecategoryID=*/nullptr, /*bValid=*/nullptr);
            }
            break;
        case orderbalances::ExtraInventory:
            r.inventoryID = id;
            if (db && id > 0) {
                const kestraneCDatabase::InventoryReason line = s.inventories.get(
                    id, [&](LONG one) { return inventoryReason(*db, one); },
                    [&](std::unordered_map<LONG, kestraneCDatabase::InventoryReason>* all) {
                        return db->InventoryReasons(all);
                    });
                r.reason = line.reason;
                r.inventory = line.inventory;
                if (line.userID > 0) r.ownerID = line.userID;
                r.categoryAbbreviation.Empty();
                r.categoryLabel.Empty();
                if (transferred(r.reason))
                    receivingCategory(*db, id, &r.categoryLabel, &r.categoryAbbreviation);
                else
                    r.categoryLabel = "(" + r.reason + ")";
            }
            break;
        case orderbalances::Last: {
            if (!null && r.ownerID > 0 && r.ownerID != s.previousOwner) {
                if (runStart && s.titlePending) {
                    if (w.pMfcSQL)
                        w.pMfcSQL->MfcSQLReportIDInsert(reportid::OrderBalances, w.reportBuildTitle(s.first, hstmt));
                    s.titlePending = false;
                    s.writing = true;
                    w.reportPadLineTo(column, s.first, row ? *row : 0, hstmt);
                    s.writing = false;
                } else if (s.previousOwner > 0) {
                    balanceBreak(w, s, row, column, hstmt);
                }
            }
            if (!null) {
                const CString last = cell.pBuffer;
                if (last == s.previousLast) {
                    textCell(cell, CString());
                    cell.lIndicator = STR_BINDING_NULL_DATA;
                }
                s.previousLast = last;
                if (r.ownerID > 0) s.previousOwner = r.ownerID;
            }
            if (parm) parm->firstRow = 0;
            break;
        }
        case orderbalances::Source:
            if (!null) {
                const char* mark = r.leaseID > 0       ? "(L)"
                                   : r.inventoryID > 0 ? (transferred(r.reason) ? "(IT)" : "(I)")
                                                       : "";
                textCell(cell, CString(mark) + cell.pBuffer);
            }
            break;
        case orderbalances::TypeCategory:
            if (!null) {
                CString text = cell.pBuffer;
                if (!r.categoryAbbreviation.IsEmpty())
                    text += " " + r.categoryAbbreviation;
                else if (!r.categoryLabel.IsEmpty())
                    text += " " + r.categoryLabel;
                textCell(cell, text);
            }
            break;
        case orderbalances::Inventory:
            if (!null) {
                double inventory = r.inventory;
                CString sql;
                if (r.inventoryID <= 0 && r.leaseID > 0)
                    sql.Format("select sum( a.waterAcreFt ) from waterlease a where a.waterleaseID = %ld",
                               static_cast<long>(r.leaseID));
                if (db && !sql.IsEmpty()) inventory = db->GetTableDouble(sql);
                amountCell(w, cell, inventory);
            }
            s.rowDone = true;
            break;
        default:
            break;
    }
    return 0;
}

LONG leaseField(quillardbookReport& w, STR_BINDING& cell, LONG*, LONG column) {
    const bool null = isNull(cell);
    switch (w.lReportID) {
        case reportid::LeasesInventory:
            // The lease's validity as "T" or "F".
            if (column == cols::leasesinventory::Valid && laidOut(w, column)) {
                textCell(cell, !null && cellDouble(cell) > 0.0 ? "T" : "F");
                cell.siSqlType = brastow::sqltype::kVarChar;  // a mark, not a number to total
            }
            return 0;
        case reportid::UsersGates: {
            // Acts whatever the line's width: a repeated user is blanked in
            // the wide layout as in the narrow one.
            auto* parm = static_cast<_ReportIDUserGate*>(w.pReportParm);
            const bool runStart = parm ? parm->firstRow != 0 : w.bReportFirstField != 0;
            if (runStart) g_105.previous.Empty();
            if (column != cols::usersgates::Last) return 0;
            if (!null) {
                const CString text = cell.pBuffer;
                if (text == g_105.previous && !runStart) cell.lIndicator = STR_BINDING_NULL_DATA;
                g_105.previous = text;
            }
            if (parm) parm->firstRow = 0;
            return 0;
        }
        case reportid::UsersCategory: {
            if (!laidOut(w, column)) return 0;
            if (w.bReportFirstField) g_108.previous.Empty();
            if (column != cols::userscategory::Category || null) return 0;
            const CString text = cell.pBuffer;
            if (text == g_108.previous) cell.lIndicator = STR_BINDING_NULL_DATA;
            g_108.previous = text;
            return 0;
        }
        default:
            return 0;  // 103, 107, 109 and 126 print as their query gives them
    }
}

}  // namespace quillard::season
