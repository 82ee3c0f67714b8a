// The totals of every bill a holder owes, for the page's header under
// Apply-To-All and for checking an Apply-To-All payment: billed, balance,
// last payment and shares of the four kinds of bill.
//
// Water bills count whole once the holder owes on one of them (paid bills
// included); order bills count only while they owe. The last payment of a
// kind is the last non-zero one met in its rows' order, summed over the kinds.
#include <array>
#include <vector>

#include "bookpagebillingctrctdetail.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/rowmarkers.h"
#include "bookpagebillingctrct.h"

using namespace billingpage;
using BillingPage = bookpageBillingCTRCT;

namespace {

enum Figure : int { kBilled, kBalance, kLast, kShares, kNone };

// One kind's select and what each of its columns adds to (or, for the last
// payment, replaces).
struct SumKind {
    CString (*statement)(LONG userID);
    std::array<Figure, 4> columns;
};

CString waterBills(LONG userID) {
    return "select a.waterAssessment, a.waterShares, b.waterbillBalance, b.waterbillPayment "
           "from WaterAssessmentInd a, WaterBill b where a.userID = " +
           numberText(userID) + " and b.waterassessmentindID = a.waterassessmentindID order by a.waterassessmentindID";
}

CString ratedOrderBills(LONG userID) {
    return "select a.bill, a.balance, a.lastpayment from OrderBill a, OrderBillRate b where a.userID = " +
           numberText(userID) +
           " and a.balance > 0.0 and b.orderbillrateID = a.orderbillrateID "
           "order by b.watersourcetypeID, b.watersharecategoryID";
}

CString specialOrderBills(LONG userID, LONG marker) {
    return "select a.bill, a.balance, a.lastpayment from OrderBill a where a.userID = " + numberText(userID) +
           " and a.balance > 0.0 and a.orderbillrateID = " + quillard::markerText(marker);
}

constexpr std::array<Figure, 4> kWaterColumns{kBilled, kShares, kBalance, kLast};
constexpr std::array<Figure, 4> kOrderColumns{kBilled, kBalance, kLast, kNone};

const SumKind kWaterSums{&waterBills, kWaterColumns};
const SumKind kRatedSums{&ratedOrderBills, kOrderColumns};
const SumKind kPastDueSums{[](LONG userID) { return specialOrderBills(userID, quillard::kPastDueRow); }, kOrderColumns};
const SumKind kMinimumSums{[](LONG userID) { return specialOrderBills(userID, quillard::kMinimumRow); }, kOrderColumns};

// The query class of one kind: its rows summed into four figures.
template <const SumKind& Kind>
class SQLBalanceSums : public RowsQuery {
public:
    SQLBalanceSums(LONG* result, const CString& connect, kestraneCDatabase* database, LONG userID)
        : RowsQuery(result, connect, Kind.statement(userID), database) {
        if (userID < 1 && result) *result = E_UNEXPECTED;
    }
    // Runs the select; 0 and the figures summed, or the failure.
    LONG SQLQueryExec(std::array<double, 4>* figures) {
        const LONG result = read();
        if (result != 0) return result;
        for (const Row& row : rows())
            for (size_t column = 0; column < Kind.columns.size(); ++column) {
                const Figure figure = Kind.columns[column];
                const auto value = quillard::rows::cellNumber(row, column);
                if (figure == kNone || !value || *value == 0.0) continue;
                if (figure == kLast)
                    (*figures)[kLast] = *value;
                else
                    (*figures)[figure] += *value;
            }
        return 0;
    }
};

using SQLGetBalancesBilling = SQLBalanceSums<kWaterSums>;
using SQLGetBalancesOrderBilling = SQLBalanceSums<kRatedSums>;
using SQLGetBalancesOrderBillingPastDue = SQLBalanceSums<kPastDueSums>;
using SQLGetBalancesOrderBillingMin = SQLBalanceSums<kMinimumSums>;
using SQLGetBalances = SQLOwingSteps;

template <class Query>
LONG sums(kestraneCDatabase* database, LONG userID, double* billed, double* balance, double* lastPayment,
          double* shares) {
    const CString connect = connectOf(database);
    if (connect.IsEmpty()) return 0;
    LONG result = 0;
    Query query(&result, connect, database, userID);
    std::array<double, 4> figures{};
    if (result == 0) result = query.SQLQueryExec(&figures);
    if (result != 0) return result;
    double* const outs[] = {billed, balance, lastPayment, shares};  // in the order of Figure
    for (size_t figure = 0; figure < figures.size(); ++figure)
        if (outs[figure]) *outs[figure] += figures[figure];
    return 0;
}

}  // namespace

LONG BillingPage::GetBalancesBilling(LONG userID, double* billed, double* balance, double* lastPayment,
                                     double* shares) {
    return sums<SQLGetBalancesBilling>(m_pDatabase, userID, billed, balance, lastPayment, shares);
}

LONG BillingPage::GetBalancesOrderBilling(LONG userID, double* billed, double* balance, double* lastPayment,
                                          double* shares) {
    return sums<SQLGetBalancesOrderBilling>(m_pDatabase, userID, billed, balance, lastPayment, shares);
}

LONG BillingPage::GetBalancesOrderBillingPastDue(LONG userID, double* billed, double* balance, double* lastPayment,
                                                 double* shares) {
    return sums<SQLGetBalancesOrderBillingPastDue>(m_pDatabase, userID, billed, balance, lastPayment, shares);
}

LONG BillingPage::GetBalancesOrderBillingMin(LONG userID, double* billed, double* balance, double* lastPayment,
                                             double* shares) {
    return sums<SQLGetBalancesOrderBillingMin>(m_pDatabase, userID, billed, balance, lastPayment, shares);
}

LONG BillingPage::GetBalances(LONG userID, double* balance) {
    const CString connect = connectOf(m_pDatabase);
    if (connect.IsEmpty()) return 0;
    LONG result = 0;
    // Who owes on each kind, read before the kinds are summed, so that no
    // connection is held while another is asked for.
    std::array<std::vector<LONG>, 4> owing;
    {
        SQLGetBalances steps(&result, connect, m_pDatabase, userID);
        if (result != 0) return result;
        for (int step = 1; step <= 4; ++step) {
            steps.SetStep(step);
            if (const LONG run = steps.read(); run != 0) {
                if (result == 0) result = run;
                continue;
            }
            owing[static_cast<size_t>(step - 1)] = steps.userIDs();
        }
    }
    // Each kind's sums of one user: billed, balance, last payment, shares.
    const auto sumsOf = [this](size_t kind, LONG user, double* s) -> LONG {
        switch (kind) {
            case 0:
                return GetBalancesBilling(user, &s[0], &s[1], &s[2], &s[3]);
            case 1:
                return GetBalancesOrderBilling(user, &s[0], &s[1], &s[2], &s[3]);
            case 2:
                return GetBalancesOrderBillingPastDue(user, &s[0], &s[1], &s[2], &s[3]);
            default:
                return GetBalancesOrderBillingMin(user, &s[0], &s[1], &s[2], &s[3]);
        }
    };
    double billed = 0.0, total = 0.0, last = 0.0, shares = 0.0;
    for (size_t kind = 0; kind < owing.size(); ++kind)
        for (LONG user : owing[kind]) {
            double sums[4] = {};
            if (const LONG run = sumsOf(kind, user, sums); run != 0) {
                if (result == 0) result = run;
                continue;
            }
            billed += sums[0];
            total += sums[1];
            last += sums[2];
            shares += sums[3];
        }
    if (balance) *balance = total;
    if (m_hDlg) BillingSetHeader(m_hDlg, billed, shares, total, last);
    return result;
}
