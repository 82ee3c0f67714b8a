#include "quillard/kestranelistschedule.h"

kestraneListSchedule::kestraneListSchedule(CDatabase* db) : ScheduleTable(db) {}
