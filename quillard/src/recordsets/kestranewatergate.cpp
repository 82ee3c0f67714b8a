#include "quillard/kestranewatergate.h"

kestraneWaterGate::kestraneWaterGate(CDatabase* db) : WaterGateTable(db) {}
