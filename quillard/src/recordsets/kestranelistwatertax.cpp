/*
 * Constructs kestraneListWaterTax; the database pointer is all TableSet receives.
 */
#include "quillard/kestranelistwatertax.h"

kestraneListWaterTax::kestraneListWaterTax(CDatabase* db) : TableSet(db) {}
