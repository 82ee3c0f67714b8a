/*
 * Constructs kestraneWaterMeterReadings, handing its database pointer on to TableSet.
 */
#include "quillard/kestranewatermeterreadings.h"

kestraneWaterMeterReadings::kestraneWaterMeterReadings(CDatabase* db) : TableSet(db) {}
