/*
 * Constructs kestraneListWaterShareCategory by passing just the database pointer to TableSet.
 */
#include "quillard/kestranelistwatersharecategory.h"

kestraneListWaterShareCategory::kestraneListWaterShareCategory(CDatabase* db) : TableSet(db) {}
