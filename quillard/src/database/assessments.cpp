// Assessments: the district's arithmetic that turns a tax into an amount per
// share and a holding's amount, the company rows (WaterAssessment) and the
// individual rows (WaterAssessmentInd), their counts, and the tests of
// whether they must be made again.
//
// Every read takes its rows in key order, so "the first row" and "the first
// five rows" are the same on every database. Each operation on a table holds
// the database object's list slot of that table while it runs.
#include <algorithm>
#include <cmath>
#include <string>

#include "brastow/booknumber.h"
#include "detail.h"
#include "platform/dbconnection.h"
#include "platform/number.h"
#include "quillard/kestranelistwaterassessment.h"
#include "quillard/kestranelistwaterassessmentind.h"
#include "quillard/kestranelistwaterbill.h"
#include "quillard/kestranelistwatertax.h"
#include "quillard/kestranelistwatertaxentity.h"
#include "quillard/rounding.h"

using namespace quillard::detail;

namespace {

// The one rounding of the arithmetic: the amount printed with `places`
// decimals (exact halves away from zero) and read back.
double roundedTo(double amount, int places) {
    double value = amount;
    CString text;
    bookNumber::FormatDecimalPlace(&text, 0, 0, std::clamp(places, 0, plat::kMaxDecimalPlaces), 10, &value);
    return value;
}

bool bothFinite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// Walks the rows of `sql` that are still there, in the list slot of their
// table, until `visit` answers true. False when the select did not run.
template <class Set, class Visit>
bool walk(Set*& slot, CDatabase* db, const CString& sql, Visit visit) {
    ListSlot<Set> set(slot, db);
    if (!openSnapshot(*set, sql)) return false;
    for (; set->GetRecordCount() > 0 && !set->IsEOF(); set->MoveNext())
        if (!set->IsDeleted() && visit(std::as_const(*set))) break;
    return true;
}

// The first row of `sql` (in key order), when there is one.
template <class Set, class Visit>
void firstRow(Set*& slot, CDatabase* db, const CString& sql, Visit visit) {
    walk(slot, db, sql, [&](const Set& row) {
        visit(row);
        return true;
    });
}

template <class Set>
LONG countRows(Set*& slot, CDatabase* db, const char* sql) {
    if (slot) return 0;  // another call holds the slot
    LONG rows = 0;
    walk(slot, db, sql, [&](const Set&) {
        ++rows;
        return false;
    });
    return rows;
}

LONG deleteAll(kestraneCDatabase& d, const char* table) {
    if (d.ExecSQLNoQuery(CString("delete from ") + table) == S_OK) return 0;
    plat::diag::log("assessments: the rows of %s were not deleted", table);
    return E_FAIL;
}

const char* truth(int flag) { return flag ? "TRUE" : "FALSE"; }

// The latest time taken; unset while it holds the moment the test started.
class Mark {
public:
    Mark() : start_(CTime::GetCurrentTime()), value_(start_) {}
    bool unset() const { return value_ == start_; }
    void takeLatest(CTime t) {
        if (unset() || t > value_) value_ = t;
    }
    void takeIfUnset(CTime t) {
        if (unset()) value_ = t;
    }
    CTime value() const { return value_; }

private:
    CTime start_, value_;
};

constexpr int kMarkRows = 5;

// The newest time of the first five individual rows into the mark; whether
// there was any.
bool markIndividualRows(kestraneCDatabase& d, Mark& mark) {
    bool any = false;
    int taken = 0;
    // Only those five are read: the table holds a row per holder and entity.
    walk(
        d.m_pListWaterAssessmentInd, d.m_pDatabase,
        "select top " + CString(std::to_string(kMarkRows)) + " * from WaterAssessmentInd order by waterassessmentindID",
        [&](const kestraneListWaterAssessmentInd& row) {
            mark.takeLatest(row.updt_dt);
            any = true;
            return ++taken == kMarkRows;
        });
    return any;
}

}  // namespace

// ---- arithmetic

double kestraneCDatabase::WaterAssessmentCalcThreshold(int places) {
    if (places < 1) return 0.5;
    double threshold = 5.0;
    for (int i = 0; i < places; ++i) threshold = threshold / 10.0;
    return threshold;
}

double kestraneCDatabase::WaterTaxCalcAmountAssessment(double base, double percent, int places) {
    if (!(base > 0.0) || !(percent > 0.0)) return 0.0;
    // The district adds the threshold before rounding: 100 % of 100.00 is
    // assessed as 100.05.
    double amount = percent / 100.0;
    amount = amount * base;
    amount = amount + WaterAssessmentCalcThreshold(places);
    return roundedTo(amount, places);
}

double kestraneCDatabase::WaterTaxCalcAmountAssessment(double base, double percent, double shares, double* perShare,
                                                       int places) {
    const double amount = WaterTaxCalcAmountAssessment(base, percent, places);
    if (amount > 0.0) {
        double each = 0.0;
        if (shares > 0.0)
            each = amount / shares;
        else
            plat::diag::log("assessments: %g spread over %g shares: the amount per share is 0", amount, shares);
        put(perShare, std::isfinite(each) ? each : 0.0);
    }
    return amount;
}

double kestraneCDatabase::WaterAssessmentCalc(double shares, double rate, int places) {
    double amount = shares * rate;
    if (!std::isfinite(amount)) {
        plat::diag::log("assessments: %g shares at %g is no amount; 0 is used", shares, rate);
        return 0.0;
    }
    if (places <= 0) return amount;
    // The district's rounding: up to the last place, then a quarter of the
    // threshold more for a small remainder, half of it for a large one.
    const double threshold = WaterAssessmentCalcThreshold(places);
    double dropped = 0.0;
    amount = quillard::dbRoundCeil(amount, places, &dropped);
    if (dropped > 0.0) {
        const double r = dropped * 10.0;
        if (r >= threshold)
            amount = amount + threshold * 0.5;
        else if (r <= threshold * 0.25)
            amount = amount + threshold * 0.25;
    }
    return amount;
}

double kestraneCDatabase::WaterAssessmentCalcMakeRound(double amount, int places, CString* text) {
    if (text) {
        quillard::dbRoundDouble(amount, places, text);
        text->TrimLeft();
    }
    return amount;
}

// ---- company rows

LONG kestraneCDatabase::WaterAssessmentInsert(LONG watertaxentityID, double waterShares, double perShare,
                                              int bIsGlobal) {
    if (!bothFinite(waterShares, perShare)) {
        plat::diag::log("assessments: the assessment of %d (%g shares, %g per share) is not stored", watertaxentityID,
                        waterShares, perShare);
        return E_FAIL;
    }
    return addValues(*this, "insert into WaterAssessment (watertaxentityID, waterShares, perShare, updt_dt, bIsGlobal)",
                     {watertaxentityID, waterShares, perShare, plat::db::storedDateTime(CTime::GetCurrentTime()),
                      LONG{bIsGlobal ? 1 : 0}},
                     "assessments: no row added to WaterAssessment")
               ? 0
               : E_FAIL;
}

namespace {
CString assessmentOf(LONG watertaxentityID, int bIsGlobal) {
    return withNumber("select * from WaterAssessment where watertaxentityID = ", watertaxentityID) +
           " AND bIsGlobal = " + truth(bIsGlobal) + " order by waterassessmentID";
}
}  // namespace

LONG kestraneCDatabase::WaterAssessmentGet(LONG watertaxentityID, double* waterShares, double* perShare,
                                           int bIsGlobal) {
    firstRow(m_pListWaterAssessment, m_pDatabase, assessmentOf(watertaxentityID, bIsGlobal),
             [&](const kestraneListWaterAssessment& row) {
                 put(waterShares, row.waterShares);
                 put(perShare, row.perShare);
             });
    return 0;
}

double kestraneCDatabase::WaterAssessmentGet(LONG watertaxentityID, double shares, int bIsGlobal) {
    double amount = 0.0;
    firstRow(m_pListWaterAssessment, m_pDatabase, assessmentOf(watertaxentityID, bIsGlobal),
             [&](const kestraneListWaterAssessment& row) { amount = WaterAssessmentAmount(row.perShare, shares); });
    return amount;
}

double kestraneCDatabase::WaterAssessmentAmount(double perShare, double shares) {
    return perShare > 0.0 && shares > 0.0 ? WaterAssessmentCalc(shares, perShare, 2) : 0.0;
}

bool kestraneCDatabase::WaterAssessmentPerShares(std::unordered_map<LONG, double>* perShare) {
    return walk(
        m_pListWaterAssessment, m_pDatabase,
        CString("select * from WaterAssessment where bIsGlobal = ") + truth(FALSE) + " order by waterassessmentID",
        [&](const kestraneListWaterAssessment& row) {
            perShare->emplace(row.watertaxentityID, row.perShare);
            return false;
        });
}

LONG kestraneCDatabase::WaterAssessmentDelete() { return deleteAll(*this, "WaterAssessment"); }

LONG kestraneCDatabase::WaterAssessmentGetCount() {
    return countRows(m_pListWaterAssessment, m_pDatabase, "select * from WaterAssessment");
}

// ---- individual rows

double kestraneCDatabase::WaterAssessmentIndGet(LONG waterassessmentindID, LONG* userID, LONG* watertaxID,
                                                double* waterShares) {
    double amount = 0.0;
    firstRow(m_pListWaterAssessmentInd, m_pDatabase,
             withNumber("select * from WaterAssessmentInd where waterassessmentindID = ", waterassessmentindID),
             [&](const kestraneListWaterAssessmentInd& row) {
                 if (row.waterAssessment > 0.0) amount = row.waterAssessment;
                 // A minimum or past-due row (no shares) tells its amount only.
                 if (row.waterShares > 0.0) {
                     put(waterShares, row.waterShares);
                     put(userID, row.userID);
                     put(watertaxID, row.watertaxID);
                 }
             });
    return amount;
}

namespace {
CString assessmentIndOf(LONG userID, LONG watertaxID) {
    return withNumber("select * from WaterAssessmentInd where userID = ", userID) +
           withNumber(" AND watertaxID = ", watertaxID) + " order by waterassessmentindID";
}
}  // namespace

double kestraneCDatabase::WaterAssessmentIndGet(LONG userID, LONG watertaxID, double* waterShares) {
    double amount = 0.0;
    firstRow(m_pListWaterAssessmentInd, m_pDatabase, assessmentIndOf(userID, watertaxID),
             [&](const kestraneListWaterAssessmentInd& row) {
                 if (row.waterAssessment > 0.0) amount = row.waterAssessment;
                 if (row.waterShares > 0.0) put(waterShares, row.waterShares);
             });
    return amount;
}

double kestraneCDatabase::WaterAssessmentIndGetShares(LONG watertaxID) {
    if (watertaxID < 1) return 0.0;  // the minimum and past-due rows are never totalled
    double total = 0.0;
    walk(m_pListWaterAssessmentInd, m_pDatabase,
         withNumber("select * from WaterAssessmentInd where watertaxID = ", watertaxID),
         [&](const kestraneListWaterAssessmentInd& row) {
             total += row.waterShares;
             return false;
         });
    return total;
}

LONG kestraneCDatabase::WaterAssessmentIndInsert(LONG watertaxID, LONG userID, double waterShares,
                                                 double waterAssessment) {
    if (!bothFinite(waterShares, waterAssessment)) {
        plat::diag::log("assessments: the assessment of user %d under %d (%g shares, %g) is not stored", userID,
                        watertaxID, waterShares, waterAssessment);
        return E_FAIL;
    }
    return addValues(
               *this, "insert into WaterAssessmentInd (userID, waterShares, waterAssessment, watertaxID, updt_dt)",
               {userID, waterShares, waterAssessment, watertaxID, plat::db::storedDateTime(CTime::GetCurrentTime())},
               "assessments: no row added to WaterAssessmentInd")
               ? 0
               : E_FAIL;
}

LONG kestraneCDatabase::WaterAssessmentIndUpdate(LONG watertaxID, LONG userID, double waterShares,
                                                 double waterAssessment) {
    if (!bothFinite(waterShares, waterAssessment)) {
        plat::diag::log("assessments: user %d under %d not changed to %g shares, %g", userID, watertaxID, waterShares,
                        waterAssessment);
        return E_FAIL;
    }
    ListSlot<kestraneListWaterAssessmentInd> set(m_pListWaterAssessmentInd, m_pDatabase);
    if (!openSnapshot(*set, assessmentIndOf(userID, watertaxID)) || !onLiveRow(*set)) return E_FAIL;
    try {
        set->Edit();
        set->waterShares = waterShares;
        set->waterAssessment = waterAssessment;
        set->updt_dt = CTime::GetCurrentTime();
        if (set->Update()) return 0;
    } catch (const CException& e) {
        plat::diag::log("assessments: changing user %d under %d failed: %s", userID, watertaxID, e.what());
    }
    return E_FAIL;
}

LONG kestraneCDatabase::WaterAssessmentIndDelete() { return deleteAll(*this, "WaterAssessmentInd"); }

LONG kestraneCDatabase::WaterAssessmentIndGetCount() {
    return countRows(m_pListWaterAssessmentInd, m_pDatabase, "select * from WaterAssessmentInd");
}

// The database object's own connection is asked, not whatever the settings
// name, so the sum is always of the database in use.
LONG kestraneCDatabase::WaterBillPaymentsExist(double* payments) {
    HRESULT status = S_OK;
    const double sum = GetTableDouble(
        "select sum( b.waterAssessment - a.waterbillBalance ) from WaterBill a, WaterAssessmentInd b "
        "where b.waterassessmentindID = a.waterassessmentindID and b.waterAssessment <> a.waterbillBalance",
        &status);
    if (FAILED(status)) {
        plat::diag::log("assessments: the payments on water bills could not be read");
        return 0;
    }
    if (status != S_OK) return 0;
    if (payments) *payments += sum;
    return 1;
}

// ---- regeneration

int kestraneCDatabase::WaterAssessmentIndNeedRegenerate(int withBills) {
    Mark mark;
    const bool individual = markIndividualRows(*this, mark);

    // A company row written after them; without individual rows the newest
    // company row marks the time for the bills.
    bool result = false, company = false, companyRead = false;
    companyRead = walk(m_pListWaterAssessment, m_pDatabase, "select * from WaterAssessment order by waterassessmentID",
                       [&](const kestraneListWaterAssessment& row) {
                           company = true;
                           if (individual)
                               result = row.updt_dt > mark.value();
                           else
                               mark.takeLatest(row.updt_dt);
                           return result;
                       });
    if (companyRead && !company) return TRUE;

    // With the bills: none unpaid, or one of the first five unpaid written
    // before the mark.
    if (!result && withBills) {
        bool bills = false;
        int seen = 0;
        const bool read =
            eachRow<kestraneListWaterBill>(m_pDatabase,
                                           "select top " + CString(std::to_string(kMarkRows)) +
                                               " * from WaterBill where waterbillPayment = 0.0 order by waterbillID",
                                           [&](const kestraneListWaterBill& row) {
                                               if (result || seen++ >= kMarkRows) return;
                                               bills = true;
                                               if (individual || company)
                                                   result = row.updt_dt < mark.value();
                                               else
                                                   mark.takeLatest(row.updt_dt);
                                           });
        if (read && !bills) result = true;
    }
    return result ? TRUE : FALSE;
}

BOOL kestraneCDatabase::WaterAssessmentNeedRegenerate() {
    Mark reference;
    bool result = false;

    const bool individual = markIndividualRows(*this, reference);

    bool company = false;
    walk(m_pListWaterAssessment, m_pDatabase, "select * from WaterAssessment order by waterassessmentID",
         [&](const kestraneListWaterAssessment& row) {
             company = true;
             if (individual)
                 result = row.updt_dt > reference.value();
             else
                 reference.takeIfUnset(row.updt_dt);
             return result;
         });

    // A read that did not run or was stopped finds nothing newer: no part
    // of the rows decides.
    bool taxes = false;
    if (!result && !eachRow<kestraneListWaterTax>(m_pDatabase, "select * from WaterTax order by watertaxID",
                                                  [&](const kestraneListWaterTax& row) {
                                                      if (result) return;
                                                      taxes = true;
                                                      if (company)
                                                          result = row.updt_dt > reference.value();
                                                      else
                                                          reference.takeIfUnset(row.updt_dt);
                                                  }))
        return FALSE;

    if (!result && (individual || company || taxes) &&
        !eachRow<kestraneListWaterTaxEntity>(m_pDatabase, "select * from WaterTaxEntity order by watertaxentityID",
                                             [&](const kestraneListWaterTaxEntity& row) {
                                                 if (!result) result = row.updt_dt > reference.value();
                                             }))
        return FALSE;
    return result ? TRUE : FALSE;
}
