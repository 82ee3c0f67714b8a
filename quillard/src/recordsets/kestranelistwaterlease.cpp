#include "quillard/kestranelistwaterlease.h"

kestraneListWaterLease::kestraneListWaterLease(CDatabase* db) : WaterLeaseTable(db) {}
