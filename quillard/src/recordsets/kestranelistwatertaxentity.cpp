#include "quillard/kestranelistwatertaxentity.h"

kestraneListWaterTaxEntity::kestraneListWaterTaxEntity(CDatabase* db) : WaterTaxEntityTable(db) {}
