/*
 * Constructs kestraneWaterLease, with quillard::kLeaseConnect passed to TableSet besides the
 * database.
 */
#include "quillard/kestranewaterlease.h"

kestraneWaterLease::kestraneWaterLease(CDatabase* db) : TableSet(db, "", quillard::kLeaseConnect) {}
