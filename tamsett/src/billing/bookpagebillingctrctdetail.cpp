// The User Billing page's shared pieces (see bookpagebillingctrctdetail.h).
#include "bookpagebillingctrctdetail.h"

#include <cstdlib>
#include <cstring>

#include "brastow/booknumber.h"
#include "platform/diaglog.h"
#include "platform/exception.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/rowmarkers.h"

namespace billingpage {

CString twoDecimals(double value) {
    CString text;
    double v = value;
    bookNumber::FormatDecimalPlace(&text, 10, 0, 2, 10, &v);
    text.TrimLeft();
    text.TrimRight();
    return text;
}

double roundTwo(double value) { return std::atof(twoDecimals(value).GetString()); }

CString exact(double value) { return CString(plat::format("%.15g", value)); }

void waitCursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }
void arrowCursor() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }

CString connectOf(kestraneCDatabase* database) { return database ? database->m_strConnect : CString(); }

SQLRows::SQLRows(LONG* result, const CString& connect, const CString& sql, kestraneCDatabase* database)
    : SQLQuery(result, connect.GetString(), sql.GetString(), nullptr, static_cast<UINT>(-1), database, 0) {}

LONG SQLRows::read() {
    m_rows.clear();
    return SQLQueryExec();
}

LONG SQLRows::MfcSQLOutput(char*, STR_BINDING* binding, LONG*, LONG column, void*) {
    if (column == 0 || m_rows.empty()) m_rows.emplace_back();
    Row& row = m_rows.back();
    if (static_cast<size_t>(column) >= row.size()) row.resize(static_cast<size_t>(column) + 1);
    if (binding && binding->lIndicator != STR_BINDING_NULL_DATA && binding->pBuffer)
        row[static_cast<size_t>(column)] = std::string(binding->pBuffer);
    return 0;
}

std::optional<double> SQLRows::number(const Row& row, size_t column) {
    if (column >= row.size() || !row[column]) return std::nullopt;
    return std::atof(row[column]->c_str());
}

std::optional<LONG> SQLRows::id(const Row& row, size_t column) {
    if (column >= row.size() || !row[column]) return std::nullopt;
    return static_cast<LONG>(std::atol(row[column]->c_str()));
}

LONG execute(kestraneCDatabase* database, const CString& sql, LONG* changed) {
    const CString connect = connectOf(database);
    if (connect.IsEmpty()) return E_UNEXPECTED;
    LONG result = 0;
    try {
        SQLQuery query(&result, connect.GetString(), sql.GetString(), nullptr, static_cast<UINT>(-1), database, 0);
        if (result == 0) result = query.SQLQueryExec();
        if (changed) *changed = result == 0 ? query.lRows : 0;
    } catch (const CException& e) {
        plat::diag::log("user billing: a write was refused: %s", e.what());
        result = E_FAIL;
    }
    return result;
}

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
    : SQLRows(result, connect, CString(), database), m_lUserID(userID) {
    if (userID < 1 && result) *result = E_UNEXPECTED;
}

void SQLOwingSteps::SetStep(int step) {
    m_step = step >= 1 && step <= 4 ? step : 0;
    strSQL = m_step ? owingStatement(static_cast<Owing>(m_step), m_lUserID) : CString();
}

std::vector<LONG> SQLOwingSteps::userIDs() const {
    std::vector<LONG> ids;
    for (const Row& row : rows())
        if (const auto id = SQLRows::id(row, 0)) ids.push_back(*id);
    return ids;
}

}  // namespace billingpage
