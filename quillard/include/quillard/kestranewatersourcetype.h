// kestraneWaterSourceType: a record set of each type of water of each source (table WaterSourceType).
#pragma once
#include "quillard/tableswater.h"

class kestraneWaterSourceType : public quillard::TableSet<quillard::WaterSourceTypeTable> {
public:
    explicit kestraneWaterSourceType(CDatabase* db = nullptr);
};
