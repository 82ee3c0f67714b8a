#include "quillard/kestranelistwatersharecategory.h"

kestraneListWaterShareCategory::kestraneListWaterShareCategory(CDatabase* db) : WaterShareCategoryTable(db) {}
