// The transfer list of one shareholder: the transfers it gives (flag 0) or
// receives (any other flag), one line of ten columns each, every line
// carrying an _InventoryTransfer made with the COM task allocator for the
// list to free. The rows are read whole first, then the lines made, so each
// call keeps its own row state and no lookup runs under an open select.
#include <cstdlib>
#include <cstring>

#include "brastow/booklistsql.h"
#include "platform/memory.h"
#include "quillard/inventorytransfer.h"
#include "transfers.h"

using namespace quillard::detail;
using namespace quillard::transfers;

namespace {

// The suffix picks the side that must belong to the user: flag 0 tests a.watertypeuserID and
// a.waterleaseID, any other flag their To columns. That side may match through a holding or
// through a lease. makeLine reads the cells by position, from 0 for the transfer's key to 16 for
// updt_dt, so a column added or moved here shifts the indexes used there.
CString listSelect(LONG userID, int flag) {
    const CString to = flag == 0 ? "" : "To";
    const CString user = number(userID);
    return "select a.waterinventorytransferID, a.watertypeuserID, a.waterleaseID, a.watertypeuserIDto, "
           "a.waterleaseIDto, a.watertransferinventory, a.shareAllocation, a.waterAcreFt, a.shareAllocationto, "
           "a.waterAcreFtto, a.ActionCD, a.inventoryID, a.transfer_dt, a.certificate, a.reason, b.inventory, "
           "a.updt_dt from waterinventorytransfer a, inventory b where ( ( ( a.watertypeuserID" +
           to + " > 0 ) and exists ( select 1 from watertypeuser c where c.watertypeuserID = a.watertypeuserID" + to +
           " and c.userID = " + user + " ) ) or ( ( a.waterleaseID" + to +
           " > 0 ) and exists ( select 1 from waterlease d where d.waterleaseID = a.waterleaseID" + to +
           " and d.userID = " + user + " ) ) ) and b.inventoryID = a.inventoryID";
}

// `none` stands in for a cell without a value. makeLine passes -1, so a missing id fails its later
// tests for ids above 0.
LONG whole(const Cells& row, size_t i, LONG none) { return quillard::rows::cellId(row, i).value_or(none); }
double real(const Cells& row, size_t i) { return quillard::rows::cellNumber(row, i).value_or(0.0); }
CString text(const Cells& row, size_t i) { return quillard::rows::cellText(row, i).value_or(CString()); }

// strncpy writes no terminator when the value fills the field, so the last byte is set by hand: a
// field of 10 bytes keeps at most 9 characters. The size must be at least 1.
void copyText(char* field, size_t size, const CString& value) {
    std::strncpy(field, value.GetString(), size - 1);
    field[size - 1] = '\0';
}

// The certificate name of the transferor's holding, or of its lease's holding.
CString certificateName(kestraneCDatabase& d, LONG holding, LONG lease) {
    // The holding wins when both ids are given. makeLine passes the giver's ids in both
    // directions, so a received transfer also shows the giver's certificate.
    if (holding > 0)
        return d.GetTableCString(
            "select a.certificateName from watercertificate a, watercertificateinventory b "
            "where b.watercertificateID = a.watercertificateID and b.watertypeuserID = " +
            number(holding));
    // Certificates are joined to holdings, so a lease is first followed to the holding it was made
    // from.
    if (lease > 0)
        return d.GetTableCString(
            "select a.certificateName from watercertificate a, watercertificateinventory b, waterlease c, "
            "watertypeuser d where c.waterleaseID = " +
            number(lease) +
            " and d.watertypeuserID = c.watertypeuserID and b.watertypeuserID = d.watertypeuserID "
            "and b.watercertificateID = a.watercertificateID ");
    return CString();
}

// One side's holder, source type and category.
struct Side {
    // Stays -1 when no lookup fills it; makeLine takes 0 or less as a side that could not be
    // resolved.
    LONG sourceType = -1;
    CString categoryName, abbreviation;
};

void holdingSide(kestraneCDatabase& d, LONG holding, LONG* user, Side* side) {
    d.GetWaterTypeUser(holding, user, &side->sourceType, nullptr, nullptr, nullptr, nullptr, &side->categoryName,
                       &side->abbreviation, nullptr);
}

// A lease counts under its own source type and category when it names one,
// else under its holding's.
void leaseSide(kestraneCDatabase& d, LONG lease, LONG* user, Side* side) {
    LONG holding = -1, sourceType = -1;
    // When the lease cannot be read, the side keeps its -1 and makeLine stops before it writes any
    // text.
    if (d.WaterLeaseGetLease(lease, &holding, user, /*strt_dt=*/nullptr, /*end_dt=*/nullptr, /*waterShares=*/nullptr,
                             /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr, /*certificate=*/nullptr, &sourceType,
                             nullptr, nullptr) != 0)
        return;
    if (sourceType > 0) {
        side->sourceType = sourceType;
        side->categoryName = d.GetLeaseWaterShareCategoryName(lease, nullptr, &side->abbreviation);
    } else {
        // No user is asked for here: the lease's own user was already read above, and the
        // holding's user must not replace it.
        holdingSide(d, holding, nullptr, side);
    }
}

// The lease marks describe the whole transfer, not this side, so both source columns of a line
// carry the same ones. With the type text "River" and the abbreviation "A", a transfer from a
// lease gives "(L)River A", and one from lease to lease "(L)River A (L)". The category name is
// used only when there is no abbreviation.
CString sourceText(kestraneCDatabase& d, const Side& side, bool fromLease, bool toLease) {
    CString text = d.GetWaterSourceType(side.sourceType, nullptr, nullptr);
    if (!side.abbreviation.IsEmpty())
        text += " " + side.abbreviation;
    else if (!side.categoryName.IsEmpty())
        text += " " + side.categoryName;
    if (fromLease) text = "(L)" + text;
    if (toLease) text += " (L)";
    return text;
}

void makeLine(kestraneCDatabase& d, bookListSQL& list, const Cells& row, LONG userID, int flag) {
    auto* t = static_cast<_InventoryTransfer*>(CoTaskMemAlloc(sizeof(_InventoryTransfer)));
    if (!t) return;
    std::memset(static_cast<void*>(t), 0, sizeof *t);
    // From a successful insert on, the line holds the record and the list must free it. If the
    // insert fails nothing else points to it, so it is freed here.
    const LONG line = list.listInsertItem(list.listItemCount(), "", reinterpret_cast<LPARAM>(t));
    if (line < 0) {
        CoTaskMemFree(t);
        return;
    }
    // The listed user is known from the call and the other party starts as -1. The side lookups
    // below get pointers to these fields and can fill in or replace both.
    t->userID = flag == 0 ? userID : -1;
    t->userIDto = flag != 0 ? userID : -1;
    t->waterinventorytransferID = whole(row, 0, -1);
    t->watertypeuserID = whole(row, 1, -1);
    t->waterleaseID = whole(row, 2, -1);
    t->watertypeuserIDto = whole(row, 3, -1);
    t->waterleaseIDto = whole(row, 4, -1);
    t->watertransferinventory = real(row, 5);
    t->shareAllocation = real(row, 6);
    t->shareAllocationto = real(row, 8);
    t->inventoryID = whole(row, 11, -1);
    t->transfer_dt =
        quillard::rows::cellAt(row, 12) ? quillard::ctCreateYMDhms(text(row, 12)) : CTime::GetCurrentTime();
    t->spareID = t->spareIDto = -1;
    copyText(t->certificate, sizeof t->certificate, text(row, 13));
    copyText(t->reason, sizeof t->reason, text(row, 14));

    Side from, to;
    if (t->watertypeuserID > 0) holdingSide(d, t->watertypeuserID, &t->userID, &from);
    if (t->watertypeuserIDto > 0) holdingSide(d, t->watertypeuserIDto, &t->userIDto, &to);
    // The leases are looked up after the holdings and write to the same Side, so a lease's result
    // prevails where a side names both.
    if (t->waterleaseID > 0) leaseSide(d, t->waterleaseID, &t->userID, &from);
    if (t->waterleaseIDto > 0) leaseSide(d, t->waterleaseIDto, &t->userIDto, &to);
    // The line stays in the list with empty texts but with its record attached; it is still
    // counted by the caller.
    if (from.sourceType <= 0 || to.sourceType <= 0 || t->userID <= 0 || t->userIDto <= 0) return;

    const bool fromLease = t->waterleaseID > 0, toLease = t->waterleaseIDto > 0;
    const CString fromName = d.GetName(t->userID, nullptr, nullptr, nullptr, nullptr);
    const CString toName = d.GetName(t->userIDto, nullptr, nullptr, nullptr, nullptr);
    const CString fromSource = sourceText(d, from, fromLease, toLease);
    const CString toSource = sourceText(d, to, fromLease, toLease);
    const bool gives = flag == 0;
    // The other party's name and source come before the listed user's own, whichever way the
    // transfer goes. The reason is taken from the row, so it is not cut to the size of the
    // record's field.
    const CString columns[10] = {
        floorText(d, t->watertransferinventory),
        floorText(d, real(row, 15)),
        gives ? toName : fromName,
        gives ? toSource : fromSource,
        gives ? fromName : toName,
        gives ? fromSource : toSource,
        t->transfer_dt.Format("%m/%d/%Y %H:%M:%S"),
        certificateName(d, t->watertypeuserID, t->waterleaseID),
        text(row, 14),
        number(t->waterinventorytransferID),
    };
    for (LONG column = 0; column < 10; ++column) list.listSetItemText(line, column, columns[column]);
}

}  // namespace

LONG kestraneCDatabase::bookpageShowInvTransferList(LONG userID, bookListSQL* list, CString sql, int flag) {
    if (m_strConnect.IsEmpty()) return 0;
    // The user's id is needed only to build the default select; a caller's own statement must
    // return the same columns in the same order.
    if (sql.IsEmpty()) {
        if (userID <= 0) return 0;
        sql = listSelect(userID, flag);
    }
    std::vector<Cells> rows;
    if (queryRows(m_strConnect, sql, &rows) != S_OK) {
        plat::diag::log("data: the transfer list of user %d could not be read", userID);
        return 0;
    }
    LONG count = 0;
    for (Cells& row : rows) {
        // A statement with fewer columns gives empty cells instead of reads past the end; without
        // a seventeenth column its rows are left out by the next test.
        row.resize(17);
        if (!quillard::rows::cellAt(row, 16)) continue;  // a row without updt_dt is left out
        ++count;
        // Without a list the call only counts the rows.
        if (list) makeLine(*this, *list, row, userID, flag);
    }
    return count;
}
