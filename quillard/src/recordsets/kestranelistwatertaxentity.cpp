/*
 * Constructs kestraneListWaterTaxEntity from a database pointer, passed straight to TableSet.
 */
#include "quillard/kestranelistwatertaxentity.h"

kestraneListWaterTaxEntity::kestraneListWaterTaxEntity(CDatabase* db) : TableSet(db) {}
