// kestraneListWaterBill: the list twin of table WaterBill, made for one call at a time.
#pragma once
#include "quillard/tablesmoney.h"

class kestraneListWaterBill : public quillard::TableSet<quillard::WaterBillTable> {
public:
    explicit kestraneListWaterBill(CDatabase* db = nullptr);
};
