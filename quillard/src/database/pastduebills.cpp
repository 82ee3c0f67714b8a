// The past-due charges of water bills (see quillard/pastduebills.h).
#include "quillard/pastduebills.h"

#include <algorithm>

#include "billing.h"
#include "brastow/runprogress.h"
#include "platform/clock.h"
#include "platform/winapi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/rowmarkers.h"
#include "transfers.h"

using namespace quillard::detail;
using quillard::billing::cellNumber;
using quillard::billing::cellTime;
using quillard::transfers::write;

namespace {

// Open balances due before `today` (midnight), without past-due charges, per
// user, due date and percentage; users with a past-due bill of that due date
// are left out. With a user above 0, that user's groups only, each left out
// only once charged at its own percentage (the charges of one run).
CString groupsDueBefore(const CTime& today, LONG userID = -1) {
    // The same marker tells a past-due row in both tables. Leaving it out on both sides keeps a
    // past-due charge from becoming the base of another one.
    const CString pastDue = quillard::markerText(quillard::kPastDueRow);
    return "select b.userID, sum( a.waterbillBalance ), a.pastduePrcnt, a.dateDue "
           "from WaterBill a, WaterAssessmentInd b "
           "where b.waterassessmentindID = a.waterassessmentindID "
           "and b.watertaxID <> " +
           pastDue + " and a.watertaxID <> " + pastDue + " and a.waterbillBalance > 0.0 " +
           (userID > 0 ? CString("and b.userID = ") + CString(std::to_string(userID)) + " " : CString()) +
           "and a.dateDue < " + cdate(today, "%m/%d/%Y") +
           " and b.userID not in ( select c.userID from WaterAssessmentInd c, WaterBill d "
           "where c.userID = b.userID and c.watertaxID = " +
           pastDue + " and d.waterassessmentindID = c.waterassessmentindID and d.watertaxID = " + pastDue +
           " and d.dateDue = a.dateDue " + (userID > 0 ? "and d.pastduePrcnt = a.pastduePrcnt " : "") +
           ") "
           "group by b.userID, a.dateDue, a.pastduePrcnt "
           "order by b.userID, a.dateDue, a.pastduePrcnt";
}

// The empty prefix leaves just the number, so AddBilling uses this for the assessment key as well.
CString userText(LONG userID) { return withNumber("", userID); }

}  // namespace

SQLGenPastDueWaterBilling::SQLGenPastDueWaterBilling(LONG* result, kestraneCDatabase* database, CTime now,
                                                     Report report)
    : m_tDateDue(now), m_pDatabase(database), m_tNow(now), m_report(std::move(report)) {
    // The outcome goes to `result` and the object exists either way, so a caller has to look at it
    // before running the query.
    const bool usable = database && !database->m_strConnect.IsEmpty() && database->m_pDatabase;
    if (result) *result = usable ? 0 : E_UNEXPECTED;
}

// Reads the groups first and then charges them one by one, each in a unit of its own. A group that
// fails does not stop the ones after it, and the value returned is that of the last failure, or 0.
LONG SQLGenPastDueWaterBilling::SQLQueryExec() {
    m_lCharged = 0;
    if (!m_pDatabase || m_pDatabase->m_strConnect.IsEmpty()) return E_UNEXPECTED;
    // Cutting the time off keeps a bill due today out of the run: at 14:30 on 15 March the limit
    // is 15 March 00:00, and a due date of that midnight is not before it.
    const CTime today(m_tNow.GetYear(), m_tNow.GetMonth(), m_tNow.GetDay(), 0, 0, 0);
    std::vector<Cells> groups;
    if (const LONG read = queryRows(m_pDatabase->m_strConnect, groupsDueBefore(today), &groups); read != S_OK) {
        plat::diag::log("past due: the open balances could not be read");
        return read;
    }
    LONG result = 0;
    for (const Cells& group : groups) {
        // Cleared for each group, so a row without a user cell cannot be charged to the user of
        // the row before it. Both insert methods refuse a user that is not above 0.
        m_lUserID = -1;
        m_lAssessmentIndID = -1;
        m_dPastDuePrcnt = cellNumber(group, 2).value_or(0.0);
        if (const auto user = cellNumber(group, 0)) m_lUserID = static_cast<LONG>(*user);
        const auto due = cellTime(group, 3);
        if (!due || !(*due < m_tNow)) continue;
        m_tDateDue = *due;
        // A group at 0 percent has nothing to charge and is passed over before a unit is opened.
        // The negated test also turns away a NaN.
        if (!(cellNumber(group, 1).value_or(0.0) * m_dPastDuePrcnt > 0.0)) continue;
        bool charged = false;
        // A group that chargeGroup finds already settled returns 0 with `charged` still false, so
        // it counts neither as a failure nor as a charge.
        if (const LONG failed = chargeGroup(today, &charged); failed != 0)
            result = failed;
        else if (charged)
            ++m_lCharged;
    }
    return result;
}

// The assessment row and its bill stand or fall together. The group's sum is
// read again inside its unit: a payment or another desk's run since the first
// read changes the charge or leaves none to make.
LONG SQLGenPastDueWaterBilling::chargeGroup(const CTime& today, bool* charged) {
    // Filled inside the unit but logged and reported after it has ended, so the report callback
    // runs outside the unit.
    CString failure;
    const LONG result = plat::db::inUnit(m_pDatabase->m_pDatabase, "a past-due charge", [&]() -> LONG {
        std::vector<Cells> groups;
        // The form for one user matters when a due date has two percentages. Once the 5 percent
        // group is charged, the general form would drop the user's 10 percent group of that date
        // too; this one leaves out just the percentage already charged.
        if (const LONG read = queryRows(m_pDatabase->m_strConnect, groupsDueBefore(today, m_lUserID), &groups);
            read != S_OK)
            return FAILED(read) ? read : E_FAIL;
        // Comparing the percentages exactly works because both reads convert the same column in
        // the same way.
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const Cells& g) {
            const auto due = cellTime(g, 3);
            return due && *due == m_tDateDue && cellNumber(g, 2).value_or(0.0) == m_dPastDuePrcnt;
        });
        // The percentage is held as a whole number of percent: a balance of 200.00 at 5 gives
        // 200.00 * 0.05 = 10.00. A group no longer found gives 0.0 and ends the unit without a
        // row.
        const double amount =
            group == groups.end() ? 0.0 : cellNumber(*group, 1).value_or(0.0) * (m_dPastDuePrcnt / 100.0);
        if (!(amount > 0.0)) return 0;
        if (const LONG added = AddAssessmentInd(amount); added != 0) {
            failure = "AddAssessmentInd Item for user ID :" + userText(m_lUserID) + "  FAILED !";
            return added;
        }
        // The bill refers to its assessment row by this key, so without one the unit fails and the
        // assessment row is not kept alone.
        if (!(m_lAssessmentIndID > 0)) {
            failure = "AddBilling Item for user ID :" + userText(m_lUserID) + "  FAILED ! Invalid MAX().";
            return E_FAIL;
        }
        if (const LONG billed = AddBilling(amount); billed != 0) {
            failure = "AddBilling Item for user ID :" + userText(m_lUserID) + "  FAILED !";
            return billed;
        }
        *charged = true;
        return 0;
    });
    if (result == 0) return 0;
    // A failed second read, or a failure of the unit itself, has set no text and gets the billing
    // message.
    if (failure.IsEmpty()) failure = "AddBilling Item for user ID :" + userText(m_lUserID) + "  FAILED !";
    plat::diag::log("past due: %s", failure.GetString());
    if (m_report) m_report(failure);
    // Callers get a failing code even where the unit gave a nonzero value that FAILED does not
    // recognise.
    return FAILED(result) ? result : E_FAIL;
}

// Leaves the new row's key in m_lAssessmentIndID, where AddBilling picks it up; the two must run
// in this order.
LONG SQLGenPastDueWaterBilling::AddAssessmentInd(double amount) {
    if (!(m_lUserID > 0)) return E_UNEXPECTED;
    // Reset before the insert, so that after a failure no older key is left for a bill to be
    // attached to.
    m_lAssessmentIndID = -1;
    const CString sql =
        "insert into WaterAssessmentInd ( userID, waterShares, waterAssessment, watertaxID, updt_dt ) "
        "values ( " +
        userText(m_lUserID) + ", 0.0, " + twoDecimals(amount) + ", " + quillard::markerText(quillard::kPastDueRow) +
        ", " + cdate(CTime::GetCurrentTime()) + " )";
    LONG key = -1;
    const LONG result = write(*m_pDatabase, sql, &key);
    storedPause(50, quillard::transfers::bookWindow(*m_pDatabase));
    if (result == S_OK) m_lAssessmentIndID = key;
    return result == S_OK ? 0 : result;
}

// The bill carries the due date of the balances it charges, not the date of the run. The
// sub-select in groupsDueBefore looks for that date to see that the group has been charged.
LONG SQLGenPastDueWaterBilling::AddBilling(double amount) {
    if (!(m_lUserID > 0) || !(m_lAssessmentIndID > 0)) return E_UNEXPECTED;
    const CString sql =
        "insert into WaterBill ( waterassessmentindID, waterbillBalance, waterbillPayment, updt_dt, watertaxID, "
        "ActionCD, dateDue, paymentMethod, pastduePrcnt ) values ( " +
        userText(m_lAssessmentIndID) + ", " + twoDecimals(amount) + ", 0.0, " + cdate(CTime::GetCurrentTime()) + ", " +
        quillard::markerText(quillard::kPastDueRow) + ", 'PSTDU', " + cdate(m_tDateDue) + ", 'None', " +
        twoDecimals(m_dPastDuePrcnt) + " )";
    const LONG result = write(*m_pDatabase, sql);
    storedPause(50, quillard::transfers::bookWindow(*m_pDatabase));
    return result == S_OK ? 0 : result;
}
