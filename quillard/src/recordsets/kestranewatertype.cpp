#include "quillard/kestranewatertype.h"

kestraneWaterType::kestraneWaterType(CDatabase* db) : WaterTypeTable(db) {}
