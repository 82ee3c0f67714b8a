#include "quillard/kestranelistinventory.h"

kestraneListInventory::kestraneListInventory(CDatabase* db) : InventoryTable(db) {}
