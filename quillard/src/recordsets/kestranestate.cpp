#include "quillard/kestranestate.h"

kestraneState::kestraneState(CDatabase* db) : StateTable(db) {}
