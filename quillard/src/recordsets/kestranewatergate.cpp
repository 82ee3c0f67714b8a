/*
 * Constructs kestraneWaterGate from a database pointer, passed straight to TableSet.
 */
#include "quillard/kestranewatergate.h"

kestraneWaterGate::kestraneWaterGate(CDatabase* db) : TableSet(db) {}
