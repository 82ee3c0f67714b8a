// Every schedule's hours read at once, for a report that asks them of many
// schedules: an order's windows' hours, as ScheduleGetOrderHours sums them,
// and each daily window's hours beside its user's daily total for its
// source type and category, as ScheduleGetOrderHoursGlobal gives them.
#pragma once
#include <map>
#include <tuple>

#include "platform/types.h"

class kestraneCDatabase;

namespace quillard {

struct ScheduleHours {
    std::map<LONG, double> orders;  // by waterorderID
    struct Daily {
        double total = 0.0;
        std::map<LONG, double> each;  // by scheduleID
    };
    std::map<std::tuple<LONG, LONG, LONG>, Daily> daily;  // by user, source type and category
};

// False when the schedules could not be read (`out` is then empty).
bool readScheduleHours(kestraneCDatabase& d, ScheduleHours* out);

}  // namespace quillard
