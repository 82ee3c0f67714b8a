#include "quillard/kestranelistwatergate.h"

kestraneListWaterGate::kestraneListWaterGate(CDatabase* db) : WaterGateTable(db) {}
