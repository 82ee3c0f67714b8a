/*
 * Constructs kestraneListState, giving TableSet the columns "name, stateID" as well.
 */
#include "quillard/kestraneliststate.h"

kestraneListState::kestraneListState(CDatabase* db) : TableSet(db, "name, stateID") {}
