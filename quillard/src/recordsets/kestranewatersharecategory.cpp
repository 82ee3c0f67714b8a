/*
 * Constructs kestraneWaterShareCategory from a database pointer, passed straight to TableSet.
 */
#include "quillard/kestranewatersharecategory.h"

kestraneWaterShareCategory::kestraneWaterShareCategory(CDatabase* db) : TableSet(db) {}
