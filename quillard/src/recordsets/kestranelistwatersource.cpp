/*
 * Constructs kestraneListWaterSource on the given database; TableSet gets nothing else.
 */
#include "quillard/kestranelistwatersource.h"

kestraneListWaterSource::kestraneListWaterSource(CDatabase* db) : TableSet(db) {}
