/*
 * Constructs kestraneListSchedule by passing just the database pointer to TableSet.
 */
#include "quillard/kestranelistschedule.h"

kestraneListSchedule::kestraneListSchedule(CDatabase* db) : TableSet(db) {}
