// kestraneWaterTaxEntity: a record set of the parts of assessments by source type and share category (table
// WaterTaxEntity).
#pragma once
#include "quillard/tablesmoney.h"

class kestraneWaterTaxEntity : public quillard::TableSet<quillard::WaterTaxEntityTable> {
public:
    explicit kestraneWaterTaxEntity(CDatabase* db = nullptr);
};
