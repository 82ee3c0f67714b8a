#include "quillard/kestranelistwatermeterorder.h"

kestraneListWaterMeterOrder::kestraneListWaterMeterOrder(CDatabase* db) : WaterMeterOrderTable(db) {}
