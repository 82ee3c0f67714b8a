// kestraneListWaterMeterOrder: the list twin of table WaterMeterOrder, made for one call at a time.
#pragma once
#include "quillard/tablesorders.h"

class kestraneListWaterMeterOrder : public quillard::TableSet<quillard::WaterMeterOrderTable> {
public:
    explicit kestraneListWaterMeterOrder(CDatabase* db = nullptr);
};
