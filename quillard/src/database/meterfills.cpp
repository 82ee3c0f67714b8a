// The meter lists' fills: a holder's holdings, leases and extra inventories
// for a reading (4 columns, _MeterShareHolderInventoryList item data), and
// the disbursement rows of one holding, lease or extra inventory (7 columns,
// _MeterInventoryItem item data).
//
// A holding whose certificate inventory is not valid is left out, with its
// leases' and extra inventories' rows. Every period test covers whole days:
// from 00:00:00 of the reading's first day to 23:59:59 of its last. An
// Inventory row made by a transfer is one whose Reason contains "ZVP(IT)".
// Holdings carry the allocation in force for their source type
// (GetShareAllocation), as the order checks and the credits back use it.
#include <cstring>

#include "brastow/booklistsql.h"
#include "meters.h"
#include "platform/memory.h"
#include "quillard/meterrecords.h"

using namespace quillard::detail;
using namespace quillard::meters;

namespace {

// The query classes below add nothing to MeterQuery beyond its constructors. Each is the type
// argument of one run call further down, so each statement has a type of its own.
class SQLWaterTypeUserInventories : public MeterQuery {
    using MeterQuery::MeterQuery;
};
class SQLLeaseUserInventories : public MeterQuery {
    using MeterQuery::MeterQuery;
};
class SQLInventoryUserInventoriesWTU : public MeterQuery {
    using MeterQuery::MeterQuery;
};
class SQLInventoryUserInventoriesWL : public MeterQuery {
    using MeterQuery::MeterQuery;
};
class SQLWaterTypeMeterInventories : public MeterQuery {
    using MeterQuery::MeterQuery;
};
class SQLWaterLeaseMeterInventories : public MeterQuery {
    using MeterQuery::MeterQuery;
};
class SQLWaterInventoryMeterInventories : public MeterQuery {
    using MeterQuery::MeterQuery;
};

// "source type category": a part left out with its blank when empty; the
// category only after a type when `categoryNeedsType`.
CString caption(const CString& tag, const CString& source, const CString& type, const CString& category,
                bool categoryNeedsType = false) {
    // The tag stands directly against the source with no blank, so "(L)" and "Creek" give
    // "(L)Creek". Callers without a tag pass "".
    CString text = tag + source;
    if (!type.IsEmpty()) text += " " + type;
    // With source "Creek", no type and category "A", the text is "Creek A", or plain "Creek" when
    // categoryNeedsType is set.
    if (!category.IsEmpty() && (!categoryNeedsType || !type.IsEmpty())) text += " " + category;
    return text;
}

// The reading's period as whole days, for the period tests; the current
// day without a reading.
struct Days {
    // Both members are ready-made SQL date expressions, not times; touches pastes them into a
    // statement as they are.
    CString first;  // CDate of the first day at 00:00:00
    CString last;   // CDate of the last day at 23:59:59
};
Days readingDays(kestraneCDatabase& d, LONG readingID) {
    // Both times start as the same moment, so without a reading the first and last day are both
    // today.
    CTime start = CTime::GetCurrentTime(), end = start;
    if (readingID > 0)
        d.bookpageGetMeterReading(readingID, /*watergateID=*/nullptr, /*reading=*/nullptr, /*volume=*/nullptr,
                                  /*disbursed=*/nullptr, /*balance=*/nullptr, &start, &end, nullptr);
    // The time of day is fixed text in the format, which drops the hours of the reading itself. A
    // reading from 03/05 14:20 to 03/06 09:00 gives 03/05 00:00:00 to 03/06 23:59:59, so a row
    // ending on 03/05 at 08:00 still touches it.
    return {cdate(start, "%m/%d/%Y 00:00:00"), cdate(end, "%m/%d/%Y 23:59:59")};
}
// Rows whose period (alias e) touches the days.
CString touches(const Days& days) { return "( e.strt_dt <= " + days.last + " and e.end_dt >= " + days.first + " )"; }

// The allocation in force for a source type; `stored` when none is found.
double allocationOf(kestraneCDatabase& d, LONG watersourcetypeID, double stored) {
    double allocation = 0.0;
    // A looked-up allocation counts when the lookup returns 0 and the value is above zero. With
    // 0.8 stored, a lookup giving 0.75 yields 0.75, while one giving 0 or failing yields 0.8.
    if (watersourcetypeID > 0 && d.GetShareAllocation(watersourcetypeID, &allocation) == 0 && allocation > 0.0)
        return allocation;
    return stored;
}

// The leased water's holding, or -1.
LONG leasedHolding(kestraneCDatabase& d, LONG waterleaseID) {
    // Preset to -1, so the callers get an id that names no holding when the lookup stores nothing.
    LONG holding = -1;
    d.GetLeaseWaterSourceType(waterleaseID, &holding, nullptr);
    return holding;
}

// Appends a holder-list row with its item data.
void holderRow(bookListSQL* list, LONG userID, LONG holding, LONG lease, LONG inventory, const CString& caption,
               const CString& amount, const CString& shares, const CString& allocation) {
    if (!list) return;
    // The row goes in first, with item data 0, and the record is allocated afterwards. A refused
    // insert therefore leaves nothing to free, and a failed allocation still leaves a row with its
    // texts but with data 0, which readers of the item data must expect.
    const LONG line = list->listInsertItem(list->listItemCount(), "", 0);
    if (line < 0) return;
    auto* item = static_cast<_MeterShareHolderInventoryList*>(CoTaskMemAlloc(sizeof(_MeterShareHolderInventoryList)));
    if (item) {
        // Clears the whole record, so a member not assigned below reads as zero and not as
        // leftover memory.
        std::memset(static_cast<void*>(item), 0, sizeof *item);
        item->userID = userID;
        // The callers in this file pass one real id among holding, lease and inventory and -1 for
        // the other two. That is how a reader of the item data tells which kind of row it has.
        item->watertypeuserID = holding;
        item->waterleaseID = lease;
        item->inventoryID = inventory;
        // From here the row carries the pointer and nothing in this file frees it. The memory came
        // from CoTaskMemAlloc, so whoever clears the list has to release it with CoTaskMemFree.
        list->listSetItemData(line, reinterpret_cast<LPARAM>(item));
    }
    list->listSetItemText(line, 0, caption);
    list->listSetItemText(line, 1, amount);
    list->listSetItemText(line, 2, shares);
    list->listSetItemText(line, 3, allocation);
}

// Inserts a disbursement row at the position (appended when negative); the
// row's index through `position`. The item is freed when no row was made.
void disbursementRow(kestraneCDatabase& d, bookListSQL* list, LONG* position, const _MeterInventoryItem& fields,
                     const CString& caption, const CString& holder, const CString& allocation) {
    // Without a list, position keeps its value, so the fills below return the position they were
    // given.
    if (!list) return;
    auto* item = static_cast<_MeterInventoryItem*>(CoTaskMemAlloc(sizeof(_MeterInventoryItem)));
    if (item) {
        std::memset(static_cast<void*>(item), 0, sizeof *item);
        *item = fields;
        // A new row has nothing disbursed yet, whatever the caller put in these members; the texts
        // of columns 0 and 1 start at zero as well.
        item->weight = item->disbursed = item->remaining = 0.0;
    }
    // Position 3 inserts before the present row 3; with -1 and five rows present the new row gets
    // index 5, the end of the list.
    const LONG at = *position >= 0 ? *position : list->listItemCount();
    // Unlike holderRow, the record goes in together with the insert, so it has to exist
    // beforehand. If the allocation failed, the row is still made, with item data 0.
    const LONG line = list->listInsertItem(at, "", reinterpret_cast<LPARAM>(item));
    if (line < 0) {
        // No row took the record over, so it is still owned here. CoTaskMemFree accepts null,
        // which covers a failed allocation too.
        CoTaskMemFree(item);
        return;
    }
    *position = line;
    // The list of a reading's orders overwrites these two columns with the order's amount and
    // "n/a" after the row is made.
    list->listSetItemText(line, 0, "0.000");
    list->listSetItemText(line, 1, "0.000");
    list->listSetItemText(line, 2, caption);
    list->listSetItemText(line, 3, floorField(d, fields.inventory));
    list->listSetItemText(line, 4, holder);
    list->listSetItemText(line, 5, floorField(d, fields.waterShares));
    list->listSetItemText(line, 6, allocation);
}

// The inventory rows of a holder's holdings (WTU) or leases (WL).
LONG inventoryRows(kestraneCDatabase& d, bookListSQL* list, LONG readingID, LONG userID, bool ofLeases) {
    // Tested before readingDays, which may itself query the database.
    if (d.m_strConnect.IsEmpty()) return E_FAIL;
    const Days days = readingDays(d, readingID);
    const CString columns =
        "select c.name, d.name, e.waterShares, e.inventory, e.shareAllocation, e.waterleaseID, e.Reason, "
        "e.inventoryID from ";
    CString sql;
    // The two statements select the same columns but treat the period differently. For a holding,
    // a row made by a transfer is listed even when its period lies outside the days, because the
    // Reason test is joined by "or". For a lease, the period has to touch the days in either case.
    // The lease statement also picks the source type: the lease's own when it is above zero,
    // otherwise that of the holding it draws from.
    if (!ofLeases)
        sql =
            columns +
            withNumber("Inventory e, WaterSourceType b, WaterSource c, WaterType d, WaterTypeUser f where f.userID = ",
                       userID) +
            " and e.watertypeuserID = f.watertypeuserID and ( " + touches(days) + " or e.Reason like '%" +
            kTransferReason +
            "%' ) and b.watersourcetypeID = f.watersourcetypeID and c.watersourceID = b.watersourceID and "
            "d.waterTypeID = b.waterTypeID order by c.name, d.name, e.inventoryID";
    else
        sql = columns +
              withNumber(
                  "Inventory e, WaterSourceType b, WaterSource c, WaterType d, WaterLease f, WaterTypeUser g "
                  "where f.userID = ",
                  userID) +
              " and e.waterleaseID = f.waterleaseID and g.watertypeuserID = f.watertypeuserID and " + touches(days) +
              " and ( ( ( f.watersourcetypeID <= 0 ) and b.watersourcetypeID = g.watersourcetypeID ) or ( ( "
              "f.watersourcetypeID > 0 ) and b.watersourcetypeID = f.watersourcetypeID ) ) and c.watersourceID = "
              "b.watersourceID and d.waterTypeID = b.watertypeID order by c.name, d.name, e.inventoryID";
    std::vector<Cells> rows;
    if (ofLeases)
        run<SQLInventoryUserInventoriesWL>(d, sql, &rows);
    else
        run<SQLInventoryUserInventoriesWTU>(d, sql, &rows);
    for (const Cells& row : rows) {
        // The cell numbers follow the select list above, counted from 0: 5 is the lease, 6 the
        // Reason, 7 the inventory id. Both statements share the list, so a column added in the
        // middle shifts the numbers for both.
        const LONG inventory = idAt(row, 7), lease = idAt(row, 5);
        if (inventory <= 0) continue;
        // The holding and the share category are not in the select list, so they are looked up per
        // row; the other results are declined with null.
        LONG holding = -1, category = -1;
        if (ofLeases)
            d.GetInventoryActualDeliver(inventory, nullptr, &holding, nullptr, nullptr, &category, /*strt_dt=*/nullptr,
                                        /*end_dt=*/nullptr,
                                        /*shareAllocation=*/nullptr, /*Reason=*/nullptr, /*inventory=*/nullptr,
                                        /*waterShares=*/nullptr, /*bIncludeLeases=*/nullptr, /*userID=*/nullptr);
        else
            d.GetInventoryActual(inventory, nullptr, &holding, nullptr, nullptr, &category, /*strt_dt=*/nullptr,
                                 /*end_dt=*/nullptr, /*shareAllocation=*/nullptr,
                                 /*Reason=*/nullptr, /*inventory=*/nullptr, /*waterShares=*/nullptr,
                                 /*bIncludeLeases=*/nullptr, /*userID=*/nullptr);
        // A row that belongs to a lease is judged by the holding the leased water comes from,
        // replacing what the lookup gave, so the certificate test below falls on the right
        // holding.
        if (lease > 0) holding = leasedHolding(d, lease);
        if (!certificateLets(d, holding)) continue;
        const CString reason = textAt(row, 6);
        CString tag = madeByTransfer(reason) ? "(IT)" : "(I)";
        // For leases a transfer row reads "(LIT)" and another "(LI)"; for holdings the pair is
        // "(IT)" and "(I)".
        if (ofLeases) tag = madeByTransfer(reason) ? "(LIT)" : lease > 0 ? "(LI)" : "";
        // The list shows the inventory before the shares, while the select has them the other way
        // round, hence cell 3 before cell 2. The allocation is the one stored with the inventory
        // row; allocationOf is applied to holdings, not here.
        holderRow(list, userID, -1, -1, inventory,
                  caption(tag, textAt(row, 0), textAt(row, 1), categoryLabel(d, category), true),
                  floorField(d, amountAt(row, 3)), floorField(d, amountAt(row, 2)), allocationText(amountAt(row, 4)));
    }
    return 0;
}

}  // namespace

// ---- holder lists

LONG kestraneCDatabase::bookpageShowWaterTypeMeterUserList(bookListSQL* list, LONG, LONG userID, int withTransfers,
                                                           int transferSide) {
    // A missing connection counts as an empty list here and returns 0, whereas the lease and extra
    // inventory fills return E_FAIL. The reading's id goes unused, since holdings are not tested
    // against a period.
    if (m_strConnect.IsEmpty()) return 0;
    std::vector<Cells> rows;
    run<SQLWaterTypeUserInventories>(
        *this,
        withNumber("select c.name, d.name, a.watersharecategoryID, a.waterShares, a.waterAcreFt, d.shareAllocation, "
                   "a.watertypeuserID, a.watersourcetypeID from WaterTypeUser a, WaterSourceType b, WaterSource c, "
                   "WaterType d where a.userID = ",
                   userID) +
            " and b.watersourcetypeID = a.watersourcetypeID and c.watersourceID = b.watersourceID and "
            "d.waterTypeID = b.watertypeID order by c.name, d.name, a.watertypeuserID",
        &rows);
    for (const Cells& row : rows) {
        const LONG holding = idAt(row, 6);
        // The certificate is tested before the transfer total is fetched, so a holding that is
        // left out costs no further query.
        if (holding <= 0 || !certificateLets(*this, holding)) continue;
        double acreFt = amountAt(row, 4);
        // The stored acre feet do not include transfers. With 10.0 stored and a transfer total of
        // 2.0 for the wanted side, the row shows 12.0; without withTransfers it shows 10.0.
        if (withTransfers) acreFt += GetInventoryTransferTotalWTU(holding, transferSide, nullptr);
        // The allocation stored with the water type (cell 5) is the fallback for when none is
        // found in force for the source type (cell 7).
        holderRow(list, userID, holding, -1, -1,
                  caption("", textAt(row, 0), textAt(row, 1), categoryLabel(*this, idAt(row, 2))),
                  floorField(*this, acreFt), floorField(*this, amountAt(row, 3)),
                  allocationText(allocationOf(*this, idAt(row, 7), amountAt(row, 5))));
    }
    return 0;
}

// Lists the holder's leases that are marked valid and whose period touches the reading's days. The
// result of the query is passed back, so a caller can tell a failed read from a holder without
// leases.
LONG kestraneCDatabase::bookpageShowLeaseMeterUserList(bookListSQL* list, LONG readingID, LONG userID,
                                                       int withTransfers, int transferSide) {
    const Days days = readingDays(*this, readingID);
    if (m_strConnect.IsEmpty()) return E_FAIL;
    std::vector<Cells> rows;
    const LONG hr = run<SQLLeaseUserInventories>(
        *this,
        withNumber("select c.name, d.name, e.watersourcetypeID, e.watersharecategoryID, a.watersharecategoryID, "
                   "e.waterShares, e.waterAcreFt, e.shareAllocation, e.waterleaseID from WaterLease e, WaterTypeUser "
                   "a, WaterSourceType b, WaterSource c, WaterType d where e.userID = ",
                   userID) +
            " and e.bValid = 1 and " + touches(days) +
            " and a.watertypeuserID = e.watertypeuserID and ( ( e.watersourcetypeID > 0 and b.watersourcetypeID = "
            "e.watersourcetypeID ) or ( e.watersourcetypeID <= 0 and b.watersourcetypeID = a.watersourcetypeID ) ) "
            "and c.watersourceID = b.watersourceID and d.waterTypeID = b.watertypeID order by c.name, d.name, "
            "e.waterleaseID",
        &rows);
    for (const Cells& row : rows) {
        const LONG lease = idAt(row, 8);
        // A lease has no certificate test of its own: it stands or falls with the holding it draws
        // from. The id is checked first, because the lookup needs a real lease.
        if (lease <= 0 || !certificateLets(*this, leasedHolding(*this, lease))) continue;
        CString category = categoryLabel(*this, idAt(row, 3));
        // The lease's own share category wins; the category of the holding is used when the first
        // gives no label.
        if (category.IsEmpty()) category = categoryLabel(*this, idAt(row, 4));
        double acreFt = amountAt(row, 6);
        // The total is fetched by lease id, so transfers of the underlying holding are not asked
        // for here.
        if (withTransfers) acreFt += GetInventoryTransferTotalWL(lease, transferSide, nullptr);
        // A lease shows the allocation written in the lease itself, not the one in force for the
        // source type.
        holderRow(list, userID, -1, lease, -1, caption("(L)", textAt(row, 0), textAt(row, 1), category),
                  floorField(*this, acreFt), floorField(*this, amountAt(row, 5)), allocationText(amountAt(row, 7)));
    }
    return hr == S_OK ? 0 : hr;
}

// Rows of holdings come before rows of leases. Both parts return E_FAIL for a missing connection
// and 0 otherwise, so the second result can stand for both.
LONG kestraneCDatabase::bookpageShowInventoryMeterUserList(bookListSQL* list, LONG readingID, LONG userID) {
    bookpageShowInventoryMeterUserListWTU(list, readingID, userID);
    return bookpageShowInventoryMeterUserListWL(list, readingID, userID);
}

LONG kestraneCDatabase::bookpageShowInventoryMeterUserListWTU(bookListSQL* list, LONG readingID, LONG userID) {
    return inventoryRows(*this, list, readingID, userID, false);
}

LONG kestraneCDatabase::bookpageShowInventoryMeterUserListWL(bookListSQL* list, LONG readingID, LONG userID) {
    return inventoryRows(*this, list, readingID, userID, true);
}

// ---- disbursement rows

LONG kestraneCDatabase::bookpageShowWaterTypeMeterInventoriesList(bookListSQL* list, LONG watertypeuserID, int,
                                                                  LONG position) {
    // The return value is the index of the last row made, or the position passed in when none was
    // made. Given -1, a negative result therefore means no row.
    std::vector<Cells> rows;
    run<SQLWaterTypeMeterInventories>(
        *this,
        withNumber("select c.name, d.name, a.watersharecategoryID, a.waterShares, a.waterAcreFt, a.userID, "
                   "d.shareAllocation, a.watertypeuserID, a.watersourcetypeID from WaterTypeUser a, "
                   "WaterSourceType b, WaterSource c, WaterType d where a.watertypeuserID = ",
                   watertypeuserID) +
            " and b.watersourcetypeID = a.watersourcetypeID and c.watersourceID = b.watersourceID and "
            "d.waterTypeID = b.watertypeID order by c.name, d.name, b.watersourcetypeID",
        &rows);
    for (const Cells& row : rows) {
        const LONG holding = idAt(row, 7);
        if (holding <= 0) continue;
        // Worked out once and used for both the item data and the shown text, so the two agree.
        const double allocation = allocationOf(*this, idAt(row, 8), amountAt(row, 6));
        // The values are placed by the order of the struct's members: holding, category, lease,
        // inventory, user, allocation, shares, acre feet and three amounts at zero. Reordering the
        // struct would shift them without an error wherever the types still fit.
        const _MeterInventoryItem item{holding,          idAt(row, 2),     -1,  -1,  idAt(row, 5), allocation,
                                       amountAt(row, 3), amountAt(row, 4), 0.0, 0.0, 0.0};
        disbursementRow(*this, list, &position, item,
                        caption("", textAt(row, 0), textAt(row, 1), categoryLabel(*this, item.watersharecategoryID)),
                        holderName(*this, item.userID), allocationText(allocation));
    }
    return position;
}

LONG kestraneCDatabase::bookpageShowWaterLeaseMeterInventoriesList(bookListSQL* list, LONG waterleaseID, int,
                                                                   LONG position) {
    std::vector<Cells> rows;
    // A lease that is no longer marked valid yields no row, and the position comes back unchanged.
    run<SQLWaterLeaseMeterInventories>(
        *this,
        withNumber("select c.name, d.name, a.watersharecategoryID, e.waterShares, e.waterAcreFt, e.userID, "
                   "e.shareAllocation, e.waterleaseID from WaterLease e, WaterTypeUser a, WaterSourceType b, "
                   "WaterSource c, WaterType d where e.waterleaseID = ",
                   waterleaseID) +
            " and e.bValid = 1 and a.watertypeuserID = e.watertypeuserID and ( ( e.watersourcetypeID <= 0 and "
            "b.watersourcetypeID = a.watersourcetypeID ) or ( e.watersourcetypeID > 0 and b.watersourcetypeID = "
            "e.watersourcetypeID ) ) and c.watersourceID = b.watersourceID and d.waterTypeID = b.watertypeID "
            "order by c.name, d.name, b.watersourcetypeID",
        &rows);
    for (const Cells& row : rows) {
        const LONG lease = idAt(row, 7);
        if (lease <= 0) continue;
        // The lease id is set and the holding and inventory ids stay -1. The user is the one named
        // in the lease, so the holder column shows the lessee and not the owner of the holding.
        const _MeterInventoryItem item{
            -1,  idAt(row, 2), lease, -1, idAt(row, 5), amountAt(row, 6), amountAt(row, 3), amountAt(row, 4),
            0.0, 0.0,          0.0};
        disbursementRow(*this, list, &position, item,
                        caption("(L)", textAt(row, 0), textAt(row, 1), categoryLabel(*this, item.watersharecategoryID)),
                        holderName(*this, item.userID), allocationText(item.shareAllocation));
    }
    return position;
}

LONG kestraneCDatabase::bookpageShowWaterInventoryMeterInventoriesList(bookListSQL* list, LONG inventoryID, int,
                                                                       LONG position) {
    std::vector<Cells> rows;
    // The source type is reached by two routes: through the holding when the row names one, or
    // through the lease. A lease with its own source type, say 9, uses 9; one with 0 uses that of
    // its holding.
    run<SQLWaterInventoryMeterInventories>(
        *this,
        withNumber("select c.name, d.name, e.waterShares, e.inventory, e.shareAllocation, e.waterleaseID, "
                   "e.watertypeuserID, e.Reason, e.inventoryID from Inventory e, WaterSourceType b, WaterSource c, "
                   "WaterType d where e.inventoryID = ",
                   inventoryID) +
            " and ( ( e.watertypeuserID > 0 and e.watertypeuserID in ( select f.watertypeuserID from watertypeuser "
            "f where f.watertypeuserID = e.watertypeuserID and b.watersourcetypeID = f.watersourcetypeID ) ) or ( "
            "e.waterleaseID > 0 and ( e.waterleaseID in ( select g.waterleaseID from waterlease g, watertypeuser h "
            "where g.waterleaseID = e.waterleaseID and g.watersourcetypeID <= 0 and h.watertypeuserID = "
            "g.watertypeuserID and b.watersourcetypeID = h.watersourcetypeID ) or ( e.waterleaseID in ( select "
            "gg.waterleaseID from waterlease gg where gg.waterleaseID = e.waterleaseID and gg.watersourcetypeID > 0 "
            "and b.watersourcetypeID = gg.watersourcetypeID ) ) ) ) ) and c.watersourceID = b.watersourceID and "
            "d.waterTypeID = b.watertypeID order by c.name, d.name, b.watersourcetypeID",
        &rows);
    for (const Cells& row : rows) {
        const LONG inventory = idAt(row, 8), lease = idAt(row, 5), holding = idAt(row, 6);
        if (inventory <= 0) continue;
        // Stays -1 unless a lease or a holding below supplies the user.
        LONG holder = -1;
        CString categoryName, abbreviation;
        if (lease > 0) {
            LONG leased = -1, lessee = -1, ownSourceType = -1, ownCategory = -1;
            // The lessee becomes the holder when both lookups succeed and both ids are real. The
            // second lookup also fills in the category name and abbreviation of the leased
            // holding, which the next step may replace.
            if (WaterLeaseGetLease(lease, &leased, &lessee, /*strt_dt=*/nullptr, /*end_dt=*/nullptr,
                                   /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr,
                                   /*certificate=*/nullptr, &ownSourceType, &ownCategory, nullptr) == 0 &&
                leased > 0 &&
                GetWaterTypeUser(leased, /*userID=*/nullptr, /*watersourcetypeID=*/nullptr, /*waterShares=*/nullptr,
                                 /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr, /*certificate=*/nullptr,
                                 &categoryName, &abbreviation, nullptr) == 0 &&
                lessee > 0) {
                // A lease with its own source type must not show the category of the holding, so
                // both texts are replaced. If such a lease has no category of its own, both end up
                // empty and the caption leaves the category out.
                if (ownSourceType > 0) {
                    abbreviation.Empty();
                    categoryName = ownCategory > 0 ? GetWaterShareCategoryName(ownCategory, &abbreviation) : CString();
                }
                holder = lessee;
            }
        }
        if (holding > 0) {
            LONG owner = -1;
            GetWaterTypeUser(holding, &owner, /*watersourcetypeID=*/nullptr, /*waterShares=*/nullptr,
                             /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr, /*certificate=*/nullptr,
                             &categoryName, &abbreviation, nullptr);
            // The lessee has precedence: a row naming both a lease and a holding keeps the lessee
            // found above, and the owner fills in when there is none.
            if (owner > 0 && holder <= 0) holder = owner;
        }
        // Builds the same tags as the holder list. Lease 4 with a transfer Reason gives "(LIT)",
        // and a holding's row without one gives "(I)".
        const CString tag =
            CString("(") + (lease > 0 ? "L" : "") + "I" + (madeByTransfer(textAt(row, 7)) ? "T" : "") + ")";
        // The inventory id alone marks the kind of row. The holding and lease stay -1 even when
        // known, and so does the category, whose text reaches the row through the caption.
        const _MeterInventoryItem item{
            -1, -1, -1, inventory, holder, amountAt(row, 4), amountAt(row, 2), amountAt(row, 3), 0.0, 0.0, 0.0};
        // The abbreviation is preferred over the full category name, which appears when there is
        // no abbreviation.
        disbursementRow(
            *this, list, &position, item,
            caption(tag, textAt(row, 0), textAt(row, 1), abbreviation.IsEmpty() ? categoryName : abbreviation),
            holderName(*this, holder), allocationText(item.shareAllocation));
    }
    return position;
}
