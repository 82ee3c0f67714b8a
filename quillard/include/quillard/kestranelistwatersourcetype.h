// kestraneListWaterSourceType: the list twin of table WaterSourceType, made for one call at a time.
#pragma once
#include "quillard/tableswater.h"

class kestraneListWaterSourceType : public quillard::TableSet<quillard::WaterSourceTypeTable> {
public:
    explicit kestraneListWaterSourceType(CDatabase* db = nullptr);
};
