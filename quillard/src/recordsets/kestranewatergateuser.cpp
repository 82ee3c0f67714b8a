/*
 * Constructs kestraneWaterGateUser by passing just the database pointer to TableSet.
 */
#include "quillard/kestranewatergateuser.h"

kestraneWaterGateUser::kestraneWaterGateUser(CDatabase* db) : TableSet(db) {}
