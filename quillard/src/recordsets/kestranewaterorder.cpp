/*
 * Constructs kestraneWaterOrder; the database pointer is all TableSet receives.
 */
#include "quillard/kestranewaterorder.h"

kestraneWaterOrder::kestraneWaterOrder(CDatabase* db) : TableSet(db) {}
