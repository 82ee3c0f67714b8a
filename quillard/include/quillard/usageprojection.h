// The usage projection behind report 147: the season walked in windows of
// whole calendar days, the query that counts one window's orders, and the
// writer's list of time ranges.
#pragma once
#include <vector>

#include "brastow/sqlquery.h"
#include "platform/ctime.h"

class keyValuePairList;
class kestraneCDatabase;
class quillardbookReport;

namespace quillard {

// A window of the projection: its first day at 00:00:00 and its last at
// 23:59:59.
struct ProjectionWindow {
    CTime start;
    CTime end;
};

// The calendar days from a's date to b's date, both counted (1 for one day);
// daylight-saving changes between them do not count.
LONG calendarDays(CTime a, CTime b);
// The day `days` calendar days after t's date, at the given time of day.
CTime calendarDayAfter(CTime t, LONG days, int hour, int minute, int second);

// The projection year of `year`: from the first `waterWeekDay` (1 Sunday to
// 7 Saturday) on or after 1 January, 00:00:00, to the day before that
// weekday on or after 31 December, 23:59:59.
ProjectionWindow projectionYear(int year, int waterWeekDay);
// The year cut into windows of `days` calendar days from its first day; the
// last window ends with the year.
std::vector<ProjectionWindow> projectionWindows(const ProjectionWindow& year, LONG days);

}  // namespace quillard

// The orders of one source type and share category, own holdings and leases
// (the lease counting under its holding's source type and category), that
// overlap a window and are not drawn on an extra inventory. Each order not
// yet in the counted list is entered there and counts in the window; the
// list is shared by the windows of one walk, so an order counts once.
class SQLProjectUsage : public SQLQuery {
public:
    // sql: null for the built statement. runningTotal may be null.
    SQLProjectUsage(LONG* phr, const char* connect, const char* sql, HWND dlg, UINT ctlID, kestraneCDatabase* db,
                    int reset, quillardbookReport* writer, LONG watersourcetypeID, LONG watersharecategoryID,
                    CTime start, CTime end, keyValuePairList* counted, double* runningTotal);
    LONG MfcSQLOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) override;
    // The statement of a window (its dates at 00:00:00 and 23:59:59).
    static CString statement(LONG watersourcetypeID, LONG watersharecategoryID, CTime start, CTime end);

    quillardbookReport* pWriter = nullptr;
    LONG lSourceTypeID = -1;
    LONG lCategoryID = -1;
    CTime tStart;    // first day 00:00:00
    CTime tEnd;      // last day 23:59:59
    LONG lDays = 1;  // calendar days of the window
    double dTotal = 0.0;
    double dAvgPerDay = 0.0;
    double dMinimum = 1000000.0;
    double dMaximum = 0.0;
    keyValuePairList* pCounted = nullptr;  // borrowed
    double* pRunningTotal = nullptr;       // borrowed
};

// One node of the writer's time list; from the task allocator.
struct _quillardbookCTimeList {
    CTime start;
    CTime end;
    int wholeDays;
    _quillardbookCTimeList* next;
};

// A chain of time ranges, in the order they were added.
class quillardbookReportCTimeList {
public:
    quillardbookReportCTimeList() = default;
    ~quillardbookReportCTimeList() { CTimeListFree(); }
    quillardbookReportCTimeList(const quillardbookReportCTimeList&) = delete;
    quillardbookReportCTimeList& operator=(const quillardbookReportCTimeList&) = delete;

    // Appends a range (with wholeDays, the two dates at 00:00:00); null when
    // no node could be had, the list unchanged.
    _quillardbookCTimeList* CTimeListAdd(CTime start, CTime end, int wholeDays);
    // The n-th node from 0, -1 the last; null past the end, for any other n
    // or on an empty list.
    _quillardbookCTimeList* CTimeListFind(LONG n) const;
    // The first node overlapping [start, end], bounds inclusive; null when none.
    _quillardbookCTimeList* CTimeRangeExists(CTime start, CTime end) const;
    // Frees every node and empties the list.
    void CTimeListFree();
    // Frees the node and every node after it; null does nothing.
    static void CTimeListFree(_quillardbookCTimeList* node);

    _quillardbookCTimeList* pFirst = nullptr;
    _quillardbookCTimeList* pLast = nullptr;
};
