/*
 * Constructs kestraneUsersCO from a database pointer, passed straight to TableSet.
 */
#include "quillard/kestraneusersco.h"

kestraneUsersCO::kestraneUsersCO(CDatabase* db) : TableSet(db) {}
