// kestraneWaterOrder: a record set of the water orders (table WaterOrder).
#pragma once
#include "quillard/tablesorders.h"

class kestraneWaterOrder : public quillard::TableSet<quillard::WaterOrderTable> {
public:
    explicit kestraneWaterOrder(CDatabase* db = nullptr);
};
