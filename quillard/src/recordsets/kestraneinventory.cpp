/*
 * Constructs kestraneInventory with both dates, strt_dt and end_dt, at time zero.
 */
#include "quillard/kestraneinventory.h"

kestraneInventory::kestraneInventory(CDatabase* db) : TableSet(db) { strt_dt = end_dt = CTime(0); }
