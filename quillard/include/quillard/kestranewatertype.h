// kestraneWaterType: a record set of the types of water (table WaterType).
#pragma once
#include "quillard/tableswater.h"

class kestraneWaterType : public quillard::TableSet<quillard::WaterTypeTable> {
public:
    explicit kestraneWaterType(CDatabase* db = nullptr);
};
