// The records of the delivery schedules (table Schedule): one row as read by
// its id, the item data of a schedule list's lines and of the schedule
// dialog's source box. Each line's copy is a block of the COM task allocator
// that the matching Free operation gives back.
//
// A schedule's times carry a time of day on 1 January 2004; the date means
// nothing. A row with waterorderID 1 or more is a window of that order; 0 or
// below is one of its user's daily schedules (written as -1).
#pragma once
#include "platform/ctime.h"
#include "platform/types.h"

struct _Schedule {
    LONG waterorderID;
    LONG userID;
    LONG watersourcetypeID;
    LONG watersharecategoryID;
    CTime strt_time;
    CTime end_time;
    BOOL bIsTurn;
};

struct _ScheduleList {
    LONG scheduleID;
    LONG waterorderID;  // 0 or below for a daily schedule
    LONG watersourcetypeID;
    LONG watersharecategoryID;
    CTime start;  // on 2004-01-01
    CTime end;
    double hours;
};

struct _ScheduleSources {
    LONG watersourcetypeID;
    LONG watersharecategoryID;  // -1 for an extra inventory
    double amount;              // the holding's or lease's waterAcreFt, or the extra inventory's inventory
    LONG kind;                  // 0 own holding; 1 lease or extra inventory
};
