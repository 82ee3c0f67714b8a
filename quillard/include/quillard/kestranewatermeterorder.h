// kestraneWaterMeterOrder: a record set of the orders made from meter readings (table WaterMeterOrder).
#pragma once
#include "quillard/tablesorders.h"

class kestraneWaterMeterOrder : public quillard::TableSet<quillard::WaterMeterOrderTable> {
public:
    explicit kestraneWaterMeterOrder(CDatabase* db = nullptr);
};
