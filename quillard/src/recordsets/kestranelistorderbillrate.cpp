/*
 * Constructs kestraneListOrderBillRate, with quillard::kLeaseConnect passed to TableSet besides
 * the database.
 */
#include "quillard/kestranelistorderbillrate.h"

kestraneListOrderBillRate::kestraneListOrderBillRate(CDatabase* db) : TableSet(db, "", quillard::kLeaseConnect) {}
