// kestraneListWaterTax: the list twin of table WaterTax, made for one call at a time.
#pragma once
#include "quillard/tablesmoney.h"

class kestraneListWaterTax : public quillard::TableSet<quillard::WaterTaxTable> {
public:
    explicit kestraneListWaterTax(CDatabase* db = nullptr);
};
