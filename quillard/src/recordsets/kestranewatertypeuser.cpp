/*
 * Constructs kestraneWaterTypeUser by passing just the database pointer to TableSet.
 */
#include "quillard/kestranewatertypeuser.h"

kestraneWaterTypeUser::kestraneWaterTypeUser(CDatabase* db) : TableSet(db) {}
