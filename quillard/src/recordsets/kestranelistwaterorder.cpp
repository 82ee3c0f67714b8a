/*
 * Constructs kestraneListWaterOrder from a database pointer, passed straight to TableSet.
 */
#include "quillard/kestranelistwaterorder.h"

kestraneListWaterOrder::kestraneListWaterOrder(CDatabase* db) : TableSet(db) {}
