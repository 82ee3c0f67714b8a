/*
 * Constructs kestraneListOrderBill from a database pointer, passed straight to TableSet.
 */
#include "quillard/kestranelistorderbill.h"

kestraneListOrderBill::kestraneListOrderBill(CDatabase* db) : TableSet(db) {}
