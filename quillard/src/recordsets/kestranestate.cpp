/*
 * Constructs kestraneState, handing its database pointer on to TableSet.
 */
#include "quillard/kestranestate.h"

kestraneState::kestraneState(CDatabase* db) : TableSet(db) {}
