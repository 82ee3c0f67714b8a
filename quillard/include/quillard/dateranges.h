// Date-range conditions for SQL and the days of a period inside a range. The
// database object offers these as its members; they touch no database.
//
// A range is its first and last day: the conditions use only their calendar
// dates (00:00:00 of the first, 23:59:59 of the last), written with four-digit
// years; the day counts use the exact values. Day counts are inclusive: whole
// days of the difference (truncated) plus one.
#pragma once
#include "platform/cstring.h"
#include "platform/ctime.h"

namespace quillard {

// Rows whose period (strt_dt, end_dt) overlaps the range; plain, or on the
// columns of table alias a or b.
CString GetDateSQLWHEREDateOverlap(CTime first, CTime last);
CString GetDateSQLWHEREDateOverlapA(CTime first, CTime last);
CString GetDateSQLWHEREDateOverlapB(CTime first, CTime last);
// Rows whose period lies inside the range; plain, or on alias a.
CString GetDateSQLWHEREDateRange(CTime first, CTime last);
CString GetDateSQLWHEREDateRangeA(CTime first, CTime last);

// The days of the period [start, end] inside the range [first, last]: -1 when
// the period does not run forward (start not before end), 0 when it lies
// outside the range; a period that starts after the range's last value on
// that value's own day counts that one day.
LONG GetDaysFromRange(CTime first, CTime last, CTime start, CTime end);
// The same for a period given as local SYSTEMTIMEs; the converted start and
// end go to the outs that are not null. A field out of range (a year outside
// 1970 to 3000, a month outside 1 to 12, ...) gives -1.
LONG GetDaysFromRange(CTime first, CTime last, SYSTEMTIME start, SYSTEMTIME end, CTime* startOut, CTime* endOut);

// The part of `amount`, spread evenly over the days of the period, that falls
// inside the range; the amount per day and the days inside through the outs.
// 0.0, outs untouched, when no day of the period is inside.
double GetDaysOrder(CTime first, CTime last, CTime start, CTime end, double amount, double* perDay, LONG* days);
double GetDaysOrder(CTime first, CTime last, SYSTEMTIME start, SYSTEMTIME end, double amount, double* perDay,
                    LONG* days);

// A local time from date and time fields, refused (false) when a field lies
// outside what a local time can hold: year 1970 to 3000, month 1 to 12, day 1
// to 31 (a day past the month's end carries into the next), hour 0 to 23,
// minute and second 0 to 59.
bool localTime(int year, int month, int day, int hour, int minute, int second, CTime& out);

}  // namespace quillard
