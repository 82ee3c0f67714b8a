/*
 * Builds SQL conditions on strt_dt and end_dt, counts the days a period has inside a range, and
 * shares an amount out over those days. A range runs from first to last and a period from start to
 * end, with both end days counted. The SYSTEMTIME overloads convert through localTime and hand
 * over to the CTime ones, so the day arithmetic exists once.
 */
#include "quillard/dateranges.h"

#include "platform/diaglog.h"

namespace quillard {

namespace {

constexpr int64_t kDay = 86400;

// Four-digit years: two-digit ones turn 2030 into 1930 when read back.
constexpr const char* kFirstSecond = "%m/%d/%Y 00:00:00";
constexpr const char* kLastSecond = "%m/%d/%Y 23:59:59";

bool sameDay(CTime a, CTime b) {
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

// The remainder is dropped: Jun 1 00:00:00 to Jun 3 23:59:59 gives 2, so callers add 1 to count
// both end days.
LONG wholeDays(CTime from, CTime to) { return static_cast<LONG>((to - from).GetTotalSeconds() / kDay); }

// "( <a>strt_dt <op> CDate( '...' ) and <a>end_dt <op> CDate( '...' ) ) "
CString condition(const char* alias, bool overlap, CTime first, CTime last) {
    // The overlap test crosses the limits: a row need only start by the end of the last day and
    // end no earlier than the first day's midnight. The other test wants the row wholly inside.
    // For June 1 to 30, a row from May 28 to June 2 passes only the overlap test.
    CString startDate = overlap ? last.Format(kLastSecond) : first.Format(kFirstSecond);
    CString endDate = overlap ? first.Format(kFirstSecond) : last.Format(kLastSecond);
    return CString("( ") + alias + "strt_dt " + (overlap ? "<=" : ">=") + " CDate( '" + startDate + "' ) and " + alias +
           "end_dt " + (overlap ? ">=" : "<=") + " CDate( '" + endDate + "' ) ) ";
}

bool fromSystemTime(const SYSTEMTIME& st, CTime& out) {
    if (localTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, out)) return true;
    plat::diag::log("dates: %u-%u-%u %u:%u:%u is no date; the period counts as none", st.wYear, st.wMonth, st.wDay,
                    st.wHour, st.wMinute, st.wSecond);
    return false;
}

}  // namespace

// On false, out keeps its old value. Fields left at 0 by a text without a date fail on the year.
bool localTime(int year, int month, int day, int hour, int minute, int second, CTime& out) {
    if (year < 1970 || year > 3000 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    out = CTime(year, month, day, hour, minute, second);
    return true;
}

CString GetDateSQLWHEREDateOverlap(CTime first, CTime last) { return condition("", true, first, last); }
CString GetDateSQLWHEREDateOverlapA(CTime first, CTime last) { return condition("a.", true, first, last); }
CString GetDateSQLWHEREDateOverlapB(CTime first, CTime last) { return condition("b.", true, first, last); }
CString GetDateSQLWHEREDateRange(CTime first, CTime last) { return condition("", false, first, last); }
CString GetDateSQLWHEREDateRangeA(CTime first, CTime last) { return condition("a.", false, first, last); }

LONG GetDaysFromRange(CTime first, CTime last, CTime start, CTime end) {
    // -1 tells an empty or reversed period from one that merely misses the range, which gives 0.
    if (start >= end) return -1;
    // A period that starts after the range's last value still has that value's
    // day when it starts on it (a range whose last day is given at 00:00:00);
    // one that starts on a later day has none.
    if (start > last) return sameDay(start, last) ? 1 : 0;
    // Clips the period to the range. A period that ended before first leaves to below from and
    // counts 0 days.
    const CTime from = start >= first ? start : first;
    const CTime to = end <= last ? end : last;
    return to < from ? 0 : wholeDays(from, to) + 1;
}

LONG GetDaysFromRange(CTime first, CTime last, SYSTEMTIME start, SYSTEMTIME end, CTime* startOut, CTime* endOut) {
    CTime s, e;
    if (!fromSystemTime(start, s)) return -1;
    // Written before end is checked, so startOut may be set although the result is -1.
    if (startOut) *startOut = s;
    if (!fromSystemTime(end, e)) return -1;
    if (endOut) *endOut = e;
    return GetDaysFromRange(first, last, s, e);
}

double GetDaysOrder(CTime first, CTime last, CTime start, CTime end, double amount, double* perDay, LONG* days) {
    const LONG inside = GetDaysFromRange(first, last, start, end);
    // perDay and days stay unwritten here, so callers must preset them. Past this point start is
    // before end, which keeps the divisor below at 1 or more.
    if (inside <= 0) return 0.0;
    // The rate spreads amount over the whole period, not just the part in range. For June, 10.0
    // over Jun 29 to Jul 3 (midnights) is 5 days at 2.0; 2 days fall inside, so 4.0 is returned.
    const double rate = amount / (wholeDays(start, end) + 1);
    if (perDay) *perDay = rate;
    if (days) *days = inside;
    return inside * rate;
}

double GetDaysOrder(CTime first, CTime last, SYSTEMTIME start, SYSTEMTIME end, double amount, double* perDay,
                    LONG* days) {
    CTime s, e;
    if (!fromSystemTime(start, s) || !fromSystemTime(end, e)) return 0.0;
    return GetDaysOrder(first, last, s, e, amount, perDay, days);
}

}  // namespace quillard
