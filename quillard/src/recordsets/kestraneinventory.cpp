#include "quillard/kestraneinventory.h"

kestraneInventory::kestraneInventory(CDatabase* db) : InventoryTable(db) {
    strt_dt = end_dt = CTime(0);
}
