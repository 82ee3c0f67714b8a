#include "quillard/kestranewaterorder.h"

kestraneWaterOrder::kestraneWaterOrder(CDatabase* db) : WaterOrderTable(db) {}
