/*
 * Constructs kestraneListWaterMeterReadings; the database pointer is all TableSet receives.
 */
#include "quillard/kestranelistwatermeterreadings.h"

kestraneListWaterMeterReadings::kestraneListWaterMeterReadings(CDatabase* db) : TableSet(db) {}
