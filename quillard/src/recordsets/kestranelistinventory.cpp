/*
 * Constructs kestraneListInventory; the database pointer is all TableSet receives.
 */
#include "quillard/kestranelistinventory.h"

kestraneListInventory::kestraneListInventory(CDatabase* db) : TableSet(db) {}
