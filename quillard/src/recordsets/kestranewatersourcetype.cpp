#include "quillard/kestranewatersourcetype.h"

kestraneWaterSourceType::kestraneWaterSourceType(CDatabase* db) : WaterSourceTypeTable(db) {}
