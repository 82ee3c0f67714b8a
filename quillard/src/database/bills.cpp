// Water bills: one WaterBill row per individual assessment row, with what is
// still owed and what was paid. Reading, writing and counting them, the
// balances of a user, the assessment lines of a bill, and clearing a billing
// run.
#include <map>
#include <set>
#include <string>

#include "billing.h"
#include "platform/winapi.h"
#include "quillard/kestranelistwaterbill.h"
#include "quillard/kestranewaterassessmentind.h"
#include "quillard/quillard.h"
#include "quillard/rowmarkers.h"
#include "transfers.h"

using namespace quillard::detail;
using namespace quillard::billing;
using quillard::transfers::write;

namespace {

// The order matters when an assessment has more than one bill: the lowest waterbillID comes first,
// so that reading and changing settle on the same row.
CString billOf(LONG waterassessmentindID) {
    return withNumber("select * from WaterBill where waterassessmentindID = ", waterassessmentindID) +
           " order by waterbillID";
}

}  // namespace

// Returns the balance and hands the other values out through the pointers. Without a bill it
// returns 0.0 and leaves them untouched, so 0.0 alone does not tell a settled bill from a missing
// one.
double kestraneCDatabase::WaterBillGet(LONG waterassessmentindID, double* waterbillPayment, LONG* watertaxID,
                                       CTime* dateDue, CString* paymentMethod, double* pastduePrcnt) {
    OneRow<kestraneListWaterBill> row(m_pDatabase, billOf(waterassessmentindID));
    if (!row.found) return 0.0;
    put(waterbillPayment, row->waterbillPayment);
    put(watertaxID, row->watertaxID);
    put(dateDue, row->dateDue);
    put(paymentMethod, row->paymentMethod);
    put(pastduePrcnt, row->pastduePrcnt);
    return row->waterbillBalance;
}

// Sets the balance and payment of the assessment's first bill and marks the row as changed.
// Nothing is added when there is no bill: the result is then E_UNEXPECTED.
LONG kestraneCDatabase::WaterBillingUpdate(LONG waterassessmentindID, double waterbillBalance, double waterbillPayment,
                                           CTime*, CString*, double*) {
    const CTime now = CTime::GetCurrentTime();
    return changeRow<kestraneListWaterBill>(m_pDatabase, billOf(waterassessmentindID), [&](kestraneListWaterBill& row) {
        row.waterbillBalance = waterbillBalance;
        row.waterbillPayment = waterbillPayment;
        row.ActionCD = "Chnge";
        row.updt_dt = now;
    });
}

// A bill paid down to 0.0 or below counts its whole payment.
LONG kestraneCDatabase::WaterBillGetCountPayments(double* payments) {
    LONG count = 0;
    double paid = 0.0;
    std::vector<std::pair<LONG, double>> bills;
    // The walk only collects the pairs; the assessments are looked up after it has ended, so a
    // walk that stops halfway costs no lookups.
    if (!eachRow<kestraneListWaterBill>(m_pDatabase, "select * from WaterBill order by waterbillID",
                                        [&](const kestraneListWaterBill& row) {
                                            bills.emplace_back(row.waterassessmentindID, row.waterbillBalance);
                                        }))
        return 0;  // not run, or stopped: no count or payments of a part
    for (const auto& [assessment, balance] : bills) {
        ++count;
        // The amount billed is not in the bill row; it comes from the assessment the bill belongs
        // to.
        const double amount = WaterAssessmentIndGet(assessment, nullptr, nullptr, nullptr);
        // What was paid is derived from the balance, not read from waterbillPayment. An assessment
        // of 100 with a balance of 40 adds 60, and with a balance of -5 it adds 105. A balance at
        // or above the amount adds nothing.
        if (amount > 0.0 && balance < amount) paid += amount - balance;
    }
    // `payments` is not written when nothing was paid, so the caller must set it to 0 beforehand.
    if (payments && paid > 0.0) *payments = paid;
    return count;
}

// Sums what one user owes over all bills. Overpaid bills lower the sum: balances of 40 and -10
// give 30.
void kestraneCDatabase::bookpageWaterBillingBalance(HWND, LONG userID, double* balance) {
    if (m_strConnect.IsEmpty()) return;
    std::vector<Cells> rows;
    if (queryRows(m_strConnect,
                  withNumber("select sum( b.waterbillBalance ) from WaterAssessmentInd a, WaterBill b "
                             "where a.userID = ",
                             userID) +
                      " and b.waterassessmentIndID = a.waterassessmentIndID",
                  &rows) != S_OK)
        return;
    // For a user without bills SQL's sum is null, not 0. There is no number then, and `balance`
    // keeps the caller's value.
    if (const auto sum = firstNumber(rows)) put(balance, *sum);
}

// Clears the bills together with their history, as one unit. A failed first delete ends it before
// the history is touched.
LONG kestraneCDatabase::WaterBillingSystemReset(int) {
    return plat::db::inUnit(m_pDatabase, "deleting the water bills", [&]() -> LONG {
        if (write(*this, "delete from WaterBill") != S_OK) return E_FAIL;
        return write(*this, "delete from WaterBillHist") == S_OK ? 0 : E_FAIL;
    });
}

// The past-due rows belong to the billing run; the minimum rows stay.
LONG kestraneCDatabase::WaterBillingDelete() {
    // The reset opens a unit of its own inside this one. It goes first, and the past-due rows are
    // deleted only if it succeeded.
    return plat::db::inUnit(m_pDatabase, "deleting a billing run", [&]() -> LONG {
        if (WaterBillingSystemReset(0) != 0) return E_FAIL;
        return write(*this, "delete from WaterAssessmentInd where watertaxID = " +
                                quillard::markerText(quillard::kPastDueRow)) == S_OK
                   ? 0
                   : E_FAIL;
    });
}

// Adds a bill through a plain insert statement instead of a record set. Null pointers are allowed:
// the due date falls back to the last second of 2036 and the past-due percentage to 0.0.
LONG kestraneCDatabase::WaterBillingInsert(LONG waterassessmentindID, double balance, double payment, LONG watertaxID,
                                           CTime* dateDue, CString* paymentMethod, double* pastduePrcnt) {
    // The values are matched to columns by position, so their order must stay that of both column
    // lists below.
    std::vector<Value> values{waterassessmentindID,
                              balance,
                              payment,
                              plat::db::storedDateTime(CTime::GetCurrentTime()),
                              watertaxID,
                              std::string("Creat"),
                              plat::db::storedDateTime(dateDue ? *dateDue : CTime(2036, 12, 31, 23, 59, 59)),
                              pastduePrcnt ? *pastduePrcnt : 0.0};
    // A payment method left empty is not written, as a record set leaves it.
    const bool method = paymentMethod && !paymentMethod->IsEmpty();
    // paymentMethod comes last in its column list, so that it can be appended here without moving
    // the other values.
    if (method) values.emplace_back(paymentMethod->str());
    return addValues(*this,
                     method
                         ? "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, updt_dt, "
                           "watertaxID, ActionCD, dateDue, pastduePrcnt, paymentMethod)"
                         : "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, updt_dt, "
                           "watertaxID, ActionCD, dateDue, pastduePrcnt)",
                     std::move(values), "billing: no row added to WaterBill")
               ? 0
               : E_FAIL;
}

// Counts by walking the rows. A walk that fails gives 0, the same as an empty table.
LONG kestraneCDatabase::WaterBillGetCount() {
    LONG count = 0;
    if (!eachRow<kestraneListWaterBill>(m_pDatabase, "select * from WaterBill", [&](const auto&) { ++count; }))
        return 0;
    return count;
}

// Lists assessment rows by the name of their tax and adds up their amounts. `sql` must select
// whole WaterAssessmentInd rows, since they are read through that table's record set; null means
// all rows.
void kestraneCDatabase::bookpageShowWaterBillingFind(HWND dialog, UINT id, const char* sql, int reset, double* total) {
    struct Line {
        LONG assessment;
        LONG tax;
        double amount;
    };
    std::vector<Line> lines;
    const bool read = eachRow<kestraneWaterAssessmentInd>(
        m_pDatabase, CString(sql ? sql : "select * from WaterAssessmentInd order by waterassessmentindID"),
        [&](const kestraneWaterAssessmentInd& row) {
            lines.push_back({row.waterassessmentindID, row.watertaxID, row.waterAssessment});
        });
    // Returning before the reset keeps the list's old lines when the rows cannot be read.
    if (!read) return;
    // The taxes' names, read together for the fill: one statement for the
    // rows' taxes, not one a row.
    std::map<LONG, CString> taxNames;
    // Each tax is asked for once, however many rows carry it. The two marker values stand in the
    // watertaxID column but get fixed captions below, so they are left out.
    std::set<LONG> taxes;
    for (const Line& line : lines)
        if (line.tax != quillard::kMinimumRow && line.tax != quillard::kPastDueRow) taxes.insert(line.tax);
    // With marker rows only there is nothing to look up, and "in ()" would not be valid SQL.
    if (!taxes.empty()) {
        CString in;
        // Taxes 3 and 7 give "3, 7". The ids are numbers, so they need no quoting.
        for (LONG tax : taxes) in += (in.IsEmpty() ? "" : ", ") + CString(std::to_string(tax));
        eachCells(*this, "select watertaxID, name from WaterTax where watertaxID in (" + in + ") order by watertaxID",
                  [&](const Cells& row) { taxNames.emplace(longOf(row, 0), cellText(row, 1).value_or(CString())); });
    }
    const CString minimumLabel = QuillardApp.getProfileString("AssessBillMinimum", "AdjustToMinimum");
    if (reset) SendDlgItemMessage(dialog, static_cast<int>(id), LB_RESETCONTENT, 0, 0);
    for (const Line& line : lines) {
        // A tax that is gone has no name: its row is not listed.
        CString caption;
        if (line.tax == quillard::kMinimumRow) {
            caption = minimumLabel;
        } else if (line.tax == quillard::kPastDueRow) {
            caption = "Past Due Adjust";
        } else if (const auto named = taxNames.find(line.tax); named != taxNames.end()) {
            caption = named->second;
        }
        // A tax stored with an empty name is passed over in the same way, and the amount of a
        // skipped row does not reach `total`.
        if (caption.IsEmpty()) continue;
        const LRESULT at = SendDlgItemMessage(dialog, static_cast<int>(id), LB_ADDSTRING, 0,
                                              reinterpret_cast<LPARAM>(caption.GetString()));
        if (at < 0) continue;
        // The item data is the assessment id itself, not a pointer to a copy as in the other
        // lists, so there is nothing to release. It goes to the index LB_ADDSTRING returned,
        // because a sorted list box chooses the place itself.
        SendDlgItemMessage(dialog, static_cast<int>(id), LB_SETITEMDATA, static_cast<WPARAM>(at),
                           static_cast<LPARAM>(line.assessment));
        // Adds to what the caller passed in, so `total` must be initialised first. Only listed
        // rows with a positive amount count: from 0, amounts of 30, -5 and 20 give 50.
        if (total && line.amount > 0.0) *total += line.amount;
    }
}
