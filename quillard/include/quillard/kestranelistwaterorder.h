// kestraneListWaterOrder: the list twin of table WaterOrder, made for one call at a time.
#pragma once
#include "quillard/tablesorders.h"

class kestraneListWaterOrder : public quillard::TableSet<quillard::WaterOrderTable> {
public:
    explicit kestraneListWaterOrder(CDatabase* db = nullptr);
};
