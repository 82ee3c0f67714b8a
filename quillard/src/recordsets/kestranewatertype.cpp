/*
 * Constructs kestraneWaterType from a database pointer, passed straight to TableSet.
 */
#include "quillard/kestranewatertype.h"

kestraneWaterType::kestraneWaterType(CDatabase* db) : TableSet(db) {}
