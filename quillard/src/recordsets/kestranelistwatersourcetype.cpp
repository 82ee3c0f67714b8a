#include "quillard/kestranelistwatersourcetype.h"

kestraneListWaterSourceType::kestraneListWaterSourceType(CDatabase* db) : WaterSourceTypeTable(db) {}
