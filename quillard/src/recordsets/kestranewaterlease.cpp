#include "quillard/kestranewaterlease.h"

kestraneWaterLease::kestraneWaterLease(CDatabase* db) : WaterLeaseTable(db) {}
