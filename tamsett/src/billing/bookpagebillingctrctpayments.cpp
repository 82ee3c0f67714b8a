// Payments on the User Billing page: one water bill or order bill, or with
// Apply-To-All one payment spread over everything the holder owes, and the
// history rows they leave.
//
// A bill counts as paid only when its update changed that one row; only
// then does the rest of the payment fall and the history row get written.
// One bill's payment with its history row, and a whole Apply-To-All run, are
// each one unit of work, so a refused statement leaves every bill, the
// history and the payment as they were. The method text reaches SQL only
// quoted.
#include <cstdlib>

#include "bookpagebillingctrctdetail.h"
#include "brastow/book.h"
#include "brastow/booknumber.h"
#include "brastow/pagecontrols.h"
#include "platform/clock.h"
#include "platform/inunit.h"
#include "platform/diaglog.h"
#include "platform/exception.h"
#include "platform/sqlrewrite.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/rowmarkers.h"
#include "bookpagebillingctrct.h"
#include "tamsett/tamsettbook.h"

using namespace billingpage;
using BillingPage = bookpageBillingCTRCT;

namespace {

constexpr const char* kBillingSave = "BILLINGSAVE()";
constexpr const char* kOrderBillingSave = "ORDERBILLINGSAVE()";
constexpr const char* kPaymentError = "Payment Error";
constexpr const char* kNoBillingRecords =
    "An error occurred Saving the Payment.\n\n"
    "There are no Billing Records existing.\n"
    "Check to ensure Billing Records were\n"
    "created on the User Assessments/Billing page.\n"
    "...by pressing Show Billing. If no Billing\n"
    "Records appear, you must Create Billing.\n\n";

// What a payment writes in one kind of bill, and how the page tells of it.
struct BillTable {
    const char* table;
    const char* key;
    const char* balance;
    const char* payment;
    const char* history;
    const char* reselect;  // the failure box's advice
    const char* updateFailed;
};

const BillTable kWaterBill{"WaterBill",
                           "waterbillID",
                           "waterbillBalance",
                           "waterbillPayment",
                           "WaterBillHist",
                           "Please re-select the Assessment Entity and\n",
                           "Applying Change to Water Bill Failed for Assessment ID : "};
const BillTable kOrderBill{"OrderBill",
                           "orderbillID",
                           "balance",
                           "lastpayment",
                           "OrderBillHist",
                           "Please re-select the UoM Order Bill and\n",
                           "Applying Change to Order Bill Failed for Order Bill ID : "};

CString quoted(const CString& text) { return CString(plat::db::quote(text.GetString())); }

CString methodOrNone(const CString* method) { return method && !method->IsEmpty() ? *method : CString("None"); }

CString billUpdate(const BillTable& t, LONG billID, const CString& balance, const CString& paid, const CString& method,
                   const char* action, const CTime& when) {
    return CString("update ") + t.table + " set " + t.balance + " = " + balance + ", " + t.payment + " = " + paid +
           ", updt_dt = " + cdate(when) + " , paymentMethod = " + quoted(method) + " , ActionCD = '" + action +
           "' where " + t.key + " = " + numberText(billID);
}

CString failureText(const BillTable& t) {
    return CString("An error occurred Saving the Payment.\n\n") + t.reselect +
           "try again. If the problem persists, contact\n"
           "Orvanet Inc.\n";
}

// One history row of a bill: 0, E_UNEXPECTED without a connection, or the
// insert's failure.
LONG writeHistory(kestraneCDatabase* database, const BillTable& t, LONG billID, const double* balance,
                  const double* payment, const CString* method) {
    const CString sql = CString("insert into ") + t.history + " ( " + t.key + ", " + t.balance + ", " + t.payment +
                        ", paymentMethod, ActionCD, updt_dt ) values ( " + numberText(billID) + ", " +
                        twoDecimals(balance ? *balance : 0.0) + ", " + twoDecimals(payment ? *payment : 0.0) + ", " +
                        quoted(methodOrNone(method)) + ", 'GChng' , " + cdate(CTime::GetCurrentTime()) + " )";
    return execute(connectOf(database), sql);
}

// ---- Apply-To-All, kind by kind

// The owing bills of one kind, in the order they are paid.
struct PayKind {
    const BillTable& table;
    CString (*statement)(LONG userID);
    LONG (BillingPage::*history)(LONG, double*, double*, CString*);
};

CString owingWaterBills(LONG userID) {
    return "select b.waterbillID, b.waterbillBalance from WaterAssessmentInd a, WaterBill b where a.userID = " +
           numberText(userID) +
           " and b.waterassessmentindID = a.waterassessmentindID and b.waterbillBalance > 0.0 "
           "order by a.waterassessmentindID";
}

CString owingRatedOrderBills(LONG userID) {
    return "select a.orderbillID, a.balance from OrderBill a, OrderBillRate b where a.userID = " + numberText(userID) +
           " and b.orderbillrateID = a.orderbillrateID and a.balance > 0.0 "
           "order by b.watersourcetypeID, b.watersharecategoryID";
}

CString owingSpecialOrderBills(LONG userID, LONG marker) {
    return "select a.orderbillID, a.balance from OrderBill a where a.userID = " + numberText(userID) +
           " and a.balance > 0.0  and a.orderbillrateID = " + quillard::markerText(marker);
}

const PayKind kPayWater{kWaterBill, &owingWaterBills, &BillingPage::SetBalancesBillingHist};
const PayKind kPayRated{kOrderBill, &owingRatedOrderBills, &BillingPage::SetBalancesOrderBillingHist};
const PayKind kPayPastDue{kOrderBill, [](LONG userID) { return owingSpecialOrderBills(userID, quillard::kPastDueRow); },
                          &BillingPage::SetBalancesOrderBillingHist};
const PayKind kPayMinimum{kOrderBill, [](LONG userID) { return owingSpecialOrderBills(userID, quillard::kMinimumRow); },
                          &BillingPage::SetBalancesOrderBillingHist};

// The query class of one kind: selects the holder's owing bills, then pays
// them one by one from the remainder, each paid in full while the remainder
// covers it, the one where it runs out in part.
template <const PayKind& Kind>
class SQLSetBalancesOf : public RowsQuery {
public:
    SQLSetBalancesOf(LONG* result, const CString& connect, kestraneCDatabase* database, BillingPage* page, LONG userID,
                     double* remainder, CString* method)
        : RowsQuery(result, connect, Kind.statement(userID), database),
          m_pPage(page),
          m_pRemainder(remainder),
          m_pMethod(method) {
        if (userID < 1 && result) *result = E_UNEXPECTED;
    }

    // 0, or the first refused statement (the caller's unit then rolls back).
    LONG SQLQueryExec() {
        if (const LONG result = read(); result != 0) return result;
        for (const Row& row : rows()) {
            const auto billID = quillard::rows::cellId(row, 0);
            const auto balance = quillard::rows::cellNumber(row, 1);
            if (!billID || *billID <= 0 || !balance) continue;
            if (const LONG result = pay(*billID, *balance); result != 0) return result;
        }
        return 0;
    }

private:
    LONG pay(LONG billID, double balance) {
        if (!m_pRemainder || balance == 0.0 || !(*m_pRemainder > 0.0)) return 0;
        double paid = 0.0, left = 0.0, remainder = *m_pRemainder;
        if (remainder <= balance) {
            paid = remainder;
            left = balance - remainder;
            remainder = 0.0;
        } else {
            paid = balance;
            remainder = roundTwo(remainder - balance);
        }
        CString method = methodOrNone(m_pMethod);
        LONG changed = 0;
        const CString update = billUpdate(Kind.table, billID, twoDecimals(left), twoDecimals(paid), method, "GChng",
                                          CTime::GetCurrentTime());
        if (const LONG result = execute(connectOf(pDatabase), update, &changed); result != 0) return result;
        // A bill the update did not reach keeps its balance, and the payment
        // goes on whole to the next.
        if (changed != 1) return 0;
        *m_pRemainder = remainder;
        return m_pPage ? (m_pPage->*Kind.history)(billID, &left, &paid, &method) : 0;
    }

    BillingPage* m_pPage;
    double* m_pRemainder;
    CString* m_pMethod;
};

using SQLSetBalancesBilling = SQLSetBalancesOf<kPayWater>;
using SQLSetBalancesOrderBilling = SQLSetBalancesOf<kPayRated>;
using SQLSetBalancesOrderBillingPastDue = SQLSetBalancesOf<kPayPastDue>;
using SQLSetBalancesOrderBillingMin = SQLSetBalancesOf<kPayMinimum>;
using SQLSetBalances = SQLOwingSteps;

template <class Query>
LONG payKind(kestraneCDatabase* database, BillingPage* page, LONG userID, double* remainder, CString* method) {
    const CString connect = connectOf(database);
    if (connect.IsEmpty()) return 0;
    LONG result = 0;
    Query query(&result, connect, database, page, userID, remainder, method);
    if (result == 0) result = query.SQLQueryExec();
    return result;
}

}  // namespace

LONG BillingPage::SetBalancesBilling(LONG userID, double* remainder, CString* paymentMethod) {
    return payKind<SQLSetBalancesBilling>(m_pDatabase, this, userID, remainder, paymentMethod);
}

LONG BillingPage::SetBalancesOrderBilling(LONG userID, double* remainder, CString* paymentMethod) {
    return payKind<SQLSetBalancesOrderBilling>(m_pDatabase, this, userID, remainder, paymentMethod);
}

LONG BillingPage::SetBalancesOrderBillingPastDue(LONG userID, double* remainder, CString* paymentMethod) {
    return payKind<SQLSetBalancesOrderBillingPastDue>(m_pDatabase, this, userID, remainder, paymentMethod);
}

LONG BillingPage::SetBalancesOrderBillingMin(LONG userID, double* remainder, CString* paymentMethod) {
    return payKind<SQLSetBalancesOrderBillingMin>(m_pDatabase, this, userID, remainder, paymentMethod);
}

LONG BillingPage::SetBalancesBillingHist(LONG waterbillID, double* balance, double* payment, CString* paymentMethod) {
    return writeHistory(m_pDatabase, kWaterBill, waterbillID, balance, payment, paymentMethod);
}

LONG BillingPage::SetBalancesOrderBillingHist(LONG orderbillID, double* balance, double* payment,
                                              CString* paymentMethod) {
    return writeHistory(m_pDatabase, kOrderBill, orderbillID, balance, payment, paymentMethod);
}

LONG BillingPage::SetBalances(LONG userID, double payment, CString paymentMethod, double* applied) {
    const CString connect = connectOf(m_pDatabase);
    if (connect.IsEmpty()) return 0;
    double remainder = payment;
    // Each step's payment of one user's bills of its kind.
    const auto pay = [&](int step, LONG user) -> LONG {
        switch (step) {
            case 1:
                return SetBalancesBilling(user, &remainder, &paymentMethod);
            case 2:
                return SetBalancesOrderBilling(user, &remainder, &paymentMethod);
            case 3:
                return SetBalancesOrderBillingPastDue(user, &remainder, &paymentMethod);
            default:
                return SetBalancesOrderBillingMin(user, &remainder, &paymentMethod);
        }
    };
    const LONG result = plat::db::inUnit(connectOf(m_pDatabase).GetString(), "an Apply-To-All payment", [&]() -> LONG {
        remainder = payment;
        LONG code = 0;
        SQLSetBalances steps(&code, connect, m_pDatabase, userID);
        for (int step = 1; code == 0 && step <= 4; ++step) {
            steps.SetStep(step);
            code = steps.read();
            for (LONG user : code == 0 ? steps.userIDs() : std::vector<LONG>{}) {
                if (!(remainder > 0.0)) break;
                if ((code = pay(step, user)) != 0) break;
            }
        }
        return code;
    });
    if (result == 0 && applied) *applied = roundTwo(payment - remainder);
    return result;
}

// ---- Save

namespace {

// The typed payment: false (nothing to do, nothing shown) for a text that is
// no number.
bool typedPayment(HWND dialog, double* payment) {
    const CString typed = fieldText(dialog, BillingPage::kPayment, 48);
    if (!bookNumber::IsDecimalValid(typed.GetString())) return false;
    *payment = std::atof(typed.GetString());
    return true;
}

}  // namespace

LONG BillingPage::BillingSave(HWND dialog, LONG waterassessmentindID, double* payment, double* balance,
                              CString* paymentMethod) {
    return paymentSave(dialog, true, waterassessmentindID, payment, balance, paymentMethod);
}

LONG BillingPage::OrderBillingSave(HWND dialog, LONG orderbillID, double* payment, double* balance,
                                   CString* paymentMethod) {
    return paymentSave(dialog, false, orderbillID, payment, balance, paymentMethod);
}

LONG BillingPage::paymentSave(HWND dialog, bool water, LONG id, double* payment, double* balance,
                              CString* paymentMethod) {
    waitCursor();
    double amount = 0.0;
    // A payment of 0 on one bill is passed over; Apply-To-All tells why it
    // takes none.
    const bool spread = water && m_nApplyToAll;
    if (!typedPayment(dialog, &amount) || (amount == 0.0 && !spread)) {
        arrowCursor();
        return E_UNEXPECTED;
    }
    const CString method = fieldText(dialog, kMethod, 48);
    const char* process = water ? kBillingSave : kOrderBillingSave;
    tamsettbook* contracts = contractBook();
    if (contracts) contracts->bookLogStart(process);
    LONG result = 0;
    if (spread)
        result = applyToAllSave(dialog, amount, method, payment, paymentMethod);
    else if (id > 0 && m_pDatabase)
        result = payOne(dialog, water, id, amount, method, payment, balance, paymentMethod);
    if (contracts) contracts->bookLogEnd(process);
    arrowCursor();
    return result;
}

// The bill is read by the water bill's assessment row or by the order
// bill's own id, inside the payment's unit: another desk's payment on the
// same bill waits for it or comes after it, never between the read of the
// balance and its write. A water bill's new balance is rounded to two
// decimals, an order bill's is kept whole. The bill stores the method as
// typed; its history row says "None" for an empty one.
LONG BillingPage::payOne(HWND dialog, bool water, LONG id, double amount, const CString& method, double* payment,
                         double* balance, CString* paymentMethod) {
    const BillTable& t = water ? kWaterBill : kOrderBill;
    const CTime now = CTime::GetCurrentTime();
    bool noBill = false;
    double owing = 0.0;
    const char* what = water ? "a water bill payment" : "an order bill payment";
    LONG result = plat::db::inUnit(connectOf(m_pDatabase).GetString(), what, [&]() -> LONG {
        LONG read = 0;
        std::vector<RowsQuery::Row> rows;
        {
            RowsQuery bill(&read, connectOf(m_pDatabase),
                           water ? "select waterbillID, waterbillBalance from WaterBill where waterassessmentindID = " +
                                       numberText(id) + " order by waterbillID"
                                 : "select orderbillID, balance from OrderBill where orderbillID = " + numberText(id),
                           m_pDatabase);
            if (read == 0) read = bill.read();
            rows = bill.rows();
        }
        if (read != 0) return E_FAIL;
        if (rows.empty()) {
            noBill = true;
            return E_UNEXPECTED;
        }
        const LONG billID = quillard::rows::cellId(rows.front(), 0).value_or(-1);
        owing = quillard::rows::cellNumber(rows.front(), 1).value_or(0.0) - amount;
        if (water) owing = roundTwo(owing);
        double paid = amount;
        CString stored = method;
        LONG changed = 0;
        const CString update =
            billUpdate(t, billID, water ? twoDecimals(owing) : exact(owing), exact(amount), method, "Chnge", now);
        if (execute(connectOf(m_pDatabase), update, &changed) != 0 || changed != 1) {
            log(t.updateFailed + numberText(id));
            return E_FAIL;
        }
        // Every payment that changed a bill leaves its history row.
        const LONG written = water ? SetBalancesBillingHist(billID, &owing, &paid, &stored)
                                   : SetBalancesOrderBillingHist(billID, &owing, &paid, &stored);
        return written == 0 ? 0 : E_FAIL;
    });
    if (noBill) {
        if (!water) return E_UNEXPECTED;
        arrowCursor();
        MessageBox(dialog, kNoBillingRecords, kPaymentError, MB_OK);
        return 0;
    }
    if (result == 0) {
        if (payment) *payment = amount;
        if (balance) *balance = owing;
        if (paymentMethod) *paymentMethod = method;
    } else {
        result = E_FAIL;
        arrowCursor();
        MessageBox(dialog, failureText(t), kPaymentError, MB_OK);
    }
    return result;
}

LONG BillingPage::applyToAllSave(HWND dialog, double payment, const CString& method, double* paymentOut,
                                 CString* methodOut) {
    log("Applying to All");
    const LONG userID = brastow::controls::chosenId(dialog, kUser);
    if (userID <= 0) return 0;
    // The total owed is read inside the payment's unit, so a payment made at
    // another desk meanwhile is counted before this one is checked and spread.
    double total = 0.0;
    bool unreadable = false, invalid = false;
    double applied = 0.0;
    payment = roundTwo(payment);
    const LONG result = plat::db::inUnit(connectOf(m_pDatabase).GetString(), "an Apply-To-All payment", [&]() -> LONG {
        // A total that could not be read whole takes no payment.
        if (GetBalances(userID, &total) != 0) {
            unreadable = true;
            return E_FAIL;
        }
        total = roundTwo(total);
        if (total < payment || payment <= 0.0) {
            invalid = true;
            return E_UNEXPECTED;
        }
        return SetBalances(userID, payment, method, &applied);
    });
    if (unreadable) {
        log("Applying to Balances Failed for userID : " + numberText(userID));
        return E_FAIL;
    }
    if (invalid) {
        arrowCursor();
        MessageBox(dialog,
                   "Credit balances are not allowed for\n"
                   "Apply-To-All payments.\n\n"
                   "Apply-To-All also does not allow for payments\n"
                   "of zero ( 0 ) or less.\n\n"
                   "Please adjust the payment to be\n"
                   "Equal-To-Or-Below the current balance of $" +
                       twoDecimals(total) + "\n\nand greater than zero ( 0 ).",
                   "Apply-To-All invalid payment", MB_OK);
        return E_UNEXPECTED;
    }
    if (result == 0) {
        if (paymentOut) *paymentOut = applied;
        if (methodOut) *methodOut = method;
    } else {
        log("Applying to Balances Failed for userID : " + numberText(userID));
    }
    return result;
}
