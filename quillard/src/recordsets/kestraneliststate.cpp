#include "quillard/kestraneliststate.h"

kestraneListState::kestraneListState(CDatabase* db) : StateTable(db, "name") {}
