/*
 * Constructs kestraneWaterTaxEntity; the database pointer is all TableSet receives.
 */
#include "quillard/kestranewatertaxentity.h"

kestraneWaterTaxEntity::kestraneWaterTaxEntity(CDatabase* db) : TableSet(db) {}
