/*
 * Constructs kestraneWaterSourceType on the given database; TableSet gets nothing else.
 */
#include "quillard/kestranewatersourcetype.h"

kestraneWaterSourceType::kestraneWaterSourceType(CDatabase* db) : TableSet(db) {}
