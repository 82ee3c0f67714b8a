#include "quillard/kestranewatermeterorder.h"

kestraneWaterMeterOrder::kestraneWaterMeterOrder(CDatabase* db) : WaterMeterOrderTable(db) {}
