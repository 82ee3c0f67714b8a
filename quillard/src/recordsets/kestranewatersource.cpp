/*
 * Constructs kestraneWaterSource by passing just the database pointer to TableSet.
 */
#include "quillard/kestranewatersource.h"

kestraneWaterSource::kestraneWaterSource(CDatabase* db) : TableSet(db) {}
