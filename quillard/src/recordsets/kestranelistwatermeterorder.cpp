/*
 * Constructs kestraneListWaterMeterOrder, handing its database pointer on to TableSet.
 */
#include "quillard/kestranelistwatermeterorder.h"

kestraneListWaterMeterOrder::kestraneListWaterMeterOrder(CDatabase* db) : TableSet(db) {}
