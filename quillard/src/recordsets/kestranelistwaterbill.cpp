/*
 * Constructs kestraneListWaterBill from a database pointer, passed straight to TableSet.
 */
#include "quillard/kestranelistwaterbill.h"

kestraneListWaterBill::kestraneListWaterBill(CDatabase* db) : TableSet(db) {}
