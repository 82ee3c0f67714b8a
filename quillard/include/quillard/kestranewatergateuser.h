// kestraneWaterGateUser: a record set of which users take water at which gate or meter (table WaterGateUser).
#pragma once
#include "quillard/tablespeople.h"

class kestraneWaterGateUser : public quillard::TableSet<quillard::WaterGateUserTable> {
public:
    explicit kestraneWaterGateUser(CDatabase* db = nullptr);
};
