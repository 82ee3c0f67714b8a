// kestraneInventory: a record set of the extra inventories (table Inventory).
// Unlike its list twin it starts with the zero time in strt_dt and end_dt.
#pragma once
#include "quillard/tableswater.h"

class kestraneInventory : public quillard::TableSet<quillard::InventoryTable> {
public:
    explicit kestraneInventory(CDatabase* db = nullptr);
};
