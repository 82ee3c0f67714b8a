// kestraneListWaterGate: the list twin of table WaterGate, made for one call at a time.
#pragma once
#include "quillard/tablespeople.h"

class kestraneListWaterGate : public quillard::TableSet<quillard::WaterGateTable> {
public:
    explicit kestraneListWaterGate(CDatabase* db = nullptr);
};
