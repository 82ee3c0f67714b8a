#include "quillard/kestranewatersource.h"

kestraneWaterSource::kestraneWaterSource(CDatabase* db) : WaterSourceTable(db) {}
