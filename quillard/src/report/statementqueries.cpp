/*
 * Builds the selects for a user's extra inventories and inventory transfers, and turns their rows
 * into text blocks in a report view. Rows arrive one cell at a time through MfcSQLOutput, which
 * tells them apart by column index, so each select list must keep the order of its column
 * constants. Ids from early cells are kept in members and drive the database lookups made at later
 * cells. A block is written at the Reason column, so whatever it shows must come before or at that
 * column.
 */
#include "statementqueries.h"

#include <cstdlib>
#include <string>

#include "brastow/bookpagesqlrslt.h"
#include "brastow/booksql.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillardbookreport.h"
#include "reportcells.h"
#include "reportcolumns.h"
#include "database/transfers.h"

namespace {

// A missing binding, a null indicator and a missing buffer all count as null, so the helpers below
// can take any cell.
bool isNull(const STR_BINDING* b) { return !b || b->lIndicator == STR_BINDING_NULL_DATA || !b->pBuffer; }
std::string cellText(const STR_BINDING* b) { return isNull(b) ? std::string() : quillard::reportcells::shown(*b); }
// A null cell gives -1 and text without a leading number gives 0, which is why callers test ids
// with > 0.
LONG idOf(const STR_BINDING* b) { return isNull(b) ? -1 : static_cast<LONG>(std::atol(cellText(b).c_str())); }

using quillard::transfers::number;

// A name or source kept only when it is 1 to 257 characters long.
CString fitting(const CString& text) { return text.GetLength() <= 257 ? text : CString(); }

// Searched for anywhere in an inventory's reason, to choose which total its amount goes to.
constexpr const char* kTransferMade = "ZVP(IT)";

namespace inventoryColumns = quillard::reportcolumns::statementinventories;
namespace transferColumns = quillard::reportcolumns::statementtransfers;

}  // namespace

// The user's extra inventories, on the user's holdings or leases: found from
// those, never by testing every inventory of the district.
CString statementInventoriesSql(LONG userID) {
    const CString user = number(userID);
    // The inner select joins two lists: inventories on the user's holdings and inventories on
    // leases the user takes. An id found in both still gives one row, because "in" only tests
    // membership, so union all needs no duplicate removal. The users table is limited to this
    // user, so an unknown id gives no rows.
    return "select a.inventoryID, a.watertypeuserID, a.waterleaseID, a.strt_dt, a.end_dt, " +
           CString(kestraneCDatabase::kInventoryTransferredSql) +
           ", a.reason from inventory a, users u where u.userID = " + user +
           " and a.inventoryID in ( select l.inventoryID from inventory l, watertypeuser m where m.userID = " + user +
           " and l.watertypeuserID = m.watertypeuserID union all select o.inventoryID from inventory o, "
           "waterlease p, watertypeuser q where p.userID = " +
           user +
           " and o.waterleaseID = p.waterleaseID and q.watertypeuserID = p.watertypeuserID ) order by a.strt_dt, "
           "a.end_dt, a.Reason, a.shareAllocation, a.inventoryID";
}

CString statementTransfersSql(LONG userID) {
    // The addr_ln_2 columns only hold places for the two names and two sources. MfcSQLOutput
    // ignores their cell values and works the texts out from the ids selected before them, so the
    // ids must stay in front.
    return "select distinct c.waterinventorytransferID as ID, c.watertypeuserID, c.waterleaseID, "
           "c.watertypeuserIDto, c.waterleaseIDto, a.addr_ln_2 as Transferor, a.addr_ln_2 as Transferee, "
           "c.watertransferinventory as TrnsfrUoM, a.addr_ln_2 as FromSource, a.addr_ln_2 as ToSource, c.transfer_dt "
           "as "
           "TrnsDate, c.certificate, c.reason " +
           transfersOf(userID);
}

// ---------------------------------------------------------------- extra inventories

SQLreportShowInventory::SQLreportShowInventory(LONG* phr, CString connectStr, CString sql, HWND dialog, UINT control,
                                               kestraneCDatabase* database, quillardbookReport* writer, BookSQL* book,
                                               LONG userID, double* extraTotal, double* transferTotal)
    : SQLQuery(phr, connectStr.GetString(), sql.GetString(), dialog, control, database, 0),
      writer_(writer),
      book_(book),
      extraTotal_(extraTotal),
      transferTotal_(transferTotal) {
    // A caller's own sql is kept, and it must return its columns in the order
    // statementInventoriesSql uses.
    if (strSQL.IsEmpty()) strSQL = statementInventoriesSql(userID);
}

// Adds the amount to a total at the Inventory cell, keeps the Transferred cell, and prints at the
// Reason cell. Without a writer nothing is printed, but the totals still grow.
LONG SQLreportShowInventory::MfcSQLOutput(char*, STR_BINDING* binding, LONG*, LONG column, void*) {
    if (column == inventoryColumns::Inventory) {
        inventoryID_ = idOf(binding);
        // Cleared for each row, or a row with a null Transferred cell would show the amount of the
        // row before.
        transferred_.reset();
        if (inventoryID_ > 0 && pDatabase) {
            CString reason;
            double inventory = 0.0;
            // The reason is read here from the database because the row's own Reason cell has not
            // arrived yet. If the call does not return 0, neither total changes.
            if (pDatabase->GetInventoryActual(inventoryID_, /*grpID=*/nullptr, /*watertypeuserID=*/nullptr,
                                              /*waterleaseID=*/nullptr, /*watersourcetypeID=*/nullptr,
                                              /*watersharecategoryID=*/nullptr, /*strt_dt=*/nullptr,
                                              /*end_dt=*/nullptr, /*shareAllocation=*/nullptr, &reason, &inventory,
                                              nullptr, nullptr, nullptr) == 0) {
                // The totals are added to, not set, so the caller chooses their starting values.
                // With 10 in both, an inventory of 2.5 whose reason holds the marker makes
                // *transferTotal 12.5 and leaves *extraTotal at 10.
                double* total = reason.Find(kTransferMade) >= 0 ? transferTotal_ : extraTotal_;
                if (total) *total += inventory;
            }
        }
    }
    // The cell as the driver gives it, as a single-value read takes it.
    if (column == inventoryColumns::Transferred && !isNull(binding))
        transferred_ = std::strtod(binding->pBuffer, nullptr);
    if (column != inventoryColumns::Reason || !writer_) return 0;
    // A book with a result page directs the text to that page's view; otherwise the writer's
    // report view is used.
    bookRichEdit* view = book_ && book_->pPageRslt ? book_->pPageRslt->pRichEdit : writer_->reportView();
    // The flag is not set again, so one object writes its header once.
    if (headerDue_) {
        writer_->reportPutText(view, "\r\nExtra-Inventory(s) :\r\n\r\n", 1);
        headerDue_ = false;
    }
    // The null pointer keeps "no transferred amount" apart from an amount of 0.
    if (pDatabase)
        writer_->reportPutText(
            view, pDatabase->InventoryNameBuildRpt(inventoryID_, transferred_ ? &*transferred_ : nullptr).GetString(),
            0);
    return 0;
}

// ---------------------------------------------------------------- transfers

SQLreportShowWaterTransfer::SQLreportShowWaterTransfer(LONG* phr, CString connectStr, CString, HWND dialog,
                                                       UINT control, kestraneCDatabase* database,
                                                       quillardbookReport* writer, LONG userID, bookRichEdit* view)
    : SQLQuery(phr, connectStr.GetString(), nullptr, dialog, control, database, 0), writer_(writer), view_(view) {
    // The sql parameter is unnamed and unused; the statement comes from userID alone.
    strSQL = statementTransfersSql(userID);
}

// Several cases fill their member only under a condition, so without this reset a row could print
// values of the row before. The -1 ids fail the > 0 tests that guard the lookups.
void SQLreportShowWaterTransfer::resetRow() {
    transferID_ = fromHolding_ = fromLease_ = toHolding_ = toLease_ = -1;
    toLeaseSourceType_ = toLeaseCategory_ = -1;
    for (CString* t : {&transferor_, &transferee_, &amount_, &fromSource_, &toSource_, &date_, &certificate_, &reason_})
        t->Empty();
}

// Collects one transfer across its cells and prints it at Reason. Without a database nothing is
// collected or printed.
LONG SQLreportShowWaterTransfer::MfcSQLOutput(char*, STR_BINDING* binding, LONG*, LONG column, void*) {
    kestraneCDatabase* d = pDatabase;
    if (column == transferColumns::Transfer) resetRow();
    if (!d) return 0;
    auto nameOf = [d](LONG user) {
        return user > 0 ? fitting(d->GetName(user, nullptr, static_cast<LONG*>(nullptr), nullptr, nullptr)) : CString();
    };
    switch (column) {
        case transferColumns::Transfer:
            transferID_ = idOf(binding);
            break;
        case transferColumns::FromHolding:
            fromHolding_ = idOf(binding);
            break;
        case transferColumns::FromLease:
            fromLease_ = idOf(binding);
            break;
        case transferColumns::ToHolding:
            toHolding_ = idOf(binding);
            break;
        case transferColumns::ToLease:
            toLease_ = idOf(binding);
            // The lease's source type and category are fetched now and kept for the ToSource cell;
            // with no lease both stay -1.
            if (toLease_ > 0)
                d->WaterLeaseGetLease(toLease_, /*watertypeuserID=*/nullptr, /*userID=*/nullptr, /*strt_dt=*/nullptr,
                                      /*end_dt=*/nullptr, /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr,
                                      /*shareAllocation=*/nullptr, /*certificate=*/nullptr, &toLeaseSourceType_,
                                      &toLeaseCategory_, nullptr);
            break;
        case transferColumns::Transferor:
            // The giver is looked up lease first, the receiver below holding first. The holding id
            // is passed by address, so the FromSource and ToSource cases use whatever value these
            // calls leave in it.
            transferor_ =
                nameOf(d->GetHolderOrLessee(&fromHolding_, fromLease_, kestraneCDatabase::HolderFirst::Lease));
            break;
        case transferColumns::Transferee:
            transferee_ = nameOf(d->GetHolderOrLessee(&toHolding_, toLease_, kestraneCDatabase::HolderFirst::Holding));
            break;
        case transferColumns::Amount:
            // The amount as the statement writes its numbers, whatever text the driver gives.
            if (!isNull(binding) && writer_) amount_ = writer_->reportNumber(std::atof(cellText(binding).c_str()));
            break;
        case transferColumns::FromSource:
            if (fromHolding_ > 0) fromSource_ = fitting(d->GetWaterTypeUserSourceName(fromHolding_, 1));
            break;
        case transferColumns::ToSource:
            // A receiving lease with a known source type takes precedence over the receiving
            // holding. The category adds its abbreviation, or its name when that is empty: "A B"
            // with "C" becomes "A B C". The length limit applies to the joined text, and a longer
            // one becomes empty, not cut.
            if (toLease_ > 0 && toLeaseSourceType_ > 0) {
                CString text = d->GetWaterSourceType(toLeaseSourceType_, nullptr, nullptr);
                if (toLeaseCategory_ > 0) {
                    CString abbreviation;
                    const CString name = d->GetWaterShareCategoryName(toLeaseCategory_, &abbreviation);
                    text += " " + (abbreviation.IsEmpty() ? name : abbreviation);
                }
                toSource_ = fitting(text);
            } else if (toHolding_ > 0) {
                toSource_ = fitting(d->GetWaterTypeUserSourceName(toHolding_, 1));
            }
            break;
        case transferColumns::Date: {
            const std::string text = cellText(binding);
            // Keeps the text before the first space, so "day time" gives "day". Without a space,
            // find returns npos and substr keeps the whole text.
            date_ = CString(text.substr(0, text.find(' ')).c_str());
            break;
        }
        case transferColumns::Certificate:
            certificate_ = CString(cellText(binding));
            break;
        case transferColumns::Reason:
            reason_ = CString(cellText(binding));
            break;
        default:
            break;
    }
    if (column != transferColumns::Reason || !writer_) return 0;
    if (headerDue_) {
        writer_->reportPutText(view_, "\r\nInventory Transfer(s) :\r\n\r\n", 1);
        headerDue_ = false;
    }
    // Values that were not found print as an empty text after their label, so each block keeps the
    // same seven lines and a blank one.
    const CString block = date_ + "    From : " + transferor_ + "   To : " + transferee_ + "\r\n" +
                          "Transfer ID   : " + number(transferID_) + "\r\n" + "Transfer UoM  : " + amount_ + "\r\n" +
                          "From Source   : " + fromSource_ + "\r\n" + "To Source     : " + toSource_ + "\r\n" +
                          "Certificate   : " + certificate_ + "\r\n" + "Reason        : " + reason_ + "\r\n\r\n";
    writer_->reportPutText(view_, block.GetString(), 0);
    return 0;
}

// A transfer matches through any of four links to the user: giving holding, receiving holding,
// giving lease or receiving lease. Each link first tests that its id is above 0. The text ends
// with its order and a semicolon, so a caller can put a select list in front but add no condition
// behind.
CString transfersOf(LONG userID) {
    CString sql = "from users a, Inventory b, WaterInventoryTransfer c where c.inventoryID = b.inventoryID ";
    if (userID > 0) sql += "and a.userID = " + number(userID) + " ";
    return sql +
           "and ( ( ( c.watertypeuserID > 0 )  and a.userID = ( select userID from watertypeuser d where "
           "d.watertypeuserID = c.watertypeuserID ) ) or ( ( c.watertypeuserIDto > 0 )  and a.userID = ( select "
           "userID from watertypeuser e where e.watertypeuserID = c.watertypeuserIDto ) ) or ( ( c.waterleaseID > 0 ) "
           " and a.userID = ( select userID from waterlease f where f.waterleaseID = c.waterleaseID ) ) or ( ( "
           "c.waterleaseIDto > 0 )  and a.userID = ( select userID from waterlease f where f.waterleaseID = "
           "c.waterleaseIDto ) ) ) order by c.transfer_dt, c.waterinventorytransferID;";
}
