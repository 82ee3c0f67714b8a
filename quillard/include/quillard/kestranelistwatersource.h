// kestraneListWaterSource: the list twin of table WaterSource, made for one call at a time.
#pragma once
#include "quillard/tableswater.h"

class kestraneListWaterSource : public quillard::TableSet<quillard::WaterSourceTable> {
public:
    explicit kestraneListWaterSource(CDatabase* db = nullptr);
};
