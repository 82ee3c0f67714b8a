// kestraneListSchedule: the list twin of table Schedule, made for one call at a time.
#pragma once
#include "quillard/tablesorders.h"

class kestraneListSchedule : public quillard::TableSet<quillard::ScheduleTable> {
public:
    explicit kestraneListSchedule(CDatabase* db = nullptr);
};
