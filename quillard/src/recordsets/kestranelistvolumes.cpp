/*
 * Constructs kestraneListVolumes on the given database; TableSet gets nothing else.
 */
#include "quillard/kestranelistvolumes.h"

kestraneListVolumes::kestraneListVolumes(CDatabase* db) : TableSet(db) {}
