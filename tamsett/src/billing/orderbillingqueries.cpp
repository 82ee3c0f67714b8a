// The order billing's query classes and run operations (see the header).
#include "orderbillingqueries.h"

#include <cstdlib>
#include <string>

#include "brastow/booklogfile.h"
#include "brastow/booknumber.h"
#include "brastow/runprogress.h"
#include "platform/clock.h"
#include "platform/diaglog.h"
#include "platform/winapi.h"
#include "quillard/billinglistitems.h"
#include "quillard/datetext.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/rounding.h"
#include "quillard/rowmarkers.h"

namespace tamsett::orderbilling {

namespace {

using brastow::numberText;

// A missing binding counts as NULL too, so the callers can read pBuffer once this returns false.
bool isNull(const STR_BINDING* binding) { return !binding || binding->lIndicator == STR_BINDING_NULL_DATA; }

// An absent id becomes -1, which fails the > 0 tests that decide whether an order has a lease, an
// inventory or a holding.
LONG cellLong(const Cells& row, size_t column) { return cellId(row, column).value_or(-1); }

void log(bookLogFile* book, const CString& line) {
    if (book) book->bookLog(line.GetString(), line.GetLength());
}

void logErr(bookLogFile* book, const CString& line) {
    if (book) book->bookLogErr(line.GetString(), line.GetLength());
}

// A whole day of a date text as the database gives it: 00:00:00, or with
// `last` 23:59:59. The zero time when the text is no date.
CTime dayOf(kestraneCDatabase& d, const CString& text, bool last) {
    SYSTEMTIME st{};
    // The converter reports failure with a nonzero result. A year below 1970 is treated as no date
    // as well.
    if (d.ConvertCStringToSYSTEMTIMEDate(text, &st) != 0 || st.wYear < 1970) return CTime(0);
    return last ? CTime(st.wYear, st.wMonth, st.wDay, 23, 59, 59) : CTime(st.wYear, st.wMonth, st.wDay, 0, 0, 0);
}

const char* const kAddFailed = "Billing Rate Add FAILED.";

// Writes one bill; a refused statement is logged with its text.
LONG addBill(const Run& run, const CString& sql) {
    // The result goes back unchanged, so the loops that write bills can stop at the first refusal.
    const LONG result = execute(run.database->m_strConnect, sql);
    if (result != S_OK) logErr(run.log, CString(kAddFailed) + "\r\n" + sql + "\r\n");
    storedPause(50);
    return result;
}

}  // namespace

// Puts amounts, but also units and percentages, into the SQL as text with two decimals. Rounding
// happens here, at the moment of writing; the calculations before it use the full double.
CString money(double value) {
    CString text;
    quillard::dbRoundDouble(value, 2, &text);
    return text;
}

// ---------------------------------------------------------------- rates

bool Rate::billable() const {
    // Repeats the limits of the query's where clause and adds what that clause doesn't test: valid
    // ids for the rate and its source type, and a date in updt_dt. A range may start at 0.0 but
    // must end above it. The category is not checked.
    return stamped && orderbillrateID > 0 && watersourcetypeID > 0 && sharebillrate > 0.0 && UoMRateStart >= 0.0 &&
           UoMRateEnd > 0.0;
}

SQLBillUoMGenerate::SQLBillUoMGenerate(LONG* result, kestraneCDatabase& d)
    : SQLQuery(result, d.m_strConnect,
               "select a.orderbillrateID, a.watersourcetypeID, a.watersharecategoryID, a.bIncludeLeases, "
               "a.bIncludeExtraInventories, a.sharebillrate, a.sharebillrateMin, a.UoMRateStart, a.UoMRateEnd, "
               "a.updt_dt from OrderBillRate a where a.sharebillrate > 0.0 and a.UoMRateStart >= 0.0 "
               "and a.UoMRateEnd > 0.0 order by a.watersourcetypeID, a.watersharecategoryID",
               nullptr, static_cast<UINT>(-1), &d, 0) {}

LONG SQLBillUoMGenerate::MfcSQLOutput(char*, STR_BINDING* binding, LONG*, LONG column, void*) {
    // The cells arrive one at a time, so column 0 opens the record that the following columns
    // fill. This comes before the NULL test, because a NULL id must still start a new rate;
    // otherwise the rest of its row would overwrite the previous one.
    if (column == 0) rates.emplace_back();
    // A NULL cell leaves the field at its starting value.
    if (rates.empty() || isNull(binding)) return 0;
    Rate& r = rates.back();
    const char* cell = binding->pBuffer;
    switch (column) {
        case 0:
            r.orderbillrateID = std::atol(cell);
            break;
        case 1:
            r.watersourcetypeID = std::atol(cell);
            break;
        case 2:
            r.watersharecategoryID = std::atol(cell);
            break;
        case 3:
            r.bIncludeLeases = std::atoi(cell);
            break;
        case 4:
            r.bIncludeExtraInventories = std::atoi(cell);
            break;
        case 5:
            r.sharebillrate = std::atof(cell);
            break;
        case 6:
            r.sharebillrateMin = std::atof(cell);
            break;
        case 7:
            r.UoMRateStart = std::atof(cell);
            break;
        case 8:
            r.UoMRateEnd = std::atof(cell);
            break;
        case 9:
            // The text of updt_dt is not read; that the cell is not NULL is enough for billable().
            r.stamped = true;
            break;
        default:
            break;
    }
    return 0;
}

// ---------------------------------------------------------------- one rate's orders

namespace {

// Orders on holdings of the pair, on leases of the pair (the lease's own
// source type, else its holding's) and on extra inventories of holdings of
// the pair or of their leases, whose dates overlap the period.
CString ordersSQL(kestraneCDatabase& d, const Run& run, const Rate& rate) {
    // The pair is matched by three routes joined with "or". The order's userID is compared with
    // watertypeuserID, so it names a holding and not a person; ownerOf depends on the same
    // reading. A lease with a source type above 0 is matched by its own pair, and one at 0 or
    // below by the pair of its holding.
    const CString st = numberText(rate.watersourcetypeID), cat = numberText(rate.watersharecategoryID);
    // The routes are "in" subqueries rather than joins, so an order comes back once even when it
    // matches by two routes, or when OrderBillRate has several ranges for the same pair. With
    // joins such an order would be repeated and its units added more than once.
    return "select a.waterleaseID, a.inventoryID, a.userID, a.waterOrder, a.strt_dt, a.end_dt from WaterOrder a "
           "where " +
           d.GetDateSQLWHEREDateOverlapA(run.start, run.end) +
           " and ( ( ( a.userID > 0 ) and a.userID in ( select g.watertypeuserID from watertypeuser g, OrderBillRate h "
           "where g.watertypeuserID = a.userID and h.watersourcetypeID = g.watersourcetypeID "
           "and h.watersharecategoryID = g.watersharecategoryID and h.watersourcetypeID = " +
           st + " and h.watersharecategoryID = " + cat +
           " ) ) "
           "or ( ( ( a.waterleaseID > 0 ) and a.waterleaseID in ( select ii.waterleaseID from waterlease ii, "
           "OrderBillRate kk where ii.waterleaseID = a.waterleaseID and ii.watersourcetypeID > 0 "
           "and kk.watersourcetypeID = ii.watersourcetypeID and kk.watersharecategoryID = ii.watersharecategoryID "
           "and kk.watersourcetypeID = " +
           st + " and kk.watersharecategoryID = " + cat +
           " ) ) "
           "or ( ( a.waterleaseID > 0 ) and a.waterleaseID in ( select i.waterleaseID from waterlease i, "
           "watertypeuser j, OrderBillRate k where i.waterleaseID = a.waterleaseID and i.watersourcetypeID <= 0 "
           "and j.watertypeuserID = i.watertypeuserID and k.watersourcetypeID = j.watersourcetypeID "
           "and k.watersharecategoryID = j.watersharecategoryID and k.watersourcetypeID = " +
           st + " and k.watersharecategoryID = " + cat +
           " ) ) ) "
           "or ( ( a.inventoryID > 0 ) and a.inventoryID in ( select l.inventoryID from inventory l, "
           "watertypeuser m, OrderBillRate n where l.inventoryID = a.inventoryID "
           "and m.watertypeuserID = l.watertypeuserID and n.watersourcetypeID = m.watersourcetypeID "
           "and n.watersharecategoryID = m.watersharecategoryID and n.watersourcetypeID = " +
           st + " and n.watersharecategoryID = " + cat +
           " ) or a.inventoryID in ( select o.inventoryID from inventory o, waterlease p, watertypeuser q, "
           "OrderBillRate r where o.inventoryID = a.inventoryID and p.waterleaseID = o.waterleaseID "
           "and q.watertypeuserID = p.watertypeuserID and r.watersourcetypeID = q.watersourcetypeID "
           "and r.watersharecategoryID = q.watersharecategoryID and r.watersourcetypeID = " +
           st + " and r.watersharecategoryID = " + cat + " ) ) ) order by a.strt_dt, a.end_dt";
}

// A single id: *value (-1 for no row); the failure of a lookup that could not run.
LONG lookUp(kestraneCDatabase& d, const CString& sql, LONG* value) {
    // GetTableID has three outcomes here: a failure code is logged and returned, S_OK keeps the
    // id, and another success code means no row and gives -1. The caller therefore gets a nonzero
    // result only when the lookup itself failed.
    HRESULT status = S_OK;
    *value = d.GetTableID(sql, &status);
    if (FAILED(status)) {
        plat::diag::log("order billing: \"%s\" could not run", sql.GetString());
        return status;
    }
    if (status != S_OK) *value = -1;
    return S_OK;
}

}  // namespace

SQLBillUoMGenerateOrders::SQLBillUoMGenerateOrders(LONG* result, const Run& run, const Rate& rate)
    : RowsQuery(result, run.database->m_strConnect, ordersSQL(*run.database, run, rate), run.database),
      run_(run),
      rate_(rate) {}

// The user of an order, the last rule that applies: the lessee of its lease
// (Bill Leases), the owner of its extra inventory (Bill E-Inventory: the
// lessee when the inventory belongs to a lease, else the holder of its
// holding), the holder of its holding. -1 when none applies or finds a row.
LONG SQLBillUoMGenerateOrders::ownerOf(const Cells& order, LONG* owner) const {
    // The rules run in sequence and write to the same *owner, so a later one replaces an earlier
    // one, even with -1 when its lookup finds no row. With Bill Leases on, an order with lease 7
    // and holding 3 first gets the lessee of 7 and then the holder of 3, who is billed.
    kestraneCDatabase& d = *run_.database;
    *owner = -1;
    const LONG lease = cellLong(order, 0), inventory = cellLong(order, 1), holding = cellLong(order, 2);
    auto lessee = [&](LONG id) {
        return lookUp(d, "select userID from waterLease where waterleaseID = " + numberText(id), owner);
    };
    auto holder = [&](LONG id) {
        return lookUp(d, "select userID from watertypeuser where watertypeuserID = " + numberText(id), owner);
    };
    // With Bill Leases off, an order that has just a lease keeps owner -1, and totalUp passes it
    // over.
    if (run_.billLeases && lease > 0)
        if (const LONG failed = lessee(lease)) return failed;
    if (run_.billExtraInventories && inventory > 0) {
        // lookUp yields a single id, so the two columns of the inventory row are read by separate
        // statements. They go into locals first, because neither is a user yet.
        LONG inventoryLease = -1, inventoryHolding = -1;
        const CString row = " from inventory where inventoryID = " + numberText(inventory);
        if (const LONG failed = lookUp(d, "select waterleaseID" + row, &inventoryLease)) return failed;
        if (const LONG failed = lookUp(d, "select watertypeuserID" + row, &inventoryHolding)) return failed;
        // The lease takes precedence over the holding. When both ids are 0 or less, the owner
        // found so far stands.
        if (inventoryLease > 0) {
            if (const LONG failed = lessee(inventoryLease)) return failed;
        } else if (inventoryHolding > 0) {
            if (const LONG failed = holder(inventoryHolding)) return failed;
        }
    }
    if (holding > 0)
        if (const LONG failed = holder(holding)) return failed;
    return S_OK;
}

LONG SQLBillUoMGenerateOrders::totalUp() {
    kestraneCDatabase& d = *run_.database;
    // Starting from empty keeps a repeated call from adding the same orders twice.
    totals.clear();
    for (const Cells& order : rows()) {
        LONG owner = -1;
        // A lookup that could not run ends the whole count, since a total lacking some orders
        // would bill too little. An order that merely has no owner is skipped below.
        if (const LONG failed = ownerOf(order, &owner)) return failed;
        const auto startText = cellText(order, 4), endText = cellText(order, 5);
        // An order without an owner, or with either date missing, adds nothing and is not an
        // error; the same holds for dates that don't convert.
        if (owner <= 0 || !startText || !endText) continue;
        SYSTEMTIME start{}, end{};
        if (d.ConvertCStringToSYSTEMTIMEDate(*startText, &start) != 0 ||
            d.ConvertCStringToSYSTEMTIMEDate(*endText, &end) != 0)
            continue;
        // The order is measured against the run's period as well as its own dates. A NULL
        // waterOrder counts as 0.0.
        const double uom =
            d.GetDaysOrder(run_.start, run_.end, start, end, cellNumber(order, 3).value_or(0.0), nullptr, nullptr);
        // One total is kept per user, in the order the users first appear. The rate's range must
        // be applied to the user's sum: with a range starting at 10, two orders of 6 units make 12
        // and are billed for 2, whereas neither would reach the range alone.
        auto it = totals.begin();
        while (it != totals.end() && it->userID != owner) ++it;
        if (it == totals.end()) it = totals.insert(totals.end(), Total{owner, 0.0});
        it->uom += uom;
    }
    return S_OK;
}

// Shared by the ordinary bills and the minimum rows. The amount is written twice, as bill and as
// opening balance, with lastpayment at 0.0. The period dates must go through day() as they do
// here, because the minimums, deletePeriod and periodPayments find the rows by comparing strt_dt
// and end_dt for equality.
CString SQLBillUoMGenerateOrders::insertSQL(const Run& run, LONG rateID, LONG userID, double uom, double bill) {
    const CTime now = CTime::GetCurrentTime();
    return "insert into OrderBill ( orderbillrateID, userID, UoM, bill, balance, lastpayment, strt_dt, end_dt, "
           "updt_dt, dateDue, pastduePrcnt, ActionCD ) values ( " +
           numberText(rateID) + ", " + numberText(userID) + ", " + money(uom) + ", " + money(bill) + ", " +
           money(bill) + ", 0.0, " + day(run.start) + ", " + day(run.end) + ", " + day(now) + " , " + day(run.dateDue) +
           " , " + money(run.pastduePrcnt) + ", 'Creat' );";
}

LONG SQLBillUoMGenerateOrders::UoMBillingCreate() {
    LONG result = 0;
    for (const Total& t : totals) {
        // Bills the part of the total that lies inside the rate's range. With a range of 10 to 50
        // at 2.00, a total of 70 gives 50 - 10 = 40 units and 80.00, and a total of 30 gives 20
        // units and 40.00. Several rates of one pair thus act as steps, each charging its own
        // slice.
        const double from = rate_.UoMRateStart, to = rate_.UoMRateEnd;
        // The start must lie strictly below the total, so a total of exactly 10 in a range from 10
        // is not billed. The negated comparisons also skip a value that is not a number.
        if (t.userID <= 0 || !(t.uom > 0.0) || !(from < t.uom)) continue;
        const double billed = (to <= t.uom ? to : t.uom) - from;
        if (!(billed > 0.0)) continue;
        const double bill = billed * rate_.sharebillrate;
        if (!(bill > 0.0)) continue;
        // The UoM stored is the billed slice, not the user's whole total.
        result = addBill(run_, insertSQL(run_, rate_.orderbillrateID, t.userID, billed, bill));
        // The first refusal ends the loop. Bills already written are not undone here; that is left
        // to the caller.
        if (result != S_OK) break;
    }
    // The totals are used up whether the writing succeeded or not, so another call writes nothing
    // until totalUp has run again.
    totals.clear();
    return result;
}

// ---------------------------------------------------------------- minimums

SQLBillUoMGenerateMin::SQLBillUoMGenerateMin(LONG* result, const Run& run)
    : RowsQuery(result, run.database->m_strConnect,
                "select userID, sum( bill ) from OrderBill where strt_dt = " + day(run.start) +
                    " and end_dt = " + day(run.end) + " group by userID order by userID",
                run.database),
      run_(run) {}

// Tops up users whose stored bills for the period fall short. With a minimum of 25.00, a sum of
// 18.50 gets a row of 6.50, and a sum of 25.00 or more gets none. Users come from the bills
// themselves, so someone without a bill in the period gets no minimum. Minimum rows already stored
// are part of the sum.
LONG SQLBillUoMGenerateMin::SQLBillUoMGenerateMinAdd() {
    for (const Cells& row : rows()) {
        const auto user = cellNumber(row, 0), sum = cellNumber(row, 1);
        // A sum over nothing but NULL bills is itself NULL, and there is then no figure to
        // compare.
        if (!user || !sum) continue;
        const double difference = run_.minimumAmount - *sum;
        if (!(difference > 0.0)) continue;
        // kMinimumRow stands in the rate column in place of a rate's id, and the units are 0.0
        // because the row charges an amount and no water.
        const CString sql =
            SQLBillUoMGenerateOrders::insertSQL(run_, kMinimumRow, static_cast<LONG>(*user), 0.0, difference);
        if (const LONG failed = addBill(run_, sql)) return failed;
    }
    return 0;
}

// ---------------------------------------------------------------- overlapping periods

SQLbillingperiodsOverlapCheck::SQLbillingperiodsOverlapCheck(LONG* result, kestraneCDatabase& d, CTime start, CTime end,
                                                             CString* periods, int* found)
    : SQLQuery(result, d.m_strConnect,
               "select distinct strt_dt, end_dt from OrderBill where " + d.GetDateSQLWHEREDateOverlap(start, end),
               nullptr, static_cast<UINT>(-1), &d, 0),
      periods_(periods),
      found_(found) {
    // Cleared before the query runs, because a query without rows never reaches MfcSQLOutput and
    // would leave the caller's old values standing.
    if (found_) *found_ = 0;
    if (periods_) periods_->Empty();
}

LONG SQLbillingperiodsOverlapCheck::MfcSQLOutput(char*, STR_BINDING* binding, LONG*, LONG column, void*) {
    if (column == 0) {
        // The start is kept until the end date arrives as the next column. Emptying it first keeps
        // a NULL start from pairing the previous row's date with this row's end.
        startText_.Empty();
        if (isNull(binding)) return 0;
        startText_ = binding->pBuffer;
        // The start date alone marks an overlap; the text of the period is added when the end date
        // is there too.
        if (found_) *found_ = 1;
        return 0;
    }
    if (column != 1 || isNull(binding) || !periods_ || startText_.IsEmpty() || !pDatabase) return 0;
    // Both ends are taken at midnight because only the dates are printed, one period to a line,
    // such as "01/01/2024 - 03/31/2024".
    const CTime start = dayOf(*pDatabase, startText_, false), end = dayOf(*pDatabase, binding->pBuffer, false);
    *periods_ += start.Format("%m/%d/%Y") + " - " + end.Format("%m/%d/%Y") + "\n";
    return 0;
}

// ---------------------------------------------------------------- past due

SQLGenPastDueOrderBilling::SQLGenPastDueOrderBilling(LONG* result, kestraneCDatabase& d, CTime now, Report report)
    : RowsQuery(result, d.m_strConnect,
                "select a.userID, sum( a.balance ), a.pastduePrcnt, a.dateDue, a.strt_dt, a.end_dt "
                "from OrderBill a where a.balance > 0.0 and a.dateDue < " +
                    day(now) +
                    " and a.userID not in ( select c.userID from OrderBill c where c.userID = a.userID "
                    "and c.orderbillrateID = " +
                    quillard::markerText(kPastDueRow) +
                    " and c.dateDue = a.dateDue and ( c.strt_dt = a.strt_dt "
                    "or ( c.strt_dt is null and a.strt_dt is null ) ) and c.end_dt = a.end_dt ) "
                    "group by a.userID, a.dateDue, a.strt_dt, a.end_dt, a.pastduePrcnt "
                    "order by a.userID, a.dateDue, a.strt_dt, a.end_dt, a.pastduePrcnt",
                &d),
      d_(d),
      now_(now),
      report_(std::move(report)) {}

// One group as its cells give it. A NULL cell keeps the group's starting
// value: no user (-1), no amount, the run's time for a date; a NULL period
// start stays none, as the balances hold it.
struct SQLGenPastDueOrderBilling::Group {
    LONG userID;
    double sum, pastduePrcnt;
    CTime due, end;
    std::optional<CTime> start;
    bool ended;  // the period end is not NULL
};

SQLGenPastDueOrderBilling::Group SQLGenPastDueOrderBilling::groupOf(const Cells& cells) const {
    // Kept as an optional because the group's end falls back to the run's time; the ended flag is
    // then the one sign that the cell was NULL.
    const std::optional<CTime> end = cellTime(cells, 5);
    return Group{cellId(cells, 0).value_or(-1),
                 cellNumber(cells, 1).value_or(0.0),
                 cellNumber(cells, 2).value_or(0.0),
                 cellTime(cells, 3).value_or(now_),
                 end.value_or(now_),
                 cellTime(cells, 4),
                 end.has_value()};
}

// A group without a period end, due today or later, or with nothing to
// charge is passed over; one that cannot be charged (no user) is reported
// and passed over; a charge the database refuses stops the run.
LONG SQLGenPastDueOrderBilling::chargeGroups() {
    charged_ = 0;
    // Midnight of the run's day, so the time of the run doesn't matter: a bill due yesterday is
    // charged, and one due today is not, even late in the evening.
    const CTime today(now_.GetYear(), now_.GetMonth(), now_.GetDay(), 0, 0, 0);
    for (const Cells& cells : rows()) {
        const Group group = groupOf(cells);
        if (!group.ended || !(group.due < today)) continue;
        // The percentage is a whole-number percent: an open sum of 200.00 at 1.5 gives a charge of
        // 3.00. A NULL sum or percentage was read as 0.0 and ends at the test below.
        const double amount = group.sum * (group.pastduePrcnt / 100.0);
        if (!(amount > 0.0)) continue;
        const LONG failed = AddBilling(group, amount);
        // Counts just the charges the database accepted.
        if (failed == S_OK) {
            ++charged_;
            continue;
        }
        const CString line = "AddBilling Item for user ID :" + numberText(group.userID) + "  FAILED !";
        if (report_) report_(line);
        // The two kinds of failure part here. kRefused comes from a group without a user and lets
        // the remaining groups go on; another code comes from the database and is returned after
        // being reported.
        if (failed != kRefused) return failed;
    }
    return 0;
}

LONG SQLGenPastDueOrderBilling::AddBilling(const Group& group, double amount) {
    // Refused before a statement is built, so the caller can tell this case from a database error.
    if (group.userID <= 0) return kRefused;
    // The row carries kPastDueRow together with the group's own user, due date and period, which
    // is what the constructor's "not in" looks for. That keeps a later run from charging the same
    // group again, or from charging on the charge itself. A missing start is written as null, to
    // be matched by the "both null" branch there.
    const CString sql =
        "insert into OrderBill( orderbillrateID, userID, UoM, bill, balance, lastpayment, strt_dt, end_dt, updt_dt, "
        "dateDue, paymentMethod, pastduePrcnt ) values (  " +
        quillard::markerText(kPastDueRow) + ", " + numberText(group.userID) + ", 0.0, " + money(amount) + ", " +
        money(amount) + ", 0.0, " + (group.start ? day(*group.start) : CString("null")) + ", " + day(group.end) + ", " +
        moment(CTime::GetCurrentTime()) + ", " + day(group.due) + ", 'None', " + money(group.pastduePrcnt) + " )";
    const LONG result = execute(d_.m_strConnect, sql);
    storedPause(50);
    return result;
}

// ---------------------------------------------------------------- the periods list

SQLShowBillingPeriods::SQLShowBillingPeriods(LONG* result, const char* connect, const char* sql, HWND dialog, UINT list,
                                             kestraneCDatabase* database, int reset)
    : SQLQuery(result, connect, sql, dialog, list, database, reset) {
    // A caller that passes no SQL gets the distinct periods of all order bills, oldest start
    // first.
    if (!sql) strSQL = "select distinct strt_dt, end_dt from OrderBill order by strt_dt, end_dt;";
}

LONG SQLShowBillingPeriods::MfcSQLOutput(char*, STR_BINDING* binding, LONG*, LONG column, void*) {
    if (column == 0) {
        // Set anew for every row, also to empty, so a NULL start can't leave the previous row's
        // date in place.
        startText_ = isNull(binding) ? CString() : CString(binding->pBuffer);
        return 0;
    }
    // A period without both dates is no period.
    if (column != 1 || isNull(binding) || startText_.IsEmpty() || !pDatabase) return 0;
    // The end is taken as 23:59:59 so that the period includes its whole last day; the text below
    // shows the dates alone.
    _BillingPeriods period{dayOf(*pDatabase, startText_, false), dayOf(*pDatabase, binding->pBuffer, true)};
    const CString text = period.strt_dt.Format("%m/%d/%Y") + "   " + period.end_dt.Format("%m/%d/%Y");
    LONG index = -1;
    // Supplies the position for the new line. A nonzero result leaves this period out of the list
    // but doesn't stop the query.
    if (pDatabase->bookpageBillingPeriodsInsertFind(hDlg, static_cast<LONG>(uCtlID), period.strt_dt, period.end_dt,
                                                    &index) != 0)
        return 0;
    // Returns the index at which the line really landed, and the dates are attached to that one.
    // With an index of -1, LB_INSERTSTRING appends at the end.
    const LRESULT item = SendDlgItemMessage(hDlg, static_cast<int>(uCtlID), LB_INSERTSTRING, static_cast<WPARAM>(index),
                                            reinterpret_cast<LPARAM>(text.GetString()));
    if (item != LB_ERR)
        pDatabase->bookpageShowBillingPeriodsItemDataAlloc(hDlg, static_cast<LONG>(uCtlID), static_cast<LONG>(item),
                                                           &period);
    return 0;
}

// ---------------------------------------------------------------- a rate's balance

SQLBillRateSum::SQLBillRateSum(LONG* result, kestraneCDatabase& d, LONG orderbillrateID, double* sum)
    : SQLQuery(result, d.m_strConnect,
               "select sum( balance ) from OrderBill where orderbillrateID = " + numberText(orderbillrateID), nullptr,
               static_cast<UINT>(-1), &d, 1),
      sum_(sum) {}

LONG SQLBillRateSum::MfcSQLOutput(char*, STR_BINDING* binding, LONG*, LONG column, void*) {
    // SQL's sum over no rows is NULL, and *sum is then left as it was, so the caller must set it
    // beforehand.
    if (column == 0 && !isNull(binding) && sum_) *sum_ = std::atof(binding->pBuffer);
    return 0;
}

// ---------------------------------------------------------------- run operations

LONG generateRate(const Run& run, const Rate& rate) {
    const CString pair = "( " + numberText(rate.watersourcetypeID) + "/" + numberText(rate.watersharecategoryID) + " )";
    log(run.log, "SOURCETYPE/CATEGORY - " + pair);
    LONG result = S_OK;
    // The constructor reports through &result, and each further step runs only while it is S_OK:
    // the rows must be read before totalUp can add them, and the totals must exist before
    // UoMBillingCreate can bill them.
    SQLBillUoMGenerateOrders orders(&result, run, rate);
    if (result == S_OK) result = orders.read();
    if (result == S_OK) result = orders.totalUp();
    if (result == S_OK) {
        result = orders.UoMBillingCreate();
        storedPause(1500);
    } else {
        // Reached when the query fails and also when an owner lookup fails in totalUp. A refused
        // bill doesn't come here; addBill has logged it already.
        logErr(run.log, "The orders of the rate " + numberText(rate.orderbillrateID) + " could not be read.");
    }
    // Written after a failure too, so the opening line in the log has its closing one.
    log(run.log, "END SOURCETYPE/CATEGORY - " + pair);
    return result;
}

LONG generateRates(const Run& run) {
    // Without a database or a connection nothing is done, and the result is 0, the same as for a
    // finished run.
    if (!run.database || run.database->m_strConnect.IsEmpty()) return 0;
    LONG result = S_OK;
    SQLBillUoMGenerate rates(&result, *run.database);
    if (result == S_OK) result = rates.SQLQueryExec();
    if (result != S_OK) {
        logErr(run.log, CString("The order bill rates could not be read."));
        return result;
    }
    // The rates were all read into memory first, so no rate query is still being read while the
    // orders are fetched and bills written.
    for (const Rate& rate : rates.rates) {
        if (!rate.billable()) continue;
        // One failed rate ends the run; the bills of the rates before it are not removed here.
        if (const LONG failed = generateRate(run, rate)) return failed;
    }
    return 0;
}

// Must run after generateRates, since it sums the bills stored for the period; run earlier, it
// would find too little and add too much.
LONG generateMinimums(const Run& run) {
    if (!run.database || run.database->m_strConnect.IsEmpty()) return 0;
    LONG result = S_OK;
    SQLBillUoMGenerateMin minimums(&result, run);
    if (result == S_OK) result = minimums.read();
    if (result != S_OK) {
        logErr(run.log, CString("The bills of the period could not be summed."));
        return result;
    }
    return minimums.SQLBillUoMGenerateMinAdd();
}

LONG deletePeriod(kestraneCDatabase& d, CTime start, CTime end) {
    const CString period = "strt_dt = " + day(start) + " and end_dt = " + day(end);
    // The history goes first because its rows are found through the bills; once those were
    // deleted, the subquery would find nothing and the history would stay behind. If this
    // statement fails, the bills are kept. Minimum rows and past-due charges of the same period go
    // as well, since the dates alone decide.
    LONG result = execute(
        d.m_strConnect,
        "delete from OrderBillHist where orderbillID in ( select orderbillID from OrderBill where " + period + " )");
    if (result == S_OK) result = execute(d.m_strConnect, "delete from OrderBill where " + period);
    return result;
}

LONG overlappingPeriods(kestraneCDatabase& d, CTime start, CTime end, CString* periods, int* found) {
    LONG result = S_OK;
    // The constructor resets *periods and *found, so the caller need not clear them.
    SQLbillingperiodsOverlapCheck check(&result, d, start, end, periods, found);
    if (result == S_OK) result = check.SQLQueryExec();
    return result;
}

LONG periodPayments(kestraneCDatabase& d, CTime start, CTime end, CString* figures) {
    const CString bills = "from OrderBill where strt_dt = " + day(start) + " and end_dt = " + day(end);
    LONG history = -1;
    // The count covers payments recorded in the history, and the balances below show changes to
    // the bills themselves; both use the same exact period.
    LONG result = lookUp(
        d, "select count(*) from OrderBillHist where orderbillID in ( select orderbillID " + bills + " )", &history);
    if (result != S_OK) return result;
    HRESULT status = S_OK;
    const double balances = d.GetTableDouble("select sum( balance ) " + bills, &status);
    if (FAILED(status)) return status;
    // Both figures go into one text, so 3 history rows and 125.5 open give "3 125.500000". A
    // period without bills has no sum and shows 0.0. On a failure *figures is left untouched.
    figures->Format("%ld %.6f", static_cast<long>(history), status == S_OK ? balances : 0.0);
    return S_OK;
}

LONG generatePastDue(kestraneCDatabase& d, CTime now, const SQLGenPastDueOrderBilling::Report& report) {
    if (d.m_strConnect.IsEmpty()) return 0;
    LONG result = S_OK;
    SQLGenPastDueOrderBilling groups(&result, d, now, report);
    // All groups are read before the first charge is written, so the new rows can't affect which
    // groups this run charges.
    if (result == S_OK) result = groups.read();
    if (result != S_OK) return result;
    return groups.chargeGroups();
}

LONG rateBalance(kestraneCDatabase& d, LONG orderbillrateID, double* sum) {
    // Returns 0 without touching *sum, so a result of 0 alone doesn't prove that a balance was
    // read.
    if (d.m_strConnect.IsEmpty()) return 0;
    LONG result = S_OK;
    SQLBillRateSum query(&result, d, orderbillrateID, sum);
    if (result == S_OK) result = query.SQLQueryExec();
    return result;
}

}  // namespace tamsett::orderbilling
