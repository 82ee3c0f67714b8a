#include "quillard/kestranelistwatersource.h"

kestraneListWaterSource::kestraneListWaterSource(CDatabase* db) : WaterSourceTable(db) {}
