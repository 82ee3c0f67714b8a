#include "quillard/kestranelistwatertype.h"

kestraneListWaterType::kestraneListWaterType(CDatabase* db) : WaterTypeTable(db) {}
