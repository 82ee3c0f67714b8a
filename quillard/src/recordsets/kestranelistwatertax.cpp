#include "quillard/kestranelistwatertax.h"

kestraneListWaterTax::kestraneListWaterTax(CDatabase* db) : WaterTaxTable(db) {}
