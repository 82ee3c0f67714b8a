// kestraneWaterGate: a record set of the gates and meters (table WaterGate).
#pragma once
#include "quillard/tablespeople.h"

class kestraneWaterGate : public quillard::TableSet<quillard::WaterGateTable> {
public:
    explicit kestraneWaterGate(CDatabase* db = nullptr);
};
