// kestraneWaterSource: a record set of the sources of water (table WaterSource).
#pragma once
#include "quillard/tableswater.h"

class kestraneWaterSource : public quillard::TableSet<quillard::WaterSourceTable> {
public:
    explicit kestraneWaterSource(CDatabase* db = nullptr);
};
