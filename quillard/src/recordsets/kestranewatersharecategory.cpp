#include "quillard/kestranewatersharecategory.h"

kestraneWaterShareCategory::kestraneWaterShareCategory(CDatabase* db) : WaterShareCategoryTable(db) {}
