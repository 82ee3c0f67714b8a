// kestraneListInventory: the list twin of table Inventory, made for one call at a time.
#pragma once
#include "quillard/tableswater.h"

class kestraneListInventory : public quillard::TableSet<quillard::InventoryTable> {
public:
    explicit kestraneListInventory(CDatabase* db = nullptr);
};
