/*
 * Constructs kestraneWaterTax, handing its database pointer on to TableSet.
 */
#include "quillard/kestranewatertax.h"

kestraneWaterTax::kestraneWaterTax(CDatabase* db) : TableSet(db) {}
