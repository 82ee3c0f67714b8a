// quillardbookReport: the account statement of report 144. Above the order
// lines the title pass writes, after the user's address, what the user
// holds, the inventories, leases and transfers, what is available and the
// schedules; the order lines then get the gate's name, the reading the
// order was made from and where its water came from.
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

#include "statementqueries.h"
#include "brastow/bookmfcsql.h"
#include "brastow/booknumber.h"
#include "brastow/bookrichedit.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/kestranelistwaterlease.h"
#include "quillard/kestranelistwatertypeuser.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportparms.h"
#include "quillard/rows.h"
#include "layoutstate.h"
#include "pagefigures.h"
#include "reportcells.h"
#include "reportcolumns.h"
#include "seasonblocks.h"

namespace cells = quillard::reportcells;
namespace accountstatus = quillard::reportcolumns::accountstatus;
using quillard::season::cellLong;
using quillard::season::isNull;
using quillard::season::sourceWithCategory;

namespace {

using brastow::numberText;

// A date of the statement; nothing for a date that was never set.
CString day(const CTime& t, const char* format) { return t.GetTime() > 0 ? t.Format(format) : CString(); }

// The rule carries its own line break, so callers put text straight after it; a second break there
// would leave an empty line.
const CString kRule = CString(std::string(59, '-').c_str()) + "\r\n";

// A label padded to `width` characters, up to and including the blank
// after its colon.
CString label(const char* text, size_t width) {
    // With width 37 the text is filled to 35 characters and ": " brings it to 37, so the 18
    // characters of an indented "Certificate ID" get 17 blanks. That lines the colon up with the
    // fixed captions of the holding and lease blocks. A longer text is cut at width - 2, and width
    // must be at least 2 because the subtraction is unsigned.
    std::string s(text);
    s.resize(width - 2, ' ');
    return CString((s + ": ").c_str());
}

// The certificate lines of a holding's block (indent: the block's), none
// without a certificate inventory row.
CString certificateLines(kestraneCDatabase& d, LONG holding, const std::string& indent) {
    // Both reads of the certificate inventory use this one condition, so the id and the status are
    // looked up for the same holding.
    const CString where = "where watertypeuserID = " + numberText(holding);
    const LONG certificate = d.GetTableID("select watercertificateID from watercertificateinventory " + where);
    // An id of zero or below counts as no certificate. The empty text lets callers append the
    // result without a test of their own.
    if (certificate <= 0) return CString();
    const CString name = d.GetTableCString("select certificateName from watercertificate where watercertificateID = " +
                                           numberText(certificate));
    // Any value but 1, a failed read's included, shows as Inactive.
    const bool active = d.GetTableID("select bValid from watercertificateinventory " + where) == 1;
    return label((indent + "Certificate ID").c_str(), 37) + numberText(certificate) + "\r\n" +
           label((indent + "Certificate Name").c_str(), 37) + name + "\r\n" +
           label((indent + "Certificate Status").c_str(), 37) + (active ? "Active" : "Inactive") + "\r\n";
}

}  // namespace

// Formats with the engine's decimal places, or two without an engine, in a field of 10, and then
// trims the padding so the number can stand inside a sentence. The value is a copy, so handing its
// address to the formatter cannot change the caller's total.
CString quillardbookReport::reportNumber(double value) {
    const int places = pMfcSQL ? static_cast<int>(pMfcSQL->uDecimalPlaces) : 2;
    CString text;
    bookNumber::FormatDecimalPlace(&text, 0, 0, places, 10, &value);
    text.Trim();
    return text;
}

// ---------------------------------------------------------------- the statement

void quillardbookReport::reportUserStatsShow(LONG userID, _ReportIDUserStatus* status) {
    // Writes the statement from top to bottom, gathering the sums as each section is written,
    // since the closing figures are worked out from them. Without a status, a database or the
    // go-ahead of reportAllOutput nothing is written.
    bookRichEdit* view = reportView();
    if (!status || !pDatabase || !reportAllOutput()) return;
    kestraneCDatabase& d = *pDatabase;
    auto bold = [&](const CString& text) { reportPutText(view, text.GetString(), 1); };
    auto plain = [&](const CString& text) { reportPutText(view, text.GetString(), 0); };
    const auto n = [this](double v) { return reportNumber(v); };

    // The sections add to these through pointers, so they must start at zero: a section that finds
    // no rows or does not run then counts as nothing in the closing figures.
    double original = 0.0, current = 0.0, extra = 0.0, transferInventory = 0.0;
    double leasedIn = 0.0, leasedInOriginal = 0.0, leasedOut = 0.0, leasedOutOriginal = 0.0;
    CString holdingIDs;

    // The holdings, oldest first.
    bool captioned = false;
    // Each holding is written and summed in the same pass. The id in the sort order settles
    // holdings with equal dates, so the blocks keep the same order from run to run.
    const bool holdingsRead = quillard::rows::eachRow<kestraneListWaterTypeUser>(
        d.GetDatabase(),
        "select * from WaterTypeUser where userID = " + numberText(userID) + " order by updt_dt, watertypeuserID;",
        [&](const kestraneListWaterTypeUser& h) {
            // The caption waits for the first row, so a user without holdings gets none, though
            // the two totals below are still written, as zeros.
            if (!captioned) bold("\r\nSource Inventory(s) :\r\n\r\n");
            captioned = true;
            CString abbreviation;
            const CString category = d.GetWaterShareCategoryName(h.watersharecategoryID, &abbreviation);
            const CString sourceType = d.GetWaterSourceType(h.watersourcetypeID, nullptr, nullptr);
            // The ids are gathered here for the lease section further down, which finds the leases
            // given by holding; the comma goes before each id but the first.
            holdingIDs += (holdingIDs.IsEmpty() ? "" : ",") + numberText(h.watertypeuserID);
            double originalAllocation = 0.0;
            const double originalInventory =
                d.GetWaterTypeUserOriginalInventory(h.watertypeuserID, &originalAllocation);
            original += originalInventory;
            // The current allocation comes from the user figures by source type, and shows as 0
            // when there are none. The original allocation was filled in by the call above, for
            // this holding alone.
            const double allocation = pUserFigures ? pUserFigures->WaterOrderShareAllocation(h.watersourcetypeID) : 0.0;
            current += h.waterAcreFt;
            CString block = day(h.updt_dt, "%m/%d/%Y") + "  " + sourceType + "\r\n" +
                            "    Category                       : " + category +
                            (abbreviation.IsEmpty() ? CString() : " ( " + abbreviation + " )") + "\r\n" +
                            "    Shares                         : " + n(h.waterShares) + "\r\n" +
                            "    Original Inventory             : " + n(originalInventory) + " @ " +
                            n(originalAllocation) + " Original Share Allocation\r\n" +
                            "    Current Inventory              : " + n(h.waterAcreFt) + " @ " + n(allocation) +
                            " Current Share Allocation\r\n";
            block += certificateLines(d, h.watertypeuserID, "    ");
            plain(block + "\r\n");
        });
    // Not run, or stopped by the run's Cancel: no total of a part is shown.
    if (!holdingsRead) return;
    // Holdings 12 and 15 turn "12,15" into "in ( 12,15 )". With no holdings the text stays empty,
    // and that is the sign to skip the leases given, as an empty list would not be valid SQL.
    if (!holdingIDs.IsEmpty()) holdingIDs = "in ( " + holdingIDs + " )";

    bold(kRule + "Original Inventory(s)              : " + n(original) + "\r\n");
    bold("Current Inventory(s)               : " + n(current) + "\r\n" + kRule);

    // This has to come before the next lines, which print the two sums it is given to fill.
    reportShowInventory(userID, &extra, &transferInventory);
    bold("\r\n" + kRule + "Current Extra Inventory(s)         : " + n(extra) + "\r\n" +
         "Current Inventory Transfer(s)      : " + n(transferInventory) + "\r\n" + kRule);

    // A stopped read leaves leasedIn with part of its sum, so the statement ends here rather than
    // print it or carry it into the closing figures.
    if (!reportShowWaterLeased(userID, &leasedIn, &leasedInOriginal, status->activeLeasesOnly)) return;
    if (leasedIn > 0.0) bold(kRule + "Current Leasee(s) Inventory(s)      : " + n(leasedIn) + "\r\n" + kRule);
    if (!holdingIDs.IsEmpty()) {
        // Leases given are found by the holding they draw on, not by userID, because that column
        // of WaterLease names the lessee.
        CString select = "select * from WaterLease where watertypeuserID " + holdingIDs;
        // The filter must be put in here: reportShowWaterLeases leaves its own flag unnamed and
        // runs the select as it gets it, adding just the sort order.
        if (status->activeLeasesOnly) select += " and bValid = 1";
        if (!reportShowWaterLeases(userID, &leasedOut, &leasedOutOriginal, status->activeLeasesOnly, select)) return;
        if (leasedOut > 0.0) bold(kRule + "Current Leasor(s) Inventory(s)     : " + n(leasedOut) + "\r\n" + kRule);
    }

    // What transfers brought into and took out of the holdings and leases.
    auto transferTotal = [&](bool holdings, int side) {
        // The call returns one part of the total and hands back the part for orders through the
        // pointer; both count as transferred. Side 1 is what was received, side 0 what was given,
        // and the first argument picks holdings or leases.
        double orders = 0.0;
        const double total = holdings ? d.GetInventoryTransferUserTotalWTU(userID, side, &orders)
                                      : d.GetInventoryTransferUserTotalWL(userID, side, &orders);
        return total + orders;
    };
    const double receivedHoldings = transferTotal(true, 1), receivedLeases = transferTotal(false, 1);
    const double givenHoldings = transferTotal(true, 0), givenLeases = transferTotal(false, 0);

    reportShowWaterTransfer(userID, pDatabase, view);

    // Everything that came in less everything that went out, in original amounts. With 100 held,
    // 20 leased in, 5 received, 30 leased out and 10 given, the result is 125 - 40 = 85.
    const double withLeases = (leasedInOriginal + receivedHoldings + receivedLeases + original) -
                              (leasedOutOriginal + givenHoldings + givenLeases);
    // Available leaves the extra inventory out and the total below adds it. With 80 current, 15
    // leased in, 5 transferred and 10 extra, available is 100 and the total 110.
    const double available = current + leasedIn + transferInventory;
    const double total = current + extra + transferInventory + leasedIn;
    bold(kRule + "Original Inventory                    : " + n(original) + "\r\n" +
         "Original Inventory w/Leases/Transfers : " + n(withLeases) + "\r\n");
    bold("\r\nAvailable Inventory                   : " + n(available) + "\r\n");
    bold("Available Extra Inventory             : " + n(extra) + "\r\n");
    bold("Available Inventory Total             : " + n(total) + "\r\n" + kRule + "\r\n");
    if (status->includeSchedules) reportShowSchedules(userID);
    // No line break follows, since this caption closes the statement and the order lines come
    // after it.
    bold("Orders : ");
}

// ---------------------------------------------------------------- its sections

namespace {

// Taken means the user is the lessee, Given that the lease draws on one of the user's holdings.
// The side decides the caption, who is named as lessee and which source type is shown.
enum class LeaseSide { Taken, Given };

// False when the leases' read did not run or was stopped (the totals then
// hold a part).
bool leaseSection(quillardbookReport& w, LeaseSide side, LONG userID, const CString& select, double* currentTotal,
                  double* originalTotal) {
    // Writes one block per lease and adds to the caller's totals row by row, without setting them
    // to zero first. Either total may be null when the caller does not need it.
    kestraneCDatabase& d = *w.pDatabase;
    bookRichEdit* view = w.reportView();
    const auto n = [&w](double v) { return w.reportNumber(v); };
    bool captioned = false;
    return quillard::rows::eachRow<kestraneListWaterLease>(
        d.GetDatabase(), select, [&](const kestraneListWaterLease& l) {
            if (!captioned)
                w.reportPutText(
                    view, side == LeaseSide::Taken ? "\r\nWater Leasee(s) :\r\n\r\n" : "\r\nWater Leasor(s) :\r\n\r\n",
                    1);
            captioned = true;
            if (currentTotal) *currentTotal += l.waterAcreFt;
            LONG categoryID = -1;
            CString abbreviation;
            const CString category = d.GetLeaseWaterShareCategoryName(l.waterleaseID, &categoryID, &abbreviation);
            LONG owner = -1, holdingSourceType = -1;
            double holdingAllocation = 0.0;
            // A lease row has no owner of its own, so the lessor comes from the holding it draws
            // on, along with that holding's source type and current allocation.
            d.GetWaterTypeUser(l.watertypeuserID, &owner, &holdingSourceType, nullptr, nullptr, &holdingAllocation,
                               nullptr, nullptr, nullptr, nullptr);
            // For leases taken the lessee is the user the rows were selected by; for leases given
            // each row names its own.
            const LONG lessee = side == LeaseSide::Taken ? userID : l.userID;
            // A lease taken shows its own source type when it has one, while a lease given always
            // shows the holding's. With type 7 on the lease and 3 on the holding, the lessee's
            // statement shows 7 and the lessor's 3.
            const LONG sourceType =
                side == LeaseSide::Taken && l.watersourcetypeID > 0 ? l.watersourcetypeID : holdingSourceType;
            auto nameOf = [&d](LONG user) {
                return d.GetName(user, nullptr, static_cast<LONG*>(nullptr), nullptr, nullptr);
            };
            double originalAllocation = 0.0;
            const double originalInventory = d.GetWaterLeaseOriginalInventory(l.waterleaseID, &originalAllocation);
            if (originalTotal) *originalTotal += originalInventory;
            CString typeLine = d.GetWaterSourceType(sourceType, nullptr, nullptr);
            // The short form of the share category is preferred, then its full name; with neither,
            // the source type stands alone.
            if (!abbreviation.IsEmpty())
                typeLine += " " + abbreviation;
            else if (!category.IsEmpty())
                typeLine += " " + category;
            CString block =
                day(l.strt_dt, "%m-%d-%y") + "   " + day(l.end_dt, "%m-%d-%y") + "   " + nameOf(lessee) + " from " +
                nameOf(owner) + "\r\n" + "Lease ID                           : " + numberText(l.waterleaseID) + "\r\n" +
                "Source Type                        : " + typeLine + "\r\n" +
                "Shares                             : " + n(l.waterShares) + "\r\n" +
                "Original Inventory                 : " + n(originalInventory) + " @ " + n(originalAllocation) +
                " Original Share Allocation\r\n" + "Current Inventory                  : " + n(l.waterAcreFt) + " @ " +
                n(holdingAllocation) + " Current Share Allocation\r\n" +
                "Valid                              : " + (l.bValid == 1 ? "TRUE" : "FALSE") + "\r\n";
            // The certificate belongs to the holding leased from, so it is looked up by that id
            // and not by the lease's. These blocks are not indented, hence the empty indent.
            block += certificateLines(d, l.watertypeuserID, "");
            w.reportPutText(view, (block + "\r\n\r\n").GetString(), 0);
        });
}

// The frame of the two section queries: nothing without a connect string;
// else the query made, run when it connected, and deleted.
template <class Query, class... Args>
void runSection(quillardbookReport& w, kestraneCDatabase* database, Args&&... args) {
    const CString connect = w.strConnectStr;
    if (connect.IsEmpty()) return;
    LONG hr = S_OK;
    // The constructor reports through hr whether the query is usable, so hr is tested before the
    // run. The forwarded arguments include the callers' total pointers, which is how a section's
    // sums get back to the statement. The query is deleted even when it was not run.
    auto* query = new (std::nothrow)
        Query(&hr, connect, CString(), nullptr, static_cast<UINT>(-1), database, std::forward<Args>(args)...);
    if (!query) return;
    if (hr == S_OK) query->SQLQueryExec();
    delete query;
}

}  // namespace

bool quillardbookReport::reportShowWaterLeased(LONG userID, double* currentTotal, double* originalTotal,
                                               int activeOnly) {
    // No database counts as nothing to show, not as a stopped read, so the caller goes on with the
    // statement.
    if (!pDatabase) return true;
    CString select = "select * from WaterLease where userID = " + numberText(userID);
    if (activeOnly) select += " and bValid = 1";
    return leaseSection(*this, LeaseSide::Taken, userID, select + " order by waterleaseID", currentTotal,
                        originalTotal);
}

bool quillardbookReport::reportShowWaterLeases(LONG userID, double* currentTotal, double* originalTotal, int,
                                               CString select) {
    // The select must come without a sort order, as one is appended here. An empty select counts
    // as an empty section and returns true.
    if (!pDatabase || select.IsEmpty()) return true;
    return leaseSection(*this, LeaseSide::Given, userID, select + " order by waterleaseID", currentTotal,
                        originalTotal);
}

void quillardbookReport::reportShowInventory(LONG userID, double* extraTotal, double* transferTotal) {
    runSection<SQLreportShowInventory>(*this, pDatabase, this, pBookSQL, userID, extraTotal, transferTotal);
}

void quillardbookReport::reportShowWaterTransfer(LONG userID, kestraneCDatabase* database, bookRichEdit* view) {
    runSection<SQLreportShowWaterTransfer>(*this, database, this, userID, view);
}

void quillardbookReport::reportShowSchedules(LONG userID) {
    if (pDatabase) pDatabase->ScheduleShowScheduleEdit(userID, reportView(), 0);
}

// ---------------------------------------------------------------- the order lines

namespace quillard::statement {

// Works on one cell at a time and keeps what earlier cells of the line said in s.orderLine. The
// gate must therefore come before its name, and the order before its reading and source; the
// result is 0 whatever the column.
LONG orderField(quillardbookReport& w, quillardbookReport::LayoutState& s, STR_BINDING& cell, LONG column) {
    using Line = quillardbookReport::LayoutState::OrderLine;
    // The reset is put off to the first cell after the order id, so no value of one line can reach
    // the next.
    if (s.orderLineReset) {
        s.orderLine = Line{};
        s.orderLineReset = false;
    }
    Line& o = s.orderLine;
    kestraneCDatabase* d = w.pDatabase;
    if (!d) return 0;
    switch (column) {
        case accountstatus::Gate:
            if (!isNull(cell)) o.gate = cellLong(cell);
            break;
        case accountstatus::GateName:
            // A gate whose name is not found leaves the cell as it was; a line without a gate has
            // its cell blanked, unless it is null already.
            if (o.gate > 0) {
                const CString name = d->GetGateName(o.gate);
                if (!name.IsEmpty()) cells::setTextCut(cell, name.str());
            } else if (!isNull(cell)) {
                cells::blank(cell);
            }
            break;
        case accountstatus::Order:
            if (isNull(cell)) break;
            o.order = cellLong(cell);
            // Reads whose water the order uses. When the read fails the whole line goes back to
            // its defaults, gate and order number included, so later cells do not work from
            // half-filled values.
            if (d->OrderGet(o.order, &o.holding, &o.sourceType, /*waterOrder=*/nullptr, /*strt_dt=*/nullptr,
                            /*end_dt=*/nullptr, /*shareAllocation=*/nullptr, /*watergateID=*/nullptr, &o.lease,
                            &o.category, &o.inventory) != 0)
                o = Line{};
            // The first id above zero decides, in the order holding, lease, inventory. A holding's
            // own source type and category are asked for in place of those read from the order.
            if (o.holding > 0) {
                d->GetWaterTypeUser(o.holding, nullptr, &o.sourceType, /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr,
                                    /*shareAllocation=*/nullptr, /*certificate=*/nullptr, /*categoryName=*/nullptr,
                                    /*categoryAbbreviation=*/nullptr, &o.category);
            } else if (o.lease > 0) {
                // A lease is resolved through the holding it draws on, so this takes two reads,
                // and the second is made only when the first returns 0. Otherwise the type and
                // category read from the order stand.
                LONG holding = -1;
                if (d->WaterLeaseGetLease(o.lease, &holding, /*userID=*/nullptr, /*strt_dt=*/nullptr,
                                          /*end_dt=*/nullptr, /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr,
                                          /*shareAllocation=*/nullptr,
                                          /*certificate=*/nullptr, /*watersourcetypeID=*/nullptr,
                                          /*watersharecategoryID=*/nullptr, /*bValid=*/nullptr) == 0)
                    d->GetWaterTypeUser(holding, nullptr, &o.sourceType, /*waterShares=*/nullptr,
                                        /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr, /*certificate=*/nullptr,
                                        /*categoryName=*/nullptr,
                                        /*categoryAbbreviation=*/nullptr, &o.category);
            } else if (o.inventory > 0) {
                // Besides the type and category, this fetches the lease behind the inventory and
                // its reason text, which the source column needs to choose its mark.
                d->GetInventoryActual(o.inventory, nullptr, nullptr, &o.inventoryLease, &o.sourceType, &o.category,
                                      nullptr, nullptr, nullptr, &o.reason, nullptr, nullptr, nullptr, nullptr);
            }
            break;
        case accountstatus::Reading: {
            // The cell is emptied first, so an order without a meter reading shows nothing rather
            // than whatever the query put there.
            cells::blank(cell);
            double reading = 0.0;
            if (o.order > 0 && d->GetWaterMeterOrder(o.order, &reading) > 0) {
                const int places = w.pMfcSQL ? static_cast<int>(w.pMfcSQL->uDecimalPlaces) : 2;
                CString text;
                bookNumber::FormatDecimalPlace(&text, 0, 0, places, 12, &reading);
                text.Trim();
                cells::setTextCut(cell, text.str());
            }
            break;
        }
        case accountstatus::SourceType:
        case accountstatus::Category:
        case accountstatus::ExtraInventory:
            // Cells with a value are emptied and null ones left alone.
            if (!isNull(cell)) cells::setText(cell, "");
            break;
        case accountstatus::Lease:
            // A lease id of zero or below means no lease and is not shown as a number.
            if (!isNull(cell) && cellLong(cell) <= 0) cells::setText(cell, "");
            break;
        case accountstatus::Source: {
            // Where the water came from, its kind marked before the name.
            const CString source = sourceWithCategory(w, o.sourceType, o.category);
            CString text;
            // Inventory is tested before lease, so an order with both ids is marked as inventory.
            // With an inventory lease, a reason containing "ZVP(IT)" gives "(LIT)" and the source
            // name, and another reason gives "(LI)" and the reason itself; without that lease the
            // marks are "(IT)" and "(I)".
            if (o.inventory > 0 && o.reason.Find("ZVP(IT)") >= 0)
                text = (o.inventoryLease > 0 ? "(LIT)" : "(IT)") + source;
            else if (o.inventory > 0)
                text = (o.inventoryLease > 0 ? "(LI)" : "(I)") + o.reason;
            else if (o.lease > 0)
                text = "(L)" + source;
            else
                text = source;
            cells::setTextCut(cell, text.str());
            break;
        }
        case accountstatus::OrderID:
            // Only the flag is raised here; the values stay until the next cell arrives.
            s.orderLineReset = true;
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace quillard::statement
