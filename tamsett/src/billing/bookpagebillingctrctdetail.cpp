// The User Billing page's shared pieces (see bookpagebillingctrctdetail.h).
#include "bookpagebillingctrctdetail.h"

#include <cstdlib>
#include <cstring>

#include "brastow/booknumber.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/rowmarkers.h"

namespace billingpage {

// Turns amounts into text and back, and builds the selects that tell whether a user owes on a kind
// of bill. twoDecimals trims the formatted figure, and roundTwo reads that same text back, so a
// rounded number cannot differ from the one shown or written to SQL. SQLOwingSteps puts
// owingStatement's selects into its strSQL one at a time; SetStep has to come before each read(),
// since the object starts without a statement.
CString twoDecimals(double value) {
    CString text;
    double v = value;
    bookNumber::FormatDecimalPlace(&text, 10, 0, 2, 10, &v);
    text.TrimLeft();
    text.TrimRight();
    return text;
}

double roundTwo(double value) { return std::atof(twoDecimals(value).GetString()); }

// Fifteen significant digits drop binary noise: 0.1 + 0.2 is written as 0.3.
CString exact(double value) { return CString(plat::format("%.15g", value)); }

void waitCursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }
void arrowCursor() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }

CString connectOf(kestraneCDatabase* database) { return database ? database->m_strConnect : CString(); }

}  // namespace billingpage

namespace billingpage {

CString owingStatement(Owing kind, LONG userID) {
    const CString user = numberText(userID);
    switch (kind) {
        case Owing::WaterBills:
            return "select distinct a.userID from WaterAssessmentInd a, WaterBill b where a.userID = " + user +
                   " and b.waterassessmentindID = a.waterassessmentindID and b.waterbillBalance > 0.0";
        case Owing::RatedOrderBills:
            return "select distinct a.userID from OrderBill a, OrderBillRate b where a.userID = " + user +
                   " and a.balance > 0.0 and b.orderbillrateID = a.orderbillrateID ";
        // Past-due and minimum bills carry a marker in orderbillrateID instead of a rate's id, so
        // these two selects compare it directly and need no join to OrderBillRate.
        case Owing::PastDueOrderBills:
            return "select distinct a.userID from OrderBill a where a.userID = " + user +
                   " and a.balance > 0.0 and a.orderbillrateID = " + quillard::markerText(quillard::kPastDueRow);
        case Owing::MinimumOrderBills:
            return "select distinct a.userID from OrderBill a where a.userID = " + user +
                   " and a.balance > 0.0 and a.orderbillrateID = " + quillard::markerText(quillard::kMinimumRow);
    }
    return CString();
}

SQLOwingSteps::SQLOwingSteps(LONG* result, const CString& connect, kestraneCDatabase* database, LONG userID)
    : RowsQuery(result, connect, CString(), database), m_lUserID(userID) {
    // The constructor can only report through result, so the caller has to check it before the
    // first read().
    if (userID < 1 && result) *result = E_UNEXPECTED;
}

void SQLOwingSteps::SetStep(int step) {
    m_step = step >= 1 && step <= 4 ? step : 0;
    strSQL = m_step ? owingStatement(static_cast<Owing>(m_step), m_lUserID) : CString();
}

std::vector<LONG> SQLOwingSteps::userIDs() const {
    std::vector<LONG> ids;
    // A row whose first cell gives no id is passed over.
    for (const Row& row : rows())
        if (const auto id = quillard::rows::cellId(row, 0)) ids.push_back(*id);
    return ids;
}

}  // namespace billingpage
