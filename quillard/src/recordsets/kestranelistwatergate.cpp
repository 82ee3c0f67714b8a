/*
 * Constructs kestraneListWaterGate by passing just the database pointer to TableSet.
 */
#include "quillard/kestranelistwatergate.h"

kestraneListWaterGate::kestraneListWaterGate(CDatabase* db) : TableSet(db) {}
