// Certificate inventories: the holdings a certificate's shares are put to,
// either made for it ("Cert" holdings) or attached from those its holder
// already has; their records, figures, changes and lists.
//
// Every new row is known by the key its insert gave. A new inventory (its
// holding, the holding's original allocation and the attachment) and a
// removed one (the holding's guarded delete, its original rows and the
// attachment) are each one unit of work, so a refusal or failure leaves all
// of it as it was.
#include <unordered_set>

#include "brastow/booklistsql.h"
#include "certificates.h"
#include "platform/dbconnection.h"
#include "platform/winapi.h"
#include "quillard/watercertificateinventory.h"
#include "transfers.h"

using namespace quillard::certificates;
using quillard::detail::categoryLabel;
using quillard::detail::cdate;
using quillard::detail::Cells;
using quillard::detail::queryRows;
using quillard::transfers::number;
using quillard::transfers::write;

namespace {

// Shares that differ by less than this are the same: sums of decimal shares
// are not exact in binary (3.3 + 6.7 is not quite 10).
constexpr double kShareTolerance = 1e-9;

// The figures a holding gives its attachment; false when a sum could not be read.
bool holdingFigures(kestraneCDatabase& d, _WaterCertificateInventory& r) {
    // Figures go straight into r, also when false is returned; wciGet therefore passes a working
    // copy.
    LONG sourceType = -1, category = -1;
    double shares = 0.0, acreFt = 0.0, allocation = 0.0;
    // A holding that is not there leaves these as they start.
    d.GetWaterTypeUser(r.watertypeuserID, nullptr, &sourceType, &shares, &acreFt, &allocation, nullptr, nullptr,
                       nullptr, &category);
    r.watersourcetypeID = sourceType;
    r.watersharecategoryID = category;
    r.waterShares = shares;
    r.waterAcreFt = acreFt;
    r.shareAllocation = allocation;
    // Without a source type the record keeps the source and type it came with.
    if (sourceType > 0) d.GetWaterSourceType(sourceType, &r.watersourceID, &r.watertypeID);
    const CString id = number(r.watertypeuserID);
    // Each sum has its own status, so a later success cannot cover an earlier failure.
    HRESULT orders = S_OK, leases = S_OK, transfers = S_OK;
    r.orderTotal = d.GetTableDouble("select sum( waterOrder ) from waterorder where userID = " + id, &orders);
    r.sharesLeased =
        d.GetTableDouble("select sum( waterShares ) from waterlease where watertypeuserID = " + id, &leases);
    r.transferTotal = d.GetTableDouble(
        "select sum( watertransferInventory ) from waterinventorytransfer where watertypeuserID = " + id, &transfers);
    // Only leases lower what is available: 10 shares with 4 leased leave 6, whatever the order and
    // transfer totals are.
    r.sharesAvailable = r.waterShares - r.sharesLeased;
    return SUCCEEDED(orders) && SUCCEEDED(leases) && SUCCEEDED(transfers);
}

// The list texts of an attachment, read afresh; false when it or its
// certificate cannot be read.
bool inventoryColumns(kestraneCDatabase& d, LONG key, std::vector<CString>* columns) {
    // Only the key is needed: the attachment and its certificate are both read into fresh records.
    // The texts are in column order, since putRow sets text i in column i.
    _WaterCertificateInventory r;
    d.wciReset(&r);
    r.watercertificateinventoryID = key;
    // wciGet answers 0 for a missing row too, so the certificate's key is looked at as well.
    if (d.wciGet(&r) != 0 || r.watercertificateID <= 0) return false;
    _WaterCertificate c;
    d.wcReset(&c);
    c.watercertificateID = r.watercertificateID;
    if (d.wcGet(&c) != 0) return false;
    *columns = {r.dtCreated.Format("%m/%d/%Y"),
                c.certificateName,
                d.GetWaterSource(r.watersourceID),
                d.GetWaterType(r.watertypeID),
                d.GetWaterShareCategoryName(r.watersharecategoryID, nullptr),
                d.dbToCstr(r.waterShares),
                d.dbToCstr(r.waterAcreFt),
                r.bValid == 1 ? CString() : CString("Not valid")};
    return true;
}

}  // namespace

void kestraneCDatabase::wciReset(_WaterCertificateInventory* r) {
    if (!r) return;
    *r = _WaterCertificateInventory{};
    r->dtCreated = r->updt_dt = CTime::GetCurrentTime();
}

void kestraneCDatabase::wciCopy(_WaterCertificateInventory* from, _WaterCertificateInventory* to) {
    if (from && to && from != to) *to = *from;
}

// Resets both halves, each by its own reset, so the dates and defaults are the same as for records
// used singly.
void kestraneCDatabase::wcvReset(_WaterCertificateVital* v) {
    if (!v) return;
    wcReset(&v->certificate);
    wciReset(&v->inventory);
}

// E_FAIL means no key or a failed read. 0 covers a good read, but also a missing row or an empty
// connection string, so a caller that must know whether the row exists has to look at the fields,
// as inventoryColumns does.
LONG kestraneCDatabase::wciGet(_WaterCertificateInventory* r) {
    if (!r || r->watercertificateinventoryID <= 0) return E_FAIL;
    if (m_strConnect.IsEmpty()) return 0;
    std::vector<Cells> rows;
    const CString sql =
        "select watercertificateinventoryID, watercertificateID, watertypeuserID, waterleaseID, inventoryID, "
        "watertransferID, dtCreated, updt_dt, bValid from watercertificateinventory where "
        "watercertificateinventoryID = " +
        number(r->watercertificateinventoryID);
    if (FAILED(queryRows(m_strConnect, sql, &rows))) {
        plat::diag::log("data: a certificate inventory could not be read: %s", sql.GetString());
        return E_FAIL;
    }
    if (rows.empty()) return 0;
    const Cells& row = rows.front();
    // The row and its holding's figures are gathered in a copy that starts from the caller's
    // values; *r changes only when both were read, never to a new row with old figures.
    _WaterCertificateInventory work = *r;
    work.watercertificateinventoryID = toLong(row, 0, work.watercertificateinventoryID);
    work.watercertificateID = toLong(row, 1, work.watercertificateID);
    work.watertypeuserID = toLong(row, 2, work.watertypeuserID);
    work.waterleaseID = toLong(row, 3, work.waterleaseID);
    work.inventoryID = toLong(row, 4, work.inventoryID);
    work.watertransferID = toLong(row, 5, work.watertransferID);
    work.dtCreated = toTime(row, 6, work.dtCreated);
    work.updt_dt = toTime(row, 7, work.updt_dt);
    work.bValid = toLong(row, 8, work.bValid);
    // An attachment without a holding is still a good read; its figures stay as the caller had
    // them.
    if (work.watertypeuserID > 0 && !holdingFigures(*this, work)) return E_FAIL;
    *r = work;
    return 0;
}

// Both reads are made even if the first fails. When both fail, the certificate's code is the one
// returned.
LONG kestraneCDatabase::wcvGet(_WaterCertificateVital* v) {
    if (!v) return 0;
    const LONG certificate = wcGet(&v->certificate);
    const LONG inventory = wciGet(&v->inventory);
    return FAILED(certificate) ? certificate : inventory;
}

// Stores the attachment alone: its keys and dates. Shares and acre-feet belong to the holding's
// row in watertypeuser. The row is written with bValid 1 whatever the record says, and the
// record's own bValid is left alone.
LONG kestraneCDatabase::wciAdd(_WaterCertificateInventory* r) {
    if (!r) return 0;
    const CString sql =
        "insert into watercertificateinventory ( watercertificateID, watertypeuserID, waterleaseID, inventoryID, "
        "watertransferID, dtCreated, updt_dt, bValid ) values ( " +
        number(r->watercertificateID) + " , " + number(r->watertypeuserID) + " , " + number(r->waterleaseID) + " , " +
        number(r->inventoryID) + " , " + number(r->watertransferID) + " , " + cdate(r->dtCreated) + ", " +
        cdate(r->updt_dt) + ", 1 ) ";
    LONG key = -1;
    const LONG hr = write(*this, sql, &key);
    // A write that succeeds without giving a key counts as a failure, since the row could not be
    // found again through this record.
    if (hr != S_OK || key <= 0) return E_FAIL;
    r->watercertificateinventoryID = key;
    return S_OK;
}

// Returns the new holding's key, or -1, and not an HRESULT: callers test for <= 0, as wciCreate
// does. Neither record is touched until the insert has given a key.
LONG kestraneCDatabase::wciAddCreateInventory(_WaterCertificate* c, _WaterCertificateInventory* r) {
    if (!c || !r) return -1;
    const CTime now = CTime::GetCurrentTime();
    // Acre-feet follow from shares times the allocation of one share: 2.5 shares at 4 give 10. The
    // result goes to the holding's row and the certificate's amtUoM; r->waterAcreFt is not set.
    const double acreFt = r->waterShares * r->shareAllocation;
    const CString sql =
        "insert into watertypeuser ( userID, watersourcetypeID, waterShares, waterAcreFt, ActionCD, "
        "watersharecategoryID, updt_dt ) values ( " +
        number(c->userIDTo) + " , " + number(r->watersourcetypeID) + ", " + dbToCstr(r->waterShares) + " , " +
        dbToCstr(acreFt) + ", 'Cert', " + number(r->watersharecategoryID) + ", " + cdate(now) + " ) ";
    LONG key = -1;
    if (write(*this, sql, &key) != S_OK || key <= 0) return -1;
    // The same moment as in the holding's row; wciCreate passes it on to the original allocation,
    // so the two agree.
    c->updt_dt = now;
    c->amtUoM = acreFt;
    c->ActionCD = "Cert";
    r->watertypeuserID = key;
    return key;
}

// Works on copies of both records. Only the inventory is handed back: the date, amount and action
// code set on the certificate's copy are dropped, and *c stays as it was.
LONG kestraneCDatabase::wciCreate(_WaterCertificate* c, _WaterCertificateInventory* r) {
    if (!c || !r) return E_FAIL;
    _WaterCertificate certificate = *c;
    _WaterCertificateInventory work = *r;
    const LONG hr = plat::db::inUnit(m_pDatabase, "a new certificate inventory", [&]() -> LONG {
        // The holding comes first, because the original allocation and the attachment both need
        // the key it leaves in work.
        if (wciAddCreateInventory(&certificate, &work) <= 0) return E_FAIL;
        if (!waterTypeUserOriginalAdd(work.watertypeuserID, certificate.updt_dt)) return E_FAIL;
        return wciAdd(&work);
    });
    // Copied back only after the unit has succeeded, so the caller never holds the keys of rows
    // that were undone.
    if (hr == S_OK) *r = work;
    return hr == S_OK ? S_OK : E_FAIL;
}

// Saves to the holding's row, not to the attachment's; the certificate's key serves only as a
// guard. waterAcreFt is written as given and not worked out from the shares, so a caller that
// changes the shares must set it too.
LONG kestraneCDatabase::wciSave(_WaterCertificateInventory* r) {
    if (!r || r->watercertificateID <= 0) return 0;
    if (r->watertypeuserID <= 0) return E_FAIL;
    const CString sql = "update watertypeuser set watersourcetypeID = " + number(r->watersourcetypeID) +
                        ", watersharecategoryID = " + number(r->watersharecategoryID) +
                        ", waterShares = " + dbToCstr(r->waterShares) + ", waterAcreFt = " + dbToCstr(r->waterAcreFt) +
                        ", updt_dt = " + cdate(CTime::GetCurrentTime()) +
                        " where watertypeuserID = " + number(r->watertypeuserID);
    return plat::db::inUnit(m_pDatabase, "saving a certificate inventory", [&]() -> LONG {
        // Must run before the update, while the row still has its old figures. If it fails, the
        // holding is not changed.
        if (!waterTypeUserHist(r->watertypeuserID)) return E_FAIL;
        return write(*this, sql);
    });
}

// Needs the certificate's and the holding's keys even when the attachment's own key is known;
// without them it does nothing and returns 0.
LONG kestraneCDatabase::wciDelete(_WaterCertificateInventory* r) {
    if (!r || r->watercertificateID <= 0 || r->watertypeuserID <= 0) return 0;
    // The attachment by its key, or by its certificate and holding when the record has none.
    const CString attachment = r->watercertificateinventoryID > 0
                                   ? "watercertificateinventoryID = " + number(r->watercertificateinventoryID)
                                   : "watercertificateID = " + number(r->watercertificateID) +
                                         " and watertypeuserID = " + number(r->watertypeuserID);
    const LONG hr = plat::db::inUnit(m_pDatabase, "deleting a certificate inventory", [&]() -> LONG {
        // The holding's own delete refuses while anything draws on it, and
        // takes its original rows and history along.
        const LONG holding = WaterTypeUserDelete(r->watertypeuserID);
        // The refusal's own code is passed on, so the caller can tell it from other failures, and
        // the attachment is not deleted.
        if (FAILED(holding)) return holding;
        return write(*this, "delete from watercertificateinventory where " + attachment);
    });
    // Failure codes go out unchanged; a success code other than S_OK becomes E_FAIL, so that S_OK
    // alone means deleted.
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    // With both keys at -1 a second delete stops at the guard. The certificate's key is kept.
    r->watercertificateinventoryID = r->watertypeuserID = -1;
    return S_OK;
}

// Tells whether the attachment may hold this many shares in place of its stored ones. With 6
// available on the certificate and 4 stored here, 10 is allowed and 10.5 is not. A failed read
// answers FALSE, the same as too many shares.
BOOL kestraneCDatabase::wciCheckSharesAdjust(_WaterCertificateInventory* r, double shares) {
    if (!r || r->watercertificateID <= 0) return FALSE;
    HRESULT status = S_OK;
    const LONG found = GetTableID(
        "select watercertificateID from watercertificate where watercertificateID = " + number(r->watercertificateID),
        &status);
    // A failed query and a certificate that is not there both end here, before any figure is used.
    if (status != S_OK || found <= 0) return FALSE;
    _WaterCertificate c;
    wcReset(&c);
    c.watercertificateID = r->watercertificateID;
    if (wcGet(&c) != 0) return FALSE;
    // Stays 0 for an attachment not yet stored, whose shares must then fit in what is available.
    double own = 0.0;
    if (r->watercertificateinventoryID > 0) {
        // The attachment's shares as stored are given back: they are being replaced.
        own = GetTableDouble(
            "select c.waterShares from watercertificateinventory b, watertypeuser c where "
            "b.watercertificateinventoryID = " +
                number(r->watercertificateinventoryID) + " and c.watertypeuserID = b.watertypeuserID",
            &status);
        if (FAILED(status)) return FALSE;
    }
    // The tolerance lets an exact fit pass: 0.3 available less a request of 0.1 + 0.2 comes to
    // about -5.6e-17, which a plain >= 0 would refuse.
    return c.amtSharesAvailable + own - shares >= -kShareTolerance ? TRUE : FALSE;
}

LONG kestraneCDatabase::wciShowFind(_WaterCertificate* c, bookListSQL* list) {
    if (!c || !list || m_strConnect.IsEmpty()) return 0;
    // Cleared before the key is checked and the rows are read, so a certificate without a key, or
    // a failed query, leaves an empty list and not another certificate's rows.
    list->listDeleteAllItems();
    if (c->watercertificateID <= 0) return 0;
    std::vector<Cells> rows;
    if (FAILED(queryRows(m_strConnect,
                         "select b.watercertificateinventoryID from watercertificate a, watercertificateinventory b "
                         "where a.watercertificateID = " +
                             number(c->watercertificateID) +
                             " and b.watercertificateID = a.watercertificateID order by b.watercertificateinventoryID",
                         &rows)))
        return 0;
    std::unordered_set<LONG> listed;
    for (const Cells& row : rows) {
        plat::db::runBeat();
        const LONG key = toLong(row, 0, -1);
        // Passes over rows without a usable key, and lists a key once even if the select gives it
        // again.
        if (key <= 0 || !listed.insert(key).second) continue;
        std::vector<CString> columns;
        // An attachment that cannot be read is left out and the rest are still listed. The index
        // -1 has putRow append a row.
        if (inventoryColumns(*this, key, &columns)) putRow(*list, -1, key, columns);
    }
    return 0;
}

// Refreshes a row already in the list, from the database and not from the record's fields. An
// inventory that is not listed is not added, unlike in wcShowFindOne, which lets putRow append it.
LONG kestraneCDatabase::wciShowFindOne(_WaterCertificateInventory* r, bookListSQL* list) {
    if (!r || !list || m_strConnect.IsEmpty() || r->watercertificateinventoryID <= 0) return 0;
    const LONG index = list->itemDataFind(static_cast<DWORD_PTR>(r->watercertificateinventoryID));
    std::vector<CString> columns;
    if (index >= 0 && inventoryColumns(*this, r->watercertificateinventoryID, &columns))
        putRow(*list, index, r->watercertificateinventoryID, columns);
    return 0;
}

// Lists the user's holdings that no certificate inventory has attached, and returns how many rows
// were added; 0 can also mean a failed query. The unnamed parameter is not used.
LONG kestraneCDatabase::wtuShowFind(LONG userID, bookListSQL* list, LONG, LONG sourceID, LONG typeID, LONG categoryID) {
    if (!list || m_strConnect.IsEmpty()) return 0;
    list->listDeleteAllItems();
    std::vector<Cells> rows;
    // Not exists, not "not in": an attachment without a holding must not hide every holding.
    if (FAILED(queryRows(m_strConnect,
                         "select a.watertypeuserID from watertypeuser a, users b where a.userID = " + number(userID) +
                             " and b.userID = a.userID and not exists ( select 1 from watercertificateinventory c "
                             "where c.watertypeuserID = a.watertypeuserID ) order by a.watertypeuserID",
                         &rows)))
        return 0;
    LONG added = 0;
    for (const Cells& row : rows) {
        const LONG holding = toLong(row, 0, -1);
        LONG sourceType = -1, category = -1, source = -1, type = -1;
        double shares = 0.0, acreFt = 0.0, allocation = 0.0;
        // A holding whose figures cannot be had is passed over, so the count may be below the
        // number of rows selected.
        if (GetWaterTypeUser(holding, nullptr, &sourceType, &shares, &acreFt, &allocation, nullptr, nullptr, nullptr,
                             &category) != 0)
            continue;
        const CString text = GetWaterSourceType(sourceType, &source, &type);
        // A filter of 0 or less lets everything through: sourceID 3 with typeID and categoryID at
        // 0 keeps each holding from source 3, whatever its type and category.
        if ((sourceID > 0 && sourceID != source) || (typeID > 0 && typeID != type) ||
            (categoryID > 0 && categoryID != category))
            continue;
        // putRow reports nothing back, so the list's count before and after shows whether the row
        // really went in.
        const LONG before = list->listItemCount();
        putRow(*list, -1, holding,
               {text + " " + categoryLabel(*this, category), dbToCstr(shares), dbToCstr(acreFt), dbToCstr(allocation)});
        if (list->listItemCount() > before) ++added;
    }
    return added;
}
