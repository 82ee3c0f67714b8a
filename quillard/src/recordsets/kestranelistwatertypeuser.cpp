/*
 * Constructs kestraneListWaterTypeUser on the given database; TableSet gets nothing else.
 */
#include "quillard/kestranelistwatertypeuser.h"

kestraneListWaterTypeUser::kestraneListWaterTypeUser(CDatabase* db) : TableSet(db) {}
