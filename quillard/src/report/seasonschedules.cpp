// quillardbookReport: the order schedule reports (118 by user, 119 by start
// time): each schedule's share of its order's water over the report's range,
// with a sub-totals line and fresh headings at each group.
#include <cstdlib>
#include <map>
#include <optional>
#include <tuple>

#include "brastow/bookmfcsql.h"
#include "platform/diaglog.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "quillard/schedulehours.h"
#include "reportcolumns.h"
#include "seasonblocks.h"

namespace reportid = quillard::reportid;
namespace schedules = quillard::reportcolumns::schedules;
namespace chronological = quillard::reportcolumns::chronologicalschedules;

namespace quillard::season {

namespace {

// Where the two reports keep the columns they order differently; the rest
// are at the same places in both (schedules::).
struct ScheduleColumns {
    LONG name, source, orders, perDay, startTime, endTime;
    // True starts a new group when the user changes, tested at the name column; false when the
    // start time of day changes, tested at the start time column.
    bool breakOnUser;
};
constexpr ScheduleColumns k118{schedules::Name,
                               schedules::Source,
                               schedules::Orders,
                               schedules::PerDay,
                               schedules::StartTime,
                               schedules::EndTime,
                               true};
constexpr ScheduleColumns k119{chronological::Name,
                               chronological::Source,
                               chronological::Orders,
                               chronological::PerDay,
                               chronological::StartTime,
                               chronological::EndTime,
                               false};

// What the columns of one row have given so far. They arrive one call at a time and the later ones
// build on the earlier: the IDs find the hours, the order's dates give perDay, perDay over
// totalHours gives ratePerHour, and that times the schedule's hours gives the scheduled amount.
struct ScheduleRow {
    LONG userID = -1, scheduleID = -1, sourceTypeID = -1, categoryID = -1, orderID = -1;
    CString orderStartText, orderEndText, startText, endText;
    CTime orderStart, orderEnd;
    SYSTEMTIME start{}, end{};
    double perDay = 0.0, ratePerHour = 0.0, totalHours = 0.0, scheduleHours = 0.0;
    // Set when the hours came from the daily table; only then is scheduleHours filled and used.
    bool daily = false;
};

// What a run reads once of the database: holders' names, source texts and
// every schedule's hours (at its first row that asks them). The rows come
// one per schedule and order, so a holder, schedule or order recurs.
struct ScheduleLookUps {
    std::map<LONG, CString> names;
    SourceTexts sources;
    std::optional<quillard::ScheduleHours> hours;
};

// What must outlast a row: the look-ups, the previous row's group values and the cell the headings
// are padded from.
struct ScheduleState {
    bool scaleOrders = false;
    ScheduleLookUps known;
    LONG previousUser = -1;
    CString previousStart;  // the previous row's start time of day
    STR_BINDING* first = nullptr;
    ScheduleRow row;
    // Set at the Scheduled column; the next cell to arrive then starts a fresh row.
    bool rowDone = true;
    bool breaking = false;  // the writer's own padding goes by untouched
};
// One state for each report, living between calls; the firstRow block in scheduleField readies it
// for a run.
ScheduleState g_118, g_119;

// A year of zero marks a time that was never filled in and becomes the default CTime.
CTime toTime(const SYSTEMTIME& st) { return st.wYear ? CTime(st) : CTime(); }

// Two digits a part, so equal times give equal text: five past six is "06:05:00". The group test
// on start times compares these texts.
CString timeOfDay(const SYSTEMTIME& st) {
    CString text;
    text.Format("%02u:%02u:%02u", st.wHour, st.wMinute, st.wSecond);
    return text;
}

// The cell now holds text where the query gave a time, so its SQL type is changed to match.
void timeCell(STR_BINDING& cell, const SYSTEMTIME& st) {
    textCell(cell, timeOfDay(st));
    cell.siSqlType = brastow::sqltype::kVarChar;
}

// Closes a group from within the new group's first row, when the change is noticed at `column`.
// The cells before that column already stand on the line, so after the headings the line is padded
// up to it again.
void groupBreak(quillardbookReport& w, ScheduleState& s, const ScheduleColumns& c, LONG* row, LONG column,
                void* hstmt) {
    bookMfcSQL* e = w.pMfcSQL;
    if (!e) return;
    // Set around the writer's calls so that scheduleField returns at once if they come back to it;
    // otherwise the padding would overwrite the row being gathered.
    s.breaking = true;
    e->MfcSQLSupplySubTotalsSubTotals(row);
    // Zeroed only after the sub-totals were supplied, or the line would show zeros. Only dSubTotal
    // is touched.
    for (LONG k : {c.orders, c.perDay, LONG{schedules::Scheduled}}) e->doubleTotals[k].dSubTotal = 0.0;
    w.reportShowTitle(s.first, w.pReportParm);
    w.reportPadLineTo(column, s.first, row ? *row : 0, hstmt);
    s.breaking = false;
}

}  // namespace

// Relies on the columns coming in order, from the IDs through the order and its dates to
// Scheduled, since each step uses values kept from earlier calls. Returns 0 on every path.
LONG scheduleField(quillardbookReport& w, STR_BINDING& cell, LONG* row, LONG column, void* hstmt) {
    const bool by118 = w.lReportID == reportid::OrderSchedules;
    ScheduleState& s = by118 ? g_118 : g_119;
    const ScheduleColumns& c = by118 ? k118 : k119;
    if (s.breaking || !laidOut(w, column)) return 0;
    auto* parm = static_cast<_ReportIDSchedule*>(w.pReportParm);
    // Runs once a run, at the first laid-out cell, and clears the flag itself. Names, source texts
    // and hours are dropped here so that a new run reads them afresh.
    if (parm && parm->firstRow) {
        s.scaleOrders = std::atol(QuillardApp.getProfileString("ScaleOrders", "0").GetString()) > 0;
        s.previousUser = -1;
        s.previousStart.Empty();
        s.known = ScheduleLookUps{};
        s.row.daily = false;
        s.rowDone = true;
        if (column == schedules::User) s.first = &cell;
        parm->firstRow = 0;
    }
    if (s.rowDone) {
        s.row = ScheduleRow{};
        s.rowDone = false;
    }
    ScheduleRow& r = s.row;
    kestraneCDatabase* db = w.pDatabase;
    const bool null = isNull(cell);

    if (column <= schedules::Category) {
        // A null ID stays at -1, which the later tests for a positive ID pass over.
        if (!null)
            (column == schedules::User         ? r.userID
             : column == schedules::Schedule   ? r.scheduleID
             : column == schedules::SourceType ? r.sourceTypeID
                                               : r.categoryID) = cellLong(cell);
    } else if (column == schedules::Order) {
        if (null || !db) return 0;
        r.orderID = cellLong(cell);
        // All hours are read in one go at the first order cell that is not null, then searched in
        // memory for the rest of the run.
        if (!s.known.hours) {
            s.known.hours.emplace();
            quillard::readScheduleHours(*db, &*s.known.hours);
        }
        // A positive order ID finds its hours directly. Otherwise the row counts as daily and is
        // found by user, source type and category, with the schedule's own hours kept beside the
        // total.
        if (r.orderID > 0) {
            const auto found = s.known.hours->orders.find(r.orderID);
            if (found != s.known.hours->orders.end()) r.totalHours = found->second;
        } else {
            const auto found = s.known.hours->daily.find(std::make_tuple(r.userID, r.sourceTypeID, r.categoryID));
            if (found != s.known.hours->daily.end()) {
                r.totalHours = found->second.total;
                const auto own = found->second.each.find(r.scheduleID);
                if (own != found->second.each.end()) r.scheduleHours = own->second;
                r.daily = true;
            }
        }
    } else if (column == schedules::OrderStart || column == schedules::OrderEnd) {
        if (null) return 0;
        (column == schedules::OrderStart ? r.orderStartText : r.orderEndText) = cell.pBuffer;
        // The start waits as text until the end arrives, because the conversion takes both. If it
        // fails, both dates stay at their defaults.
        if (column == schedules::OrderEnd && db) {
            SYSTEMTIME a{}, b{};
            if (db->ConvertCStringTimeToSYSTEMTIMEDate(r.orderStartText, r.orderEndText, &a, &b) == S_OK) {
                r.orderStart = toTime(a);
                r.orderEnd = toTime(b);
            }
        }
    }
    if (column == c.name) {
        // Tested before previousUser is overwritten; the test for a positive ID keeps the first
        // row from breaking. Users 7, 7, 9 break once, at the 9.
        if (c.breakOnUser && s.previousUser > 0 && s.previousUser != r.userID) groupBreak(w, s, c, row, column, hstmt);
        s.previousUser = r.userID;
        if (db && r.userID > 0) {
            auto found = s.known.names.find(r.userID);
            if (found == s.known.names.end())
                found =
                    s.known.names.emplace(r.userID, db->GetName(r.userID, nullptr, nullptr, nullptr, nullptr)).first;
            textCell(cell, found->second);
        }
    } else if (column == c.source) {
        textCell(cell, sourceWithCategory(w, s.known.sources, r.sourceTypeID, r.categoryID));
    } else if (column == c.orders) {
        if (null || !parm) return 0;
        const double amount = cellDouble(cell);
        // With ScaleOrders on, the report's own range stands in for the order's dates.
        const CTime first = s.scaleOrders ? parm->from : r.orderStart, last = s.scaleOrders ? parm->to : r.orderEnd;
        LONG days = 0;
        r.perDay = 0.0;
        // Also fills r.perDay, which the PerDay column writes and divides, so Orders has to come
        // before PerDay.
        const double orders = quillard::GetDaysOrder(parm->from, parm->to, first, last, amount, &r.perDay, &days);
        amountCell(w, cell, orders);
    } else if (column == c.perDay) {
        // Guards the division: without hours the rate is 0.
        if (r.totalHours > 0.0) {
            r.ratePerHour = r.perDay / r.totalHours;
        } else {
            r.ratePerHour = 0.0;
            plat::diag::log("report writer: schedule %ld has no scheduled hours; its scheduled amount is 0",
                            static_cast<long>(r.scheduleID));
        }
        amountCell(w, cell, r.perDay);
    } else if (column == c.startTime || column == c.endTime) {
        if (null) return 0;
        (column == c.startTime ? r.startText : r.endText) = cell.pBuffer;
        SYSTEMTIME a{}, b{};
        // The conversion wants two times, but the partner may not have been read yet; the column's
        // own text then serves as both. The first result, `a`, belongs to this column either way.
        const CString& other = column == c.startTime ? (r.endText.IsEmpty() ? r.startText : r.endText)
                                                     : (r.startText.IsEmpty() ? r.endText : r.startText);
        if (db && db->ConvertCStringTimeToSYSTEMTIMEDate(cell.pBuffer, other, &a, &b) == S_OK) {
            (column == c.startTime ? r.start : r.end) = a;
            // Only the time of day is compared, so rows starting at 06:00 on different dates stay
            // in one group.
            if (column == c.startTime && !c.breakOnUser) {
                const CString start = timeOfDay(a);
                if (!s.previousStart.IsEmpty() && s.previousStart != start) groupBreak(w, s, c, row, column, hstmt);
                s.previousStart = start;
            }
            timeCell(cell, a);
        }
    } else if (column == schedules::Scheduled) {
        if (!null) {
            // A daily row uses the hours found at its order column; the others are worked out from
            // the start and end read just before.
            double hours = r.scheduleHours;
            if (!r.daily && db) {
                hours = 0.0;
                db->ScheduleCalcHours(r.start, r.end, &hours, nullptr);
            }
            // With 12 a day over 8 total hours the rate is 1.5, so a schedule of 2 hours gives
            // 3.000025. The cell and the run's sum take the same value.
            const double scheduled = hours * r.ratePerHour + 0.000025;
            if (parm) parm->scheduled += scheduled;
            amountCell(w, cell, scheduled);
        }
        // Outside the null test, so a null amount ends the row as well.
        s.rowDone = true;
    }
    return 0;
}

}  // namespace quillard::season
