// kestraneWaterTax: a record set of the assessments (table WaterTax).
#pragma once
#include "quillard/tablesmoney.h"

class kestraneWaterTax : public quillard::TableSet<quillard::WaterTaxTable> {
public:
    explicit kestraneWaterTax(CDatabase* db = nullptr);
};
