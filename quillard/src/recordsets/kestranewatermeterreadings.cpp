#include "quillard/kestranewatermeterreadings.h"

kestraneWaterMeterReadings::kestraneWaterMeterReadings(CDatabase* db) : WaterMeterReadingsTable(db) {}
