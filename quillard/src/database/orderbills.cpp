// Order bills: what one user is billed for the water ordered in a billing
// period under a rate, and the two kinds of adjustment rows that share the
// table (-2 up to the minimum bill, -3 a past-due charge). Their list lines,
// the three lists of a user's bills, one bill, and a user's balance.
#include <cstring>

#include "billing.h"
#include "fillwalk.h"
#include "quillard/kestranelistorderbill.h"
#include "quillard/quillard.h"
#include "quillard/rounding.h"
#include "quillard/rowmarkers.h"

using namespace quillard::detail;
using namespace quillard::billing;

namespace {

using quillard::kMinimumRow;
using quillard::kPastDueRow;

// The columns of a list's select, in order.
enum class Column { Id, Rate, UoM, Bill, Balance, Start, End, Due };

// The text stops at "a.userID = " so that withNumber can add the id and kOrdinaryTail can follow.
// Cells are read by position, so the selected columns must keep the order of kOrdinaryColumns.
const char kOrdinarySelect[] =
    "select a.orderbillID, a.orderbillrateID, a.UoM, a.bill, a.balance, a.strt_dt, a.end_dt, a.dateDue "
    "from OrderBill a, OrderBillRate b where a.userID = ";
// A row whose rate is gone (and the adjustment rows) has no rate row to join.
const char kOrdinaryTail[] =
    " and b.orderbillrateID = a.orderbillrateID order by b.watersourcetypeID, b.watersharecategoryID, a.dateDue";
// Entry i says which field cell i of kOrdinarySelect fills. A column added to or moved in one must
// be changed in the other, or values land in the wrong fields without an error.
const std::vector<Column> kOrdinaryColumns{Column::Id,      Column::Rate,  Column::UoM, Column::Bill,
                                           Column::Balance, Column::Start, Column::End, Column::Due};

// Continues a where clause that is already open, hence the leading "and". The rows are ordered by
// their own id because they have no rate row whose source type or category could sort them.
CString adjustmentSelect(LONG rateID) {
    return withNumber(" and a.orderbillrateID = ", rateID) + " order by a.orderbillID";
}

// Lists a user's order bills of one kind: each row's line (`caption`) added
// at the end of the list box with a copy of the record, its bill added to
// *total. `prepare` completes a record before its line is made.
template <class Caption, class Prepare>
void listOrderBills(kestraneCDatabase& d, HWND dialog, UINT id, int reset, double* total, const CString& sql,
                    const std::vector<Column>& columns, Prepare prepare, Caption caption) {
    if (d.m_strConnect.IsEmpty()) return;
    // The records are released while the entries holding them still exist, since LB_RESETCONTENT
    // discards the item data they are found by. Without reset, the new lines join those already
    // listed. *total is not zeroed in either case, so the caller sets its starting value.
    if (reset) {
        d.orderbillShowFindItemDataFree(dialog, static_cast<LONG>(id));
        send(dialog, id, LB_RESETCONTENT);
    }
    std::vector<Cells> rows;
    // A failed select returns here with the list already emptied, if reset was asked for, and
    // *total unchanged.
    if (queryRows(d.m_strConnect, sql, &rows) != S_OK) return;
    for (const Cells& row : rows) {
        const CTime now = CTime::GetCurrentTime();
        _OrderBilling bill{};
        // These defaults stand wherever a cell is NULL or the select lacks the column: an id of -1
        // marks a value not read, and the current time gives the caption a date it can format.
        bill.orderbillID = bill.orderbillrateID = -1;
        bill.strt_dt = bill.end_dt = bill.dateDue = now;
        for (size_t c = 0; c < columns.size(); ++c) {
            const auto number = cellNumber(row, c);
            const auto time = [&] { return cellTime(row, c); };
            switch (columns[c]) {
                case Column::Id:
                    // A NULL id leaves -1 in place, and the check after the loop then drops the
                    // row.
                    if (number) bill.orderbillID = static_cast<int32_t>(*number);
                    break;
                case Column::Rate:
                    if (number) bill.orderbillrateID = static_cast<int32_t>(*number);
                    break;
                case Column::UoM:
                    bill.UoM = number.value_or(0.0);
                    break;
                case Column::Bill:
                    bill.bill = number.value_or(0.0);
                    break;
                case Column::Balance:
                    bill.balance = number.value_or(0.0);
                    break;
                case Column::Start:
                    bill.strt_dt = time().value_or(bill.strt_dt);
                    break;
                case Column::End:
                    bill.end_dt = time().value_or(bill.end_dt);
                    break;
                case Column::Due:
                    bill.dateDue = time().value_or(bill.dateDue);
                    break;
            }
        }
        if (bill.orderbillID <= 0) continue;
        // Must come before the caption: the adjustment selects do not return the rate id, and both
        // caption builders choose their text by it. An unprepared minimum row would get an empty
        // line and be skipped.
        prepare(bill);
        const CString line = caption(bill);
        if (line.IsEmpty()) continue;
        // The list box returns the new entry's index, which the record is then attached to. A
        // negative result is LB_ERR or LB_ERRSPACE, and such a row gets no record and is left out
        // of the total.
        const LRESULT at = send(dialog, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.GetString()));
        if (at < 0) continue;
        d.orderbillShowFindItemDataAlloc(dialog, static_cast<LONG>(id), static_cast<LONG>(at), &bill);
        // Adds the bill as stored, whereas the line shows it rounded, so the total can differ
        // slightly from the sum of the amounts on screen.
        if (total) *total += bill.bill;
    }
}

}  // namespace

// A positive rate id is resolved to its source type and category names, and kPastDueRow gives a
// fixed text. Any other id leaves both names blank, but the amount and due date are still
// returned.
CString kestraneCDatabase::orderbillBuildName(_OrderBilling* bill) {
    if (!bill) return CString();
    CString source, category;
    if (bill->orderbillrateID > 0) {
        LONG sourceType = -1, categoryID = -1;
        // Only the two ids are wanted from the rate. They start at -1, so if the call sets
        // neither, no name is looked up.
        GetOrderBillRate(bill->orderbillrateID, &sourceType, &categoryID, /*bIncludeLeases=*/nullptr,
                         /*bIncludeExtraInventories=*/nullptr, /*sharebillrate=*/nullptr, /*sharebillrateMin=*/nullptr,
                         /*UoMRateStart=*/nullptr,
                         /*UoMRateEnd=*/nullptr, /*updt_dt=*/nullptr);
        if (sourceType > 0) source = GetWaterSourceType(sourceType, nullptr, nullptr);
        if (categoryID > 0) category = GetWaterShareCategoryName(categoryID, nullptr);
    } else if (bill->orderbillrateID == kPastDueRow) {
        source = "Past Due";
    }
    const double amount = quillard::dbRoundFloor(bill->bill, DecimalPlaces());
    return FormatDecimal(amount, -1, -1, 20) + "   " + bill->dateDue.Format("%m/%d/%Y") + "      " + source + " " +
           category;
}

// Returns an empty text for anything but a minimum row, which listOrderBills takes as a row to
// leave out.
CString kestraneCDatabase::orderbillBuildMinName(_OrderBilling* bill) {
    if (!bill || bill->orderbillrateID != kMinimumRow) return CString();
    CString amount;
    quillard::dbRoundDoubleRoundFloor(bill->bill, DecimalPlaces(), &amount, 1);
    // The blanks go first so that zeros can fill the text to ten characters: "12.50" becomes
    // "0000012.50". A longer amount is kept whole.
    amount.Trim();
    while (amount.GetLength() < 10) amount = "0" + amount;
    return amount + "   " + bill->dateDue.Format("%m/%d/%Y") + "      " + CString(bill->caption);
}

// The join to OrderBillRate limits this list to bills whose rate still exists. The select returns
// the rate id itself, so there is nothing to prepare.
void kestraneCDatabase::bookpageShowOrderBillingFind(HWND dialog, UINT id, char*, LONG userID, int reset,
                                                     double* total) {
    listOrderBills(
        *this, dialog, id, reset, total, withNumber(kOrdinarySelect, userID) + kOrdinaryTail, kOrdinaryColumns,
        [](_OrderBilling&) {}, [&](_OrderBilling& bill) { return orderbillBuildName(&bill); });
}

namespace {

// Matches the select in adjustmentRows cell by cell. It has no Rate, which is the same for the
// whole list, and no UoM, which stays 0.0 in the record.
const std::vector<Column> kAdjustmentColumns{Column::Id,    Column::Bill, Column::Balance,
                                             Column::Start, Column::End,  Column::Due};

// Reads OrderBill alone, as a join to the rates would lose these rows.
CString adjustmentRows(LONG userID, LONG rateID) {
    return withNumber(
               "select a.orderbillID, a.bill, a.balance, a.strt_dt, a.end_dt, a.dateDue "
               "from OrderBill a where a.userID = ",
               userID) +
           adjustmentSelect(rateID);
}

}  // namespace

void kestraneCDatabase::bookpageShowOrderBillingPastDueFind(HWND dialog, UINT id, char*, LONG userID, int reset,
                                                            double* total) {
    // The rate id is put back into each record here, and orderbillBuildName needs it to write
    // "Past Due".
    listOrderBills(
        *this, dialog, id, reset, total, adjustmentRows(userID, kPastDueRow), kAdjustmentColumns,
        [](_OrderBilling& bill) { bill.orderbillrateID = kPastDueRow; },
        [&](_OrderBilling& bill) { return orderbillBuildName(&bill); });
}

void kestraneCDatabase::bookpageShowOrderBillingMinFind(HWND dialog, UINT id, char*, LONG userID, int reset,
                                                        double* total) {
    // Both settings are read once, before the rows, and copied into each record. Text that is not
    // a number makes atof return 0.0.
    const double minimumAmount = std::atof(QuillardApp.getProfileString("UomBillMinimumAmount", "0.0").GetString());
    const CString label = QuillardApp.getProfileString("UomBillMinimum", "AdjustToMinimum");
    listOrderBills(
        *this, dialog, id, reset, total, adjustmentRows(userID, kMinimumRow), kAdjustmentColumns,
        [&](_OrderBilling& bill) {
            bill.orderbillrateID = kMinimumRow;
            bill.minimumAmount = minimumAmount;
            // Copies at most kCaptionSize - 1 characters. The record starts zeroed, so a longer
            // label is cut and still ends in a null.
            std::strncpy(bill.caption, label.GetString(), _OrderBilling::kCaptionSize - 1);
        },
        [&](_OrderBilling& bill) { return orderbillBuildMinName(&bill); });
}

LONG kestraneCDatabase::GetOrderBill(LONG orderbillID, LONG* orderbillrateID, LONG* userID, double* UoM, double* bill,
                                     double* balance, double* lastpayment, CTime* strt_dt, CTime* end_dt,
                                     CTime* updt_dt, CTime* dateDue, CString* paymentMethod, double* pastduePrcnt) {
    OneRow<kestraneListOrderBill> row(m_pDatabase,
                                      withNumber("select * from OrderBill where orderbillID = ", orderbillID));
    // A bill that is not found also returns 0 and leaves the outputs untouched, so a caller can
    // tell only by presetting one of them, such as the user id to -1.
    if (!row.found) return 0;
    put(orderbillrateID, row->orderbillrateID);
    put(userID, row->userID);
    put(UoM, row->UoM);
    put(bill, row->bill);
    put(balance, row->balance);
    put(lastpayment, row->lastpayment);
    put(strt_dt, row->strt_dt);
    put(end_dt, row->end_dt);
    put(updt_dt, row->updt_dt);
    put(dateDue, row->dateDue);
    put(paymentMethod, row->paymentMethod);
    put(pastduePrcnt, row->pastduePrcnt);
    return 0;
}

// Sums the balances of all the user's rows, minimum and past-due adjustments included, as the
// select does not filter by rate.
void kestraneCDatabase::bookpageOrderBillingBalance(HWND, LONG userID, double* balance) {
    if (m_strConnect.IsEmpty()) return;
    std::vector<Cells> rows;
    if (queryRows(m_strConnect, withNumber("select sum( balance ) from OrderBill where userID = ", userID), &rows) !=
        S_OK)
        return;
    // In SQL a sum over no rows is NULL, not 0. *balance is written only when a number came back,
    // so the caller should initialise it.
    if (const auto sum = firstNumber(rows)) put(balance, *sum);
}
