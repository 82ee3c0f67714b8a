/*
 * Constructs kestraneListWaterGateUser on the given database; TableSet gets nothing else.
 */
#include "quillard/kestranelistwatergateuser.h"

kestraneListWaterGateUser::kestraneListWaterGateUser(CDatabase* db) : TableSet(db) {}
