// kestraneListWaterType: the list twin of table WaterType, made for one call at a time.
#pragma once
#include "quillard/tableswater.h"

class kestraneListWaterType : public quillard::TableSet<quillard::WaterTypeTable> {
public:
    explicit kestraneListWaterType(CDatabase* db = nullptr);
};
