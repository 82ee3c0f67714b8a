// kestraneWaterBill: a record set of the bills of user assessments (table WaterBill).
#pragma once
#include "quillard/tablesmoney.h"

class kestraneWaterBill : public quillard::TableSet<quillard::WaterBillTable> {
public:
    explicit kestraneWaterBill(CDatabase* db = nullptr);
};
