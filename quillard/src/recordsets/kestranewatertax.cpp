#include "quillard/kestranewatertax.h"

kestraneWaterTax::kestraneWaterTax(CDatabase* db) : WaterTaxTable(db) {}
