// kestraneListWaterShareCategory: the list twin of table WaterShareCategory, made for one call at a time.
#pragma once
#include "quillard/tableswater.h"

class kestraneListWaterShareCategory : public quillard::TableSet<quillard::WaterShareCategoryTable> {
public:
    explicit kestraneListWaterShareCategory(CDatabase* db = nullptr);
};
