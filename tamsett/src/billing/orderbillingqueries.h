// The unit-of-measure order billing without a window: the query classes that
// read order bill rates, water orders, billing periods and balances, and the
// operations of a billing run that the order-billing dialogs call.
//
// A billing period is a pair of whole days (strt_dt, end_dt) that every
// OrderBill row of the period carries as written ("%m/%d/%Y", midnight); a
// period is found by equality of both. OrderBill.orderbillrateID names the
// rate of a rate bill; -2 marks a minimum adjustment, -3 a past-due bill.
//
// Every select reads its rows first and the writes follow, each statement on
// a connection of the pool: inside a unit of work (plat::db::UnitOfWork) they
// all run on the unit's connection, so a caller makes a whole run one unit.
// A statement the database refuses is a failure here (never success).
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "brastow/sqlquery.h"
#include "platform/cstring.h"
#include "platform/ctime.h"
#include "quillard/rowmarkers.h"
#include "quillard/rows.h"
#include "quillard/rowsquery.h"

class bookLogFile;
class kestraneCDatabase;

namespace tamsett::orderbilling {

using quillard::kMinimumRow;
using quillard::kPastDueRow;

// One row of a select: each cell as text, nullopt for NULL, read only
// through the cell readers (quillard/rows.h).
using quillard::rows::cellId;
using quillard::rows::cellNumber;
using quillard::rows::Cells;
using quillard::rows::cellText;
using quillard::rows::cellTime;

// An amount as the billing statements write it: two decimals, no blanks ("12.50").
CString money(double value);
// A whole day as the billing statements write it: "CDate( '03/31/2024' )".
inline CString day(const CTime& date) { return quillard::rows::cdate(date, "%m/%d/%Y"); }
// A time as "CDate( '03/31/2024 14:05:00' )".
inline CString moment(const CTime& time) { return quillard::rows::cdate(time); }

// A select whose rows are kept (quillard/rowsquery.h), and one write
// (quillard/rows.h), on the connect string of the database object in use.
using quillard::rows::execute;
using quillard::rows::RowsQuery;

// What a generation run bills with: the period, the due date and past-due
// percentage written on each bill, the minimum amount, and whether lease and
// extra-inventory orders count (Bill Leases, Bill E-Inventory).
struct Run {
    kestraneCDatabase* database = nullptr;
    bookLogFile* log = nullptr;  // the contract book's; may be null
    CTime start, end;
    CTime dateDue{2036, 12, 31, 23, 59, 59};
    double pastduePrcnt = 0.0;
    double minimumAmount = 0.0;
    int billLeases = 1, billExtraInventories = 1;
};

// An order bill rate as generation reads it.
struct Rate {
    LONG orderbillrateID = -1, watersourcetypeID = -1, watersharecategoryID = -1;
    int bIncludeLeases = 1, bIncludeExtraInventories = 1;
    double sharebillrate = 0.0, sharebillrateMin = 0.0, UoMRateStart = 0.0, UoMRateEnd = 0.0;
    bool stamped = false;  // updt_dt is not NULL
    // Billed only with an id, a source type, a price, a From of 0 or more,
    // a To above 0 and a stamp.
    bool billable() const;
};

// The billable rates: sharebillrate > 0, UoMRateStart >= 0 and UoMRateEnd >
// 0, ordered by source type and share category.
class SQLBillUoMGenerate : public SQLQuery {
public:
    SQLBillUoMGenerate(LONG* result, kestraneCDatabase& d);
    LONG MfcSQLOutput(char*, STR_BINDING* binding, LONG* row, LONG column, void* statement) override;
    std::vector<Rate> rates;  // billable or not, as read
};

// One rate's orders in the period and each user's prorated total of them.
class SQLBillUoMGenerateOrders : public RowsQuery {
public:
    SQLBillUoMGenerateOrders(LONG* result, const Run& run, const Rate& rate);
    // Finds each order's user and adds its UoM prorated to the period (the
    // days of the order inside the period over its days). S_OK, or the
    // failure of a user lookup that could not run.
    LONG totalUp();
    // One rate bill per user whose total reaches into the rate's range: the
    // part of the total between From and To at the rate's price. 0 when every
    // bill was written (or none was due); the first failure stops it.
    LONG UoMBillingCreate();

    struct Total {
        LONG userID;
        double uom;
    };
    std::vector<Total> totals;  // in the order the users were first given an amount

    // The statement of the rate bill of one user.
    static CString insertSQL(const Run& run, LONG rateID, LONG userID, double uom, double bill);

private:
    LONG ownerOf(const Cells& order, LONG* owner) const;
    const Run& run_;
    Rate rate_;
};

// The users' bills of the period and the minimum adjustments that raise them
// to the run's minimum amount.
class SQLBillUoMGenerateMin : public RowsQuery {
public:
    SQLBillUoMGenerateMin(LONG* result, const Run& run);
    // 0 when every adjustment was written; the first failure stops it.
    LONG SQLBillUoMGenerateMinAdd();

private:
    const Run& run_;
};

// The billing periods stored in OrderBill that overlap a new period, one line
// each ("01/01/2024 - 03/31/2024\n"); *found is set when there is one.
class SQLbillingperiodsOverlapCheck : public SQLQuery {
public:
    SQLbillingperiodsOverlapCheck(LONG* result, kestraneCDatabase& d, CTime start, CTime end, CString* periods,
                                  int* found);
    LONG MfcSQLOutput(char*, STR_BINDING* binding, LONG* row, LONG column, void* statement) override;

private:
    CString* periods_;
    int* found_;
    CString startText_;
};

// The open order-bill balances due before today, grouped by user, due date,
// billing period and past-due percentage, without the groups charged already
// (a -3 row of the same user, due date and period exists; a period start
// that is NULL matches a NULL one); each group is charged balance x
// percentage / 100 as a past-due bill that keeps the group's due date and
// period.
class SQLGenPastDueOrderBilling : public RowsQuery {
public:
    // Reports a failure line ("AddBilling Item for user ID :7  FAILED !").
    using Report = std::function<void(const CString& line)>;
    SQLGenPastDueOrderBilling(LONG* result, kestraneCDatabase& d, CTime now, Report report);
    // Charges the groups read: a group with a NULL period end, due date or
    // percentage is passed over, one without a user is reported and passed
    // over. 0 when every other group was charged (or none was due); a charge
    // the database refuses is reported and stops it with its failure.
    LONG chargeGroups();
    LONG charged() const { return charged_; }

private:
    struct Group;
    static constexpr LONG kRefused = static_cast<LONG>(0x8000FFFF);
    Group groupOf(const Cells& cells) const;
    LONG AddBilling(const Group& group, double amount);
    kestraneCDatabase& d_;
    CTime now_;
    Report report_;
    LONG charged_ = 0;
};

// The billing periods of OrderBill into a list box, in order of start and
// end: "01/01/2024   03/31/2024", each with its _BillingPeriods (the start at
// 00:00:00, the end at 23:59:59).
class SQLShowBillingPeriods : public SQLQuery {
public:
    SQLShowBillingPeriods(LONG* result, const char* connect, const char* sql, HWND dialog, UINT list,
                          kestraneCDatabase* database, int reset);
    LONG MfcSQLOutput(char*, STR_BINDING* binding, LONG* row, LONG column, void* statement) override;

private:
    CString startText_;
};

// The sum of the balances of one rate's bills into *sum (left alone when the
// rate has none).
class SQLBillRateSum : public SQLQuery {
public:
    SQLBillRateSum(LONG* result, kestraneCDatabase& d, LONG orderbillrateID, double* sum);
    LONG MfcSQLOutput(char*, STR_BINDING* binding, LONG* row, LONG column, void* statement) override;

private:
    double* sum_;
};

// ---- the operations of a run

// Every rate's bills of the period (the rates in source type and category
// order, each followed by a 1.5 s pause): 0, or the first failure (logged,
// "Billing Rate Add FAILED." for a bill that was not written), which stops it.
LONG generateRates(const Run& run);
// One rate, framed by its "SOURCETYPE/CATEGORY" log lines.
LONG generateRate(const Run& run, const Rate& rate);
// The minimum adjustments of the period.
LONG generateMinimums(const Run& run);
// The payment history of the period's bills, then the bills of every kind.
LONG deletePeriod(kestraneCDatabase& d, CTime start, CTime end);
// The stored periods overlapping [start, end]: *found and their lines;
// S_OK, or the failure of a check that could not run.
LONG overlappingPeriods(kestraneCDatabase& d, CTime start, CTime end, CString* periods, int* found);
// The payments on the period's bills as one text (their history rows and the
// sum of their balances): a payment taken changes it. S_OK, or the failure
// of a read that could not run.
LONG periodPayments(kestraneCDatabase& d, CTime start, CTime end, CString* figures);
// The past-due bills of every group due before `now`'s day.
LONG generatePastDue(kestraneCDatabase& d, CTime now, const SQLGenPastDueOrderBilling::Report& report);
// The balance of a rate's bills (0.0 without bills): S_OK or the failure.
LONG rateBalance(kestraneCDatabase& d, LONG orderbillrateID, double* sum);

}  // namespace tamsett::orderbilling
