#include "quillard/kestranelistwatermeterreadings.h"

kestraneListWaterMeterReadings::kestraneListWaterMeterReadings(CDatabase* db) : WaterMeterReadingsTable(db) {}
