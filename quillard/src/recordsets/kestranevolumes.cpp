/*
 * Constructs kestraneVolumes by passing just the database pointer to TableSet.
 */
#include "quillard/kestranevolumes.h"

kestraneVolumes::kestraneVolumes(CDatabase* db) : TableSet(db) {}
