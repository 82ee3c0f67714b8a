/*
 * Constructs kestraneWaterMeterOrder on the given database; TableSet gets nothing else.
 */
#include "quillard/kestranewatermeterorder.h"

kestraneWaterMeterOrder::kestraneWaterMeterOrder(CDatabase* db) : TableSet(db) {}
