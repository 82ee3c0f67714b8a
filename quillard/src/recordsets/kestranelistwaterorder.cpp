#include "quillard/kestranelistwaterorder.h"

kestraneListWaterOrder::kestraneListWaterOrder(CDatabase* db) : WaterOrderTable(db) {}
