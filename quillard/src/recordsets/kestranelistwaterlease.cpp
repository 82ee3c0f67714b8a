/*
 * Constructs kestraneListWaterLease, with quillard::kLeaseConnect passed to TableSet besides the
 * database.
 */
#include "quillard/kestranelistwaterlease.h"

kestraneListWaterLease::kestraneListWaterLease(CDatabase* db) : TableSet(db, "", quillard::kLeaseConnect) {}
