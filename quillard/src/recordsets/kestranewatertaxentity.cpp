#include "quillard/kestranewatertaxentity.h"

kestraneWaterTaxEntity::kestraneWaterTaxEntity(CDatabase* db) : WaterTaxEntityTable(db) {}
