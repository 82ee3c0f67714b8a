// kestraneListWaterTaxEntity: the list twin of table WaterTaxEntity, made for one call at a time.
#pragma once
#include "quillard/tablesmoney.h"

class kestraneListWaterTaxEntity : public quillard::TableSet<quillard::WaterTaxEntityTable> {
public:
    explicit kestraneListWaterTaxEntity(CDatabase* db = nullptr);
};
