/*
 * Constructs kestraneWaterBill; the database pointer is all TableSet receives.
 */
#include "quillard/kestranewaterbill.h"

kestraneWaterBill::kestraneWaterBill(CDatabase* db) : TableSet(db) {}
