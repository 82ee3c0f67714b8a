// kestraneWaterShareCategory: a record set of the share categories (table WaterShareCategory).
#pragma once
#include "quillard/tableswater.h"

class kestraneWaterShareCategory : public quillard::TableSet<quillard::WaterShareCategoryTable> {
public:
    explicit kestraneWaterShareCategory(CDatabase* db = nullptr);
};
