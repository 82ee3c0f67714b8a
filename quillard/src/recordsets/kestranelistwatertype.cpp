/*
 * Constructs kestraneListWaterType by passing just the database pointer to TableSet.
 */
#include "quillard/kestranelistwatertype.h"

kestraneListWaterType::kestraneListWaterType(CDatabase* db) : TableSet(db) {}
