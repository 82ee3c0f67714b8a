/*
 * Constructs kestraneListWaterSourceType, handing its database pointer on to TableSet.
 */
#include "quillard/kestranelistwatersourcetype.h"

kestraneListWaterSourceType::kestraneListWaterSourceType(CDatabase* db) : TableSet(db) {}
